// The loopback test server of the network tests on Winsock: the same
// sessions on 127.0.0.1, with a connected socket pair in place of the stop
// pipe. Socket handles fit the header's int (the system keeps them below
// 2^32).
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cctype>
#include <stdexcept>

#include "tests/support/loopback_server.h"

namespace qinglan::testing {
namespace {

using std::chrono::milliseconds;

SOCKET s(int fd) {
  return static_cast<SOCKET>(fd);
}

void start_winsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw std::runtime_error("WSAStartup");
}

SOCKET listen_on_loopback(int& port) {
  SOCKET fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (fd == INVALID_SOCKET || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(fd, 16) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  port = ntohs(address.sin_port);
  return fd;
}

// Two connected sockets: a byte written to the second makes the first
// readable, as with a pipe.
void socket_pair(int ends[2]) {
  int port = 0;
  SOCKET listener = listen_on_loopback(port);
  SOCKET writer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  if (connect(writer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("socket pair");
  SOCKET reader = accept(listener, nullptr, nullptr);
  closesocket(listener);
  ends[0] = static_cast<int>(reader);
  ends[1] = static_cast<int>(writer);
}

std::size_t content_length(std::string_view head) {
  std::string lower(head);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::stoul(lower.substr(at + 17));
}

}  // namespace

bool LoopbackConnection::wait_readable(milliseconds limit) {
  WSAPOLLFD fds[2] = {{s(fd_), POLLRDNORM, 0}, {s(server_.stop_pipe_[0]), POLLRDNORM, 0}};
  if (WSAPoll(fds, 2, static_cast<int>(limit.count())) <= 0) return false;
  return fds[1].revents == 0;
}

std::string LoopbackConnection::read_request() {
  std::size_t head_end = 0;
  char buffer[4096];
  while ((head_end = pending_.find("\r\n\r\n")) == std::string::npos ||
         pending_.size() < head_end + 4 + content_length(pending_.substr(0, head_end))) {
    if (!wait_readable(milliseconds(10000))) return {};
    int n = recv(s(fd_), buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
  std::size_t size = head_end + 4 + content_length(pending_.substr(0, head_end));
  std::string request = pending_.substr(0, size);
  pending_.erase(0, size);
  server_.record(request);
  return request;
}

bool LoopbackConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    int n = ::send(s(fd_), bytes.data(), static_cast<int>(bytes.size()), 0);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool LoopbackConnection::wait_for_close(milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!wait_readable(left)) return false;
    if (recv(s(fd_), buffer, sizeof buffer, 0) <= 0) return true;
  }
  return false;
}

bool LoopbackConnection::pause(milliseconds pause) {
  WSAPOLLFD stop = {s(server_.stop_pipe_[0]), POLLRDNORM, 0};
  return WSAPoll(&stop, 1, static_cast<int>(pause.count())) == 0;
}

LoopbackServer::LoopbackServer(Session session) : session_(std::move(session)) {
  start_winsock();
  socket_pair(stop_pipe_);
  listen_fd_ = static_cast<int>(listen_on_loopback(port_));
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
  ::send(s(stop_pipe_[1]), "x", 1, 0);
  acceptor_.join();
  for (std::thread& session : sessions_) session.join();
  closesocket(s(listen_fd_));
  closesocket(s(stop_pipe_[0]));
  closesocket(s(stop_pipe_[1]));
}

std::string LoopbackServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackServer::record(std::string request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
}

void LoopbackServer::accept_loop() {
  for (;;) {
    WSAPOLLFD fds[2] = {{s(listen_fd_), POLLRDNORM, 0}, {s(stop_pipe_[0]), POLLRDNORM, 0}};
    if (WSAPoll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
    SOCKET fd = accept(s(listen_fd_), nullptr, nullptr);
    if (fd == INVALID_SOCKET) continue;
    ++connections_;
    sessions_.emplace_back([this, fd] {
      LoopbackConnection connection(static_cast<int>(fd), *this);
      session_(connection);
      shutdown(fd, SD_BOTH);
      closesocket(fd);
    });
  }
}

std::string unreachable_address() {
  start_winsock();
  int port = 0;
  closesocket(listen_on_loopback(port));
  return "http://127.0.0.1:" + std::to_string(port);
}

std::string http_response(std::string_view body, std::string_view status,
                          std::string_view extra_headers) {
  std::string response = "HTTP/1.1 " + std::string(status) + "\r\n";
  response += extra_headers;
  response += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  response += body;
  return response;
}

}  // namespace qinglan::testing

/*
 * Runs a loopback HTTP server: the acceptor thread starts one thread per accepted socket, which
 * runs the caller's script on a LoopbackConnection and then closes the socket. The acceptor,
 * wait_readable and pause also poll the read end of a stop pipe. The destructor writes one byte
 * there and never reads it back, so each of those waits returns at once, and then it joins every
 * thread. Received requests go into a mutex-guarded list that requests() copies out.
 */
#include "tests/net/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace qinglan::testing {
namespace {

using std::chrono::milliseconds;

// Lowercasing a copy lets the header match in any case. The leading CRLF means the request line
// can never match, and 17 skips that CRLF plus "content-length:". For "POST /
// HTTP/1.1\r\nContent-Length: 5", std::stoul skips the space and gives 5; with no such header the
// result is 0.
std::size_t content_length(std::string_view head) {
  std::string lower(head);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::stoul(lower.substr(at + 17));
}

}  // namespace

// A time-out or a poll error gives false, and a pending stop byte wins even when the socket is
// readable too.
bool LoopbackConnection::wait_readable(milliseconds limit) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {server_.stop_pipe_[0], POLLIN, 0}};
  if (poll(fds, 2, static_cast<int>(limit.count())) <= 0) return false;
  return fds[1].revents == 0;
}

// Receives until the buffer holds the head, its blank line and the body; a head ending at 30 with
// Content-Length 5 needs 39 bytes. Surplus bytes stay in pending_ for the next call. A 10 s
// silence, a close or a stop returns empty and records nothing.
std::string LoopbackConnection::read_request() {
  std::size_t head_end = 0;
  char buffer[4096];
  while ((head_end = pending_.find("\r\n\r\n")) == std::string::npos ||
         pending_.size() < head_end + 4 + content_length(pending_.substr(0, head_end))) {
    if (!wait_readable(milliseconds(10000))) return {};
    ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
  std::size_t size = head_end + 4 + content_length(pending_.substr(0, head_end));
  std::string request = pending_.substr(0, size);
  pending_.erase(0, size);
  server_.record(request);
  return request;
}

// Loops because send may take only part of the bytes; MSG_NOSIGNAL turns a write to a closed peer
// into false instead of a SIGPIPE.
bool LoopbackConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Incoming data is discarded, and an orderly close or a receive error counts as closed. The time
// left is recomputed each round, so the whole wait stays within limit.
bool LoopbackConnection::wait_for_close(milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!wait_readable(left)) return false;
    if (recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
  }
  return false;
}

bool LoopbackConnection::pause(milliseconds pause) {
  pollfd stop = {server_.stop_pipe_[0], POLLIN, 0};
  return poll(&stop, 1, static_cast<int>(pause.count())) == 0;
}

// Port 0 in the address lets the kernel pick a port, which getsockname reads back into port_
// before the acceptor thread starts.
LoopbackServer::LoopbackServer(Session session) : session_(std::move(session)) {
  if (pipe(stop_pipe_) != 0) throw std::runtime_error("pipe");
  listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listen_fd_, 16) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

// The acceptor is joined first because it alone appends to sessions_.
LoopbackServer::~LoopbackServer() {
  (void)!write(stop_pipe_[1], "x", 1);
  acceptor_.join();
  for (std::thread& session : sessions_) session.join();
  close(listen_fd_);
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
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
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
    int fd = accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    ++connections_;
    sessions_.emplace_back([this, fd] {
      LoopbackConnection connection(fd, *this);
      session_(connection);
      close(fd);
    });
  }
}

std::string unused_port_address() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Without a port of its own the address would say port 0, refused for
  // another reason than the one under test.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot bind on 127.0.0.1");
  close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

// extra_headers is copied in verbatim, so each of its lines must end in CRLF;
// http_response("secret") gives a 200 OK with Content-Length: 6.
std::string http_response(std::string_view body, std::string_view status,
                          std::string_view extra_headers) {
  std::string response = "HTTP/1.1 " + std::string(status) + "\r\n";
  response += extra_headers;
  response += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  response += body;
  return response;
}

}  // namespace qinglan::testing

// The loopback test server of the network tests on Winsock: the same
// sessions on 127.0.0.1, with a connected socket pair in place of the stop
// pipe. Socket handles fit the header's int (the system keeps them below
// 2^32).
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cctype>
#include <stdexcept>

#include "tests/support/loopback_server.h"
#include "tests/support/loopback_socket.h"

namespace qinglan::testing {
namespace {

using std::chrono::milliseconds;

// Turns the int kept by the shared server code back into a Winsock SOCKET.
SOCKET s(int fd) {
  return static_cast<SOCKET>(fd);
}

void start_winsock() {
  // WSAStartup runs once per process, on first use. A failure is remembered, so every later call
  // throws again.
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
  // Connects to a listener of its own, accepts that connection and closes the listener. ends[0] is
  // the accepted side and ends[1] the connecting one. connect can finish before accept because the
  // listen backlog holds the connection.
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

}  // namespace

long loopback_io::receive_some(int fd, char* buffer, std::size_t size) {
  // Winsock takes int lengths, so `size` is narrowed. No flags are needed, as Winsock sends raise
  // no SIGPIPE.
  return recv(s(fd), buffer, static_cast<int>(size), 0);
}

long loopback_io::send_some(int fd, const char* bytes, std::size_t size) {
  return ::send(s(fd), bytes, static_cast<int>(size), 0);
}

// As on POSIX: returns false on timeout, on poll failure, or when the stop socket is readable,
// even if data also waits on the connection.
bool LoopbackConnection::wait_readable(milliseconds limit) {
  WSAPOLLFD fds[2] = {{s(fd_), POLLRDNORM, 0}, {s(server_.stop_pipe_[0]), POLLRDNORM, 0}};
  if (WSAPoll(fds, 2, static_cast<int>(limit.count())) <= 0) return false;
  return fds[1].revents == 0;
}

// Returns true only when the whole pause passes with no stop byte.
bool LoopbackConnection::pause(milliseconds pause) {
  WSAPOLLFD stop = {s(server_.stop_pipe_[0]), POLLRDNORM, 0};
  return WSAPoll(&stop, 1, static_cast<int>(pause.count())) == 0;
}

LoopbackServer::LoopbackServer(Session session) : session_(std::move(session)) {
  // Winsock must be started before any socket call. The stop pair is made before the listener, so
  // both exist before the acceptor starts.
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

void LoopbackServer::accept_loop() {
  for (;;) {
    WSAPOLLFD fds[2] = {{s(listen_fd_), POLLRDNORM, 0}, {s(stop_pipe_[0]), POLLRDNORM, 0}};
    // A stop wins over a waiting connection, and an invalid accept is skipped.
    if (WSAPoll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
    SOCKET fd = accept(s(listen_fd_), nullptr, nullptr);
    if (fd == INVALID_SOCKET) continue;
    ++connections_;
    sessions_.emplace_back([this, fd] {
      LoopbackConnection connection(static_cast<int>(fd), *this);
      session_(connection);
      // Ends both directions of the connection, then frees the handle. The thread itself is joined
      // only by the destructor.
      shutdown(fd, SD_BOTH);
      closesocket(fd);
    });
  }
}

// Takes a free port from the system and closes its listener at once, leaving an address on which
// nothing listens.
std::string unreachable_address() {
  start_winsock();
  int port = 0;
  closesocket(listen_on_loopback(port));
  return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace qinglan::testing

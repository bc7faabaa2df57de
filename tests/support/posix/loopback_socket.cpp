// The loopback test server on POSIX sockets, with a pipe that wakes every
// waiting session when the server stops.
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/loopback_socket.h"

namespace qinglan::testing {

using std::chrono::milliseconds;

// Passes recv's result through unchanged: the byte count, 0 on an orderly close, or -1 on error.
long loopback_io::receive_some(int fd, char* buffer, std::size_t size) {
  return recv(fd, buffer, size, 0);
}

long loopback_io::send_some(int fd, const char* bytes, std::size_t size) {
  // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE.
  return ::send(fd, bytes, size, MSG_NOSIGNAL);
}

// Waits for data on the connection or for the stop byte. It returns false on timeout, on poll
// failure, or when the stop pipe is readable, even if connection data also waits.
bool LoopbackConnection::wait_readable(milliseconds limit) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {server_.stop_pipe_[0], POLLIN, 0}};
  if (poll(fds, 2, static_cast<int>(limit.count())) <= 0) return false;
  return fds[1].revents == 0;
}

// Sleeps for `pause` unless the server stops first. It returns true only when the whole time
// passes with the stop pipe quiet; a poll failure also gives false.
bool LoopbackConnection::pause(milliseconds pause) {
  pollfd stop = {server_.stop_pipe_[0], POLLIN, 0};
  return poll(&stop, 1, static_cast<int>(pause.count())) == 0;
}

LoopbackServer::LoopbackServer(Session session) : session_(std::move(session)) {
  if (pipe2(stop_pipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // Close-on-exec: a browser engine's helper processes must not hold the
  // sockets open.
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed address leaves port 0, so the system picks a free port, and getsockname reads back
  // which one.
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
  // The acceptor starts last, once the pipe, listen_fd_ and port_ are ready.
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
  (void)!write(stop_pipe_[1], "x", 1);
  acceptor_.join();
  for (std::thread& session : sessions_) session.join();
  close(listen_fd_);
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
}

void LoopbackServer::accept_loop() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    // A stop wins over a pending connection.
    if (poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept is skipped and the loop polls again.
    if (fd < 0) continue;
    ++connections_;
    // Each connection runs on its own thread, which closes the socket once the session returns.
    // These threads are joined only by the destructor.
    sessions_.emplace_back([this, fd] {
      LoopbackConnection connection(fd, *this);
      session_(connection);
      close(fd);
    });
  }
}

// Gets a free port by binding to port 0, then releases it, giving an address on which nothing
// listens.
std::string unreachable_address() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot bind 127.0.0.1");
  close(fd);  // bound, never listened, closed: connections are refused
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

}  // namespace qinglan::testing

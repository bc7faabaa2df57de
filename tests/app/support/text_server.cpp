#include "tests/app/support/text_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace qinglan::testing {
namespace {

// Binds a TCP socket to 127.0.0.1 on a free port; returns the socket and port.
std::pair<int, int> bind_loopback() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  // Port 0 in the zeroed address lets the kernel choose a free port, and getsockname then reads
  // back the port it chose.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), size) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0)
    throw std::runtime_error("cannot bind 127.0.0.1");
  // `sin_port` is in network byte order, so ntohs turns it into the number that goes in the
  // address string.
  return {fd, ntohs(at.sin_port)};
}

std::string read_request_head(int connection) {
  std::string head;
  char buffer[1024];
  // Reads until the blank line that ends the headers; a closed or failed connection ends the loop
  // with whatever arrived, which may be nothing.
  while (head.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  return head;
}

// False when the peer is gone.
bool send_all(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL stops a peer that has gone from raising SIGPIPE, so the send fails here instead
    // of ending the test process.
    ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

TextServer::TextServer(std::map<std::string, std::string> bodies) : bodies_(std::move(bodies)) {
  // The port is known before listen, so `address()` is usable as soon as the constructor returns.
  std::tie(listener_, port_) = bind_loopback();
  ::listen(listener_, 16);
  thread_ = std::thread([this] { serve(); });
}

TextServer::~TextServer() {
  // Dripping answers check `stopping_` before each byte, so the joins below do not wait out a slow
  // response.
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);  // wakes accept()
  thread_.join();
  // The accept thread is joined first, so `connections_` can no longer grow while its threads are
  // joined.
  for (std::thread& connection : connections_) connection.join();
  ::close(listener_);
}

std::string TextServer::address() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

void TextServer::setBody(const std::string& path, std::string body) {
  std::lock_guard lock(mutex_);
  bodies_[path] = std::move(body);
}

std::vector<std::string> TextServer::pathsAsked() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

int TextServer::timesAsked(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(paths_.begin(), paths_.end(), path));
}

void TextServer::setDrip(const std::string& path, int bytesPerSecond) {
  std::lock_guard lock(mutex_);
  drips_[path] = bytesPerSecond;
}

int TextServer::timesAnswered(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(answered_.begin(), answered_.end(), path));
}

void TextServer::serve() {
  for (;;) {
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // accept fails once the destructor shuts the listener down, and that failure ends this loop.
    if (connection < 0) return;
    // Only this thread touches the list until the destructor joins it.
    connections_.emplace_back([this, connection] {
      answer(connection);
      ::close(connection);
    });
  }
}

void TextServer::answer(int connection) {
  std::string head = read_request_head(connection);
  auto start = head.find(' ');
  auto end = head.find(' ', start + 1);
  if (start == std::string::npos || end == std::string::npos) return;
  // The path is the second word of the request line: for "GET /buy/qinglan.txt HTTP/1.1", start is
  // 3 and end is 20, which gives the 16 characters "/buy/qinglan.txt".
  std::string path = head.substr(start + 1, end - start - 1);
  std::string body, status = "404 Not Found";
  int drip = 0;
  {
    std::lock_guard lock(mutex_);
    // Every parsed request is logged as asked before any byte goes out, so `timesAsked` also
    // counts answers still on their way.
    paths_.push_back(path);
    if (auto found = bodies_.find(path); found != bodies_.end())
      body = found->second, status = "200 OK";
    if (auto found = drips_.find(path); found != drips_.end()) drip = found->second;
  }
  // An unknown path keeps the 404 status and an empty body; Content-Length and Connection: close
  // tell the client where the body ends.
  const std::string response =
      "HTTP/1.1 " + status +
      "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\nConnection: close\r\n\r\n" + body;
  if (drip <= 0) {
    if (!send_all(connection, response)) return;
  } else {
    // Each byte has its due time, so a late wake-up on a busy machine is
    // made up for and the pace stays what was asked for.
    const auto pause = std::chrono::microseconds(1000000 / drip);
    auto due = std::chrono::steady_clock::now();
    for (char byte : response) {
      if (stopping_ || !send_all(connection, std::string(1, byte))) return;
      due += pause;
      std::this_thread::sleep_until(due);
    }
  }
  // This is reached only after every byte has gone out; an early return above leaves
  // `timesAnswered` unchanged.
  std::lock_guard lock(mutex_);
  answered_.push_back(path);
}

std::string unreachable_address() {
  auto [fd, port] = bind_loopback();
  ::close(fd);  // bound, never listened, closed: connections are refused
  return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace qinglan::testing

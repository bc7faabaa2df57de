#include "tests/web/page_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace qinglan::web::testing {
namespace {

constexpr int kPollMs = 50;
constexpr int kIdleLimitMs = 5000;

// Reads the request head; empty when the peer sends nothing in time.
std::string readHead(int connection, const std::atomic<bool>& stopping) {
  std::string head;
  int idleMs = 0;
  while (head.find("\r\n\r\n") == std::string::npos && !stopping && idleMs < kIdleLimitMs) {
    pollfd p{connection, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) {
      idleMs += kPollMs;
      continue;
    }
    char buffer[4096];
    const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    head.append(buffer, static_cast<std::size_t>(n));
  }
  return head;
}

void sendAll(int connection, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

PageServer::PageServer(std::map<std::string, Page> pages) : pages_(std::move(pages)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("page server cannot listen on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

PageServer::~PageServer() {
  stopping_ = true;
  acceptor_.join();
  close(listener_);
  for (auto& t : connections_) t.join();
}

std::string PageServer::base() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> PageServer::requestedPaths() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

int PageServer::requestsFor(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(requested_.begin(), requested_.end(), path));
}

void PageServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, connection] { serve(connection); });
  }
}

void PageServer::serve(int connection) {
  const std::string head = readHead(connection, stopping_);
  const auto pathStart = head.find(' ');
  const auto pathEnd = head.find(' ', pathStart + 1);
  if (pathStart != std::string::npos && pathEnd != std::string::npos) {
    const std::string path = head.substr(pathStart + 1, pathEnd - pathStart - 1);
    {
      std::lock_guard lock(mutex_);
      requested_.push_back(path);
    }
    const auto page = pages_.find(path);
    const bool found = page != pages_.end();
    const std::string body = found ? page->second.body : "not here";
    sendAll(connection,
            std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                "\r\nContent-Type: " + (found ? page->second.contentType : "text/plain") +
                "\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body);
  }
  close(connection);
}

}  // namespace qinglan::web::testing

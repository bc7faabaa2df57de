// What the loopback test server does the same on every platform: reading a
// request, sending, waiting for the peer to close, the addresses and the
// record of requests. The sockets are the platform's (loopback_socket.h).
#include <cctype>
#include <string>

#include "tests/support/loopback_server.h"
#include "tests/support/loopback_socket.h"

namespace qinglan::testing {
namespace {

using std::chrono::milliseconds;

// Finds the Content-Length value in a request head, matching the header name in any case, and
// returns 0 when there is none. The search starts at "\r\n", so the request line never matches.
// The offset 17 is the length of "\r\ncontent-length:". std::stoul skips the spaces after the
// colon and stops at the following "\r".
std::size_t content_length(std::string_view head) {
  std::string lower(head);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::stoul(lower.substr(at + 17));
}

}  // namespace

// Reads until pending_ holds a whole head, up to the blank line, plus as many body bytes as its
// Content-Length gives, then returns just that request. Bytes past it stay in pending_ for the
// next call. For example, with "\r\n\r\n" at index 56 and Content-Length 5, the request is 56 + 4
// + 5 = 65 bytes. The result is empty when ten seconds pass with nothing to read, the server
// stops, or the peer closes or fails first.
std::string LoopbackConnection::read_request() {
  std::size_t head_end = 0;
  char buffer[4096];
  while ((head_end = pending_.find("\r\n\r\n")) == std::string::npos ||
         pending_.size() < head_end + 4 + content_length(pending_.substr(0, head_end))) {
    if (!wait_readable(milliseconds(10000))) return {};
    const long n = loopback_io::receive_some(fd_, buffer, sizeof buffer);
    if (n <= 0) return {};
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
  std::size_t size = head_end + 4 + content_length(pending_.substr(0, head_end));
  std::string request = pending_.substr(0, size);
  pending_.erase(0, size);
  // Only complete requests are recorded, so LoopbackServer::requests lists exactly what sessions
  // read.
  server_.record(request);
  return request;
}

// send_some may move fewer bytes than asked, so it loops until all are out. It returns false on
// failure or closure, possibly after part of the bytes went out.
bool LoopbackConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const long n = loopback_io::send_some(fd_, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Returns true once a read gives 0 or an error, that is once the peer has closed. Data still
// arriving is read and dropped. Returns false when the limit passes or the server stops.
bool LoopbackConnection::wait_for_close(milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!wait_readable(left)) return false;
    if (loopback_io::receive_some(fd_, buffer, sizeof buffer) <= 0) return true;
  }
  return false;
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

// An exact Content-Length and Connection: close tell the client where the body ends. Each line in
// extra_headers must end with "\r\n".
std::string http_response(std::string_view body, std::string_view status,
                          std::string_view extra_headers) {
  std::string response = "HTTP/1.1 " + std::string(status) + "\r\n";
  response += extra_headers;
  response += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  response += body;
  return response;
}

}  // namespace qinglan::testing

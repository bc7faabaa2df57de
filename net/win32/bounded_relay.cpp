#include "net/win32/bounded_relay.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace qinglan::net::win32 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a waiting relay looks at cut() and the clock.
constexpr milliseconds kSlice{20};
constexpr std::size_t kChunk = 16 * 1024;

bool start_winsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

class Socket {
 public:
  Socket() = default;
  explicit Socket(SOCKET handle) : handle_(handle) {}
  ~Socket() { close(); }
  Socket(Socket&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_SOCKET)) {}
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, INVALID_SOCKET);
    }
    return *this;
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  SOCKET get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_SOCKET; }
  // A reset rather than an orderly end: the peer's pending read fails now
  // instead of waiting for bytes still queued.
  void reset() {
    if (!valid()) return;
    linger abort{1, 0};
    setsockopt(handle_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    close();
  }
  void close() {
    if (valid()) closesocket(std::exchange(handle_, INVALID_SOCKET));
  }

 private:
  SOCKET handle_ = INVALID_SOCKET;
};

bool set_non_blocking(SOCKET s) {
  u_long on = 1;
  return ioctlsocket(s, FIONBIO, &on) == 0;
}

bool would_block() {
  return WSAGetLastError() == WSAEWOULDBLOCK;
}

// Reads a response stream and says when a head passes its cap. Interim
// (1xx) heads are counted each on its own; once the final head has ended,
// the body is not looked at.
class HeadWatch {
 public:
  explicit HeadWatch(std::size_t cap) : cap_(cap) {}

  // False once a head has grown past the cap.
  bool take(std::string_view bytes) {
    for (char c : bytes) {
      if (!in_head_) return true;
      if (++head_bytes_ > cap_) return false;
      if (c == '\r') continue;
      if (c != '\n') {
        if (first_line_ && status_.size() < 12) status_ += c;
        ++line_length_;
        continue;
      }
      if (line_length_ == 0) {
        end_head();
      } else if (first_line_) {
        first_line_ = false;
        interim_ = status_.size() > 9 && status_.starts_with("HTTP/1.") && status_[9] == '1';
      }
      line_length_ = 0;
    }
    return true;
  }
  // The final head has come through whole, and it is one of HTTP/1.x.
  bool arrived() const { return !in_head_ && http_; }

 private:
  void end_head() {
    if (!interim_) {
      in_head_ = false;
      http_ = status_.starts_with("HTTP/1.");
      return;
    }
    head_bytes_ = 0;
    first_line_ = true;
    interim_ = false;
    status_.clear();
  }

  std::size_t cap_;
  bool in_head_ = true;
  std::size_t head_bytes_ = 0;
  std::size_t line_length_ = 0;
  bool first_line_ = true;
  bool interim_ = false;
  bool http_ = false;
  std::string status_;
};

// Bytes on their way to one side; nothing more is read for it until they
// are out, so a side that does not read holds at most one chunk here.
struct Pending {
  std::string bytes;
  std::size_t sent = 0;
  bool empty() const { return sent == bytes.size(); }
};

// What one select round found.
struct Ready {
  bool client_readable = false;
  bool client_writable = false;
  bool server_readable = false;
  bool server_writable = false;
};

}  // namespace

BoundedRelay::BoundedRelay(std::string host, std::uint16_t port, const RelayBounds& bounds)
    : listener_(INVALID_SOCKET) {
  if (!start_winsock()) return;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      !set_non_blocking(listener)) {
    closesocket(listener);
    return;
  }
  listener_ = listener;
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this, host = std::move(host), port, bounds] { run(host, port, bounds); });
}

BoundedRelay::~BoundedRelay() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ != INVALID_SOCKET) closesocket(static_cast<SOCKET>(listener_));
}

void BoundedRelay::run(const std::string& host, std::uint16_t port, RelayBounds bounds) {
  Socket client;
  Socket server;
  auto give_up = [&] {
    client.reset();
    server.reset();
  };
  // Waits a slice at most for the sockets; false when the relay must end.
  auto wait = [&](SOCKET read_a, SOCKET read_b, SOCKET write_a, SOCKET write_b,
                  Clock::time_point until, Ready* ready) {
    for (;;) {
      if (stop_ || Clock::now() >= until) return false;
      fd_set reads, writes, failures;
      FD_ZERO(&reads);
      FD_ZERO(&writes);
      FD_ZERO(&failures);
      for (SOCKET s : {read_a, read_b})
        if (s != INVALID_SOCKET) FD_SET(s, &reads);
      for (SOCKET s : {write_a, write_b})
        if (s != INVALID_SOCKET) {
          FD_SET(s, &writes);
          FD_SET(s, &failures);
        }
      const auto left = std::chrono::ceil<milliseconds>(until - Clock::now());
      const auto slice = std::clamp(left, milliseconds(1), kSlice);
      timeval timeout{0, static_cast<long>(slice.count() * 1000)};
      const int found = select(0, &reads, &writes, &failures, &timeout);
      if (found < 0) return false;
      if (found == 0) continue;
      ready->client_readable = client.valid() && FD_ISSET(client.get(), &reads);
      ready->server_readable = server.valid() && FD_ISSET(server.get(), &reads);
      ready->client_writable =
          client.valid() && (FD_ISSET(client.get(), &writes) || FD_ISSET(client.get(), &failures));
      ready->server_writable =
          server.valid() && (FD_ISSET(server.get(), &writes) || FD_ISSET(server.get(), &failures));
      return true;
    }
  };
  const SOCKET none = INVALID_SOCKET;
  Ready ready;

  // WinINet's connection.
  if (!wait(static_cast<SOCKET>(listener_), none, none, none, bounds.deadline, &ready))
    return give_up();
  client = Socket(accept(static_cast<SOCKET>(listener_), nullptr, nullptr));
  if (!client.valid() || !set_non_blocking(client.get())) return give_up();

  // The server, within the connect limit. Resolving a name cannot be
  // interrupted; it is the system's, with its own time-outs.
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
    return give_up();
  const auto connect_until = std::min(bounds.deadline, Clock::now() + bounds.connect);
  for (addrinfo* at = found; at && !server.valid(); at = at->ai_next) {
    Socket attempt(socket(at->ai_family, at->ai_socktype, at->ai_protocol));
    if (!attempt.valid() || !set_non_blocking(attempt.get())) continue;
    if (connect(attempt.get(), at->ai_addr, static_cast<int>(at->ai_addrlen)) != 0 &&
        !would_block())
      continue;
    if (!wait(none, none, attempt.get(), none, connect_until, &ready)) break;
    int error = 0;
    int size = sizeof error;
    getsockopt(attempt.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
    if (error == 0) server = std::move(attempt);
  }
  freeaddrinfo(found);
  if (!server.valid()) return give_up();

  Pending to_client;
  Pending to_server;
  HeadWatch heads(bounds.max_head);
  bool server_done = false;
  char buffer[kChunk];
  // Moves what one side has to send; false when that side is gone.
  auto flush = [](SOCKET s, Pending& pending) {
    while (!pending.empty()) {
      const int n = send(s, pending.bytes.data() + pending.sent,
                         static_cast<int>(pending.bytes.size() - pending.sent), 0);
      if (n < 0 && would_block()) return true;
      if (n <= 0) return false;
      pending.sent += static_cast<std::size_t>(n);
    }
    pending.bytes.clear();
    pending.sent = 0;
    return true;
  };
  for (;;) {
    if (server_done && to_client.empty()) {
      // Everything the server sent is with WinINet: an orderly end.
      shutdown(client.get(), SD_SEND);
      client.close();
      return;
    }
    const SOCKET read_client = to_server.empty() ? client.get() : none;
    const SOCKET read_server = !server_done && to_client.empty() ? server.get() : none;
    const SOCKET write_client = to_client.empty() ? none : client.get();
    const SOCKET write_server = to_server.empty() ? none : server.get();
    if (!wait(read_client, read_server, write_client, write_server, bounds.deadline, &ready))
      return give_up();
    if (ready.client_writable && !flush(client.get(), to_client)) return give_up();
    if (ready.server_writable && !flush(server.get(), to_server)) return give_up();
    if (ready.client_readable && read_client != none) {
      const int got = recv(client.get(), buffer, sizeof buffer, 0);
      if (got == 0) {
        // WinINet has what it wanted and let the connection go.
        server.reset();
        return;
      }
      if (got < 0 && !would_block()) return give_up();
      if (got > 0) to_server.bytes.assign(buffer, static_cast<std::size_t>(got));
    }
    if (ready.server_readable && read_server != none) {
      const int got = recv(server.get(), buffer, sizeof buffer, 0);
      if (got == 0 || (got < 0 && !would_block())) {
        server_done = true;
      } else if (got > 0) {
        const std::string_view bytes(buffer, static_cast<std::size_t>(got));
        if (!heads.take(bytes)) return give_up();
        if (heads.arrived()) head_arrived_ = true;
        to_client.bytes.assign(bytes);
      }
    }
  }
}

}  // namespace qinglan::net::win32

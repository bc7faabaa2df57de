// A pipe on 127.0.0.1 between WinINet and a plain-HTTP server (or proxy),
// which holds every byte the exchange moves. WinINet alone cannot be bounded: a blocked send or
// read ignores the closing of its handle, its receive time-out counts per read, and it keeps header
// lines for as long as a server sends them. Its peer is this relay instead, which ends both sides
// at the deadline or as soon as a response head grows past its cap; WinINet then meets a closed
// connection and returns at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace qinglan::net::win32 {

struct RelayBounds {
  std::chrono::steady_clock::time_point deadline;
  std::chrono::milliseconds connect{5000};
  // The longest response head let through.
  std::size_t max_head = 512 * 1024;
};

class BoundedRelay {
 public:
  // Listens on 127.0.0.1 for one connection and relays it to host:port.
  BoundedRelay(std::string host, std::uint16_t port, const RelayBounds& bounds);
  // Ends both sides, then waits for the relay's thread, which never blocks.
  ~BoundedRelay();
  BoundedRelay(const BoundedRelay&) = delete;
  BoundedRelay& operator=(const BoundedRelay&) = delete;

  // The port WinINet connects to; 0 when no socket could be made.
  std::uint16_t port() const { return port_; }
  // Ends both sides now: WinINet reads no more, and a handle closed later
  // finds nothing to drain.
  void cut() { stop_ = true; }
  // A whole final response head of HTTP/1.x went through. WinINet takes a
  // head cut off by the peer for a whole one, and bytes of no HTTP at all
  // for an old-style response: neither is a response here.
  bool head_arrived() const { return head_arrived_; }

 private:
  void run(const std::string& host, std::uint16_t port, RelayBounds bounds);

  std::uintptr_t listener_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> head_arrived_{false};
  std::thread thread_;
};

}  // namespace qinglan::net::win32

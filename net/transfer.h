// One HTTP exchange over libcurl: the request exactly as composed by the
// caller, redirects, and the final response's body and raw header block.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qinglan::net {

// Bounds on every transfer, so that a silent or dripping server cannot hold
// the caller's thread for long. Process-wide; tests lower them.
struct TransferLimits {
  std::chrono::milliseconds connect{5000};
  // A transfer slower than min_bytes_per_second for this long ends.
  std::chrono::seconds stall{5};
  long min_bytes_per_second = 64;
  // Whatever the server does, the caller has its answer within this time:
  // a window waiting for a text must not wait for a minute.
  std::chrono::milliseconds total{10000};
  // A longer header block is dropped while the body still arrives. libcurl
  // itself refuses a response whose headers pass 300 KiB; this stays below.
  std::size_t max_header_block = 256 * 1024;
  long max_redirects = 10;
};

void set_transfer_limits(const TransferLimits& limits);
TransferLimits transfer_limits();
// How long a window waits for a transfer at most: its deadline, and a second
// for a relay's end to reach the transfer on a loaded machine.
std::chrono::milliseconds transfer_wait_limit();

// Held on a thread that the one waiting for it leaves by the transfer's
// deadline by itself (a window's fetch thread): a transfer that would run on
// a thread of its own so that its caller can leave at the deadline runs on
// the calling thread instead. Under Wine every live thread costs about a
// mebibyte.
class WaiterLeavesAtDeadline {
 public:
  WaiterLeavesAtDeadline();
  ~WaiterLeavesAtDeadline();
  WaiterLeavesAtDeadline(const WaiterLeavesAtDeadline&) = delete;
  WaiterLeavesAtDeadline& operator=(const WaiterLeavesAtDeadline&) = delete;

  // Whether one is held on the calling thread.
  static bool held();

 private:
  bool was_held_;
};

struct TransferRequest {
  std::string url;
  bool post = false;
  // A body goes with the request, GET or POST, when present.
  std::optional<std::string_view> body;
  // Sent after Host and User-Agent, in this order.
  std::vector<std::string> header_lines;
  std::string user_agent;
  // "host:port" of an HTTP proxy for plain-HTTP addresses; none means direct.
  std::optional<std::string> proxy;
  bool follow_redirects = true;
  // Cookies that a response sets go with the following requests of this one
  // exchange (its redirects); nothing is kept once it has ended.
  bool cookies_within_exchange = false;
  // A body that would grow past this many bytes is read no further, so the
  // memory a server can make us take stays bounded. None: no bound.
  std::optional<std::size_t> max_body;
};

struct TransferResult {
  std::string body;  // what arrived, also when the transfer failed midway
  // The final response's status and header lines, each ended by CR LF; empty
  // when no complete block arrived or it exceeded max_header_block.
  std::string header_block;
  // The body passed max_body: `body` holds only what arrived before.
  bool body_too_long = false;
};

TransferResult transfer(const TransferRequest& request);

}  // namespace qinglan::net

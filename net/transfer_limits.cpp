// The limits every transfer reads, whichever platform carries it out, and
// what a transfer knows of the thread that waits for its caller.
#include <mutex>

#include "net/transfer.h"

namespace qinglan::net {
namespace {

std::mutex limits_mutex;
TransferLimits current_limits;
thread_local bool waiter_leaves_at_deadline = false;

}  // namespace

void set_transfer_limits(const TransferLimits& limits) {
  std::lock_guard lock(limits_mutex);
  current_limits = limits;
}

TransferLimits transfer_limits() {
  std::lock_guard lock(limits_mutex);
  return current_limits;
}

std::chrono::milliseconds transfer_wait_limit() {
  return transfer_limits().total + std::chrono::seconds(1);
}

WaiterLeavesAtDeadline::WaiterLeavesAtDeadline() : was_held_(waiter_leaves_at_deadline) {
  waiter_leaves_at_deadline = true;
}

WaiterLeavesAtDeadline::~WaiterLeavesAtDeadline() {
  waiter_leaves_at_deadline = was_held_;
}

bool WaiterLeavesAtDeadline::held() {
  return waiter_leaves_at_deadline;
}

}  // namespace qinglan::net

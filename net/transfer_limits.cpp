// The limits every transfer reads, whichever platform carries it out.
#include <mutex>

#include "net/transfer.h"

namespace qinglan::net {
namespace {

std::mutex limits_mutex;
TransferLimits current_limits;

}  // namespace

void set_transfer_limits(const TransferLimits& limits) {
  std::lock_guard lock(limits_mutex);
  current_limits = limits;
}

TransferLimits transfer_limits() {
  std::lock_guard lock(limits_mutex);
  return current_limits;
}

}  // namespace qinglan::net

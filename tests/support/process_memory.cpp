/*
 * Measures how far the process's memory rose while a callback ran. A sampler thread reads
 * process_memory_bytes every 5 ms into an atomic peak until `run` returns. One last sample after
 * the join catches growth the sampler missed.
 */
#include "tests/support/process_memory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace qinglan::testing {

std::size_t peak_growth_while(const std::function<void()>& run) {
  const std::size_t before = process_memory_bytes();
  std::atomic<std::size_t> peak{before};
  std::atomic<bool> done{false};
  std::thread sampler([&] {
    while (!done) {
      peak = std::max(peak.load(), process_memory_bytes());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  run();
  done = true;
  sampler.join();
  peak = std::max(peak.load(), process_memory_bytes());
  // A peak no higher than the starting level counts as 0 growth, since the size type cannot go
  // negative.
  return peak > before ? peak - before : 0;
}

}  // namespace qinglan::testing

// The memory this process holds now, and the most it held while something
// ran: what a test needs to see that a fetch stays bounded.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it builds on.
#include <psapi.h>
#else
#include <unistd.h>

#include <fstream>
#endif

namespace qinglan::testing {

// The working set on Windows (what Wine fills in from the resident set), the
// resident set elsewhere.
inline std::size_t process_memory_bytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize;
#else
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// How far the process's memory rose above its level at the start while
// `run` ran, sampled every few milliseconds.
inline std::size_t peak_growth_while(const std::function<void()>& run) {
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
  return peak > before ? peak - before : 0;
}

}  // namespace qinglan::testing

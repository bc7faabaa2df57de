// The waits' cases that hold on every platform, shared by the Linux and the
// Win32 tests of the waits: how long each lasts, which return at once, and
// which dispatch the events that arrive while they wait.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "binding/waits.h"

namespace qinglan::binding::testing {

inline double elapsed_ms(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct TimedWait {
  const char* name;
  std::function<void()> wait;
  double ms;  // at least this long, and not much longer
};

inline std::vector<TimedWait> timed_waits() {
  return {
      {"precise_wait", [] { precise_wait(30); }, 30},
      {"precise_wait seconds unit", [] { precise_wait(1, 250); }, 250},
      {"wait_microseconds", [] { wait_microseconds(20000); }, 20},
      {"pump_events_for", [] { pump_events_for(40); }, 40},
      {"plain_sleep", [] { plain_sleep(20); }, 20},
  };
}

// Each of these has nothing to wait for and returns at once.
inline std::vector<std::function<void()>> waits_with_nothing_to_wait() {
  return {[] { precise_wait(0); }, [] { precise_wait(-3, 2); }, [] { wait_microseconds(-1); },
          [] { pump_events_for(0); }, [] { plain_sleep(-10); }};
}

struct DispatchCase {
  const char* name;
  std::function<void()> wait;
  bool dispatches;  // handles the events that arrive while it waits
};

inline std::vector<DispatchCase> dispatch_cases() {
  return {
      {"precise_wait", [] { precise_wait(30); }, true},
      {"wait_microseconds", [] { wait_microseconds(30000); }, true},
      {"pump_events_for", [] { pump_events_for(30); }, true},
      {"process_pending_events", [] { process_pending_events(); }, true},
      {"plain_sleep", [] { plain_sleep(30); }, false},
  };
}

}  // namespace qinglan::binding::testing

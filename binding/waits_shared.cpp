// The waits as every platform has them: their lengths and the sleep seam;
// how the time passes is the platform's (binding/waits_platform.h).
#include <algorithm>
#include <cmath>

#include "binding/waits.h"
#include "binding/waits_platform.h"

namespace qinglan::binding {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

SleepHook& sleep_hook() {
  static SleepHook hook;
  return hook;
}

}  // namespace

nanoseconds precise_wait_length(std::int32_t duration, std::int32_t unit) {
  if (duration < 1) return nanoseconds::zero();
  static constexpr double kMultiplierMs[] = {1, 0, 1000, 60000, 3600000, 86400000};
  // Counted in 100 ns steps and truncated toward zero, like the due time of
  // a system timer.
  double steps = unit == 1                  ? duration * 10.0
                 : (unit >= 0 && unit <= 5) ? duration * kMultiplierMs[unit] * 10000.0
                                            : duration * static_cast<double>(unit) * 10000.0;
  // Longer than anyone waits (about 285 years), and still fits in nanoseconds.
  constexpr double kMostSteps = 9e16;
  steps = std::min(std::trunc(steps), kMostSteps);
  return nanoseconds(static_cast<std::int64_t>(steps) * 100);
}

void precise_wait(std::int32_t duration, std::int32_t unit) {
  platform::wait_dispatching(precise_wait_length(duration, unit));
}

void wait_microseconds(std::int32_t duration) {
  platform::wait_dispatching(precise_wait_length(duration, 1));
}

void pump_events_for(std::int32_t ms) {
  platform::wait_dispatching(milliseconds(std::max(ms, 0)));
}

void plain_sleep(std::int32_t ms) {
  if (sleep_hook()) return sleep_hook()(ms);
  if (ms > 0) platform::sleep_without_dispatching(milliseconds(ms));
}

void set_plain_sleep_hook(SleepHook hook) {
  sleep_hook() = std::move(hook);
}

}  // namespace qinglan::binding

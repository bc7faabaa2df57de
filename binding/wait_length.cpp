// The length of a precise wait, shared by every platform's waits.
#include <algorithm>
#include <cmath>

#include "binding/waits.h"

namespace qinglan::binding {

using std::chrono::nanoseconds;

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

}  // namespace qinglan::binding

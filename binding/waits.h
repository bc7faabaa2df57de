// The waits every command uses. The pumping waits keep dispatching the
// user-interface thread's events, so handlers can run nested inside them; the
// plain sleep dispatches nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace qinglan::binding {

// Units: 0 ms, 1 µs, 2 s, 3 min, 4 h, 5 days; any other value is itself the
// multiplier in milliseconds. Durations below 1 return at once.
void precise_wait(std::int32_t duration, std::int32_t unit = 0);
void wait_microseconds(std::int32_t duration);
void pump_events_for(std::int32_t ms);
void plain_sleep(std::int32_t ms);
void process_pending_events();

// How long precise_wait(duration, unit) waits; zero or less waits not at all.
std::chrono::nanoseconds precise_wait_length(std::int32_t duration, std::int32_t unit);

// Test seam: while set, plain_sleep calls this instead of sleeping.
using SleepHook = std::function<void(std::int32_t ms)>;
void set_plain_sleep_hook(SleepHook hook);

}  // namespace qinglan::binding

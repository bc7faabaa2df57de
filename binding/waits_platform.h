// What each platform's waits provide to the waits every command uses
// (binding/waits_shared.cpp): the two ways of letting time pass.
#pragma once

#include <chrono>

namespace qinglan::binding::platform {

// Lets the time pass while the user-interface thread's events are handled;
// returns at once for a length of zero or less.
void wait_dispatching(std::chrono::nanoseconds length);

// Lets the time pass with nothing dispatched.
void sleep_without_dispatching(std::chrono::milliseconds length);

}  // namespace qinglan::binding::platform

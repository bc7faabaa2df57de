// The memory this process holds now, and the most it held while something
// ran: what a test needs to see that a fetch stays bounded.
#pragma once

#include <cstddef>
#include <functional>

namespace qinglan::testing {

// The working set on Windows (what Wine fills in from the resident set), the
// resident set elsewhere; 0 when the system does not say.
std::size_t process_memory_bytes();

// How far the process's memory rose above its level at the start while
// `run` ran, sampled every few milliseconds.
std::size_t peak_growth_while(const std::function<void()>& run);

}  // namespace qinglan::testing

#include "tests/support/process_memory.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <psapi.h>

namespace qinglan::testing {

std::size_t process_memory_bytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize;
}

}  // namespace qinglan::testing

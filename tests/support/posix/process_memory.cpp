/*
 * Reads the resident page count, the second field of /proc/self/statm, and multiplies it by the
 * page size; returns 0 if the file cannot be read.
 */
#include "tests/support/process_memory.h"

#include <unistd.h>

#include <fstream>

namespace qinglan::testing {

std::size_t process_memory_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0;
  std::size_t resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace qinglan::testing

/*
 * Sends each log line to standard error.
 */
#include "base/log.h"

#include <cstdio>

namespace qinglan::base {

void log_line(std::string_view line) {
  // %.*s prints only the view's bytes, so no null terminator is needed.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace qinglan::base

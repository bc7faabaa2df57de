// Diagnostics for whoever looks after the program, one line at a time: what
// failed where nobody is told in a window. On Linux they go to the standard
// error. On Windows, where a windowed program has none, they go to the
// debugger's output and to %LOCALAPPDATA%\qinglan\qinglan.log, which is moved
// to qinglan.log.1 (replacing the one before) when it would grow past
// kLogFileBound, so the two never hold more than twice that.
#pragma once

#include <cstdint>
#include <string_view>

namespace qinglan::base {

inline constexpr std::uintmax_t kLogFileBound = 256 * 1024;

// Thread-safe; never fails the caller (a log that cannot be written is lost).
void log_line(std::string_view line);

}  // namespace qinglan::base

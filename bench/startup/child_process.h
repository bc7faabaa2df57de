// Starting and ending a measured program with everything it spawns.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace bench {

// Starts argv[0] with the given arguments in a process group of its own, so
// that the helper processes it starts end with it. Returns the pid, or
// nothing when it could not be started. Its output is discarded.
std::optional<pid_t> start_process(const std::vector<std::string>& argv);

// Peak resident set size (VmHWM) of a running process in KiB.
std::optional<long> peak_rss_kib(pid_t pid);

// True while the process has not exited (it is reaped when it has).
bool still_running(pid_t pid);

// Ends the process group: SIGTERM, and SIGKILL when it lingers.
void end_process_group(pid_t pid);

}  // namespace bench

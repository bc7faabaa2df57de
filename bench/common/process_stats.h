// What a process and its helper processes cost, read from /proc: processor
// time of every thread, and proportional set size (each shared page split
// among the processes that map it, so a sum over processes counts it once).
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// `root` and every process descended from it, alive now.
std::vector<pid_t> process_tree(pid_t root);
// Processor time of all threads of the process, ended ones included, in
// seconds; 0 once it is gone.
double cpu_seconds(pid_t pid);
// Processor time of each process of a tree at one moment.
using TreeTimes = std::map<pid_t, double>;
TreeTimes tree_cpu_seconds(pid_t root);
// Time the tree took between two moments: processes that ended in between
// are left out (their time cannot be read any more), new ones count whole.
double cpu_seconds_between(const TreeTimes& before, const TreeTimes& after);
// Proportional set size in KiB.
std::optional<long> pss_kib(pid_t pid);
long tree_pss_kib(pid_t root);
// The process at the other end of a local socket (the X server), if known.
std::optional<pid_t> peer_pid(int socket_fd);
// The machine's load average over the last minute, as the kernel reports it.
std::string load_average();

}  // namespace bench

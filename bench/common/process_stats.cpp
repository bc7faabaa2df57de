/*
 * Reads from /proc the processor time and memory of a process and of everything descended from it.
 * process_tree snapshots each process's parent once and walks down from the root. tree_cpu_seconds
 * reads every member's time at one moment, and cpu_seconds_between subtracts two such snapshots by
 * pid. tree_pss_kib sums proportional set size over the same tree.
 */
#include "process_stats.h"

#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

namespace bench {
namespace {

std::vector<std::string> entries(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      // Only names starting with a digit are process folders; other /proc entries are skipped.
      if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') names.emplace_back(entry->d_name);
    }
    closedir(dir);
  }
  return names;
}

// Parent of a process: the field after the command name, which may hold spaces.
std::optional<pid_t> parent_of(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The last ')' is used because a command name may itself contain ')'.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // Skipping ") " leaves the state letter first, then the parent pid.
  std::istringstream rest(line.substr(close + 2));
  char state = 0;
  pid_t parent = 0;
  if (!(rest >> state >> parent)) return std::nullopt;
  return parent;
}

// Fallback where schedstat is missing: user + system ticks of the process.
double stat_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // Counting starts at 3, the state field, so 14 and 15 are user and system ticks.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) user = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) system = std::strtoull(field.c_str(), nullptr, 10);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

std::vector<pid_t> process_tree(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  for (const auto& pid : entries("/proc")) {
    if (const auto parent = parent_of(pid)) children.emplace(*parent, std::atoi(pid.c_str()));
  }
  std::vector<pid_t> tree{root};
  // Indexed rather than iterated, because the vector grows while it is walked, breadth first. A
  // process that starts after the /proc scan is not in the tree.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const auto [first, last] = children.equal_range(tree[i]);
    for (auto it = first; it != last; ++it) tree.push_back(it->second);
  }
  return tree;
}

double cpu_seconds(pid_t pid) {
  // The process's own clock counts every thread, ended ones too, to the
  // nanosecond; ticks from /proc are the fallback.
  clockid_t clock{};
  timespec now{};
  // Another process's clock is read by its id; if that fails, the cruder tick count is used.
  if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &now) == 0)
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  return stat_seconds(pid);
}

TreeTimes tree_cpu_seconds(pid_t root) {
  TreeTimes times;
  for (const pid_t pid : process_tree(root)) times[pid] = cpu_seconds(pid);
  return times;
}

double cpu_seconds_between(const TreeTimes& before, const TreeTimes& after) {
  double seconds = 0;
  for (const auto& [pid, time] : after) {
    const auto earlier = before.find(pid);
    // With before {10: 1.0} and after {10: 1.5, 11: 0.2}, the result is 0.5 + 0.2 = 0.7.
    seconds += time - (earlier == before.end() ? 0 : earlier->second);
  }
  return seconds;
}

std::optional<long> pss_kib(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  while (rollup >> key) {
    if (key == "Pss:") {
      long kib = 0;
      if (rollup >> kib) return kib;
      return std::nullopt;
    }
    // Any other key skips the rest of its line.
    rollup.ignore(1 << 16, '\n');
  }
  return std::nullopt;
}

long tree_pss_kib(pid_t root) {
  long kib = 0;
  // A process whose rollup cannot be read adds 0.
  for (const pid_t pid : process_tree(root)) kib += pss_kib(pid).value_or(0);
  return kib;
}

std::optional<pid_t> peer_pid(int socket_fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // SO_PEERCRED gives the credentials of the socket's peer; a pid of 0 or less is treated as
  // unknown.
  if (getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      credentials.pid <= 0)
    return std::nullopt;
  return credentials.pid;
}

std::string load_average() {
  std::ifstream loadavg("/proc/loadavg");
  std::string one, five, fifteen;
  loadavg >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen + " on " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) +
         " cores";
}

}  // namespace bench

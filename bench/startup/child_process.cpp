/*
 * Starts a measured program in a process group of its own with its output discarded, reads its
 * peak resident memory from /proc, polls whether it has exited and ends the whole group.
 * still_running reaps an exited leader, after which its /proc entry is gone.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace bench {

std::optional<pid_t> start_process(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // execv takes non-const pointers, and the array must end with a null.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    setpgid(0, 0);
    // The engine's start-up chatter would bury the figures.
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    execv(args[0], args.data());
    // 127 when execv fails, so the parent still gets a pid that exits at once.
    _exit(127);
  }
  setpgid(pid, pid);  // also here, so the group exists before we signal it
  return pid;
}

std::optional<long> peak_rss_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kib = 0;
      if (status >> kib) return kib;
      return std::nullopt;
    }
    // Skips the rest of a line whose key is not VmHWM.
    status.ignore(1 << 16, '\n');
  }
  return std::nullopt;
}

bool still_running(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

void end_process_group(pid_t pid) {
  using namespace std::chrono;
  // A negative pid signals every process in the group.
  kill(-pid, SIGTERM);
  const auto deadline = steady_clock::now() + seconds(5);
  // Waits at most 5 s, leaving early once the leader has exited.
  while (still_running(pid) && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  kill(-pid, SIGKILL);  // the leader or any helper still left
  waitpid(pid, nullptr, 0);
}

}  // namespace bench

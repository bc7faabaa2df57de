#include "web/desktop_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "binding/waits.h"

namespace qinglan::web {
namespace {

// What the go-between process reports on its pipe.
constexpr char kOpened = 'y';
constexpr char kFailed = 'n';
constexpr char kStillRunning = 'w';
// How often the go-between looks at the opener, and we at the pipe.
constexpr long kLookNanoseconds = 10'000'000;
constexpr std::int32_t kLookMilliseconds = 10;
// The go-between reports by itself within the verdict wait; this is only for
// one that was stopped from outside.
constexpr std::chrono::seconds kGoBetweenSlack{5};
constexpr int kReportFd = 3;

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

long long monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

[[noreturn]] void report_and_exit(char verdict) {
  while (write(kReportFd, &verdict, 1) < 0 && errno == EINTR) {
  }
  _exit(0);
}

// The go-between: starts the opener in a process of its own, then watches it
// for up to `wait_ns` and reports how it ended. When it ends itself the
// opener is adopted by init and never lingers as anyone's zombie. Only
// async-signal-safe calls happen here: the parent has other threads.
[[noreturn]] void run_go_between(char* const argv[], int report, long long wait_ns) {
  const int null = open("/dev/null", O_RDONLY);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    if (null != STDIN_FILENO) close(null);
  } else {
    close(STDIN_FILENO);
  }
  if (dup2(report, kReportFd) != kReportFd) _exit(1);
  close_range(kReportFd + 1, ~0U, 0);
  setsid();
  // A handler inherited from the parent must not reap the opener first.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGCHLD, &standard, nullptr);

  const pid_t opener = fork();
  if (opener == 0) {
    close_range(STDERR_FILENO + 1, ~0U, 0);
    execv(argv[0], argv);
    _exit(127);
  }
  if (opener < 0) report_and_exit(kFailed);
  const long long until = monotonic_ns() + wait_ns;
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(opener, &status, WNOHANG);
    if (ended == opener)
      report_and_exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kOpened : kFailed);
    if (ended < 0 && errno != EINTR) report_and_exit(kStillRunning);
    if (monotonic_ns() >= until) report_and_exit(kStillRunning);
    const timespec look{0, kLookNanoseconds};
    nanosleep(&look, nullptr);
  }
}

// The go-between's report, waited for with `pause` between looks: none when
// it gave none in time; kStillRunning when it ended without one.
std::optional<char> await_report(int report, std::chrono::milliseconds limit,
                                 const DesktopBrowser::Pause& pause) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    pollfd ready{report, POLLIN, 0};
    if (poll(&ready, 1, 0) == 1) {
      char verdict = 0;
      ssize_t got = 0;
      while ((got = read(report, &verdict, 1)) < 0 && errno == EINTR) {
      }
      return got == 1 ? verdict : kStillRunning;
    }
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    pause(kLookMilliseconds);
  }
}

}  // namespace

std::optional<std::string> find_program(std::string_view search_path, std::string_view program) {
  for (;;) {
    const auto colon = search_path.find(':');
    const std::string_view dir = search_path.substr(0, colon);
    if (!dir.empty() && dir.front() == '/') {
      std::string candidate(dir);
      if (candidate.back() != '/') candidate += '/';
      candidate += program;
      if (is_executable_file(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) break;
    search_path.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

DesktopBrowser::DesktopBrowser() : DesktopBrowser("", "xdg-open") {
  if (const char* path = std::getenv("PATH")) searchPath_ = path;
}

DesktopBrowser::DesktopBrowser(std::string search_path, std::string program,
                               std::chrono::milliseconds verdict_wait, Pause pause)
    : searchPath_(std::move(search_path)),
      program_(std::move(program)),
      verdictWait_(verdict_wait),
      pause_(pause ? std::move(pause) : Pause(binding::pump_events_for)) {}

bool DesktopBrowser::launch(const std::string& address) {
  // Whoever calls, the opener only ever gets one rebuilt web address.
  const std::string target = browser_address(address);
  if (target.empty()) return false;
  const auto opener = find_program(searchPath_, program_);
  if (!opener) return false;

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  char* const argv[] = {const_cast<char*>(opener->c_str()), const_cast<char*>(target.c_str()),
                        nullptr};
  const long long wait_ns = std::chrono::nanoseconds(verdictWait_).count();
  const pid_t go_between = fork();
  if (go_between == 0) run_go_between(argv, report[1], wait_ns);
  close(report[1]);
  if (go_between < 0) {
    close(report[0]);
    return false;
  }
  const auto verdict = await_report(report[0], verdictWait_ + kGoBetweenSlack, pause_);
  close(report[0]);
  if (!verdict) kill(go_between, SIGKILL);
  while (waitpid(go_between, nullptr, 0) < 0 && errno == EINTR) {
  }
  return verdict != kFailed;
}

}  // namespace qinglan::web

#include "web/desktop_browser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qinglan::web {
namespace {

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Runs program with one argument in a grandchild, so that it is adopted by
// init and never lingers as our zombie. Only async-signal-safe calls happen
// between fork and exec: the parent has other threads.
void spawn_detached(const std::string& program, const std::string& argument) {
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                        nullptr};
  const pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      if (null != STDIN_FILENO) close(null);
    } else {
      close(STDIN_FILENO);
    }
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      close_range(STDERR_FILENO + 1, ~0U, 0);
      execv(program.c_str(), argv);
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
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

DesktopBrowser::DesktopBrowser(std::string search_path, std::string program)
    : searchPath_(std::move(search_path)), program_(std::move(program)) {}

bool DesktopBrowser::launch(const std::string& address) {
  const auto opener = find_program(searchPath_, program_);
  if (!opener) return false;
  spawn_detached(*opener, address);
  return true;
}

}  // namespace qinglan::web

#include "tests/binding/support/private_x_server.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <thread>

namespace qinglan::testing {
namespace {

pid_t spawn(const char* program, std::initializer_list<const char*> args,
            const std::string& display) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("DISPLAY", display.c_str(), 1);
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  freopen("/dev/null", "w", stderr);
  freopen("/dev/null", "w", stdout);
  execvp(program, argv.data());
  _exit(127);
}

// Polls up to about five seconds.
template <typename Ready>
bool wait_until(Ready ready) {
  for (int i = 0; i < 500; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The manager announces itself before it has finished starting and may
// drop map requests made meanwhile: it is ready once it maps a probe window.
bool manager_maps_windows(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  bool mapped = false;
  for (int attempt = 0; attempt < 20 && !mapped; ++attempt) {
    XMapWindow(d, probe);
    XSync(d, False);
    for (int i = 0; i < 25 && !mapped; ++i) {
      XWindowAttributes attrs;
      XGetWindowAttributes(d, probe, &attrs);
      Window root = None, parent = None, *children = nullptr;
      unsigned count = 0;
      XQueryTree(d, probe, &root, &parent, &children, &count);
      if (children) XFree(children);
      mapped = attrs.map_state == IsViewable && parent != root;  // framed by the manager
      if (!mapped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  XDestroyWindow(d, probe);
  XCloseDisplay(d);
  return mapped;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace

PrivateXServer::PrivateXServer(Manager manager) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return;
  for (int number = 140 + getpid() % 200; number < 1000; ++number) {
    std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    if (access(lock.c_str(), F_OK) == 0) continue;
    std::string name = ":" + std::to_string(number);
    server_ = spawn("Xvfb", {name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                    name);
    bool exited = false;
    bool up = wait_until([&] {
      exited = waitpid(server_, nullptr, WNOHANG) == server_;  // lost a race for the number
      Display* d = exited ? nullptr : XOpenDisplay(name.c_str());
      if (d) XCloseDisplay(d);
      return exited || d != nullptr;
    });
    if (up && !exited) {
      display_ = name;
      break;
    }
    if (!exited) stop(server_);
    server_ = -1;
  }
  if (display_.empty() || manager == Manager::Bare) return;
  manager_ = spawn("openbox", {}, display_);
  if (!manager_maps_windows(display_)) display_.clear();
}

PrivateXServer::~PrivateXServer() {
  stop(manager_);
  stop(server_);
}

}  // namespace qinglan::testing

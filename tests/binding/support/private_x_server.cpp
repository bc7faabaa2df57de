#include "tests/binding/support/private_x_server.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/support/managed_windows.h"

namespace qinglan::testing {
namespace {

pid_t spawn(const char* program, std::initializer_list<const char*> args,
            const std::string& display) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  freopen("/dev/null", "w", stderr);
  freopen("/dev/null", "w", stdout);
  execvp(program, argv.data());
  _exit(127);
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
  destroy_top_level(d, probe);
  XCloseDisplay(d);
  return mapped;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace

// Xvfb picks a free display number itself and writes it once it accepts
// connections: no race with servers that other programs start meanwhile.
PrivateXServer::PrivateXServer(Manager manager) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return;
  int ready[2];
  if (pipe(ready) != 0) return;
  std::string fd = std::to_string(ready[1]);
  server_ = spawn(
      "Xvfb", {"-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "");
  close(ready[1]);
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  char c = 0;
  while (poll(&wait, 1, 5000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (c != '\n' || number.empty()) return;
  display_ = ":" + number;
  if (display_.empty() || manager == Manager::Bare) return;
  manager_ = spawn("openbox", {}, display_);
  if (!manager_maps_windows(display_)) display_.clear();
}

PrivateXServer::~PrivateXServer() {
  stop(manager_);
  stop(server_);
}

}  // namespace qinglan::testing

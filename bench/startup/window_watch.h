// Noticing the windows of a process on the X server.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <set>
#include <vector>

namespace bench {

class WindowWatch {
 public:
  WindowWatch();  // connects to $DISPLAY
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  bool connected() const { return display_ != nullptr; }

  // True when a window carrying _NET_WM_PID = pid is viewable, whether a
  // window manager has framed it or not.
  bool has_viewable_window(pid_t pid) { return viewable_windows(pid) > 0; }
  // How many such windows there are.
  int viewable_windows(pid_t pid);
  // The _NET_WM_PID of every viewable client window, whichever process.
  std::set<pid_t> viewable_window_pids();

 private:
  // The _NET_WM_PID of each viewable client window at or below w, one
  // entry a window.
  void collect_in(Window w, std::vector<pid_t>& pids, int depth);
  Display* display_;
  Atom pid_atom_ = None;
};

}  // namespace bench

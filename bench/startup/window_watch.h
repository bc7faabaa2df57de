// Noticing the windows of a process on the X server.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <set>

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
  int count_in(Window w, pid_t pid, int depth);
  void collect_in(Window w, std::set<pid_t>& pids, int depth);
  Display* display_;
  Atom pid_atom_ = None;
};

}  // namespace bench

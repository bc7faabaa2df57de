/*
 * Walks the X window tree from the root to find viewable client windows and the process ids they
 * publish through _NET_WM_PID. The constructor opens the display, installs an error handler that
 * discards X errors, and interns the atom once. Both public queries run collect_in from the root:
 * one counts the entries equal to a pid, the other turns the list into a set. collect_in stops
 * descending at a client window or at depth kMaxDepth.
 */
#include "window_watch.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace bench {
namespace {

// Windows come and go while the tree is walked; their errors mean nothing here.
int ignore_error(Display*, XErrorEvent*) {
  return 0;
}

// Top level, window manager frame, client: three levels are enough.
constexpr int kMaxDepth = 3;

}  // namespace

WindowWatch::WindowWatch() : display_(XOpenDisplay(nullptr)) {
  if (!display_) return;
  XSetErrorHandler(ignore_error);
  pid_atom_ = XInternAtom(display_, "_NET_WM_PID", False);
}

WindowWatch::~WindowWatch() {
  if (display_) XCloseDisplay(display_);
}

int WindowWatch::viewable_windows(pid_t pid) {
  std::vector<pid_t> pids;
  collect_in(DefaultRootWindow(display_), pids, 0);
  return static_cast<int>(std::count(pids.begin(), pids.end(), pid));
}

std::set<pid_t> WindowWatch::viewable_window_pids() {
  std::vector<pid_t> pids;
  collect_in(DefaultRootWindow(display_), pids, 0);
  return {pids.begin(), pids.end()};
}

void WindowWatch::collect_in(Window w, std::vector<pid_t>& pids, int depth) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, w, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    // Only a single item of format 32 is accepted, and Xlib returns such items as longs; anything
    // else counts as pid 0, meaning no client here.
    const long pid = format == 32 && count == 1 ? *reinterpret_cast<long*>(data) : 0;
    XFree(data);
    XWindowAttributes attributes;
    if (pid > 0 && XGetWindowAttributes(display_, w, &attributes) &&
        attributes.map_state == IsViewable) {
      pids.push_back(static_cast<pid_t>(pid));
      return;  // a client window: its children are the toolkit's own
    }
  }
  // The root is depth 0, so the children of a window at depth 3 are never queried.
  if (depth == kMaxDepth) return;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(display_, w, &root, &parent, &children, &n)) return;
  for (unsigned int i = 0; i < n; ++i) collect_in(children[i], pids, depth + 1);
  if (children) XFree(children);
}

}  // namespace bench

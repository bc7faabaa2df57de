/*
 * Reads the root window's _NET_CLIENT_LIST and _NET_SUPPORTING_WM_CHECK properties to learn
 * whether the window manager still holds a window. client_list fetches the list and manager_lists
 * searches it. The waits repeat such checks every 10 ms through poll_for_three_seconds.
 * destroy_top_level first lets the manager take the window on, then destroys it, flushes with
 * XSync, and waits for the id to leave the list.
 */
#include "tests/support/managed_windows.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace qinglan::testing {
namespace {

// The manager updates this list last when it lets go of a window, after it
// has sent everything it does to the window.
std::vector<Window> client_list(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Window> windows;
  const Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
  // Reads up to 4096 items. A missing property, or one of another type or format, leaves the list
  // empty. Xlib returns format-32 items as unsigned long each, hence the cast.
  if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 4096, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && data) {
    const auto* ids = reinterpret_cast<const unsigned long*>(data);
    windows.assign(ids, ids + count);
  }
  if (data) XFree(data);
  return windows;
}

bool manager_running(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  // A single item means the root names a supporting check window.
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      count == 1;
  if (data) XFree(data);
  return found;
}

template <typename Done>
bool poll_for_three_seconds(Done done) {
  // Makes 300 tries 10 ms apart plus a final check after the last sleep: about three seconds, plus
  // the time spent in `done`.
  for (int i = 0; i < 300; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

}  // namespace

bool manager_lists(Display* display, Window window) {
  const std::vector<Window> listed = client_list(display);
  return std::find(listed.begin(), listed.end(), window) != listed.end();
}

bool wait_until_manager_lists_no_window(Display* display) {
  return poll_for_three_seconds([&] { return client_list(display).empty(); });
}

bool destroy_top_level(Display* display, Window window) {
  // A window the manager is still taking on would be let go of later.
  if (manager_running(display)) {
    // The result is ignored: if the manager never lists the window, it is destroyed anyway.
    poll_for_three_seconds([&] { return manager_lists(display, window); });
  }
  XDestroyWindow(display, window);
  // XSync sends the destroy request and waits until the server has handled it, so the polling that
  // follows sees its effect.
  XSync(display, False);
  return poll_for_three_seconds([&] { return !manager_lists(display, window); });
}

}  // namespace qinglan::testing

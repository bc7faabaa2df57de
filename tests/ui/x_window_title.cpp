/*
 * Reads and rewrites a window's title properties over a fresh Xlib connection to the display named
 * by DISPLAY, so the X server sees the access coming from a client other than the application
 * under test. Each function opens its own connection, interns the atoms it needs and closes the
 * connection before returning, so no state is kept between calls.
 */
#include "tests/ui/x_window_title.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qinglan::ui::qt::testing {

std::string titleSeenByOtherClient(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return "<no display>";
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // Asks for at most 1024 32-bit units, so a title longer than 4096 bytes comes back cut; if the
  // call fails or returns no data the result is the empty string.
  if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &items,
                         &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  XCloseDisplay(display);
  return title;
}

void renameFromOtherClient(unsigned long window, const std::string& title, TitleProperties which) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
  const int length = static_cast<int>(title.size());
  switch (which) {
    case TitleProperties::Both:
      XChangeProperty(display, window, netName, utf8, 8, PropModeReplace, bytes, length);
      XChangeProperty(display, window, XA_WM_NAME, utf8, 8, PropModeReplace, bytes, length);
      break;
    case TitleProperties::OnlyWmNameAsLatin1:
      XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
      break;
    case TitleProperties::OnlyNetWmNameRemoved:
      XDeleteProperty(display, window, netName);
      break;
  }
  // XSync waits until the server has handled the requests, so a caller can look for the change as
  // soon as this returns.
  XSync(display, False);
  XCloseDisplay(display);
}

}  // namespace qinglan::ui::qt::testing

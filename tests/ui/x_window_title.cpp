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
  if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &items,
                         &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  XCloseDisplay(display);
  return title;
}

}  // namespace qinglan::ui::qt::testing

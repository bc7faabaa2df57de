// Which window is under the pointer, and what is its title.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "binding/x11/x11_window_system.h"
#include "binding/x11/x_errors.h"
#include "binding/x11/x_properties.h"

namespace qinglan::binding::x11 {
namespace {

struct Children {
  Window parent = None;
  std::vector<Window> bottomToTop;
};

Children children_of(Display* display, Window window) {
  QuietErrors quiet(display);
  Window root = None;
  Children result;
  Window* list = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &result.parent, &list, &count)) return {};
  if (list) {
    result.bottomToTop.assign(list, list + count);
    XFree(list);
  }
  return result;
}

}  // namespace

// Breadth first, like the tools that find a frame's client.
Window X11WindowSystem::client_below(Window window) {
  std::deque<Window> queue{window};
  while (!queue.empty()) {
    Window next = queue.front();
    queue.pop_front();
    if (wm_state(next)) return next;
    for (Window child : children_of(own_, next).bottomToTop) queue.push_back(child);
  }
  return None;
}

// Among the windows below `best` in its parent's stacking order, the last
// visible one whose rectangle holds the point and is strictly smaller than
// the best so far wins.
Window X11WindowSystem::smallest_later_sibling(Window best, int x, int y) {
  auto area_at = [&](Window w) -> std::optional<long> {
    auto attrs = attributes(w);
    if (!attrs || attrs->map_state != IsViewable) return std::nullopt;
    auto rect = window_rect(static_cast<WindowHandle>(w));
    if (!rect || x < rect->left || x >= rect->right || y < rect->top || y >= rect->bottom)
      return std::nullopt;
    return long(rect->width()) * rect->height();
  };
  auto rect = window_rect(static_cast<WindowHandle>(best));
  if (!rect) return best;
  long bestArea = long(rect->width()) * rect->height();
  Children family = children_of(own_, children_of(own_, best).parent);
  auto self = std::find(family.bottomToTop.begin(), family.bottomToTop.end(), best);
  for (auto it = std::make_reverse_iterator(self); it != family.bottomToTop.rend(); ++it) {
    auto area = area_at(*it);
    if (area && *area < bestArea) {
      best = *it;
      bestArea = *area;
    }
  }
  return best;
}

WindowHandle X11WindowSystem::window_under_pointer() {
  Window rootReturn = None, child = None;
  int x = 0, y = 0, windowX = 0, windowY = 0;
  unsigned buttons = 0;
  if (!XQueryPointer(own_, root_, &rootReturn, &child, &x, &y, &windowX, &windowY, &buttons))
    return 0;  // the pointer is on another screen
  // Deepest viewable window at the point, from the root down.
  std::vector<Window> path;
  for (Window next = child; next != None;) {
    path.push_back(next);
    int localX = 0, localY = 0;
    XTranslateCoordinates(own_, root_, next, x, y, &localX, &localY, &next);
  }
  if (path.empty()) return 0;  // bare desktop
  auto client = std::find_if(path.begin(), path.end(), [&](Window w) { return wm_state(w); });
  if (client == path.end()) {
    // Over a frame's own decoration: the frame's client is meant.
    if (Window below = client_below(path.front())) return static_cast<WindowHandle>(below);
    client = path.begin();  // a top-level window nobody manages
  }
  if (path.back() == *client) return static_cast<WindowHandle>(*client);
  return static_cast<WindowHandle>(smallest_later_sibling(path.back(), x, y));
}

std::optional<std::string> X11WindowSystem::utf8_property(Window window, const char* name) {
  std::string text = byte_property(own_, window, atom(name), atom("UTF8_STRING"));
  if (text.empty()) return std::nullopt;
  return text;
}

// WM_NAME may be STRING (Latin-1), COMPOUND_TEXT or UTF8_STRING.
std::optional<std::string> X11WindowSystem::wm_name(Window window) {
  QuietErrors quiet(own_);
  XTextProperty property{};
  if (!XGetWMName(own_, window, &property) || !property.value) return std::nullopt;
  std::optional<std::string> text;
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(own_, &property, &list, &count) >= Success && list) {
    std::string joined;
    for (int i = 0; i < count; ++i) joined += list[i];
    text = joined;
    XFreeStringList(list);
  }
  XFree(property.value);
  return text;
}

std::string X11WindowSystem::window_title(WindowHandle handle) {
  Window window = to_x_window(handle);
  if (!attributes(window)) return {};
  if (auto text = utf8_property(window, "_NET_WM_NAME")) return *text;
  return wm_name(window).value_or(std::string());
}

}  // namespace qinglan::binding::x11

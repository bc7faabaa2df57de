#include "binding/x11/x11_window_system.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

#include "binding/x11/x_errors.h"
#include "binding/x11/x_properties.h"

namespace qinglan::binding::x11 {
namespace {

constexpr long kSourcePager = 2;  // EWMH source indication: direct user action
constexpr long kRemove = 0;       // _NET_WM_STATE action

}  // namespace

std::unique_ptr<X11WindowSystem> X11WindowSystem::open(Display* guiDisplay) {
  Display* own = XOpenDisplay(guiDisplay ? DisplayString(guiDisplay) : nullptr);
  if (!own) return nullptr;
  install_error_logger();
  return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(own, guiDisplay));
}

X11WindowSystem::X11WindowSystem(Display* own, Display* gui)
    : own_(own), gui_(gui), root_(DefaultRootWindow(own)) {
  XSetWindowAttributes attrs{};
  attrs.event_mask = PropertyChangeMask;
  timeHelper_ = XCreateWindow(own_, root_, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                              CopyFromParent, CWEventMask, &attrs);
  int event = 0, error = 0, major = 0, minor = 0;
  if (XTestQueryExtension(own_, &event, &error, &major, &minor))
    keyboard_ = std::make_unique<Keyboard>(own_);
}

X11WindowSystem::~X11WindowSystem() {
  keyboard_.reset();
  XDestroyWindow(own_, timeHelper_);
  XCloseDisplay(own_);
}

Atom X11WindowSystem::atom(const char* name) {
  return XInternAtom(own_, name, False);
}

bool X11WindowSystem::wm_supports(const char* hint) {
  Atom check = atom("_NET_SUPPORTING_WM_CHECK");
  auto owner = long_property(own_, root_, check, XA_WINDOW);
  if (owner.empty()) return false;
  auto self = long_property(own_, owner[0], check, XA_WINDOW);
  if (self.empty() || self[0] != owner[0]) return false;  // stale: the manager has gone
  auto supported = long_property(own_, root_, atom("_NET_SUPPORTED"), XA_ATOM);
  return std::find(supported.begin(), supported.end(), static_cast<long>(atom(hint))) !=
         supported.end();
}

std::optional<XWindowAttributes> X11WindowSystem::attributes(Window window) {
  if (window == None) return std::nullopt;
  QuietErrors quiet(own_);
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(own_, window, &attrs) || quiet.any()) return std::nullopt;
  return attrs;
}

std::optional<long> X11WindowSystem::wm_state(Window window) {
  Atom state = atom("WM_STATE");
  auto items = long_property(own_, window, state, state);
  if (items.empty()) return std::nullopt;
  return items[0];
}

Window X11WindowSystem::top_level_of(Window window) {
  while (window != None) {
    if (wm_state(window)) return window;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    QuietErrors quiet(own_);
    if (!XQueryTree(own_, window, &root, &parent, &children, &count)) return None;
    if (children) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
  return None;
}

X11WindowSystem::Frame X11WindowSystem::frame_of(Window window) {
  auto extents = long_property(own_, window, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL);
  if (extents.size() < 4) return {};
  return {static_cast<int>(extents[0]), static_cast<int>(extents[1]), static_cast<int>(extents[2]),
          static_cast<int>(extents[3])};
}

std::optional<WindowRect> X11WindowSystem::window_rect(WindowHandle handle) {
  Window window = to_x_window(handle);
  auto attrs = attributes(window);
  if (!attrs) return std::nullopt;
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(own_, window, root_, 0, 0, &x, &y, &child);
  int border = attrs->border_width;
  Frame frame = top_level_of(window) == window ? frame_of(window) : Frame{};
  return WindowRect{x - border - frame.left, y - border - frame.top,
                    x + attrs->width + border + frame.right,
                    y + attrs->height + border + frame.bottom};
}

bool X11WindowSystem::move_window(WindowHandle handle, int left, int top, int width, int height) {
  Window window = to_x_window(handle);
  auto attrs = attributes(window);
  if (!attrs) return false;
  bool topLevel = top_level_of(window) == window;
  Frame frame = topLevel ? frame_of(window) : Frame{};
  int border = attrs->border_width;
  int clientWidth = std::max(1, width - frame.left - frame.right - 2 * border);
  int clientHeight = std::max(1, height - frame.top - frame.bottom - 2 * border);
  if (topLevel && wm_state(window) && wm_supports("_NET_MOVERESIZE_WINDOW")) {
    // North-west gravity: the point is the frame's outer top-left corner.
    constexpr long kAllValues = 0xF << 8;
    send_to_root(window, "_NET_MOVERESIZE_WINDOW",
                 NorthWestGravity | kAllValues | (kSourcePager << 12), left, top, clientWidth,
                 clientHeight);
  } else {
    XMoveResizeWindow(own_, window, left, top, clientWidth, clientHeight);
  }
  XSync(own_, False);
  return true;
}

bool X11WindowSystem::is_window(WindowHandle handle) {
  return attributes(to_x_window(handle)).has_value();
}

bool X11WindowSystem::is_visible(WindowHandle handle) {
  Window window = to_x_window(handle);
  auto attrs = attributes(window);
  if (!attrs) return false;
  // A minimised window still counts as shown, as on other systems.
  return attrs->map_state == IsViewable || wm_state(window) == IconicState;
}

void X11WindowSystem::drop_maximized_state(Window window) {
  Atom netState = atom("_NET_WM_STATE");
  Atom vertical = atom("_NET_WM_STATE_MAXIMIZED_VERT");
  Atom horizontal = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
  // A window that is not managed now is read again by the manager when mapped.
  auto states = long_property(own_, window, netState, XA_ATOM);
  auto kept = states;
  std::erase_if(kept, [&](long a) { return a == long(vertical) || a == long(horizontal); });
  if (kept.size() != states.size())
    XChangeProperty(own_, window, netState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kept.data()),
                    static_cast<int>(kept.size()));
  if (wm_state(window) && wm_supports("_NET_WM_STATE"))
    send_to_root(window, "_NET_WM_STATE", kRemove, vertical, horizontal, kSourcePager);
}

bool X11WindowSystem::show(Window window, ShowCommand command) {
  if (!attributes(window)) return false;
  bool topLevel = top_level_of(window) == window;
  if (command == ShowCommand::Hide) {
    if (topLevel)
      XWithdrawWindow(own_, window, DefaultScreen(own_));
    else
      XUnmapWindow(own_, window);
    return true;
  }
  if (topLevel) drop_maximized_state(window);
  XMapRaised(own_, window);  // also brings a minimised window back
  return true;
}

bool X11WindowSystem::show_window(WindowHandle handle, ShowCommand command) {
  bool done = show(to_x_window(handle), command);
  XSync(own_, False);
  return done;
}

bool X11WindowSystem::show_window_async(WindowHandle handle, ShowCommand command) {
  bool done = show(to_x_window(handle), command);
  XFlush(own_);
  return done;
}

WindowHandle X11WindowSystem::foreground_window() {
  if (wm_supports("_NET_ACTIVE_WINDOW")) {
    auto active = long_property(own_, root_, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
    return active.empty() ? 0 : static_cast<WindowHandle>(active[0]);
  }
  Window focus = None;
  int revert = 0;
  XGetInputFocus(own_, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == root_) return 0;
  return static_cast<WindowHandle>(top_level_of(focus));
}

bool X11WindowSystem::bring_to_front(WindowHandle handle) {
  Window top = top_level_of(to_x_window(handle));
  if (top == None) return false;
  if (wm_state(top) && wm_supports("_NET_ACTIVE_WINDOW")) {
    auto active = long_property(own_, root_, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
    send_to_root(top, "_NET_ACTIVE_WINDOW", kSourcePager, static_cast<long>(server_time()),
                 active.empty() ? 0 : active[0]);
    XSync(own_, False);
    return true;
  }
  XRaiseWindow(own_, top);
  auto attrs = attributes(top);
  bool viewable = attrs && attrs->map_state == IsViewable;
  if (viewable) XSetInputFocus(own_, top, RevertToParent, CurrentTime);
  XSync(own_, False);
  return viewable;
}

void X11WindowSystem::set_keyboard_focus(WindowHandle handle) {
  Window window = to_x_window(handle);
  auto attrs = attributes(window);
  if (!attrs || attrs->map_state != IsViewable) return;  // the focus needs a viewable window
  XSetInputFocus(own_, window, RevertToParent, CurrentTime);
  XSync(own_, False);
}

void X11WindowSystem::send_key_event(int vk, bool down, bool extended) {
  if (keyboard_) keyboard_->send(vk, down, extended);
}

bool X11WindowSystem::set_window_title(WindowHandle handle, std::string_view utf8) {
  Window window = to_x_window(handle);
  if (!attributes(window)) return false;
  XChangeProperty(own_, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  std::string text(utf8);
  char* list[] = {text.data()};
  XTextProperty property{};
  if (Xutf8TextListToTextProperty(own_, list, 1, XStdICCTextStyle, &property) >= Success) {
    XSetWMName(own_, window, &property);
    XFree(property.value);
  }
  XSync(own_, False);
  return true;
}

void X11WindowSystem::capture_mouse(std::uint64_t nativeControl) {
  // Only the program's own connection may grab: the release must reach it.
  if (!gui_ || nativeControl == 0) return;
  constexpr unsigned kMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  XGrabPointer(gui_, static_cast<Window>(nativeControl), True, kMask, GrabModeAsync, GrabModeAsync,
               None, None, CurrentTime);
  XFlush(gui_);
}

void X11WindowSystem::release_mouse() {
  if (!gui_) return;
  XUngrabPointer(gui_, CurrentTime);
  XFlush(gui_);
}

void X11WindowSystem::send_to_root(Window about, const char* message, long l0, long l1, long l2,
                                   long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = about;
  event.xclient.message_type = atom(message);
  event.xclient.format = 32;
  long data[] = {l0, l1, l2, l3, l4};
  std::copy(std::begin(data), std::end(data), event.xclient.data.l);
  XSendEvent(own_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// A zero-length append makes the server report its current time.
Time X11WindowSystem::server_time() {
  XChangeProperty(own_, timeHelper_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(own_, timeHelper_, PropertyChangeMask, &event);
  return event.xproperty.time;
}

}  // namespace qinglan::binding::x11

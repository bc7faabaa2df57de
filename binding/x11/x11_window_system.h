// The window operations on X11: Xlib for windows, EWMH messages where a
// window manager runs, XTest for keys. No Qt in here; the program hands over
// its GUI connection so that the picker's pointer grab belongs to it.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>

#include "binding/window_system.h"
#include "binding/x11/keyboard.h"

namespace qinglan::binding::x11 {

inline Window to_x_window(WindowHandle handle) {
  return static_cast<std::uint32_t>(handle);
}

class X11WindowSystem : public WindowSystem {
 public:
  // Null when the X display cannot be opened. guiDisplay, when given, is the
  // connection of the program's own windows (used for the mouse capture);
  // it stays owned by its opener.
  static std::unique_ptr<X11WindowSystem> open(Display* guiDisplay = nullptr);
  ~X11WindowSystem() override;

  WindowHandle window_under_pointer() override;
  std::string window_title(WindowHandle window) override;
  std::optional<WindowRect> window_rect(WindowHandle window) override;
  bool move_window(WindowHandle window, int left, int top, int width, int height) override;
  bool is_window(WindowHandle window) override;
  bool is_visible(WindowHandle window) override;
  bool show_window(WindowHandle window, ShowCommand command) override;
  bool show_window_async(WindowHandle window, ShowCommand command) override;
  WindowHandle foreground_window() override;
  bool bring_to_front(WindowHandle window) override;
  void set_keyboard_focus(WindowHandle window) override;
  void send_key_event(int vk, bool down, bool extended) override;
  bool set_window_title(WindowHandle window, std::string_view utf8) override;
  void capture_mouse(std::uint64_t nativeControl) override;
  void release_mouse() override;

 private:
  X11WindowSystem(Display* own, Display* gui);

  struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
  };
  Atom atom(const char* name);
  bool wm_supports(const char* hint);
  std::optional<XWindowAttributes> attributes(Window window);
  std::optional<long> wm_state(Window window);
  // The managed window that a window belongs to: itself when it carries
  // WM_STATE, else the nearest ancestor that does, else its root child.
  Window top_level_of(Window window);
  Frame frame_of(Window window);
  std::optional<std::string> utf8_property(Window window, const char* name);
  std::optional<std::string> wm_name(Window window);
  Window client_below(Window window);
  Window smallest_later_sibling(Window best, int x, int y);
  void send_to_root(Window about, const char* message, long l0, long l1 = 0, long l2 = 0,
                    long l3 = 0, long l4 = 0);
  void drop_maximized_state(Window window);
  bool show(Window window, ShowCommand command);
  Time server_time();

  Display* own_;
  Display* gui_;
  Window root_;
  Window timeHelper_;
  std::unique_ptr<Keyboard> keyboard_;
};

}  // namespace qinglan::binding::x11

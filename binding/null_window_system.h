// The window system where no X display can be reached (a Wayland session
// without X11): every operation finds no window and changes nothing.
#pragma once

#include "binding/window_system.h"

namespace qinglan::binding {

class NullWindowSystem : public WindowSystem {
 public:
  WindowHandle window_under_pointer() override { return 0; }
  std::string window_title(WindowHandle) override { return {}; }
  std::optional<WindowRect> window_rect(WindowHandle) override { return std::nullopt; }
  bool move_window(WindowHandle, int, int, int, int) override { return false; }
  bool is_window(WindowHandle) override { return false; }
  bool is_visible(WindowHandle) override { return false; }
  bool show_window(WindowHandle, ShowCommand) override { return false; }
  bool show_window_async(WindowHandle, ShowCommand) override { return false; }
  WindowHandle foreground_window() override { return 0; }
  bool bring_to_front(WindowHandle) override { return false; }
  void set_keyboard_focus(WindowHandle) override {}
  void send_key_event(int, bool, bool) override {}
  bool set_window_title(WindowHandle, std::string_view) override { return false; }
  void capture_mouse(std::uint64_t) override {}
  void release_mouse() override {}
};

}  // namespace qinglan::binding

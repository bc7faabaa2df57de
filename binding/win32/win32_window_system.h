// The window operations on Win32, through the W functions of user32 and
// SendInput for keys. A window handle is the HWND's low 32 bits, which is all
// a window handle carries on 64-bit Windows; it is sign-extended back.
#pragma once

#include <windows.h>

#include <cstdint>

#include "binding/window_system.h"

namespace qinglan::binding::win32 {

inline HWND to_hwnd(WindowHandle handle) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle));
}
inline WindowHandle to_handle(HWND window) {
  return static_cast<WindowHandle>(reinterpret_cast<std::intptr_t>(window));
}

class Win32WindowSystem : public WindowSystem {
 public:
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
};

// The window at a point in screen coordinates: what the system's lookup
// finds there, or, for a child window, the smallest visible later sibling
// whose rectangle holds the point.
HWND window_at(POINT point);

}  // namespace qinglan::binding::win32

// The window and input operations of the platform that the picker, the bind
// sequence and the key routines need, and nothing more. Handlers talk to the
// platform only through this interface, so another platform's implementation
// can follow without touching them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qinglan::binding {

// A top-level or child window of any program; 0 is no window. On X11 it is
// the X window id. Shown to the user as signed 32-bit decimal text.
using WindowHandle = std::int32_t;

// Outer rectangle in screen coordinates, frame included.
struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const WindowRect&) const = default;
};

// The show commands the bind sequence uses, with their classic numbers.
enum class ShowCommand { Hide = 0, ShowNormal = 1, Restore = 9 };

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The window under the mouse pointer, 0 when there is none (bare desktop).
  virtual WindowHandle window_under_pointer() = 0;
  // UTF-8 title; empty for a window without one or for no window at all.
  virtual std::string window_title(WindowHandle window) = 0;
  virtual std::optional<WindowRect> window_rect(WindowHandle window) = 0;
  // Moves and sizes the outer frame, then repaints. For a child window left
  // and top are relative to its parent's client area.
  virtual bool move_window(WindowHandle window, int left, int top, int width, int height) = 0;
  virtual bool is_window(WindowHandle window) = 0;
  virtual bool is_visible(WindowHandle window) = 0;
  virtual bool show_window(WindowHandle window, ShowCommand command) = 0;
  // Like show_window, without waiting for the window's owner to act on it.
  virtual bool show_window_async(WindowHandle window, ShowCommand command) = 0;
  virtual WindowHandle foreground_window() = 0;
  // Activates the window and makes it the foreground window.
  virtual bool bring_to_front(WindowHandle window) = 0;
  virtual void set_keyboard_focus(WindowHandle window) = 0;
  // One synthetic key event into the system's input stream, delivered to
  // the focused window like a real key. vk is a virtual-key code.
  virtual void send_key_event(int vk, bool down, bool extended) = 0;
  virtual bool set_window_title(WindowHandle window, std::string_view utf8) = 0;
  // Mouse capture for the picker: the control (by its native handle) gets
  // the button release wherever the pointer is.
  virtual void capture_mouse(std::uint64_t nativeControl) = 0;
  virtual void release_mouse() = 0;
};

}  // namespace qinglan::binding

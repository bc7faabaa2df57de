// A recording window system for handler tests: a few windows with a
// rectangle, a visibility and a title; every operation is logged as a line.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "binding/window_system.h"

namespace qinglan::testing {

class FakeWindowSystem : public binding::WindowSystem {
 public:
  struct Window {
    binding::WindowRect rect;
    bool visible = true;
    std::string title;
  };
  using Handle = binding::WindowHandle;

  // e.g. "move 42 0,0 300x200", "show 42 hide", "showAsync 42 normal",
  // "front 42", "focus 42", "key C down", "key X up ext", "title 42 text",
  // "capture 4660", "release".
  std::vector<std::string> log;
  std::map<Handle, Window> windows;
  Handle underPointer = 0;
  Handle foreground = 0;
  // Runs after each key event, for a test that closes a window meanwhile.
  std::function<void()> afterKey;

  Handle window_under_pointer() override { return underPointer; }
  std::string window_title(Handle window) override;
  std::optional<binding::WindowRect> window_rect(Handle window) override;
  bool move_window(Handle window, int left, int top, int width, int height) override;
  bool is_window(Handle window) override { return windows.contains(window); }
  bool is_visible(Handle window) override;
  bool show_window(Handle window, binding::ShowCommand command) override;
  bool show_window_async(Handle window, binding::ShowCommand command) override;
  Handle foreground_window() override { return foreground; }
  bool bring_to_front(Handle window) override;
  void set_keyboard_focus(Handle window) override;
  void send_key_event(int vk, bool down, bool extended) override;
  bool set_window_title(Handle window, std::string_view utf8) override;
  void capture_mouse(std::uint64_t nativeControl) override;
  void release_mouse() override { log.emplace_back("release"); }

  std::vector<std::string> logged(std::string_view prefix) const;

 private:
  bool show(const char* verb, Handle window, binding::ShowCommand command);
};

}  // namespace qinglan::testing

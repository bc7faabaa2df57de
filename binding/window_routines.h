// The window routines of the bind sequence on top of the platform layer.
// Their results are informational; the sequence ignores them.
#pragma once

#include <optional>
#include <string_view>

#include "binding/window_system.h"

namespace qinglan::binding {

class WindowRoutines {
 public:
  explicit WindowRoutines(WindowSystem& windows) : windows_(windows) {}

  // Omitted values keep the window's current position or size.
  bool place_window(WindowHandle window, std::optional<int> left = {}, std::optional<int> top = {},
                    std::optional<int> width = {}, std::optional<int> height = {});
  // Hides the window when it is visible (false), else restores it (true).
  // 0 means the window toggled last time, or the foreground window the
  // first time.
  bool toggle_window_visibility(WindowHandle window);
  bool bring_window_to_front(WindowHandle window) { return windows_.bring_to_front(window); }
  bool show_window_async(WindowHandle window, ShowCommand command) {
    return windows_.show_window_async(window, command);
  }
  bool set_window_title(WindowHandle window, std::string_view utf8) {
    return windows_.set_window_title(window, utf8);
  }

 private:
  WindowSystem& windows_;
  WindowHandle visibility_toggle_window_ = 0;
};

}  // namespace qinglan::binding

#include "binding/window_routines.h"

namespace qinglan::binding {

bool WindowRoutines::place_window(WindowHandle window, std::optional<int> left,
                                  std::optional<int> top, std::optional<int> width,
                                  std::optional<int> height) {
  WindowRect rect = windows_.window_rect(window).value_or(WindowRect{});
  return windows_.move_window(window, left.value_or(rect.left), top.value_or(rect.top),
                              width.value_or(rect.width()), height.value_or(rect.height()));
}

bool WindowRoutines::toggle_window_visibility(WindowHandle window) {
  if (window != 0)
    visibility_toggle_window_ = window;
  else if (visibility_toggle_window_ == 0)
    visibility_toggle_window_ = windows_.foreground_window();
  if (windows_.is_visible(visibility_toggle_window_)) {
    windows_.show_window(visibility_toggle_window_, ShowCommand::Hide);
    return false;
  }
  windows_.show_window(visibility_toggle_window_, ShowCommand::Restore);
  return true;
}

}  // namespace qinglan::binding

// The picked window's handle travels as the caption of the main window: signed
// decimal text, read back as an integer.
#pragma once

#include <string>
#include <string_view>

#include "binding/window_system.h"

namespace qinglan::binding {

inline std::string handle_to_text(WindowHandle window) {
  return std::to_string(window);
}

// The leading integer of the text (blanks and a sign allowed before it);
// 0 for a text that does not start with a number or one out of range.
WindowHandle handle_from_text(std::string_view text);

}  // namespace qinglan::binding

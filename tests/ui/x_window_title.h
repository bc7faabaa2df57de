// Reads a window's title as another X client sees it (kept apart from Qt and
// gtest headers, which clash with Xlib's macros).
#pragma once

#include <string>

namespace qinglan::ui::qt::testing {

// The window's _NET_WM_NAME on the display named by DISPLAY.
std::string titleSeenByOtherClient(unsigned long window);

}  // namespace qinglan::ui::qt::testing

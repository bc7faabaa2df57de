// Reads a window's title as another X client sees it (kept apart from Qt and
// gtest headers, which clash with Xlib's macros).
#pragma once

#include <string>

namespace qinglan::ui::qt::testing {

// The window's _NET_WM_NAME on the display named by DISPLAY.
std::string titleSeenByOtherClient(unsigned long window);

// Which title properties another program writes when it renames a window.
enum class TitleProperties { Both, OnlyWmNameAsLatin1, OnlyNetWmNameRemoved };

// Renames the window from a connection of its own, as another program would:
// Both writes _NET_WM_NAME (UTF-8) then WM_NAME; OnlyWmNameAsLatin1 writes
// WM_NAME as STRING; OnlyNetWmNameRemoved deletes _NET_WM_NAME and leaves
// WM_NAME as it is.
void renameFromOtherClient(unsigned long window, const std::string& title, TitleProperties which);

}  // namespace qinglan::ui::qt::testing

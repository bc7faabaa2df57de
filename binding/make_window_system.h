// The platform's window system for the program.
#pragma once

#include <memory>

#include "binding/window_system.h"

namespace qinglan::binding {

// guiDisplay: the X Display* of the program's own windows, when it has one
// (the mouse capture needs it). Falls back to a window system that does
// nothing when no X display can be opened.
std::unique_ptr<WindowSystem> make_window_system(void* guiDisplay = nullptr);

}  // namespace qinglan::binding

#include "binding/make_window_system.h"
#include "binding/win32/win32_window_system.h"

namespace qinglan::binding {

// Windows always has its window system; there is no display to hand over.
std::unique_ptr<WindowSystem> make_window_system(void*) {
  return std::make_unique<win32::Win32WindowSystem>();
}

}  // namespace qinglan::binding

#include "binding/make_window_system.h"

#include "binding/null_window_system.h"
#include "binding/x11/x11_window_system.h"

namespace qinglan::binding {

std::unique_ptr<WindowSystem> make_window_system(void* guiDisplay) {
  if (auto x11 = x11::X11WindowSystem::open(static_cast<Display*>(guiDisplay))) return x11;
  return std::make_unique<NullWindowSystem>();
}

}  // namespace qinglan::binding

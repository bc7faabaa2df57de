// The crosshair cursor: the picture of the picker's box at rest and the
// mouse pointer while dragging (hot spot at its top-left corner).
#pragma once

#include <cstdint>
#include <span>

#include "assets/assets.h"

namespace qinglan::binding {

inline std::span<const std::uint8_t> crosshair_cursor() {
  return assets::asset("crosshair.cur");
}

}  // namespace qinglan::binding

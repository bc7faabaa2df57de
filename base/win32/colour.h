// The program's colours (0xRRGGBB, as the window descriptions and the skin
// write them) to and from the system's COLORREF (0x00BBGGRR).
#pragma once

#include <windows.h>

#include <cstdint>

namespace qinglan::base::win32 {

constexpr COLORREF colorref(std::uint32_t rgb) {
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

constexpr std::uint32_t rgb_of(COLORREF colour) {
  return static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
         static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
}

}  // namespace qinglan::base::win32

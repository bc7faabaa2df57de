// Builds Windows cursor/icon files in memory for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qinglan::ui::qt::testing {

struct CursorSpec {
  int size = 32;
  int bitsPerPixel = 8;  // 8 (with a 256-entry palette) or 32
  int hotX = 0;
  int hotY = 0;
  bool cursor = true;  // false: icon file
  // Palette index (8 bpp) or 0xAARRGGBB (32 bpp) at x, y (top-down).
  std::function<std::uint32_t(int x, int y)> pixel = [](int, int) { return 1u; };
  // True where the AND mask makes the pixel transparent.
  std::function<bool(int x, int y)> transparent = [](int, int) { return false; };
};

inline void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

inline std::vector<std::uint8_t> makeCursorFile(const CursorSpec& spec) {
  const int n = spec.size;
  const int paletteSize = spec.bitsPerPixel == 8 ? 256 : 0;
  const std::size_t colourStride = ((n * spec.bitsPerPixel + 31) / 32) * 4;
  const std::size_t maskStride = ((n + 31) / 32) * 4;
  const std::size_t imageSize = 40 + paletteSize * 4 + (colourStride + maskStride) * n;

  std::vector<std::uint8_t> out;
  put16(out, 0);
  put16(out, spec.cursor ? 2 : 1);
  put16(out, 1);
  out.push_back(static_cast<std::uint8_t>(n));
  out.push_back(static_cast<std::uint8_t>(n));
  out.push_back(0);
  out.push_back(0);
  put16(out, spec.cursor ? spec.hotX : 1);
  put16(out, spec.cursor ? spec.hotY : spec.bitsPerPixel);
  put32(out, static_cast<std::uint32_t>(imageSize));
  put32(out, 22);

  put32(out, 40);
  put32(out, n);
  put32(out, n * 2);
  put16(out, 1);
  put16(out, spec.bitsPerPixel);
  for (int i = 0; i < 6; ++i) put32(out, 0);
  // Palette: entry i is grey level i, except 1 which is pure red.
  for (int i = 0; i < paletteSize; ++i) put32(out, i == 1 ? 0x00FF0000u : i * 0x010101u);
  for (int y = n - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < n; ++x) {
      if (spec.bitsPerPixel == 8)
        row.push_back(static_cast<std::uint8_t>(spec.pixel(x, y)));
      else
        put32(row, spec.pixel(x, y));
    }
    row.resize(colourStride, 0);
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = n - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskStride, 0);
    for (int x = 0; x < n; ++x)
      if (spec.transparent(x, y)) row[x / 8] |= 0x80 >> (x % 8);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace qinglan::ui::qt::testing

// The window icon of 主窗口 as carried: a 48 x 48 PNG with 32 bits a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "assets/assets.h"

namespace {

std::uint32_t big_endian(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

TEST(MainIcon, IsA48By48PngWithEightBitRgbaPixels) {
  auto png = qinglan::assets::asset("icon48.png");
  ASSERT_GE(png.size(), 33u);
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
  // The header chunk comes first: width, height, bit depth, colour type.
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(big_endian(png, 16), 48u);
  EXPECT_EQ(big_endian(png, 20), 48u);
  EXPECT_EQ(png[24], 8);  // bits per channel
  EXPECT_EQ(png[25], 6);  // red, green, blue and alpha
}

}  // namespace

#include "binding/crosshair.h"

#include <gtest/gtest.h>

namespace qinglan::binding {
namespace {

// Reads little-endian fields of the cursor file.
struct Reader {
  std::span<const std::uint8_t> bytes;
  unsigned u16(std::size_t at) const { return bytes[at] | bytes[at + 1] << 8; }
  unsigned u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
};

constexpr std::size_t kInfo = 22, kPalette = kInfo + 40, kPixels = kPalette + 1024,
                      kMask = kPixels + 1024;

// Row 0 is the top of the picture; the file stores rows bottom-up.
bool transparent(const Reader& r, int x, int y) {
  std::size_t row = kMask + (31 - y) * 4;
  return r.bytes[row + x / 8] & (0x80 >> (x % 8));
}
unsigned brightness(const Reader& r, int x, int y) {
  unsigned index = r.bytes[kPixels + (31 - y) * 32 + x];
  return r.bytes[kPalette + index * 4] + r.bytes[kPalette + index * 4 + 1] +
         r.bytes[kPalette + index * 4 + 2];
}

TEST(CrosshairCursor, IsOneEightBitImageOfACursorWithItsHotSpotAtTheCorner) {
  Reader r{crosshair_cursor()};
  ASSERT_EQ(r.bytes.size(), 2238u);
  EXPECT_EQ(r.u16(0), 0u);
  EXPECT_EQ(r.u16(2), 2u);  // cursor, not icon
  EXPECT_EQ(r.u16(4), 1u);  // one image
  EXPECT_EQ(r.bytes[6], 32);
  EXPECT_EQ(r.bytes[7], 32);
  EXPECT_EQ(r.u16(10), 0u);  // hot spot x
  EXPECT_EQ(r.u16(12), 0u);  // hot spot y
  EXPECT_EQ(r.u32(14), 2238u - 22);
  EXPECT_EQ(r.u32(18), kInfo);
  EXPECT_EQ(r.u32(kInfo), 40u);
  EXPECT_EQ(r.u32(kInfo + 4), 32u);
  EXPECT_EQ(r.u32(kInfo + 8), 64u);  // colour image and mask
  EXPECT_EQ(r.u16(kInfo + 14), 8u);
}

TEST(CrosshairCursor, ShowsALightCrossWithADarkOutlineOnATransparentGround) {
  Reader r{crosshair_cursor()};
  ASSERT_EQ(r.bytes.size(), 2238u);
  for (auto [x, y] : {std::pair{0, 0}, {31, 31}, {5, 5}, {25, 5}})
    EXPECT_TRUE(transparent(r, x, y)) << x << "," << y;
  // Centre and the four arrow tips are opaque and light.
  for (auto [x, y] : {std::pair{15, 15}, {15, 2}, {15, 28}, {2, 15}, {28, 15}}) {
    EXPECT_FALSE(transparent(r, x, y)) << x << "," << y;
    EXPECT_GT(brightness(r, x, y), 600u) << x << "," << y;
  }
  // Just outside the tips lies the dark outline.
  for (auto [x, y] : {std::pair{15, 0}, {15, 30}, {0, 15}, {30, 15}}) {
    EXPECT_FALSE(transparent(r, x, y)) << x << "," << y;
    EXPECT_LT(brightness(r, x, y), 150u) << x << "," << y;
  }
}

}  // namespace
}  // namespace qinglan::binding

// Decoding Windows cursor and icon files, which QImage cannot read.
#include <gtest/gtest.h>

#include <QBuffer>

#include "tests/ui/cursor_bytes.h"
#include "ui/qt/icon_file.h"

namespace qinglan::ui::qt::testing {
namespace {

// Index 1 is red in the builder's palette and 200 is grey 200. Rows from y = 30 down are masked
// out. The file stores rows bottom-up, so red at (0, 0) shows the decoder turned the image the
// right way up.
TEST(IconFile, EightBitCursorKeepsPaletteMaskAndHotSpot) {
  CursorSpec spec;
  spec.hotX = 3;
  spec.hotY = 7;
  spec.pixel = [](int x, int) { return x < 16 ? 1u : 200u; };
  spec.transparent = [](int, int y) { return y >= 30; };
  const auto decoded = decodeIconFile(makeCursorFile(spec));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->hotSpot, QPoint(3, 7));
  EXPECT_EQ(decoded->image.size(), QSize(32, 32));
  EXPECT_EQ(decoded->image.pixel(0, 0), qRgba(255, 0, 0, 255));  // top row stays on top
  EXPECT_EQ(decoded->image.pixel(20, 5), qRgba(200, 200, 200, 255));
  EXPECT_EQ(qAlpha(decoded->image.pixel(5, 31)), 0);
}

// Column 0 holds 0x800000FF, giving alpha 0x80; the rest holds 0xFF00FF00, giving opaque green. An
// all-transparent mask changes neither, because 32 bpp carries alpha.
TEST(IconFile, ThirtyTwoBitImagesUseTheirAlphaChannel) {
  CursorSpec spec;
  spec.bitsPerPixel = 32;
  spec.pixel = [](int x, int) { return x == 0 ? 0x800000FFu : 0xFF00FF00u; };
  spec.transparent = [](int, int) { return true; };  // ignored: alpha is present
  const auto decoded = decodeIconFile(makeCursorFile(spec));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(qAlpha(decoded->image.pixel(0, 4)), 0x80);
  EXPECT_EQ(decoded->image.pixel(9, 4), qRgba(0, 255, 0, 255));
}

// In an icon file the hot-spot fields hold other values (1 and the bit depth), so the decoder must
// give (0, 0).
TEST(IconFile, IconFilesHaveNoHotSpot) {
  CursorSpec spec;
  spec.cursor = false;
  const auto decoded = decodeIconFile(makeCursorFile(spec));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->hotSpot, QPoint(0, 0));
}

TEST(IconFile, DamagedOrForeignBytesAreRejected) {
  const auto good = makeCursorFile(CursorSpec{});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"four zero bytes", {0, 0, 0, 0}},
      {"header only", {good.begin(), good.begin() + 6}},
      {"truncated mask", {good.begin(), good.end() - 10}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
  };
  // Bytes 18 to 21 are the image offset in the directory entry, which makeCursorFile sets to 22.
  // Filling the low three bytes gives 0x00FFFFFF, far past the end.
  auto hugeOffset = good;
  hugeOffset[18] = 0xFF;
  hugeOffset[19] = 0xFF;
  hugeOffset[20] = 0xFF;
  cases.push_back({"image offset past the end", hugeOffset});
  auto hugeWidth = good;
  // The bitmap header starts at 22 and its width at 26. Byte 27 = 0x7F makes the width 0x7F20,
  // which is 32544 instead of 32.
  hugeWidth[22 + 5] = 0x7F;
  cases.push_back({"absurd width", hugeWidth});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(decodeIconFile(c.bytes));
  }
}

TEST(IconFile, OtherImageFormatsGoThroughQImage) {
  // A 4×4 PNG is not a cursor file; it must still load as an image and as a bitmap cursor, while
  // two bytes of text give no cursor.
  QImage png(4, 4, QImage::Format_ARGB32);
  png.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  png.save(&buffer, "PNG");
  const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           static_cast<std::size_t>(bytes.size()));
  EXPECT_EQ(imageFromFile(span).size(), QSize(4, 4));
  const auto cursor = cursorFromFile(span);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
  EXPECT_FALSE(cursorFromFile(std::vector<std::uint8_t>{'x', 'y'}));
}

}  // namespace
}  // namespace qinglan::ui::qt::testing

// The icon and cursor decoder. Every input is decoded as it is (bounds and
// the shape of the result are checked), and is also read as a recipe for a
// well-formed file of any bit depth, size and palette, which must decode to
// exactly the pixels, transparency and hot spot it was built with.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/common/fuzz_input.h"
#include "fuzz/common/little_endian.h"
#include "ui/qt/icon_file.h"

namespace {

using qinglan::fuzz::FuzzInput;
using qinglan::fuzz::put16;
using qinglan::fuzz::put32;
using qinglan::fuzz::require;
using qinglan::ui::qt::decodeIconFile;

std::uint16_t le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// For any bytes that decode, the expected hot spot comes from the first directory entry: bytes 10
// and 12 hold x and y when the type field at byte 2 is 2 (a cursor); an icon must report (0, 0).
void check_any_bytes(const std::uint8_t* data, std::size_t size) {
  const auto icon = decodeIconFile({data, size});
  if (!icon) return;
  require(!icon->image.isNull() && icon->image.format() == QImage::Format_ARGB32,
          "a decoded image is ARGB32");
  const bool cursor = le16(data + 2) == 2;
  require(icon->hotSpot == (cursor ? QPoint(le16(data + 10), le16(data + 12)) : QPoint(0, 0)),
          "the hot spot is the cursor's, (0, 0) for an icon");
}

// Row size in bytes, padded to a multiple of 4: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12.
std::size_t stride(int width, int bpp) {
  return (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
}

// The constructor draws every parameter and pixel from the input, file() lays them out as a
// one-image ICO or CUR file, and check() compares the decoder's result with the pixels the recipe
// implies.
class Recipe {
 public:
  explicit Recipe(FuzzInput& in) {
    constexpr int kDepths[] = {1, 4, 8, 24, 32};
    cursor_ = in.flag();
    bpp_ = kDepths[in.byte() % 5];
    // One draw in eight allows up to 256 pixels; the uint8_t cast in file() writes 256 as 0, the
    // directory entry's value for that size.
    width_ = in.in_range(1, in.byte() % 8 == 0 ? 256 : 40);
    height_ = in.in_range(1, in.byte() % 8 == 0 ? 256 : 40);
    hot_ = QPoint(in.in_range(0, 0xFFFF), in.in_range(0, 0xFFFF));
    if (bpp_ <= 8) {
      // One time in four the palette count is any 32-bit value; entries then caps it: 4 bits with
      // clr_used_ 0 or 1000 gives 16 entries, with 5 gives 5.
      clr_used_ =
          in.byte() % 4 == 0 ? in.u32() : static_cast<std::uint32_t>(in.in_range(0, 1 << bpp_));
      // The file holds as many entries as the header says, all of them when it says none.
      const std::uint32_t entries =
          clr_used_ == 0 || clr_used_ > (1u << bpp_) ? 1u << bpp_ : clr_used_;
      // The top byte is cleared, so each palette entry's fourth byte in the file is 0.
      for (std::uint32_t i = 0; i < entries; ++i) palette_.push_back(in.u32() & 0xFFFFFF);
    }
    // Top-down rows as the decoder should see them; the file stores them bottom-up.
    colours_.resize(stride(width_, bpp_) * height_);
    mask_.resize(stride(width_, 1) * height_);
    for (auto& b : colours_) b = in.byte();
    for (auto& b : mask_) b = in.byte();
  }

  std::vector<std::uint8_t> file() const {
    const std::size_t image = 40 + palette_.size() * 4 + colours_.size() + mask_.size();
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, cursor_ ? 2 : 1);
    put16(out, 1);
    out.push_back(static_cast<std::uint8_t>(width_));
    out.push_back(static_cast<std::uint8_t>(height_));
    out.push_back(0);
    out.push_back(0);
    // In a cursor the entry's planes and bit-count fields carry the hot spot instead.
    put16(out, cursor_ ? hot_.x() : 1);
    put16(out, cursor_ ? hot_.y() : bpp_);
    put32(out, static_cast<std::uint32_t>(image));
    put32(out, 22);
    // The bitmap height is doubled because it covers the colour rows and the mask rows.
    for (std::uint32_t v : {40u, std::uint32_t(width_), std::uint32_t(height_ * 2)}) put32(out, v);
    put16(out, 1);
    put16(out, bpp_);
    for (std::uint32_t v : {0u, 0u, 0u, 0u, clr_used_, 0u}) put32(out, v);
    for (std::uint32_t rgb : palette_) put32(out, rgb);
    append_bottom_up(out, colours_, stride(width_, bpp_));
    append_bottom_up(out, mask_, stride(width_, 1));
    return out;
  }

  void check(const qinglan::ui::qt::IconImage& icon) const {
    require(icon.image.width() == width_ && icon.image.height() == height_,
            "the image keeps its size");
    require(icon.hotSpot == (cursor_ ? hot_ : QPoint(0, 0)), "the hot spot survives");
    // Only a 32-bit image with some nonzero alpha keeps its own alpha; otherwise a set mask bit
    // means fully transparent black and a clear one forces full opacity.
    const bool own_alpha = bpp_ == 32 && any_alpha();
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        QRgb want = colour(x, y);
        if (!own_alpha) want = transparent(x, y) ? qRgba(0, 0, 0, 0) : (want | 0xFF000000u);
        require(icon.image.pixel(x, y) == want, "every pixel decodes to its colour");
      }
    }
  }

 private:
  static void append_bottom_up(std::vector<std::uint8_t>& out,
                               const std::vector<std::uint8_t>& rows, std::size_t row_size) {
    // rows.size() is a whole number of rows, so end steps down to exactly 0 and the last row is
    // written first.
    for (std::size_t end = rows.size(); end > 0; end -= row_size)
      out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(end - row_size),
                 rows.begin() + static_cast<std::ptrdiff_t>(end));
  }

  std::uint8_t colour_byte(int y, std::size_t at) const {
    return colours_[stride(width_, bpp_) * y + at];
  }

  // 1-bit pixels sit high bit first, 4-bit pixels high nibble first (x = 3 reads the low nibble of
  // byte 1), and 24- and 32-bit pixels store blue, green, red, then alpha; an index past the
  // palette reads as opaque black.
  QRgb colour(int x, int y) const {
    std::uint32_t index = 0;
    switch (bpp_) {
      case 1:
        index = colour_byte(y, x / 8) >> (7 - x % 8) & 1;
        break;
      case 4:
        index = colour_byte(y, x / 2) >> (x % 2 ? 0 : 4) & 0xF;
        break;
      case 8:
        index = colour_byte(y, x);
        break;
      case 24:
        return qRgb(colour_byte(y, x * 3 + 2), colour_byte(y, x * 3 + 1), colour_byte(y, x * 3));
      default:
        return qRgba(colour_byte(y, x * 4 + 2), colour_byte(y, x * 4 + 1), colour_byte(y, x * 4),
                     colour_byte(y, x * 4 + 3));
    }
    return index < palette_.size() ? (palette_[index] | 0xFF000000u) : qRgb(0, 0, 0);
  }

  bool transparent(int x, int y) const {
    return mask_[stride(width_, 1) * y + x / 8] >> (7 - x % 8) & 1;
  }

  bool any_alpha() const {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (qAlpha(colour(x, y)) != 0) return true;
    return false;
  }

  bool cursor_ = false;
  int bpp_ = 1, width_ = 1, height_ = 1;
  QPoint hot_;
  std::uint32_t clr_used_ = 0;
  std::vector<std::uint32_t> palette_;
  std::vector<std::uint8_t> colours_, mask_;
};

}  // namespace

// The same bytes are used twice: decoded as given, then read from the start as a recipe.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_any_bytes(data, size);

  FuzzInput in(data, size);
  const Recipe recipe(in);
  const auto built = recipe.file();
  const auto icon = decodeIconFile(built);
  require(icon.has_value(), "a well-formed file decodes");
  recipe.check(*icon);
  return 0;
}

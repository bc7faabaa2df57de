/*
 * Decodes Windows icon and cursor files from raw bytes into Qt images and cursors, and falls back
 * to Qt's own loaders for other formats. decodeIconFile checks the directory header and takes the
 * first entry's size, offset and, for cursors, hot spot. It then passes that entry to Qt's PNG
 * loader or to decodeBitmap. Malformed input yields std::nullopt or a null image.
 */
#include "ui/qt/icon_file.h"

#include <QPixmap>
#include <algorithm>
#include <iterator>

namespace qinglan::ui::qt {

namespace {

constexpr std::size_t kDirHeaderSize = 6;
constexpr std::size_t kDirEntrySize = 16;
constexpr std::size_t kBitmapHeaderSize = 40;
constexpr int kMaxSide = 256;

// Little-endian reads over the byte span; the reads do no checking themselves, and callers test a
// range with has() before reading inside it.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool has(std::size_t offset, std::size_t count) const {
    // Written as a subtraction so that offset plus count cannot wrap: with 10 bytes, has(8, 4)
    // fails because 4 > 2.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::uint32_t u16(std::size_t at) const { return bytes_[at] | (bytes_[at + 1] << 8); }
  std::uint32_t u32(std::size_t at) const { return u16(at) | (u16(at + 2) << 16); }
  std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
  std::uint8_t u8(std::size_t at) const { return bytes_[at]; }
  std::span<const std::uint8_t> slice(std::size_t at, std::size_t count) const {
    return bytes_.subspan(at, count);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Rows are padded to whole 32-bit words: width 5 at 4 bpp is 20 bits, (20 + 31) / 32 = 1 word, so
// 4 bytes; width 3 at 24 bpp is 72 bits, 3 words, 12 bytes.
std::size_t rowStride(int width, int bitsPerPixel) {
  return ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// A BITMAPINFOHEADER image with its palette, colour rows and AND mask, rows
// stored bottom-up and the height counting both bitmaps.
std::optional<QImage> decodeBitmap(const Reader& in, std::size_t at, std::size_t size) {
  if (size < kBitmapHeaderSize || !in.has(at, size) || in.u32(at) < kBitmapHeaderSize)
    return std::nullopt;
  const std::size_t headerSize = in.u32(at);
  const int width = in.i32(at + 4);
  // A 32×32 icon stores height 64, its colour rows followed by its mask rows, so halving the
  // stored height gives 32.
  const int height = in.i32(at + 8) / 2;
  const int bpp = static_cast<int>(in.u16(at + 14));
  if (in.u32(at + 16) != 0) return std::nullopt;  // compressed bitmaps are not used in icons
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return std::nullopt;

  std::size_t paletteCount = 0;
  if (bpp <= 8) {
    paletteCount = in.u32(at + 32);
    // A count of 0, or one above 2^bpp, means the full palette: 8 bpp with a count of 0 reads 256
    // entries.
    if (paletteCount == 0 || paletteCount > (1u << bpp)) paletteCount = 1u << bpp;
  }
  const std::size_t paletteAt = at + headerSize;
  const std::size_t pixelsAt = paletteAt + paletteCount * 4;
  const std::size_t colourStride = rowStride(width, bpp);
  const std::size_t maskStride = rowStride(width, 1);
  const std::size_t maskAt = pixelsAt + colourStride * height;
  const std::size_t end = at + size;
  // The mask follows the colour rows, so maskAt <= end also keeps every colour row inside the
  // entry; the last test keeps the mask inside it too.
  if (pixelsAt > end || maskAt > end || maskStride * height > end - maskAt) return std::nullopt;

  auto paletteColour = [&](std::size_t index) -> QRgb {
    // An index past a short palette reads as black rather than reading beyond the palette.
    if (index >= paletteCount) return qRgb(0, 0, 0);
    const std::size_t p = paletteAt + index * 4;
    return qRgb(in.u8(p + 2), in.u8(p + 1), in.u8(p));
  };

  QImage image(width, height, QImage::Format_ARGB32);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    // y counts from the top while rows are stored bottom-up, so y = 0 reads the last stored row.
    const std::size_t row = pixelsAt + colourStride * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      QRgb colour = 0;
      switch (bpp) {
        case 1:
          colour = paletteColour((in.u8(row + x / 8) >> (7 - x % 8)) & 1);
          break;
        case 4:
          // Two pixels share a byte, with the even one in the high nibble: x = 3 reads the low
          // four bits of byte 1.
          colour = paletteColour((in.u8(row + x / 2) >> (x % 2 ? 0 : 4)) & 0xF);
          break;
        case 8:
          colour = paletteColour(in.u8(row + x));
          break;
        case 24: {
          const std::size_t p = row + x * 3;
          colour = qRgb(in.u8(p + 2), in.u8(p + 1), in.u8(p));
          break;
        }
        case 32: {
          const std::size_t p = row + x * 4;
          colour = qRgba(in.u8(p + 2), in.u8(p + 1), in.u8(p), in.u8(p + 3));
          anyAlpha = anyAlpha || in.u8(p + 3) != 0;
          break;
        }
      }
      image.setPixel(x, y, colour);
    }
  }
  // 32-bit images carry their own alpha; the others (and 32-bit ones whose
  // alpha is all zero) take transparency from the AND mask.
  if (!anyAlpha) {
    for (int y = 0; y < height; ++y) {
      const std::size_t row = maskAt + maskStride * (height - 1 - y);
      for (int x = 0; x < width; ++x) {
        // A set mask bit makes the pixel fully transparent; a clear bit keeps its colour at alpha
        // 255, so palette and 24-bit pixels come out opaque.
        const bool transparent = (in.u8(row + x / 8) >> (7 - x % 8)) & 1;
        const QRgb c = image.pixel(x, y);
        image.setPixel(x, y,
                       transparent ? qRgba(0, 0, 0, 0) : qRgba(qRed(c), qGreen(c), qBlue(c), 255));
      }
    }
  }
  return image;
}

bool isIconFile(const Reader& in) {
  return in.has(0, kDirHeaderSize) && in.u16(0) == 0 && (in.u16(2) == 1 || in.u16(2) == 2) &&
         in.u16(4) > 0;
}

}  // namespace

std::optional<IconImage> decodeIconFile(std::span<const std::uint8_t> bytes) {
  const Reader in(bytes);
  // Only the first directory entry is read, whatever the entry count says.
  if (!isIconFile(in) || !in.has(kDirHeaderSize, kDirEntrySize)) return std::nullopt;
  const bool cursor = in.u16(2) == 2;
  const std::size_t entry = kDirHeaderSize;
  const std::size_t size = in.u32(entry + 8);
  const std::size_t offset = in.u32(entry + 12);
  if (!in.has(offset, size)) return std::nullopt;
  const QPoint hotSpot =
      cursor ? QPoint(static_cast<int>(in.u16(entry + 4)), static_cast<int>(in.u16(entry + 6)))
             : QPoint(0, 0);
  static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
  // The earlier has(offset, size) check, together with size >= 4, keeps the four compared bytes
  // inside the span.
  if (size >= 4 && std::equal(std::begin(kPngSignature), std::end(kPngSignature),
                              bytes.begin() + static_cast<std::ptrdiff_t>(offset))) {
    QImage png;
    const auto data = in.slice(offset, size);
    if (!png.loadFromData(data.data(), static_cast<int>(data.size()), "PNG")) return std::nullopt;
    return IconImage{png.convertToFormat(QImage::Format_ARGB32), hotSpot};
  }
  auto image = decodeBitmap(in, offset, size);
  if (!image) return std::nullopt;
  return IconImage{*image, hotSpot};
}

QImage imageFromFile(std::span<const std::uint8_t> bytes) {
  // Icon and cursor files are tried first; for anything else Qt detects the format, and empty or
  // unreadable bytes give a null image.
  if (auto icon = decodeIconFile(bytes)) return icon->image;
  QImage image;
  if (!bytes.empty()) image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
  return image;
}

std::optional<QCursor> cursorFromFile(std::span<const std::uint8_t> bytes) {
  if (auto icon = decodeIconFile(bytes))
    return QCursor(QPixmap::fromImage(icon->image), icon->hotSpot.x(), icon->hotSpot.y());
  QImage image;
  if (bytes.empty() || !image.loadFromData(bytes.data(), static_cast<int>(bytes.size())))
    return std::nullopt;
  // An image that is not an icon gets Qt's default hot spot, the centre of the pixmap.
  return QCursor(QPixmap::fromImage(image));
}

}  // namespace qinglan::ui::qt

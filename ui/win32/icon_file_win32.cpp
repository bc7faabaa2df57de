// Icons and cursors from the bytes of .ico and .cur files.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/win32/model_impl_win32.h"

namespace qinglan::ui::win32 {

namespace {

constexpr DWORD kIconFormatVersion = 0x00030000;

std::uint16_t word(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t dword(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(word(b, at) | (word(b, at + 2) << 16));
}

}  // namespace

HICON iconFromFile(std::span<const std::uint8_t> bytes, bool cursor, int size) {
  constexpr std::size_t kHeader = 6;
  constexpr std::size_t kEntry = 16;
  const bool directory = bytes.size() >= kHeader && word(bytes, 0) == 0 &&
                         (word(bytes, 2) == 1 || word(bytes, 2) == 2);
  if (!directory) {
    // A single image (a PNG): the system reads it as an icon resource.
    if (bytes.empty() || cursor) return nullptr;
    std::vector<BYTE> copy(bytes.begin(), bytes.end());
    return CreateIconFromResourceEx(copy.data(), static_cast<DWORD>(copy.size()), TRUE,
                                    kIconFormatVersion, 0, 0, LR_DEFAULTCOLOR);
  }
  const bool isCursorFile = word(bytes, 2) == 2;
  const std::size_t count = word(bytes, 4);
  if (count == 0 || bytes.size() < kHeader + count * kEntry) return nullptr;
  // The entry nearest the wanted size (0: the first).
  std::size_t best = 0;
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < count && size > 0; ++i) {
    const int width = bytes[kHeader + i * kEntry] == 0 ? 256 : bytes[kHeader + i * kEntry];
    if (std::abs(width - size) < bestDistance) {
      bestDistance = std::abs(width - size);
      best = i;
    }
  }
  const std::size_t entry = kHeader + best * kEntry;
  const std::uint32_t length = dword(bytes, entry + 8);
  const std::uint32_t offset = dword(bytes, entry + 12);
  if (length == 0 || offset > bytes.size() || length > bytes.size() - offset) return nullptr;
  std::vector<BYTE> resource;
  if (cursor) {
    // A cursor resource starts with its hot spot, which a .cur file keeps in
    // the directory entry.
    const std::uint16_t hotX = isCursorFile ? word(bytes, entry + 4) : 0;
    const std::uint16_t hotY = isCursorFile ? word(bytes, entry + 6) : 0;
    resource = {static_cast<BYTE>(hotX & 0xFF), static_cast<BYTE>(hotX >> 8),
                static_cast<BYTE>(hotY & 0xFF), static_cast<BYTE>(hotY >> 8)};
  }
  resource.insert(resource.end(), bytes.begin() + offset, bytes.begin() + offset + length);
  return CreateIconFromResourceEx(resource.data(), static_cast<DWORD>(resource.size()), !cursor,
                                  kIconFormatVersion, 0, 0, LR_DEFAULTCOLOR);
}

}  // namespace qinglan::ui::win32

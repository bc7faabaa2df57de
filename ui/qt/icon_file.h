// Images and cursors from file bytes. QImage cannot read the Windows cursor
// format, so icon and cursor files (.ico/.cur) are decoded here.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <optional>
#include <span>

namespace qinglan::ui::qt {

struct IconImage {
  QImage image;    // ARGB32, transparency from the alpha channel or the AND mask
  QPoint hotSpot;  // (0, 0) for icons
};

// The first image of an icon or cursor file; nullopt when the bytes are not one
// or are damaged. Handles 1, 4, 8, 24 and 32 bits per pixel and PNG entries.
std::optional<IconImage> decodeIconFile(std::span<const std::uint8_t> bytes);

// Any image file QImage reads, or an icon/cursor file. Null when unreadable.
QImage imageFromFile(std::span<const std::uint8_t> bytes);

// A cursor from a cursor file (its own hot spot) or another image file (hot
// spot at the centre). nullopt when unreadable.
std::optional<QCursor> cursorFromFile(std::span<const std::uint8_t> bytes);

}  // namespace qinglan::ui::qt

/*
 * Turns description appearance data into Qt terms: font records into QFont built on the default
 * GUI font, pointers into cursor shapes, and colours into a style sheet.
 */
#include "ui/qt/appearance.h"

#include <algorithm>
#include <cstdlib>

#include "ui/qt/text.h"

namespace qinglan::ui::qt {

namespace {

constexpr int kDefaultPixelSize = 12;
constexpr const char* kDefaultFace = "宋体";

QString cssColour(Rgb rgb) {
  // Masks to 24 bits and pads to six hex digits, so kGreen 0x008000 becomes #008000.
  return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

}  // namespace

QFont defaultGuiFont() {
  QFont font(QString::fromUtf8(kDefaultFace));
  font.setPixelSize(kDefaultPixelSize);
  return font;
}

ui::Font fontRecord(const FontDesc& desc) {
  return ui::Font{std::string(desc.face), desc.height,    desc.weight, desc.italic,
                  desc.underline,         desc.strikeOut, desc.gb2312};
}

QFont toQFont(const ui::Font& record) {
  QFont font = defaultGuiFont();
  // An empty face or zero height keeps the default, 宋体 at 12 pixels.
  if (!record.face.empty()) font.setFamily(toQString(record.face));
  // Negative heights name the character height; either way it is pixels.
  if (record.height != 0) font.setPixelSize(std::abs(record.height));
  // Weight 0 is read as normal 400, then held within 100 to 900; e.g. 1000 becomes 900.
  font.setWeight(
      static_cast<QFont::Weight>(std::clamp(record.weight == 0 ? 400 : record.weight, 100, 900)));
  font.setItalic(record.italic);
  font.setUnderline(record.underline);
  font.setStrikeOut(record.strikeOut);
  return font;
}

Qt::CursorShape cursorShape(Pointer pointer) {
  switch (pointer) {
    case Pointer::Arrow:
      return Qt::ArrowCursor;
    case Pointer::Hand:
      return Qt::PointingHandCursor;
    case Pointer::SizeAll:
      return Qt::SizeAllCursor;
    case Pointer::Unavailable:
      return Qt::ForbiddenCursor;
    case Pointer::ArrowWait:
      return Qt::WaitCursor;
  }
  // Reached only for a value outside the enumerators, falling back to the arrow.
  return Qt::ArrowCursor;
}

QString colourStyleSheet(const ControlDesc& desc) {
  QString declarations;
  if (desc.textColor) declarations += QStringLiteral("color: %1; ").arg(cssColour(*desc.textColor));
  if (desc.backColor)
    declarations += QStringLiteral("background-color: %1; ").arg(cssColour(*desc.backColor));
  if (declarations.isEmpty()) return {};
  // Group boxes have children: a type selector keeps the colours off them.
  if (desc.kind == Kind::GroupBox) return QStringLiteral("QGroupBox { %1}").arg(declarations);
  return declarations;
}

}  // namespace qinglan::ui::qt

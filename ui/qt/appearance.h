// Fonts, colours and mouse pointers of the descriptions mapped onto Qt.
#pragma once

#include <QFont>
#include <QString>
#include <Qt>

#include "ui/description.h"
#include "ui/value.h"

namespace qinglan::ui::qt {

// The platform's default GUI font: 12 px, the size the layouts were drawn for.
QFont defaultGuiFont();

ui::Font fontRecord(const FontDesc& desc);
// A record with height 0 or an empty face takes those from the default font.
QFont toQFont(const ui::Font& record);

Qt::CursorShape cursorShape(Pointer pointer);

// A widget style sheet carrying the description's explicit colours, empty when
// it has none. A widget's own sheet wins over an application-wide skin, so the
// colours the layouts rely on survive any skin.
QString colourStyleSheet(const ControlDesc& desc);

}  // namespace qinglan::ui::qt

// Names for assistive technology. A slider, edit box, combo box or list box
// has no caption of its own: a screen reader would fall back to the title of
// the group around it, so every slider of one group read the same. Each one
// is named instead after the text that introduces it on screen.
#pragma once

#include <string>

#include "ui/description.h"

namespace qinglan::ui::qt {

class LiveWindow;

// The text that introduces the control in the window's layout, without a
// trailing colon; empty when there is none:
// - the nearest caption (label, hyperlink label, check box or radio button)
//   to its left on the same row and in the same parent;
// - when that caption follows another input on the row ("HP< [80] %
//   [name]"), it is read after the caption that opens the row ("HP< %");
// - with none on its row, the nearest caption just above it that it
//   overlaps horizontally;
// - failing that, the caption of the group box it sits in.
std::string introducingCaption(const WindowDesc& window, const ControlDesc& control);

// Gives every input control of the window its introducing caption as its
// accessible name.
void nameInputsAfterTheirCaptions(LiveWindow& window);

}  // namespace qinglan::ui::qt

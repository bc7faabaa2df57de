// Builds a window and all its controls from the window description.
#pragma once

#include "ui/description.h"
#include "ui/qt/live_window.h"
#include "ui/qt/widget_factory.h"

namespace qinglan::ui::qt {

// A hidden window with every control of the description, at its centred start
// position. The caller shows it.
LiveWindow* buildWindow(const WindowDesc& desc, const FactoryContext& context);

// Resizes a window so that its outer size, in the layouts' frame metrics, is
// the given one.
void setOuterSize(LiveWindow& window, QSize outer);

}  // namespace qinglan::ui::qt

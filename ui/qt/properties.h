// Reading and writing the properties of windows and controls. Every access
// here runs on the user-interface thread with a live window; a property a
// control does not have reads as the empty value and ignores writes.
#pragma once

#include "ui/qt/live_window.h"
#include "ui/value.h"

namespace qinglan::ui::qt {

ui::Value readWindowProperty(LiveWindow& window, Property p);
void writeWindowProperty(LiveWindow& window, Property p, const ui::Value& v);

ui::Value readControlProperty(LiveWindow& window, LiveControl& control, Property p);
void writeControlProperty(LiveWindow& window, LiveControl& control, Property p, const ui::Value& v);

}  // namespace qinglan::ui::qt

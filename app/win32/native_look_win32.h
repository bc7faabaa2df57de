// The skin's colours as the native controls show them.
#pragma once

#include "app/skin.h"
#include "ui/win32/win32_window_model.h"

namespace qinglan::app {

// Each role of the skin on the part of a native control that takes it, as
// the Linux widgets take the same role; the style sheet has no use here.
ui::win32::Look native_look(const SkinLook& look);

}  // namespace qinglan::app

#pragma once

#include <string_view>

#include "ui/window_model.h"

namespace qinglan::ui::qt {

// A box without owner, caption "信息：", that blocks input to every window
// while events keep being dispatched. kOk or kCancel.
int showMessageBox(std::string_view text, Buttons buttons);

}  // namespace qinglan::ui::qt

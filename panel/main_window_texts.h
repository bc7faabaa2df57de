// Names and texts of 主窗口 that the panel commands share.
#pragma once

#include <string_view>

#include "ui/control_names.h"
#include "ui/window_model.h"

namespace qinglan::panel {

inline constexpr std::string_view kMain = ui::kMainWindow;
inline constexpr std::string_view kStatusBar = ui::names::main_window::kStatusBar;
inline constexpr int kStatusPart = 1;  // the part the commands report in

}  // namespace qinglan::panel

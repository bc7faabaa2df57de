// The pieces of 主窗口's description, one table file each.
#pragma once

#include <vector>

#include "ui/description.h"

namespace qinglan::ui {

std::vector<ControlDesc> mainWindowFrame();
std::vector<ControlDesc> mainWindowPagesLoginBasicProtect();
std::vector<ControlDesc> mainWindowPagesClassAssist();
std::vector<ControlDesc> mainWindowPagesIdleTasks();

}  // namespace qinglan::ui

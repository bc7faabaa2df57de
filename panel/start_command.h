// Start (`启动`): reports, opens 网页端窗口, tests its address for the play
// page and always ends with the driver message.
#pragma once

#include <string_view>

#include "panel/panel_config.h"
#include "ui/window_model.h"

namespace qinglan::panel {

// Whether a browser address (UTF-8) is the play page: "http://", then exactly
// play_page_address (letter case counts), then "?game_id" and any query.
bool is_play_page(std::string_view address, std::string_view play_page_address);

void run_start(ui::WindowModel& model, const PanelConfig& config);

}  // namespace qinglan::panel

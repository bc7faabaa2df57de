// The commands of 主窗口: Start, the two Saves, the character actions, the
// slider echoes, the chat-message list and the notice sound.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "panel/option_table.h"
#include "panel/panel_config.h"
#include "ui/handler_table.h"
#include "ui/window_model.h"

namespace qinglan::panel {

class PanelCommands {
 public:
  explicit PanelCommands(ui::WindowModel& model, PanelConfig config = default_panel_config());

  // Binds Start, SaveWithMessage, SaveWithStatus, CharacterAction,
  // AddChatMessage, DeleteChatMessage, PlayNoticeFourTimes and the six
  // EchoSlider handlers.
  void bind(ui::HandlerTable& handlers);

  // Puts the options last saved onto a freshly created 主窗口, over the
  // description's values. Call from 主窗口's created handler.
  void apply_saved_options();

 private:
  void save_with_message();
  void save_with_status();
  // Stores the options of the open 主窗口; the failure text, or nothing.
  std::optional<std::string> store_options();
  void report(std::string_view text);
  void echo_slider(std::string_view slider);
  void add_chat_message();
  void delete_chat_message();
  void play_notice_four_times();

  ui::WindowModel& model_;
  PanelConfig config_;
  std::vector<OptionControl> options_;
};

}  // namespace qinglan::panel

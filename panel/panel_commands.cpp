/*
 * Connects 主窗口's handlers to actions on the window model. The stored option controls are taken
 * once from the main window description, at construction. The save handlers read the open window's
 * options and write them to the configured file, then report the outcome by message box or status
 * bar. apply_saved_options does the reverse and needs the window to exist already. The chat
 * handlers add the edit's text to the list or delete the selected item, and each slider echo
 * copies a position to its label.
 */
#include "panel/panel_commands.h"

#include "panel/main_window_texts.h"
#include "panel/options_file.h"
#include "panel/slider_echo.h"
#include "panel/start_command.h"
#include "ui/control_names.h"
#include "ui/descriptions.h"

namespace qinglan::panel {
namespace {

constexpr std::string_view kChatEdit = ui::names::main_window::kChatEdit;
constexpr std::string_view kChatList = ui::names::main_window::kChatList;

}  // namespace

PanelCommands::PanelCommands(ui::WindowModel& model, PanelConfig config)
    : model_(model),
      config_(std::move(config)),
      options_(stored_option_controls(ui::mainWindowDescription())) {}

void PanelCommands::bind(ui::HandlerTable& handlers) {
  using ui::Handler;
  // Every lambda captures this, so the PanelCommands must outlive any call through the handler
  // table.
  handlers.bind(Handler::Start, [this] { run_start(model_, config_); });
  handlers.bind(Handler::SaveWithMessage, [this] { save_with_message(); });
  handlers.bind(Handler::SaveWithStatus, [this] { save_with_status(); });
  handlers.bind(Handler::CharacterAction, [this] { report("未获取到角色信息！请先启动辅助！"); });
  handlers.bind(Handler::AddChatMessage, [this] { add_chat_message(); });
  handlers.bind(Handler::DeleteChatMessage, [this] { delete_chat_message(); });
  handlers.bind(Handler::PlayNoticeFourTimes, [this] { play_notice_four_times(); });
  // Each binding captures its own slider name, so one echo_slider serves every entry of
  // kSliderEchoes.
  for (const SliderEcho& echo : kSliderEchoes)
    handlers.bind(echo.handler, [this, slider = echo.slider] { echo_slider(slider); });
}

void PanelCommands::apply_saved_options() {
  // The file is read against the same control list that is applied, so only names and kinds known
  // now are restored.
  apply_options(model_, options_, load_options_file(config_.optionsFile, options_));
}

std::optional<std::string> PanelCommands::store_options() {
  if (save_options_file(config_.optionsFile, options_, read_options(model_, options_)))
    return std::nullopt;
  return "保存失败！无法写入配置文件：" + config_.optionsFile;
}

void PanelCommands::save_with_message() {
  // The options as they are at the click; the wait only delays the report.
  auto failure = store_options();
  config_.waits.pumpMilliseconds(2000);
  model_.messageBox(failure.value_or("保存成功!"), ui::Buttons::Ok);
}

void PanelCommands::save_with_status() {
  report(store_options().value_or("配置保存成功！"));
}

void PanelCommands::report(std::string_view text) {
  model_.setStatusText(kMain, kStatusBar, kStatusPart, text);
}

void PanelCommands::echo_slider(std::string_view slider) {
  // The slider always comes from a kSliderEchoes entry bound above, so this lookup finds it.
  const SliderEcho* echo = find_slider_echo(slider);
  ui::Value position = model_.read(kMain, slider, ui::Property::Position);
  if (auto* n = std::get_if<std::int64_t>(&position))
    model_.setText(kMain, echo->label, ui::Property::Caption, echo_text(*echo, *n));
}

void PanelCommands::add_chat_message() {
  model_.addListItem(kMain, kChatList, model_.text(kMain, kChatEdit, ui::Property::Content));
}

void PanelCommands::delete_chat_message() {
  // Only a real selection deletes: an empty read must not become item 0.
  ui::Value selection = model_.read(kMain, kChatList, ui::Property::Selection);
  auto* index = std::get_if<std::int64_t>(&selection);
  // A read of -1 (no selection) or a non-number deletes nothing.
  if (index && *index >= 0) model_.deleteListItem(kMain, kChatList, static_cast<int>(*index));
}

void PanelCommands::play_notice_four_times() {
  // Plays the same clip from the config that Start plays.
  for (int i = 0; i < 4; ++i) model_.playSound(config_.noticeClip);
}

}  // namespace qinglan::panel

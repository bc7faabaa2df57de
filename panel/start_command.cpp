/*
 * Runs the Start sequence on the window model and checks the browser address against the
 * configured play page. Both addresses are converted to GBK before the comparison, because the
 * extraction routines count GBK characters.
 */
#include "panel/start_command.h"

#include "base/gbk.h"
#include "panel/main_window_texts.h"
#include "panel/text_routines.h"
#include "ui/control_names.h"

namespace qinglan::panel {

bool is_play_page(std::string_view address, std::string_view play_page_address) {
  // Position 0 makes the search start at the first byte.
  int position = 0;
  const std::string between =
      extract_between(base::utf8_to_gbk(address), "http://", "?game_id", position);
  // An address without the markers gives an empty text, which never passes.
  return !between.empty() && between == base::utf8_to_gbk(play_page_address);
}

void run_start(ui::WindowModel& model, const PanelConfig& config) {
  model.playSound(config.noticeClip);
  model.setStatusText(kMain, kStatusBar, kStatusPart,
                      "网页启动请将网页置于顶端，微端启动请先进入游戏！");
  // 3000000 microseconds is three seconds. The waits come from the config, so tests can shorten
  // them.
  config.waits.microseconds(3000000);
  model.messageBox("系统未检测到游戏端！请进入游戏后开启辅助！", ui::Buttons::Ok);
  model.loadWindow(ui::kWebWindow, false);
  const std::string address =
      model.text(ui::kWebWindow, ui::names::web_window::kBrowser, ui::Property::Address);
  if (is_play_page(address, config.playPageAddress)) {
    config.waits.microseconds(500000);
    model.messageBox("网页端游戏检测成功！", ui::Buttons::Ok);
    config.waits.microseconds(2000000);
  }
  model.messageBox("辅助驱动加载失败！请查看是否存在或被杀毒软件拦截！", ui::Buttons::Ok);
}

}  // namespace qinglan::panel

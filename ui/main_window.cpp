// 主窗口: the start-up window with the seven pages of options.
#include <string>

#include "config/build_settings.h"
#include "ui/descriptions.h"
#include "ui/main_window_parts.h"

namespace qinglan::ui {

const WindowDesc& mainWindowDescription() {
  // Static because d.caption is a string_view into this string, and the description returned
  // outlives every call.
  static const std::string caption = std::string("青岚辅助   官网-") + settings::official_site_host;
  static const WindowDesc desc = [] {
    WindowDesc d;
    d.name = "主窗口";
    d.caption = caption;
    d.width = 394;
    d.height = 550;
    d.border = Border::FixedSingle;
    d.icon = Asset::MainIcon;
    d.events = {{Event::Created, Handler::MainCreated}};
    // Concatenates the four part tables in order, the frame's controls first; each record is moved
    // out of its temporary vector rather than copied.
    for (auto part : {mainWindowFrame, mainWindowPagesLoginBasicProtect, mainWindowPagesClassAssist,
                      mainWindowPagesIdleTasks})
      for (auto& c : part()) d.controls.push_back(std::move(c));
    return d;
  }();
  return desc;
}

}  // namespace qinglan::ui

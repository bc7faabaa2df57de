// 网页端窗口: the web client, an embedded browser under an address row.
#include "config/build_settings.h"
#include "ui/description_builders.h"
#include "ui/descriptions.h"

namespace qinglan::ui {

using namespace build;

const WindowDesc& webWindowDescription() {
  static const WindowDesc desc = [] {
    // Shared by the three hyperlink labels: 16-pixel bold text and a hand pointer.
    const Modifier linkStyle = font({{}, 16, 700}) | pointer(Pointer::Hand);
    WindowDesc d;
    d.name = "网页端窗口";
    d.caption =
        "辅助启动网页端【青岚辅助不仅支持37战神诀，同样支持其他所有平台的战神诀游戏，"
        "如360战神诀、YY、搜狗、顺网、XY战神诀等等大小游戏平台。";
    d.width = 1024;
    d.height = 768;
    // The only window here that the user can resize and maximize. The SizeChanged handler below
    // runs on each size change.
    d.border = Border::Sizable;
    d.minimizeBox = true;
    d.maximizeBox = true;
    d.events = {{Event::Created, Handler::WebCreated},
                {Event::SizeChanged, Handler::WebSizeChanged}};
    d.controls = {
        link("超级链接框1", client, {8, 8, 128, 24}, "进入官网") | linkStyle |
            on(Event::LeftButtonPressed, Handler::WebOfficialSite),
        checkBox("选择框1", client, {142, 15, 144, 16}, "开启微端登陆奖励开启"),
        link("超级链接框3", client, {572, 8, 128, 24}, "联系客服") | linkStyle |
            on(Event::LeftButtonPressed, Handler::WebOpenService),
        checkBox("选择框130", client, {712, 16, 136, 16}, "开启BOSS倒计时提醒"),
        link("超级链接框4", client, {856, 8, 128, 24}, "辅助设置") | linkStyle |
            on(Event::LeftButtonPressed, Handler::WebOpenMain),
        label("标签1", client, {8, 49, 112, 16}, "输入进入游戏地址："),
        editBox("编辑框1", client, {117, 45, 427, 24}, settings::game_portal_address),
        button("按钮1", client, {548, 42, 56, 26}, "进入") | on(Event::Clicked, Handler::WebEnter),
        label("标签2", client, {611, 48, 400, 16},
              "提示:网页端启动支持所有网页方式登陆的游戏平台，辅助都可以开启成功！"),
        browser("超文本浏览框1", client, {4, 72, 1010, 665}) |
            address(settings::browser_design_address) | silent |
            on(Event::NewWindowRequested, Handler::WebNewWindow),
    };
    return d;
  }();
  return desc;
}

}  // namespace qinglan::ui

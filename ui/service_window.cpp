// 售后窗口: the small customer-service window.
#include "ui/description_builders.h"
#include "ui/descriptions.h"

namespace qinglan::ui {

using namespace build;

namespace {
// Background of both edit boxes.
constexpr Rgb kWhite = 0xFFFFFF;
}  // namespace

const WindowDesc& serviceWindowDescription() {
  // Built once, on the first call. Later calls return the same description.
  static const WindowDesc desc = [] {
    WindowDesc d;
    d.name = "售后窗口";
    d.caption = "连线售后客服";
    d.width = 280;
    d.height = 250;
    // A fixed border makes setOuterSize fix the window's size.
    d.border = Border::FixedSingle;
    d.events = {{Event::Created, Handler::ServiceCreated}};
    // The multi-line box is disabled, so its help text can't be edited. Its \r\n is converted to
    // Qt line breaks by the edit-box builder.
    d.controls = {
        label("标签1", client, {8, 16, 72, 24}, "辅助账号："),
        editBox("编辑框1", client, {72, 16, 168, 24}) | background(kWhite) | plainBorder,
        button("按钮2", client, {8, 56, 56, 48}, "进入官网") |
            on(Event::Clicked, Handler::ServiceOfficialSite),
        button("按钮1", client, {72, 56, 128, 48}, "连线客服") |
            on(Event::Clicked, Handler::ServiceConnect),
        editBox("编辑框2", client, {21, 112, 232, 104},
                "售后服务时间：每天 9:00 - 23:00。\r\n"
                "请在上方填写您辅助的账号，再点击“连线客服”，"
                "客服将为您解答使用中遇到的问题。") |
            multiLine | disabled | background(kWhite) | plainBorder | font({{}, 16, 400}),
    };
    return d;
  }();
  return desc;
}

}  // namespace qinglan::ui

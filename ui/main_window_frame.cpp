#include "ui/description_builders.h"
#include "ui/main_window_parts.h"

namespace qinglan::ui {

using namespace build;

// 主窗口 outside 选择夹1: banner, tab control, command row, the
// controls right of and below the client area, and the status bar.
std::vector<ControlDesc> mainWindowFrame() {
  // clang-format off
  return {
      canvas("画板1", client, {8, 8, 384, 24}),
      timer("公告时钟", client, {304, 8, 24, 16}) | hidden | interval(0) | on(Event::Tick, Handler::ScrollAnnouncement),
      tabControl("选择夹1", client, {-2, 32, 392, 424}) | pages({"登录", "基本", "保护", "职业", "辅助", "挂机", "任务"}, /*wrap=*/true),
      button("按钮10", client, {496, 256, 64, 40}) | on(Event::Clicked, Handler::PlayNoticeFourTimes),
      button("按钮", client, {433, 392, 96, 40}, "保存") | on(Event::Clicked, Handler::SaveWithMessage),
      button("按钮2", client, {569, 392, 96, 40}, "网页端启动") | on(Event::Clicked, Handler::OpenWebWindow),
      group("分组框9", client, {112, 458, 272, 40}) | background(0xececec),
      button("按钮9", client, {8, 466, 85, 29}, "保存") | on(Event::Clicked, Handler::SaveWithStatus),
      group("分组框4", client, {408, 469, 312, 136}, "【客户端辅助启动方式】"),
      group("分组框7", client, {88, 568, 190, 45}),
      statusBar("状态条_信息", client, {0, 710, 438, 20}) | parts({{50, "信息"}, {600, " 宠辱不惊,闲看庭前花开花落;去留无意,漫随天外云卷云舒"}}),
      label("公告标签", in("画板1"), {176, 6, 56, 16}) | textRed | font({"宋体", 12, 400}),
      button("启动", in("分组框9"), {9, 10, 63, 25}, "启动 ") | on(Event::Clicked, Handler::Start),
      button("按钮12", in("分组框9"), {96, 10, 63, 25}, "单停"),
      button("按钮13", in("分组框9"), {181, 10, 63, 25}, "停止"),
      checkBox("多开功能", in("分组框4"), {143, -1, 163, 16}, "客户端无限多开[未登录]"),
      pictureBox("图片框1", in("分组框4"), {148, 17, 32, 32}) | pointer(Pointer::SizeAll) | picture(Asset::CrosshairCursor) | on(Event::LeftButtonPressed, Handler::PickerPressed) | on(Event::LeftButtonReleased, Handler::PickerReleased),
      link("标签2", in("分组框4"), {6, 56, 300, 40}, "请拖动十字光标到游戏窗口处绑定游戏窗口") | font({{}, 10, 400}),
      checkBox("选择框16", in("分组框4"), {28, 108, 228, 20}, "绑定游戏并开启辅助功能") | font({{}, 16, 700}) | on(Event::Clicked, Handler::BindSequence),
      label("标_软件版本", in("分组框7"), {7, 13, 95, 24}, "软件版本：1008") | textNavy | pointer(Pointer::Hand) | font({"宋体", 12, 700, false, true}),
      label("标_软件版本1", in("分组框7"), {8, 15, 102, 24}, "软件版本：113") | pointer(Pointer::Hand) | font({"宋体", 12, 400}),
  };
  // clang-format on
}

}  // namespace qinglan::ui

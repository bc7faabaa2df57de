// The names of the controls that handlers address, one constant a name and
// grouped by window. A handler takes its names from here, so a name changed
// in a description is changed once; tests/ui/control_names_test.cpp checks
// every one of them against its window's description.
#pragma once

#include <string_view>

namespace qinglan::ui::names {

namespace main_window {
inline constexpr std::string_view kStatusBar = "状态条_信息";
inline constexpr std::string_view kPages = "选择夹1";
inline constexpr std::string_view kBrowser = "超文本浏览框1";
inline constexpr std::string_view kVersionLabel = "标_软件版本";
inline constexpr std::string_view kVersionLabelUnder = "标_软件版本1";
inline constexpr std::string_view kTitleLabel = "标签2";
inline constexpr std::string_view kPickerBox = "图片框1";
inline constexpr std::string_view kBindBox = "选择框16";
inline constexpr std::string_view kChatEdit = "喊话内容";
inline constexpr std::string_view kChatList = "列表框1";
inline constexpr std::string_view kBannerCanvas = "画板1";
inline constexpr std::string_view kBannerLabel = "公告标签";
inline constexpr std::string_view kBannerTimer = "公告时钟";
}  // namespace main_window

namespace web_window {
inline constexpr std::string_view kAddressBox = "编辑框1";
inline constexpr std::string_view kBrowser = "超文本浏览框1";
}  // namespace web_window

namespace service_window {
inline constexpr std::string_view kAccountBox = "编辑框1";
}  // namespace service_window

}  // namespace qinglan::ui::names

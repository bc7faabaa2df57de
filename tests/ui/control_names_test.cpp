// Every control name a handler addresses stands in its window's description:
// a name changed on one side only fails here, not first on a user's screen.
#include <gtest/gtest.h>

#include <string_view>

#include "panel/slider_echo.h"
#include "ui/control_names.h"
#include "ui/descriptions.h"
#include "ui/window_model.h"

namespace qinglan::ui {
namespace {

// One window and control name that some handler addresses; the table below lists each such pair.
struct HandlerName {
  std::string_view window;
  std::string_view control;
};

// clang-format off
const HandlerName kHandlerNames[] = {
    {kMainWindow,    names::main_window::kStatusBar},
    {kMainWindow,    names::main_window::kPages},
    {kMainWindow,    names::main_window::kBrowser},
    {kMainWindow,    names::main_window::kVersionLabel},
    {kMainWindow,    names::main_window::kVersionLabelUnder},
    {kMainWindow,    names::main_window::kTitleLabel},
    {kMainWindow,    names::main_window::kPickerBox},
    {kMainWindow,    names::main_window::kBindBox},
    {kMainWindow,    names::main_window::kChatEdit},
    {kMainWindow,    names::main_window::kChatList},
    {kMainWindow,    names::main_window::kBannerCanvas},
    {kMainWindow,    names::main_window::kBannerLabel},
    {kMainWindow,    names::main_window::kBannerTimer},
    {kWebWindow,     names::web_window::kAddressBox},
    {kWebWindow,     names::web_window::kBrowser},
    {kServiceWindow, names::service_window::kAccountBox},
};
// clang-format on

bool exists(std::string_view window, std::string_view control) {
  // Finds the window's description first, so an unknown window answers false instead of
  // dereferencing null.
  const WindowDesc* desc = findWindowDescription(window);
  return desc && desc->find(control);
}

TEST(ControlNames, EveryNameAHandlerUsesStandsInItsWindow) {
  for (const auto& name : kHandlerNames)
    EXPECT_TRUE(exists(name.window, name.control)) << name.window << "/" << name.control;
  // Every slider echo names a slider and the label showing its value, and both must stand in the
  // main window's description.
  for (const auto& echo : panel::kSliderEchoes) {
    EXPECT_TRUE(exists(kMainWindow, echo.slider)) << echo.slider;
    EXPECT_TRUE(exists(kMainWindow, echo.label)) << echo.label;
  }
}

TEST(ControlNames, AMistypedNameIsNotFound) {
  // Near-miss names, one with a trailing space and one with a suffixed window name, must not be
  // found, so the lookup matches whole names exactly.
  EXPECT_FALSE(exists(kMainWindow, "标签2 "));
  EXPECT_FALSE(exists("主窗口1", names::main_window::kTitleLabel));
}

}  // namespace
}  // namespace qinglan::ui

// A recording window model for handler tests: properties live in a map, every
// operation is logged as a line of text, and message boxes are answered from
// a queue without showing anything. A window or control name that the
// window's description does not have fails the running test.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "ui/window_model.h"

namespace qinglan::testing {

// Thrown by endProgram so a test can observe that the program would end.
struct ProgramEnded : std::runtime_error {
  ProgramEnded() : std::runtime_error("program ended") {}
};

class FakeWindowModel : public ui::WindowModel {
 public:
  // Every operation, in order, e.g. "messageBox 信息 text|OkCancel",
  // "load 网页端窗口 modal", "status 主窗口/状态条_信息 1 text", "sound",
  // "write 主窗口/选择框16 Caption=text".
  std::vector<std::string> log;
  std::deque<int> answers;  // message box answers; OK when empty
  std::set<std::string, std::less<>> openWindows;
  // Called by loadWindow for a window that was not open (after marking it
  // open), so a test can run the window's created handler.
  std::function<void(std::string_view window)> onCreate;
  // Called inside every messageBox, before it returns (for nesting tests).
  std::function<void(std::string_view text)> onMessageBox;
  std::map<std::tuple<std::string, std::string, ui::Property>, ui::Value> props;
  // Items of list boxes; read(Property::Items) joins them.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> listItems;
  std::map<std::pair<std::string, std::string>, std::map<int, std::string>> statusParts;
  // How often each window was loaded afresh: its native handle changes with
  // every load and is 0 once the window is closed (no longer in openWindows).
  std::map<std::string, int, std::less<>> loads;
  int soundsPlayed = 0;
  int textHeightValue = 12;

  bool loadWindow(std::string_view window, bool modal) override;
  ui::Value read(std::string_view window, std::string_view control, ui::Property p) override;
  void write(std::string_view window, std::string_view control, ui::Property p,
             const ui::Value& v) override;
  void setStatusText(std::string_view window, std::string_view statusBar, int part,
                     std::string_view text) override;
  int messageBox(std::string_view text, ui::Buttons buttons) override;
  void playSound(std::span<const std::uint8_t> clip) override;
  void addListItem(std::string_view window, std::string_view listBox,
                   std::string_view text) override;
  void deleteListItem(std::string_view window, std::string_view listBox, int index) override;
  ui::NativeHandle nativeHandle(std::string_view window, std::string_view control) override;
  [[noreturn]] void endProgram() override;
  int textHeight(std::string_view window, std::string_view canvas, std::string_view text) override;

  // Texts of all message boxes shown, in order.
  std::vector<std::string> messages() const;
  // Log lines that start with the given prefix.
  std::vector<std::string> logged(std::string_view prefix) const;
};

std::string describe(const ui::Value& v);
const char* propertyName(ui::Property p);

}  // namespace qinglan::testing

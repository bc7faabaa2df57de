// A recording window model for handler tests: the real rules of the window
// model over a backend whose properties live in a map. Every operation is
// logged as a line of text, and message boxes are answered from a queue
// without showing anything. A window or control name that the window's
// description does not have fails the running test. A window that was never
// loaded counts as open, so a test need not load the windows it writes to;
// a loaded window is closed by taking it out of openWindows.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "ui/contract_window_model.h"
#include "ui/window_backend.h"

namespace qinglan::testing {

// Thrown by endProgram so a test can observe that the program would end.
struct ProgramEnded : std::runtime_error {
  ProgramEnded() : std::runtime_error("program ended") {}
};

// The backend comes first, so that it is whole when the rules are given it.
class FakeWindowModel : private ui::WindowBackend, public ui::ContractWindowModel {
 public:
  // Without a handler table, loading a window runs no handler (see onCreate).
  FakeWindowModel();
  explicit FakeWindowModel(const ui::HandlerTable& handlers);

  // Every operation, in order, e.g. "messageBox 信息 text|OkCancel",
  // "load 网页端窗口 modal", "status 主窗口/状态条_信息 1 text", "sound",
  // "write 主窗口/选择框16 Caption=text".
  std::vector<std::string> log;
  std::deque<int> answers;  // message box answers; OK when empty
  std::set<std::string, std::less<>> openWindows;
  // Called by loadWindow for a window that was not open (after marking it
  // open), so a test can run the window's created handler.
  std::function<void(std::string_view window)> onCreate;
  // Called when a modal load waits for its window to close: a test closes it here.
  std::function<void(std::string_view window)> onModal;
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

 private:
  void onUiThread(const std::function<void()>& fn) override { fn(); }
  ui::Instance instance(std::string_view window) override;
  ui::Instance create(const ui::WindowDesc& window, bool modal) override;
  void bringForward(std::string_view) override {}
  void reportSizeChanges(std::string_view) override {}
  void runModal(std::string_view window) override {
    if (onModal) onModal(window);
  }
  ui::Value readNative(std::string_view window, const ui::ControlDesc* control,
                       ui::Property p) override;
  void writeNative(std::string_view window, const ui::ControlDesc* control, ui::Property p,
                   const ui::Value& v) override;
  void setPartText(std::string_view window, const ui::ControlDesc& bar, int part,
                   std::string_view text) override;
  int itemCount(std::string_view window, const ui::ControlDesc& list) override;
  void appendItem(std::string_view window, const ui::ControlDesc& list,
                  std::string_view text) override;
  void removeItem(std::string_view window, const ui::ControlDesc& list, int index) override;
  ui::NativeHandle handleOf(std::string_view window, const ui::ControlDesc* control) override;
  int extentHeight(std::string_view window, const ui::ControlDesc& canvas,
                   std::string_view text) override;
  int showMessageBox(std::string_view text, ui::Buttons buttons) override;
  void startSound(std::span<const std::uint8_t> clip) override;
  [[noreturn]] void endProcess() override;
};

std::string describe(const ui::Value& v);
const char* propertyName(ui::Property p);

}  // namespace qinglan::testing

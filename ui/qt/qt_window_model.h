// The window model on Qt Widgets: the contract's rules over a backend that
// builds windows from their descriptions as widgets, finds controls by window
// and control name and raises their events through the handler table.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/contract_window_model.h"
#include "ui/description.h"
#include "ui/handler_table.h"
#include "ui/window_backend.h"

class QObject;
class QWidget;

namespace qinglan::ui::qt {

class LiveWindow;
struct LiveControl;
class OutsideTitleWatcher;

struct Seams {
  // Unset members use the real thing.
  std::function<int(std::string_view text, ui::Buttons)> messageBox;  // real: modal QMessageBox
  // Real: std::quick_exit(0). A seam that returns still ends the process, so a
  // test seam throws instead.
  std::function<void()> endProgram;
};

// Plays a WAV clip without waiting for it; the program passes its sound player.
using SoundOutput = std::function<void(std::span<const std::uint8_t> clip)>;

// The backend comes first, so that it is whole when the rules are given it.
class QtWindowModel : private ui::WindowBackend, public ui::ContractWindowModel {
 public:
  // Without a sound output, playSound plays nothing.
  QtWindowModel(const ui::HandlerTable& handlers,
                std::function<std::span<const std::uint8_t>(ui::Asset)> assets, Seams seams = {},
                SoundOutput sound = {});
  ~QtWindowModel() override;
  QtWindowModel(const QtWindowModel&) = delete;
  QtWindowModel& operator=(const QtWindowModel&) = delete;

  void setSeams(Seams seams);

  // For tests and the skin: the live widgets, nullptr when the window is not open.
  QWidget* window(std::string_view window) const;
  QWidget* control(std::string_view window, std::string_view control) const;

 private:
  struct OpenWindow {
    QPointer<LiveWindow> window;
    ui::Instance instance = 0;
  };

  void onUiThread(const std::function<void()>& fn) override;
  ui::Instance instance(std::string_view window) override;
  ui::Instance create(const ui::WindowDesc& window, bool modal) override;
  void bringForward(std::string_view window) override;
  void reportSizeChanges(std::string_view window) override;
  void runModal(std::string_view window) override;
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

  LiveWindow* openWindow(std::string_view window) const;
  LiveControl* openControl(std::string_view window, std::string_view control) const;
  QWidget* widgetOf(std::string_view window, const ui::ControlDesc& control) const;

  const ui::HandlerTable& handlers_;
  std::function<std::span<const std::uint8_t>(ui::Asset)> assets_;
  Seams seams_;
  SoundOutput sound_;
  std::unique_ptr<QObject> uiThread_;  // lives on the user-interface thread
  std::unique_ptr<OutsideTitleWatcher> titles_;
  std::map<std::string, OpenWindow, std::less<>> windows_;
  ui::Instance made_ = 0;
  // Every window made and not yet deleted, closed ones whose deferred
  // deletion has not run included: they go with the model, so no browser page
  // outlives the application and its engine.
  std::vector<QPointer<LiveWindow>> built_;
};

}  // namespace qinglan::ui::qt

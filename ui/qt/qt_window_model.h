// The window model on Qt Widgets: windows are built from their descriptions,
// controls are found by window and control name, and events are dispatched to
// the handler table.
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

#include "ui/description.h"
#include "ui/handler_table.h"
#include "ui/window_model.h"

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

class QtWindowModel : public ui::WindowModel {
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

 private:
  LiveWindow* openWindow(std::string_view window) const;
  LiveControl* openControl(std::string_view window, std::string_view control) const;
  bool fire(const std::vector<Binding>& bindings, Event event) const;
  void showAndCreate(LiveWindow& window, bool modal);

  const ui::HandlerTable& handlers_;
  std::function<std::span<const std::uint8_t>(ui::Asset)> assets_;
  Seams seams_;
  SoundOutput sound_;
  std::unique_ptr<QObject> uiThread_;  // lives on the user-interface thread
  std::unique_ptr<OutsideTitleWatcher> titles_;
  std::map<std::string, QPointer<LiveWindow>, std::less<>> windows_;
  // Every window made and not yet deleted, closed ones whose deferred
  // deletion has not run included: they go with the model, so no browser page
  // outlives the application and its engine.
  std::vector<QPointer<LiveWindow>> built_;
};

}  // namespace qinglan::ui::qt

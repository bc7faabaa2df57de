#include "app/composition.h"

#include <qguiapplication_platform.h>
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>

#include "audio/sound_player.h"
#include "binding/make_window_system.h"
#include "web/desktop_browser.h"

namespace qinglan::app {
namespace {

// The X connection of our own windows, for the picker's mouse capture; null
// on other platforms.
void* gui_display() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

bool any_window_shown() {
  const auto windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(),
                     [](const QWidget* window) { return window->isVisible(); });
}

// Ends the program once no window is shown any more. Qt's own rule ends only
// the outermost event loop, and only while it runs: a window closed during a
// fetch or a wait at start-up would leave the process running on.
class LastWindowWatch : public QObject {
 public:
  explicit LastWindowWatch(ui::qt::QtWindowModel& model) : QObject(qApp), model_(model) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      // Looked at once the closing is over: a window hidden to be shown
      // again at once is not closed.
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!any_window_shown()) model_.endProgram();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  ui::qt::QtWindowModel& model_;
};

}  // namespace

Program::Program(const Environment& environment) {
  auto sound = std::make_shared<audio::SoundPlayer>();
  model_ = std::make_unique<ui::qt::QtWindowModel>(
      handlers_, asset_bytes, environment.seams,
      [sound](std::span<const std::uint8_t> clip) { sound->play(clip); });
  parts_ = std::make_unique<ProgramHandlers>(
      *model_, texts_, environment.textServer, environment.skinDirectory, environment.optionsFile,
      PlatformPieces{apply_skin_to_application, binding::make_window_system(gui_display()),
                     std::make_unique<web::DesktopBrowser>()});
  parts_->bind(handlers_);
}

Program::~Program() = default;

void Program::start() {
  model_->loadWindow(ui::kMainWindow, false);
}

void Program::end_with_last_window() {
  qApp->installEventFilter(new LastWindowWatch(*model_));
}

}  // namespace qinglan::app

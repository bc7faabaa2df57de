#include "app/composition.h"

#include <qguiapplication_platform.h>
#include <QGuiApplication>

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

}  // namespace qinglan::app

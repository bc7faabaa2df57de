#include "app/composition.h"

#include "app/win32/browser_emulation_win32.h"
#include "app/win32/native_look_win32.h"
#include "audio/sound_player.h"
#include "binding/make_window_system.h"
#include "binding/win32/held_keys.h"
#include "binding/win32/message_pump.h"
#include "ui/win32/web_browser_host.h"
#include "web/win32/shell_browser.h"

namespace qinglan::app {

namespace {

// Ending the program ends the process at once (ExitProcess), which runs none
// of the other ways out that let go of the keys the bind sequence holds.
PlatformSeams releasing_keys_on_end(PlatformSeams seams) {
  seams.endProgram = [end = std::move(seams.endProgram)] {
    binding::win32::release_held_keys();
    if (end) end();
  };
  return seams;
}

}  // namespace

Program::Program(const Environment& environment) {
  // Before the first browser control: the control reads its mode once.
  ask_for_newest_browser_mode();
  auto sound = std::make_shared<audio::SoundPlayer>();
  model_ = std::make_unique<ui::win32::Win32WindowModel>(
      handlers_, asset_bytes, releasing_keys_on_end(environment.seams),
      [sound](std::span<const std::uint8_t> clip) { sound->play(clip); },
      ui::win32::webBrowserFactory());
  parts_ = std::make_unique<ProgramHandlers>(
      *model_, texts_, environment.textServer, environment.skinDirectory, environment.optionsFile,
      PlatformPieces{
          [model = model_.get()](const SkinLook& look) { model->setLook(native_look(look)); },
          binding::make_window_system(), std::make_unique<web::ShellBrowser>()});
  parts_->bind(handlers_);
  // Waits that dispatch messages treat them as the model's own loops do.
  binding::win32::set_message_dispatch(
      [model = model_.get()](MSG& msg) { model->dispatchInWait(msg); });
}

Program::~Program() {
  binding::win32::set_message_dispatch({});
}

void Program::end_with_last_window() {
  model_->setLastWindowClosed([model = model_.get()] { model->endProgram(); });
}

void Program::start() {
  model_->loadWindow(ui::kMainWindow, false);
}

}  // namespace qinglan::app

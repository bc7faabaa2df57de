#include "app/win32/composition_win32.h"

#include "app/main_window_startup.h"
#include "app/skin.h"
#include "app/skin_library.h"
#include "assets/assets.h"
#include "audio/sound_player.h"
#include "binding/bind_sequence.h"
#include "binding/make_window_system.h"
#include "binding/picker.h"
#include "net/http.h"
#include "panel/panel_commands.h"
#include "ui/win32/web_browser_host.h"
#include "web/banner.h"
#include "web/fetch.h"
#include "web/service_window_handlers.h"
#include "web/web_window_handlers.h"
#include "web/win32/shell_browser.h"

namespace qinglan::app {
namespace {

std::span<const std::uint8_t> asset_bytes(ui::Asset asset) {
  switch (asset) {
    case ui::Asset::CrosshairCursor:
      return assets::asset("crosshair.cur");
    case ui::Asset::MainIcon:
      return assets::asset("icon48.png");
    case ui::Asset::None:
      break;
  }
  return {};
}

// The skin's look is a style sheet of the Linux widgets; the native controls
// keep the system's look. The library file is still provided and read, as
// everywhere.
void keep_native_look(const SkinLook&) {}

}  // namespace

// Every subsystem's handlers. Members are made in this order and bound below;
// each holds the model by reference.
struct Program::Parts {
  Parts(ui::win32::Win32WindowModel& model, config::SharedTexts& texts,
        const Environment& environment)
      : skin(environment.skinDirectory.empty() ? executable_directory() : environment.skinDirectory,
             assets::asset(kSkinLibraryAsset), keep_native_look),
        windowSystem(binding::make_window_system()),
        picker(model, *windowSystem),
        bindSequence(model, *windowSystem, assets::asset("notice.wav")),
        panel(model),
        banner(model, net::fetch_text, environment.textServer + settings::announcement_path),
        webWindow(model, texts, fetchWhileDispatching, environment.textServer),
        serviceWindow(model, texts, fetchWhileDispatching, systemBrowser,
                      web::ConnectPause::standard(), environment.textServer),
        startup(
            model, texts, skin, fetchWhileDispatching, [this] { after_main_window_created(); },
            environment.textServer) {}

  void bind(ui::HandlerTable& handlers) {
    startup.bind(handlers);
    picker.bind(handlers);
    bindSequence.bind(handlers);
    panel.bind(handlers);
    banner.bind(handlers);
    webWindow.bind(handlers);
    serviceWindow.bind(handlers);
  }

  // The end of 主窗口's created handler: the saved options go onto the fresh
  // window before the user can act, and the announcement is fetched in the
  // background and handed to the banner when it arrives.
  void after_main_window_created() {
    panel.apply_saved_options();
    banner.start_fetch();
  }

  // The handlers' fetches keep the windows painted and answering meanwhile;
  // the banner fetches on a thread of its own.
  net::FetchText fetchWhileDispatching = web::fetch_while_dispatching(net::fetch_text);
  Skin skin;
  web::ShellBrowser systemBrowser;
  std::unique_ptr<binding::WindowSystem> windowSystem;
  binding::PickerHandlers picker;
  binding::BindSequence bindSequence;
  panel::PanelCommands panel;
  web::Banner banner;
  web::WebWindowHandlers webWindow;
  web::ServiceWindowHandlers serviceWindow;
  MainWindowStartup startup;
};

Program::Program(const Environment& environment) {
  auto sound = std::make_shared<audio::SoundPlayer>();
  model_ = std::make_unique<ui::win32::Win32WindowModel>(
      handlers_, asset_bytes, environment.seams,
      [sound](std::span<const std::uint8_t> clip) { sound->play(clip); },
      ui::win32::web_browser_factory());
  parts_ = std::make_unique<Parts>(*model_, texts_, environment);
  parts_->bind(handlers_);
}

Program::~Program() = default;

void Program::start() {
  model_->loadWindow(ui::kMainWindow, false);
}

}  // namespace qinglan::app

/*
 * Builds the production PanelConfig from the build settings, the embedded notice asset, the
 * per-user options file and the event-pumping waits.
 */
#include "panel/panel_config.h"

#include "assets/assets.h"
#include "binding/waits.h"
#include "config/build_settings.h"
#include "panel/options_file.h"

namespace qinglan::panel {

Waits pumping_waits() {
  return {binding::wait_microseconds, binding::pump_events_for};
}

PanelConfig default_panel_config() {
  return {settings::play_page_address, assets::asset("notice.wav"), default_options_file(),
          pumping_waits()};
}

}  // namespace qinglan::panel

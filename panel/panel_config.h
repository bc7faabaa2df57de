// What the panel commands depend on, gathered so tests can replace it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace qinglan::panel {

// The two event-dispatching waits the commands use.
struct Waits {
  std::function<void(std::int32_t microseconds)> microseconds;
  std::function<void(std::int32_t milliseconds)> pumpMilliseconds;
};
Waits pumping_waits();

struct PanelConfig {
  // Host and path of the game's play page, between "http://" and "?game_id".
  std::string playPageAddress;
  std::span<const std::uint8_t> noticeClip;
  // The INI file that holds the saved options.
  std::string optionsFile;
  Waits waits;
};

// The build's play page, the embedded notice clip, the per-user options file
// and the pumping waits.
PanelConfig default_panel_config();

}  // namespace qinglan::panel

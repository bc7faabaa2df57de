// The saved options on disk: an INI file written through QSettings, which
// replaces the file through a temporary file under a lock, so a crash or a
// second instance never leaves a torn file.
#pragma once

#include <span>
#include <string>

#include "panel/option_values.h"

namespace qinglan::panel {

// The per-user file: <config dir>/qinglan/options.ini.
std::string default_options_file();

// The stored values that fit the controls. A missing, unreadable, corrupt or
// foreign file gives an empty snapshot.
OptionSnapshot load_options_file(const std::string& path, std::span<const OptionControl> controls);

// Replaces the file's content with the snapshot. False when it could not be
// written.
bool save_options_file(const std::string& path, std::span<const OptionControl> controls,
                       const OptionSnapshot& snapshot);

}  // namespace qinglan::panel

// The saved options on disk: an INI file that QSettings reads. A save
// replaces the file through a temporary file in the same folder under a lock,
// so a crash or a second instance never leaves a torn file, and it never
// writes through a link or into anything but a plain file of its own folder.
#pragma once

#include <span>
#include <string>

#include "panel/option_values.h"

namespace qinglan::panel {

// The per-user file: <config dir>/qinglan/options.ini, where the config dir
// is $XDG_CONFIG_HOME, else $HOME/.config, else the .config folder of the
// home folder in the user database. Empty when there is no home folder at
// all, so that a save fails instead of writing somewhere unexpected.
std::string default_options_file();

// The stored values that fit the controls. A missing, unreadable, corrupt or
// foreign file gives an empty snapshot, and so does anything at the file's
// place that is not a plain file (a link, a pipe, a folder).
OptionSnapshot load_options_file(const std::string& path, std::span<const OptionControl> controls);

// Replaces the file's content with the snapshot. False when it could not be
// written, and then the file is left as it was:
// - the file's folder is a link, or the file or its lock file is something
//   other than a plain file (a link, a pipe, a folder);
// - the file has been made read-only (its owner may not write it);
// - another save holds the lock for longer than a moment;
// - the folder cannot be made or written.
// A replaced file keeps its permissions.
bool save_options_file(const std::string& path, std::span<const OptionControl> controls,
                       const OptionSnapshot& snapshot);

}  // namespace qinglan::panel

// The saved options on disk: one INI file (panel/option_ini.h), the same on
// every system. A save replaces the file in one step through a temporary
// file in the same folder, so a crash or a second instance never leaves a
// torn file, and it never writes through a link or into anything but a
// plain file of its own folder (base/file_io.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "panel/option_values.h"

namespace qinglan::panel {

// Far more than every control's text; a larger file is not ours: it is
// ignored, and replaced by the next save.
inline constexpr std::uintmax_t kLargestOptionsFile = 16 * 1024 * 1024;

// <settingsFolder>/qinglan/options.ini as UTF-8; empty for an empty folder.
std::string options_file_in(const std::filesystem::path& settingsFolder);

// The per-user file: options_file_in the user's settings folder
// (base/user_folders.h: the XDG config folder on Linux, the roaming
// application data on Windows). Empty when the system knows no such folder,
// so that a save fails instead of writing somewhere unexpected.
std::string default_options_file();

// The stored values that fit the controls. A missing, unreadable, corrupt,
// foreign or oversized file gives an empty snapshot, and so does anything at
// the file's place that is not a plain file (a link, a pipe, a folder).
OptionSnapshot load_options_file(const std::string& path, std::span<const OptionControl> controls);

// Replaces the file's content with the snapshot. False when it could not be
// written (the path is empty, the folder is a link or cannot be made, the file
// is not a plain file or has been made read-only, another save holds it for
// longer than a moment), and then the file is left as it was. A replaced file
// keeps its permissions.
bool save_options_file(const std::string& path, std::span<const OptionControl> controls,
                       const OptionSnapshot& snapshot);

}  // namespace qinglan::panel

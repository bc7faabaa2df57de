// The folders the system gives the user's own data.
#pragma once

#include <filesystem>

namespace qinglan::base {

// Where programs keep the user's settings: $XDG_CONFIG_HOME, else
// $HOME/.config, else the .config folder of the home folder in the user
// database on Linux; the roaming application-data folder on Windows. Empty
// when the system knows none, so that a save fails instead of writing
// somewhere unexpected (the working folder).
std::filesystem::path user_settings_folder();

}  // namespace qinglan::base

/*
 * Locates, loads and saves the options INI file through the base file helpers and the INI text
 * conversions of option_ini. An empty path stands for no file: loading gives an empty snapshot and
 * saving fails, so nothing is written relative to the current folder.
 */
#include "panel/options_file.h"

#include "base/file_io.h"
#include "base/path_text.h"
#include "base/user_folders.h"
#include "panel/option_ini.h"

namespace qinglan::panel {

std::string options_file_in(const std::filesystem::path& settingsFolder) {
  if (settingsFolder.empty()) return "";
  return base::utf8_of(settingsFolder / "qinglan" / "options.ini");
}

std::string default_options_file() {
  return options_file_in(base::user_settings_folder());
}

OptionSnapshot load_options_file(const std::string& path, std::span<const OptionControl> controls) {
  if (path.empty()) return {};
  const auto text = base::read_small_file(base::path_from_utf8(path), kLargestOptionsFile);
  return text ? options_from_ini_text(*text, controls) : OptionSnapshot{};
}

bool save_options_file(const std::string& path, std::span<const OptionControl> controls,
                       const OptionSnapshot& snapshot) {
  if (path.empty()) return false;
  return base::replace_file(base::path_from_utf8(path), options_ini_text(controls, snapshot));
}

}  // namespace qinglan::panel

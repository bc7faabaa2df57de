// What the options-file targets share: the stored controls of 主窗口 and
// fresh file names in a scratch folder (a name is never reused, so no file
// can answer for another).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "panel/option_table.h"
#include "ui/descriptions.h"

namespace qinglan::fuzz {

inline const std::vector<panel::OptionControl>& stored_controls() {
  static const auto table = panel::stored_option_controls(ui::mainWindowDescription());
  return table;
}

class ScratchFiles {
 public:
  ScratchFiles() {
    // TMPDIR names the folder; scripts/fuzz.sh points it at one it removes
    // afterwards, in memory where the machine has it.
    std::string pattern = (std::filesystem::temp_directory_path() / "qinglan-fuzz-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
  }
  ~ScratchFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A name not used before in this process.
  std::string fresh_name() { return dir_ + "/options-" + std::to_string(++count_) + ".ini"; }

  static void write(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<std::uint8_t> read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Removes the file and the lock file a save leaves beside it.
  static void remove(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(path + ".lock", ignored);
  }

 private:
  std::string dir_;
  std::uint64_t count_ = 0;
};

}  // namespace qinglan::fuzz

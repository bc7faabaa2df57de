// Attaching a skin: the look of every window of the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "app/skin_table.h"

namespace qinglan::app {

// What an attached skin puts on the windows.
struct SkinLook {
  std::string styleSheet;
  SkinColours colours;
};
using ApplySkinLook = std::function<void(const SkinLook&)>;

class Skin {
 public:
  // `directory` is where the skin library lives (beside the executable);
  // `libraryBytes` the carried copy written there when it is missing.
  Skin(std::filesystem::path directory, std::span<const std::uint8_t> libraryBytes,
       ApplySkinLook apply);

  // Makes sure the library file exists, then draws the windows with skin
  // `number`. A number outside the table attaches nothing. The carried
  // library stands in for a file that could not be written or read; a file
  // that holds something else leaves the normal look. Never reports anything.
  void attach(int number);

 private:
  std::filesystem::path directory_;
  std::span<const std::uint8_t> libraryBytes_;
  ApplySkinLook apply_;
};

// Puts a look on the whole application: its palette and its style sheet.
void apply_skin_to_application(const SkinLook& look);

}  // namespace qinglan::app

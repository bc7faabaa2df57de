// The saved options as INI text in the layout QSettings reads: the format
// mark in [General], every option under the section 主窗口, a combo box as
// NAME/selection and NAME/text, a list as a QSettings array. Made with the
// standard library alone, so a build without Qt can write the same file.
#pragma once

#include <span>
#include <string>

#include "panel/option_values.h"

namespace qinglan::panel {

// Marks a file as ours; a file without it is foreign and ignored.
inline constexpr char kOptionsFormatKey[] = "format";
inline constexpr int kOptionsFormat = 1;
inline constexpr char kOptionsGroup[] = "主窗口";

// The whole file for the snapshot's values that fit their controls. Every
// text is quoted and escaped, so any content (separators, line breaks,
// a leading @, spaces at the ends) reads back unchanged.
std::string options_ini_text(std::span<const OptionControl> controls,
                             const OptionSnapshot& snapshot);

}  // namespace qinglan::panel

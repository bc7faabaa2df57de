// The saved options as INI text, the same on every system: the format mark
// in [General], every option under the section 主窗口, a combo box as
// NAME/selection and NAME/text, a list numbered from 1 as NAME/<n>/item
// followed by NAME/size. Keys and section names are escaped as %XX and
// %UXXXX with '\' for '/', texts quoted (the layout Qt's settings files use).
// The reader also takes the files of the earlier Windows program, which kept
// the same keys and values with raw UTF-8 names and backslash escapes.
#pragma once

#include <span>
#include <string>
#include <string_view>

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

// The stored values that fit the controls. Text that is not ours (no format
// mark, another format) gives an empty snapshot; a line or a value that does
// not read is passed over, the rest is kept.
OptionSnapshot options_from_ini_text(std::string_view text,
                                     std::span<const OptionControl> controls);

}  // namespace qinglan::panel

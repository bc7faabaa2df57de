// UTF-8 text of the program to and from the UTF-16 of the W functions.
#pragma once

#include <string>
#include <string_view>

namespace qinglan::base::win32 {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring to_wide(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view wide);

}  // namespace qinglan::base::win32

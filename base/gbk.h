// Conversion between the program's UTF-8 text and GBK (code page 936) bytes,
// the encoding of the maker's server texts and of the byte-counting routines.
#pragma once

#include <string>
#include <string_view>

namespace qinglan::base {

// Characters that GBK cannot hold become '?'.
std::string utf8_to_gbk(std::string_view utf8);
// Byte sequences that are not GBK become U+FFFD.
std::string gbk_to_utf8(std::string_view gbk);

// True when the byte starts a double-byte GBK character.
inline bool is_gbk_lead_byte(unsigned char b) {
  return b >= 0x81;
}

}  // namespace qinglan::base

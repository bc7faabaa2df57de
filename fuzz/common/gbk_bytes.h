// Whether bytes are well-formed GBK as code page 936 has it: single bytes
// below 0x81 (0x80 is the euro sign), or a lead byte 0x81-0xFE followed by a
// trail byte 0x40-0xFE other than 0x7F. The text routines take any byte
// after a lead byte as its trail, so on malformed bytes a "/" or ";" may be
// swallowed into a character; properties about characters hold only here.
#pragma once

#include <cstddef>
#include <string_view>

namespace qinglan::fuzz {

inline bool is_well_formed_gbk(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b <= 0x80) continue;
    if (b == 0xFF || i + 1 == bytes.size()) return false;
    const auto trail = static_cast<unsigned char>(bytes[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

}  // namespace qinglan::fuzz

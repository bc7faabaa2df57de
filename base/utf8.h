// The shape of UTF-8 text, for the conversions that walk it character by
// character.
#pragma once

#include <cstddef>

namespace qinglan::base {

// The byte count of the character that starts with `lead`; 1 for a byte that
// starts none, so a walk steps over it alone.
inline std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace qinglan::base

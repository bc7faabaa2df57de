// Text routines of the Start command. They work on GBK bytes: positions and
// lengths count bytes (1-based), and a search steps over double-byte
// characters as a whole.
#pragma once

#include <string>
#include <string_view>

namespace qinglan::panel {

// 1-based byte position of the first match of pattern at or after start, or
// -1. A start below 1 counts as 1. A match never begins on the second byte of
// a double-byte character. With ignore_case, an ASCII letter of the pattern
// also matches the same letter in the other case.
int find_text(std::string_view text, std::string_view pattern, int start = 1,
              bool ignore_case = false);

// The length bytes that begin at start (1-based), cut at the end of the text;
// empty for a start outside the text or a length below 1.
std::string mid_text(std::string_view text, int start, int length);

// The text between the first left marker found from position and the next
// right marker after it. position is set just past the right marker, or to 0
// (with an empty result) when a marker is missing.
std::string extract_between(std::string_view text, std::string_view left, std::string_view right,
                            int& position);

}  // namespace qinglan::panel

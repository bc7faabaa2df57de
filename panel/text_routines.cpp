/*
 * GBK-aware searching and slicing, with 1-based positions and -1 for "not found". find_text
 * matches only at character starts, which it finds by walking lead bytes from the text's
 * beginning, so a pattern never matches starting on the trailing byte of a double-byte character.
 * extract_between uses find_text twice and returns the text between two markers.
 */
#include "panel/text_routines.h"

#include <vector>

#include "base/gbk.h"

namespace qinglan::panel {
namespace {

bool is_ascii_letter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool byte_matches(unsigned char t, unsigned char p, bool ignore_case) {
  if (t == p) return true;
  // Only ASCII letters fold case: 'a' ^ 'A' is 0x20. '@' and '`' also differ by 0x20, but the
  // letter test rejects them.
  return ignore_case && t < 0x80 && (t ^ p) == 0x20 && is_ascii_letter(p);
}

bool matches_at(std::string_view text, std::size_t at, std::string_view pattern, bool ignore_case) {
  for (std::size_t j = 0; j < pattern.size();) {
    auto p = static_cast<unsigned char>(pattern[j]);
    auto t = static_cast<unsigned char>(text[at + j]);
    // A lead byte at the pattern's end has no partner, so it falls through to a single-byte
    // compare.
    if (base::is_gbk_lead_byte(p) && j + 1 < pattern.size()) {
      // Both bytes of a double-byte character compare exactly.
      if (t != p || text[at + j + 1] != pattern[j + 1]) return false;
      j += 2;
      continue;
    }
    if (!byte_matches(t, p, ignore_case)) return false;
    ++j;
  }
  return true;
}

// Whether each byte of the text begins a character, counted from the start.
std::vector<bool> character_starts(std::string_view text) {
  std::vector<bool> starts(text.size(), false);
  for (std::size_t i = 0; i < text.size();) {
    starts[i] = true;
    i += base::is_gbk_lead_byte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  return starts;
}

}  // namespace

int find_text(std::string_view text, std::string_view pattern, int start, bool ignore_case) {
  if (text.empty() || pattern.empty()) return -1;
  // A start of 1 or less searches from the first byte; a start of 3 begins at index 2.
  std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
  if (from > text.size() || text.size() - from < pattern.size()) return -1;
  const std::vector<bool> starts = character_starts(text);
  for (std::size_t at = from; at + pattern.size() <= text.size(); ++at)
    if (starts[at] && matches_at(text, at, pattern, ignore_case)) return static_cast<int>(at) + 1;
  return -1;
}

std::string mid_text(std::string_view text, int start, int length) {
  // A length past the end is cut by substr: mid_text("abc", 2, 10) gives "bc".
  if (start < 1 || static_cast<std::size_t>(start) > text.size() || length < 1) return {};
  return std::string(
      text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(length)));
}

std::string extract_between(std::string_view text, std::string_view left, std::string_view right,
                            int& position) {
  int p = find_text(text, left, position);
  if (p == -1) {
    position = 0;
    return {};
  }
  p += static_cast<int>(left.size());
  int q = find_text(text, right, p);
  if (q == -1) {
    position = 0;
    return {};
  }
  position = q + static_cast<int>(right.size());
  return mid_text(text, p, q - p);
}

}  // namespace qinglan::panel

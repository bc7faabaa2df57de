// Text routines on GBK bytes. Positions and lengths count bytes; a search
// steps over a double-byte character as a whole, so a match never begins on
// its trail byte. Ignoring letter case affects ASCII letters only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qinglan::net {

enum class LetterCase { respect, ignore };

inline constexpr std::size_t not_found = std::string_view::npos;

// First occurrence of `what` at or after `from` (a character boundary), or
// not_found. An empty `what` is found at `from`.
std::size_t find_text(std::string_view text, std::string_view what, std::size_t from = 0,
                      LetterCase letter_case = LetterCase::respect);
inline bool contains_text(std::string_view text, std::string_view what,
                          LetterCase letter_case = LetterCase::respect) {
  return find_text(text, what, 0, letter_case) != not_found;
}

// Lower-cases ASCII letters; the bytes of double-byte characters stay as they are.
std::string to_lower_ascii(std::string_view text);

// Removes leading and trailing ASCII spaces and ideographic spaces (A1 A1);
// tabs, CR and LF stay.
std::string trim_spaces(std::string_view text);
// Removes every ASCII space and ideographic space.
std::string remove_spaces(std::string_view text);

// The pieces between the separators, in order. An empty piece between two
// separators counts, an empty piece after the final separator does not, and
// an empty text has no pieces.
std::vector<std::string> split_text(std::string_view text, std::string_view separator);

// What lies between the first `left` and the next `right` after it, letter
// case ignored; empty when either is missing. "#引号" in `left` or `right`
// stands for a double quote.
std::string text_between(std::string_view text, std::string_view left, std::string_view right);

// The text after the first ":" of a header line, trimmed; empty without ":".
std::string header_value(std::string_view line);

}  // namespace qinglan::net

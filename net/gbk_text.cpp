/*
 * Searches, trims and splits GBK byte texts: every routine advances with char_length, so a
 * double-byte character is taken whole and a match never starts on a trail byte, and matches_at
 * tracks lead and trail bytes so case folding touches only single-byte characters. find_text is
 * the base for split_text, text_between, header_value and the quote-marker replacement.
 */
#include "net/gbk_text.h"

#include "base/gbk.h"

namespace qinglan::net {
namespace {

constexpr std::string_view kIdeographicSpace = "\xA1\xA1";
// "#引号" in GBK bytes.
constexpr std::string_view kQuoteMarker = "#\xD2\xFD\xBA\xC5";

// Byte length of the character that starts at `pos`; a lead byte with nothing
// after it stands alone.
std::size_t char_length(std::string_view text, std::size_t pos) {
  // A lead byte as the final byte counts as one character, so a walk ends exactly at text.size().
  return base::is_gbk_lead_byte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2
                                                                                                : 1;
}

char fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `what` matches `text` at `pos` (a character boundary). Letter case
// is folded only for single-byte characters of the text, never for the bytes
// of a double-byte character.
bool matches_at(std::string_view text, std::size_t pos, std::string_view what,
                LetterCase letter_case) {
  // Callers pass pos no greater than text.size(), so the subtraction cannot wrap; a `what` longer
  // than the rest fails at once.
  if (what.size() > text.size() - pos) return false;
  bool trail = false;
  for (std::size_t k = 0; k < what.size(); ++k) {
    char t = text[pos + k];
    char w = what[k];
    // A byte right after a lead byte is a trail byte whatever its value: a lead byte followed by
    // "A" does not match the same lead byte followed by "a", even with case ignored.
    bool single = !trail && !base::is_gbk_lead_byte(static_cast<unsigned char>(t));
    trail = !trail && !single;
    if (single && letter_case == LetterCase::ignore) {
      if (fold(t) != fold(w)) return false;
    } else if (t != w) {
      return false;
    }
  }
  return true;
}

bool is_space_at(std::string_view text, std::size_t pos, std::size_t length) {
  return length == 1 ? text[pos] == ' ' : text.substr(pos, 2) == kIdeographicSpace;
}

std::string replace_quote_markers(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit = 0; (hit = find_text(text, kQuoteMarker, pos)) != not_found;
       pos = hit + kQuoteMarker.size()) {
    out.append(text.substr(pos, hit - pos));
    out += '"';
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace

std::size_t find_text(std::string_view text, std::string_view what, std::size_t from,
                      LetterCase letter_case) {
  // pos may equal text.size() so an empty `what` is found at the end; the break keeps char_length
  // from reading text[size], and a from past the end skips the loop and gives not_found.
  for (std::size_t pos = from; pos <= text.size(); pos += char_length(text, pos)) {
    if (matches_at(text, pos, what, letter_case)) return pos;
    if (pos == text.size()) break;
  }
  return not_found;
}

std::string to_lower_ascii(std::string_view text) {
  std::string out(text);
  for (std::size_t pos = 0; pos < out.size(); pos += char_length(out, pos)) {
    out[pos] = fold(out[pos]);
  }
  return out;
}

std::string trim_spaces(std::string_view text) {
  // begin == text.size() marks that no non-space was seen yet; an all-space text keeps begin at
  // size and end at 0, giving empty, and "  ab" followed by A1 A1 gives begin 2, end 4, "ab".
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    length = char_length(text, pos);
    if (is_space_at(text, pos, length)) continue;
    if (begin == text.size()) begin = pos;
    end = pos + length;
  }
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::string remove_spaces(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    length = char_length(text, pos);
    if (!is_space_at(text, pos, length)) out.append(text.substr(pos, length));
  }
  return out;
}

std::vector<std::string> split_text(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) return {std::string(text)};
  std::size_t pos = 0;
  for (std::size_t hit = 0; (hit = find_text(text, separator, pos)) != not_found;
       pos = hit + separator.size()) {
    pieces.emplace_back(text.substr(pos, hit - pos));
  }
  // An empty last piece is dropped: "a;b;" gives "a", "b", while "a;;b" keeps the empty middle
  // piece.
  if (pos < text.size()) pieces.emplace_back(text.substr(pos));
  return pieces;
}

std::string text_between(std::string_view text, std::string_view left, std::string_view right) {
  std::string open = replace_quote_markers(left);
  std::string close = replace_quote_markers(right);
  // Example: in `<a href="x">`, left `href=#引号` and right `#引号` become `href="` and `"`, giving x.
  std::size_t start = find_text(text, open, 0, LetterCase::ignore);
  if (start == not_found) return {};
  start += open.size();
  std::size_t stop = find_text(text, close, start, LetterCase::ignore);
  if (stop == not_found) return {};
  return std::string(text.substr(start, stop - start));
}

std::string header_value(std::string_view line) {
  std::size_t colon = find_text(line, ":");
  return colon == not_found ? std::string() : trim_spaces(line.substr(colon + 1));
}

}  // namespace qinglan::net

// The Start command's GBK text routines on arbitrary bytes. find_text is
// checked against the request's own GBK search (a separate implementation of
// the same rule), mid_text against plain substrings, and extract_between by
// walking a text the way the Start command does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/gbk.h"
#include "fuzz/common/fuzz_input.h"
#include "net/gbk_text.h"
#include "panel/text_routines.h"

namespace {

using qinglan::fuzz::FuzzInput;
using qinglan::fuzz::require;
namespace panel = qinglan::panel;
namespace net = qinglan::net;
namespace base = qinglan::base;

// Walks from byte 0 one character at a time, two bytes after a GBK lead byte and one otherwise,
// and reports whether a step lands exactly on pos; in a text made of a lead byte, its trail byte
// and "a", the walk goes 0, 2, so 0 and 2 are starts and 1 is not.
bool is_character_start(std::string_view text, std::size_t pos) {
  std::size_t at = 0;
  while (at < pos) at += base::is_gbk_lead_byte(static_cast<unsigned char>(text[at])) ? 2 : 1;
  return at == pos;
}

// The first character start at or after the 0-based position.
std::size_t next_character_start(std::string_view text, std::size_t pos) {
  while (pos < text.size() && !is_character_start(text, pos)) ++pos;
  // Stops at text.size() when no later byte starts a character.
  return pos;
}

// panel::find_text counts from 1 and answers -1 for no match; the check turns start into a 0-based
// offset, moves it forward to a character start, and expects exactly the offset net::find_text
// reports from there.
void check_find(std::string_view text, std::string_view pattern, int start, bool ignore_case) {
  const int found = panel::find_text(text, pattern, start, ignore_case);
  if (text.empty() || pattern.empty()) {
    require(found == -1, "find_text finds nothing in or for an empty text");
    return;
  }
  // Any start below 1 searches from the beginning: start -5 or 0 gives from 0, start 3 gives from
  // 2.
  const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
  std::size_t expected = net::not_found;
  // A start past the end leaves expected at not_found, so any match reported then fails the last
  // check.
  if (from < text.size()) {
    expected = net::find_text(text, pattern, next_character_start(text, from),
                              ignore_case ? net::LetterCase::ignore : net::LetterCase::respect);
  }
  if (found == -1) {
    require(expected == net::not_found, "find_text misses a match");
    return;
  }
  // found is 1-based, so a match at the first byte (found 1) is at offset 0.
  const auto at = static_cast<std::size_t>(found - 1);
  require(found >= 1 && at >= from, "find_text matches before its start");
  require(at + pattern.size() <= text.size(), "find_text match runs past the text");
  require(is_character_start(text, at), "find_text match begins on a trail byte");
  require(at == expected, "find_text disagrees with the request's GBK search");
}

void check_mid(std::string_view text, int start, int length) {
  const std::string mid = panel::mid_text(text, start, length);
  // Inside the text the result is the plain byte substring, clipped at the end: text "abc", start
  // 2, length 50 gives "bc".
  if (start < 1 || static_cast<std::size_t>(start) > text.size() || length < 1) {
    require(mid.empty(), "mid_text outside the text is empty");
    return;
  }
  require(mid == text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(length)),
          "mid_text is the substring");
}

// Walks every left...right pair as a loop over extract_between does.
void check_extract(std::string_view text, std::string_view left, std::string_view right,
                   int start) {
  // position is both the 1-based start and, after each call, where the next search begins; 0
  // signals a missing marker, and 64 rounds bound the walk.
  int position = start;
  for (int round = 0; round < 64; ++round) {
    const int before = position;
    const std::string between = panel::extract_between(text, left, right, position);
    if (position == 0) {
      require(between.empty(), "extract_between gives nothing once a marker is missing");
      return;
    }
    // A start below 1 counts as 1, so max(before, 1) - 1 is the 0-based start.
    require(position > std::max(before, 1) - 1 + static_cast<int>(left.size()),
            "extract_between moves past the left marker");
    require(static_cast<std::size_t>(position) <= text.size() + 1,
            "extract_between's position stays within the text");
    // position is the 1-based index just past the right marker: text "x[ab]y", left "[", right
    // "]", start 1 gives "ab" and position 6, so close = 6 - 1 - 1 = 4 (the "]") and open = 4 - 2
    // - 1 = 1 (the "[").
    const std::size_t close = static_cast<std::size_t>(position) - 1 - right.size();
    require(text.substr(close, right.size()) == right, "the right marker ends before position");
    require(close >= between.size() + left.size(), "the result fits before the right marker");
    const std::size_t open = close - between.size() - left.size();
    require(text.substr(open + left.size(), between.size()) == between,
            "the result is the text before the right marker");
    require(text.substr(open, left.size()) == left, "the left marker precedes the result");
    require(is_character_start(text, open), "the left marker begins on a character");
    require(open + 1 >= static_cast<std::size_t>(std::max(before, 1)),
            "the left marker is at or after the start position");
  }
}

}  // namespace

// start and length are signed bytes (-128 to 127); the same start drives all three checks, and
// pattern doubles as the left marker of check_extract.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  // Signed on purpose: negative positions and lengths are inputs too.
  const int start = static_cast<std::int8_t>(in.byte());   // NOLINT(bugprone-signed-char-misuse)
  const int length = static_cast<std::int8_t>(in.byte());  // NOLINT(bugprone-signed-char-misuse)
  const bool ignore_case = in.flag();
  const std::string_view text = in.part();
  const std::string_view pattern = in.part();
  const std::string_view right = in.part();

  check_find(text, pattern, start, ignore_case);
  check_mid(text, start, length);
  check_extract(text, pattern, right, start);
  return 0;
}

/*
 * Tests the byte-level text routines, which count positions from 1. find_text returns the 1-based
 * byte position of the first match or -1, treats a start below 1 as 1, and accepts a match only
 * where a character begins, stepping over double-byte characters from the text's start. With
 * ignoreCase it folds only ASCII letters in single-byte characters. mid_text cuts by 1-based start
 * and length. extract_between returns the text between two markers and moves a position past the
 * right one.
 */
#include "panel/text_routines.h"

#include <gtest/gtest.h>

#include <string>

namespace qinglan::panel {
namespace {

// One find_text row: `what` labels the row in failure output, and `start` is the 1-based byte
// position where the search begins.
struct FindCase {
  const char* what;
  std::string text;
  std::string pattern;
  int start;
  bool ignoreCase;
  int expected;
};

class FindText : public ::testing::TestWithParam<FindCase> {};

// Any mismatch prints the row's `what`, because all rows share this one test name.
TEST_P(FindText, GivesFirstAcceptedPosition) {
  const FindCase& c = GetParam();
  EXPECT_EQ(find_text(c.text, c.pattern, c.start, c.ignoreCase), c.expected) << c.what;
}

// "\xb0\xa1" is 啊 in GBK; "\xc4\xe3" is 你; "\x81\x41" has an ASCII letter as
// its second byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindText,
    ::testing::Values(
        FindCase{"plain match", "xx[ab]yy", "[", 1, false, 3},
        FindCase{"first of several", "abcabc", "bc", 1, false, 2},
        FindCase{"from a later start", "abcabc", "bc", 3, false, 5},
        FindCase{"start below 1 counts as 1", "abc", "a", -5, false, 1},
        FindCase{"start 0 counts as 1", "abc", "a", 0, false, 1},
        FindCase{"no match", "abc", "d", 1, false, -1},
        FindCase{"empty text", "", "a", 1, false, -1},
        FindCase{"empty pattern", "abc", "", 1, false, -1},
        FindCase{"pattern longer than the rest", "abc", "bcd", 2, false, -1},
        FindCase{"start past the end", "abc", "c", 9, false, -1},
        FindCase{"match at the very end", "abc", "c", 3, false, 3},
        FindCase{"case counts by default", "HTTP://x", "http://", 1, false, -1},
        FindCase{"ignore case folds letters", "HTTP://x", "http://", 1, true, 1},
        FindCase{"ignore case leaves non-letters", "a@", "a`", 1, true, -1},
        FindCase{"double-byte characters match whole", "x\xb0\xa1\xc4\xe3", "\xc4\xe3", 1, false,
                 4},
        // The bytes "\xa1\xc4" appear, but begin on the second byte of 啊.
        FindCase{"no match on a second byte", "\xb0\xa1\xc4\xe3", "\xa1\xc4", 1, false, -1},
        FindCase{"second-byte pattern found at a real boundary", "\xb0\xa1\xa1\xc4", "\xa1\xc4", 1,
                 false, 3},
        // "A" here is the second byte of a double-byte character.
        FindCase{"ASCII second byte is no match start", "\x81\x41", "A", 1, false, -1},
        FindCase{"ignore case: second bytes compare exactly", "\x81\x61", "\x81\x41", 1, true, -1},
        FindCase{"ignore case: same second byte matches", "Z\x81\x41", "z\x81\x41", 1, true, 1},
        FindCase{"start inside a character still counts from the text's start", "\xb0\xa1\xb0\xa1",
                 "\xa1", 2, false, -1}));

// Start is 1-based and the length is clipped to the text: (2,3) gives bytes 2 to 4, "bcd", and
// (5,10) keeps only the two bytes left, "ef". A start of 0 or past the end, or a length of 0 or
// less, gives "".
TEST(MidText, CutsBytesAndGuardsItsArguments) {
  const std::string text = "abcdef";
  EXPECT_EQ(mid_text(text, 2, 3), "bcd");
  EXPECT_EQ(mid_text(text, 5, 10), "ef");
  EXPECT_EQ(mid_text(text, 6, 1), "f");
  EXPECT_EQ(mid_text(text, 0, 2), "");
  EXPECT_EQ(mid_text(text, 7, 1), "");
  EXPECT_EQ(mid_text(text, 2, 0), "");
  EXPECT_EQ(mid_text(text, 2, -1), "");
  EXPECT_EQ(mid_text("", 1, 1), "");
}

// positionAfter is the 1-based position just past the right marker, or 0 when either marker is
// missing.
struct ExtractCase {
  const char* what;
  std::string text;
  int startPosition;
  std::string expected;
  int positionAfter;
};

class ExtractBetween : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractBetween, GivesTextAndPosition) {
  const ExtractCase& c = GetParam();
  // Copied into a local, because extract_between reads the start from this variable and writes the
  // new position back into it.
  int position = c.startPosition;
  EXPECT_EQ(extract_between(c.text, "[", "]", position), c.expected) << c.what;
  EXPECT_EQ(position, c.positionAfter) << c.what;
}

// Trace of "[a][bc]" from 4: '[' is at 4 and ']' at 7, so "bc" comes back and the position becomes
// 8. In "]x[y]" the ']' at 1 comes before any '[', so the pair is '[' at 3 and ']' at 5, giving
// position 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractBetween,
    ::testing::Values(ExtractCase{"between the markers", "xx[ab]yy", 0, "ab", 7},
                      ExtractCase{"missing right marker", "xx[abyy", 0, "", 0},
                      ExtractCase{"missing left marker", "xxab]yy", 3, "", 0},
                      ExtractCase{"empty between", "[]", 0, "", 3},
                      ExtractCase{"from the position on", "[a][bc]", 4, "bc", 8},
                      ExtractCase{"right marker before the left one is skipped", "]x[y]", 0, "y",
                                  6}));

TEST(ExtractBetween, FindsAddressPartBeforeTheFirstGameId) {
  int position = 0;
  EXPECT_EQ(extract_between("http://h.example/play.php?game_id=1&x=?game_id", "http://", "?game_id",
                            position),
            "h.example/play.php");
  EXPECT_EQ(position, 34);
}

}  // namespace
}  // namespace qinglan::panel

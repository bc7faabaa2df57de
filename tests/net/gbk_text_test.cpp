/*
 * Checks the text helpers that scan GBK byte strings. Each must step over two-byte characters as
 * units, so a byte that follows a lead byte is never matched, folded, trimmed or split on by
 * itself. Only ASCII letters change case. Chinese samples are written in UTF-8 and converted with
 * utf8_to_gbk before use.
 */
#include "net/gbk_text.h"

#include <gtest/gtest.h>

#include "base/gbk.h"

namespace qinglan::net {
namespace {

using base::utf8_to_gbk;

// Short form used inside the tables; it returns the GBK bytes of a UTF-8 literal.
std::string gbk(std::string_view utf8) {
  return utf8_to_gbk(utf8);
}

struct FindCase {
  const char* what;
  std::string text;
  std::string needle;
  LetterCase letter_case;
  std::size_t expected;
};

// "\x81\x41" is a double-byte character whose trail byte is the letter A.
TEST(FindText, StepsOverDoubleByteCharactersAndFoldsAsciiOnly) {
  // Expected values are byte offsets. In the chinese needle row each of the first two characters
  // takes two bytes, so the hit is at 2 + 2 = 4.
  const FindCase cases[] = {
      {"plain hit", "abcabc", "ca", LetterCase::respect, 2},
      {"case respected", "abcABC", "AB", LetterCase::respect, 3},
      {"case ignored", "xxABC", "abc", LetterCase::ignore, 2},
      {"missing", "abc", "abd", LetterCase::ignore, not_found},
      {"empty needle at start", "abc", "", LetterCase::respect, 0},
      {"no hit on a trail byte",
       "\x81\x41"
       "BC",
       "AB", LetterCase::respect, not_found},
      {"no folded hit on a trail byte",
       "\x81\x41"
       "BC",
       "ab", LetterCase::ignore, not_found},
      {"hit after a double-byte char",
       "\x81\x41"
       "AB",
       "AB", LetterCase::respect, 2},
      {"trail bytes compare exactly", "\x81\x61", "\x81\x41", LetterCase::ignore, not_found},
      {"chinese needle", gbk("青岚辅助"), gbk("辅助"), LetterCase::ignore, 4},
      {"straddling two characters is no hit", gbk("中文"), gbk("中文").substr(1, 2),
       LetterCase::respect, not_found},
  };
  for (const FindCase& c : cases) {
    // Every row searches from position 0; the next test covers other starts.
    EXPECT_EQ(find_text(c.text, c.needle, 0, c.letter_case), c.expected) << c.what;
  }
}

TEST(FindText, StartsAtTheGivenPosition) {
  // The start is a byte offset: from 2 the ';' at 1 is skipped and the one at 3 is found.
  EXPECT_EQ(find_text("a;b;c", ";", 2), 3u);
  // At the very end an empty needle still matches, but a non-empty one finds nothing.
  EXPECT_EQ(find_text("abc", "", 3), 3u);
  EXPECT_EQ(find_text("abc", "c", 3), not_found);
}

TEST(ToLowerAscii, LeavesDoubleByteCharactersAlone) {
  EXPECT_EQ(to_lower_ascii("HTTP://Host.COM/"), "http://host.com/");
  // The A inside the two-byte character stays upper case because it is a trail byte, while the
  // plain A and Z around it are lowered.
  EXPECT_EQ(to_lower_ascii("A\x81\x41Z"), "a\x81\x41z");
}

TEST(TrimSpaces, RemovesAsciiAndIdeographicSpacesAtBothEnds) {
  // Only the ASCII space and the two-byte ideographic space count as spaces. Tabs and line ends
  // are kept, and an A1 A1 pair counts only where it starts on a character boundary.
  const std::pair<std::string, std::string> cases[] = {
      {"  a b  ", "a b"},
      {"\xA1\xA1 a \xA1\xA1", "a"},
      {"\ta\r\n", "\ta\r\n"},
      {"   ", ""},
      {"", ""},
      // B0 A1 is a character whose trail byte is A1: it is no space.
      {"\xB0\xA1\xA1\xA1", "\xB0\xA1"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(trim_spaces(text), expected) << text;
}

TEST(RemoveSpaces, RemovesBothKindsEverywhere) {
  EXPECT_EQ(remove_spaces(" a = 1 ;\xA1\xA1"
                          "b=2 "),
            "a=1;b=2");
  // The first A1 pairs with B0, so only the following A1 A1 pair and the ASCII space are removed.
  EXPECT_EQ(remove_spaces("\xB0\xA1\xA1\xA1 x"), "\xB0\xA1x");
}

TEST(SplitText, CountsInnerEmptyPiecesButNotATrailingOne) {
  using Pieces = std::vector<std::string>;
  // Each row holds the text, the separator and the expected pieces. An empty text gives no pieces
  // at all, not one empty piece.
  const std::tuple<std::string, std::string, Pieces> cases[] = {
      {"a;b", ";", {"a", "b"}},
      {"a;;b", ";", {"a", "", "b"}},
      {"a;b;", ";", {"a", "b"}},
      {";a", ";", {"", "a"}},
      {"", ";", {}},
      {"a\r\nb\r\n", "\r\n", {"a", "b"}},
      {"x\x81;y", ";", {"x\x81;y"}},  // ";" after a lead byte is a trail byte
  };
  for (const auto& [text, separator, expected] : cases) {
    EXPECT_EQ(split_text(text, separator), expected) << text;
  }
}

TEST(TextBetween, FindsTheFirstLeftAndTheNextRightIgnoringCase) {
  const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
      {"http://host/x", "HTTP://", "/", "host"},
      {"<a>1</a><a>2</a>", "<a>", "</A>", "1"},
      {"abc", "x", "c", ""},
      {"abc", "a", "x", ""},
      {"say \"hi\" now", gbk("#引号"), gbk("#引号"), "hi"},
      {"k=\"v\";", "k=" + gbk("#引号"), gbk("#引号") + ";", "v"},
  };
  for (const auto& [text, left, right, expected] : cases) {
    EXPECT_EQ(text_between(text, left, right), expected) << text;
  }
}

TEST(HeaderValue, TakesTheTrimmedTextAfterTheFirstColon) {
  EXPECT_EQ(header_value("Location: http://a/b "), "http://a/b");
  // Ideographic spaces around the value are trimmed just like ASCII ones.
  EXPECT_EQ(header_value("X:\xA1\xA1v\xA1\xA1"), "v");
  EXPECT_EQ(header_value("no colon"), "");
  // A colon with nothing after it and a line with no colon both give an empty value.
  EXPECT_EQ(header_value("Empty:"), "");
}

}  // namespace
}  // namespace qinglan::net

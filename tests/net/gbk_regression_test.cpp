// Inputs found by fuzzing the GBK conversion. iconv drops the tag characters
// (U+E0000-U+E007F) without reporting an error, so they vanished instead of
// becoming '?' like every other character GBK cannot hold, and byte counts of
// the converted text came out short.
#include <gtest/gtest.h>

#include <string>

#include "base/gbk.h"

namespace qinglan::net {
namespace {

using base::utf8_to_gbk;

TEST(GbkRegression, CharactersThatIconvDropsBecomeQuestionMarks) {
  const struct {
    const char* what;
    std::string utf8;
    std::string gbk;
  } cases[] = {
      {"U+E0000", "\xF3\xA0\x80\x80", "?"},
      {"U+E0001 between letters", "a\xF3\xA0\x80\x81z", "a?z"},
      {"U+E007F after a CJK character", "\xE9\x9D\x92\xF3\xA0\x81\xBF", "\xC7\xE0?"},
      {"U+E0080, the next one, which iconv reports", "\xF3\xA0\x82\x80", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_gbk(c.utf8), c.gbk) << c.what;
}

}  // namespace
}  // namespace qinglan::net

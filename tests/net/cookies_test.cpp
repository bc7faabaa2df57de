/*
 * Table-driven checks of the cookie helpers. merge_cookies rewrites both of its strings in place:
 * the response's items come first, joined by "; ", and old items follow unless the response named
 * them. cookie_name and unique_items are checked on their own.
 */
#include "net/cookies.h"

#include <gtest/gtest.h>

namespace qinglan::net {
namespace {

// One row of the merge table: the two inputs, then what each string must hold afterwards, and a
// label printed when the row fails.
struct MergeCase {
  const char* what;
  const char* cookies;
  const char* response_cookies;
  const char* merged;
  const char* response_after;
};

TEST(MergeCookies, PutsNewItemsFirstAndDropsDeletedAndDuplicates) {
  const MergeCase cases[] = {
      {"new first, then remaining old", "a=1; b=2", "c=3", "c=3; a=1; b=2", "c=3"},
      {"response replaces by name", "a=1; b=2", "b=9", "b=9; a=1", "b=9"},
      {"deleted removes the cookie", "a=1; b=2", "a=deleted", "b=2", "a=deleted"},
      {"names compare with case", "A=1", "a=2", "a=2; A=1", "a=2"},
      {"first of old items with one name", "a=1; a=2", "", "a=1", ""},
      {"no response cookie still cleans", " a = 1 ; b=deleted; a=1", "", "a=1", ""},
      {"exact duplicates in the response", "", "x=1; x=1", "x=1", "x=1;x=1"},
      {"spaces go from both", "a = 1", " b = 2 ; c=3", "b=2; c=3; a=1", "b=2;c=3"},
      {"ideographic spaces too",
       "a=\xA1\xA1"
       "1",
       "", "a=1", ""},
      {"empty stays empty", "", "", "", ""},
  };
  for (const MergeCase& c : cases) {
    std::string cookies = c.cookies;
    std::string response = c.response_cookies;
    // Both arguments are in-out. The response string also comes back rewritten, with its spaces
    // removed and its items joined by a bare ";", as the duplicates and spaces rows show.
    merge_cookies(cookies, response);
    EXPECT_EQ(cookies, c.merged) << c.what;
    EXPECT_EQ(response, c.response_after) << c.what;
  }
}

TEST(CookieName, IsTheTrimmedTextBeforeTheFirstEquals) {
  EXPECT_EQ(cookie_name(" sid =a=b"), "sid");
  EXPECT_EQ(cookie_name(" flag "), "flag");
  // A leading "=" gives an empty name, not the value.
  EXPECT_EQ(cookie_name("=v"), "");
}

TEST(UniqueItems, KeepsTheFirstOfEqualPiecesInOrder) {
  EXPECT_EQ(unique_items("b; a; b; c; a", "; "), "b; a; c");
  EXPECT_EQ(unique_items("a; A", "; "), "a; A");
  // The trailing separator leaves an empty last piece, and it does not appear in the result.
  EXPECT_EQ(unique_items("a; a; ", "; "), "a");
  EXPECT_EQ(unique_items("", "; "), "");
}

}  // namespace
}  // namespace qinglan::net

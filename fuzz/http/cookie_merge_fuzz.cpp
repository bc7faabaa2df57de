// Merging a response's cookies into the caller's. For cookie lists of any
// shape the result has no spaces, no "=deleted" items and no duplicates; it
// holds the response's items first, in order, then the caller's items whose
// names neither the response nor an earlier item set; and nothing else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/common/fuzz_input.h"
#include "net/cookies.h"
#include "net/gbk_text.h"

namespace {

using namespace qinglan::net;
using qinglan::fuzz::FuzzInput;
using qinglan::fuzz::require;

constexpr std::string_view kPieces[] = {"a",        "b",        "ID",       "=",        "1",
                                        "x y",      " ",        ";",        "; ",       "deleted",
                                        "=deleted", "\xC7\xE0", "\xA1\xA1", "\x81\x41", "\t"};

bool contains(const std::vector<std::string>& items, std::string_view item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// The items of a merged or input list as the merge sees them: spaces gone,
// split at ";".
std::vector<std::string> items_of(std::string_view list) {
  return split_text(remove_spaces(list), ";");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::string old_cookies = in.text_from(kPieces, 16);
  const std::string response = in.text_from(kPieces, 16);
  std::string cookies = old_cookies;
  std::string response_cookies = response;
  merge_cookies(cookies, response_cookies);

  require(response_cookies == remove_spaces(response), "the response's cookies lose their spaces");
  const std::vector<std::string> merged = split_text(cookies, "; ");
  std::vector<std::string> seen;
  for (const std::string& item : merged) {
    require(remove_spaces(item) == item, "merged items hold no spaces");
    require(!item.ends_with("=deleted"), "deleted items are dropped");
    require(!contains(seen, item), "merged items are unique");
    seen.push_back(item);
  }

  // An old item is kept unless its name was set already, by the response or
  // by an old item kept before it.
  std::vector<std::string> kept = items_of(response);
  std::vector<std::string> names;
  names.reserve(kept.size());
  for (const std::string& item : kept) names.push_back(cookie_name(item));
  for (const std::string& item : items_of(old_cookies)) {
    if (contains(names, cookie_name(item))) continue;
    names.push_back(cookie_name(item));
    kept.push_back(item);
  }
  std::vector<std::string> expected;
  for (const std::string& item : kept)
    if (!item.ends_with("=deleted") && !contains(expected, item)) expected.push_back(item);
  // An empty last item leaves only a trailing separator, which is no item.
  if (!expected.empty() && expected.back().empty()) expected.pop_back();
  require(merged == expected, "the response's items, then the caller's that it did not set");
  return 0;
}

/*
 * Merges cookie texts by name on GBK bytes: items come from split_text, a name is the trimmed text
 * before "=", and merge_cookies lays response items before surviving old items, then drops
 * "=deleted" items and exact duplicates through unique_items.
 */
#include "net/cookies.h"

#include <algorithm>
#include <vector>

#include "net/gbk_text.h"

namespace qinglan::net {
namespace {

constexpr std::string_view kDeleted = "=deleted";

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out.append(separator);
    out += pieces[i];
  }
  return out;
}

}  // namespace

std::string cookie_name(std::string_view item) {
  std::size_t equals = find_text(item, "=");
  return trim_spaces(equals == not_found ? item : item.substr(0, equals));
}

std::string unique_items(std::string_view text, std::string_view separator) {
  std::vector<std::string> kept;
  for (std::string& piece : split_text(text, separator)) {
    if (std::find(kept.begin(), kept.end(), piece) == kept.end()) kept.push_back(std::move(piece));
  }
  return join(kept, separator);
}

void merge_cookies(std::string& cookies, std::string& response_cookies) {
  cookies = remove_spaces(cookies);
  response_cookies = remove_spaces(response_cookies);
  std::vector<std::string> merged = split_text(response_cookies, ";");
  // Kept old items join merged, so a later old item with the same name is dropped too: cookies
  // "a=1;a=2" with response "b=3" gives "b=3; a=1".
  for (std::string& old_item : split_text(cookies, ";")) {
    std::string name = cookie_name(old_item);
    bool replaced = std::any_of(merged.begin(), merged.end(),
                                [&](const std::string& item) { return cookie_name(item) == name; });
    if (!replaced) merged.push_back(std::move(old_item));
  }
  std::vector<std::string> live;
  for (std::string& item : merged) {
    // Spaces are already gone, so "sid = deleted" matches as "sid=deleted".
    if (!item.ends_with(kDeleted)) live.push_back(std::move(item));
  }
  cookies = unique_items(join(live, "; "), "; ");
}

}  // namespace qinglan::net

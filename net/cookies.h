// Cookie texts as the request routine keeps them: name=value items separated
// by "; ", GBK bytes.
#pragma once

#include <string>
#include <string_view>

namespace qinglan::net {

// Merges the cookies a response set into the caller's cookies. Both lose
// their spaces; `cookies` becomes the response's items followed by each old
// item whose name is not in the list yet (neither set by the response nor by
// an earlier old item), without "=deleted" items and without exact duplicates.
void merge_cookies(std::string& cookies, std::string& response_cookies);

// The text before the first "=", trimmed; the whole item trimmed without "=".
std::string cookie_name(std::string_view item);

// The pieces of `text` at `separator` with later exact duplicates dropped,
// joined again with `separator`.
std::string unique_items(std::string_view text, std::string_view separator);

}  // namespace qinglan::net

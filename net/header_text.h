// The header texts of one request: the user agent and header lines sent, and
// what the caller's variables receive from the response's header block. GBK
// bytes throughout.
#pragma once

#include <string>
#include <string_view>

namespace qinglan::net {

inline constexpr std::string_view kDefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; ZUVIA; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";

// The value of a "User-Agent:" line in `extra_headers` (name in any letter
// case), trimmed; the default user agent when there is none.
std::string user_agent_for(std::string_view extra_headers);

// Completes the caller's header lines with the defaults whose names are
// missing (letter case respected): Referer (the address), Accept,
// Accept-Language and Content-Type, then a Cookie line when `cookies` is not
// empty. Lines are separated by CR LF, with none at the end.
void complete_header_text(std::string& extra_headers, std::string_view address,
                          std::string_view cookies);

// The caller's variables that the response's header block fills.
struct ResponseFields {
  std::string* cookies = nullptr;  // merged with the response's cookies when supplied
  std::string& response_cookies;   // the response's name=value items, "; " between
  std::string& location;           // the redirect target, else the whole header block
};

// Scans the raw header block of a response (lines ended by CR LF; empty when
// there was none) into the caller's variables.
void take_response_headers(std::string_view header_block, const ResponseFields& fields);

}  // namespace qinglan::net

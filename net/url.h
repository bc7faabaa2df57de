// Splitting a request address into the host, port and path of the request.
// Addresses are GBK bytes; a missing scheme means plain HTTP.
#pragma once

#include <string>
#include <string_view>

namespace qinglan::net {

// The host in lower case, with its ":port" when `keep_port` is true.
std::string url_host(std::string_view address, bool keep_port = false);
// The explicit port after the host (leading digits; 0, the scheme's default,
// when none; -1 when beyond 65535), else 443 for an https address and 80 for
// every other.
int url_port(std::string_view address);
// The rest of the address from the first "/" after the host, its letter case
// and query kept; "/" when nothing follows the host.
std::string url_path(std::string_view address);
// Whether the address, in any letter case, begins with "https".
bool is_secure_address(std::string_view address);

}  // namespace qinglan::net

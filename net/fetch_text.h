// How handlers obtain a text from the maker's server, as a function they are
// given, so that tests pass their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qinglan::net {

// GET the address; the body as GBK bytes, empty on any failure. The program
// passes fetch_text (net/http.h).
using FetchText = std::function<std::string(std::string_view address)>;

}  // namespace qinglan::net

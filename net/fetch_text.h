// How the web handlers obtain a text from the maker's server.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qinglan::web {

// GET the address; the body as GBK bytes, empty on any failure. The program
// passes net::fetch_text.
using FetchText = std::function<std::string(std::string_view address)>;

}  // namespace qinglan::web

// Which addresses from the maker's server an embedded browser may be sent to.
#pragma once

#include <string_view>

#include "web/system_browser.h"

namespace qinglan::web {

// A web address (http or https, any letter case), or the empty text that a
// failed fetch leaves, which loads nothing. Anything else (file:, a local
// path, a script) would let the server make the browser show local files or
// run something of its own, so it leaves the browser on its page.
inline bool browser_may_load(std::string_view server_address) {
  return server_address.empty() || is_web_address(server_address);
}

}  // namespace qinglan::web

// Opening a page in the user's own browser.
#pragma once

#include <string>
#include <string_view>

namespace qinglan::web {

// The desktop program that shows an address in the default browser. Tests
// put a recorder here.
class SystemBrowser {
 public:
  virtual ~SystemBrowser() = default;
  // Starts the opener with the address as its only argument; false when no
  // opener program can be found.
  virtual bool launch(const std::string& address) = 0;
};

// True for an http:// or https:// address (scheme in any letter case).
bool is_web_address(std::string_view address);

// The address the opener is given: a web address unchanged, one that starts
// with "www." with "http://" in front, anything else empty (nothing to open).
std::string browser_address(std::string_view address);

// The addresses come from the maker's server, so only web addresses reach
// the opener: a file, script or option-like text opens nothing. False when
// nothing was opened: the address was refused or no opener program exists.
bool open_in_system_browser(std::string_view address, SystemBrowser& browser);

}  // namespace qinglan::web

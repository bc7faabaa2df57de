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
  // opener program can be found or it could not open the address.
  virtual bool launch(const std::string& address) = 0;
};

// True for an http:// or https:// address (scheme in any letter case).
bool is_web_address(std::string_view address);

// The address the opener is given, rebuilt from its parts so that whatever
// the text holds reaches the browser as one web address: the scheme in small
// letters, a host that holds only the characters a host may hold, and the
// rest with every byte outside the characters of an address (blanks, quotes,
// backslashes, non-ASCII bytes, a "%" that starts no escape) written as %XX.
// A text starting with "www." gets "http://" in front. Empty (nothing to
// open) for anything else: another scheme, no host, a host with other
// characters, or a control character anywhere (line ends included).
std::string browser_address(std::string_view address);

// The addresses come from the maker's server, so only web addresses reach
// the opener: a file, script or option-like text opens nothing. False when
// nothing was opened: the address was refused or the opener failed.
bool open_in_system_browser(std::string_view address, SystemBrowser& browser);

}  // namespace qinglan::web

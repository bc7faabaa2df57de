#include "web/system_browser.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace qinglan::web {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

bool is_web_address(std::string_view address) {
  constexpr std::array<std::string_view, 2> kSchemes{"http://", "https://"};
  return std::any_of(kSchemes.begin(), kSchemes.end(), [address](std::string_view scheme) {
    return starts_with_ignoring_case(address, scheme);
  });
}

std::string browser_address(std::string_view address) {
  if (is_web_address(address)) return std::string(address);
  // What people type for a site: the browser would add the scheme itself.
  if (starts_with_ignoring_case(address, "www.") && address.size() > 4)
    return "http://" + std::string(address);
  return {};
}

bool open_in_system_browser(std::string_view address, SystemBrowser& browser) {
  const std::string target = browser_address(address);
  return !target.empty() && browser.launch(target);
}

}  // namespace qinglan::web

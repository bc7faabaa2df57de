// The real system browser: the desktop's opener program (xdg-open).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "web/system_browser.h"

namespace qinglan::web {

// The first absolute directory of the search path (PATH's form) that holds an
// executable `program`. Empty and relative entries are skipped so that nothing
// is ever started from the working directory.
std::optional<std::string> find_program(std::string_view search_path, std::string_view program);

class DesktopBrowser final : public SystemBrowser {
 public:
  // By default xdg-open, looked up on PATH at each launch.
  DesktopBrowser();
  DesktopBrowser(std::string search_path, std::string program);

  // Starts the opener directly (no shell) with the address as its single
  // argument, stdin from /dev/null and none of our other descriptors. The
  // opener is detached and reaped at once: we end right after opening.
  bool launch(const std::string& address) override;

 private:
  std::string searchPath_;
  std::string program_;
};

}  // namespace qinglan::web

// The real system browser: the desktop's opener program (xdg-open).
#pragma once

#include <chrono>
#include <functional>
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
  // How long the opener gets to say whether it could open the address: long
  // enough for an opener that hands the address to a running browser, short
  // enough that a user who clicked waits no longer.
  static constexpr std::chrono::milliseconds kVerdictWait{2500};
  // Called while waiting for the verdict, so the windows go on working.
  using Pause = std::function<void(std::int32_t ms)>;

  // By default xdg-open, looked up on PATH at each launch; the wait handles
  // the user-interface thread's events.
  DesktopBrowser();
  DesktopBrowser(std::string search_path, std::string program,
                 std::chrono::milliseconds verdict_wait = kVerdictWait, Pause pause = {});

  // Starts the opener directly (no shell) with the rebuilt address as its
  // single argument, stdin from /dev/null and none of our other descriptors,
  // detached from us. Then waits up to the verdict wait for it to end: false
  // when it fails (no opener, non-zero exit, killed), true when it succeeds
  // or is still running then (it may be the browser itself staying open).
  bool launch(const std::string& address) override;

 private:
  std::string searchPath_;
  std::string program_;
  std::chrono::milliseconds verdictWait_;
  Pause pause_;
};

}  // namespace qinglan::web

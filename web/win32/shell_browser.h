// The real system browser on Windows: the shell's handler for web addresses.
#pragma once

#include "web/system_browser.h"

namespace qinglan::web {

class ShellBrowser final : public SystemBrowser {
 public:
  // The shell's "open" (ShellExecuteExW, without its error boxes) on the rebuilt address
  // (browser_address) alone: no parameters, no working directory. Only http and https addresses
  // get through, so the shell never starts a program or opens a file here, and the registered
  // browser receives the address as one argument. False when the address is refused or the
  // shell found nothing to open it with.
  bool launch(const std::string& address) override;
};

}  // namespace qinglan::web

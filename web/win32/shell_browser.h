// The real system browser on Windows: the shell's handler for web addresses.
#pragma once

#include "web/system_browser.h"

namespace qinglan::web {

class ShellBrowser final : public SystemBrowser {
 public:
  // The shell's "open" (ShellExecuteExW, without its error boxes) on the address alone: no
  // parameters, no working directory. open_in_system_browser lets only http and https addresses
  // through, so the shell never starts a program or opens a file here.
  // False when the shell found nothing to open it with.
  bool launch(const std::string& address) override;
};

}  // namespace qinglan::web

// The shell's opener: an address that nothing on the system handles opens
// nothing and says so, which is what makes the service window show its
// message. (A web address would start the host's real browser, so no case
// here opens one.)
#include "web/win32/shell_browser.h"

#include <gtest/gtest.h>

namespace qinglan::web {
namespace {

TEST(ShellBrowser, AnAddressNothingHandlesIsReportedAsNotOpened) {
  ShellBrowser browser;
  for (const char* address : {"qinglan-unhandled-scheme:page", "Z:\\no\\such\\file.qinglan"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(browser.launch(address));
  }
}

}  // namespace
}  // namespace qinglan::web

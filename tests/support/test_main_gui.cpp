#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ui/qt/web_engine_setup.h"
// Xlib's macros (None, Bool) last.
#include "tests/support/managed_windows.h"

namespace {

// Tests on X take turns on one server, whose window manager may still be
// letting go of the previous test's windows; see managed_windows.h.
void wait_for_earlier_tests_windows() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string_view(platform) != "xcb") return;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  qinglan::testing::wait_until_manager_lists_no_window(display);
  XCloseDisplay(display);
}

// Loads for good the libraries named in QINGLAN_TEST_KEEP_LOADED (paths
// separated by ':'). A system library that Qt loads and unloads again while
// it runs leaves its never-freed allocations without a name in the leak
// report, so no suppression can match them; kept loaded, it is named.
void keep_libraries_loaded() {
  const char* list = std::getenv("QINGLAN_TEST_KEEP_LOADED");
  std::string_view rest = list ? list : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string path(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (path.empty()) continue;
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) {
      std::fprintf(stderr, "QINGLAN_TEST_KEEP_LOADED: %s\n", dlerror());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  keep_libraries_loaded();
  wait_for_earlier_tests_windows();

  // The browser engine is set up as the program sets it up, before the
  // application object exists.
  qinglan::ui::qt::prepareWebEngine();

  // Tests talk only to servers they start on this machine: host names other
  // than the loopback ones never resolve, so no lookup leaves the machine.
  static char engineArgs[] = "--webEngineArgs";
  static char resolverRules[] =
      "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1";
  std::vector<char*> appArgs(argv, argv + argc);
  appArgs.push_back(engineArgs);
  appArgs.push_back(resolverRules);
  int appArgc = static_cast<int>(appArgs.size());
  appArgs.push_back(nullptr);

  QApplication app(appArgc, appArgs.data());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

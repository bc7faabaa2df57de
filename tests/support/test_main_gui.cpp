#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

#include "ui/qt/web_engine_setup.h"

int main(int argc, char** argv) {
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

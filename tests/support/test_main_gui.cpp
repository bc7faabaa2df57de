#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  // The browser engine refuses to start as root inside its sandbox; it must
  // know before its first object exists, and it wants shared GL contexts
  // before the application object.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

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

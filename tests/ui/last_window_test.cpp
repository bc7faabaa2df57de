// The event loop ends when the last open window closes, not with 主窗口.
#include <QTimer>

#include "tests/ui/model_fixture.h"

namespace qinglan::ui::qt::testing {
namespace {

using LastWindow = ModelTest;

TEST_F(LastWindow, ClosingMainWindowLeavesTheLoopRunningUntilTheLastWindowCloses) {
  open(kMainWindow);
  open(kWebWindow);
  bool runningAfterMainClosed = false;
  bool webClosed = false;
  QTimer::singleShot(0, [&] {
    model.window(kMainWindow)->close();
    QTimer::singleShot(20, [&] {
      runningAfterMainClosed = true;
      webClosed = model.window(kWebWindow) && model.window(kWebWindow)->close();
    });
  });
  QTimer guard;  // ends a loop that would otherwise never end
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(10000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_TRUE(runningAfterMainClosed);
  EXPECT_TRUE(webClosed);
}

}  // namespace
}  // namespace qinglan::ui::qt::testing

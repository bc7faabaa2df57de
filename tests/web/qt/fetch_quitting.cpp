// How the program quitting meets a fetch's wait on Qt's event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "tests/web/held_fetch.h"
#include "web/fetch.h"

namespace qinglan::web {
namespace {

// The program quitting ends the wait at once with nothing; the fetch left
// behind finishes later without touching the caller.
TEST(FetchWhileDispatchingOnQt, QuittingEndsTheWaitWithAnEmptyText) {
  auto held = std::make_shared<HeldFetch>();
  std::string text = "unchanged";
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(20, [] { QCoreApplication::quit(); });
    text = fetch_while_dispatching(held->blocking)("a");
  });
  QCoreApplication::exec();
  EXPECT_EQ(text, "");
  held->release.set_value();
}

// Qt quits on its last window closing only once the program's loop runs; a
// window closed while the first start-up waits must still end the program.
TEST(FetchWhileDispatchingOnQt, TheLastWindowClosedDuringTheWaitEndsTheProgramLater) {
  HeldFetch held;
  QWidget window;
  window.show();
  QTimer::singleShot(20, [&] {
    window.close();
    held.release.set_value();
  });
  fetch_while_dispatching(held.blocking)("a");

  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  giveUp.start(5000);
  EXPECT_EQ(QCoreApplication::exec(), 0) << "the program would have gone on without a window";
}

}  // namespace
}  // namespace qinglan::web

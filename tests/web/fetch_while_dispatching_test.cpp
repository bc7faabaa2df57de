// A fetch run off the user-interface thread while that thread keeps handling
// events, as the handlers' fetches run in the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <future>
#include <thread>

#include "web/fetch.h"

namespace qinglan::web {
namespace {

using namespace std::chrono_literals;

// A fetch that only ends once the user-interface thread has let it go (or,
// should that thread never get to it, after a while, saying so).
struct HeldFetch {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  net::FetchText blocking = [released = released](std::string_view address) {
    if (released.wait_for(10s) != std::future_status::ready) return std::string("never let go");
    return "text for " + std::string(address);
  };
};

TEST(FetchWhileDispatching, EventsAreHandledUntilTheTextArrives) {
  HeldFetch held;
  bool timerRan = false;
  QTimer timer;  // owned here: it must not fire after the test
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    timerRan = true;
    held.release.set_value();
  });
  timer.start(50);
  EXPECT_EQ(fetch_while_dispatching(held.blocking)("http://a.test/x"), "text for http://a.test/x");
  EXPECT_TRUE(timerRan);
}

TEST(FetchWhileDispatching, AFetchNestedInAnotherWaitsAndBothGetTheirText) {
  HeldFetch outer, inner;
  const net::FetchText fetch = fetch_while_dispatching([&](std::string_view address) {
    return address == "outer" ? outer.blocking(address) : inner.blocking(address);
  });
  std::string innerText;
  QTimer::singleShot(20, [&] {
    outer.release.set_value();  // the outer text is back first, and waits
    QTimer::singleShot(50, [&] { inner.release.set_value(); });
    innerText = fetch("inner");
  });
  EXPECT_EQ(fetch("outer"), "text for outer");
  EXPECT_EQ(innerText, "text for inner");
}

TEST(FetchWhileDispatching, OffTheUserInterfaceThreadItSimplyRuns) {
  std::string text;
  std::thread([&] {
    text = fetch_while_dispatching([](std::string_view) { return "t"; })("a");
  }).join();
  EXPECT_EQ(text, "t");
}

// The program quitting ends the wait at once with nothing; the fetch left
// behind finishes later without touching the caller.
TEST(FetchWhileDispatching, QuittingEndsTheWaitWithAnEmptyText) {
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
TEST(FetchWhileDispatching, TheLastWindowClosedDuringTheWaitEndsTheProgramLater) {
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

// A fetch run off the user-interface thread while that thread keeps handling
// events, as the handlers' fetches run in the program, and the mailbox that
// hands work back to that thread: the cases every platform shares. How a
// quit ends the wait is the platform's (qt/, win32/).
#include "web/fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "net/transfer.h"
#include "tests/support/posted_events.h"
#include "tests/web/held_fetch.h"
#include "web/ui_thread_mailbox.h"

namespace qinglan::web {
namespace {

using testing::post_event_after;

class FetchWhileDispatching : public ::testing::Test {
 protected:
  void TearDown() override { testing::drop_posted_events(); }
  testing::UserInterfaceThread userInterfaceThread_;
};

TEST_F(FetchWhileDispatching, EventsAreHandledUntilTheTextArrives) {
  HeldFetch held;
  bool handled = false;
  post_event_after(50, [&] {
    handled = true;
    held.release.set_value();
  });
  EXPECT_EQ(fetch_while_dispatching(held.blocking)("http://a.test/x"), "text for http://a.test/x");
  EXPECT_TRUE(handled);
}

TEST_F(FetchWhileDispatching, AFetchNestedInAnotherWaitsAndBothGetTheirText) {
  HeldFetch outer, inner;
  const net::FetchText fetch = fetch_while_dispatching([&](std::string_view address) {
    return address == "outer" ? outer.blocking(address) : inner.blocking(address);
  });
  std::string innerText;
  post_event_after(20, [&] {
    outer.release.set_value();  // the outer text is back first, and waits
    post_event_after(50, [&] { inner.release.set_value(); });
    innerText = fetch("inner");
  });
  EXPECT_EQ(fetch("outer"), "text for outer");
  EXPECT_EQ(innerText, "text for inner");
}

TEST_F(FetchWhileDispatching, TheWindowStopsWaitingASecondPastTheTransfersDeadline) {
  const net::TransferLimits limits = net::transfer_limits();
  net::TransferLimits short_limits = limits;
  short_limits.total = std::chrono::milliseconds(200);
  net::set_transfer_limits(short_limits);
  HeldFetch held;  // never let go by the window
  bool handled = false;
  post_event_after(50, [&] { handled = true; });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fetch_while_dispatching(held.blocking)("a"), "");
  const auto waited = std::chrono::steady_clock::now() - start;
  held.release.set_value();
  net::set_transfer_limits(limits);
  EXPECT_TRUE(handled);
  EXPECT_GE(waited, std::chrono::milliseconds(1200));
  EXPECT_LT(waited, std::chrono::seconds(8)) << "waited as long as the fetch held";
}

TEST_F(FetchWhileDispatching, OffTheUserInterfaceThreadItSimplyRuns) {
  std::string text;
  std::thread::id ranOn;
  std::thread::id caller;
  std::thread([&] {
    caller = std::this_thread::get_id();
    text = fetch_while_dispatching([&](std::string_view) {
      ranOn = std::this_thread::get_id();
      return "t";
    })("a");
  }).join();
  EXPECT_EQ(text, "t");
  EXPECT_EQ(ranOn, caller);
}

TEST_F(FetchWhileDispatching, TheMailboxRunsWorkFromOtherThreadsOnItsOwnThread) {
  UiThreadMailbox mailbox;
  std::thread::id ranOn;
  int runs = 0;
  std::thread([sender = mailbox.sender(), &ranOn, &runs] {
    for (int i = 0; i < 3; ++i)
      sender.post([&] {
        ranOn = std::this_thread::get_id();
        ++runs;
      });
  }).join();
  testing::dispatch_events_until([&] { return runs == 3; });
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(FetchWhileDispatching, WorkPostedToAGoneMailboxNeverRuns) {
  bool ran = false;
  {
    auto mailbox = std::make_unique<UiThreadMailbox>();
    const auto sender = mailbox->sender();
    sender.post([&] { ran = true; });  // waiting when the mailbox goes
    mailbox.reset();
    sender.post([&] { ran = true; });  // after it has gone
  }
  bool settled = false;
  post_event_after(50, [&] { settled = true; });
  testing::dispatch_events_until([&] { return settled; });
  EXPECT_TRUE(settled);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace qinglan::web

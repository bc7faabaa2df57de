// A fetch run off the user-interface thread while that thread keeps
// dispatching its messages, and the mailbox that hands work back to it, on
// Win32's message queue.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <thread>

#include "web/fetch.h"
#include "web/ui_thread_mailbox.h"

namespace qinglan::web {
namespace {

using namespace std::chrono_literals;

// Work run by a thread timer, that is by a dispatched WM_TIMER message.
std::map<UINT_PTR, std::function<void()>>& timed_work() {
  static std::map<UINT_PTR, std::function<void()>> work;
  return work;
}

void CALLBACK run_timed(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto node = timed_work().extract(id);
  if (!node.empty()) node.mapped()();
}

void after(UINT milliseconds, std::function<void()> work) {
  timed_work()[SetTimer(nullptr, 0, milliseconds, run_timed)] = std::move(work);
}

// Dispatches this thread's messages until `done` or a few seconds have gone.
void dispatch_until(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + 5s;
  MSG message;
  while (!done() && std::chrono::steady_clock::now() < until) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(1);
  }
}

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

class FetchWin32 : public ::testing::Test {
 protected:
  // The thread owns a (hidden) window, as the program's user-interface
  // thread does.
  void SetUp() override {
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window_);
    timed_work().clear();
  }
  HWND window_ = nullptr;
};

TEST_F(FetchWin32, MessagesAreDispatchedUntilTheTextArrives) {
  HeldFetch held;
  bool timerRan = false;
  after(50, [&] {
    timerRan = true;
    held.release.set_value();
  });
  EXPECT_EQ(fetch_while_dispatching(held.blocking)("http://a.test/x"), "text for http://a.test/x");
  EXPECT_TRUE(timerRan);
}

TEST_F(FetchWin32, AFetchNestedInAnotherWaitsAndBothGetTheirText) {
  HeldFetch outer, inner;
  const net::FetchText fetch = fetch_while_dispatching([&](std::string_view address) {
    return address == "outer" ? outer.blocking(address) : inner.blocking(address);
  });
  std::string innerText;
  after(20, [&] {
    outer.release.set_value();  // the outer text is back first, and waits
    after(50, [&] { inner.release.set_value(); });
    innerText = fetch("inner");
  });
  EXPECT_EQ(fetch("outer"), "text for outer");
  EXPECT_EQ(innerText, "text for inner");
}

TEST_F(FetchWin32, OffTheUserInterfaceThreadItSimplyRuns) {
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

// The program quitting ends the wait at once with nothing, and the quit
// message is left for the program's own loop; the fetch left behind finishes
// later without touching the caller.
TEST_F(FetchWin32, QuittingEndsTheWaitWithAnEmptyTextAndKeepsTheQuit) {
  auto held = std::make_shared<HeldFetch>();
  after(20, [] { PostQuitMessage(3); });
  EXPECT_EQ(fetch_while_dispatching(held->blocking)("a"), "");
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 3u);
  held->release.set_value();
}

TEST_F(FetchWin32, MailboxRunsWorkFromOtherThreadsOnItsOwnThread) {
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
  dispatch_until([&] { return runs == 3; });
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(FetchWin32, WorkPostedToAGoneMailboxNeverRuns) {
  bool ran = false;
  {
    auto mailbox = std::make_unique<UiThreadMailbox>();
    const auto sender = mailbox->sender();
    sender.post([&] { ran = true; });  // waiting when the mailbox goes
    mailbox.reset();
    sender.post([&] { ran = true; });  // after it has gone
  }
  bool settled = false;
  after(50, [&] { settled = true; });
  dispatch_until([&] { return settled; });
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace qinglan::web

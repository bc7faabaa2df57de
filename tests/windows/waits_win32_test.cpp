// The waits on Win32: their lengths, that the pumping ones dispatch the
// thread's messages as they arrive and sleep in between, and that the plain
// sleep dispatches nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "binding/waits.h"
#include "tests/support/wait_cases.h"

namespace qinglan::binding {
namespace {

using Clock = std::chrono::steady_clock;
using testing::elapsed_ms;

double cpu_ms() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ticks = [](FILETIME t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e4;
}

// A message-only window that notes when its messages arrive.
class Receiver {
 public:
  Receiver() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Receiver::procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"qinglan_wait_receiver";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Receiver() { DestroyWindow(window_); }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  HWND window() const { return window_; }
  // Milliseconds after `since` at which each message arrived.
  std::vector<double> arrivals;
  Clock::time_point since = Clock::now();

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_APP || message == WM_TIMER) {
      auto* self = reinterpret_cast<Receiver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      if (message == WM_TIMER) KillTimer(window, w);
      self->arrivals.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - self->since).count());
      return 0;
    }
    return DefWindowProcW(window, message, w, l);
  }
  HWND window_ = nullptr;
};

TEST(Win32Waits, LastAtLeastTheirLengthAndNotMuchLonger) {
  auto cases = testing::timed_waits();
  cases.push_back({"wait_microseconds, below a millisecond", [] { wait_microseconds(700); }, 0.7});
  for (const testing::TimedWait& c : cases) {
    const double took = elapsed_ms(c.wait);
    EXPECT_GE(took, c.ms) << c.name;
    EXPECT_LT(took, c.ms + 500) << c.name;
  }
}

TEST(Win32Waits, NothingToWaitReturnsAtOnce) {
  for (const auto& wait : testing::waits_with_nothing_to_wait()) EXPECT_LT(elapsed_ms(wait), 20);
}

// A message posted before the wait stands for a click during it.
bool dispatched_during(const std::function<void()>& wait) {
  Receiver receiver;
  PostMessageW(receiver.window(), WM_APP, 0, 0);
  wait();
  bool during = !receiver.arrivals.empty();
  process_pending_events();  // leaves nothing for the next case
  return during;
}

TEST(Win32Waits, PumpingWaitsDispatchMessagesAndThePlainSleepDoesNot) {
  for (const testing::DispatchCase& c : testing::dispatch_cases())
    EXPECT_EQ(dispatched_during(c.wait), c.dispatches) << c.name;
}

TEST(Win32Waits, AMessageIsHandledWhenItArrivesNotWhenTheWaitEnds) {
  Receiver receiver;
  receiver.since = Clock::now();
  SetTimer(receiver.window(), 1, 10, nullptr);
  precise_wait(300);
  ASSERT_EQ(receiver.arrivals.size(), 1u);
  EXPECT_LT(receiver.arrivals[0], 250);
}

TEST(Win32Waits, PumpingWaitsSleepBetweenMessagesInsteadOfSpinning) {
  for (const auto& wait : std::initializer_list<std::function<void()>>{[] { pump_events_for(300); },
                                                                       [] { precise_wait(300); }}) {
    double cpuBefore = cpu_ms();
    double wall = elapsed_ms(wait);
    EXPECT_LT(cpu_ms() - cpuBefore, wall / 2);  // a busy loop would use all of it
  }
}

// The plain sleep wakes when messages arrive (the window system may have its
// own work to do then) but handles none of them, neither posted nor sent from
// another thread, and does not spin on the ones it leaves waiting.
TEST(Win32Waits, APlainSleepLeavesArrivingMessagesWaitingWithoutSpinning) {
  Receiver receiver;
  PostMessageW(receiver.window(), WM_APP, 0, 0);
  SetTimer(receiver.window(), 1, 10, nullptr);
  std::thread sender([&] {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(receiver.window(), WM_APP, 0, 0, SMTO_NORMAL, 5000, &answer);
  });
  double cpuBefore = cpu_ms();
  double took = elapsed_ms([] { plain_sleep(300); });
  EXPECT_LT(cpu_ms() - cpuBefore, took / 2);
  EXPECT_TRUE(receiver.arrivals.empty());
  for (int i = 0; i < 100 && receiver.arrivals.size() < 3; ++i) precise_wait(10);
  EXPECT_EQ(receiver.arrivals.size(), 3u) << "posted, timer and sent, after the sleep";
  sender.join();
}

// A quit request during a nested wait belongs to the program's own message
// loop: the wait neither swallows it nor ends early or spins on it.
TEST(Win32Waits, AQuitMessageOutlivesTheWait) {
  PostQuitMessage(3);
  double cpuBefore = cpu_ms();
  double took = elapsed_ms([] { precise_wait(200); });
  EXPECT_GE(took, 200);
  EXPECT_LT(cpu_ms() - cpuBefore, took / 2);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 3u);
}

TEST(Win32Waits, OnAThreadWithoutWindowsTheWaitsStillEndOnTime) {
  double took = 0;
  std::thread([&] { took = elapsed_ms([] { precise_wait(40); }); }).join();
  EXPECT_GE(took, 40);
  EXPECT_LT(took, 540);
}

TEST(Win32Waits, PlainSleepHookReplacesTheSleep) {
  std::vector<int> slept;
  set_plain_sleep_hook([&](int ms) { slept.push_back(ms); });
  EXPECT_LT(elapsed_ms([] { plain_sleep(5000); }), 20);
  set_plain_sleep_hook({});
  EXPECT_EQ(slept, std::vector<int>{5000});
}

}  // namespace
}  // namespace qinglan::binding

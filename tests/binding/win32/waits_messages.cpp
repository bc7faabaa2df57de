// The waits and Win32's message queue: what the plain sleep does with the
// messages that arrive, and a quit request during a wait. The cases every
// platform shares are in waits_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "binding/waits.h"
#include "tests/support/posted_events.h"

namespace qinglan::binding {
namespace {

using Clock = std::chrono::steady_clock;
using testing::process_cpu_ms;

double elapsed_ms(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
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
  double cpuBefore = process_cpu_ms();
  double took = elapsed_ms([] { plain_sleep(300); });
  EXPECT_LT(process_cpu_ms() - cpuBefore, took / 2);
  EXPECT_TRUE(receiver.arrivals.empty());
  for (int i = 0; i < 100 && receiver.arrivals.size() < 3; ++i) precise_wait(10);
  EXPECT_EQ(receiver.arrivals.size(), 3u) << "posted, timer and sent, after the sleep";
  sender.join();
}

// A quit request during a nested wait belongs to the program's own message
// loop: the wait neither swallows it nor ends early or spins on it.
TEST(Win32Waits, AQuitMessageOutlivesTheWait) {
  PostQuitMessage(3);
  double cpuBefore = process_cpu_ms();
  double took = elapsed_ms([] { precise_wait(200); });
  EXPECT_GE(took, 200);
  EXPECT_LT(process_cpu_ms() - cpuBefore, took / 2);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 3u);
}

}  // namespace
}  // namespace qinglan::binding

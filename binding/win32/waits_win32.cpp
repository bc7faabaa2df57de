// The waits on Win32: a waitable timer, with the thread's messages
// dispatched while it runs for the pumping waits.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "binding/waits.h"
#include "binding/waits_platform.h"
#include "binding/win32/message_pump.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace qinglan::binding {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Clock = std::chrono::steady_clock;

class WaitableTimer {
 public:
  // A high-resolution timer where the system has them; a classic one (about
  // a millisecond of slack) where it does not.
  WaitableTimer() {
    handle_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                     TIMER_ALL_ACCESS);
    if (!handle_) handle_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
  }
  ~WaitableTimer() {
    if (handle_) CloseHandle(handle_);
  }
  WaitableTimer(const WaitableTimer&) = delete;
  WaitableTimer& operator=(const WaitableTimer&) = delete;

  // Due `left` from now, in the timer's 100 ns steps, rounded up.
  bool set(nanoseconds left) {
    if (!handle_) return false;
    LARGE_INTEGER due;
    due.QuadPart = -std::max<long long>(1, (left.count() + 99) / 100);
    return SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE);
  }
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// Sleeps in the system until the deadline; with `dispatch`, every message
// that arrives meanwhile is handled at once. Without it nothing is handled,
// yet the thread still wakes for arriving messages and only marks them seen:
// where the system does its own window work while a thread waits for messages
// (Wine takes the window manager's focus hand-overs there), that work is done
// as it comes, not at the next pumping wait, where a hand-over that is stale
// by then would pull the foreground back to this program just when keys are
// sent to another window. The clock has the last word: a timer that fires
// early is set again for what is left.
void wait_until(Clock::time_point deadline, bool dispatch) {
  WaitableTimer timer;
  while (Clock::now() < deadline) {
    if (!timer.set(deadline - Clock::now())) {
      // No timer: sleep in short slices, still handling messages between them.
      if (dispatch) dispatch = win32::dispatch_pending_messages();
      std::this_thread::sleep_for(std::min<nanoseconds>(deadline - Clock::now(), milliseconds(1)));
      continue;
    }
    HANDLE handle = timer.handle();
    for (;;) {
      DWORD woke = MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT,
                                               dispatch ? MWMO_INPUTAVAILABLE : 0);
      if (woke == WAIT_OBJECT_0) break;
      if (woke == WAIT_OBJECT_0 + 1) {
        if (dispatch)
          dispatch = win32::dispatch_pending_messages();
        else
          GetQueueStatus(QS_ALLINPUT);  // seen: no wake again for the same ones
        continue;
      }
      // A failed wait must neither spin nor block for ever.
      std::this_thread::sleep_until(deadline);
      return;
    }
  }
}

}  // namespace

void platform::wait_dispatching(nanoseconds length) {
  if (length <= nanoseconds::zero()) return;
  wait_until(Clock::now() + length, true);
}

void platform::sleep_without_dispatching(milliseconds length) {
  wait_until(Clock::now() + length, false);
}

void process_pending_events() {
  win32::dispatch_pending_messages();
}

namespace {

// Set and used on the user-interface thread only.
win32::MessageDispatch& message_dispatch() {
  static win32::MessageDispatch dispatch;
  return dispatch;
}

}  // namespace

void win32::set_message_dispatch(MessageDispatch dispatch) {
  message_dispatch() = std::move(dispatch);
}

bool win32::dispatch_pending_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    // A copy: a handler run by this message may set another dispatch.
    if (const MessageDispatch dispatch = message_dispatch()) {
      dispatch(message);
    } else {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

}  // namespace qinglan::binding

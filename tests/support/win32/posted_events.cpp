/*
 * Runs queued callbacks on the thread's message loop for tests. Each callback is stored in one
 * shared map under a fresh id. That id travels either as the wParam of a private posted message or
 * as the id of a timer on one hidden message-only window. The window procedure takes the entry out
 * by id and runs it, so each callback runs at most once, and clearing the map cancels anything not
 * yet delivered. dispatch_events_until pumps the queue until a condition holds or five seconds
 * pass.
 */
#include "tests/support/posted_events.h"

#include <windows.h>

#include <chrono>
#include <map>

namespace qinglan::testing {
namespace {

constexpr UINT kPosted = WM_APP + 1;

// Work by the id its message or timer carries.
std::map<UINT_PTR, std::function<void()>>& pending() {
  static std::map<UINT_PTR, std::function<void()>> work;
  return work;
}

LRESULT CALLBACK receive(HWND window, UINT message, WPARAM id, LPARAM l) {
  if (message != kPosted && message != WM_TIMER) return DefWindowProcW(window, message, id, l);
  // Windows timers repeat until killed, so killing the timer on its first tick makes
  // post_event_after fire only once.
  if (message == WM_TIMER) KillTimer(window, id);
  // The entry is taken out before it is called, so a callback may post more work safely; an id
  // that was already dropped finds nothing and is ignored.
  auto node = pending().extract(id);
  if (!node.empty()) node.mapped()();
  return 0;
}

// A message-only window of the thread that made it first: it receives what
// is posted, and no broadcast of another program's ever waits for it.
HWND receiver() {
  static const HWND window = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = receive;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"qinglan_test_posted_events";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
  }();
  return window;
}

UINT_PTR keep(std::function<void()> work) {
  static UINT_PTR last = 0;
  pending()[++last] = std::move(work);
  return last;
}

}  // namespace

UserInterfaceThread::UserInterfaceThread()
    : window_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                              nullptr)) {}

UserInterfaceThread::~UserInterfaceThread() {
  DestroyWindow(static_cast<HWND>(window_));
}

void post_event(std::function<void()> work) {
  PostMessageW(receiver(), kPosted, keep(std::move(work)), 0);
}

void post_event_after(int ms, std::function<void()> work) {
  const HWND window = receiver();
  SetTimer(window, keep(std::move(work)), static_cast<UINT>(ms), nullptr);
}

void drop_posted_events() {
  // Every id is killed as a timer, including ids posted as messages; KillTimer simply fails for
  // those, and their messages later find no entry.
  for (const auto& [id, work] : pending()) KillTimer(receiver(), id);
  pending().clear();
}

void dispatch_events_until(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  MSG message;
  // The condition is checked before each round, so this returns at once if it already holds; after
  // five seconds it gives up without failing anything.
  while (!done() && std::chrono::steady_clock::now() < until) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(1);
  }
}

double process_cpu_ms() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ticks = [](FILETIME t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  // FILETIME counts 100 ns units, which is 10,000 per millisecond: 25,000,000 ticks gives 2500 ms.
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e4;
}

}  // namespace qinglan::testing

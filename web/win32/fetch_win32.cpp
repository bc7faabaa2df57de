// Fetching a server text on Win32: the transfer runs on a thread of its own
// while the user-interface thread sleeps in MsgWaitForMultipleObjectsEx and
// dispatches its messages as they come. The window leaves the wait by the
// transfer's deadline, so the transfer runs on that thread itself rather than
// on one more of its own.
#include <windows.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "binding/win32/message_pump.h"
#include "net/transfer.h"
#include "web/fetch.h"

namespace qinglan::web {
namespace {

// Shared by the waiting handler and the fetching thread, which may outlive it.
struct Exchange {
  Exchange() : done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Exchange() {
    if (done) CloseHandle(done);
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  HANDLE done;  // manual-reset, set once the text is in
  std::mutex mutex;
  std::string text;
};

// Milliseconds from now until `deadline`, none below zero.
DWORD milliseconds_until(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

std::string fetch_dispatching(const net::FetchText& blocking, std::string_view address) {
  auto exchange = std::make_shared<Exchange>();
  if (!exchange->done) return blocking(address);
  // A transfer still running then (one over TLS to a server that holds it)
  // is left to end by itself, its text dropped.
  const auto deadline = std::chrono::steady_clock::now() + net::transfer_wait_limit();
  std::thread([exchange, blocking, address = std::string(address)] {
    const net::WaiterLeavesAtDeadline leaves;
    std::string text = blocking(address);
    std::lock_guard lock(exchange->mutex);
    exchange->text = std::move(text);
    SetEvent(exchange->done);
  }).detach();

  for (;;) {
    DWORD woke = MsgWaitForMultipleObjectsEx(1, &exchange->done, milliseconds_until(deadline),
                                             QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_TIMEOUT) return {};
    if (woke == WAIT_FAILED) {
      // Nothing left to wait on without spinning: wait for the text itself.
      if (WaitForSingleObject(exchange->done, milliseconds_until(deadline)) != WAIT_OBJECT_0)
        return {};
      break;
    }
    if (!binding::win32::dispatch_pending_messages()) return {};
  }
  std::lock_guard lock(exchange->mutex);
  return std::move(exchange->text);
}

BOOL CALLBACK found_window(HWND, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

// The user-interface thread is the one that owns the windows.
bool owns_windows() {
  bool found = false;
  EnumThreadWindows(GetCurrentThreadId(), found_window, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

net::FetchText fetch_while_dispatching(net::FetchText blocking) {
  return [blocking = std::move(blocking)](std::string_view address) {
    // A thread without windows has nothing to keep responsive.
    if (!owns_windows()) return blocking(address);
    return fetch_dispatching(blocking, address);
  };
}

}  // namespace qinglan::web

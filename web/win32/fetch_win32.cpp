// Fetching a server text on Win32: the transfer runs on a thread of its own
// while the user-interface thread sleeps in MsgWaitForMultipleObjectsEx and
// dispatches its messages as they come.
#include <windows.h>

#include <memory>
#include <mutex>
#include <thread>

#include "binding/win32/message_pump.h"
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

std::string fetch_dispatching(const net::FetchText& blocking, std::string_view address) {
  auto exchange = std::make_shared<Exchange>();
  if (!exchange->done) return blocking(address);
  std::thread([exchange, blocking, address = std::string(address)] {
    std::string text = blocking(address);
    std::lock_guard lock(exchange->mutex);
    exchange->text = std::move(text);
    SetEvent(exchange->done);
  }).detach();

  for (;;) {
    DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &exchange->done, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_FAILED) {
      // Nothing left to wait on without spinning: wait for the text itself.
      WaitForSingleObject(exchange->done, INFINITE);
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

// The mailbox on Win32: work queued under a lock and a message to a hidden
// message-only window of the user-interface thread, whose procedure runs it.
#include <windows.h>

#include <deque>
#include <mutex>

#include "web/ui_thread_mailbox.h"

namespace qinglan::web {

namespace {

constexpr UINT kWorkWaiting = WM_APP + 1;
constexpr wchar_t kClassName[] = L"QinglanUiThreadMailbox";

struct MailboxQueue {
  std::mutex mutex;
  HWND window = nullptr;  // belongs to the user-interface thread
  std::deque<std::function<void()>> work;

  // On the user-interface thread. The work runs outside the lock, one piece
  // at a time, so that a piece may post more or destroy the mailbox.
  void run_waiting() {
    for (;;) {
      std::function<void()> next;
      {
        std::lock_guard lock(mutex);
        if (!window || work.empty()) return;
        next = std::move(work.front());
        work.pop_front();
      }
      next();
    }
  }
};

LRESULT CALLBACK mailbox_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWorkWaiting) {
    // The state is held alive by the mailbox for as long as its window lives.
    auto* state = reinterpret_cast<MailboxQueue*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state) state->run_waiting();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

ATOM mailbox_class() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = mailbox_procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass);
  }();
  return atom;
}

}  // namespace

struct UiThreadMailbox::State : MailboxQueue {};

void UiThreadMailbox::Sender::post(std::function<void()> work) const {
  std::lock_guard lock(state_->mutex);
  if (!state_->window) return;
  state_->work.push_back(std::move(work));
  // One wake-up per piece is more than needed but never too few; a wake-up
  // that finds the queue empty does nothing.
  PostMessageW(state_->window, kWorkWaiting, 0, 0);
}

UiThreadMailbox::UiThreadMailbox() : state_(std::make_shared<State>()) {
  if (!mailbox_class()) return;
  state_->window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  if (state_->window)
    SetWindowLongPtrW(state_->window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(static_cast<MailboxQueue*>(state_.get())));
}

UiThreadMailbox::~UiThreadMailbox() {
  HWND window = nullptr;
  {
    std::lock_guard lock(state_->mutex);
    window = state_->window;
    state_->window = nullptr;
    state_->work.clear();
  }
  // Destroying the window drops its wake-ups still in the queue.
  if (window) DestroyWindow(window);
}

}  // namespace qinglan::web

// A top-level window made and served by a thread of its own with its own
// message loop: another program's window, as far as the window system can
// tell.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <utility>

namespace qinglan::testing {

class ThreadWindow {
 public:
  // `make` runs on the window's thread and returns the window it made.
  explicit ThreadWindow(std::function<HWND()> make) {
    std::promise<HWND> made;
    auto future = made.get_future();
    thread_ = std::thread([this, &made, make = std::move(make)] {
      HWND window = make();
      threadId_ = GetCurrentThreadId();
      made.set_value(window);
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      if (IsWindow(window)) DestroyWindow(window);
    });
    window_ = future.get();
  }
  ~ThreadWindow() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  ThreadWindow(const ThreadWindow&) = delete;
  ThreadWindow& operator=(const ThreadWindow&) = delete;

  HWND window() const { return window_; }

 private:
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  HWND window_ = nullptr;
};

}  // namespace qinglan::testing

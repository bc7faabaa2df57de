// Small owners of Win32 handles and COM pointers: each releases what it holds
// when it goes or is given another, so that no path can forget one.
#pragma once

#include <windows.h>

#include <utility>

namespace qinglan::ui::win32 {

template <typename Handle, typename Release>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {}
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, Handle{}));
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle{}; }
  void reset(Handle handle = Handle{}) {
    if (handle_) Release{}(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_{};
};

struct DeleteGdiObject {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DestroyIconHandle {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct DestroyCursorHandle {
  void operator()(HCURSOR cursor) const { DestroyCursor(cursor); }
};
struct DestroyWindowHandle {
  void operator()(HWND window) const { DestroyWindow(window); }
};
struct CloseKernelHandle {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

using OwnedFont = Owned<HFONT, DeleteGdiObject>;
using OwnedBrush = Owned<HBRUSH, DeleteGdiObject>;
using OwnedIcon = Owned<HICON, DestroyIconHandle>;
using OwnedCursor = Owned<HCURSOR, DestroyCursorHandle>;
using OwnedWindow = Owned<HWND, DestroyWindowHandle>;
using OwnedKernelHandle = Owned<HANDLE, CloseKernelHandle>;

// A window's timer: killed when it goes or is started again.
class OwnedTimer {
 public:
  OwnedTimer() = default;
  ~OwnedTimer() { stop(); }
  OwnedTimer(OwnedTimer&& other) noexcept
      : window_(std::exchange(other.window_, nullptr)), id_(other.id_) {}
  OwnedTimer& operator=(OwnedTimer&& other) noexcept {
    if (this != &other) {
      stop();
      window_ = std::exchange(other.window_, nullptr);
      id_ = other.id_;
    }
    return *this;
  }
  OwnedTimer(const OwnedTimer&) = delete;
  OwnedTimer& operator=(const OwnedTimer&) = delete;

  void start(HWND window, UINT_PTR id, UINT milliseconds) {
    stop();
    if (SetTimer(window, id, milliseconds, nullptr)) {
      window_ = window;
      id_ = id;
    }
  }
  void stop() {
    if (window_) KillTimer(window_, id_);
    window_ = nullptr;
  }

 private:
  HWND window_ = nullptr;
  UINT_PTR id_ = 0;
};

// A COM interface pointer, released once.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller holds (a new object's first one).
  explicit ComPtr(Interface* adopted) : pointer_(adopted) {}
  ~ComPtr() { reset(); }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      pointer_ = std::exchange(other.pointer_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For an out parameter: what was held is released first.
  void** put() {
    reset();
    return reinterpret_cast<void**>(&pointer_);
  }
  void reset() {
    if (pointer_) pointer_->Release();
    pointer_ = nullptr;
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace qinglan::ui::win32

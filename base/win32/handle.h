// An owned kernel handle (file, process, event): closed once, by its owner.
#pragma once

#include <windows.h>

#include <utility>

namespace qinglan::base::win32 {

class Handle {
 public:
  // Both of the system's "no handle" values count as none.
  explicit Handle(HANDLE handle = nullptr)
      : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Closes now and says whether the system took everything written.
  bool close() { return CloseHandle(std::exchange(handle_, nullptr)) != 0; }

 private:
  void reset() {
    if (handle_) CloseHandle(std::exchange(handle_, nullptr));
  }

  HANDLE handle_;
};

}  // namespace qinglan::base::win32

#include "binding/win32/held_keys.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace qinglan::binding::win32 {
namespace {

constexpr std::uint8_t kHeld = 1;
constexpr std::uint8_t kExtended = 2;
constexpr wchar_t kEndSessionClass[] = L"qinglan_key_release";

std::array<std::atomic<std::uint8_t>, 256> held_keys{};
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
std::terminate_handler previous_terminate = nullptr;

void send_release(int vk, bool extended) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(vk);
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
  input.ki.dwFlags = KEYEVENTF_KEYUP | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &input, sizeof(INPUT));
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* exception) {
  release_held_keys();
  return previous_filter ? previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void on_terminate() {
  release_held_keys();
  if (previous_terminate) previous_terminate();
  std::abort();
}

// The system asks every top-level window before it ends the session and
// tells it when it does; the process is ended right after.
LRESULT CALLBACK end_session_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYENDSESSION) return TRUE;
  if (message == WM_ENDSESSION) {
    if (wParam) release_held_keys();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Hidden and never shown or activated; a message-only window would not be
// told of the session's end.
void make_end_session_window() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = end_session_procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kEndSessionClass;
  RegisterClassW(&windowClass);
  CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kEndSessionClass, L"", WS_POPUP, 0, 0, 0, 0,
                  nullptr, nullptr, instance, nullptr);
}

void arm_ways_out() {
  std::atexit(release_held_keys);
  previous_filter = SetUnhandledExceptionFilter(on_unhandled_exception);
  previous_terminate = std::set_terminate(on_terminate);
  make_end_session_window();
}

}  // namespace

void note_key_down(int vk, bool extended) {
  static std::once_flag armed;
  std::call_once(armed, arm_ways_out);
  held_keys[static_cast<std::uint8_t>(vk)] = kHeld | (extended ? kExtended : 0);
}

void note_key_up(int vk) {
  held_keys[static_cast<std::uint8_t>(vk)] = 0;
}

void release_held_keys() {
  for (std::size_t vk = 0; vk < held_keys.size(); ++vk) {
    const std::uint8_t state = held_keys[vk].exchange(0);
    if (state & kHeld) send_release(static_cast<int>(vk), (state & kExtended) != 0);
  }
}

}  // namespace qinglan::binding::win32

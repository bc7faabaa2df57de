#include "binding/win32/win32_window_system.h"

#include <vector>

#include "base/win32/utf16.h"
#include "binding/win32/held_keys.h"

namespace qinglan::binding::win32 {
namespace {

using base::win32::to_utf8;
using base::win32::to_wide;

long long area(const RECT& r) {
  return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

bool is_child(HWND window) {
  return (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0;
}

// Runs `action` with this thread's input attached to `window`'s thread, as
// focus and activation calls on another thread's window require.
template <typename Action>
void with_input_of(HWND window, Action action) {
  DWORD target = GetWindowThreadProcessId(window, nullptr);
  DWORD self = GetCurrentThreadId();
  bool attached = target != 0 && target != self && AttachThreadInput(self, target, TRUE);
  action();
  if (attached) AttachThreadInput(self, target, FALSE);
}

int show_command(ShowCommand command) {
  switch (command) {
    case ShowCommand::Hide:
      return SW_HIDE;
    case ShowCommand::ShowNormal:
      return SW_SHOWNORMAL;
    case ShowCommand::Restore:
      return SW_RESTORE;
  }
  return SW_SHOWNORMAL;
}

}  // namespace

HWND window_at(POINT point) {
  HWND found = WindowFromPoint(point);
  if (!found || !is_child(found)) return found;
  HWND best = found;
  RECT bestRect{};
  GetWindowRect(best, &bestRect);
  for (HWND sibling = GetWindow(found, GW_HWNDNEXT); sibling;
       sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    RECT rect{};
    if (!IsWindowVisible(sibling) || !GetWindowRect(sibling, &rect) || !PtInRect(&rect, point))
      continue;
    if (area(rect) < area(bestRect)) {
      best = sibling;
      bestRect = rect;
    }
  }
  return best;
}

WindowHandle Win32WindowSystem::window_under_pointer() {
  POINT point{};
  if (!GetCursorPos(&point)) return 0;
  return to_handle(window_at(point));
}

std::string Win32WindowSystem::window_title(WindowHandle handle) {
  HWND window = to_hwnd(handle);
  if (!IsWindow(window)) return {};
  // Messages rather than GetWindowTextW: they reach a control of another
  // process too, and the caller waits for the window's thread to answer.
  auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
  auto copied =
      SendMessageW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  if (copied <= 0) return {};
  return to_utf8(std::wstring_view(buffer.data(), static_cast<std::size_t>(copied)));
}

std::optional<WindowRect> Win32WindowSystem::window_rect(WindowHandle handle) {
  RECT rect{};
  if (!GetWindowRect(to_hwnd(handle), &rect)) return std::nullopt;
  return WindowRect{rect.left, rect.top, rect.right, rect.bottom};
}

bool Win32WindowSystem::move_window(WindowHandle handle, int left, int top, int width, int height) {
  HWND window = to_hwnd(handle);
  if (!SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE))
    return false;
  UpdateWindow(window);
  return true;
}

bool Win32WindowSystem::is_window(WindowHandle handle) {
  return IsWindow(to_hwnd(handle));
}

bool Win32WindowSystem::is_visible(WindowHandle handle) {
  return IsWindowVisible(to_hwnd(handle));
}

// ShowWindow answers whether the window was visible before, not whether it
// worked: a window that exists has been acted on.
bool Win32WindowSystem::show_window(WindowHandle handle, ShowCommand command) {
  HWND window = to_hwnd(handle);
  if (!IsWindow(window)) return false;
  ShowWindow(window, show_command(command));
  return true;
}

bool Win32WindowSystem::show_window_async(WindowHandle handle, ShowCommand command) {
  HWND window = to_hwnd(handle);
  if (!IsWindow(window)) return false;
  return ShowWindowAsync(window, show_command(command));
}

WindowHandle Win32WindowSystem::foreground_window() {
  return to_handle(GetForegroundWindow());
}

bool Win32WindowSystem::bring_to_front(WindowHandle handle) {
  HWND window = to_hwnd(handle);
  if (!IsWindow(window)) return false;
  with_input_of(window, [&] { SetActiveWindow(window); });
  // The system lets only the foreground's own input queue hand the
  // foreground on: a program working in the background shares that queue for
  // the moment of the call.
  bool done = false;
  HWND current = GetForegroundWindow();
  auto activate = [&] { done = SetForegroundWindow(window); };
  if (current && current != window)
    with_input_of(current, activate);
  else
    activate();
  return done;
}

void Win32WindowSystem::set_keyboard_focus(WindowHandle handle) {
  HWND window = to_hwnd(handle);
  if (!IsWindow(window)) return;
  with_input_of(window, [&] { SetFocus(window); });
}

void Win32WindowSystem::send_key_event(int vk, bool down, bool extended) {
  // The bind sequence leaves B down on purpose: the program lets go of it
  // however it ends.
  if (down) note_key_down(vk, extended);
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(vk);
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  input.ki.time = GetTickCount();
  SendInput(1, &input, sizeof(INPUT));
  if (!down) note_key_up(vk);
}

bool Win32WindowSystem::set_window_title(WindowHandle handle, std::string_view utf8) {
  return SetWindowTextW(to_hwnd(handle), to_wide(utf8).c_str());
}

void Win32WindowSystem::capture_mouse(std::uint64_t nativeControl) {
  if (nativeControl != 0)
    SetCapture(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(nativeControl)));
}

void Win32WindowSystem::release_mouse() {
  ReleaseCapture();
}

}  // namespace qinglan::binding::win32

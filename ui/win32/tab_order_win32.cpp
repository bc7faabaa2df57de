// Tab and Shift-Tab go through a window's tab stops in the order of its
// records. The system's dialog keys follow the z-order instead, which the
// builder keeps the other way round (a later control lies above an earlier
// one, so that overlapping controls show as the layouts draw them).
#include <windows.h>

#include "ui/win32/model_impl_win32.h"

namespace qinglan::ui::win32 {

namespace {

// The control a window belongs to: itself, or the control it is part of (a
// combo box's edit field, the inside of a browser).
LiveControl* owningControl(LiveWindow& window, HWND hwnd) {
  for (HWND h = hwnd; h && h != window.hwnd; h = GetParent(h))
    if (LiveControl* control = window.findByHwnd(h)) return control;
  return nullptr;
}

bool takesTab(const LiveControl& control) {
  HWND h = control.hwnd;
  return h && (GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP) != 0 && IsWindowVisible(h) &&
         IsWindowEnabled(h);
}

}  // namespace

HWND nextTabStop(LiveWindow& window, HWND from, bool forward) {
  const std::size_t count = window.byId.size();
  if (count == 0) return nullptr;
  const LiveControl* current = from ? owningControl(window, from) : nullptr;
  // Without a current control the walk starts just outside either end.
  std::size_t at = forward ? count - 1 : 0;
  if (current) at = current->id - kFirstControlId;
  for (std::size_t step = 1; step <= count; ++step) {
    const std::size_t i = forward ? (at + step) % count : (at + count - step) % count;
    const LiveControl* candidate = window.byId[i];
    if (candidate && takesTab(*candidate)) return candidate->hwnd;
  }
  return nullptr;
}

void focusTabStop(HWND control) {
  // As the dialog keys do: an edit field reached by Tab has its text selected.
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

bool moveFocusByTab(LiveWindow& window, const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  // A control that wants Tab for itself (a multi-line edit box) keeps it.
  auto* asked = const_cast<MSG*>(&msg);
  const LRESULT wants =
      SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(asked));
  if (wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
  if (HWND next = nextTabStop(window, msg.hwnd, GetKeyState(VK_SHIFT) >= 0)) focusTabStop(next);
  return true;
}

}  // namespace qinglan::ui::win32

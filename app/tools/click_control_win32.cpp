// qinglan_click_control TEXT: clicks the first control with this text in a
// visible window on the desktop, as a user's click would reach it: a button
// gets BM_CLICK, any other control a left-button press and release. The
// clicks are posted, so a handler that opens a modal window does not hold
// this tool. For scripts/run-windows.sh, which opens 网页端窗口 and 售后窗口
// for their screenshots; the button that opens 网页端窗口 lies beyond
// 主窗口's visible area, where no pointer reaches it.
// Exit status: 0 clicked, 1 no such control, 2 usage.
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

struct Search {
  std::wstring_view text;
  HWND found = nullptr;
};

std::wstring text_of(HWND hwnd) {
  wchar_t buffer[1024] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                           SMTO_NORMAL, 10'000, &copied))
    return {};
  return std::wstring(buffer, copied);
}

BOOL CALLBACK child(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<Search*>(lp);
  if (text_of(hwnd) != search->text) return TRUE;
  search->found = hwnd;
  return FALSE;
}

BOOL CALLBACK top_level(HWND hwnd, LPARAM lp) {
  if (!IsWindowVisible(hwnd)) return TRUE;
  EnumChildWindows(hwnd, child, lp);
  return reinterpret_cast<Search*>(lp)->found ? FALSE : TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: qinglan_click_control TEXT\n", stderr);
    return 2;
  }
  Search search{argv[1]};
  EnumWindows(top_level, reinterpret_cast<LPARAM>(&search));
  if (!search.found) {
    std::fputs("qinglan_click_control: no control with that text in a visible window\n", stderr);
    return 1;
  }
  wchar_t windowClass[64] = {};
  GetClassNameW(search.found, windowClass, 64);
  if (std::wstring_view(windowClass) == L"Button") {
    PostMessageW(search.found, BM_CLICK, 0, 0);
  } else {
    PostMessageW(search.found, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    PostMessageW(search.found, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  }
  return 0;
}

// The yardstick for qinglan.exe's start-up under Wine: one top-level window
// of 主窗口's client size holding one web-browser control, hosted by the
// program's own browser host and made as the window model makes 主窗口's:
// the control is made and told where to go before the window is shown, then
// the window is shown and painted and the thread runs its message loop.
// Usage: bare_window.exe [ADDRESS]   (no address: the control navigates nowhere)
#include <windows.h>
// After windows.h, which it builds on.
#include <ole2.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "ui/win32/text_win32.h"
#include "ui/win32/web_browser_host.h"

namespace {

// 主窗口's client area, and its browser's place in it (page 登录 of the tab
// control, whose pages start 6 px right and 56 px down of the client area).
constexpr SIZE kClient{388, 521};
constexpr RECT kBrowser{6, 56, 6 + 376, 56 + 248};
constexpr wchar_t kClass[] = L"QinglanBareWindow";

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const bool ole = SUCCEEDED(OleInitialize(nullptr));
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClass;
  if (!RegisterClassExW(&windowClass)) return 1;

  // The same frame as 主窗口: fixed single border, caption, minimise box.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_MINIMIZEBOX;
  const DWORD exStyle = WS_EX_APPWINDOW;
  RECT outer{0, 0, kClient.cx, kClient.cy};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  HWND window = CreateWindowExW(exStyle, kClass, L"bare window", style, CW_USEDEFAULT,
                                CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                                nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  {
    auto browser = qinglan::ui::win32::makeWebBrowser(window, kBrowser);
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (browser && argv && argc > 1) browser->navigate(qinglan::ui::win32::narrow(argv[1]));
    if (argv) LocalFree(argv);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (browser && browser->preTranslate(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (ole) OleUninitialize();
  return 0;
}

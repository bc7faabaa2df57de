#include "web/win32/shell_browser.h"

#include <windows.h>
// after windows.h, which they build on
#include <objbase.h>
#include <shellapi.h>

#include "binding/win32/text_conversion.h"

namespace qinglan::web {

bool ShellBrowser::launch(const std::string& address) {
  const std::wstring wide = binding::win32::to_wide(address);
  // The shell may start the browser through COM.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (SUCCEEDED(com)) CoUninitialize();
  // Values above 32 mean success; the rest are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace qinglan::web

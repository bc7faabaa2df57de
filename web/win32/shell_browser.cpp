#include "web/win32/shell_browser.h"

#include <windows.h>
// after windows.h, which they build on
#include <objbase.h>
#include <shellapi.h>

#include "base/win32/utf16.h"

namespace qinglan::web {

bool ShellBrowser::launch(const std::string& address) {
  // Whoever calls, the shell only ever gets one rebuilt web address: the
  // handler's command line puts it in quotes, which it can no longer end.
  const std::string target = browser_address(address);
  if (target.empty()) return false;
  const std::wstring wide = base::win32::to_wide(target);
  // The shell may start the browser through COM.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  // The shell shows no error box of its own: the caller says that nothing
  // could be opened.
  execute.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  execute.lpVerb = L"open";
  execute.lpFile = wide.c_str();
  execute.nShow = SW_SHOWNORMAL;
  const bool opened = ShellExecuteExW(&execute);
  if (SUCCEEDED(com)) CoUninitialize();
  return opened;
}

}  // namespace qinglan::web

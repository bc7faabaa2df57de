#include "base/log.h"

#include <windows.h>

#include "base/win32/known_folder.h"
#include "base/win32/log_file.h"
#include "base/win32/utf16.h"

namespace qinglan::base {

void log_line(std::string_view line) {
  OutputDebugStringW((win32::to_wide(line) + L"\n").c_str());
  // Made on the first line: a program that logs nothing makes no file.
  static win32::LogFile file = [] {
    const auto folder = win32::known_folder(FOLDERID_LocalAppData);
    return win32::LogFile(
        folder.empty() ? std::filesystem::path() : folder / "qinglan" / "qinglan.log",
        kLogFileBound);
  }();
  if (!file.path().empty()) file.append(line);
}

}  // namespace qinglan::base

// A stand-in for the user's browser, registered as the handler of web
// addresses: writes the arguments after its first one, UTF-8, each ended by
// a NUL byte, to the file its first argument names. The file appears whole.
#include <windows.h>

#include <string>

#include "base/win32/utf16.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::string record;
  for (int i = 2; i < argc; ++i) {
    record += qinglan::base::win32::to_utf8(argv[i]);
    record += '\0';
  }
  const std::wstring target = argv[1];
  const std::wstring temporary = target + L".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr) &&
      written == record.size();
  CloseHandle(file);
  return ok && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}

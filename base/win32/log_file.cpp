/*
 * Appends time-stamped lines to a log file held under a size bound. Each append stamps the line,
 * then opens the file afresh under the mutex. It checks the size and rotates before writing. The
 * file is opened sharing read, write and delete, so other instances can append or rename it
 * meanwhile.
 */
#include "base/win32/log_file.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "base/win32/handle.h"

namespace qinglan::base::win32 {
namespace {

// Puts the local date, time and process id before the line and ends it with CRLF.
std::string stamped(std::string_view line) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u [%lu] ", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond, GetCurrentProcessId());
  return stamp + std::string(line) + "\r\n";
}

Handle open_for_append(const std::filesystem::path& path) {
  // Other instances append too, and may move the file aside meanwhile.
  return Handle(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

LogFile::LogFile(std::filesystem::path path, std::uintmax_t bound)
    : path_(std::move(path)), bound_(bound) {}

void LogFile::append(std::string_view line) {
  std::string text = stamped(line);
  // With a bound of 100 and a stamped text of 130 bytes, the first 98 bytes are kept and CRLF
  // brings it back to 100.
  if (text.size() > bound_) text = text.substr(0, static_cast<std::size_t>(bound_) - 2) + "\r\n";
  std::lock_guard lock(mutex_);
  std::error_code ignored;
  std::filesystem::create_directories(path_.parent_path(), ignored);
  Handle file = open_for_append(path_);
  if (!file) return;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size) &&
      static_cast<std::uintmax_t>(size.QuadPart) + text.size() > bound_) {
    // The old handle would keep writing into the file after it becomes .1, so it is dropped before
    // the move. A new handle is opened at the original name.
    file = Handle();
    const std::filesystem::path older = path_.native() + L".1";
    MoveFileExW(path_.c_str(), older.c_str(), MOVEFILE_REPLACE_EXISTING);
    file = open_for_append(path_);
    if (!file) return;
  }
  DWORD written = 0;
  WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace qinglan::base::win32

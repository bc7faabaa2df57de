#include "base/file_io.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwctype>
#include <thread>

#include "base/win32/handle.h"

namespace qinglan::base {
namespace {

// The attributes of the entry itself, a link not followed; none when it
// does not exist.
std::optional<DWORD> own_attributes(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return attributes;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
  return FILE_ATTRIBUTE_DEVICE;  // there, but not ours to touch
}

// Never through a link or junction (a reparse point), never a folder or
// device, and never inside a folder that is itself a link.
bool is_plain_file_or_missing(const std::filesystem::path& path) {
  const auto folder = own_attributes(path.parent_path());
  if (folder && (*folder & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  const auto file = own_attributes(path);
  return !file || (*file & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY |
                            FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool write_new(const std::filesystem::path& path, std::string_view bytes, DWORD creation) {
  win32::Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, creation,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  const bool written = write_all(file.get(), bytes) && FlushFileBuffers(file.get());
  return file.close() && written;
}

// Temporary files are named <file>.tmp-<process id>-<number>: unique among
// this process's threads and among instances of the program.
constexpr std::wstring_view kTemporaryMark = L".tmp-";

std::filesystem::path temporary_name(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  return path.native() + std::wstring(kTemporaryMark) + std::to_wstring(GetCurrentProcessId()) +
         L"-" + std::to_wstring(++counter);
}

// The process id of one of our temporary names for the file; none for any
// other name.
std::optional<DWORD> writer_of(std::wstring_view name, std::wstring_view file) {
  if (!name.starts_with(file)) return std::nullopt;
  name.remove_prefix(file.size());
  if (!name.starts_with(kTemporaryMark)) return std::nullopt;
  name.remove_prefix(kTemporaryMark.size());
  const auto dash = name.find(L'-');
  if (dash == 0 || dash == std::wstring_view::npos || dash + 1 == name.size()) return std::nullopt;
  const auto digits = [](std::wstring_view s) {
    return std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
  };
  const std::wstring_view id = name.substr(0, dash);
  if (id.size() > 10 || !digits(id) || !digits(name.substr(dash + 1))) return std::nullopt;
  const unsigned long long value = std::stoull(std::wstring(id));
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<DWORD>(value);
}

bool is_running(DWORD process) {
  if (process == GetCurrentProcessId()) return true;
  win32::Handle handle(OpenProcess(SYNCHRONIZE, FALSE, process));
  // Denied: it runs, under another user.
  if (!handle) return GetLastError() == ERROR_ACCESS_DENIED;
  return WaitForSingleObject(handle.get(), 0) == WAIT_TIMEOUT;
}

// What writers killed between their write and their move left behind: only
// our names for this file, in its folder, of processes that have ended.
void remove_leftovers(const std::filesystem::path& path) {
  const std::wstring file = path.filename().native();
  const std::wstring pattern = path.native() + std::wstring(kTemporaryMark) + L"*";
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    const auto writer = writer_of(found.cFileName, file);
    if (writer && !is_running(*writer)) DeleteFileW((path.parent_path() / found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Another process may hold the old file open for a moment (a reader, a
// virus scanner): the move is tried again for up to a second.
bool move_over(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

std::optional<std::string> read_small_file(const std::filesystem::path& path,
                                           std::uintmax_t largest) {
  if (path.empty() || !is_plain_file_or_missing(path)) return std::nullopt;
  win32::Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > largest ||
      static_cast<unsigned long long>(size.QuadPart) > 0x7FFFFFFFull)
    return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    DWORD n = 0;
    if (!ReadFile(file.get(), bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n,
                  nullptr))
      return std::nullopt;
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

bool replace_file(const std::filesystem::path& path, std::string_view bytes) {
  if (path.filename().empty()) return false;
  std::error_code error;
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error || !is_plain_file_or_missing(path)) return false;
  // A read-only file has been protected on purpose; the move would replace it.
  const auto attributes = own_attributes(path);
  if (attributes && (*attributes & FILE_ATTRIBUTE_READONLY)) return false;
  remove_leftovers(path);
  const std::filesystem::path temporary = temporary_name(path);
  if (write_new(temporary, bytes, CREATE_NEW) && move_over(temporary, path)) return true;
  DeleteFileW(temporary.c_str());
  return false;
}

// Written under a private name, then moved into place: a move without
// MOVEFILE_REPLACE_EXISTING never replaces a file that another process put
// there in the meantime. The file is hidden before the move, so it never
// shows in the folder: a leading dot hides nothing on Windows.
bool create_new_file(const std::filesystem::path& path, std::string_view bytes) {
  wchar_t temporary[MAX_PATH];
  if (!GetTempFileNameW(path.parent_path().c_str(), L"qls", 0, temporary)) return false;
  bool written = write_new(temporary, bytes, TRUNCATE_EXISTING);
  // A file system without the attribute still gets the file.
  if (written) SetFileAttributesW(temporary, FILE_ATTRIBUTE_HIDDEN);
  written = written && MoveFileExW(temporary, path.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!written) DeleteFileW(temporary);
  return written;
}

}  // namespace qinglan::base

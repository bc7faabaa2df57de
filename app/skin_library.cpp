#include "app/skin_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace qinglan::app {
namespace {

// Larger files are not ours: a library holds a few kilobytes of rules.
constexpr std::uintmax_t kLargestLibrary = 1 << 20;

#ifdef _WIN32
// Written under a private name, then moved into place: a move without
// MOVEFILE_REPLACE_EXISTING never replaces a file that another instance put
// there in the meantime. The file is hidden before the move, so it never
// shows in the directory: a leading dot hides nothing on Windows.
void write_new_file(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
  wchar_t temporary[MAX_PATH];
  if (!GetTempFileNameW(target.parent_path().c_str(), L"qls", 0, temporary)) return;
  HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  bool written = file != INVALID_HANDLE_VALUE;
  while (written && !bytes.empty()) {
    DWORD n = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    written = WriteFile(file, bytes.data(), chunk, &n, nullptr) && n > 0;
    if (written) bytes = bytes.subspan(n);
  }
  if (file != INVALID_HANDLE_VALUE) {
    written = FlushFileBuffers(file) && written;
    written = CloseHandle(file) && written;
  }
  // A file system without the attribute still gets the library.
  if (written) SetFileAttributesW(temporary, FILE_ATTRIBUTE_HIDDEN);
  if (!written || !MoveFileExW(temporary, target.c_str(), MOVEFILE_WRITE_THROUGH))
    DeleteFileW(temporary);
}
#else
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// Written under a private name, then linked into place: link() never
// replaces a file that another instance put there in the meantime.
void write_new_file(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
  std::string temporary = target.string() + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return;
  bool written = ::fchmod(fd, 0644) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (written) ::link(temporary.c_str(), target.c_str());
  ::unlink(temporary.c_str());
}
#endif

std::string colour_text(SkinRgb rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

}  // namespace

void ensure_skin_library(const std::filesystem::path& directory,
                         std::span<const std::uint8_t> bytes) {
  if (directory.empty()) return;
  const auto target = directory / kSkinLibraryFileName;
  std::error_code error;
  if (std::filesystem::symlink_status(target, error).type() !=
      std::filesystem::file_type::not_found)
    return;
  write_new_file(target, bytes);
}

std::optional<std::string> load_skin_library(const std::filesystem::path& directory) {
  if (directory.empty()) return std::nullopt;
  const auto path = directory / kSkinLibraryFileName;
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  if (error || size > kLargestLibrary) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return std::nullopt;
  if (!content.starts_with(kSkinLibraryHeader)) return std::nullopt;
  return content.substr(kSkinLibraryHeader.size());
}

std::string fill_skin_rules(std::string_view rules, const SkinColours& colours) {
  std::string out(rules);
  for (std::size_t i = 0; i < kSkinRoleCount; ++i) {
    auto role = static_cast<SkinRole>(i);
    // Appended, not "@" + std::string: GCC 12 at -O3 warns falsely about
    // the latter (its bug 105329), and release builds use -O3.
    std::string slot;
    slot.append("@").append(skin_role_name(role)).append("@");
    std::string colour = colour_text(colours[role]);
    for (auto at = out.find(slot); at != std::string::npos; at = out.find(slot, at + colour.size()))
      out.replace(at, slot.size(), colour);
  }
  return out;
}

}  // namespace qinglan::app

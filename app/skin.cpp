#include "app/skin.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include "app/skin_library.h"

namespace qinglan::app {

Skin::Skin(std::filesystem::path directory, std::span<const std::uint8_t> libraryBytes,
           ApplySkinLook apply)
    : directory_(std::move(directory)), libraryBytes_(libraryBytes), apply_(std::move(apply)) {}

void Skin::attach(int number) {
  ensure_skin_library(directory_, libraryBytes_);
  auto colours = skin_colours(number);
  if (!colours) return;
  auto rules = skin_rules(directory_, libraryBytes_);
  if (!rules) return;
  apply_({fill_skin_rules(*rules, *colours), *colours});
}

std::filesystem::path executable_directory() {
#ifdef _WIN32
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) return std::filesystem::path(name.substr(0, length)).parent_path();
    name.resize(name.size() * 2);  // cut off: try again with more room
  }
#else
  std::error_code error;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : executable.parent_path();
#endif
}

}  // namespace qinglan::app

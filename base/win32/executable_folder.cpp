/*
 * Finds the full path of the running program's own file, doubling the buffer until the name fits.
 */
#include "base/executable_folder.h"

#include <windows.h>

#include <string>

namespace qinglan::base {

std::filesystem::path executable_path() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    // A length equal to the buffer size means the name was cut off, so only a shorter length is
    // taken as whole.
    if (length < name.size()) return std::filesystem::path(name.substr(0, length));
    name.resize(name.size() * 2);  // cut off: try again with more room
  }
}

}  // namespace qinglan::base

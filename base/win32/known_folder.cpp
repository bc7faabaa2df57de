#include "base/win32/known_folder.h"

#include <objbase.h>

#include "base/user_folders.h"

namespace qinglan::base {

std::filesystem::path win32::known_folder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  std::filesystem::path folder;
  if (SUCCEEDED(result) && path && path[0]) folder = path;
  CoTaskMemFree(path);  // also when the call failed, which may leave it set
  return folder;
}

std::filesystem::path user_settings_folder() {
  return win32::known_folder(FOLDERID_RoamingAppData);
}

}  // namespace qinglan::base

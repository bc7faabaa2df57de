// A folder the system knows by its id (FOLDERID_RoamingAppData, ...).
#pragma once

#include <shlobj.h>

#include <filesystem>

namespace qinglan::base::win32 {

// Empty when the system has no such folder for the user.
std::filesystem::path known_folder(const KNOWNFOLDERID& id);

}  // namespace qinglan::base::win32

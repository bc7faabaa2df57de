// Where the running program's own file lies: the skin library, the sound
// card module and the key watcher sit beside it.
#pragma once

#include <filesystem>

namespace qinglan::base {

// The program's file; empty when the system does not say.
std::filesystem::path executable_path();

// The folder of executable_path(); empty when that is.
inline std::filesystem::path executable_folder() {
  return executable_path().parent_path();
}

}  // namespace qinglan::base

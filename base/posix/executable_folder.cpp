/*
 * Finds the program's own file through the /proc/self/exe link.
 */
#include "base/executable_folder.h"

#include <system_error>

namespace qinglan::base {

std::filesystem::path executable_path() {
  std::error_code error;
  // The error_code overload reports failure instead of throwing.
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : executable;
}

}  // namespace qinglan::base

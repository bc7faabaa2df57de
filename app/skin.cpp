#include "app/skin.h"

#include "app/skin_library.h"

namespace qinglan::app {

Skin::Skin(std::filesystem::path directory, std::span<const std::uint8_t> libraryBytes,
           ApplySkinLook apply)
    : directory_(std::move(directory)), libraryBytes_(libraryBytes), apply_(std::move(apply)) {}

void Skin::attach(int number) {
  ensure_skin_library(directory_, libraryBytes_);
  auto colours = skin_colours(number);
  if (!colours) return;
  auto rules = load_skin_library(directory_);
  if (!rules) return;
  apply_({fill_skin_rules(*rules, *colours), *colours});
}

std::filesystem::path executable_directory() {
  std::error_code error;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : executable.parent_path();
}

}  // namespace qinglan::app

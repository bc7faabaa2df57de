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
  auto rules = skin_rules(directory_, libraryBytes_);
  if (!rules) return;
  apply_({fill_skin_rules(*rules, *colours), *colours});
}

}  // namespace qinglan::app

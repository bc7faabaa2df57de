/*
 * Finds an embedded asset by scanning the entry table in order and comparing names exactly, so the
 * first entry with a matching name wins.
 */
#include "assets/assets.h"

namespace qinglan::assets {

std::span<const std::uint8_t> asset(std::string_view name) {
  for (std::size_t i = 0; i < detail::kEntryCount; ++i)
    if (name == detail::kEntries[i].name)
      return {reinterpret_cast<const std::uint8_t*>(detail::kEntries[i].data),
              detail::kEntries[i].size};
  return {};
}

}  // namespace qinglan::assets

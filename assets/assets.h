// Files carried inside the program (sound, cursor, icon, skin library).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qinglan::assets {

// The bytes of assets/data/<name>; empty for an unknown name.
std::span<const std::uint8_t> asset(std::string_view name);

namespace detail {
struct Entry {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};
extern const Entry kEntries[];
extern const std::size_t kEntryCount;
}  // namespace detail

}  // namespace qinglan::assets

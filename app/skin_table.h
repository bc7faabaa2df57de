// The skin table: each skin is a colour scheme that the skin library's rules
// are drawn in. Numbers run from 1 to skin_count().
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qinglan::app {

// 0xRRGGBB
using SkinRgb = std::uint32_t;

// The colours every skin defines, by the role the library's rules use them for.
enum class SkinRole {
  Window,
  Panel,
  Text,
  MutedText,
  Accent,
  AccentLight,
  AccentDark,
  Border,
  Field,
  Selection,
  SelectionText,
  ButtonTop,
  ButtonBottom,
  Groove,
  Count
};

inline constexpr std::size_t kSkinRoleCount = static_cast<std::size_t>(SkinRole::Count);

struct SkinColours {
  std::array<SkinRgb, kSkinRoleCount> rgb{};
  SkinRgb operator[](SkinRole role) const { return rgb[static_cast<std::size_t>(role)]; }
};

// The name by which the library's rules refer to a role, e.g. "accent_dark".
std::string_view skin_role_name(SkinRole role);

int skin_count();

// The colours of skin `number`; none outside 1 to skin_count().
std::optional<SkinColours> skin_colours(int number);

}  // namespace qinglan::app

#include "app/skin_table.h"

#include <algorithm>
#include <cmath>

namespace qinglan::app {
namespace {

// A skin is one hue at one strength; every role takes that hue at its own
// lightness, so all skins share the same contrast between text and ground.
struct Tone {
  double hue;         // degrees
  double saturation;  // 0..1
};

constexpr std::array<Tone, 12> kTones{{
    {210, 0.06},  // 1 ink grey
    {195, 0.45},  // 2 clear sky
    {36, 0.55},   // 3 apricot
    {285, 0.28},  // 4 lilac
    {140, 0.35},  // 5 pine
    {350, 0.45},  // 6 rouge
    {45, 0.35},   // 7 sand
    {164, 0.40},  // 8 jade mist: the program's own look
    {228, 0.42},  // 9 indigo
    {205, 0.55},  // 10 azurite
    {25, 0.30},   // 11 tea
    {262, 0.30},  // 12 dusk violet
}};

struct RoleShade {
  double lightness;         // 0..1
  double saturationFactor;  // times the skin's saturation
};

constexpr std::array<RoleShade, kSkinRoleCount> kShades{{
    {0.93, 0.45},  // Window
    {0.96, 0.40},  // Panel
    {0.17, 0.75},  // Text
    {0.46, 0.25},  // MutedText
    {0.40, 1.00},  // Accent
    {0.72, 0.85},  // AccentLight
    {0.30, 1.00},  // AccentDark
    {0.71, 0.35},  // Border
    {0.99, 0.30},  // Field
    {0.38, 0.90},  // Selection
    {1.00, 0.00},  // SelectionText
    {0.97, 0.40},  // ButtonTop
    {0.88, 0.50},  // ButtonBottom
    {0.82, 0.30},  // Groove
}};

constexpr std::array<std::string_view, kSkinRoleCount> kRoleNames{
    "window", "panel", "text",      "muted_text",     "accent",     "accent_light",  "accent_dark",
    "border", "field", "selection", "selection_text", "button_top", "button_bottom", "groove"};

SkinRgb from_hsl(double hue, double saturation, double lightness) {
  double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
  double sector = std::fmod(hue / 60.0, 6.0);
  double second = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(sector)) {
    case 0:
      r = chroma, g = second;
      break;
    case 1:
      r = second, g = chroma;
      break;
    case 2:
      g = chroma, b = second;
      break;
    case 3:
      g = second, b = chroma;
      break;
    case 4:
      r = second, b = chroma;
      break;
    default:
      r = chroma, b = second;
      break;
  }
  double base = lightness - chroma / 2;
  auto channel = [base](double c) {
    return static_cast<SkinRgb>(std::lround(std::clamp(c + base, 0.0, 1.0) * 255));
  };
  return channel(r) << 16 | channel(g) << 8 | channel(b);
}

}  // namespace

std::string_view skin_role_name(SkinRole role) {
  return kRoleNames[static_cast<std::size_t>(role)];
}

int skin_count() {
  return static_cast<int>(kTones.size());
}

std::optional<SkinColours> skin_colours(int number) {
  if (number < 1 || number > skin_count()) return std::nullopt;
  const Tone& tone = kTones[static_cast<std::size_t>(number - 1)];
  SkinColours colours;
  for (std::size_t i = 0; i < kSkinRoleCount; ++i)
    colours.rgb[i] =
        from_hsl(tone.hue, tone.saturation * kShades[i].saturationFactor, kShades[i].lightness);
  return colours;
}

}  // namespace qinglan::app

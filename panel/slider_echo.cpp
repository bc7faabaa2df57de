/*
 * Formats slider echo captions and finds a slider's entry in kSliderEchoes by name.
 */
#include "panel/slider_echo.h"

#include <cstdio>

namespace qinglan::panel {

std::string echo_text(const SliderEcho& echo, std::int64_t position) {
  if (!echo.tenths) return std::to_string(position);
  // 13 significant digits hide the binary rounding of x 0.1 (0.30000000000000004).
  char buffer[32];
  // Position 25 gives "2.5". %g drops trailing zeros, so 30 gives "3" rather than "3.0".
  std::snprintf(buffer, sizeof buffer, "%.13g", static_cast<double>(position) * 0.1);
  return buffer;
}

const SliderEcho* find_slider_echo(std::string_view slider) {
  for (const auto& echo : kSliderEchoes)
    if (echo.slider == slider) return &echo;
  return nullptr;
}

}  // namespace qinglan::panel

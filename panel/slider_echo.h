// The sliders of page 基本 and the labels that echo their positions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/handler_id.h"

namespace qinglan::panel {

struct SliderEcho {
  ui::Handler handler;  // its position-changed handler
  std::string_view slider;
  std::string_view label;  // the value label beside it
  bool tenths;             // shows position x 0.1 instead of the position
};

inline constexpr std::array<SliderEcho, 6> kSliderEchoes{{
    {ui::Handler::EchoSlider1, "滑块条1", "标签7", false},
    {ui::Handler::EchoSlider2, "滑块条2", "标签8", false},
    {ui::Handler::EchoSlider3, "滑块条3", "标签9", false},
    {ui::Handler::EchoSlider7, "滑块条7", "标签31", false},
    {ui::Handler::EchoSlider8, "滑块条8", "标签34", false},
    {ui::Handler::EchoSlider4, "滑块条4", "标签15", true},
}};

// The caption a value label shows for a slider position: the position in
// decimal, or with tenths position x 0.1 in its shortest form with at most 13
// significant digits (3 -> "0.3").
std::string echo_text(const SliderEcho& echo, std::int64_t position);

// The echo entry of a slider, nullptr when the slider has no value label.
const SliderEcho* find_slider_echo(std::string_view slider);

}  // namespace qinglan::panel

/*
 * Tests how sliders echo their position into a label. Each case looks the slider up with
 * find_slider_echo and checks that echo_text renders a position as the label shows it. 滑块条4 shows
 * tenths, so 3 gives "0.3", 10 gives "1" and -3 gives "-0.3", while the other sliders show the
 * integer unchanged. A second test pins the label each slider writes to, and checks that 滑块条5 has
 * no echo.
 */
#include "panel/slider_echo.h"

#include <gtest/gtest.h>

namespace qinglan::panel {
namespace {

// One parameter row: the slider's name, the position given to echo_text and the exact text
// expected back.
struct EchoCase {
  std::string_view slider;
  std::int64_t position;
  std::string expected;
};

class SliderEchoText : public ::testing::TestWithParam<EchoCase> {};

TEST_P(SliderEchoText, ShowsPositionAsTheLabelDoes) {
  const EchoCase& c = GetParam();
  const SliderEcho* echo = find_slider_echo(c.slider);
  // ASSERT rather than EXPECT ends the case here, so a missing slider never reaches the
  // dereference below.
  ASSERT_NE(echo, nullptr);
  // The slider and position are streamed so a failing row names itself among the many instantiated
  // cases.
  EXPECT_EQ(echo_text(*echo, c.position), c.expected) << c.slider << " at " << c.position;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SliderEchoText,
    ::testing::Values(EchoCase{"滑块条4", 1, "0.1"}, EchoCase{"滑块条4", 3, "0.3"},
                      EchoCase{"滑块条4", 6, "0.6"}, EchoCase{"滑块条4", 7, "0.7"},
                      EchoCase{"滑块条4", 9, "0.9"}, EchoCase{"滑块条4", 10, "1"},
                      EchoCase{"滑块条4", 0, "0"}, EchoCase{"滑块条4", -3, "-0.3"},
                      EchoCase{"滑块条1", 1, "1"}, EchoCase{"滑块条1", 200, "200"},
                      EchoCase{"滑块条2", 1000, "1000"}, EchoCase{"滑块条3", 57, "57"},
                      EchoCase{"滑块条7", 999, "999"}, EchoCase{"滑块条8", 10, "10"}));

TEST(SliderEcho, EachSliderHasItsOwnLabel) {
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"滑块条1", "标签7"},  {"滑块条2", "标签8"},  {"滑块条3", "标签9"},
      {"滑块条7", "标签31"}, {"滑块条8", "标签34"}, {"滑块条4", "标签15"}};
  for (auto [slider, label] : expected) {
    const SliderEcho* echo = find_slider_echo(slider);
    ASSERT_NE(echo, nullptr) << slider;
    EXPECT_EQ(echo->label, label) << slider;
  }
  // A slider absent from the table must give nullptr rather than some default echo.
  EXPECT_EQ(find_slider_echo("滑块条5"), nullptr);
}

}  // namespace
}  // namespace qinglan::panel

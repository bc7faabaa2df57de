// A caption written by a handler reaches the X server before the handler
// returns, even when it then blocks without dispatching events.
#include "tests/ui/model_fixture.h"
#include "tests/ui/x_window_title.h"

namespace qinglan::ui::qt::testing {
namespace {

using ScreenFlush = ModelTest;

TEST_F(ScreenFlush, WindowCaptionReachesTheServerWithoutDispatching) {
  QWidget& window = open(kServiceWindow);
  const auto id = static_cast<unsigned long>(window.winId());
  model.setText(kServiceWindow, kSelf, Property::Caption, "123456");
  EXPECT_EQ(titleSeenByOtherClient(id), "123456");
  model.setText(kServiceWindow, kSelf, Property::Caption, "倒计时 3");
  EXPECT_EQ(titleSeenByOtherClient(id), "倒计时 3");
}

}  // namespace
}  // namespace qinglan::ui::qt::testing

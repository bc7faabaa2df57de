// Where windows open and move on an X server whose window manager draws
// frames: left and top name the outer frame's corner when read and when
// written, and a window opens inside the screen's available area with its
// title bar on the screen, at any scale factor.
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>

#include "tests/ui/model_fixture.h"

namespace qinglan::ui::qt::testing {
namespace {

// The window manager has framed the window and the frame has not moved for
// a while.
bool settled(QWidget& w) {
  if (!QTest::qWaitFor([&] { return w.isVisible() && w.frameGeometry() != w.geometry(); }, 5000))
    return false;
  constexpr int kStillMs = 400;
  QRect last = w.frameGeometry();
  QDeadlineTimer still(kStillMs);
  return QTest::qWaitFor(
      [&] {
        if (w.frameGeometry() != last) {
          last = w.frameGeometry();
          still.setRemainingTime(kStillMs);
        }
        return still.hasExpired();
      },
      8000);
}

using WindowPosition = ModelTest;

TEST_F(WindowPosition, LeftAndTopAreTheOuterFramesCornerBothWays) {
  QWidget& main = open(kMainWindow);
  ASSERT_TRUE(settled(main));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint corner = area.topLeft() + QPoint(300, 10);
  model.setNumber(kMainWindow, kSelf, Property::Left, corner.x());
  model.setNumber(kMainWindow, kSelf, Property::Top, corner.y());
  ASSERT_TRUE(settled(main));
  EXPECT_EQ(main.frameGeometry().topLeft(), corner);
  EXPECT_EQ(model.number(kMainWindow, kSelf, Property::Left), corner.x());
  EXPECT_EQ(model.number(kMainWindow, kSelf, Property::Top), corner.y());

  // The service window's created handler puts it against the main window's
  // left edge, overlapping it by 5 pixels, top edges level.
  handlers.bind(Handler::ServiceCreated, [this] {
    model.setNumber(kServiceWindow, kSelf, Property::Left,
                    model.number(kMainWindow, kSelf, Property::Left) - 275);
    model.setNumber(kServiceWindow, kSelf, Property::Top,
                    model.number(kMainWindow, kSelf, Property::Top));
  });
  QWidget& service = open(kServiceWindow);
  ASSERT_TRUE(settled(service));
  EXPECT_EQ(service.frameGeometry().topLeft(), corner - QPoint(275, 0));
  EXPECT_EQ(model.number(kServiceWindow, kSelf, Property::Left), corner.x() - 275);
  EXPECT_EQ(model.number(kServiceWindow, kSelf, Property::Top), corner.y());
}

TEST_F(WindowPosition, EveryWindowOpensOnTheScreenWithItsTitleBarReachable) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  for (std::string_view name : {kMainWindow, kWebWindow, kServiceWindow}) {
    SCOPED_TRACE(std::string(name));
    QWidget& window = open(name);
    ASSERT_TRUE(settled(window));
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(area.contains(frame.topLeft())) << "frame at " << frame.x() << "," << frame.y();
    if (frame.width() <= area.width() && frame.height() <= area.height()) {
      EXPECT_TRUE(area.contains(frame)) << "frame at " << frame.x() << "," << frame.y();
      // Centred: the same room on either side, give or take the rounding.
      EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);
      EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1);
    }
    window.close();
  }
}

}  // namespace
}  // namespace qinglan::ui::qt::testing

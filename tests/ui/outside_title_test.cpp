// A window that another program renames on the display: its caption, as the
// handlers read it, becomes the title that the title bar shows.
#include <QTest>

#include "tests/ui/model_fixture.h"
#include "tests/ui/x_window_title.h"

namespace qinglan::ui::qt::testing {
namespace {

class OutsideTitle : public ModelTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    open(kMainWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(model.window(kMainWindow)));
    handle = model.window(kMainWindow)->winId();
  }

  std::string caption() { return model.text(kMainWindow, kSelf, Property::Caption); }

  bool captionBecomes(const std::string& expected) {
    return QTest::qWaitFor([&] { return caption() == expected; });
  }

  unsigned long handle = 0;
};

// A pick of the panel's own window followed by the bind sequence renames the
// panel from outside; the next tick must read the new title, not the pick.
TEST_F(OutsideTitle, ARenameFromOutsideBecomesTheCaption) {
  model.setText(kMainWindow, kSelf, Property::Caption, std::to_string(handle));
  const std::string renamed = "辅助功能设置【辅助启动失败!请检查驱动是否存在!】";
  renameFromOtherClient(handle, renamed, TitleProperties::Both);
  EXPECT_TRUE(captionBecomes(renamed)) << caption();
  EXPECT_EQ(titleSeenByOtherClient(handle), renamed);

  // The program's own writes go on working, and stay as written.
  model.setText(kMainWindow, kSelf, Property::Caption, "12345");
  QTest::qWait(100);
  EXPECT_EQ(caption(), "12345");
  EXPECT_EQ(titleSeenByOtherClient(handle), "12345");
}

// The title bar shows _NET_WM_NAME where there is one, WM_NAME otherwise.
TEST_F(OutsideTitle, TheCaptionFollowsTheTitleThatTheTitleBarShows) {
  model.setText(kMainWindow, kSelf, Property::Caption, "选中");
  QTest::qWait(100);
  renameFromOtherClient(handle, "legacy name", TitleProperties::OnlyWmNameAsLatin1);
  QTest::qWait(100);
  EXPECT_EQ(caption(), "选中");  // _NET_WM_NAME still rules

  renameFromOtherClient(handle, {}, TitleProperties::OnlyNetWmNameRemoved);
  EXPECT_TRUE(captionBecomes("legacy name")) << caption();
}

}  // namespace
}  // namespace qinglan::ui::qt::testing

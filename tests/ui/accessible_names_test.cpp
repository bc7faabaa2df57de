// The names that assistive technology reads for sliders, edit boxes and other
// input controls: the caption that introduces each one on screen.
#include <QAccessible>
#include <algorithm>

#include "tests/ui/model_fixture.h"
#include "ui/description_builders.h"
#include "ui/descriptions.h"
#include "ui/qt/accessible_names.h"
#include "ui/qt/text.h"

namespace qinglan::ui::qt::testing {
namespace {

using AccessibleNames = ModelTest;

QString nameReadBy(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

// A name has words in it (not a value such as "0" or a lone unit sign) and no
// colon at its end.
bool isSensible(const QString& name) {
  const bool hasWord = std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); });
  return hasWord && !name.endsWith(u':') && !name.endsWith(u'：');
}

TEST_F(AccessibleNames, EverySliderAndEditBoxOfTheMainWindowHasASensibleName) {
  open(kMainWindow);
  for (const ControlDesc& control : mainWindowDescription().controls) {
    if (control.kind != Kind::Slider && control.kind != Kind::EditBox) continue;
    SCOPED_TRACE(std::string(control.name));
    const QString name = nameReadBy(model.control(kMainWindow, control.name));
    EXPECT_TRUE(isSensible(name)) << name.toStdString();
  }
}

TEST_F(AccessibleNames, EachInputIsNamedAfterTheCaptionThatIntroducesIt) {
  open(kMainWindow);
  open(kServiceWindow);
  // clang-format off
  const struct { std::string_view window, control, name; } kCases[] = {
      {kMainWindow, "滑块条1", "移动加速"},        // label on its left
      {kMainWindow, "滑块条2", "攻击速度"},
      {kMainWindow, "滑块条3", "魔法加速"},
      {kMainWindow, "滑块条7", "超级攻击"},
      {kMainWindow, "滑块条8", "变速齿轮"},
      {kMainWindow, "滑块条4", "微调"},
      {kMainWindow, "编辑框8", "HP<"},             // check box on its left
      {kMainWindow, "编辑框2", "HP< %"},           // a unit between: the row's opening first
      {kMainWindow, "编辑框34", "自动使用 持续时间<"},
      {kMainWindow, "编辑框3", "手动选择地图 X"},
      {kMainWindow, "编辑框47", "手动选择地图 Y"},
      {kMainWindow, "编辑框61", "击杀范围"},
      {kMainWindow, "编辑框64", "Shift+S 瞬间移位"},  // nearest of two captions
      {kMainWindow, "编辑框37", "智能跑位"},
      {kMainWindow, "编辑框49", "开启智能锁定 Alt+Z"},  // nothing on its row: just above
      {kMainWindow, "喊话内容", "开启喊话"},
      {kMainWindow, "编辑框51", "名字提取器【当前屏幕内】"},  // only the group's title
      {kServiceWindow, "编辑框1", "辅助账号"},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.control));
    EXPECT_EQ(nameReadBy(model.control(c.window, c.control)), toQString(c.name));
  }
}

// The banner's label is drawn by its canvas and never shown by Qt: it is
// still read as a label of the canvas, with its whole text, placed on the part
// of the canvas where it is drawn wherever it has scrolled to.
TEST_F(AccessibleNames, TheBannerIsReadAsALabelWhereItsCanvasDrawsIt) {
  QWidget& window = open(kMainWindow);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const std::string_view kLabel = "公告标签";
  const QString text = QStringLiteral("公告：青岚辅助新版上线，欢迎体验");
  model.setText(kMainWindow, kLabel, Property::Caption, text.toStdString());
  model.setNumber(kMainWindow, kLabel, Property::Width, 132);

  QAccessibleInterface* canvas =
      QAccessible::queryAccessibleInterface(model.control(kMainWindow, "画板1"));
  QAccessibleInterface* label =
      QAccessible::queryAccessibleInterface(model.control(kMainWindow, kLabel));
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_GE(canvas->indexOfChild(label), 0);
  EXPECT_EQ(label->parent(), canvas);
  EXPECT_EQ(label->role(), QAccessible::StaticText);
  EXPECT_EQ(label->text(QAccessible::Name), text);  // all of it, not the slice in view

  // Places on the canvas (384 wide) and what of the label is seen there.
  // clang-format off
  const struct { int left, seenLeft, seenWidth; } kPlaces[] = {
      {384, 384, 0},    // about to come in at the right edge
      {383, 383, 1},
      {300, 300, 84},   // cut by the right edge
      {121, 121, 132},  // whole
      {0, 0, 132},
      {-70, 0, 62},     // half out on the left
      {-132, 0, 0},     // just gone
      {-500, 0, 0},
  };
  // clang-format on
  const QRect canvasOnScreen = canvas->rect();
  ASSERT_EQ(canvasOnScreen.width(), 384);
  for (const auto& place : kPlaces) {
    SCOPED_TRACE(place.left);
    model.setNumber(kMainWindow, kLabel, Property::Left, place.left);
    const QRect seen = label->rect().translated(-canvasOnScreen.topLeft());
    EXPECT_EQ(seen.left(), place.seenLeft);
    EXPECT_EQ(seen.width(), place.seenWidth);
    EXPECT_EQ(seen.top(), model.number(kMainWindow, kLabel, Property::Top));
    EXPECT_EQ(seen.height(), model.number(kMainWindow, kLabel, Property::Height));
    EXPECT_FALSE(label->state().invisible);
    EXPECT_EQ(bool(label->state().offscreen), place.seenWidth == 0);
  }

  QWidget* labelWidget = model.control(kMainWindow, kLabel);
  labelWidget->setVisible(false);
  EXPECT_TRUE(label->state().invisible);
  labelWidget->setVisible(true);
  EXPECT_FALSE(label->state().invisible);
}

TEST(IntroducingCaption, AControlWithNothingAroundItHasNone) {
  using namespace build;
  WindowDesc window;
  window.controls = {
      editBox("编辑框1", client, {10, 10, 80, 20}),
      // Right of it, and far below: neither introduces it.
      label("标签1", client, {100, 12, 40, 16}, "秒"),
      label("标签2", client, {10, 80, 40, 16}, "提示"),
  };
  EXPECT_EQ(introducingCaption(window, window.controls[0]), "");
}

}  // namespace
}  // namespace qinglan::ui::qt::testing

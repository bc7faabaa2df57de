// Behaviour of the control kinds through the window model.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "tests/ui/cursor_bytes.h"
#include "tests/ui/model_fixture.h"
#include "ui/qt/control_widgets.h"

namespace qinglan::ui::qt::testing {
namespace {

// Opens the main window before each test and keeps its widget in main; the model, handlers, open,
// widget, count and runs come from ModelTest.
class Controls : public ModelTest {
 protected:
  void SetUp() override { main = &open(kMainWindow); }
  QWidget* main = nullptr;
};

// The handler records Checked as it sees it. Two clicks at (5, 5) give {true, false}, which shows
// the handler runs after the state has changed, not before.
TEST_F(Controls, CheckBoxHandlerReadsTheNewState) {
  std::vector<bool> seen;
  handlers.bind(Handler::BindSequence,
                [&] { seen.push_back(model.flag(kMainWindow, "选择框16", Property::Checked)); });
  auto* box = widget<QCheckBox>(kMainWindow, "选择框16");
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // Writing the state raises no click.
  model.write(kMainWindow, "选择框16", Property::Checked, Value{true});
  EXPECT_TRUE(box->isChecked());
  // Still two entries: the programmatic write did not reach the handler.
  EXPECT_EQ(seen.size(), 2u);
}

// However the user changes a check box, its handler runs once per change and
// reads the new state; an assistive tool's toggle action toggles without
// clicking, and must still reach the handler.
TEST_F(Controls, EveryUserChangeOfACheckBoxRaisesClicked) {
  auto* box = widget<QCheckBox>(kMainWindow, "选择框16");
  // A key press and the accessible actions only reach a focused box in the active window.
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  box->setFocus();
  // An ASSERT inside this lambda returns only from the lambda; the failure is still recorded, and
  // the test goes on.
  auto accessibleAction = [box](const QString& action) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(action);
  };
  const struct {
    const char* way;
    std::function<void()> change;
  } kWays[] = {
      {"mouse", [&] { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5)); }},
      {"space", [&] { QTest::keyClick(box, Qt::Key_Space); }},
      {"toggle action", [&] { accessibleAction(QAccessibleActionInterface::toggleAction()); }},
      {"press action",
       [&] {
         accessibleAction(QAccessibleActionInterface::pressAction());
         // The press action animates the button, and its change lands only once the animation
         // ends.
         QTest::qWait(200);  // the press is animated
       }},
  };
  std::vector<bool> seen;
  handlers.bind(Handler::BindSequence,
                [&] { seen.push_back(model.flag(kMainWindow, "选择框16", Property::Checked)); });
  // Each way starts from the state the previous one left. Exactly one entry equal to !before
  // proves one handler run per change, reading the new state: starting unchecked, seen must be
  // {true}.
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.way);
    seen.clear();
    const bool before = box->isChecked();
    way.change();
    EXPECT_EQ(seen, std::vector<bool>{!before});
    EXPECT_EQ(box->isChecked(), !before);
  }
}

TEST_F(Controls, PushButtonsAndLinksRaiseTheirEvents) {
  count(Handler::SaveWithStatus);
  count(Handler::OpenShopInSystemBrowser);
  // A left click on 按钮9 and a left press on the link each count once; the right-button press on
  // the link must not add a second run.
  QTest::mouseClick(model.control(kMainWindow, "按钮9"), Qt::LeftButton);
  QTest::mousePress(model.control(kMainWindow, "超级链接框1"), Qt::LeftButton);
  QTest::mousePress(model.control(kMainWindow, "超级链接框1"), Qt::RightButton);
  EXPECT_EQ(runs[Handler::SaveWithStatus], 1);
  EXPECT_EQ(runs[Handler::OpenShopInSystemBrowser], 1);
}

TEST_F(Controls, TimerTicksWhileItsIntervalIsAboveZero) {
  count(Handler::ScrollAnnouncement);
  // An interval of 10 ms must give at least three ticks within 3 s; writing 0 must stop the ticks,
  // and the interval must read back as written.
  model.setNumber(kMainWindow, "公告时钟", Property::Interval, 10);
  EXPECT_EQ(model.number(kMainWindow, "公告时钟", Property::Interval), 10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs[Handler::ScrollAnnouncement] >= 3; }, 3000));
  model.setNumber(kMainWindow, "公告时钟", Property::Interval, 0);
  EXPECT_EQ(model.number(kMainWindow, "公告时钟", Property::Interval), 0);
  const int stoppedAt = runs[Handler::ScrollAnnouncement];
  // 60 ms is six 10 ms intervals, enough for a timer that was not really stopped to tick again.
  QTest::qWait(60);  // several intervals: a stopped timer must stay silent
  EXPECT_EQ(runs[Handler::ScrollAnnouncement], stoppedAt);
}

// A 10 ms timer wakes once for two ticks. A tick that stops or restarts the
// timer, or closes its window, must not be followed by the rest of its batch.
TEST_F(Controls, ATickThatStopsOrRestartsTheTimerEndsItsBatch) {
  // Each case acts on the first tick: stop it, restart it at 60 s, or close its window.
  const struct {
    const char* what;
    std::function<void()> onFirstTick;
  } cases[] = {
      {"stop", [&] { model.setNumber(kMainWindow, "公告时钟", Property::Interval, 0); }},
      {"restart slower",
       [&] { model.setNumber(kMainWindow, "公告时钟", Property::Interval, 60'000); }},
      {"close the window", [&] { model.window(kMainWindow)->close(); }},
  };
  // The service window stays open, so the last window never closes during these cases.
  open(kServiceWindow);  // so that closing 主窗口 does not end the program
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The close case leaves the main window closed, so the next case reopens it.
    if (!model.window(kMainWindow)) open(kMainWindow);
    int ticks = 0;
    handlers.bind(Handler::ScrollAnnouncement, [&] {
      // Only the first tick acts; ticks counts every tick that reaches the handler.
      if (++ticks == 1) c.onFirstTick();
    });
    model.setNumber(kMainWindow, "公告时钟", Property::Interval, 10);
    // At 10 ms the timer delivers two ticks per wake. Exactly one tick after 60 ms shows that the
    // batch's second tick was dropped and that no new batch followed.
    ASSERT_EQ(widget<TimerControl>(kMainWindow, "公告时钟")->ticksPerWake(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, 3000));
    QTest::qWait(60);
    EXPECT_EQ(ticks, 1);
    // The timer is stopped before the next case, but only if its window is still open.
    if (model.window(kMainWindow)) model.setNumber(kMainWindow, "公告时钟", Property::Interval, 0);
  }
}

// The default pointer is SizeAll. A 32×32 cursor file with hot spot (2, 9) gives a bitmap cursor
// with that hot spot, and reading the property back gives the same bytes.
TEST_F(Controls, PictureBoxPointerAndPicture) {
  auto* box = widget<PictureBox>(kMainWindow, "图片框1");
  EXPECT_EQ(box->cursor().shape(), Qt::SizeAllCursor);
  CursorSpec spec;
  spec.hotX = 2;
  spec.hotY = 9;
  const Bytes cursor = makeCursorFile(spec);
  model.write(kMainWindow, "图片框1", Property::MousePointer, Value{cursor});
  EXPECT_EQ(box->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(box->cursor().hotSpot(), QPoint(2, 9));
  EXPECT_EQ(model.read(kMainWindow, "图片框1", Property::MousePointer), Value{cursor});

  // Four zero bytes reset the pointer to the arrow, unlike the unreadable bytes below, which
  // change nothing.
  model.write(kMainWindow, "图片框1", Property::MousePointer, Value{Bytes{0, 0, 0, 0}});
  EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
  // Unreadable bytes leave the pointer as it is.
  model.write(kMainWindow, "图片框1", Property::MousePointer, Value{Bytes{'x', 'y', 'z'}});
  EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);

  // The default CursorSpec is 32 pixels square, so the picture is 32×32; empty bytes clear the
  // picture and read back empty.
  model.write(kMainWindow, "图片框1", Property::Picture, Value{cursor});
  EXPECT_EQ(box->pixmap().size(), QSize(32, 32));
  model.write(kMainWindow, "图片框1", Property::Picture, Value{Bytes{}});
  EXPECT_TRUE(box->pixmap().isNull());
  EXPECT_EQ(model.read(kMainWindow, "图片框1", Property::Picture), Value{Bytes{}});
}

TEST_F(Controls, PictureBoxGetsTheReleaseWhereverThePointerIs) {
  count(Handler::PickerPressed);
  count(Handler::PickerReleased);
  QWidget* box = model.control(kMainWindow, "图片框1");
  // A press on the window at the box's place must not reach the box, which lies outside the client
  // area.
  QTest::mousePress(main->windowHandle(), Qt::LeftButton, {}, box->mapTo(main, QPoint(4, 4)));
  EXPECT_EQ(runs[Handler::PickerPressed], 0);  // outside the client area: not clickable
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(4, 4));
  // The release at (-300, 200) is far outside the box but still counts, because the box took the
  // press.
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-300, 200));
  EXPECT_EQ(runs[Handler::PickerPressed], 1);
  EXPECT_EQ(runs[Handler::PickerReleased], 1);
}

TEST_F(Controls, StatusTextChangesOnlyTheAddressedPart) {
  auto* bar = widget<StatusBar>(kMainWindow, "状态条_信息");
  model.setStatusText(kMainWindow, "状态条_信息", 1, "保存成功");
  EXPECT_EQ(bar->partText(0), QStringLiteral("信息"));
  EXPECT_EQ(bar->partText(1), QStringLiteral("保存成功"));
  // Only parts 0 and 1 exist, so writes to 2, -1 and 99 must change nothing.
  for (int outside : {2, -1, 99}) model.setStatusText(kMainWindow, "状态条_信息", outside, "x");
  EXPECT_EQ(bar->partText(0), QStringLiteral("信息"));
  EXPECT_EQ(bar->partText(1), QStringLiteral("保存成功"));
}

TEST_F(Controls, ControlsOutsideTheClientAreaAreUnseenButAlive) {
  // Each of these controls exists but has an empty visible region, yet its properties still read
  // and write; 按钮9, inside the client area, does show.
  for (const char* name :
       {"按钮10", "按钮", "按钮2", "分组框4", "选择框16", "图片框1", "标_软件版本"}) {
    SCOPED_TRACE(name);
    QWidget* w = model.control(kMainWindow, name);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->visibleRegion().isEmpty());
  }
  model.setText(kMainWindow, "标_软件版本", Property::Caption, "软件版本：3.5");
  EXPECT_EQ(model.text(kMainWindow, "标_软件版本", Property::Caption), "软件版本：3.5");
  EXPECT_TRUE(model.control(kMainWindow, "按钮9")->visibleRegion().isEmpty() == false);
}

TEST_F(Controls, TabKeyReachesTheControlsOutsideTheClientArea) {
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  // From the page strip onwards; the browser further on keeps Tab for its page.
  widget<QTabWidget>(kMainWindow, "选择夹1")->tabBar()->setFocus();
  std::vector<QString> reached;
  // Nine Tab presses from the page strip must pass, in order, through the buttons and boxes
  // outside the client area.
  for (int i = 0; i < 9; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget()->objectName());
  }
  const std::vector<QString> expected = {"按钮10", "按钮",   "按钮2",    "按钮9",   "启动",
                                         "按钮12", "按钮13", "多开功能", "选择框16"};
  EXPECT_EQ(reached, expected);
}

TEST_F(Controls, EnterDoesNotMoveTheFocus) {
  QWidget& service = open(kServiceWindow);
  service.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&service));
  QWidget* edit = model.control(kServiceWindow, "编辑框1");
  edit->setFocus();
  // Return and Enter are both tried, since either could be read as a move to the next control.
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Enter);
  EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_F(Controls, SliderRaisesPositionChangedOnlyForTheUsersMoves) {
  std::vector<std::int64_t> seen;
  handlers.bind(Handler::EchoSlider1,
                [&] { seen.push_back(model.number(kMainWindow, "滑块条1", Property::Position)); });
  // A programmatic write leaves the handler silent. A Right key then a PageUp give 51 and 56: a
  // line step of 1 and a page step of 5 from 50.
  model.setNumber(kMainWindow, "滑块条1", Property::Position, 50);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(model.number(kMainWindow, "滑块条1", Property::Position), 50);
  auto* slider = widget<QSlider>(kMainWindow, "滑块条1");
  QTest::keyClick(slider, Qt::Key_Right);
  QTest::keyClick(slider, Qt::Key_PageUp);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{51, 56}));
}

TEST_F(Controls, ListBoxAddsDeletesAndSelects) {
  auto* list = widget<QListWidget>(kMainWindow, "列表框1");
  // Deleting index 1 removes 乙. The out-of-range deletes 5 and -1 are ignored, leaving 甲 and 丙. An
  // out-of-range selection of 7 leaves the selection at 1, and -1 clears it.
  for (const char* item : {"甲", "乙", "丙"}) model.addListItem(kMainWindow, "列表框1", item);
  model.deleteListItem(kMainWindow, "列表框1", 1);
  model.deleteListItem(kMainWindow, "列表框1", 5);
  model.deleteListItem(kMainWindow, "列表框1", -1);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("甲"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("丙"));
  EXPECT_EQ(model.number(kMainWindow, "列表框1", Property::Selection), -1);
  model.setNumber(kMainWindow, "列表框1", Property::Selection, 1);
  EXPECT_EQ(model.number(kMainWindow, "列表框1", Property::Selection), 1);
  model.setNumber(kMainWindow, "列表框1", Property::Selection, 7);
  EXPECT_EQ(model.number(kMainWindow, "列表框1", Property::Selection), 1);
  model.setNumber(kMainWindow, "列表框1", Property::Selection, -1);
  EXPECT_EQ(model.number(kMainWindow, "列表框1", Property::Selection), -1);
}

// The selection is what the user selected. The keyboard focus makes an item
// current without selecting it, and deleting the selected item must not pass
// the selection on to its neighbour (each further delete would remove one
// more item).
TEST_F(Controls, ListBoxSelectionIsWhatTheUserSelected) {
  auto* list = widget<QListWidget>(kMainWindow, "列表框1");
  for (const char* item : {"甲", "乙", "丙", "丁"}) model.addListItem(kMainWindow, "列表框1", item);
  // The clicks below land on item centres in the list's viewport, so page 4 of 选择夹1 is made
  // current and the window active before any click.
  widget<QTabWidget>(kMainWindow, "选择夹1")->setCurrentIndex(4);
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  auto selection = [&] { return model.number(kMainWindow, "列表框1", Property::Selection); };
  // Clicks the centre of row's rectangle in the viewport; the modifiers allow a Ctrl-click.
  auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(row)).center());
  };

  list->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(list->hasFocus());
  EXPECT_EQ(selection(), -1);  // focused, nothing chosen

  click(1);
  EXPECT_EQ(selection(), 1);
  // 乙 at row 1 was selected. After the delete the selection is -1, not the 丙 that slid into row 1.
  model.deleteListItem(kMainWindow, "列表框1", 1);
  EXPECT_EQ(selection(), -1);
  EXPECT_EQ(list->count(), 3);

  // Deleting another item keeps the selection on the chosen one.
  click(2);
  // The list is 甲 丙 丁 and 丁 at row 2 is selected. Deleting 甲 moves 丁 to row 1, and the selection
  // follows it.
  model.deleteListItem(kMainWindow, "列表框1", 0);
  EXPECT_EQ(selection(), 1);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("丁"));

  // Deleting the selected last item selects nothing either.
  model.deleteListItem(kMainWindow, "列表框1", 1);
  EXPECT_EQ(selection(), -1);

  // With nothing selected, deleting the current item selects nothing.
  model.addListItem(kMainWindow, "列表框1", "戊");
  // The list is now 丙 戊. A click then a Ctrl-click on row 0 leaves 丙 current but unselected, so
  // deleting it must leave 戊 unselected.
  click(0);
  click(0, Qt::ControlModifier);  // unselects; the item stays current
  ASSERT_EQ(list->currentRow(), 0);
  EXPECT_EQ(selection(), -1);
  model.deleteListItem(kMainWindow, "列表框1", 0);
  EXPECT_EQ(selection(), -1);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("戊"));
}

TEST_F(Controls, RadioButtonsFormOneGroupPerContainer) {
  auto* mouse = widget<QRadioButton>(kMainWindow, "单选框1");
  auto* locked = widget<QRadioButton>(kMainWindow, "单选框2");
  auto* direction = widget<QRadioButton>(kMainWindow, "单选框9");
  // 单选框1 and 单选框2 share a container, so the later click on 单选框2 unchecks 单选框1; 单选框9 sits in
  // another container and stays checked.
  QTest::mouseClick(direction, Qt::LeftButton, {}, QPoint(4, 4));
  QTest::mouseClick(mouse, Qt::LeftButton, {}, QPoint(4, 4));
  QTest::mouseClick(locked, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_FALSE(mouse->isChecked());
  EXPECT_TRUE(locked->isChecked());
  EXPECT_TRUE(direction->isChecked());
}

TEST_F(Controls, EachTabControlOpensOnItsFirstPage) {
  for (const char* name : {"选择夹1", "选择夹2", "选择夹3"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(widget<QTabWidget>(kMainWindow, name)->currentIndex(), 0);
  }
  // Page 0 holds the browser and not 分组框3. Page 3 shows 分组框22, while 分组框25 still stays hidden.
  EXPECT_TRUE(model.control(kMainWindow, "超文本浏览框1")->isVisible());
  EXPECT_FALSE(model.control(kMainWindow, "分组框3")->isVisible());
  auto* pages = widget<QTabWidget>(kMainWindow, "选择夹1");
  pages->setCurrentIndex(3);
  EXPECT_TRUE(model.control(kMainWindow, "分组框22")->isVisible());
  EXPECT_FALSE(model.control(kMainWindow, "分组框25")->isVisible());
}

TEST_F(Controls, AllPageNamesAreReadableInTheTabStrip) {
  auto* pages = widget<QTabWidget>(kMainWindow, "选择夹1");
  QTabBar* bar = pages->tabBar();
  const QFontMetrics metrics(bar->font());
  // Each tab must lie wholly inside the bar and be at least as wide as its text in the bar's font.
  for (int i = 0; i < bar->count(); ++i) {
    SCOPED_TRACE(i);
    const QRect tab = bar->tabRect(i);
    EXPECT_TRUE(bar->rect().contains(tab));
    EXPECT_GE(tab.width(), metrics.horizontalAdvance(bar->tabText(i)));
  }
}

TEST_F(Controls, PageChildrenMoveRelativeToTheTabControlsCorner) {
  auto* pages = widget<QTabWidget>(kMainWindow, "选择夹1");
  pages->setCurrentIndex(1);
  // Left 30 and Top 40 map to (30, 40) from the tab widget itself, not from its page.
  model.setNumber(kMainWindow, "分组框3", Property::Left, 30);
  model.setNumber(kMainWindow, "分组框3", Property::Top, 40);
  EXPECT_EQ(model.control(kMainWindow, "分组框3")->mapTo(pages, QPoint(0, 0)), QPoint(30, 40));
  EXPECT_EQ(model.number(kMainWindow, "分组框3", Property::Left), 30);
  // A nested tab control never shown so far still reads its description place.
  EXPECT_EQ(model.number(kMainWindow, "分组框35", Property::Top), 23);
}

TEST_F(Controls, FontsCopyWholeAndTheCanvasMeasuresInItsFont) {
  // The label's font is copied field by field to the canvas, reads back equal, and gives the
  // canvas a pixel size of 12.
  const Value labelFont = model.read(kMainWindow, "公告标签", Property::Font);
  EXPECT_EQ(labelFont, Value(Font{"宋体", 12, 400, false, false, false, true}));
  model.write(kMainWindow, "画板1", Property::Font, labelFont);
  EXPECT_EQ(model.read(kMainWindow, "画板1", Property::Font), labelFont);
  QWidget* canvas = model.control(kMainWindow, "画板1");
  EXPECT_EQ(canvas->font().pixelSize(), 12);
  // textHeight matches the canvas font's metrics, and a 24-pixel font must measure taller than the
  // 12-pixel one.
  const int h = model.textHeight(kMainWindow, "画板1", "飘");
  EXPECT_EQ(h, QFontMetrics(canvas->font()).height());
  model.write(kMainWindow, "画板1", Property::Font, Value(Font{{}, 24}));
  EXPECT_GT(model.textHeight(kMainWindow, "画板1", "飘"), h);
}

TEST_F(Controls, LabelGeometryAndCaptionWritesShowAtOnce) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QWidget* label = model.control(kMainWindow, "公告标签");
  // The label draws on the canvas, so the canvas's paints are what count.
  QWidget* canvas = model.control(kMainWindow, "画板1");  // draws the label in its place
  int paints = 0;
  struct PaintCounter : QObject {
    int& n;
    explicit PaintCounter(int& count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++n;
      return false;
    }
  } counter(paints);
  canvas->installEventFilter(&counter);
  model.setText(kMainWindow, "公告标签", Property::Caption, "公告：测试");
  // Paints are counted straight after the write, with no event processing, so the paint must have
  // been synchronous.
  EXPECT_GT(paints, 0);  // painted before any event was dispatched
  canvas->removeEventFilter(&counter);
  model.setNumber(kMainWindow, "公告标签", Property::Width, 60);
  model.setNumber(kMainWindow, "公告标签", Property::Left, -20);
  // The new width 60 and left -20 combine with the label's untouched top 6 and height 16.
  EXPECT_EQ(label->geometry(), QRect(-20, 6, 60, 16));
}

TEST_F(Controls, MultiLineEditKeepsWindowsLineBreaks) {
  open(kServiceWindow);
  const std::string text = model.text(kServiceWindow, "编辑框2", Property::Content);
  // Compares the first line up to and including its "\r\n".
  EXPECT_EQ(text.substr(0, text.find("\r\n") + 2), "售后服务时间：每天 9:00 - 23:00。\r\n");
  // Written with "\r\n", the text shows "\n" in the widget yet reads back with "\r\n".
  model.setText(kServiceWindow, "编辑框2", Property::Content, "一\r\n二");
  EXPECT_EQ(widget<QPlainTextEdit>(kServiceWindow, "编辑框2")->toPlainText(),
            QStringLiteral("一\n二"));
  EXPECT_EQ(model.text(kServiceWindow, "编辑框2", Property::Content), "一\r\n二");
}

TEST_F(Controls, LabelsShowWindowsLineBreaksAndGiveTheCaptionBackAsWritten) {
  // The hint under 选择夹2 is written with Windows line breaks: two of them
  // put "Ctrl+W" on a line of its own.
  auto* hint = widget<QLabel>(kMainWindow, "标签72");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(),
            QStringLiteral("提示：Ctrl+Tab 快速锁定人物\n\n      Ctrl+W 快速开启或关闭"));
  EXPECT_EQ(model.text(kMainWindow, "标签72", Property::Caption),
            "提示：Ctrl+Tab 快速锁定人物\r\n\r\n      Ctrl+W 快速开启或关闭");
  struct Case {
    const char* caption;
    const char16_t* shown;
  };
  // Captions with "\r\n", with "\n" and with no break all show with "\n", and each reads back
  // exactly as written, so a "\n"-only caption does not come back as "\r\n".
  for (const auto& c :
       {Case{"一\r\n二", u"一\n二"}, Case{"一\n二", u"一\n二"}, Case{"无换行", u"无换行"}}) {
    SCOPED_TRACE(c.caption);
    model.setText(kMainWindow, "标签72", Property::Caption, c.caption);
    EXPECT_EQ(hint->text(), QString::fromUtf16(c.shown));
    EXPECT_EQ(model.text(kMainWindow, "标签72", Property::Caption), c.caption);
  }
}

TEST_F(Controls, ComboBoxContentAndSelection) {
  auto* combo = widget<QComboBox>(kMainWindow, "组合框2");
  // Selection 2 shows 帮会. Writing the content then sets text that is not among the items, and it
  // reads back as written.
  model.setNumber(kMainWindow, "组合框2", Property::Selection, 2);
  EXPECT_EQ(combo->currentText(), QStringLiteral("帮会"));
  model.setText(kMainWindow, "组合框2", Property::Content, "自定义");
  EXPECT_EQ(model.text(kMainWindow, "组合框2", Property::Content), "自定义");
}

}  // namespace
}  // namespace qinglan::ui::qt::testing

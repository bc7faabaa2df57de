// Loading, re-loading, closing and modal loading of windows; operations on
// windows that are not open; the seams for message box, sound and exit.
#include <QCloseEvent>
#include <QComboBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>
#include <thread>

#include "tests/ui/model_fixture.h"

namespace qinglan::ui::qt::testing {
namespace {

using WindowLifecycle = ModelTest;

// created must run inside loadWindow, after every control has been built from the description, so
// 按钮1 already reads its initial caption. Size-changed follows exactly once, after created.
TEST_F(WindowLifecycle, CreatedRunsInsideLoadWithEveryControlThenSizeChangedOnce) {
  std::vector<std::string> order;
  handlers.bind(Handler::WebCreated, [&] {
    order.emplace_back("created");
    // Every control exists while created runs.
    EXPECT_EQ(model.text(kWebWindow, "按钮1", Property::Caption), "进入");
  });
  handlers.bind(Handler::WebSizeChanged, [&] { order.emplace_back("size"); });
  open(kWebWindow);
  EXPECT_EQ(order, (std::vector<std::string>{"created", "size"}));
}

// A second load of an open window returns true on the same widget and brings it back from
// minimized. It neither runs created again nor adds a second top-level widget.
TEST_F(WindowLifecycle, LoadingAnOpenWindowKeepsOneInstanceAndCreatedOnce) {
  count(Handler::WebCreated);
  QWidget& first = open(kWebWindow);
  first.showMinimized();
  EXPECT_TRUE(model.loadWindow(kWebWindow, false));
  EXPECT_EQ(model.window(kWebWindow), &first);
  EXPECT_FALSE(first.isMinimized());
  EXPECT_EQ(runs[Handler::WebCreated], 1);
  EXPECT_EQ(QApplication::topLevelWidgets().count(&first), 1);
}

// Closing removes the window from the model at once. The next load builds a new widget and runs
// created a second time, and the edit box is back to its initial empty content rather than "abc".
TEST_F(WindowLifecycle, AClosedWindowLoadsAfreshWithItsInitialValues) {
  count(Handler::ServiceCreated);
  QWidget* first = &open(kServiceWindow);
  model.setText(kServiceWindow, "编辑框1", Property::Content, "abc");
  first->close();
  EXPECT_EQ(model.window(kServiceWindow), nullptr);
  QWidget& second = open(kServiceWindow);
  EXPECT_NE(&second, first);
  EXPECT_EQ(runs[Handler::ServiceCreated], 2);
  EXPECT_EQ(model.text(kServiceWindow, "编辑框1", Property::Content), "");
}

// Esc is sent through the window's QWindow so that it arrives as a real key press. It starts from
// focus inside an edit box, which does not take Esc for itself.
TEST_F(WindowLifecycle, EscapeClosesTheWindow) {
  QWidget& window = open(kServiceWindow);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  model.control(kServiceWindow, "编辑框1")->setFocus();
  QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
  EXPECT_EQ(model.window(kServiceWindow), nullptr);
}

// Esc that an ordinary control lets through closes the window.
TEST_F(WindowLifecycle, EscapeOnAnOrdinaryControlClosesTheWindow) {
  // The window is reopened on every pass because the previous pass's Esc closed it.
  const struct {
    std::string_view window, control;
  } kFocus[] = {
      {kMainWindow, "组合框2"},  // a closed drop-down, editable
      {kMainWindow, "组合框9"},  // and one that is not
      {kMainWindow, "滑块条1"}, {kMainWindow, "列表框1"}, {kMainWindow, "选择框16"},
      {kMainWindow, "按钮9"},   {kWebWindow, "编辑框1"},  {kServiceWindow, "编辑框1"},
  };
  for (const auto& focus : kFocus) {
    SCOPED_TRACE(std::string(focus.control));
    QWidget& window = open(focus.window);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* control = model.control(focus.window, focus.control);
    // A control on a tab page that is not current is hidden and cannot take focus. The hasFocus
    // assertion makes sure Esc really starts from the control named in this row.
    showPagesHolding(control);
    control->setFocus();
    ASSERT_TRUE(control->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(model.window(focus.window), nullptr);
  }
}

// An open drop-down list takes Esc to close itself; the window stays.
TEST_F(WindowLifecycle, EscapeInAnOpenDropDownClosesOnlyTheList) {
  QWidget& main = open(kMainWindow);
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  for (const char* name : {"组合框2", "组合框9"}) {
    SCOPED_TRACE(name);
    auto* combo = qobject_cast<QComboBox*>(model.control(kMainWindow, name));
    showPagesHolding(combo);
    combo->setFocus();
    // An open list becomes the active popup and takes Esc for itself. The 50 ms wait after the
    // popup goes lets a late close of the main window show up before the check.
    combo->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    QTest::qWait(50);
    EXPECT_EQ(model.window(kMainWindow), &main);
  }
}

// Expected left is screen.x() + (screen.width() - 394) / 2. For example, a 1920-pixel-wide
// available area at x 0 gives (1920 - 394) / 2 = 763. The main window has only a close button and
// a fixed size, with minimum equal to maximum; the web window can be minimized, maximized and
// resized.
TEST_F(WindowLifecycle, WindowsAreCentredWithTheirFrameButtons) {
  QWidget& main = open(kMainWindow);
  QWidget& web = open(kWebWindow);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(model.number(kMainWindow, kSelf, Property::Left),
            screen.x() + (screen.width() - 394) / 2);
  EXPECT_EQ(model.number(kMainWindow, kSelf, Property::Top),
            screen.y() + (screen.height() - 550) / 2);
  EXPECT_FALSE(main.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(main.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(main.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(main.minimumSize(), main.maximumSize());  // fixed frame
  EXPECT_TRUE(web.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(web.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_NE(web.minimumSize(), web.maximumSize());
  EXPECT_EQ(web.size(), QSize(1016, 737));
}

// Width and Height written to the window set its outer frame, so the widget's own size is smaller.
// For example, 800 by 600 written gives a 792 by 569 widget, while reads still return 800 and 600.
TEST_F(WindowLifecycle, OuterGeometryWritesMoveAndResizeTheFrame) {
  count(Handler::WebSizeChanged);
  QWidget& web = open(kWebWindow);
  model.setNumber(kWebWindow, kSelf, Property::Width, 800);
  model.setNumber(kWebWindow, kSelf, Property::Height, 600);
  EXPECT_EQ(web.size(), QSize(792, 569));
  EXPECT_EQ(model.number(kWebWindow, kSelf, Property::Width), 800);
  EXPECT_EQ(model.number(kWebWindow, kSelf, Property::Height), 600);
  // Three runs: one from the load, then one for each of the two size writes. Left and Top below
  // move the window without resizing it.
  EXPECT_EQ(runs[Handler::WebSizeChanged], 3);  // the load's, then one per resize
  model.setNumber(kWebWindow, kSelf, Property::Left, 40);
  model.setNumber(kWebWindow, kSelf, Property::Top, 30);
  EXPECT_EQ(model.number(kWebWindow, kSelf, Property::Left), 40);
  EXPECT_EQ(model.number(kWebWindow, kSelf, Property::Top), 30);
  model.setText(kWebWindow, kSelf, Property::Caption, "1234");
  EXPECT_EQ(web.windowTitle(), QStringLiteral("1234"));
}

// created only schedules the checks with a zero-delay timer. They then run inside the modal loop
// that loadWindow(..., true) starts after created returns, while the main window is still visible
// but blocked.
TEST_F(WindowLifecycle, ModalLoadBlocksOtherWindowsAndReturnsWhenClosed) {
  QWidget& main = open(kMainWindow);
  bool blockedWhileModal = false;
  bool nestedLoadKeptOneInstance = false;
  handlers.bind(Handler::ServiceCreated, [&] {
    QTimer::singleShot(0, [&] {
      blockedWhileModal =
          QApplication::activeModalWidget() == model.window(kServiceWindow) && main.isVisible();
      QWidget* service = model.window(kServiceWindow);
      // A second modal load only brings it forward and returns at once.
      nestedLoadKeptOneInstance =
          model.loadWindow(kServiceWindow, true) && model.window(kServiceWindow) == service;
      service->close();
    });
  });
  // The modal load returns false once the window is closed. The nested load inside the timer
  // returned true and left the instance unchanged.
  EXPECT_FALSE(model.loadWindow(kServiceWindow, true));
  EXPECT_TRUE(blockedWhileModal);
  EXPECT_TRUE(nestedLoadKeptOneInstance);
  EXPECT_EQ(model.window(kServiceWindow), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Clicks are made at a point 5,5 inside the button, mapped into the main window's coordinates. The
// first click, made before any modal window is open, must register.
TEST_F(WindowLifecycle, ModalWindowTakesInputAwayFromTheOthers) {
  QWidget& main = open(kMainWindow);
  count(Handler::SaveWithStatus);
  QWidget* save = model.control(kMainWindow, "按钮9");
  // Clicks go through the window system, where modality is enforced.
  auto clickSave = [&] {
    QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, save->mapTo(&main, QPoint(5, 5)));
  };
  clickSave();
  ASSERT_EQ(runs[Handler::SaveWithStatus], 1);
  handlers.bind(Handler::ServiceCreated, [&] {
    QTimer::singleShot(0, [&] {
      clickSave();
      model.window(kServiceWindow)->close();
    });
  });
  // The return value is not checked here. The deferred click is made while the service window is
  // modal, and the count is expected to stay at 1; closing the service window then ends the modal
  // load.
  model.loadWindow(kServiceWindow, true);
  EXPECT_EQ(runs[Handler::SaveWithStatus], 1);
}

// With nothing open, reads give an empty Value, writes and list or status edits do nothing, the
// native handle is 0 and the text height is 0. A name that matches no window fails to load.
TEST_F(WindowLifecycle, ClosedOrUnknownTargetsReadEmptyAndIgnoreWrites) {
  EXPECT_EQ(model.read(kMainWindow, kSelf, Property::Left), Value{});
  EXPECT_EQ(model.read(kMainWindow, "按钮9", Property::Caption), Value{});
  model.setText(kMainWindow, "按钮9", Property::Caption, "x");
  model.setStatusText(kMainWindow, "状态条_信息", 1, "x");
  model.addListItem(kMainWindow, "列表框1", "x");
  model.deleteListItem(kMainWindow, "列表框1", 0);
  EXPECT_EQ(model.nativeHandle(kMainWindow, "图片框1"), 0u);
  EXPECT_EQ(model.textHeight(kMainWindow, "画板1", "飘"), 0);
  EXPECT_FALSE(model.loadWindow("没有这个窗口", false));

  open(kServiceWindow);
  EXPECT_EQ(model.read(kServiceWindow, "没有这个控件", Property::Caption), Value{});
  EXPECT_EQ(model.read(kServiceWindow, "按钮1", Property::Position), Value{});
  model.setText(kServiceWindow, "没有这个控件", Property::Caption, "x");
  // A number written to a caption is ignored, so 按钮1 keeps its initial caption 连线客服.
  model.write(kServiceWindow, "按钮1", Property::Caption, Value{std::int64_t{3}});
  EXPECT_EQ(model.text(kServiceWindow, "按钮1", Property::Caption), "连线客服");
}

// The widget still exists until its deferred deletion runs, but the model must already treat the
// window as closed.
TEST_F(WindowLifecycle, AWindowCountsAsClosedBeforeItsDeletionRuns) {
  QWidget& window = open(kServiceWindow);
  window.close();  // deletion is deferred
  EXPECT_EQ(model.read(kServiceWindow, kSelf, Property::Caption), Value{});
  EXPECT_EQ(model.window(kServiceWindow), nullptr);
}

// A second model without the fixture's seams. The first window's deferred deletion cannot run
// because no event loop turn happens before the reload. Destroying the model must still delete
// both widgets, which the QPointers show by turning null.
TEST_F(WindowLifecycle, TheModelTakesItsWindowsAlongEvenThoseAwaitingDeletion) {
  auto owner = std::make_unique<QtWindowModel>(
      handlers, [](Asset) { return std::span<const std::uint8_t>(); });
  ASSERT_TRUE(owner->loadWindow(kMainWindow, false));
  QPointer<QWidget> closed = owner->window(kMainWindow);
  closed->close();  // its deferred deletion never gets to run
  ASSERT_TRUE(owner->loadWindow(kMainWindow, false));
  QPointer<QWidget> open = owner->window(kMainWindow);
  ASSERT_NE(open, closed);
  owner.reset();
  EXPECT_TRUE(closed.isNull());
  EXPECT_TRUE(open.isNull());
}

// The worker calls the model directly. read returns a value to the worker, so the worker waits
// while the UI thread does the work; qWaitFor keeps the UI thread's event loop running meanwhile.
// done is set by a queued call on qApp, so it changes on the UI thread that polls it.
TEST_F(WindowLifecycle, BackgroundThreadAccessRunsOnTheUserInterfaceThread) {
  open(kMainWindow);
  Value readBack;
  bool done = false;
  std::thread worker([&] {
    model.setText(kMainWindow, "公告标签", Property::Caption, "公告：你好");
    model.setNumber(kMainWindow, "公告标签", Property::Left, 100);
    readBack = model.read(kMainWindow, "公告标签", Property::Caption);
    QMetaObject::invokeMethod(
        qApp, [&] { done = true; }, Qt::QueuedConnection);
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 3000));
  worker.join();
  EXPECT_EQ(readBack, Value(std::string("公告：你好")));
  EXPECT_EQ(model.control(kMainWindow, "公告标签")->x(), 100);
}

// boxAnswer is set before the call because the seam returns whatever it holds at that moment.
TEST_F(WindowLifecycle, MessageBoxSoundAndExitGoWhereTheModelWasToldToSendThem) {
  boxAnswer = kCancel;
  EXPECT_EQ(model.messageBox("保存成功", Buttons::OkCancel), kCancel);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "保存成功");
  EXPECT_EQ(boxes[0].buttons, Buttons::OkCancel);
  const std::uint8_t clip[] = {1, 2, 3};
  model.playSound(clip);
  EXPECT_EQ(soundSizes, std::vector<std::size_t>{3});
  // The fixture's exit seam throws, so endProgram surfaces here as ProgramEnded instead of ending
  // the process.
  EXPECT_THROW(model.endProgram(), ProgramEnded);
}

// The handle must be nonzero and equal to winId(), both for a control and for the window itself
// (kSelf).
TEST_F(WindowLifecycle, NativeHandleIsTheWidgetsWindowId) {
  open(kMainWindow);
  QWidget* picture = model.control(kMainWindow, "图片框1");
  const NativeHandle handle = model.nativeHandle(kMainWindow, "图片框1");
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(handle, static_cast<NativeHandle>(picture->winId()));
  EXPECT_EQ(model.nativeHandle(kMainWindow, kSelf),
            static_cast<NativeHandle>(model.window(kMainWindow)->winId()));
}

}  // namespace
}  // namespace qinglan::ui::qt::testing

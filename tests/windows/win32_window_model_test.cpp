// The Win32 window model's behaviour under Wine: events raised by what the
// user does (and not by the program's writes), the load and close rules,
// modal loads, message boxes, timers and their batches of ticks, the
// banner's label on its canvas, status bars, list boxes, pointers,
// calls from other threads and the browser factory.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <numeric>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/windows/dc_pixels.h"
#include "tests/windows/win32_model_fixture.h"
#include "ui/descriptions.h"
#include "ui/win32/live_window_win32.h"
#include "ui/win32/text_win32.h"

namespace qinglan::ui::win32::testing {
namespace {

using namespace std::chrono_literals;

// What a user does to a control, as the messages the system sends it.
enum class Act { Click, KeyRight, Press, Release };

void act(HWND h, Act a) {
  switch (a) {
    case Act::Click:
      SendMessageW(h, BM_CLICK, 0, 0);
      break;
    case Act::KeyRight:
      SendMessageW(h, WM_KEYDOWN, VK_RIGHT, 0);
      SendMessageW(h, WM_KEYUP, VK_RIGHT, 0);
      break;
    case Act::Press:
      SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      break;
    case Act::Release:
      SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
      break;
  }
}

struct EventRow {
  std::string_view window;
  const char* control;
  Act act;
  Handler handler;
  Property read;   // read by the handler while it runs
  Value expected;  // what it reads
};

TEST_F(ModelTest, UserActionsRaiseTheBoundEventsAfterTheChange) {
  const EventRow rows[] = {
      {kMainWindow, "选择框16", Act::Click, Handler::BindSequence, Property::Checked, true},
      {kMainWindow, "选择框16", Act::Click, Handler::BindSequence, Property::Checked, false},
      {kMainWindow, "按钮9", Act::Click, Handler::SaveWithStatus, Property::Caption,
       std::string("保存")},
      {kMainWindow, "启动", Act::Click, Handler::Start, Property::Caption, std::string("启动 ")},
      {kMainWindow, "滑块条1", Act::KeyRight, Handler::EchoSlider1, Property::Position,
       std::int64_t{2}},
      {kMainWindow, "图片框1", Act::Press, Handler::PickerPressed, Property::Width,
       std::int64_t{32}},
      {kMainWindow, "图片框1", Act::Release, Handler::PickerReleased, Property::Width,
       std::int64_t{32}},
      {kMainWindow, "超级链接框1", Act::Press, Handler::OpenShopInSystemBrowser, Property::Caption,
       std::string("帮派押镖员")},
      {kWebWindow, "超级链接框3", Act::Press, Handler::WebOpenService, Property::Caption,
       std::string("联系客服")},
      {kWebWindow, "按钮1", Act::Click, Handler::WebEnter, Property::Caption, std::string("进入")},
  };
  ASSERT_NE(open(kMainWindow), nullptr);
  ASSERT_NE(open(kWebWindow), nullptr);
  for (const EventRow& row : rows) {
    SCOPED_TRACE(row.control);
    std::vector<Value> seen;
    handlers.bind(row.handler,
                  [&] { seen.push_back(model->read(row.window, row.control, row.read)); });
    act(shown(row.window, row.control), row.act);
    model->dispatchPending();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], row.expected);
    handlers.bind(row.handler, [] {});
  }
}

TEST_F(ModelTest, TheProgramsOwnWritesRaiseNoEvents) {
  int raised = 0;
  for (Handler h : {Handler::BindSequence, Handler::EchoSlider1})
    handlers.bind(h, [&] { ++raised; });
  ASSERT_NE(open(kMainWindow), nullptr);
  model->write(kMainWindow, "选择框16", Property::Checked, true);
  model->setNumber(kMainWindow, "滑块条1", Property::Position, 5);
  model->dispatchPending();
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(model->read(kMainWindow, "选择框16", Property::Checked), Value(true));
  EXPECT_EQ(model->read(kMainWindow, "滑块条1", Property::Position), Value(std::int64_t{5}));
}

TEST_F(ModelTest, RadioButtonsOfOneContainerFormAGroup) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  const WindowDesc& desc = mainWindowDescription();
  const ControlDesc* first = nullptr;
  const ControlDesc* second = nullptr;
  for (const ControlDesc& c : desc.controls) {
    if (c.kind != Kind::RadioButton) continue;
    if (!first) {
      first = &c;
    } else if (c.parent == first->parent && c.page == first->page) {
      second = &c;
      break;
    }
  }
  ASSERT_TRUE(first && second);
  act(shown(kMainWindow, first->name), Act::Click);
  act(shown(kMainWindow, second->name), Act::Click);
  EXPECT_EQ(model->read(kMainWindow, first->name, Property::Checked), Value(false));
  EXPECT_EQ(model->read(kMainWindow, second->name, Property::Checked), Value(true));
}

TEST_F(ModelTest, CreatedOnceAndSizeChangedOnLoadAndResize) {
  std::vector<std::string> events;
  handlers.bind(Handler::WebCreated, [&] { events.emplace_back("created"); });
  handlers.bind(Handler::WebSizeChanged, [&] { events.emplace_back("size"); });
  ASSERT_NE(open(kWebWindow), nullptr);
  EXPECT_TRUE(model->loadWindow(kWebWindow, false));  // only brought forward
  EXPECT_EQ(events, (std::vector<std::string>{"created", "size"}));
  model->setNumber(kWebWindow, kSelf, Property::Width, 800);
  model->dispatchPending();
  EXPECT_EQ(events, (std::vector<std::string>{"created", "size", "size"}));
  EXPECT_EQ(model->read(kWebWindow, kSelf, Property::Width), Value(std::int64_t{800}));
}

TEST_F(ModelTest, AClosedWindowReadsEmptyIgnoresWritesAndLoadsAfresh) {
  int created = 0;
  handlers.bind(Handler::ServiceCreated, [&] { ++created; });
  HWND window = open(kServiceWindow);
  ASSERT_NE(window, nullptr);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(model->window(kServiceWindow), nullptr);
  EXPECT_EQ(model->read(kServiceWindow, "编辑框1", Property::Content), Value{});
  EXPECT_EQ(model->read(kServiceWindow, kSelf, Property::Left), Value{});
  model->setText(kServiceWindow, "编辑框1", Property::Content, "x");
  EXPECT_EQ(model->nativeHandle(kServiceWindow, kSelf), 0u);
  ASSERT_NE(open(kServiceWindow), nullptr);
  EXPECT_EQ(created, 2);
  EXPECT_NE(model->read(kServiceWindow, "编辑框1", Property::Content), Value(std::string("x")));
}

TEST_F(ModelTest, EscClosesTheWindowLikeItsCloseButton) {
  HWND window = open(kServiceWindow);
  ASSERT_NE(window, nullptr);
  HWND edit = model->control(kServiceWindow, "编辑框1");
  SetFocus(edit);
  PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(pumpUntil([&] { return model->window(kServiceWindow) == nullptr; }));
}

TEST_F(ModelTest, TheLoopEndsWithTheLastWindowNotTheFirst) {
  HWND main = open(kMainWindow);
  HWND web = open(kWebWindow);
  ASSERT_TRUE(main && web);
  PostMessageW(main, WM_CLOSE, 0, 0);
  model->dispatchPending();
  EXPECT_EQ(model->window(kMainWindow), nullptr);
  EXPECT_EQ(model->window(kWebWindow), web);
  PostMessageW(web, WM_CLOSE, 0, 0);
  model->run();  // returns once the web window is gone
  EXPECT_EQ(model->window(kWebWindow), nullptr);
}

// Thread timers run inside whatever loop is dispatching: the modal load's, the
// message box's.
struct TimerProbe {
  static inline std::function<void()> onTick;
  static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (onTick) onTick();
  }
  static void after(std::chrono::milliseconds delay, std::function<void()> fn) {
    onTick = std::move(fn);
    SetTimer(nullptr, 0, static_cast<UINT>(delay.count()), &tick);
  }
};

TEST_F(ModelTest, AModalLoadDisablesTheOtherWindowsUntilItCloses) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  bool mainDisabledMeanwhile = false;
  TimerProbe::after(50ms, [&] {
    mainDisabledMeanwhile = !IsWindowEnabled(main);
    PostMessageW(model->window(kServiceWindow), WM_CLOSE, 0, 0);
  });
  EXPECT_FALSE(model->loadWindow(kServiceWindow, true));  // closed when it returns
  EXPECT_TRUE(mainDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(main));
}

struct BoxRow {
  Buttons buttons;
  int press;  // IDOK or IDCANCEL
  int expected;
};

TEST_F(ModelTest, MessageBoxesAreTheSystemsWithTheProgramsCaption) {
  const BoxRow rows[] = {
      {Buttons::Ok, IDOK, kOk},
      {Buttons::OkCancel, IDCANCEL, kCancel},
      {Buttons::OkCancel, IDOK, kOk},
  };
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  model->setSeams({});
  for (const BoxRow& row : rows) {
    bool found = false;
    bool mainDisabled = false;
    std::function<void()> press = [&] {
      HWND box = FindWindowW(L"#32770", L"信息：");
      if (!box) return TimerProbe::after(20ms, press);
      found = true;
      mainDisabled = !IsWindowEnabled(main);
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(row.press, BN_CLICKED), 0);
    };
    TimerProbe::after(20ms, press);
    EXPECT_EQ(model->messageBox("保存成功", row.buttons), row.expected);
    EXPECT_TRUE(found);
    EXPECT_TRUE(mainDisabled);
  }
  EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(ModelTest, TimersTickWhileTheirIntervalIsAboveZero) {
  std::atomic<int> ticks = 0;
  handlers.bind(Handler::ScrollAnnouncement, [&] { ++ticks; });
  ASSERT_NE(open(kMainWindow), nullptr);
  pumpFor(60ms);
  EXPECT_EQ(ticks, 0);
  model->setNumber(kMainWindow, "公告时钟", Property::Interval, 10);
  EXPECT_TRUE(pumpUntil([&] { return ticks >= 3; }));
  model->setNumber(kMainWindow, "公告时钟", Property::Interval, 0);
  const int stopped = ticks;
  pumpFor(80ms);
  EXPECT_EQ(ticks, stopped);
}

// The id the model gives a record of 主窗口 (a timer's SetTimer id).
WPARAM controlId(std::string_view name) {
  const auto& controls = mainWindowDescription().controls;
  const auto it = std::find_if(controls.begin(), controls.end(),
                               [&](const ControlDesc& c) { return c.name == name; });
  return kFirstControlId + static_cast<WPARAM>(it - controls.begin());
}

// WM_TIMER messages of 主窗口's timer control as the thread's loop takes
// them (the window has timers of its own too).
struct TimerMessages {
  static inline HWND window = nullptr;
  static inline WPARAM timer = 0;
  static inline int taken = 0;
  static LRESULT CALLBACK hook(int code, WPARAM wp, LPARAM lp) {
    const auto* msg = reinterpret_cast<const MSG*>(lp);
    if (code == HC_ACTION && wp == PM_REMOVE && msg->message == WM_TIMER && msg->hwnd == window &&
        msg->wParam == timer)
      ++taken;
    return CallNextHookEx(nullptr, code, wp, lp);
  }
};

// A 10 ms timer wakes the program once for four ticks (a 40 ms frame): the
// ticks keep their number, and reading the interval gives what was written.
TEST_F(ModelTest, ATimerFasterThanAFrameRunsFourTicksPerWakeUp) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  int ticks = 0;
  handlers.bind(Handler::ScrollAnnouncement, [&] { ++ticks; });
  TimerMessages::window = main;
  TimerMessages::timer = controlId("公告时钟");
  TimerMessages::taken = 0;
  HHOOK hook =
      SetWindowsHookExW(WH_GETMESSAGE, &TimerMessages::hook, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  model->setNumber(kMainWindow, "公告时钟", Property::Interval, 10);
  EXPECT_EQ(model->number(kMainWindow, "公告时钟", Property::Interval), 10);
  EXPECT_TRUE(pumpUntil([&] { return ticks >= 12; }));
  model->setNumber(kMainWindow, "公告时钟", Property::Interval, 0);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(ticks, 4 * TimerMessages::taken);
}

// A tick that stops or restarts the timer, or closes its window, must not be
// followed by the rest of its batch.
TEST_F(ModelTest, ATickThatStopsOrRestartsTheTimerEndsItsBatch) {
  const struct {
    const char* what;
    std::function<void()> onFirstTick;
  } cases[] = {
      {"stop", [&] { model->setNumber(kMainWindow, "公告时钟", Property::Interval, 0); }},
      {"restart slower",
       [&] { model->setNumber(kMainWindow, "公告时钟", Property::Interval, 60'000); }},
      {"close the window", [&] { SendMessageW(model->window(kMainWindow), WM_CLOSE, 0, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!model->window(kMainWindow)) open(kMainWindow);
    int ticks = 0;
    handlers.bind(Handler::ScrollAnnouncement, [&] {
      if (++ticks == 1) c.onFirstTick();
    });
    model->setNumber(kMainWindow, "公告时钟", Property::Interval, 10);
    ASSERT_TRUE(pumpUntil([&] { return ticks >= 1; }));
    pumpFor(60ms);
    EXPECT_EQ(ticks, 1);
    if (model->window(kMainWindow))
      model->setNumber(kMainWindow, "公告时钟", Property::Interval, 0);
  }
}

// The canvas's pixels as its window holds them, children included, one
// 0x00RRGGBB value a pixel, row by row.
std::vector<std::uint32_t> canvasPixels(HWND canvas, int width, int height) {
  HDC dc = GetDCEx(canvas, nullptr, DCX_CACHE);  // children not clipped away
  std::vector<std::uint32_t> pixels = qinglan::testing::dcPixels(dc, RECT{0, 0, width, height});
  ReleaseDC(canvas, dc);
  return pixels;
}

// Ticks move the label and the screen shows where the batch left it: after
// each, the canvas is its ground with the label at the place the model
// reports, half off either edge included, and nothing left of earlier places;
// the canvas draws it, so the label's own window stays where it was.
TEST_F(ModelTest, TheCanvasShowsTheLabelWhereTheTicksLeftIt) {
  constexpr std::string_view kLabel = "公告标签";
  HWND main = open(kMainWindow);
  HWND canvas = model->control(kMainWindow, "画板1");
  ASSERT_TRUE(main && canvas);
  model->setText(kMainWindow, kLabel, Property::Caption, "公告：青岚辅助新版上线");
  constexpr int kWidth = 132;
  model->setNumber(kMainWindow, kLabel, Property::Width, kWidth);
  // Only the part of the canvas within the window's client area is drawn.
  RECT client{};
  GetClientRect(main, &client);
  RECT area{};
  GetClientRect(canvas, &area);
  POINT origin{0, 0};
  MapWindowPoints(canvas, main, &origin, 1);
  const int width = std::min<int>(area.right, client.right - origin.x);
  const int height = area.bottom;
  ASSERT_GT(width, kWidth + 100);

  int next = 0;
  handlers.bind(Handler::ScrollAnnouncement, [&] {
    model->setNumber(kMainWindow, kLabel, Property::Left, next + 1);
    model->setNumber(kMainWindow, kLabel, Property::Left, next);
    model->setNumber(kMainWindow, "公告时钟", Property::Interval, 0);
  });
  auto showAt = [&](int left) {
    next = left;
    model->setNumber(kMainWindow, "公告时钟", Property::Interval, 10);
    EXPECT_TRUE(
        pumpUntil([&] { return model->number(kMainWindow, "公告时钟", Property::Interval) == 0; }));
    pumpFor(50ms);  // the repaints
    return canvasPixels(canvas, width, height);
  };
  auto labelWindow = [&] {
    RECT r{};
    GetWindowRect(model->control(kMainWindow, kLabel), &r);
    return std::tuple(r.left, r.top, r.right, r.bottom);
  };
  const std::vector<std::uint32_t> ground = showAt(1000);
  const auto labelWindowAtFirst = labelWindow();
  constexpr int kReferenceLeft = 100;
  const std::vector<std::uint32_t> reference = showAt(kReferenceLeft);
  ASSERT_FALSE(reference == ground) << "the label shows nothing";
  for (const int left : {384, 383, 300, 121, 0, -1, -70, -131, -132, 383, 250}) {
    SCOPED_TRACE(left);
    const std::vector<std::uint32_t> shown = showAt(left);
    ASSERT_EQ(model->number(kMainWindow, kLabel, Property::Left), left);
    EXPECT_EQ(labelWindow(), labelWindowAtFirst) << "the label's window moved with the banner";
    std::vector<std::uint32_t> expected = ground;
    for (int x = std::max(0, left); x < std::min(width, left + kWidth); ++x)
      for (int y = 0; y < height; ++y)
        expected[y * width + x] = reference[y * width + x - left + kReferenceLeft];
    int wrong = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) wrong += shown[i] != expected[i];
    EXPECT_EQ(wrong, 0) << "pixels of " << width << " x " << height;
  }
}

TEST_F(ModelTest, StatusTextReplacesOnePartOnly) {
  ASSERT_NE(open(kMainWindow), nullptr);
  HWND bar = model->control(kMainWindow, "状态条_信息");
  model->setStatusText(kMainWindow, "状态条_信息", 1, "保存成功");
  model->setStatusText(kMainWindow, "状态条_信息", 2, "nowhere");
  model->setStatusText(kMainWindow, "状态条_信息", -1, "nowhere");
  wchar_t part0[64] = {};
  wchar_t part1[64] = {};
  SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(part0));
  SendMessageW(bar, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(part1));
  EXPECT_EQ(std::wstring(part0), L"信息");
  EXPECT_EQ(std::wstring(part1), L"保存成功");
}

TEST_F(ModelTest, ListItemsAreAddedAndDeletedByIndex) {
  ASSERT_NE(open(kMainWindow), nullptr);
  for (const char* item : {"甲", "", "丙"}) model->addListItem(kMainWindow, "列表框1", item);
  EXPECT_EQ(model->text(kMainWindow, "列表框1", Property::Items), "甲\n\n丙\n");
  model->deleteListItem(kMainWindow, "列表框1", 5);
  model->deleteListItem(kMainWindow, "列表框1", -1);
  model->deleteListItem(kMainWindow, "列表框1", 0);
  EXPECT_EQ(model->text(kMainWindow, "列表框1", Property::Items), "\n丙\n");
  model->setNumber(kMainWindow, "列表框1", Property::Selection, 1);
  EXPECT_EQ(model->number(kMainWindow, "列表框1", Property::Selection), 1);
  model->setNumber(kMainWindow, "列表框1", Property::Selection, 9);
  EXPECT_EQ(model->number(kMainWindow, "列表框1", Property::Selection), 1);
}

HCURSOR cursorShownOver(HWND window, HWND control) {
  SetCursor(nullptr);
  SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return GetCursor();
}

TEST_F(ModelTest, PointersFollowTheRecordsAndFourZeroBytesRestoreTheArrow) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  HWND box = model->control(kMainWindow, "图片框1");
  EXPECT_EQ(cursorShownOver(main, box), LoadCursorW(nullptr, IDC_SIZEALL));
  EXPECT_EQ(cursorShownOver(main, model->control(kMainWindow, "标签2")),
            LoadCursorW(nullptr, IDC_HAND));
  const auto cur = testAsset(Asset::CrosshairCursor);
  model->write(kMainWindow, "图片框1", Property::MousePointer, Bytes(cur.begin(), cur.end()));
  const HCURSOR crosshair = cursorShownOver(main, box);
  EXPECT_NE(crosshair, nullptr);
  EXPECT_NE(crosshair, LoadCursorW(nullptr, IDC_SIZEALL));
  model->write(kMainWindow, "图片框1", Property::MousePointer, Bytes(4, 0));
  EXPECT_EQ(cursorShownOver(main, box), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(model->read(kMainWindow, "图片框1", Property::MousePointer), Value(Bytes(4, 0)));
}

TEST_F(ModelTest, TextHeightFollowsTheCanvasFont) {
  ASSERT_NE(open(kMainWindow), nullptr);
  const int small = model->textHeight(kMainWindow, "画板1", "公告：青岚");
  EXPECT_GT(small, 0);
  model->write(kMainWindow, "画板1", Property::Font, Font{"宋体", 32});
  EXPECT_GT(model->textHeight(kMainWindow, "画板1", "公告：青岚"), small);
  EXPECT_EQ(model->textHeight(kMainWindow, "画板1", "x"),
            model->textHeight(kMainWindow, "画板1", "x"));
  EXPECT_EQ(model->textHeight(kWebWindow, "画板1", "x"), 0);  // not open
}

TEST_F(ModelTest, ChoosingAPageShowsItsControlsAndHidesTheOthers) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  HWND tab = model->control(kMainWindow, "选择夹1");
  auto visible = [&](const char* name) {
    return (GetWindowLongPtrW(model->control(kMainWindow, name), GWL_STYLE) & WS_VISIBLE) != 0;
  };
  EXPECT_TRUE(visible("超文本浏览框1"));
  EXPECT_FALSE(visible("分组框3"));
  SendMessageW(tab, TCM_SETCURSEL, 1, 0);
  NMHDR change{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), TCN_SELCHANGE};
  SendMessageW(main, WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
  EXPECT_FALSE(visible("超文本浏览框1"));
  EXPECT_TRUE(visible("分组框3"));
  EXPECT_TRUE(visible("滑块条1"));
  // The switch is drawn in one go, and the window draws again after it.
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_TRUE(IsWindowVisible(model->control(kMainWindow, "分组框3")));
}

// The window's client area below the banner as its window holds it,
// children included.
std::vector<std::uint32_t> belowTheBanner(HWND main, HWND banner) {
  RECT client{};
  RECT bannerPlace{};
  GetClientRect(main, &client);
  GetWindowRect(banner, &bannerPlace);
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&bannerPlace), 2);
  client.top = bannerPlace.bottom;
  HDC dc = GetDCEx(main, nullptr, DCX_CACHE);  // children not clipped away
  std::vector<std::uint32_t> pixels = qinglan::testing::dcPixels(dc, client);
  ReleaseDC(main, dc);
  return pixels;
}

// A switch repaints once, after it, and only where the pages lie: the
// window then shows what it shows when all of it is drawn again.
TEST_F(ModelTest, ASwitchLeavesTheWindowAsAWholeRepaintWould) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  HWND tab = model->control(kMainWindow, "选择夹1");
  HWND banner = model->control(kMainWindow, "画板1");
  SetFocus(tab);  // no caret blinking in an edit box
  auto choose = [&](int page) {
    SendMessageW(tab, TCM_SETCURSEL, page, 0);
    NMHDR change{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), TCN_SELCHANGE};
    SendMessageW(main, WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
    RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  };
  for (const auto& [from, to] : {std::pair{1, 2}, {2, 5}, {5, 1}, {1, 3}, {3, 6}, {6, 0}}) {
    choose(from);
    choose(to);
    const std::vector<std::uint32_t> switched = belowTheBanner(main, banner);
    RedrawWindow(main, nullptr, nullptr,
                 RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::vector<std::uint32_t> whole = belowTheBanner(main, banner);
    ASSERT_EQ(switched.size(), whole.size());
    const auto differing = std::inner_product(switched.begin(), switched.end(), whole.begin(),
                                              std::size_t{0}, std::plus<>(), std::not_equal_to<>());
    EXPECT_EQ(differing, 0U) << "pixels that differ, page " << from << " to " << to;
  }
}

// A page's controls get their windows when the page is first shown: what the
// program wrote to them before is what they show then, and they raise their
// events as any control does. A list's items live in its window, which a
// call on the list makes at once, hidden with its page.
TEST_F(ModelTest, APageIsMadeWhenFirstShownWithWhatWasWrittenBefore) {
  model->setSeams(seams(/*makePagesWhenIdle=*/false));
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  for (const char* name : {"分组框3", "滑块条1", "选择框50", "选择夹2", "按钮3", "列表框3"})
    EXPECT_EQ(model->control(kMainWindow, name), nullptr) << name << " before its page showed";
  model->write(kMainWindow, "选择框50", Property::Checked, true);
  model->setText(kMainWindow, "编辑框64", Property::Content, "45");
  model->setNumber(kMainWindow, "滑块条1", Property::Position, 7);
  model->setText(kMainWindow, "标签7", Property::Caption, "七");
  model->setNumber(kMainWindow, "标签4", Property::Left, 12);
  model->write(kMainWindow, "标签4", Property::Font, Font{"宋体", 16, 700});
  model->setText(kMainWindow, "编辑框51", Property::Content, "守卫");
  model->addListItem(kMainWindow, "列表框3", "甲");
  EXPECT_EQ(model->read(kMainWindow, "选择框50", Property::Checked), Value(true));
  EXPECT_EQ(model->text(kMainWindow, "编辑框64", Property::Content), "45");
  EXPECT_EQ(model->number(kMainWindow, "滑块条1", Property::Position), 7);
  EXPECT_EQ(model->text(kMainWindow, "标签61", Property::Caption), "跑位");  // as recorded
  EXPECT_EQ(model->text(kMainWindow, "列表框3", Property::Items), "甲\n");
  EXPECT_EQ(model->control(kMainWindow, "分组框3"), nullptr);
  HWND list = model->control(kMainWindow, "列表框3");
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(IsWindowVisible(list));

  HWND slider = shown(kMainWindow, "滑块条1");
  ASSERT_NE(slider, nullptr);
  EXPECT_TRUE(IsWindowVisible(slider));
  EXPECT_EQ(model->control(kMainWindow, "分组框18"), nullptr) << "another page was made too";
  EXPECT_EQ(SendMessageW(model->control(kMainWindow, "选择框50"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(windowText(model->control(kMainWindow, "编辑框64")), "45");
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 7);
  EXPECT_EQ(windowText(model->control(kMainWindow, "标签7")), "七");
  HWND label = model->control(kMainWindow, "标签4");
  RECT labelPlace{};
  RECT groupPlace{};
  GetWindowRect(label, &labelPlace);
  GetWindowRect(model->control(kMainWindow, "分组框3"), &groupPlace);
  EXPECT_EQ(labelPlace.left - groupPlace.left,
            MulDiv(12, static_cast<int>(GetDpiForWindow(main)), 96));
  LOGFONTW font{};
  ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)),
                         sizeof(font), &font));
  EXPECT_EQ(font.lfWeight, 700);

  std::vector<Value> echoed;
  handlers.bind(Handler::EchoSlider1,
                [&] { echoed.push_back(model->read(kMainWindow, "滑块条1", Property::Position)); });
  act(slider, Act::KeyRight);
  EXPECT_EQ(echoed, std::vector<Value>{Value(std::int64_t{8})});

  // A page of a tab control that lies on a page itself.
  std::vector<std::string> asked;
  handlers.bind(Handler::CharacterAction,
                [&] { asked.push_back(model->text(kMainWindow, "编辑框51", Property::Content)); });
  HWND npc = shown(kMainWindow, "按钮3");
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_FALSE(IsWindowVisible(slider));
  act(npc, Act::Click);
  EXPECT_EQ(asked, std::vector<std::string>{"守卫"});
}

// How many of 主窗口's controls have a window of their own once all are made,
// and how many have one now.
std::size_t controlsWithWindows() {
  const auto& controls = mainWindowDescription().controls;
  return static_cast<std::size_t>(
      std::count_if(controls.begin(), controls.end(),
                    [](const ControlDesc& c) { return c.kind != Kind::Timer; }));
}

std::size_t controlsMade(Win32WindowModel& model) {
  const auto& controls = mainWindowDescription().controls;
  return static_cast<std::size_t>(std::count_if(
      controls.begin(), controls.end(),
      [&](const ControlDesc& c) { return model.control(kMainWindow, c.name) != nullptr; }));
}

// Once the window is on screen, idle time makes the pages not shown yet,
// hidden, so that a first visit finds them made; what is shown stays.
TEST_F(ModelTest, IdleTimeMakesThePagesNotShownYet) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  model->write(kMainWindow, "选择框50", Property::Checked, true);
  ASSERT_TRUE(pumpUntil([&] { return controlsMade(*model) == controlsWithWindows(); }, 60s));
  EXPECT_FALSE(IsWindowVisible(model->control(kMainWindow, "分组框3")));
  EXPECT_TRUE(IsWindowVisible(model->control(kMainWindow, "超文本浏览框1")));
  EXPECT_EQ(SendMessageW(model->control(kMainWindow, "选择框50"), BM_GETCHECK, 0, 0), BST_CHECKED);
}

// A wait nested in the program's loop (a fetch at start) is not idle time:
// what it dispatches makes no page, so that its own work goes first; the loop
// makes them once it runs again.
TEST_F(ModelTest, AWaitNestedInTheLoopLeavesThePagesToIdleTime) {
  ASSERT_NE(open(kMainWindow), nullptr);
  const std::size_t shownFirst = controlsMade(*model);
  ASSERT_LT(shownFirst, controlsWithWindows());
  const auto end = std::chrono::steady_clock::now() + 300ms;
  while (std::chrono::steady_clock::now() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) model->dispatchInWait(msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  EXPECT_EQ(controlsMade(*model), shownFirst);
  EXPECT_TRUE(pumpUntil([&] { return controlsMade(*model) == controlsWithWindows(); }, 60s));
}

// Another thread's reads and writes are carried out on this one, which keeps
// dispatching meanwhile.
TEST_F(ModelTest, OtherThreadsAccessGoesThroughTheUserInterfaceThread) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  std::atomic<bool> done = false;
  Value read;
  DWORD labelThread = 0;
  std::thread worker([&] {
    model->setText(kMainWindow, "标签2", Property::Caption, "来自后台");
    model->setNumber(kMainWindow, "公告标签", Property::Left, 100);
    read = model->read(kMainWindow, "标签2", Property::Caption);
    labelThread = GetWindowThreadProcessId(model->control(kMainWindow, "标签2"), nullptr);
    done = true;
  });
  EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(read, Value(std::string("来自后台")));
  EXPECT_EQ(labelThread, GetCurrentThreadId());
  EXPECT_EQ(model->number(kMainWindow, "公告标签", Property::Left), 100);
}

// A browser from the program's factory, recording what the model asks of it.
class RecordingBrowser : public BrowserControl {
 public:
  RecordingBrowser(HWND parent, RECT r, std::vector<std::string>& log) : log_(log) {
    hwnd_ = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
  }
  void navigate(std::string_view address) override {
    log_.push_back("navigate " + std::string(address));
    address_ = address;
  }
  std::string address() const override { return address_; }
  std::string statusText() const override { return "status"; }
  void setNewWindowHandler(std::function<bool()> handler) override { newWindow = handler; }
  void resize(const RECT& r) override {
    log_.push_back("resize " + std::to_string(r.right - r.left) + "x" +
                   std::to_string(r.bottom - r.top));
  }
  HWND window() const override { return hwnd_; }
  bool preTranslate(MSG& msg) override {
    if (msg.message == WM_KEYDOWN) log_.push_back("key " + std::to_string(msg.wParam));
    return false;
  }

  std::function<bool()> newWindow;

 private:
  std::vector<std::string>& log_;
  HWND hwnd_ = nullptr;
  std::string address_;
};

TEST_F(ModelTest, BrowsersComeFromTheFactoryAndAnswerThroughIt) {
  std::vector<std::string> log;
  RecordingBrowser* made = nullptr;
  model = std::make_unique<Win32WindowModel>(
      handlers, testAsset, Seams{}, SoundOutput{}, [&](HWND parent, RECT r) {
        auto browser = std::make_unique<RecordingBrowser>(parent, r, log);
        made = browser.get();
        return browser;
      });
  handlers.bindVeto(Handler::WebNewWindow, [&] {
    return model->text(kWebWindow, "超文本浏览框1", Property::StatusText) != "status";
  });
  ASSERT_NE(open(kWebWindow), nullptr);
  ASSERT_NE(made, nullptr);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].rfind("navigate ", 0), 0u);
  EXPECT_EQ(model->control(kWebWindow, "超文本浏览框1"), made->window());
  model->setText(kWebWindow, "超文本浏览框1", Property::Address, "http://127.0.0.1/a");
  EXPECT_EQ(model->text(kWebWindow, "超文本浏览框1", Property::Address), "http://127.0.0.1/a");
  model->setNumber(kWebWindow, "超文本浏览框1", Property::Width, 500);
  EXPECT_EQ(log.back(), "resize 500x665");
  ASSERT_TRUE(made->newWindow);
  EXPECT_FALSE(made->newWindow());  // the handler refused
  // Keys in the page go to the browser first, and Esc there is the page's.
  PostMessageW(made->window(), WM_KEYDOWN, VK_ESCAPE, 0);
  model->dispatchPending();
  EXPECT_EQ(log.back(), "key " + std::to_string(VK_ESCAPE));
  EXPECT_NE(model->window(kWebWindow), nullptr);
}

// The browser is a tab stop like the others: Tab reaches it from the control
// before it and, when the page leaves the key alone, goes on from it.
TEST_F(ModelTest, TabEntersAndLeavesTheBrowser) {
  std::vector<std::string> log;
  model = std::make_unique<Win32WindowModel>(
      handlers, testAsset, Seams{}, SoundOutput{},
      [&](HWND parent, RECT r) { return std::make_unique<RecordingBrowser>(parent, r, log); });
  ASSERT_NE(open(kWebWindow), nullptr);
  HWND browser = model->control(kWebWindow, "超文本浏览框1");
  EXPECT_NE(GetWindowLongPtrW(browser, GWL_STYLE) & WS_TABSTOP, 0);
  EXPECT_NE(GetWindowLongPtrW(browser, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
  SetFocus(model->control(kWebWindow, "按钮1"));
  EXPECT_EQ(pressTab(false), browser);
  EXPECT_EQ(pressTab(false), model->control(kWebWindow, "选择框1"));
  EXPECT_EQ(log.back(), "key " + std::to_string(VK_TAB));  // offered to the page first
  EXPECT_EQ(pressTab(true), browser);
  EXPECT_EQ(pressTab(true), model->control(kWebWindow, "按钮1"));
}

// Tab walks the tab stops of the window, the ones placed outside its client
// area included; Enter moves nothing.
TEST_F(ModelTest, TabReachesControlsOutsideTheClientArea) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  SetFocus(model->control(kMainWindow, "按钮9"));
  std::vector<HWND> focused;
  for (int i = 0; i < 40; ++i) {
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    model->dispatchPending();
    focused.push_back(GetFocus());
  }
  for (const char* outside : {"按钮2", "按钮10", "选择框16", "多开功能"}) {
    SCOPED_TRACE(outside);
    EXPECT_NE(std::find(focused.begin(), focused.end(), model->control(kMainWindow, outside)),
              focused.end());
  }
  HWND before = GetFocus();
  PostMessageW(before, WM_KEYDOWN, VK_RETURN, 0);
  model->dispatchPending();
  EXPECT_EQ(GetFocus(), before);
}

}  // namespace
}  // namespace qinglan::ui::win32::testing

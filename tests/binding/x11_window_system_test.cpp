// gtest before Xlib: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "binding/x11/x11_window_system.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include "binding/bind_sequence.h"
#include "binding/waits.h"
#include "tests/binding/support/private_x_server.h"
#include "tests/support/fake_window_model.h"
#include "tests/support/managed_windows.h"

namespace qinglan::binding::x11 {
namespace {

using testing::PrivateXServer;
using Lines = std::vector<std::string>;
// The title the bind sequence is expected to give the bound window, compared with what
// window_title reports afterwards.
constexpr std::string_view kGameTitle = "辅助功能设置【辅助启动失败!请检查驱动是否存在!】";

// Polls up to about three seconds for what another client does meanwhile.
template <typename Ready>
bool eventually(Ready ready) {
  // 300 tries 10 ms apart, plus the time each check takes.
  for (int i = 0; i < 300; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Every test runs twice, once on a bare server and once with openbox managing it, through the
// parameter.
class X11Test : public ::testing::TestWithParam<PrivateXServer::Manager> {
 protected:
  // One server per variant for the whole program; each test's windows go
  // with its connection.
  static void TearDownTestSuite() { servers().clear(); }
  // A function-local static, so each variant's server starts at most once and lives until
  // TearDownTestSuite clears the map; indexing it creates an empty entry for a variant not yet
  // seen.
  static std::map<PrivateXServer::Manager, std::unique_ptr<PrivateXServer>>& servers() {
    static std::map<PrivateXServer::Manager, std::unique_ptr<PrivateXServer>> all;
    return all;
  }

  void SetUp() override {
    auto& server = servers()[GetParam()];
    // A server that failed to start stays in the map with an empty display, so every later test of
    // that variant skips without trying again.
    if (!server) server = std::make_unique<PrivateXServer>(GetParam());
    if (server->display().empty()) GTEST_SKIP() << "no Xvfb (or openbox) to test with";
    test = XOpenDisplay(server->display().c_str());
    ASSERT_NE(test, nullptr);
    root = DefaultRootWindow(test);
    // The window system shares the test's own connection, which is why it is reset before that
    // connection is closed below.
    windows = X11WindowSystem::open(test);
    ASSERT_NE(windows, nullptr);
  }
  void TearDown() override {
    // Only windows still known to the window system are destroyed, and that check needs the
    // wrapper still alive, so this loop runs before the reset.
    for (Window w : topLevels) {
      if (windows && windows->is_window(handle(w))) {
        EXPECT_TRUE(testing::destroy_top_level(test, w)) << "the manager kept window " << w;
      }
    }
    windows.reset();
    if (test) XCloseDisplay(test);
  }
  bool managed() const { return GetParam() == PrivateXServer::Manager::Openbox; }

  // A top-level window of the test's own, mapped and viewable.
  Window make_window(int x, int y, int width, int height) {
    XSetWindowAttributes attrs{};
    // Key and structure events for the window are delivered to the test connection, where
    // keys_received reads them.
    attrs.event_mask = KeyPressMask | KeyReleaseMask | StructureNotifyMask;
    Window w = XCreateWindow(test, root, x, y, width, height, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWEventMask, &attrs);
    XSizeHints hints{};
    // Marks the position as requested, so a manager keeps the window where the test put it instead
    // of placing it itself.
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(test, w, &hints);
    XMapWindow(test, w);
    XSync(test, False);
    topLevels.push_back(w);
    EXPECT_TRUE(eventually([&] { return viewable(w); }));
    // A manager maps its frame first and marks the client (WM_STATE) a moment
    // later; on a busy machine the pick would run in between.
    if (managed()) {
      EXPECT_TRUE(eventually([&] { return has_wm_state(w); }));
    }
    XWindowAttributes attrs_now{};
    XGetWindowAttributes(test, w, &attrs_now);
    EXPECT_EQ(attrs_now.width, width) << "something else moved or resized the new window";
    // An unchanged size guards later rectangle checks against a window the manager already
    // altered.
    EXPECT_EQ(attrs_now.height, height);
    return w;
  }
  bool has_wm_state(Window w) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom wm_state = XInternAtom(test, "WM_STATE", False);
    // Asks for up to two 32-bit items of WM_STATE in its own type; only a property of that type
    // with at least one item counts.
    const bool found = XGetWindowProperty(test, w, wm_state, 0, 2, False, wm_state, &type, &format,
                                          &items, &after, &data) == Success &&
                       type == wm_state && items > 0;
    if (data) XFree(data);
    return found;
  }
  Window make_child(Window parent, int x, int y, int width, int height) {
    Window w = XCreateSimpleWindow(test, parent, x, y, width, height, 0, 0, 0);
    XMapWindow(test, w);
    XSync(test, False);
    return w;
  }
  bool viewable(Window w) {
    XWindowAttributes attrs;
    return XGetWindowAttributes(test, w, &attrs) && attrs.map_state == IsViewable;
  }
  WindowHandle handle(Window w) { return static_cast<WindowHandle>(w); }
  void point_at(Window w, int x, int y) {
    // With no source window the pointer jumps to x,y relative to w; the sync makes the server move
    // it before the next pointer query.
    XWarpPointer(test, None, w, 0, 0, 0, 0, x, y);
    XSync(test, False);
  }
  // Key events that reached the window, e.g. "c↓", read in order with the
  // keyboard mapping of their moment, as any client does.
  Lines keys_received(Window w) {
    Lines out;
    XSync(test, False);
    // Drains every pending event on the connection, so events of other windows or types are
    // consumed and lost, not kept for later calls.
    while (XPending(test)) {
      XEvent e;
      XNextEvent(test, &e);
      // Updating the mapping as it changes makes keys sent after a layout switch read with the new
      // layout.
      if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
      if ((e.type != KeyPress && e.type != KeyRelease) || e.xkey.window != w) continue;
      // Index 0 is the unshifted keysym, so Z comes back as "z".
      const char* name = XKeysymToString(XLookupKeysym(&e.xkey, 0));
      out.push_back(std::string(name ? name : "?") + (e.type == KeyPress ? "↓" : "↑"));
    }
    return out;
  }

  Display* test = nullptr;
  Window root = None;
  std::unique_ptr<X11WindowSystem> windows;
  std::vector<Window> topLevels;
};

TEST_P(X11Test, PicksTheWindowUnderThePointerWithItsTitle) {
  Window w = make_window(100, 100, 300, 200);
  struct Case {
    const char* title;
    std::function<void(const char*)> set;
  } cases[] = {
      {"游戏窗口 Ω",
       [&](const char* t) {
         XChangeProperty(test, w, XInternAtom(test, "_NET_WM_NAME", False),
                         XInternAtom(test, "UTF8_STRING", False), 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(t), std::strlen(t));
       }},
      {"战神诀 compound",
       [&](const char* t) {
         XDeleteProperty(test, w, XInternAtom(test, "_NET_WM_NAME", False));
         XTextProperty p;
         char* list[] = {const_cast<char*>(t)};
         Xutf8TextListToTextProperty(test, list, 1, XCompoundTextStyle, &p);
         XSetWMName(test, w, &p);
         XFree(p.value);
       }},
      {"Caf\xc3\xa9",
       [&](const char*) {
         XStoreName(test, w, "Caf\xe9");  // Latin-1 STRING
       }},
  };
  // 150,100 lies inside the 300x200 window.
  point_at(w, 150, 100);
  for (const Case& c : cases) {
    c.set(c.title);
    XSync(test, False);
    EXPECT_EQ(windows->window_under_pointer(), handle(w)) << c.title;
    EXPECT_EQ(windows->window_title(handle(w)), c.title);
  }
}

TEST_P(X11Test, OverTheBareDesktopNothingIsPicked) {
  make_window(100, 100, 100, 100);
  point_at(root, 1000, 900);
  EXPECT_EQ(windows->window_under_pointer(), 0);
  EXPECT_EQ(windows->window_title(0), "");
}

TEST_P(X11Test, OverTheTitleBarTheFramesClientIsPicked) {
  if (!managed()) GTEST_SKIP() << "no frame without a window manager";
  Window w = make_window(200, 200, 200, 100);
  Window child = None;
  int x = 0, y = 0;
  XTranslateCoordinates(test, w, root, 0, 0, &x, &y, &child);
  // The frame's outer top, from window_rect, must sit more than 5 px above the client's top, which
  // means decorations are in place.
  ASSERT_TRUE(eventually([&] { return windows->window_rect(handle(w))->top < y - 5; }));
  auto outer = windows->window_rect(handle(w));
  // For example a frame top of 180 and a client top of 200 put the pointer at 190, inside the
  // title bar.
  point_at(root, x + 50, (outer->top + y) / 2);  // between the frame's top and the client
  EXPECT_EQ(windows->window_under_pointer(), handle(w));
}

TEST_P(X11Test, AmongChildWindowsTheSmallerVisibleLaterSiblingWins) {
  Window w = make_window(50, 50, 400, 400);
  Window small = make_child(w, 20, 20, 60, 60);   // lowest
  Window hidden = make_child(w, 30, 30, 20, 20);  // smaller still, but not shown
  XUnmapWindow(test, hidden);
  Window elsewhere = make_child(w, 300, 300, 10, 10);  // does not hold the point
  Window big = make_child(w, 10, 10, 300, 300);        // on top of them all
  XSync(test, False);
  // Here small (20 to 80), hidden (30 to 50) and big (10 to 310) hold the point; hidden is
  // unmapped, and small beats big by size although big lies above it.
  point_at(w, 40, 40);
  EXPECT_EQ(windows->window_under_pointer(), handle(small));
  point_at(w, 200, 200);  // only the big child holds this point
  EXPECT_EQ(windows->window_under_pointer(), handle(big));
  // elsewhere spans only 300 to 310, so no child holds 350,350.
  point_at(w, 350, 350);  // outside every child: the top-level itself
  EXPECT_EQ(windows->window_under_pointer(), handle(w));
  (void)elsewhere;
}

TEST_P(X11Test, TheBindSequenceBindsTheWindow) {
  Window w = make_window(200, 150, 300, 200);
  point_at(w, 10, 10);
  testing::FakeWindowModel model;
  // The caption carries the window id as decimal text.
  model.props[{"主窗口", "", ui::Property::Caption}] = std::to_string(w);
  model.props[{"主窗口", "选择框16", ui::Property::Checked}] = true;
  // Shortened sleeps still give the window manager time to act.
  set_plain_sleep_hook(
      [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms / 15)); });
  BindSequence sequence(model, *windows, {});
  sequence.clicked();
  set_plain_sleep_hook({});

  // Polling allows for the manager, which may move the window only some time after the request.
  ASSERT_TRUE(eventually([&] { return windows->window_rect(handle(w))->left == 0; }));
  EXPECT_EQ(windows->window_rect(handle(w))->top, 0);
  EXPECT_TRUE(viewable(w));
  Window focus = None;
  int revert = 0;
  XGetInputFocus(test, &focus, &revert);
  EXPECT_EQ(focus, w);
  EXPECT_EQ(windows->window_title(handle(w)), kGameTitle);
  char* plainName = nullptr;
  XTextProperty nameProperty{};
  // WM_NAME must be set alongside the UTF-8 title.
  ASSERT_TRUE(XGetWMName(test, w, &nameProperty));
  XFree(nameProperty.value);
  (void)plainName;
  // B is still held: a stream of repeats would show up within a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  // One b↓ and no b↑: B stays down for the window, and any repeats would appear as more b↓ lines.
  EXPECT_EQ(keys_received(w),
            (Lines{"c↓", "b↓", "z↓", "c↓", "c↑", "k↓", "k↑", "z↓", "z↑", "x↓", "x↑"}));
}

TEST_P(X11Test, AWindowDestroyedDuringTheSequenceCausesNoHarm) {
  Window w = make_window(200, 150, 300, 200);
  testing::FakeWindowModel model;
  model.props[{"主窗口", "", ui::Property::Caption}] = std::to_string(w);
  model.props[{"主窗口", "选择框16", ui::Property::Checked}] = true;
  int sleeps = 0;
  // The hook skips the real waits and destroys the window at the fifth sleep, so later steps act
  // on a window that no longer exists.
  set_plain_sleep_hook([&](int) {
    if (++sleeps == 5) testing::destroy_top_level(test, w);
  });
  BindSequence sequence(model, *windows, {});
  sequence.clicked();
  set_plain_sleep_hook({});
  EXPECT_FALSE(windows->is_window(handle(w)));
  // The checkbox caption still ends up at the given text after the window is gone.
  EXPECT_EQ(model.text("主窗口", "选择框16", ui::Property::Caption), "绑定游戏并开启辅助功能");
}

TEST_P(X11Test, HiddenMinimisedAndMaximisedWindowsComeBackNormal) {
  Window w = make_window(300, 300, 200, 100);
  EXPECT_TRUE(windows->show_window(handle(w), ShowCommand::Hide));
  ASSERT_TRUE(eventually([&] { return !windows->is_visible(handle(w)); }));
  EXPECT_TRUE(windows->show_window(handle(w), ShowCommand::Restore));
  ASSERT_TRUE(eventually([&] { return viewable(w); }));
  // Without a manager there is nothing to iconify or maximise the window.
  if (!managed()) return;
  XIconifyWindow(test, w, DefaultScreen(test));
  XSync(test, False);
  ASSERT_TRUE(eventually([&] { return !viewable(w); }));
  // is_visible must report an iconified window as shown even though it is no longer viewable.
  EXPECT_TRUE(windows->is_visible(handle(w)));  // minimised still counts as shown
  windows->show_window(handle(w), ShowCommand::Restore);
  EXPECT_TRUE(eventually([&] { return viewable(w); }));
  auto before = windows->window_rect(handle(w));
  XEvent maximise{};
  maximise.xclient.type = ClientMessage;
  maximise.xclient.window = w;
  maximise.xclient.message_type = XInternAtom(test, "_NET_WM_STATE", False);
  maximise.xclient.format = 32;
  // In the EWMH _NET_WM_STATE message 1 means add the two states listed; the standard has such
  // requests go to the root window with the substructure masks.
  maximise.xclient.data.l[0] = 1;
  maximise.xclient.data.l[1] = XInternAtom(test, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  maximise.xclient.data.l[2] = XInternAtom(test, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  XSendEvent(test, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &maximise);
  XSync(test, False);
  // Over 1000 px wide shows the manager maximised the 200 px window.
  ASSERT_TRUE(eventually([&] { return windows->window_rect(handle(w))->width() > 1000; }));
  windows->show_window(handle(w), ShowCommand::ShowNormal);
  EXPECT_TRUE(eventually([&] {
    auto now = windows->window_rect(handle(w));
    return now->width() == before->width() && now->height() == before->height();
  }));
}

TEST_P(X11Test, KeysFollowTheLayoutAndMissingKeysGetASpareKeycode) {
  Window w = make_window(100, 100, 200, 100);
  std::string command = "setxkbmap -display " + std::string(DisplayString(test)) + " de";
  // Skips when setxkbmap is missing or fails, leaving the layout as it was.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "setxkbmap cannot switch the layout";
  windows->set_keyboard_focus(handle(w));
  windows->send_key_event('Z', true, false);
  windows->send_key_event('Z', false, false);
  // After the German layout is set, 'Z' must still arrive as z even though its key position
  // differs from the US layout.
  windows->send_key_event(0xDB, true, false);  // '[' needs AltGr on this layout
  windows->send_key_event(0xDB, false, false);
  EXPECT_EQ(keys_received(w), (Lines{"z↓", "z↑", "bracketleft↓", "bracketleft↑"}));
  // The server is shared by the variant's later tests, so the US layout is put back.
  std::system(("setxkbmap -display " + std::string(DisplayString(test)) + " us").c_str());
}

TEST_P(X11Test, MouseCaptureHoldsThePointerForTheGuiConnectionUntilReleased) {
  Window w = make_window(100, 100, 50, 50);
  Display* other = XOpenDisplay(DisplayString(test));
  ASSERT_NE(other, nullptr);
  auto grab = [&] {
    // A second connection tries to take the pointer; if it succeeds it lets go at once, so it
    // never holds the grab itself.
    int result = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(other, CurrentTime);
    XSync(other, False);
    return result;
  };
  // The capture goes through the wrapper's connection, the test's own, so the other connection
  // sees it as someone else's grab.
  windows->capture_mouse(w);
  XSync(test, False);
  EXPECT_EQ(grab(), AlreadyGrabbed);
  windows->release_mouse();
  XSync(test, False);
  EXPECT_EQ(grab(), GrabSuccess);
  XCloseDisplay(other);
}

INSTANTIATE_TEST_SUITE_P(, X11Test,
                         ::testing::Values(PrivateXServer::Manager::Bare,
                                           PrivateXServer::Manager::Openbox),
                         [](const auto& info) {
                           // Names the variants in the test names: NoManager for the bare server,
                           // Openbox for the managed one.
                           return info.param == PrivateXServer::Manager::Bare ? "NoManager"
                                                                              : "Openbox";
                         });

}  // namespace
}  // namespace qinglan::binding::x11

/*
 * Tests PickerHandlers, the press and release pair used to drag over a window and pick it, and the
 * text form of a handle. Pressing sets 图片框1's pointer to the 2238-byte crosshair, blanks its
 * picture and captures the mouse on the box's native control. Releasing puts a 4-byte default
 * pointer and a 2238-byte picture back, releases capture, writes the handle under the pointer into
 * 主窗口's caption and that window's title into 标签2. A release without a press changes nothing.
 */
#include "binding/picker.h"

#include <gtest/gtest.h>

#include "binding/handle_text.h"
#include "tests/binding/support/fake_window_system.h"
#include "tests/support/fake_window_model.h"

namespace qinglan::binding {
namespace {

using Lines = std::vector<std::string>;

class PickerTest : public ::testing::Test {
 protected:
  PickerTest() {
    // A caption that is not a number, so tests can see it replaced by the picked handle.
    model.props[{"主窗口", "", ui::Property::Caption}] = std::string("青岚辅助   官网-x");
    windows.windows[42] = {{0, 0, 300, 200}, true, "游戏窗口"};
    // Window 77 exists but has an empty title.
    windows.windows[77] = {{0, 0, 10, 10}, true, ""};
  }
  std::string caption(std::string_view control = "") {
    return model.text("主窗口", control, ui::Property::Caption);
  }
  ui::Bytes box(ui::Property p) { return std::get<ui::Bytes>(model.read("主窗口", "图片框1", p)); }
  // One full drag: a press, then a release over the given window.
  void drag_to(WindowHandle window) {
    windows.underPointer = window;
    picker.pressed();
    picker.released();
  }

  testing::FakeWindowModel model;
  testing::FakeWindowSystem windows;
  PickerHandlers picker{model, windows};
};

TEST_F(PickerTest, PressBlanksTheBoxShowsTheCrosshairPointerAndCaptures) {
  picker.pressed();
  // The pointer is written before the picture is cleared.
  EXPECT_EQ(model.log, (Lines{"write 主窗口/图片框1 MousePointer=bytes(2238)",
                              "write 主窗口/图片框1 Picture=bytes(0)"}));
  EXPECT_EQ(windows.log, (Lines{"capture 4660"}));  // the box's native handle
  EXPECT_TRUE(picker.dragging());
}

TEST_F(PickerTest, ReleaseStoresTheHandleAndShowsTheTitle) {
  picker.pressed();
  model.log.clear();
  windows.underPointer = 42;
  picker.released();
  EXPECT_EQ(model.log, (Lines{"write 主窗口/图片框1 MousePointer=bytes(4)",
                              "write 主窗口/图片框1 Picture=bytes(2238)",
                              "write 主窗口/ Caption=42", "write 主窗口/标签2 Caption=游戏窗口"}));
  EXPECT_EQ(box(ui::Property::MousePointer), ui::Bytes(4, 0));  // the default arrow
  // Capture is released exactly once on release.
  EXPECT_EQ(windows.logged("release"), Lines{"release"});
  EXPECT_FALSE(picker.dragging());
}

TEST_F(PickerTest, ReleaseWithoutAPressChangesNothing) {
  windows.underPointer = 42;
  picker.released();
  EXPECT_TRUE(model.log.empty());
  EXPECT_TRUE(windows.log.empty());
  EXPECT_EQ(caption(), "青岚辅助   官网-x");
}

TEST_F(PickerTest, PickOutcomes) {
  struct Case {
    WindowHandle under;
    const char* caption;
    const char* title;
  } cases[] = {
      {42, "42", "游戏窗口"},
      {0, "0", ""},    // bare desktop
      {77, "77", ""},  // a window without a title
      {13, "13", ""},  // gone before its title was asked for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Handle 13 is absent from windows, so its title reads empty, yet the handle is still stored
    // in the caption.
    drag_to(c.under);
    EXPECT_EQ(caption(), c.caption);
    EXPECT_EQ(caption("标签2"), c.title);
  }
}

TEST_F(PickerTest, ASecondPickReplacesTheFirst) {
  drag_to(42);
  drag_to(77);
  EXPECT_EQ(caption(), "77");
  EXPECT_EQ(caption("标签2"), "");
}

// Without a release, dragging stays set and the box stays blank; the next press starts over and
// its release completes the pick as usual.
TEST_F(PickerTest, ACaptureLostBeforeTheReleaseKeepsDraggingUntilTheNextDrag) {
  picker.pressed();  // the release never arrives
  EXPECT_TRUE(picker.dragging());
  EXPECT_EQ(box(ui::Property::Picture), ui::Bytes{});
  drag_to(42);
  EXPECT_EQ(caption(), "42");
  EXPECT_EQ(box(ui::Property::Picture).size(), 2238u);
}

TEST_F(PickerTest, BindHooksBothHandlers) {
  ui::HandlerTable table;
  picker.bind(table);
  windows.underPointer = 42;
  table.dispatch(ui::Handler::PickerPressed);
  table.dispatch(ui::Handler::PickerReleased);
  EXPECT_EQ(caption(), "42");
}

// handle_from_text behaves like a signed 32-bit parse: leading spaces and a plus sign are
// accepted, trailing text is ignored, and empty, non-numeric or out-of-range text gives 0.
TEST(HandleText, ReadsTheLeadingSignedNumber) {
  struct Case {
    const char* text;
    WindowHandle handle;
  } cases[] = {
      {"42", 42},
      {"-1234567", -1234567},
      {"2147483647", 2147483647},
      {"  12", 12},
      {"+7", 7},
      {"12abc", 12},
      {"", 0},
      {"青岚辅助   官网-x", 0},
      {"99999999999", 0},
      {"-2147483648", -2147483647 - 1},
  };
  // The minimum is written as -2147483647 - 1 because 2147483648 on its own is not an int and
  // cannot be negated to it.
  for (const Case& c : cases) EXPECT_EQ(handle_from_text(c.text), c.handle) << c.text;
  // Round trip over zero, a negative value, the maximum and a large value.
  for (WindowHandle h : {0, 1, -5, 0x7fffffff, 0x00e00001})
    EXPECT_EQ(handle_from_text(handle_to_text(h)), h);
}

}  // namespace
}  // namespace qinglan::binding

/*
 * Checks the window routines against a fake window system that logs each call as a line of text,
 * seeded with window 42 spanning 100,50 to 400,250 (so 300x200) and window 7 at the origin.
 */
#include "binding/window_routines.h"

#include <gtest/gtest.h>

#include "tests/binding/support/fake_window_system.h"

namespace qinglan::binding {
namespace {

using Lines = std::vector<std::string>;

class WindowRoutinesTest : public ::testing::Test {
 protected:
  WindowRoutinesTest() {
    windows.windows[42] = {{100, 50, 400, 250}, true, ""};
    windows.windows[7] = {{0, 0, 50, 50}, true, ""};
  }
  testing::FakeWindowSystem windows;
  WindowRoutines routines{windows};
};

TEST_F(WindowRoutinesTest, PlaceWindowKeepsWhatIsOmitted) {
  routines.place_window(42, 0, 0);
  routines.place_window(42);
  // The omitted x keeps the current 0, y becomes 9, width becomes 20 and the omitted height keeps
  // 200.
  routines.place_window(42, {}, 9, 20);
  routines.place_window(13, 5, 5);  // no such window: nothing to read, nothing moves
  // Window 13 has no rectangle, so the size it keeps reads as 0x0.
  EXPECT_EQ(windows.log, (Lines{"move 42 0,0 300x200", "move 42 0,0 300x200", "move 42 0,9 20x200",
                                "move 13 5,5 0x0"}));
}

TEST_F(WindowRoutinesTest, ToggleHidesTheVisibleAndRestoresTheHidden) {
  EXPECT_FALSE(routines.toggle_window_visibility(42));
  EXPECT_TRUE(routines.toggle_window_visibility(42));
  EXPECT_EQ(windows.log, (Lines{"show 42 hide", "show 42 restore"}));
}

TEST_F(WindowRoutinesTest, ToggleWithZeroUsesTheLastWindowElseTheForegroundOne) {
  windows.foreground = 7;
  routines.toggle_window_visibility(0);  // first time: the foreground window
  windows.foreground = 42;
  // Window 7, toggled last, is remembered, so the new foreground window 42 is ignored.
  routines.toggle_window_visibility(0);  // then the same window again
  EXPECT_EQ(windows.log, (Lines{"show 7 hide", "show 7 restore"}));
}

}  // namespace
}  // namespace qinglan::binding

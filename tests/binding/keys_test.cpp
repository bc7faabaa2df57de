/*
 * Tests KeyInjector against FakeWindowSystem, logging its waits through the callback. Each send
 * focuses the window and waits 50 ms, and every key event is followed by another 50 ms wait.
 * Window 0 skips the focus step, while a handle the window system does not know gets no events and
 * no waits.
 */
#include "binding/keys.h"

#include <gtest/gtest.h>

#include "tests/binding/support/fake_window_system.h"

namespace qinglan::binding {
namespace {

using Lines = std::vector<std::string>;

class KeysTest : public ::testing::Test {
 protected:
  // Registers 42 so is_window accepts it; handle 13 stays unknown.
  KeysTest() { windows.windows[42] = {}; }
  testing::FakeWindowSystem windows;
  KeyInjector keys{windows,
                   [this](int ms) { windows.log.push_back("wait " + std::to_string(ms)); }};
};

TEST_F(KeysTest, KeyDownFocusesWaitsSendsAndWaits) {
  keys.send_key_down(42, 'C');
  EXPECT_EQ(windows.log, (Lines{"focus 42", "wait 50", "key C down", "wait 50"}));
}

TEST_F(KeysTest, StrokeCounts) {
  struct Case {
    int count;
    int strokes;
  } cases[] = {{1, 1}, {0, 1}, {-3, 1}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    windows.log.clear();
    keys.send_key_stroke(42, 'K', c.count);
    Lines expected = {"focus 42", "wait 50"};
    for (int i = 0; i < c.strokes; ++i)
      expected.insert(expected.end(), {"key K down", "wait 50", "key K up", "wait 50"});
    EXPECT_EQ(windows.log, expected);
  }
}

TEST_F(KeysTest, WindowZeroSkipsTheFocusStepAndItsWait) {
  keys.send_key_stroke(0, 'X');
  keys.send_key_down(0, 'Z');
  EXPECT_EQ(windows.log,
            (Lines{"key X down", "wait 50", "key X up", "wait 50", "key Z down", "wait 50"}));
}

TEST_F(KeysTest, AWindowThatIsGoneGetsNothingAndNothingIsWaited) {
  keys.send_key_down(13, 'C');
  keys.send_key_stroke(13, 'C', 2);
  EXPECT_TRUE(windows.log.empty());
}

TEST_F(KeysTest, TheExtendedFlagReachesBothEvents) {
  // 0x0D and 0x11 are logged by number because key_name spells out only letters and digits.
  keys.send_key_stroke(0, 0x0D, 1, true);
  keys.send_key_down(0, 0x11, true);
  EXPECT_EQ(windows.logged("key"), (Lines{"key 13 down ext", "key 13 up ext", "key 17 down ext"}));
}

}  // namespace
}  // namespace qinglan::binding

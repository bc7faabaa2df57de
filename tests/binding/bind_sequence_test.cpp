/*
 * Tests BindSequence::clicked against a FakeWindowSystem and a TimelineModel that append to one
 * shared log, so message boxes, sounds, caption writes, sleeps, key waits and window calls are
 * checked in their exact order. Plain sleeps come through a global hook logged as "sleep N", and
 * key waits through the sequence's callback logged as "wait N", so the two kinds of pause can be
 * told apart. With 选择框16 ticked, a click runs the confirmation, countdown, window moves and
 * toggles, and key presses on the handle read from 主窗口's caption. Unticked, only the check of
 * 标签2's text runs.
 */
#include "binding/bind_sequence.h"

#include <gtest/gtest.h>

#include "binding/waits.h"
#include "tests/binding/support/fake_window_system.h"
#include "tests/support/fake_window_model.h"

namespace qinglan::binding {
namespace {

using testing::FakeWindowSystem;
using Lines = std::vector<std::string>;

constexpr std::string_view kConfirm =
    "请确定您当前已经进入游戏并且获取了游戏句柄，否则辅助将不能生效！如果是请点击确定！";
constexpr std::string_view kGameTitle = "辅助功能设置【辅助启动失败!请检查驱动是否存在!】";
constexpr std::string_view kWebHandleMissing =
    "获取网页端句柄失败！未能识别到网页端句柄！请重新获取！";
// Registered as a window and written into 主窗口's caption as the picked handle.
constexpr WindowHandle kGame = 42;

// Mirrors the model's writes, boxes and sounds into the window system's
// log, so one timeline holds everything in order.
class TimelineModel : public testing::FakeWindowModel {
 public:
  explicit TimelineModel(Lines& timeline) : timeline_(timeline) {}
  // Each override lets the base record the call first, then copies the line it just logged onto
  // the window system's log.
  void write(std::string_view w, std::string_view c, ui::Property p, const ui::Value& v) override {
    FakeWindowModel::write(w, c, p, v);
    timeline_.push_back(log.back());
  }
  int messageBox(std::string_view text, ui::Buttons buttons) override {
    int answer = FakeWindowModel::messageBox(text, buttons);
    timeline_.push_back(log.back());
    return answer;
  }
  void playSound(std::span<const std::uint8_t> clip) override {
    FakeWindowModel::playSound(clip);
    timeline_.push_back(log.back());
  }

 private:
  Lines& timeline_;
};

class BindSequenceTest : public ::testing::Test {
 protected:
  BindSequenceTest() {
    // Logs each plain sleep both to the shared timeline and to sleeps, so tests can check the
    // order and the durations separately.
    set_plain_sleep_hook([this](int ms) {
      sleeps.push_back(ms);
      windows.log.push_back("sleep " + std::to_string(ms));
    });
    windows.windows[kGame] = {{100, 50, 400, 250}, true, "游戏"};
    pick(kGame);
    // Ticked by default, so each test runs the full sequence unless it unticks.
    tick(true);
  }
  // Removes the hook, whose lambda captures this fixture, before the fixture is destroyed.
  ~BindSequenceTest() override { set_plain_sleep_hook({}); }

  void pick(WindowHandle window) {
    // The sequence reads the picked handle as text from 主窗口's own caption.
    model.props[{"主窗口", "", ui::Property::Caption}] = std::to_string(window);
  }
  void tick(bool on) { model.props[{"主窗口", "选择框16", ui::Property::Checked}] = on; }
  void label(std::string text) {
    model.props[{"主窗口", "标签2", ui::Property::Caption}] = std::move(text);
  }
  Lines lines(std::string_view prefix) const { return windows.logged(prefix); }

  FakeWindowSystem windows;
  TimelineModel model{windows.log};
  std::vector<int> sleeps;
  // Declared after windows and model because members are initialised in declaration order and the
  // sequence is constructed from both; the empty span is its sound clip.
  BindSequence sequence{model, windows, std::span<const std::uint8_t>(),
                        [this](int ms) { windows.log.push_back("wait " + std::to_string(ms)); }};
};

// Three one-second countdown steps and then a two-second pause, each caption write coming before
// its sleep.
Lines countdown() {
  return {"write 主窗口/选择框16 Caption=正在绑定游戏窗口，3", "sleep 1000",
          "write 主窗口/选择框16 Caption=正在绑定游戏窗口，2", "sleep 1000",
          "write 主窗口/选择框16 Caption=正在绑定游戏窗口，1", "sleep 2000"};
}

// The first three keys are only pressed down, never released, and the last four get full strokes;
// each begins with a focus and a 50 ms key wait.
Lines key_calls() {
  Lines out;
  for (const char* key : {"C", "B", "Z"})
    out.insert(out.end(), {"focus 42", "wait 50", std::string("key ") + key + " down", "wait 50"});
  for (const char* key : {"C", "K", "Z", "X"})
    out.insert(out.end(), {"focus 42", "wait 50", std::string("key ") + key + " down", "wait 50",
                           std::string("key ") + key + " up", "wait 50"});
  return out;
}

Lines whole_sequence() {
  // The confirmation and its sound open the sequence whatever the answer.
  Lines out = {"messageBox " + std::string(kConfirm) + "|OkCancel", "sound"};
  for (auto& line : countdown()) out.push_back(line);
  for (auto line : {"move 42 0,0 300x200", "sleep 1500", "show 42 hide", "sleep 1500",
                    "show 42 restore", "sleep 1500", "front 42", "sleep 500", "showAsync 42 hide",
                    "sleep 500", "showAsync 42 normal", "move 42 0,0 300x200"})
    out.push_back(line);
  for (auto& line : key_calls()) out.push_back(line);
  // After a one-second sleep the game window's title is overwritten and the checkbox caption is
  // set back.
  out.push_back("sleep 1000");
  out.push_back("title 42 " + std::string(kGameTitle));
  out.push_back("write 主窗口/选择框16 Caption=绑定游戏并开启辅助功能");
  return out;
}

TEST_F(BindSequenceTest, PickedWindowGetsEveryStepInOrder) {
  sequence.clicked();
  EXPECT_EQ(windows.log, whole_sequence());
  // Nine plain sleeps totalling 10.5 s: 1000+1000+2000 for the countdown, three of 1500 around the
  // toggles, two of 500 and a final 1000.
  EXPECT_EQ(sleeps, (std::vector<int>{1000, 1000, 2000, 1500, 1500, 1500, 500, 500, 1000}));
  // The fake stores left plus width as the right edge, so moving to 0,0 at 300x200 gives the
  // rectangle {0, 0, 300, 200}.
  EXPECT_EQ(windows.windows[kGame].rect, (WindowRect{0, 0, 300, 200}));
  EXPECT_TRUE(windows.windows[kGame].visible);
  EXPECT_EQ(windows.windows[kGame].title, kGameTitle);
  EXPECT_EQ(model.soundsPlayed, 1);
}

TEST_F(BindSequenceTest, CancelInTheConfirmationStillRunsTheWholeSequence) {
  // The box's answer is ignored: Cancel gives the same log as OK.
  model.answers = {ui::kCancel};
  sequence.clicked();
  EXPECT_EQ(windows.log, whole_sequence());
}

TEST_F(BindSequenceTest, WithoutAPickOnlyTheMessageFollowsTheCountdown) {
  // Captions that are not a number, or are zero, read as handle 0: the countdown still runs, one
  // move is made on handle 0 with zero size, and the user is then asked to pick first.
  for (const char* caption : {"青岚辅助   官网-www.example.com", "0", ""}) {
    SCOPED_TRACE(caption);
    windows.log.clear();
    model.props[{"主窗口", "", ui::Property::Caption}] = std::string(caption);
    sequence.clicked();
    Lines expected = {"messageBox " + std::string(kConfirm) + "|OkCancel", "sound"};
    for (auto& line : countdown()) expected.push_back(line);
    expected.insert(expected.end(), {"move 0 0,0 0x0", "messageBox 请先看说明并获取窗口句柄",
                                     "write 主窗口/选择框16 Caption=绑定游戏并开启辅助功能"});
    EXPECT_EQ(windows.log, expected);
  }
}

TEST_F(BindSequenceTest, UntickingRunsOnlyTheWebTitleCheck) {
  tick(false);
  sequence.clicked();
  EXPECT_TRUE(windows.log.empty());
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(BindSequenceTest, WebTitleMessageFollowsEveryClickWhenTheLabelIsExactlyIt) {
  // Only a label exactly equal to the web text warns, ticked or not; a longer text that starts
  // with it, a shorter prefix of it, or empty text does not.
  struct Case {
    bool ticked;
    const char* label;
    bool warned;
  } cases[] = {
      {false, "辅助启动网页端", true},
      {true, "辅助启动网页端", true},
      {false, "辅助启动网页端【青岚辅助不仅支持37战神诀", false},
      {false, "辅助启动", false},
      {false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    windows.log.clear();
    tick(c.ticked);
    label(c.label);
    sequence.clicked();
    // The warning must be the last line, so when the box is ticked it follows the whole sequence.
    bool warned = !windows.log.empty() &&
                  windows.log.back() == "messageBox " + std::string(kWebHandleMissing);
    EXPECT_EQ(warned, c.warned);
  }
}

TEST_F(BindSequenceTest, AWindowClosedSinceThePickGetsNoKeysAndNoMessage) {
  // With no windows known, every key step is skipped, its focus and waits included, yet the title
  // call on 42 is still made and the only message is the confirmation.
  windows.windows.clear();
  sequence.clicked();
  EXPECT_TRUE(lines("key").empty());
  EXPECT_TRUE(lines("focus").empty());
  EXPECT_TRUE(lines("wait").empty());
  EXPECT_EQ(model.messages(), (Lines{std::string(kConfirm) + "|OkCancel"}));
  EXPECT_EQ(lines("title"), (Lines{"title 42 " + std::string(kGameTitle)}));
}

TEST_F(BindSequenceTest, AHiddenWindowIsShownByTheFirstToggleAndHiddenByTheSecond) {
  // The first toggle depends on visibility: a hidden window gets restore first and then hide, the
  // reverse of the visible case, before showAsync normal shows it again.
  windows.windows[kGame].visible = false;
  sequence.clicked();
  EXPECT_EQ(lines("show "), (Lines{"show 42 restore", "show 42 hide"}));
  EXPECT_TRUE(windows.windows[kGame].visible);  // shown again asynchronously
}

TEST_F(BindSequenceTest, AClickDuringAKeyWaitRunsNestedAndTheSequenceGoesOn) {
  BindSequence* self = &sequence;
  bool nested = false;
  // Fires on the first key event only; the nested click unticks and sets the web label, so it runs
  // just the label check and logs its warning before returning.
  windows.afterKey = [&] {
    if (nested) return;
    nested = true;
    tick(false);
    label("辅助启动网页端");
    self->clicked();  // the user removes the tick while a key wait dispatches events
    windows.log.emplace_back("nested click done");
  };
  sequence.clicked();
  auto nestedAt = std::find(windows.log.begin(), windows.log.end(), "nested click done");
  ASSERT_NE(nestedAt, windows.log.end());
  EXPECT_EQ(*(nestedAt - 1), "messageBox " + std::string(kWebHandleMissing));
  // All 11 key events still happen: three downs and four down-up pairs.
  EXPECT_EQ(lines("key").size(), 11u);
  EXPECT_EQ(model.messages().back(), kWebHandleMissing);  // the outer click's own check
}

}  // namespace
}  // namespace qinglan::binding

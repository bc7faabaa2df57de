/*
 * Unit tests of Banner against a FakeWindowModel that records each write in a log, with the fetch
 * function swapped per test through the fixture's fetch member. Synchronous tests call
 * show_announcement and dispatch ScrollAnnouncement by hand. Fetch tests call start_fetch, whose
 * callable runs on another thread, then process the Qt event queue so that a result handed to the
 * user interface thread can be applied before the log is checked.
 */
#include "web/banner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <future>

#include "tests/support/fake_window_model.h"

namespace qinglan::web {
namespace {

using qinglan::testing::FakeWindowModel;
using ui::Handler;
using ui::kMainWindow;
using ui::Property;

constexpr char kLabel[] = "公告标签";
constexpr char kCanvas[] = "画板1";

class BannerTest : public ::testing::Test {
 protected:
  BannerTest() {
    // 主窗口 as described: a 384-pixel canvas and the label's 宋体 12.
    model.setNumber(kMainWindow, kCanvas, Property::Width, 384);
    model.write(kMainWindow, kLabel, Property::Font, ui::Value{labelFont});
    model.setNumber(kMainWindow, kLabel, Property::Left, 176);
    model.setNumber(kMainWindow, kLabel, Property::Width, 56);
    // Clears the seeding writes so that each test's log holds only what the banner wrote.
    model.log.clear();
    banner.bind(table);
  }

  std::int64_t left() { return model.number(kMainWindow, kLabel, Property::Left); }
  std::int64_t width() { return model.number(kMainWindow, kLabel, Property::Width); }
  void tick(int times) {
    for (int i = 0; i < times; ++i) table.dispatch(Handler::ScrollAnnouncement);
  }
  // Lets posted hand-overs run, until `done` holds or two seconds pass.
  template <typename Pred>
  bool pumpUntil(Pred done, int limitMs = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) QCoreApplication::processEvents();
    return done();
  }
  // After a fetch has returned, its thread still has to post: give a stale
  // hand-over a moment in which it could run.
  void drainBriefly() {
    // The predicate never holds, so this always spends the full 200 ms processing events.
    pumpUntil([] { return false; }, 200);
  }

  const ui::Font labelFont{"宋体", 12, 400};
  FakeWindowModel model;
  std::function<std::string(std::string_view)> fetch = [](std::string_view) {
    return std::string();
  };
  // The banner's callable forwards through this to the fetch member, so a test can replace fetch
  // after the banner is built; holding it in owned lets one test destroy the banner early.
  std::unique_ptr<Banner> owned = std::make_unique<Banner>(
      model, [this](std::string_view a) { return fetch(a); }, "http://texts.test/notice.txt");
  Banner& banner = *owned;
  ui::HandlerTable table;
};

TEST_F(BannerTest, ShowMeasuresInTheLabelFontAndStartsAtTheRightEdge) {
  banner.show_announcement("公告");  // caption of 10 GBK bytes
  // The canvas takes the label's font before the caption is measured, and the interval write comes
  // last, which the fetch tests rely on as the sign that a show is complete; the width of 60 is 10
  // bytes × 12 / 2.
  EXPECT_EQ(model.log, (std::vector<std::string>{
                           "write 主窗口/画板1 Font=font(宋体,12)",
                           "write 主窗口/公告标签 Caption=公告：公告",
                           "write 主窗口/公告标签 Width=60",
                           "write 主窗口/公告标签 Left=384",
                           "write 主窗口/公告时钟 Interval=10",
                       }));
}

TEST_F(BannerTest, WidthIsHalfTheTextHeightPerGbkByteTruncated) {
  struct Case {
    const char* text;
    int height;
    std::int64_t width;
  };
  // Each caption carries a 6-byte prefix: "ab" gives 8 × 6 = 48, the empty text 6 × 6 = 36, "abc"
  // at height 13 gives 9 × 6.5 = 58.5, truncated to 58, and "青岚 v3" at 16 gives 13 × 8 = 104.
  for (const auto& c : {Case{"ab", 12, 48}, Case{"", 12, 36}, Case{"abc", 13, 58},
                        Case{"青岚 v3", 16, 104}, Case{"\xE2\x82\xAC", 12, 42}}) {
    SCOPED_TRACE(c.text);
    model.textHeightValue = c.height;
    banner.show_announcement(c.text);
    EXPECT_EQ(width(), c.width);
  }
}

TEST_F(BannerTest, OneCycleRunsFromTheRightEdgeOutAndBack) {
  banner.show_announcement("公告");
  tick(1);
  EXPECT_EQ(left(), 383);
  // 444 ticks in all bring 384 down to -60, which is minus the label's width; one more tick wraps
  // the label to 383.
  tick(443);
  EXPECT_EQ(left(), -60);
  tick(1);
  EXPECT_EQ(left(), 383);
}

TEST_F(BannerTest, ShowingAgainMidwayRestartsAtTheRightEdgeWithTheNewWidth) {
  banner.show_announcement("公告");
  tick(200);
  // 384 - 200 = 184; the restart then puts the label back at 384 with a width of 9 × 6 = 54.
  EXPECT_EQ(left(), 184);
  banner.show_announcement("abc");
  EXPECT_EQ(left(), 384);
  EXPECT_EQ(width(), 54);
  tick(384 + 54);
  EXPECT_EQ(left(), -54);
  tick(1);
  EXPECT_EQ(left(), 383);
}

TEST_F(BannerTest, FetchedAnnouncementIsShownOnTheUserInterfaceThread) {
  std::atomic<bool> onOtherThread = false;
  const auto uiThread = std::this_thread::get_id();
  fetch = [&](std::string_view address) {
    EXPECT_EQ(address, "http://texts.test/notice.txt");
    onOtherThread = std::this_thread::get_id() != uiThread;
    return std::string("\xD0\xC2\xB0\xE6");  // "新版" in GBK
  };
  banner.start_fetch();
  // The interval write is the last one in a show, so once it is logged the caption is already in
  // place.
  ASSERT_TRUE(pumpUntil([&] { return !model.logged("write 主窗口/公告时钟").empty(); }));
  EXPECT_TRUE(onOtherThread);
  EXPECT_EQ(model.text(kMainWindow, kLabel, Property::Caption), "公告：新版");
}

TEST_F(BannerTest, EmptyFetchLeavesTheBannerIdle) {
  std::atomic<bool> fetched = false;
  fetch = [&](std::string_view) {
    fetched = true;
    return std::string();
  };
  banner.start_fetch();
  ASSERT_TRUE(pumpUntil([&] { return fetched.load(); }));
  // Waits out any hand-over the fetch thread might still post, so the test shows that an empty
  // answer writes nothing at all.
  drainBriefly();
  EXPECT_TRUE(model.log.empty());
}

TEST_F(BannerTest, LateAnswerForAnEarlierMainWindowIsDropped) {
  std::promise<void> releaseFirst;
  auto firstReleased = releaseFirst.get_future().share();
  std::atomic<bool> firstDone = false;
  int calls = 0;
  fetch = [&](std::string_view) {
    if (++calls == 1) {
      firstReleased.wait();
      firstDone = true;
      return std::string("old");
    }
    return std::string("new");
  };
  banner.start_fetch();
  // Fetches run one after the other here only because the first waits.
  while (calls < 1) std::this_thread::yield();
  banner.start_fetch();
  ASSERT_TRUE(pumpUntil([&] { return !model.logged("write 主窗口/公告时钟").empty(); }));
  // Released only after the second answer is shown, so the first answer arrives late and must add
  // no further caption write.
  releaseFirst.set_value();
  ASSERT_TRUE(pumpUntil([&] { return firstDone.load(); }));
  drainBriefly();
  EXPECT_EQ(model.logged("write 主窗口/公告标签 Caption"),
            std::vector<std::string>{"write 主窗口/公告标签 Caption=公告：new"});
}

TEST_F(BannerTest, AnswerArrivingAfterTheBannerIsGoneTouchesNothing) {
  std::promise<void> release;
  auto released = release.get_future().share();
  std::atomic<bool> started = false, done = false;
  fetch = [&](std::string_view) {
    started = true;
    released.wait();
    done = true;
    return std::string("late");
  };
  banner.start_fetch();
  ASSERT_TRUE(pumpUntil([&] { return started.load(); }));
  auto survivingFetch = fetch;  // the thread holds its own copy of the callable
  // The banner is destroyed while its fetch is still blocked, so the answer released next has no
  // banner to write through.
  owned.reset();
  release.set_value();
  ASSERT_TRUE(pumpUntil([&] { return done.load(); }));
  drainBriefly();
  EXPECT_TRUE(model.log.empty());
}

}  // namespace
}  // namespace qinglan::web

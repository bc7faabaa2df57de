// The banner on the real 主窗口: measured in the label's real font, moved by
// the real timer, fed from a background thread and from the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <thread>

#include "config/build_settings.h"
#include "net/http.h"
#include "tests/support/page_server.h"
#include "tests/web/live_support.h"
#include "ui/qt/qt_window_model.h"
#include "web/banner.h"

namespace qinglan::web {
namespace {

using qinglan::testing::PageServer;
using testing::LoopbackOnly;
using ui::kMainWindow;
using ui::Property;

// Drives the real QtWindowModel and HandlerTable against a local PageServer that answers the
// announcement path with a fixed body. Members are built in declaration order, so the server and
// its address exist before the Banner that fetches from it; the constructor starts a fetch
// whenever the main window is created, and tests that want no fetch replace that handler with an
// empty one.
class BannerLiveTest : public ::testing::Test {
 protected:
  BannerLiveTest() {
    LoopbackOnly::install();
    banner.bind(table);
    table.bind(ui::Handler::MainCreated, [this] { banner.start_fetch(); });
  }
  // Runs before any member is destroyed, so the window closes while the model, banner and server
  // still exist.
  ~BannerLiveTest() override {
    if (auto* w = model.window(kMainWindow)) w->close();
    // Waits a while for the window to go; it checks nothing.
    static_cast<void>(QTest::qWaitFor([&] { return !model.window(kMainWindow); }, 5000));
  }

  std::int64_t label(Property p) { return model.number(kMainWindow, "公告标签", p); }
  // Applies the banner's rule of half the text height per GBK byte, truncated, to the canvas. It
  // only agrees once show_announcement has given the canvas the label's font; for example, 10
  // bytes at height 13 gives 10 × 6.5 = 65.
  std::int64_t expectedWidth(std::size_t gbkBytes) {
    const int h = model.textHeight(kMainWindow, "画板1", "飘");
    return static_cast<std::int64_t>(static_cast<double>(gbkBytes) * (h / 2.0));
  }
  void tick(int times) {
    for (int i = 0; i < times; ++i) table.dispatch(ui::Handler::ScrollAnnouncement);
  }

  PageServer server{{{settings::announcement_path, {"text/plain", "\xD0\xC2\xB0\xE6"}}}};
  std::string announcementAddress = server.address() + settings::announcement_path;
  ui::HandlerTable table;
  ui::qt::QtWindowModel model{table, [](ui::Asset) { return std::span<const std::uint8_t>(); },
                              ui::qt::Seams{}};
  Banner banner{model, net::fetch_text, announcementAddress};
};

TEST_F(BannerLiveTest, WithoutAnAnnouncementNothingMoves) {
  // With the created handler emptied no fetch runs, so the label keeps the left of 176 it was
  // loaded with and the timer interval stays 0.
  table.bind(ui::Handler::MainCreated, [] {});
  ASSERT_TRUE(model.loadWindow(kMainWindow, false));
  EXPECT_EQ(model.text(kMainWindow, "公告标签", Property::Caption), "");
  EXPECT_EQ(model.number(kMainWindow, "公告时钟", Property::Interval), 0);
  QTest::qWait(100);
  EXPECT_EQ(label(Property::Left), 176);
}

TEST_F(BannerLiveTest, FetchedAnnouncementScrollsAfterMainWindowIsCreated) {
  ASSERT_TRUE(model.loadWindow(kMainWindow, false));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return model.text(kMainWindow, "公告标签", Property::Caption) == "公告：新版"; },
      5000));
  EXPECT_EQ(server.times_asked(settings::announcement_path), 1);
  EXPECT_EQ(label(Property::Width), expectedWidth(10));
  EXPECT_EQ(model.number(kMainWindow, "公告时钟", Property::Interval), 10);
  // The timer moves it on its own.
  EXPECT_TRUE(QTest::qWaitFor([&] { return label(Property::Left) < 380; }, 5000));
}

TEST_F(BannerLiveTest, OneCycleWithTheRealFont) {
  table.bind(ui::Handler::MainCreated, [] {});
  ASSERT_TRUE(model.loadWindow(kMainWindow, false));
  // The cycle arithmetic below assumes the canvas is 384 wide, since that is where the label
  // starts.
  ASSERT_EQ(model.number(kMainWindow, "画板1", Property::Width), 384);
  banner.show_announcement("公告");
  const auto width = label(Property::Width);
  EXPECT_EQ(width, expectedWidth(10));
  EXPECT_EQ(label(Property::Left), 384);
  // The canvas now measures in the label's font.
  EXPECT_EQ(model.read(kMainWindow, "画板1", Property::Font),
            model.read(kMainWindow, "公告标签", Property::Font));
  // At one pixel per tick, 384 + width ticks carry the label from 384 to -width; the next tick
  // wraps it back to one pixel inside the right edge.
  tick(static_cast<int>(384 + width));
  EXPECT_EQ(label(Property::Left), -width);
  tick(1);
  EXPECT_EQ(label(Property::Left), 383);

  tick(100);
  // A new announcement mid-cycle puts the label back at 384 and remeasures it; the caption is now
  // 6 + 3 = 9 GBK bytes.
  banner.show_announcement("abc");
  EXPECT_EQ(label(Property::Left), 384);
  EXPECT_EQ(label(Property::Width), expectedWidth(9));
}

TEST_F(BannerLiveTest, ShowFromABackgroundThreadReachesTheControls) {
  table.bind(ui::Handler::MainCreated, [] {});
  ASSERT_TRUE(model.loadWindow(kMainWindow, false));
  std::atomic<bool> done = false;
  std::thread worker([&] {
    banner.show_announcement("线程");
    done = true;
  });
  const bool finished = QTest::qWaitFor([&] { return done.load(); }, 5000);
  // Joined before the assertion because ASSERT_TRUE returns early, and destroying a still-joinable
  // std::thread calls std::terminate.
  worker.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(model.text(kMainWindow, "公告标签", Property::Caption), "公告：线程");
  EXPECT_EQ(label(Property::Width), expectedWidth(10));
  EXPECT_EQ(model.number(kMainWindow, "公告时钟", Property::Interval), 10);
}

TEST_F(BannerLiveTest, MainWindowClosedBeforeTheAnswerArrivesIsHarmless) {
  ASSERT_TRUE(model.loadWindow(kMainWindow, false));
  model.window(kMainWindow)->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.window(kMainWindow); }, 5000));
  // Whether the request went out before the window closed does not matter here.
  static_cast<void>(
      QTest::qWaitFor([&] { return server.times_asked(settings::announcement_path) == 1; }, 5000));
  // Gives an answer that was already under way time to arrive and be handled before checking that
  // the window is still gone.
  QTest::qWait(200);
  EXPECT_EQ(model.window(kMainWindow), nullptr);
}

}  // namespace
}  // namespace qinglan::web

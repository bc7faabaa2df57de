/*
 * Drives the service window's handlers through a handler table against a fake window model. The
 * fetch, the system browser and the connect pause are all replaced by recorders that append to the
 * model's log, so each test checks the order of waits, fetches, message boxes, browser launches
 * and program end by comparing that log, the shared texts or the browser's opened list. Each
 * connect press takes its pause draw from the draws deque, and duringWait lets a test run a nested
 * event from inside the pause.
 */
#include "web/service_window_handlers.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/support/fake_window_model.h"
#include "tests/web/recording_browser.h"

namespace qinglan::web {
namespace {

using qinglan::testing::FakeWindowModel;
using qinglan::testing::ProgramEnded;
using ui::Handler;
using ui::Property;
using web::testing::RecordingBrowser;

class ServiceWindowHandlersTest : public ::testing::Test {
 protected:
  ServiceWindowHandlersTest() {
    texts.official_site_address = "http://official.test/";
    texts.shop_address = "http://shop-at-startup.test/";
    handlers.bind(table);
  }

  // Clearing the log after typing leaves only what the handlers themselves write for the test to
  // compare.
  void typeAccount(const std::string& account) {
    model.setText(ui::kServiceWindow, "编辑框1", Property::Content, account);
    model.log.clear();
  }

  FakeWindowModel model;
  config::SharedTexts texts;
  // Passing the model makes every launch land in the same ordered log as waits, fetches and the
  // program's end.
  RecordingBrowser browser{&model};
  std::string served = "http://service.test/ayqj";
  // Each connect press pops one draw from the front; the single 0 means a 2000 ms pause, so a test
  // that presses connect more than once supplies one draw per press.
  std::deque<std::uint32_t> draws{0};
  std::function<void()> duringWait;  // runs inside the pause, as a nested event would
  ServiceWindowHandlers handlers{
      model,
      texts,
      [this](std::string_view a) {
        model.log.push_back("fetch " + std::string(a));
        return served;
      },
      browser,
      ConnectPause{[this] {
                     auto d = draws.front();
                     draws.pop_front();
                     return d;
                   },
                   [this](std::int32_t ms) {
                     model.log.push_back("wait " + std::to_string(ms));
                     // std::exchange empties duringWait before running it, so the nested press's
                     // own pause finds nothing to run and does not nest a second time.
                     if (auto nested = std::exchange(duringWait, nullptr)) nested();
                   }},
      "http://texts.test"};
  ui::HandlerTable table;
};

TEST_F(ServiceWindowHandlersTest, CreatedPlacesTheWindowAgainstMainWindowsLeftEdge) {
  struct Case {
    std::int64_t mainLeft, mainTop, left, top;
  };
  // Near the screen's left edge the window goes partly off screen.
  for (const auto& c : {Case{500, 300, 225, 300}, Case{100, 40, -175, 40}}) {
    model.setNumber(ui::kMainWindow, ui::kSelf, Property::Left, c.mainLeft);
    model.setNumber(ui::kMainWindow, ui::kSelf, Property::Top, c.mainTop);
    table.dispatch(Handler::ServiceCreated);
    // Worked: a main window at left 500 puts this window at 225, 275 to its left, and one at 100
    // gives -175; the top is copied unchanged.
    EXPECT_EQ(model.number(ui::kServiceWindow, ui::kSelf, Property::Left), c.left);
    EXPECT_EQ(model.number(ui::kServiceWindow, ui::kSelf, Property::Top), c.top);
  }
}

TEST_F(ServiceWindowHandlersTest, CreatedWithMainWindowClosedKeepsTheCentredPosition) {
  table.dispatch(Handler::ServiceCreated);
  // Nothing is set for the main window here, and the handler writes no property at all.
  EXPECT_TRUE(model.logged("write").empty());
}

TEST_F(ServiceWindowHandlersTest, EmptyAccountAsksForItAndNeitherWaitsNorFetches) {
  table.dispatch(Handler::ServiceConnect);
  EXPECT_EQ(model.log,
            (std::vector<std::string>{"messageBox 请输入您辅助的账号", "messageBox 连线失败!"}));
  // No fetch happened, so the start-up shop address stays.
  EXPECT_EQ(texts.shop_address, "http://shop-at-startup.test/");
}

TEST_F(ServiceWindowHandlersTest, AnyAccountWaitsFetchesTheServiceTextAndFails) {
  for (const char* account : {"   ", "player1"}) {
    SCOPED_TRACE(account);
    // A whitespace-only account still counts as given; length_for(1234) is 2000 + 1234 % 4001 =
    // 3234, the logged wait.
    draws = {1234};
    served = "http://\xBF\xCD\xB7\xFE.test/";  // "客服" in GBK
    typeAccount(account);
    table.dispatch(Handler::ServiceConnect);
    EXPECT_EQ(model.log,
              (std::vector<std::string>{"wait 3234", "fetch http://texts.test/buy/ayqj.txt",
                                        "messageBox 连线失败!"}));
    // The fetched GBK text becomes the shop address in UTF-8 even though the connect itself fails.
    EXPECT_EQ(texts.shop_address, "http://客服.test/");
  }
}

TEST_F(ServiceWindowHandlersTest, FailedFetchEmptiesTheShopAddress) {
  served.clear();
  typeAccount("player1");
  table.dispatch(Handler::ServiceConnect);
  // An empty fetch result still replaces the start-up address.
  EXPECT_EQ(texts.shop_address, "");
}

TEST_F(ServiceWindowHandlersTest, PauseLastsTwoToSixSeconds) {
  struct Case {
    std::uint32_t drawn;
    std::int32_t ms;
  };
  // length_for is 2000 plus the draw modulo 4001: 4000 gives the top 6000, 4001 wraps back to
  // 2000, and 8003 leaves 1, giving 2001.
  for (const auto& c : {Case{0, 2000}, Case{4000, 6000}, Case{4001, 2000}, Case{8003, 2001},
                        Case{UINT32_MAX, 2000 + static_cast<std::int32_t>(UINT32_MAX % 4001)}})
    EXPECT_EQ(ConnectPause::length_for(c.drawn), c.ms) << c.drawn;
}

TEST_F(ServiceWindowHandlersTest, StandardPauseDrawsWithinTheRange) {
  auto pause = ConnectPause::standard();
  for (int i = 0; i < 1000; ++i) {
    auto ms = ConnectPause::length_for(pause.draw());
    ASSERT_GE(ms, 2000);
    ASSERT_LE(ms, 6000);
  }
}

TEST_F(ServiceWindowHandlersTest, SecondPressDuringThePauseRunsWholeBeforeTheFirstResumes) {
  typeAccount("player1");
  // The outer press draws 0 (2000 ms) and the nested one 1 (2001 ms); the nested press fetches and
  // fails entirely before the outer one reaches its fetch.
  draws = {0, 1};
  duringWait = [this] { table.dispatch(Handler::ServiceConnect); };
  table.dispatch(Handler::ServiceConnect);
  EXPECT_EQ(model.log, (std::vector<std::string>{
                           "wait 2000", "wait 2001", "fetch http://texts.test/buy/ayqj.txt",
                           "messageBox 连线失败!", "fetch http://texts.test/buy/ayqj.txt",
                           "messageBox 连线失败!"}));
}

TEST_F(ServiceWindowHandlersTest, OfficialSiteButtonOpensTheSiteThenEndsTheProgram) {
  EXPECT_THROW(table.dispatch(Handler::ServiceOfficialSite), ProgramEnded);
  EXPECT_EQ(model.log, (std::vector<std::string>{"browser http://official.test/", "endProgram"}));
}

TEST_F(ServiceWindowHandlersTest, OfficialSiteButtonIgnoresAReplacedShopAddress) {
  typeAccount("player1");
  table.dispatch(Handler::ServiceConnect);
  EXPECT_THROW(table.dispatch(Handler::ServiceOfficialSite), ProgramEnded);
  // Connect replaced the shop address only; the official address this button opens is untouched.
  EXPECT_EQ(browser.opened, std::vector<std::string>{"http://official.test/"});
}

TEST_F(ServiceWindowHandlersTest, ShopLinkOpensTheStartUpShopAddressThenEnds) {
  EXPECT_THROW(table.dispatch(Handler::OpenShopInSystemBrowser), ProgramEnded);
  EXPECT_EQ(model.log,
            (std::vector<std::string>{"browser http://shop-at-startup.test/", "endProgram"}));
}

TEST_F(ServiceWindowHandlersTest, ShopLinkOpensTheServiceTextAfterAConnectPress) {
  typeAccount("player1");
  table.dispatch(Handler::ServiceConnect);
  EXPECT_THROW(table.dispatch(Handler::OpenShopInSystemBrowser), ProgramEnded);
  // After a connect the link opens the fetched text, not the start-up address.
  EXPECT_EQ(browser.opened, std::vector<std::string>{"http://service.test/ayqj"});
}

TEST_F(ServiceWindowHandlersTest, WhatCannotBeOpenedIsReportedAndTheProgramKeepsRunning) {
  struct Case {
    const char* address;
    bool opener_found;
    const char* message;
  };
  // clang-format off
  for (const auto& c : {
           Case{"file:///etc/passwd",   true,  "无法打开网页：file:///etc/passwd"},
           Case{"javascript:alert(1)",  true,  "无法打开网页：javascript:alert(1)"},
           Case{"--new-window",         true,  "无法打开网页：--new-window"},
           Case{"-a evil",              true,  "无法打开网页：-a evil"},
           Case{"",                     true,  "无法打开网页：没有可打开的网址。"},
           Case{"http://shop.test/",    false, "无法打开网页：http://shop.test/"},
       }) {
    // clang-format on
    SCOPED_TRACE(c.address);
    for (Handler handler : {Handler::OpenShopInSystemBrowser, Handler::ServiceOfficialSite}) {
      texts.shop_address = c.address;
      texts.official_site_address = c.address;
      browser.found = c.opener_found;
      model.log.clear();
      // Neither handler throws ProgramEnded here: an address that is refused or cannot be opened
      // is reported in a message box, and the program keeps running.
      EXPECT_NO_THROW(table.dispatch(handler));
      ASSERT_FALSE(model.log.empty());
      // The report is the last thing logged, after any browser line.
      EXPECT_EQ(model.log.back(), std::string("messageBox ") + c.message);
    }
    // Only the web address reached the opener (which was missing).
    EXPECT_EQ(browser.opened.empty(), c.opener_found);
    // With found false the http address reached the opener once per handler, and launch still
    // reported failure.
    browser.opened.clear();
  }
}

TEST_F(ServiceWindowHandlersTest, WwwAddressOpensWithTheWebSchemeThenEnds) {
  texts.shop_address = "www.shop.test/buy";
  EXPECT_THROW(table.dispatch(Handler::OpenShopInSystemBrowser), ProgramEnded);
  EXPECT_EQ(browser.opened, std::vector<std::string>{"http://www.shop.test/buy"});
}

TEST_F(ServiceWindowHandlersTest, AHugeServerTextIsShownShortened) {
  texts.shop_address = std::string(70000, 'a');
  table.dispatch(Handler::OpenShopInSystemBrowser);
  // A text that is not a web address is shown cut to its first 100 characters followed by an
  // ellipsis.
  EXPECT_EQ(model.log.back(), "messageBox 无法打开网页：" + std::string(100, 'a') + "…");
}

}  // namespace
}  // namespace qinglan::web

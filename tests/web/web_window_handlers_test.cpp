/*
 * Checks the web window's handlers against a fake window model. On creation they point the browser
 * control at the official site address, then fetch the shop text from the texts server and store
 * its UTF-8 form as the shared shop address. The fetch is a recorder that logs each address and
 * returns served, so tests compare the ordered log of writes and fetches. Other handlers size the
 * browser to the window, turn new-window requests into navigation, load typed addresses and open
 * the other windows.
 */
#include "web/web_window_handlers.h"

#include <gtest/gtest.h>

#include "tests/support/fake_window_model.h"

namespace qinglan::web {
namespace {

using qinglan::testing::FakeWindowModel;
using ui::Handler;
using ui::Property;

constexpr char kBrowser[] = "超文本浏览框1";

class WebWindowHandlersTest : public ::testing::Test {
 protected:
  WebWindowHandlersTest() {
    // The trailing line end lets tests show that the address reaches the browser as given, not
    // trimmed.
    texts.official_site_address = "http://official.test/\r\n";
    texts.shop_address = "http://shop-at-startup.test/";
    handlers.bind(table);
  }

  std::string address() { return model.text(ui::kWebWindow, kBrowser, Property::Address); }

  FakeWindowModel model;
  config::SharedTexts texts;
  std::vector<std::string> fetched;
  std::string served;  // GBK body the fake server answers with
  WebWindowHandlers handlers{model, texts,
                             [this](std::string_view a) {
                               fetched.emplace_back(a);
                               model.log.push_back("fetch " + std::string(a));
                               return served;
                             },
                             "http://texts.test"};
  ui::HandlerTable table;
};

TEST_F(WebWindowHandlersTest, CreatedNavigatesToOfficialSiteThenRefetchesShopAddress) {
  served = "http://\xC9\xCC\xB3\xC7.test/";  // "商城" in GBK
  table.dispatch(Handler::WebCreated);

  // The write comes before the fetch in the log: the browser's address is set before the wait for
  // the shop text begins.
  EXPECT_EQ(model.log, (std::vector<std::string>{
                           "write 网页端窗口/超文本浏览框1 Address=http://official.test/\r\n",
                           "fetch http://texts.test/buy/qinglan.txt",
                       }));
  EXPECT_EQ(texts.shop_address, "http://商城.test/");
}

TEST_F(WebWindowHandlersTest, FailedFetchEmptiesShopAddress) {
  // served is empty here, and an empty text still replaces the start-up shop address.
  table.dispatch(Handler::WebCreated);
  EXPECT_EQ(texts.shop_address, "");
}

TEST_F(WebWindowHandlersTest, EmptyOfficialSiteAddressIsPassedOnAsIs) {
  texts.official_site_address.clear();
  table.dispatch(Handler::WebCreated);
  // An empty address is written as it is, unlike the non-web addresses refused below.
  EXPECT_EQ(model.logged("write").front(), "write 网页端窗口/超文本浏览框1 Address=");
}

// The server's text must not send the browser to local files or scripts: on
// creation and from the 进入官网 link alike, the browser then stays put.
TEST_F(WebWindowHandlersTest, OnlyWebAddressesFromTheServerReachTheBrowser) {
  struct Case {
    std::string official;
    bool loads;
  };
  // Only a leading http or https scheme, in any case, lets an address through; a leading space
  // already refuses it. A loaded address keeps its own case and line end.
  const Case cases[] = {{"file:///etc/passwd", false},
                        {"FILE:/", false},
                        {"/etc/passwd", false},
                        {"javascript:alert(1)", false},
                        {" http://official.test/", false},
                        {"HTTPS://official.test/\r\n", true},
                        {"http://official.test/", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.official);
    texts.official_site_address = c.official;
    model.log.clear();
    table.dispatch(Handler::WebCreated);
    table.dispatch(Handler::WebOfficialSite);
    const auto expected = c.loads ? std::vector<std::string>(
                                        2, "write 网页端窗口/超文本浏览框1 Address=" + c.official)
                                  : std::vector<std::string>{};
    EXPECT_EQ(model.logged("write 网页端窗口/超文本浏览框1"), expected);
    // Refusing an address neither clears nor rewrites the shared official address.
    EXPECT_EQ(texts.official_site_address, c.official);
  }
}

// Events are handled while the text is on its way, so the window may be gone
// or opened afresh before it arrives: that creation then changes nothing.
TEST_F(WebWindowHandlersTest, AWindowClosedOrReopenedDuringTheFetchKeepsTheNewerShopAddress) {
  for (const bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "reopened" : "closed");
    texts.shop_address = "http://shop-at-startup.test/";
    const std::string window(ui::kWebWindow);
    model.openWindows.insert(window);
    // The first fetch closes the window and, when reopening, loads it again and runs a nested
    // creation whose fetch returns the new address; the outer fetch's old address must be dropped
    // in both cases.
    model.loads[window] = 1;
    int calls = 0;
    WebWindowHandlers nested{model, texts,
                             [&](std::string_view) -> std::string {
                               if (++calls == 1) {
                                 model.openWindows.erase(window);
                                 if (reopen) {
                                   model.openWindows.insert(window);
                                   ++model.loads[window];
                                   table.dispatch(Handler::WebCreated);
                                 }
                                 return "http://old.test/";
                               }
                               return "http://new.test/";
                             },
                             "http://texts.test"};
    nested.bind(table);
    table.dispatch(Handler::WebCreated);
    // Closed: the start-up address stays. Reopened: only the nested creation's new address is
    // kept.
    EXPECT_EQ(texts.shop_address, reopen ? "http://new.test/" : "http://shop-at-startup.test/");
  }
}

TEST_F(WebWindowHandlersTest, BrowserFollowsTheOuterWindowSize) {
  struct Case {
    std::int64_t width, height, browserWidth, browserHeight;
  };
  // Nothing limits a window smaller than the margins; a control's size is
  // held at 0.
  for (const auto& c : {Case{1024, 768, 1010, 668}, Case{800, 600, 786, 500}, Case{10, 50, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    model.setNumber(ui::kWebWindow, ui::kSelf, Property::Width, c.width);
    model.setNumber(ui::kWebWindow, ui::kSelf, Property::Height, c.height);
    table.dispatch(Handler::WebSizeChanged);
    // Worked: the browser gets the window's width less 14 and height less 100, so 1024x768 gives
    // 1010x668, and 10x50 would give -4x-50, held at 0.
    EXPECT_EQ(model.number(ui::kWebWindow, kBrowser, Property::Width), c.browserWidth);
    EXPECT_EQ(model.number(ui::kWebWindow, kBrowser, Property::Height), c.browserHeight);
  }
}

TEST_F(WebWindowHandlersTest, NewWindowOpensInTheSameBrowserAndIsRefused) {
  // The status text is the browser's own: set where the browser keeps it.
  model.props[{std::string(ui::kWebWindow), std::string(kBrowser), Property::StatusText}] =
      std::string("http://game.test/popup?x=1");
  // A false result refuses the new window; the browser is sent to the status text address instead,
  // and no window is loaded.
  EXPECT_FALSE(table.dispatch(Handler::WebNewWindow));
  EXPECT_EQ(address(), "http://game.test/popup?x=1");
  EXPECT_TRUE(model.logged("load").empty());
}

TEST_F(WebWindowHandlersTest, EnterLoadsTheAddressBoxUnchanged) {
  // Whitespace, an empty box and a non-address all go to the browser untrimmed and unchecked.
  for (const char* typed : {"  http://portal.test/ \n", "", "not an address"}) {
    model.setText(ui::kWebWindow, "编辑框1", Property::Content, typed);
    table.dispatch(Handler::WebEnter);
    EXPECT_EQ(address(), typed);
  }
}

TEST_F(WebWindowHandlersTest, OfficialSiteLinkNavigatesThere) {
  table.dispatch(Handler::WebOfficialSite);
  // The address keeps the fixture's trailing line end here.
  EXPECT_EQ(address(), texts.official_site_address);
}

TEST_F(WebWindowHandlersTest, OpenersLoadTheirWindowWithTheRightModality) {
  struct Case {
    Handler handler;
    const char* logged;
  };
  // Only the service window opens modal, and none of the openers fetches anything.
  for (const auto& c : {Case{Handler::WebOpenService, "load 售后窗口 modal"},
                        Case{Handler::WebOpenMain, "load 主窗口"},
                        Case{Handler::OpenWebWindow, "load 网页端窗口"}}) {
    model.log.clear();
    table.dispatch(c.handler);
    EXPECT_EQ(model.log, std::vector<std::string>{c.logged});
  }
  EXPECT_TRUE(fetched.empty());
}

TEST_F(WebWindowHandlersTest, BindsEveryHandlerOfTheWindow) {
  // The table reports all eight handlers bound after the single bind in the fixture.
  for (Handler h : {Handler::WebCreated, Handler::WebSizeChanged, Handler::WebNewWindow,
                    Handler::WebEnter, Handler::WebOfficialSite, Handler::WebOpenService,
                    Handler::WebOpenMain, Handler::OpenWebWindow})
    EXPECT_TRUE(table.isBound(h)) << static_cast<int>(h);
}

}  // namespace
}  // namespace qinglan::web

// The web and service windows on the real Qt window model, with pages and
// server texts served on 127.0.0.1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "config/build_settings.h"
#include "net/http.h"
#include "tests/support/page_server.h"
#include "tests/web/live_support.h"
#include "tests/web/recording_browser.h"
#include "ui/qt/qt_window_model.h"
#include "web/fetch.h"
#include "web/service_window_handlers.h"
#include "web/web_window_handlers.h"

namespace qinglan::web {
namespace {

using qinglan::testing::PageServer;
using testing::LoopbackOnly;
using ui::kMainWindow;
using ui::kServiceWindow;
using ui::kWebWindow;
using ui::Property;

struct EndedProgram : std::runtime_error {
  EndedProgram() : std::runtime_error("program ended") {}
};

const std::string kOfficialPage =
    "<html><body><a id='blank' href='/popup.html' target='_blank'>popup</a>"
    "<button id='opener' onclick=\"window.open('/opened.html')\">open</button></body></html>";

class WebWindowsLiveTest : public ::testing::Test {
 protected:
  WebWindowsLiveTest() {
    interceptor();
    texts.official_site_address = server.address() + "/official.html";
    webHandlers.bind(table);
    serviceHandlers.bind(table);
  }
  ~WebWindowsLiveTest() override {
    for (auto name : {kServiceWindow, kWebWindow, kMainWindow})
      if (auto* w = model.window(name)) w->close();
    // Waits a while for the windows to go; it checks nothing.
    static_cast<void>(QTest::qWaitFor(
        [&] { return !model.window(kWebWindow) && !model.window(kMainWindow); }, 5000));
  }

  static LoopbackOnly& interceptor() { return LoopbackOnly::install(); }

  QWebEngineView* view() {
    return qobject_cast<QWebEngineView*>(model.control(kWebWindow, "超文本浏览框1"));
  }
  // Waits until the browser shows `path` of the test server, fully loaded.
  bool showsPage(const std::string& path) {
    const QUrl wanted(QString::fromStdString(server.address() + path));
    QSignalSpy finished(view(), &QWebEngineView::loadFinished);
    return QTest::qWaitFor([&] { return view()->url() == wanted && !finished.isEmpty(); }, 20000) ||
           (view()->url() == wanted && finished.wait(20000));
  }
  void runScript(const QString& script) { view()->page()->runJavaScript(script); }
  int visibleTopLevels() {
    int n = 0;
    for (auto* w : QApplication::topLevelWidgets()) n += w->isVisible() && w->isWindow();
    return n;
  }

  PageServer server{{{"/official.html", {"text/html", kOfficialPage}},
                     {"/popup.html", {"text/html", "<html><body>popup</body></html>"}},
                     {"/opened.html", {"text/html", "<html><body>opened</body></html>"}},
                     {"/buy/qinglan.txt", {"text/plain", "http://\xC9\xCC\xB3\xC7.test/"}},
                     {"/buy/ayqj.txt", {"text/plain", "http://\xBF\xCD\xB7\xFE.test/"}}}};
  config::SharedTexts texts;
  ui::HandlerTable table;
  std::vector<std::string> messages;
  ui::qt::QtWindowModel model{table, [](ui::Asset) { return std::span<const std::uint8_t>(); },
                              ui::qt::Seams{[this](std::string_view text, ui::Buttons) {
                                              messages.emplace_back(text);
                                              return ui::kOk;
                                            },
                                            [] { throw EndedProgram(); }}};
  testing::RecordingBrowser browser;
  WebWindowHandlers webHandlers{model, texts, net::fetch_text, server.address()};
  ServiceWindowHandlers serviceHandlers{model,
                                        texts,
                                        net::fetch_text,
                                        browser,
                                        ConnectPause{[] { return 0u; }, [](std::int32_t) {}},
                                        server.address()};
};

TEST_F(WebWindowsLiveTest, CreatedNavigatesToOfficialSiteAndFetchesShopAddress) {
  ASSERT_TRUE(model.loadWindow(kWebWindow, false));
  EXPECT_EQ(server.times_asked("/buy/qinglan.txt"), 1);
  EXPECT_EQ(texts.shop_address, "http://商城.test/");
  EXPECT_EQ(model.number(kWebWindow, "超文本浏览框1", Property::Width), 1010);
  EXPECT_EQ(model.number(kWebWindow, "超文本浏览框1", Property::Height), 668);
  ASSERT_TRUE(showsPage("/official.html"));
  EXPECT_EQ(model.text(kWebWindow, "超文本浏览框1", Property::Address),
            texts.official_site_address);
}

// The official-site text comes from the server: when it is no web address
// the browser stays on its page, on creation and from 进入官网 alike, and
// never shows the file system.
TEST_F(WebWindowsLiveTest, AnOfficialSiteThatIsNoWebAddressLeavesTheBrowserOnItsPage) {
  const QUrl design(settings::browser_design_address);
  texts.official_site_address = "file:///";
  ASSERT_TRUE(model.loadWindow(kWebWindow, false));
  EXPECT_EQ(view()->page()->requestedUrl(), design);
  QTest::mousePress(model.control(kWebWindow, "超级链接框1"), Qt::LeftButton);
  EXPECT_EQ(view()->page()->requestedUrl(), design);
  QTest::qWait(1000);
  EXPECT_NE(view()->url().scheme(), "file");
  EXPECT_FALSE(interceptor().requested(QUrl("file:///")));
  EXPECT_EQ(server.times_asked("/buy/qinglan.txt"), 1);
}

// A shop text that takes its time (the server answers after a second and a
// half) holds nothing up: the window is shown and takes typing meanwhile, and
// the text still arrives.
TEST_F(WebWindowsLiveTest, TheWindowTakesInputWhileTheShopTextIsOnItsWay) {
  std::atomic<bool> answered = false;
  WebWindowHandlers slowServer{model, texts, fetch_while_dispatching([&](std::string_view address) {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                                 std::string text = net::fetch_text(address);
                                 answered = true;
                                 return text;
                               }),
                               server.address()};
  slowServer.bind(table);
  bool typedWhileWaiting = false;
  QTimer user;  // owned here: it must not fire after the test
  user.setSingleShot(true);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* box = model.control(kWebWindow, "编辑框1");
    if (!box || !box->isVisible() || answered) return;
    model.setText(kWebWindow, "编辑框1", Property::Content, "");
    QTest::keyClicks(box, "abc");
    typedWhileWaiting = model.text(kWebWindow, "编辑框1", Property::Content) == "abc" && !answered;
  });
  user.start(300);

  ASSERT_TRUE(model.loadWindow(kWebWindow, false));

  EXPECT_TRUE(typedWhileWaiting);
  EXPECT_EQ(texts.shop_address, "http://商城.test/");
}

TEST_F(WebWindowsLiveTest, LoadingAgainWhileOpenNeitherNavigatesNorFetches) {
  ASSERT_TRUE(model.loadWindow(kWebWindow, false));
  ASSERT_TRUE(showsPage("/official.html"));
  texts.shop_address = "kept";
  ASSERT_TRUE(model.loadWindow(kWebWindow, false));
  EXPECT_EQ(server.times_asked("/buy/qinglan.txt"), 1);
  EXPECT_EQ(texts.shop_address, "kept");
  EXPECT_EQ(model.text(kWebWindow, "超文本浏览框1", Property::Address),
            texts.official_site_address);
}

TEST_F(WebWindowsLiveTest, PagesAskingForNewWindowsOpenInTheSameBrowser) {
  struct Case {
    const char* script;
    const char* path;
  };
  for (const auto& c : {Case{"document.getElementById('blank').click()", "/popup.html"},
                        Case{"document.getElementById('opener').click()", "/opened.html"}}) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(model.loadWindow(kWebWindow, false));
    runScript(QString("location.href='%1'").arg(texts.official_site_address.c_str()));
    ASSERT_TRUE(showsPage("/official.html"));
    runScript(c.script);
    ASSERT_TRUE(showsPage(c.path));
    EXPECT_EQ(visibleTopLevels(), 1);
  }
}

TEST_F(WebWindowsLiveTest, EnterWithTheUntouchedBoxLoadsTheGamePortal) {
  ASSERT_TRUE(model.loadWindow(kWebWindow, false));
  EXPECT_EQ(model.text(kWebWindow, "编辑框1", Property::Content), settings::game_portal_address);
  QTest::mouseClick(model.control(kWebWindow, "按钮1"), Qt::LeftButton);
  // The portal is not on this machine: the engine's request for it is enough.
  EXPECT_TRUE(QTest::qWaitFor(
      [] { return interceptor().requested(QUrl(settings::game_portal_address)); }, 20000));
}

TEST_F(WebWindowsLiveTest, ServiceWindowIsModalAndLoadingItAgainOnlyRaisesIt) {
  ASSERT_TRUE(model.loadWindow(kMainWindow, false));
  ASSERT_TRUE(model.loadWindow(kWebWindow, false));
  bool checkedWhileOpen = false;
  QTimer::singleShot(0, [&] {
    auto* service = model.window(kServiceWindow);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), service);
    EXPECT_EQ(service->windowModality(), Qt::ApplicationModal);
    model.setText(kServiceWindow, "编辑框1", Property::Content, "typed");
    // A second load returns at once and keeps the same window and its text.
    EXPECT_TRUE(model.loadWindow(kServiceWindow, true));
    EXPECT_EQ(model.window(kServiceWindow), service);
    EXPECT_EQ(model.text(kServiceWindow, "编辑框1", Property::Content), "typed");
    checkedWhileOpen = true;
    service->close();
  });
  QTest::mousePress(model.control(kWebWindow, "超级链接框3"), Qt::LeftButton);
  // The press returns only once the service window has been closed.
  EXPECT_TRUE(checkedWhileOpen);
  EXPECT_EQ(model.window(kServiceWindow), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WebWindowsLiveTest, ServiceWindowSitsBesideMainWindowOrCentredWithoutIt) {
  ASSERT_TRUE(model.loadWindow(kMainWindow, false));
  model.setNumber(kMainWindow, ui::kSelf, Property::Left, 600);
  model.setNumber(kMainWindow, ui::kSelf, Property::Top, 120);
  const auto mainLeft = model.number(kMainWindow, ui::kSelf, Property::Left);
  const auto mainTop = model.number(kMainWindow, ui::kSelf, Property::Top);
  ASSERT_TRUE(model.loadWindow(kServiceWindow, false));
  EXPECT_EQ(model.number(kServiceWindow, ui::kSelf, Property::Left), mainLeft - 275);
  EXPECT_EQ(model.number(kServiceWindow, ui::kSelf, Property::Top), mainTop);
  model.window(kServiceWindow)->close();
  model.window(kMainWindow)->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.window(kMainWindow); }, 5000));

  ASSERT_TRUE(model.loadWindow(kServiceWindow, false));
  EXPECT_NE(model.window(kServiceWindow), nullptr);
}

TEST_F(WebWindowsLiveTest, ConnectFetchesTheServiceTextThatTheShopLinkThenOpens) {
  ASSERT_TRUE(model.loadWindow(kServiceWindow, false));
  model.setText(kServiceWindow, "编辑框1", Property::Content, "player1");
  QTest::mouseClick(model.control(kServiceWindow, "按钮1"), Qt::LeftButton);
  EXPECT_EQ(messages, std::vector<std::string>{"连线失败!"});
  EXPECT_EQ(server.times_asked("/buy/ayqj.txt"), 1);
  EXPECT_EQ(texts.shop_address, "http://客服.test/");
  EXPECT_THROW(table.dispatch(ui::Handler::OpenShopInSystemBrowser), EndedProgram);
  // The browser gets the host's UTF-8 bytes escaped, as it reads them back.
  EXPECT_EQ(browser.opened, std::vector<std::string>{"http://%E5%AE%A2%E6%9C%8D.test/"});
}

}  // namespace
}  // namespace qinglan::web

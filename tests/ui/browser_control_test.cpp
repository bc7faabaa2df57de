// The web browser control: address, status text, new-window veto, silence.
#include <QSignalSpy>
#include <QWebEnginePage>

#include "tests/ui/model_fixture.h"
#include "ui/qt/browser_control.h"

namespace qinglan::ui::qt::testing {
namespace {

// Fixture that opens the web window and finds its browser control, so each test starts from that
// control.
class Browser : public ModelTest {
 protected:
  void SetUp() override {
    open(kWebWindow);
    view = widget<BrowserControl>(kWebWindow, "超文本浏览框1");
    ASSERT_NE(view, nullptr);
  }

  // Returns true only if loadFinished arrives within 20 s and its last emission reports success.
  bool showHtml(const QString& html) {
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->setHtml(html, QUrl(QStringLiteral("http://127.0.0.1:9/")));
    return loaded.wait(20000) && loaded.last().at(0).toBool();
  }

  // runJavaScript is asynchronous: qWaitFor pumps events so the callback can set done, and the
  // test fails if five seconds pass first.
  void runScript(const QString& script) {
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant&) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
  }

  BrowserControl* view = nullptr;
};

TEST_F(Browser, RefusedNewWindowLeavesTheAddressInStatusTextAndOpensNothing) {
  std::string statusSeen;
  // The veto records the status text at the moment the new window is requested, then refuses it.
  // The test then checks that the address is unchanged and that no second top-level window
  // appeared.
  handlers.bindVeto(Handler::WebNewWindow, [&] {
    statusSeen = model.text(kWebWindow, "超文本浏览框1", Property::StatusText);
    return false;
  });
  ASSERT_TRUE(showHtml(QStringLiteral("<p>page</p>")));
  const std::string before = model.text(kWebWindow, "超文本浏览框1", Property::Address);
  runScript(QStringLiteral("window.open('http://127.0.0.1:9/popup.html')"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !statusSeen.empty(); }, 5000));
  EXPECT_EQ(statusSeen, "http://127.0.0.1:9/popup.html");
  EXPECT_EQ(model.text(kWebWindow, "超文本浏览框1", Property::StatusText), statusSeen);
  EXPECT_EQ(model.text(kWebWindow, "超文本浏览框1", Property::Address), before);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 1);
}

TEST_F(Browser, ScriptDialogsAreAnsweredSilently) {
  ASSERT_TRUE(showHtml(QStringLiteral("<p>page</p>")));
  bool done = false;
  QVariant answer;
  view->page()->runJavaScript(QStringLiteral("alert('a'); [confirm('c'), prompt('p', 'd')]"),
                              [&](const QVariant& v) {
                                answer = v;
                                done = true;
                              });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
  // alert gives no value; the list holds confirm's false and prompt's null, which is an empty
  // QVariant.
  EXPECT_EQ(answer.toList(), (QVariantList{false, QVariant()}));
}

TEST_F(Browser, AddressWritesNavigateAndReadsFollowTheCommittedPage) {
  const std::string target = "data:text/html,next";
  model.setText(kWebWindow, "超文本浏览框1", Property::Address, target);
  // Address reads follow the committed page, so this polls until navigation completes instead of
  // reading right after the write.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return model.text(kWebWindow, "超文本浏览框1", Property::Address) == target; }, 20000));
  model.setNumber(kWebWindow, "超文本浏览框1", Property::Width, 700);
  model.setNumber(kWebWindow, "超文本浏览框1", Property::Height, 500);
  EXPECT_EQ(view->size(), QSize(700, 500));
}

TEST(BrowserWindows, OnlyWindowsWithABrowserCreateAWebView) {
  HandlerTable handlers;
  // The asset loader returns empty spans; only the structure of the service window matters here.
  QtWindowModel model(handlers, [](Asset) { return std::span<const std::uint8_t>(); });
  ASSERT_TRUE(model.loadWindow(kServiceWindow, false));
  EXPECT_TRUE(model.window(kServiceWindow)->findChildren<QWebEngineView*>().isEmpty());
}

}  // namespace
}  // namespace qinglan::ui::qt::testing

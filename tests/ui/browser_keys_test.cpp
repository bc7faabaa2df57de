// The keys that the browser control answers, and Esc typed into a page.
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include "tests/ui/model_fixture.h"
#include "ui/qt/browser_control.h"

namespace qinglan::ui::qt::testing {
namespace {

// Keys typed into the page: the window is active and the focus in the page.
class BrowserKeys : public ModelTest {
 protected:
  void SetUp() override {
    open(kWebWindow);
    view = widget<BrowserControl>(kWebWindow, "超文本浏览框1");
    ASSERT_NE(view, nullptr);
    window = model.window(kWebWindow);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  bool go(const std::string& address) {
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    model.setText(kWebWindow, "超文本浏览框1", Property::Address, address);
    return loaded.wait(20000) && browserAddress() == address;
  }

  std::string browserAddress() {
    return model.text(kWebWindow, "超文本浏览框1", Property::Address);
  }

  void focusPage() {
    view->setFocus();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->focusProxy() && view->focusProxy()->hasFocus(); }));
  }

  QVariant evaluate(const QString& script) {
    bool done = false;
    QVariant result;
    view->page()->runJavaScript(script, [&](const QVariant& v) {
      result = v;
      done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    return result;
  }

  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
  }

  bool showHtml(const QString& html) {
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->setHtml(html, QUrl(QStringLiteral("http://127.0.0.1:9/")));
    return loaded.wait(20000) && loaded.last().at(0).toBool();
  }

  BrowserControl* view = nullptr;
  QWidget* window = nullptr;
};

// A browser keeps Esc for its page: with the focus in the page, Esc closes
// nothing, neither on its way in nor when the engine hands a key that the
// page left alone back to the browser's parent.
TEST_F(BrowserKeys, EscapeInThePageLeavesTheWindowOpen) {
  ASSERT_TRUE(showHtml(QStringLiteral("<p>page</p>")));
  focusPage();
  press(Qt::Key_Escape);
  QTest::qWait(200);
  EXPECT_EQ(model.window(kWebWindow), window);

  focusPage();
  QKeyEvent handedBack(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(view->parentWidget(), &handedBack);
  EXPECT_EQ(model.window(kWebWindow), window);

  // The same key with the focus on an ordinary control closes the window.
  model.control(kWebWindow, "编辑框1")->setFocus();
  press(Qt::Key_Escape);
  EXPECT_EQ(model.window(kWebWindow), nullptr);
}

TEST_F(BrowserKeys, AltLeftAndAltRightGoBackAndForward) {
  const std::string first = "data:text/html,first";
  const std::string second = "data:text/html,second";
  ASSERT_TRUE(go(first));
  ASSERT_TRUE(go(second));
  focusPage();
  press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return browserAddress() == first; }, 20000))
      << browserAddress();
  focusPage();
  press(Qt::Key_Right, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return browserAddress() == second; }, 20000))
      << browserAddress();
}

TEST_F(BrowserKeys, F5ReloadsThePage) {
  const std::string page = "data:text/html,page";
  ASSERT_TRUE(go(page));
  evaluate(QStringLiteral("window.marker = 'before reload'"));
  ASSERT_EQ(evaluate(QStringLiteral("window.marker")).toString(), QStringLiteral("before reload"));
  focusPage();
  QSignalSpy loaded(view, &QWebEngineView::loadFinished);
  press(Qt::Key_F5);
  ASSERT_TRUE(loaded.wait(20000));
  EXPECT_EQ(evaluate(QStringLiteral("typeof window.marker")).toString(),
            QStringLiteral("undefined"));
  EXPECT_EQ(browserAddress(), page);
}

}  // namespace
}  // namespace qinglan::ui::qt::testing

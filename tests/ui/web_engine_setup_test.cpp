/*
 * Checks two WebEngine setup routines. prepareWebEngineFor sets QTWEBENGINE_DISABLE_SANDBOX to "1"
 * and writes a notice mentioning the sandbox for user id 0 only; for ids 1000 and 65534 it leaves
 * the variable unset and writes nothing. quietEngineMessages turns off info messages of the
 * qt.webenginecontext category but keeps its warnings. The second test swaps in a collecting
 * message handler and puts the previous handler back at the end.
 */
#include "ui/qt/web_engine_setup.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <sstream>

namespace qinglan::ui::qt {
namespace {

constexpr char kSwitch[] = "QTWEBENGINE_DISABLE_SANDBOX";

TEST(WebEngineSetupTest, SandboxIsSwitchedOffForRootAloneAndSaidSo) {
  struct Case {
    uid_t user;
    bool switchedOff;
  };
  for (const auto& c : {Case{0, true}, Case{1000, false}, Case{65534, false}}) {
    SCOPED_TRACE(c.user);
    // The variable is cleared before each case, so the value the root case sets cannot leak into
    // the next case's check.
    unsetenv(kSwitch);
    std::ostringstream notice;
    prepareWebEngineFor(c.user, notice);
    const char* value = std::getenv(kSwitch);
    if (c.switchedOff) {
      ASSERT_NE(value, nullptr);
      EXPECT_STREQ(value, "1");
      EXPECT_NE(notice.str().find("sandbox"), std::string::npos);
    } else {
      EXPECT_EQ(value, nullptr);
      EXPECT_EQ(notice.str(), "");
    }
  }
}

// Global, because a QtMessageHandler is a plain function pointer and cannot capture a local list.
QStringList caught;
void catch_message(QtMsgType, const QMessageLogContext&, const QString& message) {
  caught << message;
}

TEST(WebEngineSetupTest, EngineChatterIsHiddenAndEverythingElsePasses) {
  const QtMessageHandler before = qInstallMessageHandler(catch_message);
  quietEngineMessages();
  EXPECT_FALSE(QLoggingCategory("qt.webenginecontext").isInfoEnabled());
  EXPECT_TRUE(QLoggingCategory("qt.webenginecontext").isWarningEnabled());
  qInfo("Sandboxing disabled by user.");
  qInfo("Sandboxing disabled by user. And more");
  qWarning("a warning of ours");
  // Only the exact engine line is dropped. The same words followed by more text still arrive, and
  // so does the warning, in the order they were sent.
  EXPECT_EQ(caught, QStringList({"Sandboxing disabled by user. And more", "a warning of ours"}));
  qInstallMessageHandler(before);
}

}  // namespace
}  // namespace qinglan::ui::qt

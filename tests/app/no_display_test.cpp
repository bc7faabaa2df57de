// The program started where there is no X11 display to open: one plain line
// on standard error and exit status 1, not a toolkit abort.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// A display number with no server behind it on this machine.
QString unservedDisplay() {
  for (int n = 987; n < 1100; ++n)
    if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
        !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
      return QStringLiteral(":%1").arg(n);
  return {};
}

TEST(NoDisplay, TheProgramSaysAnX11DisplayIsNeededAndExitsWithStatusOne) {
  const QString unserved = unservedDisplay();
  ASSERT_FALSE(unserved.isEmpty());
  struct Case {
    const char* what;
    QString display;   // empty: DISPLAY unset
    QString platform;  // empty: QT_QPA_PLATFORM unset
  };
  const Case cases[] = {
      {"DISPLAY unset", {}, {}},
      {"a display nobody serves", unserved, {}},
      {"X11 asked for by name, DISPLAY unset", {}, QStringLiteral("xcb")},
  };
  for (const Case& c : cases) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    if (!c.display.isEmpty()) env.insert("DISPLAY", c.display);
    if (!c.platform.isEmpty()) env.insert("QT_QPA_PLATFORM", c.platform);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QINGLAN_PROGRAM, {});
    ASSERT_TRUE(program.waitForFinished(60000)) << c.what;
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.what;
    EXPECT_EQ(program.exitCode(), 1) << c.what;
    EXPECT_EQ(errors.count(u'\n'), 1) << c.what << ": " << errors.toStdString();
    EXPECT_TRUE(errors.contains("X11 display is needed")) << c.what << ": " << errors.toStdString();
  }
}

}  // namespace

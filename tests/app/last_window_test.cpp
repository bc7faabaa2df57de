// The program ends as soon as its last window closes, also while a start-up
// fetch waits for a server that never answers. The program runs in a child
// process, which the closing must end.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/composition.h"
#include "tests/support/loopback_server.h"
#include "ui/qt/web_engine_setup.h"

namespace {

using namespace std::chrono_literals;
using qinglan::testing::LoopbackConnection;
using qinglan::testing::LoopbackServer;

// The child: the program against `server`, its 主窗口 closed a second after
// it shows, which is while its created handler waits for the first text.
// Writes a byte to `closed` when it closes the window; never returns.
[[noreturn]] void run_program(const std::string& server, int closed) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qinglan::ui::qt::prepareWebEngine();
  // No host name but the loopback ones resolves: nothing leaves the machine.
  char name[] = "qinglan";
  char engineArgs[] = "--webEngineArgs";
  char resolverRules[] =
      "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1";
  char* argv[] = {name, engineArgs, resolverRules, nullptr};
  int argc = 3;
  QApplication application(argc, argv);
  qinglan::app::Environment environment;
  environment.textServer = server;
  environment.optionsFile = "/nonexistent/options.ini";
  qinglan::app::Program program(environment);
  program.end_with_last_window();
  // Once a second until 主窗口 is there: under the sanitizers on a loaded
  // machine the web engine may take longer than that to bring it up.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* main = program.model().window(qinglan::ui::kMainWindow)) {
      closer.stop();
      (void)!write(closed, "c", 1);
      main->close();
    }
  });
  closer.start(1000);
  program.start();
  QApplication::exec();
  // The last window closed and the program went on: the test fails on the
  // exit code.
  std::_Exit(3);
}

TEST(LastWindow, ClosingItEndsTheProcessWhileAStartUpFetchHangs) {
  LoopbackServer server([](LoopbackConnection& connection) {
    if (!connection.read_request().empty()) connection.wait_for_close(60s);
  });
  int closed[2];
  ASSERT_EQ(pipe(closed), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(closed[0]);
    run_program(server.url(""), closed[1]);
  }
  close(closed[1]);
  // A child that never shows its window fails the test rather than hang it.
  pollfd closing{closed[0], POLLIN, 0};
  char byte = 0;
  const bool closedWindow = poll(&closing, 1, 60'000) == 1 && read(closed[0], &byte, 1) == 1;
  const auto closedAt = std::chrono::steady_clock::now();
  close(closed[0]);

  int status = 0;
  pid_t ended = 0;
  // Far below the 10 s the waiting fetch would still take, and generous for
  // a loaded machine.
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - closedAt < 5s)
    std::this_thread::sleep_for(20ms);
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(closedWindow);
  EXPECT_EQ(ended, child) << "still running 5 s after its last window closed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace

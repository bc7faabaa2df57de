// The program ends as soon as its last window closes, also while a start-up
// fetch waits for a server that never answers. The program runs in a child
// process, which the closing must end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/composition.h"
#include "tests/support/loopback_server.h"
#include "ui/qt/web_engine_setup.h"

namespace {

using namespace std::chrono_literals;
using qinglan::testing::LoopbackConnection;
using qinglan::testing::LoopbackServer;

// Set in the child's environment: the text server's address, and the pipe end
// it reports the closing on.
constexpr char kChildServer[] = "QINGLAN_LAST_WINDOW_SERVER";
constexpr char kChildPipe[] = "QINGLAN_LAST_WINDOW_PIPE";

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

// This test binary again, with only this test selected and the child's
// settings in its environment. A fresh process rather than a bare fork: the
// server's thread may hold a lock (the sanitizers' allocator's, say) at the
// moment of a fork, and the forked child then waits on it forever.
pid_t spawn_child(const std::string& server, int closed) {
  std::vector<std::string> environment{std::string(kChildServer) + "=" + server,
                                       std::string(kChildPipe) + "=" + std::to_string(closed)};
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string name = "last_window_child";
  std::string filter = "--gtest_filter=LastWindow.ClosingItEndsTheProcessWhileAStartUpFetchHangs";
  char* argv[] = {name.data(), filter.data(), nullptr};
  pid_t child = -1;
  if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return child;
}

TEST(LastWindow, ClosingItEndsTheProcessWhileAStartUpFetchHangs) {
  if (const char* server = std::getenv(kChildServer)) {
    const char* pipe = std::getenv(kChildPipe);
    run_program(server, pipe != nullptr ? std::atoi(pipe) : -1);
  }
  LoopbackServer server([](LoopbackConnection& connection) {
    if (!connection.read_request().empty()) connection.wait_for_close(60s);
  });
  int closed[2];
  ASSERT_EQ(pipe(closed), 0);
  // Only the write end goes to the child: its copy of the read end would keep
  // the pipe open.
  ASSERT_EQ(fcntl(closed[0], F_SETFD, FD_CLOEXEC), 0);
  const pid_t child = spawn_child(server.url(""), closed[1]);
  ASSERT_GT(child, 0);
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

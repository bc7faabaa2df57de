// Keys the program holds down are let go, and the keyboard settings it
// changed are put back, however the program ends. Each case runs in a child
// process that holds B down and then ends one way or another.
// gtest before Xlib: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "binding/x11/x11_window_system.h"
#include "tests/binding/support/private_x_server.h"

namespace qinglan::binding::x11 {
namespace {

using testing::PrivateXServer;

enum class Ending { Return, Exit, QuickExit, Terminate, Interrupt };

[[noreturn]] void hold_b_then_end(const std::string& display, Ending ending) {
  setenv("DISPLAY", display.c_str(), 1);
  auto* windows = X11WindowSystem::open().release();  // never destroyed: the hooks must act
  if (!windows) _exit(3);
  windows->send_key_event('B', true, false);
  switch (ending) {
    case Ending::Return:
      delete windows;
      _exit(0);
    case Ending::Exit:
      std::exit(0);
    case Ending::QuickExit:
      std::quick_exit(0);
    case Ending::Terminate:
      raise(SIGTERM);
      break;
    case Ending::Interrupt:
      raise(SIGINT);
      break;
  }
  for (;;) pause();  // the signal ends the process once the keyboard is restored
}

class ExitCleanupTest : public ::testing::TestWithParam<Ending> {};

TEST_P(ExitCleanupTest, HeldKeysAreReleasedAndAutoRepeatRestored) {
  PrivateXServer server(PrivateXServer::Manager::Bare);
  if (server.display().empty()) GTEST_SKIP() << "no Xvfb to test with";
  Display* d = XOpenDisplay(server.display().c_str());
  ASSERT_NE(d, nullptr);
  KeyCode b = XKeysymToKeycode(d, XK_b);
  auto repeats = [&] {
    XKeyboardState state;
    XGetKeyboardControl(d, &state);
    return bool(state.auto_repeats[b / 8] & (1 << (b % 8)));
  };
  auto held = [&] {
    char keys[32];
    XQueryKeymap(d, keys);
    return bool(keys[b / 8] & (1 << (b % 8)));
  };
  bool repeatedBefore = repeats();

  pid_t child = fork();
  if (child == 0) hold_b_then_end(server.display(), GetParam());
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended) << "the child did not end";
  int expectedSignal = GetParam() == Ending::Terminate   ? SIGTERM
                       : GetParam() == Ending::Interrupt ? SIGINT
                                                         : 0;
  if (expectedSignal != 0) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == expectedSignal);
  }
  EXPECT_FALSE(held());
  EXPECT_EQ(repeats(), repeatedBefore);
  XCloseDisplay(d);
}

INSTANTIATE_TEST_SUITE_P(, ExitCleanupTest,
                         ::testing::Values(Ending::Return, Ending::Exit, Ending::QuickExit,
                                           Ending::Terminate, Ending::Interrupt));

}  // namespace
}  // namespace qinglan::binding::x11

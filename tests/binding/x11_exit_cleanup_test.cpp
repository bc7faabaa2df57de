// Keys the program holds down are let go, and the keyboard settings it
// changed are put back, however the program ends. Each case runs in a child
// process that holds B down through the X11 layer and then ends one way or
// another: by itself, or by a signal from outside, SIGKILL included.
// gtest before Xlib: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "binding/x11/x11_window_system.h"
#include "tests/binding/support/private_x_server.h"

namespace qinglan::binding::x11 {
namespace {

using testing::PrivateXServer;

// Long enough for a loaded machine; only a hang ever reaches it.
constexpr int kPatienceMs = 10000;

enum class Ending { Return, Exit, QuickExit, Terminate, Interrupt, WaitForSignal };

// What a child that holds B reports back: a byte on `ready` once B is down
// (then the child closes its end, so the pipe ends as soon as nobody else
// holds it), and everything written to stderr by it and by the processes
// it starts.
struct Child {
  pid_t pid = -1;
  int ready = -1;
  int errors = -1;
};

struct ChildSetup {
  int ignored = 0;  // a signal the child ignores from its start
  // The child's stderr goes to /dev/null once B is down: then only what
  // the child started still holds the pipe.
  bool stderrAwayAfterHold = false;
};

[[noreturn]] void hold_b_then_end(const std::string& display, Ending ending, ChildSetup setup,
                                  int ready, int errors) {
  setenv("DISPLAY", display.c_str(), 1);
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT leaves no core file behind
  if (setup.ignored) signal(setup.ignored, SIG_IGN);
  dup2(errors, STDERR_FILENO);
  close(errors);
  auto* windows = X11WindowSystem::open().release();  // never destroyed: the hooks must act
  if (!windows) _exit(3);
  windows->send_key_event('B', true, false);
  if (write(ready, "!", 1) != 1) _exit(4);
  close(ready);
  if (setup.stderrAwayAfterHold) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(null);
  }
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
    case Ending::WaitForSignal:
      break;
  }
  for (;;) pause();  // a signal ends the process
}

Child start_child(const std::string& display, Ending ending, ChildSetup setup = {}) {
  int ready[2], errors[2];
  if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    // Inherited without close-on-exec, like any descriptor a program
    // forgets to mark: nothing the child starts may keep it.
    fcntl(ready[1], F_SETFD, 0);
    hold_b_then_end(display, ending, setup, ready[1], errors[1]);
  }
  close(ready[1]);
  close(errors[1]);
  return {pid, ready[0], errors[0]};
}

// Reads until the pipe's last writer has closed it; false on a hang.
bool read_to_end(int fd, std::string* text) {
  for (;;) {
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, kPatienceMs) != 1) return false;
    char buffer[512];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return got == 0;
    text->append(buffer, static_cast<std::size_t>(got));
  }
}

// The child's status once it has ended; it is killed after a hang.
std::optional<int> wait_for_end(pid_t pid) {
  int status = 0;
  for (int waited = 0; waited < kPatienceMs; waited += 10) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return std::nullopt;
}

class KeyboardProbe {
 public:
  explicit KeyboardProbe(Display* display)
      : display_(display), b_(XKeysymToKeycode(display, XK_b)) {}
  bool b_repeats() {
    XKeyboardState state;
    XGetKeyboardControl(display_, &state);
    return state.auto_repeats[b_ / 8] & (1 << (b_ % 8));
  }
  bool b_held() {
    char keys[32];
    XQueryKeymap(display_, keys);
    return keys[b_ / 8] & (1 << (b_ % 8));
  }

 private:
  Display* display_;
  KeyCode b_;
};

class ExitCleanupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<PrivateXServer>(PrivateXServer::Manager::Bare);
    if (server->display().empty()) GTEST_SKIP() << "no Xvfb to test with";
    display = XOpenDisplay(server->display().c_str());
    ASSERT_NE(display, nullptr);
    probe = std::make_unique<KeyboardProbe>(display);
    repeatedBefore = probe->b_repeats();
    ASSERT_FALSE(probe->b_held());
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }

  // Starts the child and waits until it holds B (and has closed its end of
  // the ready pipe).
  Child holding_child(Ending ending, ChildSetup setup = {}) {
    Child child = start_child(server->display(), ending, setup);
    EXPECT_GT(child.pid, 0);
    std::string ready;
    EXPECT_TRUE(read_to_end(child.ready, &ready))
        << "the ready pipe stays open: a descriptor was inherited";
    EXPECT_EQ(ready, "!") << "the child did not hold B";
    return child;
  }

  // The child has ended by one of `signals` (none: by itself), everything
  // it started has ended too, silently, and the keyboard is as before.
  void expect_ended_and_keyboard_restored(const Child& child, std::vector<int> signals) {
    auto status = wait_for_end(child.pid);
    ASSERT_TRUE(status) << "the child did not end";
    if (!signals.empty()) {
      // Signals sent together may reach the program's threads in any order.
      EXPECT_TRUE(WIFSIGNALED(*status) &&
                  std::count(signals.begin(), signals.end(), WTERMSIG(*status)))
          << "status " << std::hex << *status;
    }
    std::string errors;
    EXPECT_TRUE(read_to_end(child.errors, &errors)) << "a process started by the child lives on";
    EXPECT_EQ(errors, "");
    close(child.errors);
    close(child.ready);
    EXPECT_FALSE(probe->b_held());
    EXPECT_EQ(probe->b_repeats(), repeatedBefore);
  }

  std::unique_ptr<PrivateXServer> server;
  Display* display = nullptr;
  std::unique_ptr<KeyboardProbe> probe;
  bool repeatedBefore = false;
};

class EndsByItself : public ExitCleanupTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndsByItself, HeldKeysAreReleasedAndAutoRepeatRestored) {
  Child child = holding_child(GetParam());
  std::vector<int> signals;
  if (GetParam() == Ending::Terminate) signals = {SIGTERM};
  if (GetParam() == Ending::Interrupt) signals = {SIGINT};
  expect_ended_and_keyboard_restored(child, signals);
}

INSTANTIATE_TEST_SUITE_P(, EndsByItself,
                         ::testing::Values(Ending::Return, Ending::Exit, Ending::QuickExit,
                                           Ending::Terminate, Ending::Interrupt));

struct Signals {
  const char* name;
  std::vector<int> sent;  // in this order, at once
};

void PrintTo(const Signals& signals, std::ostream* out) {
  *out << signals.name;
}

class KilledFromOutside : public ExitCleanupTest, public ::testing::WithParamInterface<Signals> {};

TEST_P(KilledFromOutside, HeldKeysAreReleasedAndAutoRepeatRestored) {
  Child child = holding_child(Ending::WaitForSignal);
  ASSERT_TRUE(probe->b_held());
  for (int signal : GetParam().sent) kill(child.pid, signal);
  expect_ended_and_keyboard_restored(child, GetParam().sent);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, KilledFromOutside, ::testing::Values(
    Signals{"Kill",           {SIGKILL}},
    Signals{"HangUp",         {SIGHUP}},
    Signals{"Quit",           {SIGQUIT}},
    Signals{"Terminate",      {SIGTERM}},
    Signals{"Interrupt",      {SIGINT}},
    Signals{"TerminateBurst", {SIGTERM, SIGTERM, SIGTERM, SIGTERM}},
    Signals{"InterruptThenTerminate", {SIGINT, SIGTERM, SIGINT}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A program started with `&` from a script ignores SIGINT, one started by
// nohup ignores SIGHUP: the signal stays ignored, keys stay held, and
// SIGTERM still ends the program with the keyboard restored.
class IgnoredFromTheStart : public ExitCleanupTest, public ::testing::WithParamInterface<int> {};

TEST_P(IgnoredFromTheStart, StaysIgnoredAndTerminateStillEndsTheProgram) {
  Child child = holding_child(Ending::WaitForSignal, {.ignored = GetParam()});
  for (int i = 0; i < 3; ++i) kill(child.pid, GetParam());
  // Give a wrong reaction time to show: the key would be released, or the
  // child would end.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "the ignored signal ended the child";
  EXPECT_TRUE(probe->b_held()) << "the ignored signal released the key";
  kill(child.pid, SIGTERM);
  kill(child.pid, SIGTERM);
  expect_ended_and_keyboard_restored(child, {SIGTERM});
}

INSTANTIATE_TEST_SUITE_P(, IgnoredFromTheStart, ::testing::Values(SIGINT, SIGHUP),
                         [](const auto& info) {
                           return std::string(info.param == SIGINT ? "Interrupt" : "HangUp");
                         });

// When the X server goes, the held keys go with it: whatever the program
// started to restore them must not hang on, waiting for a program that may
// never end.
TEST_F(ExitCleanupTest, NothingWaitsOnAfterTheXServerIsGone) {
  Child child = holding_child(Ending::WaitForSignal, {.stderrAwayAfterHold = true});
  XCloseDisplay(display);
  display = nullptr;
  server.reset();
  std::string errors;
  EXPECT_TRUE(read_to_end(child.errors, &errors)) << "a process started by the child hangs on";
  EXPECT_EQ(errors, "");
  kill(child.pid, SIGKILL);
  waitpid(child.pid, nullptr, 0);
  close(child.errors);
  close(child.ready);
}

}  // namespace
}  // namespace qinglan::binding::x11

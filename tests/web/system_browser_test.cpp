#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/web/recording_browser.h"
#include "web/desktop_browser.h"
#include "web/system_browser.h"

namespace qinglan::web {
namespace {

namespace fs = std::filesystem;
using web::testing::RecordingBrowser;

TEST(SystemBrowserTest, OnlyWebAddressesReachTheOpener) {
  struct Case {
    const char* address = nullptr;
    const char* opened = nullptr;  // nullptr: refused
  };
  // clang-format off
  const Case cases[] = {
      {"http://a.test/",              "http://a.test/"},
      {"https://a.test/x?y=1",        "https://a.test/x?y=1"},
      {"HTTP://A.TEST/",              "http://A.TEST/"},
      {"hTtPs://a.test",              "https://a.test"},
      {"www.a.test/x",                "http://www.a.test/x"},
      {"WWW.A.TEST",                  "http://WWW.A.TEST"},
      {"",                            nullptr},
      {"file:///etc/passwd",          nullptr},
      {"javascript:alert(1)",         nullptr},
      {"-option",                     nullptr},
      {"--new-window=http://a.test",  nullptr},
      {" http://a.test/",             nullptr},
      {"http:/a.test",                nullptr},
      {"httpx://a.test",              nullptr},
      {"ftp://a.test",                nullptr},
      {"a.test",                      nullptr},
      {"www.",                        nullptr},
      {"wwwa.test",                   nullptr},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    RecordingBrowser browser;
    EXPECT_EQ(open_in_system_browser(c.address, browser), c.opened != nullptr);
    EXPECT_EQ(browser.opened,
              c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
  }
  EXPECT_TRUE(is_web_address("HTTPS://a.test"));
  EXPECT_FALSE(is_web_address("www.a.test"));
}

// A text from the server that would reach the browser as more than one
// argument, as a local file, or with a line end, is rebuilt into one web
// address or refused.
struct HostileAddress {
  std::string address;
  const char* rebuilt;  // nullptr: refused
};

// clang-format off
const HostileAddress kHostileAddresses[] = {
    {R"(http://127.0.0.1/x" -new-tab "file:///C:/Windows/win.ini)",
     "http://127.0.0.1/x%22%20-new-tab%20%22file:///C:/Windows/win.ini"},
    {"http://a.test/ --new-window file:///etc/passwd",
     "http://a.test/%20--new-window%20file:///etc/passwd"},
    {R"(http://a.test" --incognito "x/)",            nullptr},
    {"http://a.test/\r\n",                           nullptr},
    {"http://a.test/x\r\nfile:///etc/passwd",        nullptr},
    {"http://a.test/\nhttp://b.test/",               nullptr},
    {"http://a.test/\t-x",                           nullptr},
    {std::string("http://a.test/\0x", 16),           nullptr},
    {"http://a.test/x\x7f",                          nullptr},
    {R"(http://a.test\@evil.test/)",                 nullptr},
    {"http://a.test/x\\y^`{|}<>",                    "http://a.test/x%5Cy%5E%60%7B%7C%7D%3C%3E"},
    {"https://a.test/?q=<b>&x='1'#top",              "https://a.test/?q=%3Cb%3E&x='1'#top"},
    {"http://a.test/%41%zz%",                        "http://a.test/%41%25zz%25"},
    {"HTTP://a.test/\xe4\xb8\xad\xe6\x96\x87",       "http://a.test/%E4%B8%AD%E6%96%87"},
    {"http://\xe4\xb8\xad.test/",                    "http://%E4%B8%AD.test/"},
    {"http://user:pw@a.test:8080/p;q",               "http://user:pw@a.test:8080/p;q"},
    {"http://[::1]:8080/p",                          "http://[::1]:8080/p"},
    {"http://[::1/p",                                nullptr},
    {"http://a.test:80x/",                           nullptr},
    {"http://",                                      nullptr},
    {"http:///etc/passwd",                           nullptr},
    {"http://?x",                                    nullptr},
    {"www.a.test/a b",                               "http://www.a.test/a%20b"},
};
// clang-format on

TEST(SystemBrowserTest, HostileAddressesAreRebuiltOrRefused) {
  for (const auto& c : kHostileAddresses) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(browser_address(c.address), c.rebuilt ? c.rebuilt : "");
    RecordingBrowser browser;
    EXPECT_EQ(open_in_system_browser(c.address, browser), c.rebuilt != nullptr);
    // Rebuilding again changes nothing: the openers rebuild what they get.
    if (c.rebuilt) {
      EXPECT_EQ(browser_address(c.rebuilt), c.rebuilt);
    }
  }
}

TEST(SystemBrowserTest, MissingOpenerGivesFalse) {
  RecordingBrowser browser;
  browser.found = false;
  EXPECT_FALSE(open_in_system_browser("http://a.test/", browser));
}

// A scratch directory holding a stand-in for the desktop's opener.
class DesktopBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qinglan-opener-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    report = dir / "report";
  }
  void TearDown() override { fs::remove_all(dir); }

  // The stand-in writes its argument count, its first argument, what its
  // stdin is and whether it holds descriptor 50, then ends with `ending`.
  void installOpener(const fs::path& where, const std::string& ending = "exit 0") {
    fs::create_directories(where);
    std::ofstream script(where / "xdg-open");
    script << "#!/bin/sh\n"
           << "{ echo \"$#\"; printf '%s\\n' \"$1\"; readlink /proc/self/fd/0;"
           << "  if [ -e /proc/$$/fd/50 ]; then echo fd50; else echo no-fd50; fi; } > " << report
           << ".tmp && mv " << report << ".tmp " << report << "\n"
           << ending << "\n";
    script.close();
    fs::permissions(where / "xdg-open", fs::perms::owner_all);
  }

  // Bounded poll: the opener runs detached.
  std::vector<std::string> awaitReport() {
    for (int i = 0; i < 1000 && !fs::exists(report); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(report);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // An ending that keeps the opener running, as a browser that stays open
  // does; endHangingOpener ends it.
  std::string hangingEnding() const {
    return "echo $$ > " + (dir / "opener.pid").string() + "; exec sleep 60";
  }
  // False when no hanging opener was running.
  bool endHangingOpener() const {
    // The opener may still be on its way there: a bounded poll.
    for (int i = 0; i < 1000; ++i) {
      std::ifstream in(dir / "opener.pid");
      pid_t opener = 0;
      if (in >> opener && opener > 0) return kill(opener, SIGKILL) == 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  fs::path dir;
  fs::path report;
};

TEST_F(DesktopBrowserTest, FindsTheFirstExecutableInAbsoluteDirectoriesOnly) {
  installOpener(dir / "second");
  installOpener(dir / "third");
  fs::create_directories(dir / "first");
  std::ofstream(dir / "first" / "xdg-open") << "not executable";
  fs::create_directories(dir / "first" / "xdg-open-dir" / "xdg-open");

  const std::string path = ":relative:" + (dir / "first").string() + ":" +
                           (dir / "second").string() + "/:" + (dir / "third").string();
  EXPECT_EQ(find_program(path, "xdg-open"), (dir / "second" / "xdg-open").string());
  EXPECT_EQ(find_program("", "xdg-open"), std::nullopt);
  EXPECT_EQ(find_program((dir / "first").string(), "xdg-open"), std::nullopt);

  // An opener in the working directory is never picked up.
  const auto cwd = fs::current_path();
  fs::current_path(dir / "third");
  EXPECT_EQ(find_program("::.:third", "xdg-open"), std::nullopt);
  fs::current_path(cwd);
}

TEST_F(DesktopBrowserTest, MissingOpenerGivesFalse) {
  DesktopBrowser browser((dir / "nowhere").string(), "xdg-open");
  EXPECT_FALSE(browser.launch("http://a.test/"));
}

TEST_F(DesktopBrowserTest, AddressIsOneArgumentWithoutShellAndOurStdinOrDescriptors) {
  installOpener(dir / "bin");
  // Give the test process a stdin and a stray inheritable descriptor that
  // the opener must not see.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const int savedStdin = dup(STDIN_FILENO);
  dup2(pipeEnds[0], STDIN_FILENO);
  ASSERT_EQ(dup2(pipeEnds[1], 50), 50);

  const std::string address = "http://a.test/x y;touch \"$HOME/pwned\" $(id)&`id`|'q'";
  DesktopBrowser browser((dir / "bin").string(), "xdg-open");
  const bool launched = browser.launch(address);

  dup2(savedStdin, STDIN_FILENO);
  for (int fd : {savedStdin, pipeEnds[0], pipeEnds[1], 50}) close(fd);

  EXPECT_TRUE(launched);
  EXPECT_EQ(awaitReport(),
            (std::vector<std::string>{"1", browser_address(address), "/dev/null", "no-fd50"}));
  // The opener was handed to init: nothing of ours is left to reap.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(DesktopBrowserTest, TheOpenerReceivesOneRebuiltWebAddressOrNothing) {
  installOpener(dir / "bin");
  DesktopBrowser browser((dir / "bin").string(), "xdg-open");
  for (const auto& c : kHostileAddresses) {
    SCOPED_TRACE(c.address);
    fs::remove(report);
    EXPECT_EQ(open_in_system_browser(c.address, browser), c.rebuilt != nullptr);
    if (c.rebuilt) {
      const auto lines = awaitReport();
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[0], "1");
      EXPECT_EQ(lines[1], c.rebuilt);
    } else {
      EXPECT_FALSE(fs::exists(report));
    }
  }
}

// How long a hanging opener is waited for. An opener that ends is waited for
// until it ends, so a loaded machine never turns its failure into a success.
constexpr std::chrono::milliseconds kVerdictWait{1500};
constexpr std::chrono::milliseconds kPatientVerdictWait{60'000};

TEST_F(DesktopBrowserTest, TheOpenersVerdictDecidesAndAHangingOpenerCountsAsOpenedInTime) {
  struct Case {
    const char* what;
    std::string ending;
    bool launched;
    bool hangs;
  };
  const Case cases[] = {
      {"succeeds", "exit 0", true, false},
      {"fails (no browser)", "exit 3", false, false},
      {"is killed", "kill -KILL $$", false, false},
      {"hangs", hangingEnding(), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / "bin");
    fs::remove(report);
    installOpener(dir / "bin", c.ending);
    const auto wait = c.hangs ? kVerdictWait : kPatientVerdictWait;
    int pauses = 0;
    DesktopBrowser browser((dir / "bin").string(), "xdg-open", wait, [&](std::int32_t ms) {
      ++pauses;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(browser.launch("http://a.test/"), c.launched);
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(awaitReport().at(1), "http://a.test/");
    if (c.hangs) {
      EXPECT_GE(took, kVerdictWait);
      EXPECT_LT(took, kPatientVerdictWait);
      EXPECT_GT(pauses, 0);
      EXPECT_TRUE(endHangingOpener()) << "the opener was left running";
    }
    // The go-between was reaped, the opener handed to init.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
}

// The real wait handles the user-interface thread's events: a timer of the
// application keeps firing while the opener makes up its mind.
TEST_F(DesktopBrowserTest, TheWindowsKeepWorkingWhileTheOpenerIsWaitedFor) {
  installOpener(dir / "bin", hangingEnding());
  int argc = 1;
  char name[] = "web_system_browser_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);

  DesktopBrowser browser((dir / "bin").string(), "xdg-open", kVerdictWait);
  EXPECT_TRUE(browser.launch("http://a.test/"));
  EXPECT_GT(ticks, 0);
  awaitReport();
  EXPECT_TRUE(endHangingOpener());
}

}  // namespace
}  // namespace qinglan::web

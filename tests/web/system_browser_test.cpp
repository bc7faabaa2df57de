#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    bool opens = false;
    const char* opened = nullptr;  // when not the address itself
  };
  for (const auto& c :
       {Case{"http://a.test/", true}, Case{"https://a.test/x?y=1", true},
        Case{"HTTP://A.TEST/", true}, Case{"hTtPs://a.test", true},
        Case{"http://a.test/\r\n", true}, Case{"", false}, Case{"file:///etc/passwd", false},
        Case{"javascript:alert(1)", false}, Case{"-option", false},
        Case{"--new-window=http://a.test", false}, Case{" http://a.test/", false},
        Case{"http:/a.test", false}, Case{"httpx://a.test", false}, Case{"ftp://a.test", false},
        Case{"a.test", false}, Case{"www.a.test/x", true, "http://www.a.test/x"},
        Case{"WWW.A.TEST", true, "http://WWW.A.TEST"}, Case{"www.", false},
        Case{"wwwa.test", false}}) {
    SCOPED_TRACE(c.address);
    RecordingBrowser browser;
    EXPECT_EQ(is_web_address(c.address), c.opens && !c.opened);
    EXPECT_EQ(open_in_system_browser(c.address, browser), c.opens);
    EXPECT_EQ(browser.opened.size(), c.opens ? 1u : 0u);
    if (c.opens) {
      EXPECT_EQ(browser.opened[0], c.opened ? c.opened : c.address);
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
  // stdin is and whether it holds descriptor 50.
  void installOpener(const fs::path& where, const std::string& name = "xdg-open") {
    fs::create_directories(where);
    std::ofstream script(where / name);
    script << "#!/bin/sh\n"
           << "{ echo \"$#\"; printf '%s\\n' \"$1\"; readlink /proc/self/fd/0;"
           << "  if [ -e /proc/$$/fd/50 ]; then echo fd50; else echo no-fd50; fi; } > " << report
           << ".tmp && mv " << report << ".tmp " << report << "\n";
    script.close();
    fs::permissions(where / name, fs::perms::owner_all);
  }

  // Bounded poll: the opener runs detached.
  std::vector<std::string> awaitReport() {
    for (int i = 0; i < 500 && !fs::exists(report); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(report);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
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
  EXPECT_EQ(awaitReport(), (std::vector<std::string>{"1", address, "/dev/null", "no-fd50"}));
  // The opener was handed to init: nothing of ours is left to reap.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace qinglan::web

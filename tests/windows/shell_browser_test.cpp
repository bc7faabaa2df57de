// The shell's opener. The user's browser is a recording stand-in registered
// as the handler of http and https addresses for this user, so the test sees
// the very arguments a browser would get: one web address, whatever the text
// from the server held. An address that nothing on the system handles opens
// nothing and says so, which is what makes the service window show its
// message.
#include "web/win32/shell_browser.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/windows/program_process.h"

namespace qinglan::web {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ShellBrowser, AnAddressNothingHandlesIsReportedAsNotOpened) {
  ShellBrowser browser;
  for (const char* address : {"qinglan-unhandled-scheme:page", "Z:\\no\\such\\file.qinglan"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(browser.launch(address));
  }
}

// Registers `command` as the "open" command of http and https addresses, and
// puts back what was there before. For the current user, which Windows asks
// first, and for the machine where this process may write it: Wine reads
// only the machine's classes.
class RegisteredBrowser {
 public:
  explicit RegisteredBrowser(const std::wstring& command) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      for (const wchar_t* key : {L"Software\\Classes\\http\\shell\\open\\command",
                                 L"Software\\Classes\\https\\shell\\open\\command"}) {
        Previous previous{root, key, std::nullopt};
        HKEY opened = nullptr;
        if (RegOpenKeyExW(root, key, 0, KEY_READ, &opened) == ERROR_SUCCESS) {
          wchar_t value[2048] = {};
          DWORD size = sizeof value - sizeof(wchar_t);
          if (RegQueryValueExW(opened, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                               &size) == ERROR_SUCCESS)
            previous.command = value;
          RegCloseKey(opened);
        }
        if (set(root, key, command)) {
          registered_ = true;
          previous_.push_back(std::move(previous));
        }
      }
    }
  }
  ~RegisteredBrowser() {
    for (const auto& p : previous_) {
      if (p.command)
        set(p.root, p.key, *p.command);
      else
        RegDeleteKeyValueW(p.root, p.key, nullptr);
    }
  }
  RegisteredBrowser(const RegisteredBrowser&) = delete;
  RegisteredBrowser& operator=(const RegisteredBrowser&) = delete;

  bool ok() const { return registered_; }

 private:
  struct Previous {
    HKEY root;
    const wchar_t* key;
    std::optional<std::wstring> command;
  };

  static bool set(HKEY root, const wchar_t* key, const std::wstring& command) {
    return RegSetKeyValueW(root, key, nullptr, REG_SZ, command.c_str(),
                           static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
  }

  bool registered_ = false;
  std::vector<Previous> previous_;
};

class ShellBrowserHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("shell-browser-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    record = dir / "arguments";
  }
  void TearDown() override { fs::remove_all(dir); }

  std::wstring recorderCommand() const {
    return L"\"" + testing::windows_path(QINGLAN_RECORD_ARGUMENTS) + L"\" \"" + record.wstring() +
           L"\" \"%1\"";
  }

  // The arguments the stand-in received; none when it was not started in time.
  std::optional<std::vector<std::string>> received() const {
    // Every case gives at least one argument: a record without one is still
    // on its way.
    std::error_code error;
    if (!testing::wait_for([&] { return fs::file_size(record, error) > 0 && !error; }, 30s))
      return std::nullopt;
    std::ifstream in(record, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < bytes.size();) {
      const auto end = bytes.find('\0', start);
      arguments.push_back(bytes.substr(start, end - start));
      start = end + 1;
    }
    return arguments;
  }

  fs::path dir;
  fs::path record;
};

TEST_F(ShellBrowserHandler, TheBrowserReceivesOneRebuiltWebAddressOrNothingStarts) {
  RegisteredBrowser registered(recorderCommand());
  ASSERT_TRUE(registered.ok());
  struct Case {
    std::string address;
    const char* received;  // nullptr: refused, nothing starts
  };
  // clang-format off
  const Case cases[] = {
      {R"(http://127.0.0.1/x" -new-tab "file:///C:/Windows/win.ini)",
       "http://127.0.0.1/x%22%20-new-tab%20%22file:///C:/Windows/win.ini"},
      {R"(https://a.test/x" "--user-data-dir=C:\temp)",
       "https://a.test/x%22%20%22--user-data-dir=C:%5Ctemp"},
      {"http://a.test/ -new-window file:///C:/",  "http://a.test/%20-new-window%20file:///C:/"},
      {"http://a.test/%1 %2 ^& calc",             "http://a.test/%251%20%252%20%5E&%20calc"},
      {"http://a.test/\xe4\xb8\xad",              "http://a.test/%E4%B8%AD"},
      {"HTTPS://a.test/?q=1&r=2#x",               "https://a.test/?q=1&r=2#x"},
      {"http://a.test/\r\nfile:///C:/",           nullptr},
      {"http://a.test/\n",                        nullptr},
      {R"(http://a.test" -new-tab "x/)",          nullptr},
      {"file:///C:/Windows/win.ini",              nullptr},
  };
  // clang-format on
  ShellBrowser browser;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    fs::remove(record);
    const bool opened = open_in_system_browser(c.address, browser);
    EXPECT_EQ(opened, c.received != nullptr);
    if (!c.received || !opened) continue;
    const auto arguments = received();
    ASSERT_TRUE(arguments) << "the registered browser was not started";
    EXPECT_EQ(*arguments, std::vector<std::string>{c.received});
  }
}

TEST_F(ShellBrowserHandler, ARegisteredBrowserThatIsNotThereOpensNothing) {
  RegisteredBrowser registered(L"\"" + (dir / "no-such-browser.exe").wstring() + L"\" \"%1\"");
  ASSERT_TRUE(registered.ok());
  ShellBrowser browser;
  EXPECT_FALSE(open_in_system_browser("http://a.test/", browser));
}

}  // namespace
}  // namespace qinglan::web

// The options file and Windows' file system: links and folders where the file
// should be, what killed saves left behind, and where the user's file lives.
// What every platform shares is in tests/panel/options_format_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "panel/option_table.h"
#include "panel/options_file.h"
#include "tests/panel/panel_fixture.h"
#include "ui/descriptions.h"

namespace qinglan::panel::testing {
namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

const std::vector<OptionControl>& table() {
  static const auto t = stored_option_controls(ui::mainWindowDescription());
  return t;
}

class OptionsFileWin32 : public ::testing::Test {
 protected:
  OptionsFileWin32() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    dir = fs::path(temp) / (L"qinglan-options-" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~OptionsFileWin32() override { fs::remove_all(dir); }

  // UTF-8, as the program passes paths around; in a folder with a Chinese name.
  std::string file() const { return utf8(native()); }
  fs::path native() const { return dir / L"配置" / L"options.ini"; }

  OptionSnapshot tagged(const std::string& tag) {
    FakeWindowModel model;
    put_tagged_values(model, tag);
    return read_options(model, table());
  }

  fs::path dir;
};

TEST_F(OptionsFileWin32, SaveNeverWritesThroughALinkOrOverAFolder) {
  const fs::path victim = dir / L"victim.txt";
  std::ofstream(victim) << "keep";
  struct Case {
    const char* what;
    std::function<bool()> plant;
  };
  const Case cases[] = {
      {"link to a file",
       [&] {
         return CreateSymbolicLinkW(native().c_str(), victim.c_str(),
                                    SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
       }},
      {"dangling link",
       [&] {
         return CreateSymbolicLinkW(native().c_str(), (dir / L"nowhere.txt").c_str(),
                                    SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
       }},
      {"folder", [&] { return CreateDirectoryW(native().c_str(), nullptr) != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(native().parent_path());
    fs::create_directories(native().parent_path());
    if (!c.plant()) {
      std::printf("skipped \"%s\": this system cannot make it here\n", c.what);
      continue;
    }
    // Windows marks a link as a reparse point and Save refuses it. Wine's
    // links do not say what they are: there the rename replaces the link
    // itself, and what it points to is still never written.
    const DWORD attributes = GetFileAttributesW(native().c_str());
    const bool seen_as_link =
        attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0;
    if (seen_as_link) {
      EXPECT_FALSE(save_options_file(file(), table(), tagged("x")));
      EXPECT_TRUE(load_options_file(file(), table()).empty());
    } else {
      save_options_file(file(), table(), tagged("x"));
    }
    std::ifstream kept(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    EXPECT_FALSE(fs::exists(dir / L"nowhere.txt"));
  }
}

// A save killed between its write and its move leaves its temporary file,
// named <file>.tmp-<process>-<n>. The next save removes those of ended
// processes and nothing else: not a live process's, not another file's, not
// a name of another shape, not a folder.
TEST_F(OptionsFileWin32, SavesRemoveTheTemporaryFilesOfEndedProcessesOnly) {
  PROCESS_INFORMATION ended{};
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  wchar_t command[] = L"cmd.exe /c exit";
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             nullptr, &startup, &ended));
  WaitForSingleObject(ended.hProcess, INFINITE);
  const std::wstring dead = std::to_wstring(ended.dwProcessId);
  const std::wstring alive = std::to_wstring(GetCurrentProcessId());
  // The ended process's id stays unused while its handle is open.
  const struct {
    std::wstring name;
    bool removed;
  } files[] = {
      {L"options.ini.tmp-" + dead + L"-1", true},
      {L"options.ini.tmp-" + dead + L"-27", true},
      {L"options.ini.tmp-" + alive + L"-999", false},
      {L"other.ini.tmp-" + dead + L"-1", false},
      {L"options.ini.tmp-" + dead, false},
      {L"options.ini.tmp-" + dead + L"-1x", false},
      {L"options.ini.tmp-x" + dead + L"-1", false},
  };
  const fs::path folder = native().parent_path();
  fs::create_directories(folder);
  for (const auto& f : files) std::ofstream(folder / f.name) << "left";
  const fs::path leftFolder = folder / (L"options.ini.tmp-" + dead + L"-2");
  fs::create_directories(leftFolder);

  ASSERT_TRUE(save_options_file(file(), table(), tagged("after")));
  for (const auto& f : files) EXPECT_EQ(fs::exists(folder / f.name), !f.removed) << utf8(f.name);
  EXPECT_TRUE(fs::is_directory(leftFolder));
  EXPECT_EQ(load_options_file(file(), table()), tagged("after"));
  CloseHandle(ended.hProcess);
  CloseHandle(ended.hThread);
}

TEST_F(OptionsFileWin32, TheUsersFileLivesInTheRoamingApplicationData) {
  wchar_t appData[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
  const std::string path = default_options_file();
  EXPECT_EQ(fs::path(std::u8string(path.begin(), path.end())),
            fs::path(appData) / L"qinglan" / L"options.ini");
}

}  // namespace
}  // namespace qinglan::panel::testing

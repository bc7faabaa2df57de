// The Windows log: lines land in the file with their time; the file never
// grows past its bound, the older lines move to <name>.1, and the newest
// line is always in the file itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/log.h"
#include "base/win32/log_file.h"

namespace qinglan::base::win32 {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogFileTest : public ::testing::Test {
 protected:
  LogFileTest()
      : dir_(fs::temp_directory_path() /
             (L"qinglan-log-" + std::to_wstring(GetCurrentProcessId()))) {
    fs::remove_all(dir_);
  }
  ~LogFileTest() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(LogFileTest, LinesAreStampedAndTheFileStaysWithinItsBound) {
  const fs::path path = dir_ / L"日志" / L"qinglan.log";
  constexpr std::uintmax_t kBound = 1000;
  LogFile log(path, kBound);
  for (int i = 0; i < 100; ++i) log.append("line " + std::to_string(i) + " 中文");
  ASSERT_TRUE(fs::exists(path));
  EXPECT_LE(fs::file_size(path), kBound);
  EXPECT_LE(fs::file_size(path.native() + L".1"), kBound);
  const std::string newest = contents(path);
  EXPECT_NE(newest.find("] line 99 中文\r\n"), std::string::npos) << newest;
  EXPECT_EQ(newest.find("line 0 "), std::string::npos);
  EXPECT_NE(contents(path.native() + L".1").find("] line "), std::string::npos);
  // A stamp: date, time and process id before the text.
  EXPECT_EQ(newest.substr(4, 1), "-");
  EXPECT_NE(newest.find(" [" + std::to_string(GetCurrentProcessId()) + "] "), std::string::npos);

  log.append(std::string(5000, 'x'));  // longer than the bound: cut to it
  EXPECT_LE(fs::file_size(path), kBound);
  EXPECT_EQ(contents(path).substr(contents(path).size() - 3), "x\r\n");
}

// The program's own log lies in the user's local application data.
TEST(ProgramLog, GoesToTheLocalApplicationDataFolder) {
  wchar_t local[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH), 0u);
  const fs::path path = fs::path(local) / L"qinglan" / L"qinglan.log";
  const std::string marker =
      "log test " + std::to_string(GetCurrentProcessId()) + " " + std::to_string(GetTickCount64());
  log_line(marker);
  EXPECT_NE(contents(path).find(marker), std::string::npos);
}

}  // namespace
}  // namespace qinglan::base::win32

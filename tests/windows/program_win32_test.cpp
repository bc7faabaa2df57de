// The composed Windows program: every handler id bound, qinglan.exe itself
// starting with 主窗口 on the screen and ending when it is closed, and the
// browser mode it asks for.
#include <windows.h>
// After windows.h, which it builds on.
#include <ole2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "app/composition.h"
#include "app/win32/browser_emulation_win32.h"
#include "tests/windows/program_process.h"

namespace {

using namespace std::chrono_literals;

TEST(ProgramWin32, BindsAHandlerToEveryHandlerIdOfTheDescriptions) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  {
    qinglan::app::Program program;
    for (int id = 0; id < static_cast<int>(qinglan::ui::Handler::Count); ++id)
      EXPECT_TRUE(program.handlers().isBound(static_cast<qinglan::ui::Handler>(id))) << "id " << id;
  }
  OleUninitialize();
}

TEST(ProgramWin32, StartsWithTheMainWindowAndEndsWhenItIsClosed) {
  qinglan::testing::ProgramProcess program(QINGLAN_PROGRAM);
  ASSERT_TRUE(program.started()) << "cannot start " << QINGLAN_PROGRAM;
  EXPECT_NE(program.waitForMainWindow(60s), nullptr) << "no window captioned 青岚辅助 appeared";
  const auto exitCode = program.close();
  ASSERT_TRUE(exitCode) << "the program went on running after its window closed";
  EXPECT_EQ(*exitCode, 0u);
}

struct EmulationRow {
  const wchar_t* version;
  std::uint32_t mode;
};

TEST(ProgramWin32, AsksForTheNewestModeOfTheInstalledBrowser) {
  const EmulationRow rows[] = {
      {L"11.0.9600.18525", 11000},
      {L"11.0", 11000},
      {L"10.0.9200.16384", 10000},
      {L"9.11.9600.18525", 11000},  // the legacy version of 11
      {L"9.10.9200.16384", 10000},
      {L"9.0.8112.16421", 9000},
      {L"8.0.7601.17514", 8000},
      {L"7.0.6000.16386", 7000},
      {L"6.0.2900", 7000},  // the control has nothing older
      {L"12.0", 11000},
      {L"", 11000},
      {L"eleven", 11000},
      {L"11x", 11000},
  };
  for (const EmulationRow& row : rows)
    EXPECT_EQ(qinglan::app::newest_browser_emulation(row.version), row.mode)
        << ::testing::Message() << row.version;
}

constexpr const wchar_t* kEmulationKey =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

std::optional<DWORD> emulationValue(const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kEmulationKey, name, RRF_RT_REG_DWORD, nullptr, &value,
                   &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

// Under its own executable name, for the current user, before its first
// browser; another program's value stays as it was.
TEST(ProgramWin32, SetsTheBrowserModeForItsOwnNameOnly) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, nullptr, 0,
                            KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD other = 8888;
  RegSetValueExW(key, L"another.exe", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&other),
                 sizeof other);
  RegDeleteValueW(key, L"qinglan.exe");
  RegCloseKey(key);

  qinglan::testing::ProgramProcess program(QINGLAN_PROGRAM);
  ASSERT_TRUE(program.started()) << "cannot start " << QINGLAN_PROGRAM;
  EXPECT_NE(program.waitForMainWindow(60s), nullptr);
  EXPECT_EQ(emulationValue(L"qinglan.exe"),
            qinglan::app::newest_browser_emulation(qinglan::app::installed_browser_version()));
  EXPECT_EQ(emulationValue(L"another.exe"), other);
  program.close();
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kEmulationKey, L"another.exe");
}

}  // namespace

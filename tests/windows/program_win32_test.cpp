// The composed Windows program: every handler id bound, and qinglan.exe
// itself starting with 主窗口 on the screen and ending when it is closed.
#include <windows.h>
// After windows.h, which it builds on.
#include <ole2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/composition.h"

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

// The program's path as Windows sees it: the build's paths are the Linux
// side's, which Wine shows on drive Z:.
std::wstring program_path() {
  std::wstring path;
  for (const char* c = QINGLAN_PROGRAM; *c; ++c) path.push_back(*c == '/' ? L'\\' : wchar_t(*c));
  return path.starts_with(L"\\") ? L"Z:" + path : path;
}

struct Search {
  DWORD process;
  HWND found = nullptr;
};

BOOL CALLBACK main_window_of(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  wchar_t caption[256] = {};
  GetWindowTextW(window, caption, 256);
  if (std::wstring_view(caption).starts_with(L"青岚辅助")) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

TEST(ProgramWin32, StartsWithTheMainWindowAndEndsWhenItIsClosed) {
  std::wstring command = L"\"" + program_path() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process))
      << "cannot start " << QINGLAN_PROGRAM;
  Search search{process.dwProcessId};
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (!search.found && std::chrono::steady_clock::now() < until &&
         WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
    EnumWindows(main_window_of, reinterpret_cast<LPARAM>(&search));
    if (!search.found) std::this_thread::sleep_for(50ms);
  }
  EXPECT_NE(search.found, nullptr) << "no window captioned 青岚辅助 appeared";
  if (search.found) PostMessageW(search.found, WM_CLOSE, 0, 0);
  const bool ended = WaitForSingleObject(process.hProcess, 60'000) == WAIT_OBJECT_0;
  EXPECT_TRUE(ended) << "the program went on running after its window closed";
  DWORD exitCode = 1;
  if (ended) {
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
  } else {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 10'000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace

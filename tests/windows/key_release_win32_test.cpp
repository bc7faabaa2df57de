// The keys the program holds down (the bind sequence leaves B down) are let go
// however it ends: normally, through a crash, or with the user's session. A
// process of its own holds B through the program's window system and ends
// one way or another; the key state that all processes share then shows B up.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/windows/program_process.h"

namespace qinglan::testing {
namespace {

using namespace std::chrono_literals;

// Long enough for a loaded machine; only a hang ever reaches it.
constexpr DWORD kPatienceMs = 30'000;

bool b_is_down() {
  return (GetAsyncKeyState('B') & 0x8000) != 0;
}

void release_b() {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = 'B';
  input.ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof(INPUT));
}

// The top-level windows of a process, hidden ones included: the system tells
// them all when the session ends.
std::vector<HWND> windows_of(DWORD process) {
  struct Search {
    DWORD process;
    std::vector<HWND> found;
  } search{process, {}};
  EnumWindows(
      [](HWND window, LPARAM l) CALLBACK -> BOOL {
        auto& s = *reinterpret_cast<Search*>(l);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s.process) s.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What the system does when the user logs off: asks every window, tells
// every window, then ends the process.
void end_session(const PROCESS_INFORMATION& holder) {
  const auto windows = windows_of(holder.dwProcessId);
  ASSERT_FALSE(windows.empty());
  DWORD_PTR answer = 0;
  for (HWND window : windows)
    SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                        kPatienceMs, &answer);
  for (HWND window : windows)
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                        kPatienceMs, &answer);
  TerminateProcess(holder.hProcess, 0);
}

class KeyRelease : public ::testing::Test {
 protected:
  void SetUp() override { release_b(); }
  void TearDown() override { release_b(); }
};

TEST_F(KeyRelease, BIsUpHoweverTheProgramEnds) {
  for (const wchar_t* ending : {L"return", L"exit", L"crash", L"terminate", L"wait"}) {
    SCOPED_TRACE(std::string(ending, ending + wcslen(ending)));
    const std::wstring events = L"qinglan-key-holder-" + std::to_wstring(GetCurrentProcessId());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (events + L"-ready").c_str());
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, (events + L"-go").c_str());
    ASSERT_NE(ready, nullptr);
    ASSERT_NE(go, nullptr);
    std::wstring command =
        L"\"" + windows_path(QINGLAN_KEY_HOLDER) + L"\" " + ending + L" " + events;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION holder{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &holder));
    HANDLE both[] = {ready, holder.hProcess};
    const DWORD first = WaitForMultipleObjects(2, both, FALSE, kPatienceMs);
    EXPECT_EQ(first, WAIT_OBJECT_0) << "the holder did not press B";
    if (first == WAIT_OBJECT_0) {
      EXPECT_TRUE(b_is_down()) << "the holder's press does not show";
      SetEvent(go);
      if (std::wstring_view(ending) == L"wait") end_session(holder);
      EXPECT_EQ(WaitForSingleObject(holder.hProcess, kPatienceMs), WAIT_OBJECT_0);
      EXPECT_FALSE(b_is_down());
    }
    TerminateProcess(holder.hProcess, 1);
    WaitForSingleObject(holder.hProcess, kPatienceMs);
    CloseHandle(holder.hThread);
    CloseHandle(holder.hProcess);
    CloseHandle(ready);
    CloseHandle(go);
    release_b();
  }
}

}  // namespace
}  // namespace qinglan::testing

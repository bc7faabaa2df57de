// A program of this build run by a test as a process of its own, as a user
// starts it, and its windows found from outside. What is left running when
// the test ends is closed, and ended by force if it does not close.
#pragma once

#include <windows.h>
// after windows.h, which it builds on
#include <tlhelp32.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace qinglan::testing {

// A path of the build as Windows sees it: the build's paths are the Linux
// side's, which Wine shows on drive Z:.
inline std::wstring windows_path(const char* buildPath) {
  std::wstring path;
  for (const char* c = buildPath; *c; ++c) path.push_back(*c == '/' ? L'\\' : wchar_t(*c));
  return path.starts_with(L"\\") ? L"Z:" + path : path;
}

// A window's text as the system keeps it: no message goes to its program,
// which may be busy, so this answers while that program sleeps.
inline std::wstring kept_text_of(HWND window) {
  wchar_t buffer[1024] = {};
  const int n = GetWindowTextW(window, buffer, static_cast<int>(std::size(buffer)));
  return std::wstring(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

// Polls until `done` holds; false when the time is up first.
inline bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class ProgramProcess {
 public:
  // `program` is the build's path of the executable; `arguments` follow it.
  explicit ProgramProcess(const char* program, const std::wstring& arguments = {}) {
    std::wstring command = L"\"" + windows_path(program) + L"\"";
    if (!arguments.empty()) command += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_);
  }
  ~ProgramProcess() {
    if (!started_) return;
    if (running()) {
      if (HWND main = mainWindow()) PostMessageW(main, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(process_.hProcess, 30'000) != WAIT_OBJECT_0)
        TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, 10'000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool started() const { return started_; }
  bool running() const {
    return started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
  }

  // A visible top-level window of the program that `wanted` accepts.
  HWND topLevel(const std::function<bool(HWND)>& wanted) const {
    struct Search {
      DWORD process = 0;
      const std::function<bool(HWND)>& wanted;
      HWND found = nullptr;
    } search{process_.dwProcessId, wanted};
    EnumWindows(
        [](HWND window, LPARAM l) CALLBACK -> BOOL {
          auto& s = *reinterpret_cast<Search*>(l);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          if (owner != s.process || !IsWindowVisible(window) || !s.wanted(window)) return TRUE;
          s.found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // 主窗口: the program's window whose caption names it.
  HWND mainWindow() const {
    if (!started_) return nullptr;
    return topLevel([](HWND window) { return kept_text_of(window).starts_with(L"青岚辅助"); });
  }

  // 主窗口 once it shows; nothing when the program ends or the time is up first.
  HWND waitForMainWindow(std::chrono::milliseconds limit) const {
    HWND main = nullptr;
    wait_for([&] { return (main = mainWindow()) != nullptr || !running(); }, limit);
    return main;
  }

  // Whether the library (a file name such as L"winmm.dll") is mapped into
  // the program now.
  bool maps(std::wstring_view library) const {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process_.dwProcessId);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    bool found = false;
    for (BOOL more = Module32FirstW(snapshot, &module); more && !found;
         more = Module32NextW(snapshot, &module))
      found = lstrcmpiW(module.szModule, std::wstring(library).c_str()) == 0;
    CloseHandle(snapshot);
    return found;
  }

  // Closes 主窗口, the program's last window: its exit code, or nothing when
  // there was no such window or the program went on running.
  std::optional<DWORD> close(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    HWND main = mainWindow();
    if (!main) return std::nullopt;
    PostMessageW(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
      return std::nullopt;
    DWORD code = 1;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION process_{};
};

}  // namespace qinglan::testing

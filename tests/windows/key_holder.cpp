// A process that holds B down through the program's window system, as the
// bind sequence leaves it, then ends the way its first argument names:
// return, exit, crash, terminate, or wait (for the end of the session).
// Tells the test that B is down by setting the event named by its second
// argument with "-ready", and ends once the test sets the one with "-go".
#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "binding/win32/win32_window_system.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  // A crash ends the process without the system's error box or debugger:
  // the filter that the program's own one hands on to says so.
  SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
  SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*)
                                  WINAPI -> LONG { return EXCEPTION_EXECUTE_HANDLER; });
  const std::wstring_view ending = argv[1];
  qinglan::binding::win32::Win32WindowSystem windows;
  windows.send_key_event('B', true, false);
  const std::wstring events = argv[2];
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, (events + L"-ready").c_str());
  HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, (events + L"-go").c_str());
  if (!ready || !go || !SetEvent(ready)) return 3;
  if (WaitForSingleObject(go, 60'000) != WAIT_OBJECT_0) return 4;
  CloseHandle(ready);
  CloseHandle(go);
  if (ending == L"return") return 0;
  if (ending == L"exit") std::exit(0);
  if (ending == L"crash") {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  if (ending == L"terminate") throw std::runtime_error("not caught");
  // "wait": until the test ends the session, which ends the process.
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

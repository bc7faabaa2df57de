// The Windows program put together as app/win32/main_win32.cpp puts it
// together, with two things only a test asks for and the program itself has
// no way to be told:
//   --text-server URL    where the server texts come from (a server the test
//                        starts on 127.0.0.1) instead of the built-in one;
//   --options-file PATH  the options file Save writes and start-up reads (in
//                        the test's scratch folder) instead of the user's own.
// It is built into the program's own folder, where the program looks for its
// skin, so that both find the same files.
#include <windows.h>
// After windows.h, which they build on.
#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <string_view>

#include "app/composition.h"
#include "ui/win32/text_win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  qinglan::app::Environment environment;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return 2;
  for (int i = 1; i < argc; i += 2) {
    const std::wstring_view name = argv[i];
    if (i + 1 < argc && name == L"--text-server") {
      environment.textServer = qinglan::ui::win32::narrow(argv[i + 1]);
    } else if (i + 1 < argc && name == L"--options-file") {
      environment.optionsFile = qinglan::ui::win32::narrow(argv[i + 1]);
    } else {
      LocalFree(argv);
      return 2;
    }
  }
  LocalFree(argv);

  const bool ole = SUCCEEDED(OleInitialize(nullptr));
  {
    qinglan::app::Program program(environment);
    program.end_with_last_window();
    program.start();
    program.model().run();
  }
  if (ole) OleUninitialize();
  return 0;
}

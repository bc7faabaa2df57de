// 青岚辅助 on Windows: loads 主窗口 and runs the message loop until the last
// window closes. The program has no command line, configuration file or
// environment variable of its own: its settings are fixed when it is built.
#include <windows.h>
// After windows.h, which it builds on.
#include <ole2.h>

#include "app/composition.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The browser control is an OLE object of this (single-threaded) apartment.
  const bool ole = SUCCEEDED(OleInitialize(nullptr));
  {
    qinglan::app::Program program;
    program.end_with_last_window();
    program.start();
    program.model().run();
  }
  if (ole) OleUninitialize();
  return 0;
}

// 青岚辅助: loads 主窗口 and runs the event loop until the last window closes.
// The program has no command line, configuration file or environment
// variable of its own: its settings are fixed when it is built.
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/composition.h"
#include "ui/qt/web_engine_setup.h"

// Last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>

namespace {

// Without a display Qt's X11 platform aborts with advice about reinstalling;
// say plainly what is missing instead. Only when Qt is going to use X11: the
// tests run on the offscreen platform.
bool x11_display_available() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0) return true;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    std::cerr << "青岚辅助: an X11 display is needed, but DISPLAY is not set\n";
    return false;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::cerr << "青岚辅助: an X11 display is needed, but the display " << name
              << " cannot be opened\n";
    return false;
  }
  XCloseDisplay(display);
  return true;
}

}  // namespace

int main(int, char** argv) {
  if (!x11_display_available()) return EXIT_FAILURE;
  qinglan::ui::qt::prepareWebEngine();
  // Only the program's name reaches Qt: no argument changes what it does.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  qinglan::app::Program program;
  program.end_with_last_window();
  program.start();
  return QApplication::exec();
}

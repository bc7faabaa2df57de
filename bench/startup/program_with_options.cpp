// The program put together as app/main.cpp puts it together, with two things
// only a benchmark asks for and the program itself has no way to be told:
//   --text-server URL       where the server texts come from (a slow server
//                           in the benchmark) instead of the built-in one;
//   --open-web-window MS    loads 网页端窗口 this long after start-up, as the
//                           "网页端启动" button would.
// It is built into the program's own folder, where the program looks for its
// key watcher and skin, so that both run the same processes.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/composition.h"
#include "ui/qt/web_engine_setup.h"
#include "ui/window_model.h"

int main(int argc, char** argv) {
  qinglan::app::Environment environment;
  int openWebWindowMs = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--text-server") == 0) {
      environment.textServer = argv[i + 1];
    } else if (std::strcmp(argv[i], "--open-web-window") == 0) {
      openWebWindowMs = std::atoi(argv[i + 1]);
    } else {
      std::fprintf(stderr, "usage: %s [--text-server URL] [--open-web-window MS]\n", argv[0]);
      return 2;
    }
  }
  qinglan::ui::qt::prepareWebEngine();
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  qinglan::app::Program program(environment);
  if (openWebWindowMs >= 0) {
    QTimer::singleShot(openWebWindowMs, &application,
                       [&program] { program.model().loadWindow(qinglan::ui::kWebWindow, false); });
  }
  program.start();
  return QApplication::exec();
}

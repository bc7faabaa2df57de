// 青岚辅助: loads 主窗口 and runs the event loop until the last window closes.
// The program has no command line, configuration file or environment
// variable of its own: its settings are fixed when it is built.
#include <QApplication>

#include "app/composition.h"
#include "ui/qt/web_engine_setup.h"

int main(int, char** argv) {
  qinglan::ui::qt::prepareWebEngine();
  // Only the program's name reaches Qt: no argument changes what it does.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  qinglan::app::Program program;
  program.start();
  return QApplication::exec();
}

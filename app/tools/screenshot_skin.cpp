// Starts the composed program and saves its windows as they look with their
// skin (主窗口 once per page of 选择夹1), for a person to look at.
//   qinglan_screenshot_skin OUTPUT_DIRECTORY [TEXT_SERVER]
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTabWidget>
#include <QWidget>
#include <cstdio>

#include "app/composition.h"
#include "ui/control_names.h"
#include "ui/qt/web_engine_setup.h"

namespace {

void settle(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY [TEXT_SERVER]\n", argv[0]);
    return 2;
  }
  qinglan::ui::qt::prepareWebEngine();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));

  qinglan::app::Environment environment;
  if (argc > 2) environment.textServer = argv[2];
  environment.seams.messageBox = [](std::string_view, qinglan::ui::Buttons) { return 0; };
  qinglan::app::Program program(environment);
  program.start();

  QWidget* window = program.model().window(qinglan::ui::kMainWindow);
  auto* tabs = qobject_cast<QTabWidget*>(
      program.model().control(qinglan::ui::kMainWindow, qinglan::ui::names::main_window::kPages));
  if (!window || !tabs) return 1;
  for (int page = 0; page < tabs->count(); ++page) {
    tabs->setCurrentIndex(page);
    settle(page == 0 ? 1500 : 300);
    const QString file = out.filePath(QStringLiteral("main_window_page%1.png").arg(page));
    if (!window->grab().save(file)) return 1;
    std::printf("%s\n", qPrintable(file));
  }
  for (auto name : {qinglan::ui::kWebWindow, qinglan::ui::kServiceWindow}) {
    program.model().loadWindow(name, false);
    settle(800);
    QWidget* other = program.model().window(name);
    const QString file = out.filePath(QString::fromUtf8(name.data(), name.size()) + ".png");
    if (!other || !other->grab().save(file)) return 1;
    std::printf("%s\n", qPrintable(file));
  }
  return 0;
}

// The yardstick for the program's start-up: a window of 主窗口's client size
// holding one web view that loads the address given as the only argument,
// with the engine set up as the program sets it up.
#include <unistd.h>

#include <QApplication>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>
#include <cstdlib>

int main(int argc, char** argv) {
  // Same rule as the program: the engine will not start as root with its sandbox.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  // The program composes its web views in software; the GL path costs more.
  setenv("QT_QUICK_BACKEND", "software", 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);

  QWidget window;
  window.setWindowTitle("bare window");
  window.setFixedSize(388, 521);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new QWebEngineView(&window);
  layout->addWidget(view);
  if (argc > 1) view->setUrl(QUrl(QString::fromUtf8(argv[1])));
  window.show();
  return app.exec();
}

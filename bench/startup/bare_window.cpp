// The yardstick for the program's start-up: a window of 主窗口's client size
// holding one web view that loads the address given as the first argument,
// with the engine set up as the program sets it up, and one line of Chinese
// in the windows' Song face (宋体, 12 px, the application font as the program
// sets it), so that the face's memory is on both sides of the comparison. With
// `--second MS ADDRESS` a second window of 网页端窗口's size holding a web view
// on ADDRESS opens that long after start-up, the yardstick for the program
// with 网页端窗口 open.
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  // Same rule as the program: the engine will not start as root with its sandbox.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  // The program composes its web views in software; the GL path costs more.
  setenv("QT_QUICK_BACKEND", "software", 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QFont song(QString::fromUtf8("宋体"));
  song.setPixelSize(12);
  QApplication::setFont(song);

  QWidget window;
  window.setWindowTitle("bare window");
  window.setFixedSize(388, 521);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(
      new QLabel(QString::fromUtf8("公告：欢迎使用青岚辅助，祝您游戏愉快！"), &window));
  auto* view = new QWebEngineView(&window);
  layout->addWidget(view, 1);  // the view takes what the line leaves
  if (argc > 1) view->setUrl(QUrl(QString::fromUtf8(argv[1])));
  window.show();

  std::unique_ptr<QWidget> second;
  if (argc == 5 && std::strcmp(argv[2], "--second") == 0) {
    const QUrl address(QString::fromUtf8(argv[4]));
    QTimer::singleShot(std::atoi(argv[3]), &app, [&second, address] {
      second = std::make_unique<QWidget>();
      second->setWindowTitle("bare window, second view");
      second->resize(1024, 768);
      auto* secondLayout = new QVBoxLayout(second.get());
      secondLayout->setContentsMargins(4, 72, 10, 31);
      auto* secondView = new QWebEngineView(second.get());
      secondLayout->addWidget(secondView);
      secondView->setUrl(address);
      second->show();
    });
  }
  return app.exec();
}

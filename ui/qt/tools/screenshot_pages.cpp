// qinglan_screenshot_pages <directory>: opens 主窗口 with no handlers bound
// and writes one PNG per page of every tab control, e.g. main-p3.png for page
// 3 of the main tab control and main-p3-t1.png for page 1 of the tab control
// on it, plus main-window.png as first shown.
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <cstdio>

#include "assets/assets.h"
#include "ui/qt/qt_window_model.h"
#include "ui/qt/web_engine_setup.h"

namespace {

using qinglan::ui::Asset;

std::span<const std::uint8_t> assetBytes(Asset asset) {
  switch (asset) {
    case Asset::CrosshairCursor:
      return qinglan::assets::asset("crosshair.cur");
    case Asset::MainIcon:
      return qinglan::assets::asset("icon48.png");
    case Asset::None:
      break;
  }
  return {};
}

bool save(QWidget& window, const QDir& dir, const QString& name) {
  const QString path = dir.filePath(name + QStringLiteral(".png"));
  if (window.grab().save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  qinglan::ui::qt::prepareWebEngine();
  QApplication app(argc, argv);
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.exists() && !QDir().mkpath(dir.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }

  qinglan::ui::HandlerTable handlers;
  qinglan::ui::qt::QtWindowModel model(handlers, assetBytes);
  model.loadWindow(qinglan::ui::kMainWindow, false);
  QWidget* window = model.window(qinglan::ui::kMainWindow);
  auto* pages = qobject_cast<QTabWidget*>(model.control(qinglan::ui::kMainWindow, "选择夹1"));
  if (!window || !pages) return 1;

  bool ok = save(*window, dir, QStringLiteral("main-window"));
  for (int p = 0; p < pages->count(); ++p) {
    pages->setCurrentIndex(p);
    const QString name = QStringLiteral("main-p%1").arg(p);
    ok = save(*window, dir, name) && ok;
    for (auto* nested : pages->widget(p)->findChildren<QTabWidget*>()) {
      for (int t = 1; t < nested->count(); ++t) {
        nested->setCurrentIndex(t);
        ok = save(*window, dir, name + QStringLiteral("-t%1").arg(t)) && ok;
      }
      nested->setCurrentIndex(0);
    }
  }
  return ok ? 0 : 1;
}

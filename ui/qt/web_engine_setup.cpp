#include "ui/qt/web_engine_setup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>
#include <iostream>

namespace qinglan::ui::qt {
namespace {

void composeWebViewsInSoftware() {
  // Read when the first view is made; the engine then hands its frames over
  // as images instead of GL textures.
  setenv("QT_QUICK_BACKEND", "software", 1);
}

}  // namespace

void prepareWebEngine() {
  prepareWebEngineFor(geteuid(), std::cerr);
  composeWebViewsInSoftware();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void prepareWebEngineFor(uid_t effective_user, std::ostream& notice) {
  if (effective_user != 0) return;
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  notice << "青岚辅助: running as root, so the web engine runs without its sandbox\n";
}

}  // namespace qinglan::ui::qt

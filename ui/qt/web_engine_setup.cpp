#include "ui/qt/web_engine_setup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdlib>
#include <iostream>

namespace qinglan::ui::qt {
namespace {

void composeWebViewsInSoftware() {
  // Read when the first view is made; the engine then hands its frames over
  // as images instead of GL textures.
  setenv("QT_QUICK_BACKEND", "software", 1);
}

QtMessageHandler previousHandler = nullptr;

// The engine's own word on the sandbox repeats the line we print as root.
void dropEngineSandboxNotice(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
  if (type == QtInfoMsg && message == QLatin1String("Sandboxing disabled by user.")) return;
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

void quietEngineMessages() {
  // The engine describes its graphics set-up on every start: a screenful
  // that tells the user nothing. QT_LOGGING_RULES still turns it back on.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  if (!previousHandler) previousHandler = qInstallMessageHandler(dropEngineSandboxNotice);
}

void prepareWebEngine() {
  prepareWebEngineFor(geteuid(), std::cerr);
  quietEngineMessages();
  composeWebViewsInSoftware();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void prepareWebEngineFor(uid_t effective_user, std::ostream& notice) {
  if (effective_user != 0) return;
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  notice << "青岚辅助: running as root, so the web engine runs without its sandbox\n";
}

}  // namespace qinglan::ui::qt

#include "web/web_engine_setup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdlib>
#include <iostream>

namespace qinglan::web {
namespace {

void compose_web_views_in_software() {
  // Read when the first view is made; the engine then hands its frames over
  // as images instead of GL textures.
  setenv("QT_QUICK_BACKEND", "software", 1);
}

QtMessageHandler previous_handler = nullptr;

// The engine's own word on the sandbox repeats the line we print as root.
void drop_engine_sandbox_notice(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
  if (type == QtInfoMsg && message == QLatin1String("Sandboxing disabled by user.")) return;
  if (previous_handler) previous_handler(type, context, message);
}

}  // namespace

void quiet_engine_messages() {
  // The engine describes its graphics set-up on every start: a screenful
  // that tells the user nothing. QT_LOGGING_RULES still turns it back on.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  if (!previous_handler) previous_handler = qInstallMessageHandler(drop_engine_sandbox_notice);
}

void prepare_web_engine() {
  prepare_web_engine_for(geteuid(), std::cerr);
  quiet_engine_messages();
  compose_web_views_in_software();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void prepare_web_engine_for(uid_t effective_user, std::ostream& notice) {
  if (effective_user != 0) return;
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  notice << "青岚辅助: running as root, so the web engine runs without its sandbox\n";
}

}  // namespace qinglan::web

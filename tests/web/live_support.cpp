#include "tests/web/live_support.h"

#include <QApplication>
#include <QWebEngineProfile>
#include <algorithm>

#include "ui/qt/web_engine_setup.h"

namespace qinglan::web::testing {
namespace {

// Before the test main makes the application: the engine wants shared GL
// contexts, and as root it needs its sandbox off.
const bool engineReady = [] {
  ui::qt::prepareWebEngine();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  return true;
}();

}  // namespace

LoopbackOnly& LoopbackOnly::install() {
  static LoopbackOnly* interceptor = [] {
    auto* i = new LoopbackOnly;
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(i);
    return i;
  }();
  return *interceptor;
}

void LoopbackOnly::interceptRequest(QWebEngineUrlRequestInfo& info) {
  std::lock_guard lock(mutex_);
  requested_.push_back(info.requestUrl());
  if (info.requestUrl().host() != "127.0.0.1") info.block(true);
}

bool LoopbackOnly::requested(const QUrl& url) const {
  std::lock_guard lock(mutex_);
  return std::find(requested_.begin(), requested_.end(), url) != requested_.end();
}

}  // namespace qinglan::web::testing

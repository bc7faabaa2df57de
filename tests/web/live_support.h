// Shared by the tests that run the real window model with its web engine.
#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>
#include <mutex>
#include <vector>

namespace qinglan::web::testing {

// Lets the engine reach 127.0.0.1 alone; every address it asks for is kept.
class LoopbackOnly : public QWebEngineUrlRequestInterceptor {
 public:
  // Installed on the default profile, which every browser control uses.
  static LoopbackOnly& install();

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
  bool requested(const QUrl& url) const;

 private:
  mutable std::mutex mutex_;
  std::vector<QUrl> requested_;
};

}  // namespace qinglan::web::testing

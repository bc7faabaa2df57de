#include "web/fetch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

#include "net/transfer.h"

namespace qinglan::web {
namespace {

// Shared by the waiting handler and the fetching thread, which may outlive it.
struct Exchange {
  std::mutex mutex;
  bool done = false;
  std::string text;
  QEventLoop* waiting = nullptr;  // set only while the handler waits in it
};

bool any_window_shown() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const auto windows = QGuiApplication::topLevelWindows();
  return std::any_of(windows.begin(), windows.end(),
                     [](const QWindow* window) { return window->isVisible(); });
}

std::string fetch_dispatching(const net::FetchText& blocking, std::string_view address) {
  auto exchange = std::make_shared<Exchange>();
  std::thread([exchange, blocking, address = std::string(address)] {
    std::string text = blocking(address);
    std::lock_guard lock(exchange->mutex);
    exchange->text = std::move(text);
    exchange->done = true;
    // Posted, not called: the loop belongs to the user-interface thread. A
    // loop that is gone by the time the event arrives drops it.
    if (exchange->waiting)
      QMetaObject::invokeMethod(exchange->waiting, &QEventLoop::quit, Qt::QueuedConnection);
  }).detach();

  const bool windowsBefore = any_window_shown();
  QEventLoop loop;
  {
    std::lock_guard lock(exchange->mutex);
    if (!exchange->done) exchange->waiting = &loop;
  }
  if (exchange->waiting) {
    // Past the wait limit the window stops waiting whatever the fetch does;
    // its late text is dropped.
    QTimer::singleShot(net::transfer_wait_limit(), &loop, &QEventLoop::quit);
    loop.exec();
  }
  std::lock_guard lock(exchange->mutex);
  exchange->waiting = nullptr;
  // Qt quits on its last window closing only once the program's event loop
  // runs; a last window closed during a wait at start-up would otherwise
  // leave the program running with nothing on the screen.
  if (windowsBefore && !any_window_shown() && QGuiApplication::quitOnLastWindowClosed())
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  // Not done: the loop was ended from outside, by the program quitting, or
  // the deadline passed.
  return exchange->done ? std::move(exchange->text) : std::string();
}

}  // namespace

net::FetchText fetch_while_dispatching(net::FetchText blocking) {
  return [blocking = std::move(blocking)](std::string_view address) {
    auto* app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread()) return blocking(address);
    return fetch_dispatching(blocking, address);
  };
}

}  // namespace qinglan::web

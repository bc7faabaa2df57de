#include "tests/support/posted_events.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <thread>

namespace qinglan::testing {
namespace {

// What is posted belongs to this object: deleting it drops what has not run.
// Kept until the process ends, which may be after the application has gone.
QObject*& receiver() {
  static QObject* object = nullptr;
  if (!object) object = new QObject;
  return object;
}

}  // namespace

// Qt's user-interface thread is the application's, windows or not.
UserInterfaceThread::UserInterfaceThread() = default;
UserInterfaceThread::~UserInterfaceThread() = default;

void post_event(std::function<void()> work) {
  QMetaObject::invokeMethod(receiver(), std::move(work), Qt::QueuedConnection);
}

void post_event_after(int ms, std::function<void()> work) {
  QTimer::singleShot(ms, receiver(), std::move(work));
}

void drop_posted_events() {
  delete receiver();
  receiver() = nullptr;
}

void dispatch_events_until(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

double process_cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

}  // namespace qinglan::testing

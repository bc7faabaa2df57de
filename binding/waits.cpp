#include "binding/waits.h"
#include "binding/waits_platform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <thread>

namespace qinglan::binding {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Without a timer the wait still ends on time: short sleeps with the events
// handled between them.
void wait_in_slices(const QDeadlineTimer& deadline) {
  constexpr milliseconds kSlice{5};
  while (!deadline.hasExpired()) {
    process_pending_events();
    auto left = nanoseconds(deadline.remainingTimeNSecs());
    std::this_thread::sleep_for(std::min<nanoseconds>(left, kSlice));
  }
}

}  // namespace

// Dispatches events until the time has passed, sleeping in the event loop
// while nothing happens. Timers have millisecond resolution, so the loop
// timer is rounded up and never ends the wait early.
void platform::wait_dispatching(nanoseconds length) {
  if (length <= nanoseconds::zero()) return;
  QDeadlineTimer deadline(length, Qt::PreciseTimer);
  auto* app = QCoreApplication::instance();
  if (!app || app->thread() != QThread::currentThread()) return wait_in_slices(deadline);
  while (!deadline.hasExpired()) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    auto left = std::chrono::ceil<milliseconds>(nanoseconds(deadline.remainingTimeNSecs()));
    constexpr auto kLongest = milliseconds(std::numeric_limits<int>::max());
    timer.start(std::min(left, kLongest));
    if (!timer.isActive()) return wait_in_slices(deadline);
    loop.exec();
  }
}

void platform::sleep_without_dispatching(milliseconds length) {
  std::this_thread::sleep_for(length);
}

void process_pending_events() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace qinglan::binding

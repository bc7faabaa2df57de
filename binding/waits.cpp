#include "binding/waits.h"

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

SleepHook& sleep_hook() {
  static SleepHook hook;
  return hook;
}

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

// Dispatches events until the time has passed, sleeping in the event loop
// while nothing happens. Timers have millisecond resolution, so the loop
// timer is rounded up and never ends the wait early.
void wait_dispatching(nanoseconds length) {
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

}  // namespace

void precise_wait(std::int32_t duration, std::int32_t unit) {
  wait_dispatching(precise_wait_length(duration, unit));
}

void wait_microseconds(std::int32_t duration) {
  wait_dispatching(precise_wait_length(duration, 1));
}

void pump_events_for(std::int32_t ms) {
  wait_dispatching(milliseconds(std::max(ms, 0)));
}

void plain_sleep(std::int32_t ms) {
  if (sleep_hook()) return sleep_hook()(ms);
  std::this_thread::sleep_for(milliseconds(std::max<std::int32_t>(0, ms)));
}

void process_pending_events() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void set_plain_sleep_hook(SleepHook hook) {
  sleep_hook() = std::move(hook);
}

}  // namespace qinglan::binding

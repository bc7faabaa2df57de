#include "binding/waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace qinglan::binding {
namespace {

SleepHook& sleepHook() {
  static SleepHook hook;
  return hook;
}

// Waits `ns` nanoseconds in a local event loop, dispatching events meanwhile.
void wait_dispatching(std::int64_t ns) {
  if (ns <= 0) return;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(std::chrono::milliseconds(std::max<std::int64_t>(0, ns / 1000000)));
  loop.exec();
}

}  // namespace

void precise_wait(std::int32_t duration, std::int32_t unit) {
  if (duration < 1) return;
  static constexpr double kMultiplier[] = {1, 0, 1000, 60000, 3600000, 86400000};
  double ns = unit == 1 ? duration * 1000.0
              : (unit >= 0 && unit <= 5) ? duration * kMultiplier[unit] * 1e6
                                         : duration * static_cast<double>(unit) * 1e6;
  wait_dispatching(static_cast<std::int64_t>(ns));
}

void wait_microseconds(std::int32_t duration) {
  wait_dispatching(static_cast<std::int64_t>(duration) * 1000);
}

void pump_events_for(std::int32_t ms) {
  if (ms <= 0) return;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() <= ms) {
    process_pending_events();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void plain_sleep(std::int32_t ms) {
  if (sleepHook()) return sleepHook()(ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::max<std::int32_t>(0, ms)));
}

void process_pending_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void set_plain_sleep_hook(SleepHook hook) { sleepHook() = std::move(hook); }

}  // namespace qinglan::binding

#include "binding/waits.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <thread>

namespace qinglan::binding {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

TEST(PreciseWaitLength, FollowsTheUnitTable) {
  struct Case {
    std::int32_t duration, unit;
    nanoseconds length;
  } cases[] = {
      {50, 0, 50ms}, {500, 1, 500us}, {3, 2, 3s},  {2, 3, 2min}, {1, 4, 1h},  {1, 5, 24h},
      {7, 7, 49ms},  {2, 250, 500ms}, {0, 0, 0ns}, {-5, 0, 0ns}, {0, 2, 0ns}, {1, 1, 1us},
  };
  for (const Case& c : cases)
    EXPECT_EQ(precise_wait_length(c.duration, c.unit), c.length)
        << c.duration << " unit " << c.unit;
}

TEST(PreciseWaitLength, ANegativeUnitWaitsNotAtAllAndHugeOnesStayPositive) {
  EXPECT_LE(precise_wait_length(5, -2).count(), 0);
  EXPECT_GT(precise_wait_length(2147483647, 5).count(), 0);
}

double elapsed_ms(const std::function<void()>& run) {
  QElapsedTimer clock;
  clock.start();
  run();
  return clock.nsecsElapsed() / 1e6;
}

TEST(Waits, LastAtLeastTheirLength) {
  struct Case {
    const char* name;
    std::function<void()> wait;
    double ms;
  } cases[] = {
      {"precise_wait", [] { precise_wait(30); }, 30},
      {"precise_wait seconds unit", [] { precise_wait(1, 250); }, 250},
      {"wait_microseconds", [] { wait_microseconds(20000); }, 20},
      {"pump_events_for", [] { pump_events_for(40); }, 40},
      {"plain_sleep", [] { plain_sleep(20); }, 20},
  };
  for (const Case& c : cases) {
    double took = elapsed_ms(c.wait);
    EXPECT_GE(took, c.ms) << c.name;
    EXPECT_LT(took, c.ms + 500) << c.name;
  }
}

TEST(Waits, NothingToWaitReturnsAtOnce) {
  for (const auto& wait : std::initializer_list<std::function<void()>>{
           [] { precise_wait(0); }, [] { precise_wait(-3, 2); }, [] { wait_microseconds(-1); },
           [] { pump_events_for(0); }, [] { plain_sleep(-10); }})
    EXPECT_LT(elapsed_ms(wait), 20);
}

// A handler posted before the wait stands for a click during it.
bool runs_during(const std::function<void()>& wait) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  wait();
  bool during = ran;
  QCoreApplication::processEvents();  // leaves no handler for the next case
  return during;
}

TEST(Waits, PumpingWaitsDispatchEventsAndThePlainSleepDoesNot) {
  EXPECT_TRUE(runs_during([] { precise_wait(30); }));
  EXPECT_TRUE(runs_during([] { wait_microseconds(30000); }));
  EXPECT_TRUE(runs_during([] { pump_events_for(30); }));
  EXPECT_TRUE(runs_during([] { process_pending_events(); }));
  EXPECT_FALSE(runs_during([] { plain_sleep(30); }));
}

TEST(Waits, AHandlerRunsAtOnceNotWhenTheWaitEnds) {
  QElapsedTimer clock;
  clock.start();
  qint64 ranAfter = -1;
  QTimer::singleShot(10, [&] { ranAfter = clock.elapsed(); });
  precise_wait(300);
  ASSERT_GE(ranAfter, 0);
  EXPECT_LT(ranAfter, 250);
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(Waits, PumpEventsForSleepsBetweenEventsInsteadOfSpinning) {
  double cpuBefore = cpu_seconds();
  double wall = elapsed_ms([] { pump_events_for(300); });
  double cpuMs = (cpu_seconds() - cpuBefore) * 1000;
  EXPECT_LT(cpuMs, wall / 2);  // a busy loop would use all of it
}

TEST(Waits, WithoutAnEventLoopTheWaitsStillEndOnTime) {
  double took = 0;
  std::thread([&] { took = elapsed_ms([] { precise_wait(40); }); }).join();
  EXPECT_GE(took, 40);
  EXPECT_LT(took, 540);
}

TEST(Waits, PlainSleepHookReplacesTheSleep) {
  std::vector<int> slept;
  set_plain_sleep_hook([&](int ms) { slept.push_back(ms); });
  EXPECT_LT(elapsed_ms([] { plain_sleep(5000); }), 20);
  set_plain_sleep_hook({});
  EXPECT_EQ(slept, std::vector<int>{5000});
}

}  // namespace
}  // namespace qinglan::binding

#include "binding/waits.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <thread>

#include "tests/support/wait_cases.h"

namespace qinglan::binding {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;
using testing::elapsed_ms;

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

TEST(Waits, LastAtLeastTheirLength) {
  for (const testing::TimedWait& c : testing::timed_waits()) {
    const double took = elapsed_ms(c.wait);
    EXPECT_GE(took, c.ms) << c.name;
    EXPECT_LT(took, c.ms + 500) << c.name;
  }
}

TEST(Waits, NothingToWaitReturnsAtOnce) {
  for (const auto& wait : testing::waits_with_nothing_to_wait()) EXPECT_LT(elapsed_ms(wait), 20);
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
  for (const testing::DispatchCase& c : testing::dispatch_cases())
    EXPECT_EQ(runs_during(c.wait), c.dispatches) << c.name;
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

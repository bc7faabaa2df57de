// The waits on every platform: how long each lasts, which return at once,
// which dispatch the events that arrive while they wait (and at once, not
// when the wait ends), and that the pumping ones sleep between events.
#include "binding/waits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "tests/support/posted_events.h"

namespace qinglan::binding {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;
using testing::post_event;
using testing::post_event_after;
using testing::process_cpu_ms;

// Wall time of one call in fractional milliseconds, taken from the steady clock so clock
// adjustments cannot skew it; this keeps a 700 µs wait measurable.
double elapsed_ms(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// As the rows show, units 0 to 5 scale the duration by ms, µs, s, min, h and days, and any other
// positive unit multiplies it as milliseconds (7 × 7 gives 49 ms, 2 × 250 gives 500 ms); a
// duration of zero or below gives no wait.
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
  // 2147483647 days is far more nanoseconds than a 64-bit count holds, so a positive result shows
  // the length does not wrap round to a negative or zero wait.
  EXPECT_GT(precise_wait_length(2147483647, 5).count(), 0);
}

class Waits : public ::testing::Test {
 protected:
  // Nothing one case posted is left for the next.
  void TearDown() override { testing::drop_posted_events(); }
};

TEST_F(Waits, LastAtLeastTheirLengthAndNotMuchLonger) {
  const struct {
    const char* name;
    std::function<void()> wait;
    double ms;
  } cases[] = {
      {"precise_wait", [] { precise_wait(30); }, 30},
      {"precise_wait seconds unit", [] { precise_wait(1, 250); }, 250},
      {"wait_microseconds", [] { wait_microseconds(20000); }, 20},
      {"wait_microseconds, below a millisecond", [] { wait_microseconds(700); }, 0.7},
      {"pump_events_for", [] { pump_events_for(40); }, 40},
      {"plain_sleep", [] { plain_sleep(20); }, 20},
  };
  for (const auto& c : cases) {
    const double took = elapsed_ms(c.wait);
    // The lower bound is exact while the upper allows 500 ms of slack for a loaded machine, so
    // only a gross overshoot fails.
    EXPECT_GE(took, c.ms) << c.name;
    EXPECT_LT(took, c.ms + 500) << c.name;
  }
}

TEST_F(Waits, NothingToWaitReturnsAtOnce) {
  const std::function<void()> waits[] = {[] { precise_wait(0); }, [] { precise_wait(-3, 2); },
                                         [] { wait_microseconds(-1); }, [] { pump_events_for(0); },
                                         [] { plain_sleep(-10); }};
  // Each of these has a zero or negative length; 20 ms is well below any real sleep yet leaves
  // room for scheduling.
  for (const auto& wait : waits) EXPECT_LT(elapsed_ms(wait), 20);
}

// An event posted before the wait stands for a click during it.
bool handled_during(const std::function<void()>& wait) {
  bool handled = false;
  post_event([&] { handled = true; });
  wait();
  // Read before the events are dropped, since only what ran inside the wait counts.
  const bool during = handled;
  testing::drop_posted_events();  // the flag goes with this call
  return during;
}

TEST_F(Waits, PumpingWaitsDispatchEventsAndThePlainSleepDoesNot) {
  const struct {
    const char* name;
    std::function<void()> wait;
    bool dispatches;
  } cases[] = {
      {"precise_wait", [] { precise_wait(30); }, true},
      {"wait_microseconds", [] { wait_microseconds(30000); }, true},
      {"pump_events_for", [] { pump_events_for(30); }, true},
      {"process_pending_events", [] { process_pending_events(); }, true},
      {"plain_sleep", [] { plain_sleep(30); }, false},
  };
  for (const auto& c : cases) EXPECT_EQ(handled_during(c.wait), c.dispatches) << c.name;
}

TEST_F(Waits, AnEventIsHandledWhenItArrivesNotWhenTheWaitEnds) {
  const auto start = std::chrono::steady_clock::now();
  double handledAfter = -1;
  // Due 10 ms into a 300 ms wait: a handling time under 250 ms shows dispatch inside the wait,
  // where pumping only at its end would report about 300.
  post_event_after(10, [&] {
    handledAfter =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  });
  precise_wait(300);
  ASSERT_GE(handledAfter, 0);
  EXPECT_LT(handledAfter, 250);
}

TEST_F(Waits, PumpingWaitsSleepBetweenEventsInsteadOfSpinning) {
  const std::function<void()> waits[] = {[] { pump_events_for(300); }, [] { precise_wait(300); }};
  for (const auto& wait : waits) {
    const double cpuBefore = process_cpu_ms();
    const double wall = elapsed_ms(wait);
    EXPECT_LT(process_cpu_ms() - cpuBefore, wall / 2);  // a busy loop would use all of it
  }
}

TEST_F(Waits, OnAThreadWithoutAnEventLoopTheWaitsStillEndOnTime) {
  double took = 0;
  // A fresh thread has no event loop of its own, yet the wait must still last its 40 ms and end
  // within the usual 500 ms of slack.
  std::thread([&] { took = elapsed_ms([] { precise_wait(40); }); }).join();
  EXPECT_GE(took, 40);
  EXPECT_LT(took, 540);
}

TEST_F(Waits, PlainSleepHookReplacesTheSleep) {
  std::vector<int> slept;
  set_plain_sleep_hook([&](int ms) { slept.push_back(ms); });
  EXPECT_LT(elapsed_ms([] { plain_sleep(5000); }), 20);
  // Cleared before comparing, so later cases sleep for real and nothing writes into this case's
  // vector after it ends.
  set_plain_sleep_hook({});
  EXPECT_EQ(slept, std::vector<int>{5000});
}

}  // namespace
}  // namespace qinglan::binding

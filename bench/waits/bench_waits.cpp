// Prints each figure beside its goal.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "binding/bind_sequence.h"
#include "binding/waits.h"
#include "tests/binding/support/fake_window_system.h"
#include "tests/support/fake_window_model.h"

using namespace qinglan;

namespace {

// Processor time of this process, user plus system, in milliseconds; e.g. 1 s and 250000 µs in
// total gives 1250 ms.
double cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void precise_wait_overshoot() {
  std::vector<double> overshoot;
  for (int i = 0; i < 100; ++i) {
    QElapsedTimer clock;
    clock.start();
    binding::precise_wait(50);
    // Overshoot in milliseconds beyond the requested 50; e.g. 50 400 000 ns elapsed gives 0.4.
    overshoot.push_back(clock.nsecsElapsed() / 1e6 - 50);
  }
  // After sorting, index 50 of the 100 values is printed as the median, front as the least and
  // back as the most.
  std::sort(overshoot.begin(), overshoot.end());
  std::printf(
      "precise_wait(50) overshoot over 100 waits: median %.3f ms (goal <= 1 ms), "
      "max %.3f ms, min %.3f ms\n",
      overshoot[50], overshoot.back(), overshoot.front());
}

void pump_cpu_share() {
  double cpuBefore = cpu_ms();
  QElapsedTimer clock;
  clock.start();
  binding::pump_events_for(2000);
  double wall = clock.nsecsElapsed() / 1e6;
  // Processor time as a percentage of wall time; e.g. 40 ms of processor over 2000 ms wall gives 2
  // %.
  double share = 100 * (cpu_ms() - cpuBefore) / wall;
  std::printf("pump_events_for(2000): %.0f ms wall, processor %.2f %% of it (goal <= 2 %%)\n", wall,
              share);
}

void bind_sequence_timeline() {
  testing::FakeWindowModel model;
  testing::FakeWindowSystem windows;
  windows.windows[42] = {{100, 100, 400, 300}, true, "game"};
  model.props[{"主窗口", "", ui::Property::Caption}] = std::string("42");
  model.props[{"主窗口", "选择框16", ui::Property::Checked}] = true;
  binding::BindSequence sequence(model, windows, {});
  QElapsedTimer clock;
  clock.start();
  // The clock spans the single clicked() call and everything it runs before returning.
  sequence.clicked();
  double total = clock.nsecsElapsed() / 1e6;
  std::printf(
      "bind sequence from the confirmation to the new title: %.0f ms (goal about 11400 ms)\n",
      total);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The three measurements run in order, and only the bind sequence is guarded for exceptions.
  precise_wait_overshoot();
  pump_cpu_share();
  try {
    bind_sequence_timeline();  // the fake model throws where the program would end
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bind sequence: %s\n", e.what());
    // A thrown exception ends with status 1 after printing its message; otherwise main falls off
    // its end, which returns 0.
    return 1;
  }
}

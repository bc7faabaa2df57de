// Start-up of the program against a bare window holding one web view: the
// time from process start until the first window is viewable, and the peak
// resident memory of the main process. Run on an X display with the demo
// server up (scripts/bench.sh does both).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "config/build_settings.h"
#include "window_watch.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kTimeGoal = 1.25;
constexpr double kMemoryGoal = 1.15;
// After the window shows, the first page is still loading; its memory belongs
// to start-up, so the peak is read a little later, the same for both.
constexpr auto kSettle = 1500ms;
constexpr auto kWindowTimeout = 60s;

struct Sample {
  double ms;
  double rss_mib;
};

std::optional<Sample> measure_once(bench::WindowWatch& watch,
                                   const std::vector<std::string>& argv) {
  const auto started = Clock::now();
  const auto pid = bench::start_process(argv);
  if (!pid) return std::nullopt;
  std::optional<Sample> sample;
  while (Clock::now() - started < kWindowTimeout && bench::still_running(*pid)) {
    if (watch.has_viewable_window(*pid)) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      std::this_thread::sleep_for(kSettle);
      if (const auto kib = bench::peak_rss_kib(*pid)) sample = Sample{ms, *kib / 1024.0};
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  bench::end_process_group(*pid);
  return sample;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Medians {
  double ms;
  double rss_mib;
};

struct Subject {
  const char* name;
  std::vector<std::string> argv;
  std::vector<Sample> samples;

  bool run(bench::WindowWatch& watch) {
    const auto s = measure_once(watch, argv);
    if (!s) {
      std::fprintf(stderr, "startup: %s showed no window\n", name);
      return false;
    }
    samples.push_back(*s);
    return true;
  }
  Medians medians() const {
    std::vector<double> ms, mib;
    for (const auto& s : samples) {
      ms.push_back(s.ms);
      mib.push_back(s.rss_mib);
    }
    return {median(ms), median(mib)};
  }
};

void print_figure(const char* what, const char* unit, double program, double bare, double goal) {
  const double ratio = program / bare;
  std::printf("  %-36s qinglan %7.1f %s, bare %7.1f %s, ratio %.2f, goal <= %.2f: %s\n", what,
              program, unit, bare, unit, ratio, goal, ratio <= goal ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 5;
  if (argc == 3 && std::strcmp(argv[1], "--repetitions") == 0) repetitions = std::atoi(argv[2]);
  if (repetitions < 1 || (argc != 1 && argc != 3)) {
    std::fprintf(stderr, "usage: %s [--repetitions N]\n", argv[0]);
    return 2;
  }
  bench::WindowWatch watch;
  if (!watch.connected()) {
    std::fprintf(stderr, "startup: no X display (set DISPLAY)\n");
    return 1;
  }

  Subject bare{
      "bare window", {QINGLAN_BARE_WINDOW, qinglan::settings::main_browser_design_address}, {}};
  Subject program{"qinglan", {QINGLAN_PROGRAM}, {}};
  const bool have_program = std::strlen(QINGLAN_PROGRAM) > 0;

  // One unmeasured start each warms the disk cache and the engine's files.
  bare.run(watch);
  if (have_program) program.run(watch);
  bare.samples.clear();
  program.samples.clear();
  for (int i = 0; i < repetitions; ++i) {
    if (!bare.run(watch)) return 1;
    if (have_program && !program.run(watch)) return 1;
  }

  const Medians b = bare.medians();
  std::printf("startup: median of %d runs, the program against a bare window with one web view\n",
              repetitions);
  if (!have_program) {
    std::printf("  qinglan is not built yet; bare window: %.1f ms to show, %.1f MiB peak RSS\n",
                b.ms, b.rss_mib);
    return 0;
  }
  const Medians p = program.medians();
  print_figure("time until the first window shows:", "ms", p.ms, b.ms, kTimeGoal);
  print_figure("peak RSS of the main process:", "MiB", p.rss_mib, b.rss_mib, kMemoryGoal);
  return 0;
}

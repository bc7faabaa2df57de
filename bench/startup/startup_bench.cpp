// Start-up of the program against a bare window holding one web view, set up
// for the engine as the program sets it up: the time from process start until
// the first window is viewable, the peak resident memory of the main process,
// then, idle, the proportional set size of all its processes (the engine's
// helpers included) and the processor time they take (the program with its
// announcement scrolling). The two take turns, the order swapped each pair, so
// that load from elsewhere on the machine falls on both alike. Run on an X
// display with the demo server up (scripts/bench.sh does both).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/process_stats.h"
#include "child_process.h"
#include "config/build_settings.h"
#include "window_watch.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kTimeGoal = 1.25;
constexpr double kMemoryGoal = 1.15;
constexpr double kPssGoal = 1.15;
constexpr double kIdleCpuGoal = 1.0;  // percent of one core above the bare window
// After the window shows, the first page is still loading; its memory belongs
// to start-up, so the peak is read a little later, the same for both.
constexpr auto kSettle = 1500ms;
// Idle is measured over this span after the settling, the same for both.
constexpr auto kIdle = 4s;
constexpr auto kWindowTimeout = 60s;

struct Sample {
  double ms;
  double rss_mib;
  double pss_mib;   // all processes, at the end of the idle span
  double idle_cpu;  // percent of one core, all processes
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
      const auto kib = bench::peak_rss_kib(*pid);
      const auto idle_start = Clock::now();
      const bench::TreeTimes cpu = bench::tree_cpu_seconds(*pid);
      std::this_thread::sleep_for(kIdle);
      const double cpu_seconds = bench::cpu_seconds_between(cpu, bench::tree_cpu_seconds(*pid));
      const double span = std::chrono::duration<double>(Clock::now() - idle_start).count();
      const double pss = bench::tree_pss_kib(*pid) / 1024.0;
      if (kib) sample = Sample{ms, *kib / 1024.0, pss, cpu_seconds * 100 / span};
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
};

// Median over the pairs of what `of` gives for one pair.
template <typename Of>
double paired(const Subject& program, const Subject& bare, Of of) {
  std::vector<double> v;
  for (std::size_t i = 0; i < program.samples.size(); ++i)
    v.push_back(of(program.samples[i], bare.samples[i]));
  return median(v);
}

template <typename Field>
double median_of(const Subject& s, Field field) {
  std::vector<double> v;
  for (const auto& sample : s.samples) v.push_back(sample.*field);
  return median(v);
}

void print_ratio(const char* what, const char* unit, const Subject& program, const Subject& bare,
                 double Sample::*field, double goal) {
  const double ratio =
      paired(program, bare, [&](const Sample& p, const Sample& b) { return p.*field / b.*field; });
  std::printf("  %-36s qinglan %7.1f %s, bare %7.1f %s, ratio %.2f, goal <= %.2f: %s\n", what,
              median_of(program, field), unit, median_of(bare, field), unit, ratio, goal,
              ratio <= goal ? "met" : "NOT met");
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

  const std::string load_before = bench::load_average();
  // One unmeasured start each warms the disk cache and the engine's files.
  bare.run(watch);
  if (have_program) program.run(watch);
  bare.samples.clear();
  program.samples.clear();
  for (int i = 0; i < repetitions; ++i) {
    const bool bare_first = i % 2 == 0;
    if (bare_first && !bare.run(watch)) return 1;
    if (have_program && !program.run(watch)) return 1;
    if (!bare_first && !bare.run(watch)) return 1;
  }

  std::printf(
      "startup: median of %d pairs, the program against a bare window with one web view "
      "set up alike; load %s before, %s after\n",
      repetitions, load_before.c_str(), bench::load_average().c_str());
  if (!have_program) {
    std::printf("  qinglan is not built yet; bare window: %.1f ms to show, %.1f MiB peak RSS\n",
                median_of(bare, &Sample::ms), median_of(bare, &Sample::rss_mib));
    return 0;
  }
  print_ratio("time until the first window shows:", "ms", program, bare, &Sample::ms, kTimeGoal);
  print_ratio("peak RSS of the main process:", "MiB", program, bare, &Sample::rss_mib, kMemoryGoal);
  print_ratio("PSS of all processes, idle:", "MiB", program, bare, &Sample::pss_mib, kPssGoal);
  const double above = paired(
      program, bare, [](const Sample& p, const Sample& b) { return p.idle_cpu - b.idle_cpu; });
  std::printf(
      "  %-36s qinglan %7.2f %%, bare %7.2f %%, above bare %+.2f %% of one core, "
      "goal <= %.2f: %s\n",
      "processor, idle (banner scrolling):", median_of(program, &Sample::idle_cpu),
      median_of(bare, &Sample::idle_cpu), above, kIdleCpuGoal,
      above <= kIdleCpuGoal ? "met" : "NOT met");
  return 0;
}

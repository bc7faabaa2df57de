// Start-up of the program against a bare window holding one web view, set up
// for the engine as the program sets it up: the time from process start until
// the first window is viewable, the peak resident memory of the main process,
// then, idle, the proportional set size of all its processes (the engine's
// helpers included) and the processor time they take (the program with its
// announcement scrolling). Two more pairs in the same rounds: the program
// with a text server that waits 200 ms before each answer, against the same
// bare window, for the start-up time; and the program with 网页端窗口 open
// against the bare window with a second web view of that window's size, for
// the memory of all processes. The runs of a round take turns, the order
// reversed each round, so that load from elsewhere on the machine falls on
// all alike. Run on an X display with the demo server up (scripts/bench.sh
// does both).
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
#include "startup_goals.h"
#include "window_watch.h"
#if QINGLAN_HAVE_PROGRAM_WITH_OPTIONS
#include "base/gbk.h"
#include "tests/support/page_server.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// After the window shows, the first page is still loading; its memory belongs
// to start-up, so the peak is read a little later, the same for both.
constexpr auto kSettle = 1500ms;
// How long the text server takes before each answer in the slow-server runs.
constexpr auto kTextDelay = 200ms;
// The second window opens this long after start; its page loads in the
// settling time after it shows, the same for both.
constexpr int kSecondWindowAfterMs = 2000;
constexpr auto kSecondSettle = 4s;

enum class Measure {
  Everything,    // time, peak RSS, then idle PSS and processor time
  TimeOnly,      // until the first window shows
  SecondWindow,  // time, then PSS once a second window shows and settles
};

struct Sample {
  double ms;
  double rss_mib;
  double pss_mib;   // all processes, at the end of the idle span
  double idle_cpu;  // percent of one core, all processes
};

std::optional<Sample> measure_once(bench::WindowWatch& watch, const std::vector<std::string>& argv,
                                   Measure measure) {
  const auto started = Clock::now();
  const auto pid = bench::start_process(argv);
  if (!pid) return std::nullopt;
  std::optional<Sample> sample;
  while (Clock::now() - started < bench::kWindowTimeout && bench::still_running(*pid)) {
    if (watch.has_viewable_window(*pid)) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      if (measure == Measure::TimeOnly) {
        sample = Sample{ms, 0, 0, 0};
        break;
      }
      if (measure == Measure::SecondWindow) {
        while (Clock::now() - started < bench::kWindowTimeout && bench::still_running(*pid) &&
               watch.viewable_windows(*pid) < 2)
          std::this_thread::sleep_for(1ms);
        if (watch.viewable_windows(*pid) < 2) break;
        std::this_thread::sleep_for(kSecondSettle);
        const auto kib = bench::peak_rss_kib(*pid);
        if (kib) sample = Sample{ms, *kib / 1024.0, bench::tree_pss_kib(*pid) / 1024.0, 0};
        break;
      }
      std::this_thread::sleep_for(kSettle);
      const auto kib = bench::peak_rss_kib(*pid);
      const auto idle_start = Clock::now();
      const bench::TreeTimes cpu = bench::tree_cpu_seconds(*pid);
      std::this_thread::sleep_for(bench::kIdle);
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
  Measure measure = Measure::Everything;
  std::vector<Sample> samples;

  bool run(bench::WindowWatch& watch) {
    const auto s = measure_once(watch, argv, measure);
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
  std::printf("  %-36s %s %7.1f %s, %s %7.1f %s, ratio %.3f, goal <= %.2f: %s\n", what,
              program.name, median_of(program, field), unit, bare.name, median_of(bare, field),
              unit, ratio, goal, ratio <= goal ? "met" : "NOT met");
}

#if QINGLAN_HAVE_PROGRAM_WITH_OPTIONS
// The server texts as the demo server gives them (addresses on it, GBK),
// each answered only after kTextDelay.
void serve_slow_texts(qinglan::testing::PageServer& server) {
  const std::string base = qinglan::settings::text_server;
  const std::pair<std::string, std::string> texts[] = {
      {"/buy/qinglanguanwang.txt", base + "/official/"},
      {"/buy/qinglan.txt", base + "/shop/"},
      {"/buy/ayqj.txt", base + "/service/"},
      {qinglan::settings::announcement_path, "欢迎使用青岚辅助，祝您游戏愉快！"},
  };
  for (const auto& [path, text] : texts) {
    server.set(path, {"text/plain; charset=gbk", qinglan::base::utf8_to_gbk(text)});
    server.set_delay(path, kTextDelay);
  }
}
#endif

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

  const std::string design = qinglan::settings::main_browser_design_address;
  const std::string official = std::string(qinglan::settings::text_server) + "/official/";
  const std::string after = std::to_string(kSecondWindowAfterMs);
  Subject bare{"bare", {QINGLAN_BARE_WINDOW, design}, Measure::Everything, {}};
  Subject program{"qinglan", {QINGLAN_PROGRAM}, Measure::Everything, {}};
  const bool have_program = std::strlen(QINGLAN_PROGRAM) > 0;
  // The rounds run these in this order, then the other way round.
  std::vector<Subject*> round{&bare};
  if (have_program) round.push_back(&program);

#if QINGLAN_HAVE_PROGRAM_WITH_OPTIONS
  qinglan::testing::PageServer slowTexts;
  serve_slow_texts(slowTexts);
  Subject slow{"qinglan, slow texts",
               {QINGLAN_PROGRAM_WITH_OPTIONS, "--text-server", slowTexts.address()},
               Measure::TimeOnly,
               {}};
  Subject bareSecond{"bare, 2 views",
                     {QINGLAN_BARE_WINDOW, design, "--second", after, official},
                     Measure::SecondWindow,
                     {}};
  Subject webWindow{"qinglan, 网页端窗口 open",
                    {QINGLAN_PROGRAM_WITH_OPTIONS, "--open-web-window", after},
                    Measure::SecondWindow,
                    {}};
  round.insert(round.begin(), &slow);
  round.push_back(&bareSecond);
  round.push_back(&webWindow);
#endif

  const std::string load_before = bench::load_average();
  // One unmeasured start each warms the disk cache and the engine's files.
  for (Subject* s : round) s->run(watch);
  for (Subject* s : round) s->samples.clear();
  for (int i = 0; i < repetitions; ++i) {
    std::vector<Subject*> order = round;
    if (i % 2) std::reverse(order.begin(), order.end());
    for (Subject* s : order)
      if (!s->run(watch)) return 1;
  }

  std::printf(
      "startup: median of %d rounds, the program against a bare window with one web view "
      "set up alike; load %s before, %s after\n",
      repetitions, load_before.c_str(), bench::load_average().c_str());
  if (!have_program) {
    std::printf("  qinglan is not built yet; bare window: %.1f ms to show, %.1f MiB peak RSS\n",
                median_of(bare, &Sample::ms), median_of(bare, &Sample::rss_mib));
    return 0;
  }
  print_ratio("time until the first window shows:", "ms", program, bare, &Sample::ms,
              bench::kTimeGoal);
#if QINGLAN_HAVE_PROGRAM_WITH_OPTIONS
  std::printf("  the same, each text answered after %lld ms:\n",
              static_cast<long long>(kTextDelay.count()));
  print_ratio("", "ms", slow, bare, &Sample::ms, bench::kTimeGoal);
#endif
  print_ratio("peak RSS of the main process:", "MiB", program, bare, &Sample::rss_mib,
              bench::kMemoryGoal);
  print_ratio("PSS of all processes, idle:", "MiB", program, bare, &Sample::pss_mib,
              bench::kPssGoal);
#if QINGLAN_HAVE_PROGRAM_WITH_OPTIONS
  std::printf("  the same with 网页端窗口 open (the bare window with a second web view):\n");
  print_ratio("", "MiB", webWindow, bareSecond, &Sample::pss_mib, bench::kPssGoal);
#endif
  const double above = paired(
      program, bare, [](const Sample& p, const Sample& b) { return p.idle_cpu - b.idle_cpu; });
  std::printf(
      "  %-36s qinglan %7.2f %%, bare %7.2f %%, above bare %+.2f %% of one core, "
      "goal <= %.2f: %s\n",
      "processor, idle (banner scrolling):", median_of(program, &Sample::idle_cpu),
      median_of(bare, &Sample::idle_cpu), above, bench::kIdleCpuGoal,
      above <= bench::kIdleCpuGoal ? "met" : "NOT met");
  return 0;
}

// Start-up of qinglan.exe under Wine against a bare Win32 window holding one
// web-browser control hosted the same way (wine_bare_window.exe, built by the
// Windows build), both started by `wine` in one Wine prefix on one X server:
// the time from the start of `wine` until the first window is viewable, the
// peak resident memory of the program's process, then, idle, its resident,
// proportional and private (unique) set size, what the whole Wine session's
// resident memory grew by (distinct physical pages of the program, wineserver
// and every other Wine process of the prefix) and wineserver's part of it,
// and the processor time of the program, the session, wineserver and the X
// server.
//
// The session is kept warm and the same for every start: this process starts
// a persistent wineserver, the prefix's services (wineboot) and a program
// that stays for the whole run, so that Wine's desktop process stays too, and
// adopts every process they spawn (it is their subreaper), so that all a
// start adds is in its process tree. A third subject, the bare window told to
// go nowhere, shows what the navigation itself costs. The starts of a round
// take turns, the order reversed each round; figures are medians of the
// rounds, ratios (or differences) taken within each round.
//
// Run by scripts/bench-windows.sh with DISPLAY, WINEPREFIX and the demo
// server set up: wine_startup_bench --program EXE --bare EXE --address URL
//                                    [--repetitions N]
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "bench/common/process_stats.h"
#include "bench/startup/child_process.h"
#include "bench/startup/startup_goals.h"
#include "bench/startup/window_watch.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The page and the texts load after the window shows; the peak is read this
// long after, the same for both.
constexpr auto kSettle = 3s;
// After a start ends, whatever it brought up leaves a moment later; the next
// start waits for that (up to this long) so that every start finds the same
// session.
constexpr auto kSessionSettleTimeout = 15s;

double mib(long kib) {
  return static_cast<double>(kib) / 1024.0;
}

// Collects every adopted process that has ended, so none lingers as a zombie.
void reap_adopted() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// Runs a command to its end (its output discarded); true when it exited 0.
bool run_to_end(const std::vector<std::string>& argv) {
  const auto pid = bench::start_process(argv);
  if (!pid) return false;
  int status = 0;
  if (waitpid(*pid, &status, 0) != *pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A size from /proc/PID/status (VmRSS, VmHWM, ...) in KiB.
std::optional<long> status_kib(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == key + ":") {
      long kib = 0;
      if (status >> kib) return kib;
      return std::nullopt;
    }
    status.ignore(1 << 16, '\n');
  }
  return std::nullopt;
}

// A Windows program that runs for as long as the session: Wine's desktop
// process (explorer.exe) leaves with the last program and would otherwise be
// started again, and counted, by every start, where on Windows it is always
// there. A command interpreter waiting for input on a pipe that never gets
// any; closing the returned end lets it go.
std::optional<int> start_keeper() {
  // Not inherited by the programs measured later, so that closing this end
  // is the interpreter's end of input.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    setpgid(0, 0);
    dup2(ends[0], STDIN_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    close(ends[1]);
    execl("/bin/sh", "sh", "-c", "exec wine cmd", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[0]);
  return ends[1];
}

std::string command_name(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// The Wine session: every process this one adopted or started, itself left out.
std::vector<pid_t> session() {
  std::vector<pid_t> tree = bench::process_tree(getpid());
  tree.erase(std::remove(tree.begin(), tree.end(), getpid()), tree.end());
  return tree;
}

std::optional<pid_t> wineserver() {
  for (const pid_t pid : session())
    if (command_name(pid).starts_with("wineserver")) return pid;
  return std::nullopt;
}

// Unique set size: the pages only this process maps (private clean and
// dirty), what its end gives back. Unlike the PSS, it does not move when
// processes outside the session (other Wine prefixes) map the same files.
std::optional<long> uss_kib(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long kib = 0;
  bool found = false;
  while (rollup >> key) {
    long value = 0;
    if ((key == "Private_Clean:" || key == "Private_Dirty:") && rollup >> value) {
      kib += value;
      found = true;
    }
    rollup.ignore(1 << 16, '\n');
  }
  return found ? std::optional<long>(kib) : std::nullopt;
}

// The physical pages resident in the session, each counted once however
// many of its processes map it: what the session holds in memory, which no
// process outside it can shift (a sum of PSS moves whenever another Wine
// prefix maps the same files; a sum of private sizes drops when a second
// process maps a page that was one process's alone). Reading page frames
// needs root: nothing without it.
std::optional<long> session_resident_kib() {
  std::unordered_set<std::uint64_t> frames;
  const long page = sysconf(_SC_PAGESIZE);
  for (const pid_t pid : session()) {
    const std::string proc = "/proc/" + std::to_string(pid);
    const int pagemap = open((proc + "/pagemap").c_str(), O_RDONLY);
    if (pagemap < 0) continue;
    std::ifstream smaps(proc + "/smaps");
    std::string line;
    unsigned long long start = 0, end = 0;
    std::vector<std::uint64_t> entries;
    while (std::getline(smaps, line)) {
      unsigned long long from = 0, to = 0;
      long rss = 0;
      if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2) {
        start = from;
        end = to;
      } else if (std::sscanf(line.c_str(), "Rss: %ld", &rss) == 1 && rss > 0) {
        // Only the ranges with something resident: Wine reserves gigabytes.
        entries.resize((end - start) / page);
        const auto bytes = static_cast<ssize_t>(entries.size() * sizeof(std::uint64_t));
        if (pread(pagemap, entries.data(), bytes, static_cast<off_t>(start / page * 8)) != bytes)
          continue;
        for (const std::uint64_t entry : entries) {
          const std::uint64_t frame = entry & ((std::uint64_t{1} << 55) - 1);
          if ((entry >> 63) & 1 && frame != 0) frames.insert(frame);
        }
      }
    }
    close(pagemap);
  }
  if (frames.empty()) return std::nullopt;
  return static_cast<long>(frames.size()) * (page / 1024);
}

// The session is back where it was once every process that came up during a
// start has left again (Wine's desktop process leaves a moment after the last
// program). Empty when it is; else the names of those still there.
std::string wait_for_session(const std::set<pid_t>& before) {
  const auto until = Clock::now() + kSessionSettleTimeout;
  std::string staying;
  while (Clock::now() < until) {
    reap_adopted();
    staying.clear();
    for (const pid_t pid : session())
      if (!before.count(pid)) staying += " " + command_name(pid);
    if (staying.empty()) return {};
    std::this_thread::sleep_for(20ms);
  }
  return staying;
}

struct Sample {
  double ms = 0;
  double peak_rss_mib = 0;     // the program's process
  double rss_mib = 0;          // the program's process, idle
  double pss_mib = 0;          // the program's process, idle
  double uss_mib = 0;          // the program's process, idle
  double session_mib = 0;      // what the session's resident pages grew by, idle
  bool session_known = false;  // page frames can be read (as root)
  double server_mib = 0;       // what wineserver's resident memory grew by, idle
  double cpu = 0;              // percent of one core, idle: the program's process
  double session_cpu = 0;      // the whole session, the program included
  double server_cpu = 0;       // wineserver
  double x_cpu = 0;            // the X server
};

struct Subject {
  const char* name;
  std::vector<std::string> argv;
  std::vector<Sample> samples;
  std::set<std::string> companions;  // other processes up while it idled
};

class Bench {
 public:
  Bench(bench::WindowWatch& watch, std::optional<pid_t> x_server)
      : watch_(watch), x_server_(x_server) {}

  bool run(Subject& subject) {
    const auto list = session();
    const std::set<pid_t> before(list.begin(), list.end());
    const auto sample = measure(subject, before);
    if (const auto staying = wait_for_session(before); !staying.empty())
      std::fprintf(stderr, "wine_startup: still running after %s:%s\n", subject.name,
                   staying.c_str());
    if (!sample) {
      std::fprintf(stderr, "wine_startup: %s showed no window\n", subject.name);
      return false;
    }
    subject.samples.push_back(*sample);
    return true;
  }

 private:
  double cpu_of(pid_t pid) const { return pid > 0 ? bench::cpu_seconds(pid) : 0; }

  std::optional<Sample> measure(Subject& subject, const std::set<pid_t>& before) {
    const auto session_before = session_resident_kib();
    const auto server = wineserver();
    const long server_before = server ? status_kib(*server, "VmRSS").value_or(0) : 0;
    const auto started = Clock::now();
    const auto pid = bench::start_process(subject.argv);
    if (!pid) return std::nullopt;
    std::optional<Sample> sample;
    while (Clock::now() - started < bench::kWindowTimeout && bench::still_running(*pid)) {
      if (!watch_.has_viewable_window(*pid)) {
        std::this_thread::sleep_for(1ms);
        continue;
      }
      Sample s;
      s.ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      std::this_thread::sleep_for(kSettle);
      const auto peak = status_kib(*pid, "VmHWM");
      const bench::TreeTimes cpu_before = bench::tree_cpu_seconds(getpid());
      const double x_before = cpu_of(x_server_.value_or(0));
      const auto idle_start = Clock::now();
      std::this_thread::sleep_for(bench::kIdle);
      const bench::TreeTimes cpu_after = bench::tree_cpu_seconds(getpid());
      const double span = std::chrono::duration<double>(Clock::now() - idle_start).count();
      const auto percent_of = [&](pid_t p) {
        const auto at = [p](const bench::TreeTimes& t) {
          const auto it = t.find(p);
          return it == t.end() ? 0.0 : it->second;
        };
        return (at(cpu_after) - at(cpu_before)) * 100 / span;
      };
      s.cpu = percent_of(*pid);
      // This process itself is in the tree: leave its own time out.
      const auto without_self = [](bench::TreeTimes t) {
        t.erase(getpid());
        return t;
      };
      s.session_cpu =
          bench::cpu_seconds_between(without_self(cpu_before), without_self(cpu_after)) * 100 /
          span;
      if (server) s.server_cpu = percent_of(*server);
      s.x_cpu = (cpu_of(x_server_.value_or(0)) - x_before) * 100 / span;
      s.rss_mib = mib(status_kib(*pid, "VmRSS").value_or(0));
      s.pss_mib = mib(bench::pss_kib(*pid).value_or(0));
      s.uss_mib = mib(uss_kib(*pid).value_or(0));
      const auto session_after = session_resident_kib();
      if (session_before && session_after) {
        s.session_mib = mib(*session_after - *session_before);
        s.session_known = true;
      }
      for (const pid_t other : session())
        if (other != *pid && !before.count(other)) subject.companions.insert(command_name(other));
      if (server) s.server_mib = mib(status_kib(*server, "VmRSS").value_or(0) - server_before);
      if (peak) {
        s.peak_rss_mib = mib(*peak);
        sample = s;
      }
      break;
    }
    bench::end_process_group(*pid);
    return sample;
  }

  bench::WindowWatch& watch_;
  std::optional<pid_t> x_server_;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename Field>
std::vector<double> values(const Subject& s, Field field) {
  std::vector<double> v;
  for (const auto& sample : s.samples) v.push_back(sample.*field);
  return v;
}

// "median [lowest, highest]" of one figure over the rounds.
std::string spread(const std::vector<double>& v, const char* format) {
  char text[96];
  const std::string f = std::string(format) + " [" + format + ", " + format + "]";
  std::snprintf(text, sizeof text, f.c_str(), median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
  return text;
}

// One figure: each side's median, the ratio (or the difference) within each
// round, its median and range, and the goal when it has one.
void print(const char* what, const char* unit, const Subject& program, const Subject& bare,
           double Sample::*field, bool ratio, double goal) {
  std::vector<double> paired;
  for (std::size_t i = 0; i < program.samples.size(); ++i) {
    const double p = program.samples[i].*field, b = bare.samples[i].*field;
    paired.push_back(ratio ? (b != 0 ? p / b : 0) : p - b);
  }
  std::printf("  %-44s %s %8.2f %s, %s %8.2f %s, %s %s", what, program.name,
              median(values(program, field)), unit, bare.name, median(values(bare, field)), unit,
              ratio ? "ratio" : "difference", spread(paired, ratio ? "%.3f" : "%+.2f").c_str());
  if (goal > 0) {
    const double m = median(paired);
    std::printf(", goal <= %s%.2f: %s", ratio ? "" : "+", goal, m <= goal ? "met" : "NOT met");
  }
  std::printf("\n");
}

// The command that runs a Windows program under `wine` found on the PATH;
// the process keeps its pid from the shell down to the program itself.
std::vector<std::string> under_wine(std::vector<std::string> program_and_arguments) {
  std::vector<std::string> argv{"/bin/sh", "-c", "exec wine \"$@\"", "sh"};
  argv.insert(argv.end(), program_and_arguments.begin(), program_and_arguments.end());
  return argv;
}

void usage(const char* self) {
  std::fprintf(stderr, "usage: %s --program EXE --bare EXE --address URL [--repetitions N]\n",
               self);
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options{{"--repetitions", "5"}};
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  const int repetitions = std::atoi(options["--repetitions"].c_str());
  if (argc % 2 == 0 || options.size() != 4 || options["--program"].empty() ||
      options["--bare"].empty() || options["--address"].empty() || repetitions < 1) {
    usage(argv[0]);
    return 2;
  }
  bench::WindowWatch watch;
  Display* display = XOpenDisplay(nullptr);
  if (!watch.connected() || !display) {
    std::fprintf(stderr, "wine_startup: no X display (set DISPLAY)\n");
    return 1;
  }
  const auto x_server = bench::peer_pid(ConnectionNumber(display));
  if (!std::getenv("WINEPREFIX")) {
    std::fprintf(stderr, "wine_startup: set WINEPREFIX to the prefix to run in\n");
    return 1;
  }

  // Every process Wine spawns detaches from its parent; as their subreaper
  // this process gets them all, the wineserver's daemon included.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const std::string load_before = bench::load_average();
  if (!run_to_end({"/bin/sh", "-c", "exec wineserver -p"}) ||
      !run_to_end({"/bin/sh", "-c", "exec wine wineboot"})) {
    std::fprintf(stderr, "wine_startup: the Wine session did not start\n");
    run_to_end({"/bin/sh", "-c", "exec wineserver -k"});
    return 1;
  }
  const auto keeper = start_keeper();
  if (!keeper) {
    std::fprintf(stderr, "wine_startup: cannot start the session's keeper\n");
    run_to_end({"/bin/sh", "-c", "exec wineserver -k"});
    return 1;
  }
  // Up once it shows in the session (it takes a moment to start).
  const auto keeper_up = [] {
    for (const pid_t pid : session())
      if (command_name(pid) == "cmd.exe") return true;
    return false;
  };
  for (const auto until = Clock::now() + kSessionSettleTimeout;
       !keeper_up() && Clock::now() < until;)
    std::this_thread::sleep_for(20ms);
  Bench bench(watch, x_server);

  Subject bare{"bare.exe", under_wine({options["--bare"], options["--address"]}), {}, {}};
  Subject program{"qinglan.exe", under_wine({options["--program"]}), {}, {}};
  Subject nowhere{"bare.exe, no navigation", under_wine({options["--bare"]}), {}, {}};
  const std::vector<Subject*> round{&bare, &program, &nowhere};

  int status = 0;
  // One unmeasured start each: the prefix's first use of each program and of
  // the browser control, and the disk cache.
  for (Subject* s : round) bench.run(*s);
  for (Subject* s : round) {
    s->samples.clear();
    s->companions.clear();
  }
  for (int i = 0; i < repetitions && status == 0; ++i) {
    std::vector<Subject*> order = round;
    if (i % 2) std::reverse(order.begin(), order.end());
    for (Subject* s : order)
      if (!bench.run(*s)) status = 1;
  }
  close(*keeper);
  run_to_end({"/bin/sh", "-c", "exec wineserver -k"});
  reap_adopted();
  XCloseDisplay(display);
  if (status != 0) return status;

  std::printf(
      "wine_startup: qinglan.exe under Wine against a bare window with one browser control on "
      "%s; median of %d rounds [range], ratio or difference within each round; load %s before, "
      "%s after\n",
      options["--address"].c_str(), repetitions, load_before.c_str(),
      bench::load_average().c_str());
  for (const Subject* s : round) {
    std::string names;
    for (const auto& name : s->companions) names += " " + name;
    if (!names.empty()) std::printf("  beside %s, a start brought up:%s\n", s->name, names.c_str());
  }
  print("time until the first window shows:", "ms", program, bare, &Sample::ms, true,
        bench::kTimeGoal);
  print("peak RSS of the program's process:", "MiB", program, bare, &Sample::peak_rss_mib, true,
        bench::kMemoryGoal);
  print("RSS of the program's process, idle:", "MiB", program, bare, &Sample::rss_mib, true, 0);
  print("PSS of the program's process, idle:", "MiB", program, bare, &Sample::pss_mib, true,
        bench::kPssGoal);
  print("private memory (USS) of the process, idle:", "MiB", program, bare, &Sample::uss_mib, true,
        0);
  const auto session_known = [](const Subject& s) {
    return std::all_of(s.samples.begin(), s.samples.end(),
                       [](const Sample& sample) { return sample.session_known; });
  };
  if (session_known(program) && session_known(bare))
    print("memory the Wine session grew by:", "MiB", program, bare, &Sample::session_mib, true,
          bench::kPssGoal);
  else
    std::printf("  memory the Wine session grew by: not measured (page frames need root)\n");
  print("  of which wineserver:", "MiB", program, bare, &Sample::server_mib, false, 0);
  print("processor, idle, the program's process:", "%", program, bare, &Sample::cpu, false,
        bench::kIdleCpuGoal);
  print("processor, idle, the whole Wine session:", "%", program, bare, &Sample::session_cpu, false,
        0);
  print("  of which wineserver:", "%", program, bare, &Sample::server_cpu, false, 0);
  print("processor, idle, the X server:", "%", program, bare, &Sample::x_cpu, false, 0);
  std::printf("  what the navigation costs the bare window (bare against bare, no navigation):\n");
  print("time until the first window shows:", "ms", bare, nowhere, &Sample::ms, true, 0);
  print("peak RSS of the program's process:", "MiB", bare, nowhere, &Sample::peak_rss_mib, true, 0);
  if (session_known(bare) && session_known(nowhere))
    print("memory the Wine session grew by:", "MiB", bare, nowhere, &Sample::session_mib, true, 0);
  return 0;
}

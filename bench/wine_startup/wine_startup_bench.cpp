// Start-up of qinglan.exe under Wine against two yardsticks built beside it
// by the Windows build: a bare Win32 window holding one web-browser control
// hosted the same way (wine_bare_window.exe), and the floor prototype
// (wine_floor_prototype.exe), which makes 主窗口's native controls from its
// description with the same fonts and nothing else, all at start or the first
// page only. All are started by `wine` in one Wine prefix on one X server.
//
// Per start: the time from the start of `wine` until a window of the program
// is viewable, the peak resident memory of the program's process; for the
// bare window and qinglan.exe also, idle with 主窗口's banner scrolling, the
// processor time of the program, wineserver, the whole session and the X
// server, and the program's resident, proportional and private memory and
// what the session's resident memory grew by. In separate starts, so that
// tracing does not touch those figures, the requests made to wineserver
// during start-up and per idle second, counted from the trace of a
// wineserver started with -d1.
//
// The window is looked for in the process tree of the start: `wine` may run
// the program in another process than the one it was started as (a 32-bit
// loader handing a 64-bit program on), and every process Wine spawns is
// adopted by this one.
//
// The session is kept warm and the same for every start: this process starts
// a persistent wineserver, the prefix's services (wineboot) and a program
// that stays for the whole run, so that Wine's desktop process stays too, and
// adopts every process they spawn (it is their subreaper), so that all a
// start adds is in its process tree. The starts of a round take turns, the
// order reversed each round; figures are medians of the rounds, ratios (or
// differences) taken within each round.
//
// Run by scripts/bench-windows.sh with DISPLAY, WINEPREFIX and the demo
// server set up:
//   wine_startup_bench --program EXE --bare EXE --floor EXE --address URL
//                      [--repetitions N]
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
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
#include "bench/wine_startup/server_requests.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The page and the texts load after the window shows; the peak is read this
// long after, the same for all.
constexpr auto kSettle = 3s;
// Idle processor time and requests are taken over this span after the
// settling: long enough for a few hundred ticks of the banner.
constexpr auto kIdleSpan = 10s;
// The goals under Wine beside those of the Linux program: memory against the
// floor prototype (the same controls, nothing else) and, at most, the bare
// window; idle with the program's wineserver and X server work counted too.
constexpr double kMemoryGoalAgainstFloor = 1.10;
constexpr double kMemoryGoalAgainstBare = 1.35;
constexpr double kIdleCpuGoalWithServers = 1.5;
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
  double load = 0;             // the machine's load average when it started
};

// Requests to wineserver, from a traced start.
struct Requests {
  double startup_process = 0;  // from the start until the window is viewable
  double startup_all = 0;      // the same, every process of the session
  double idle_process = 0;     // per second of idle
  double idle_all = 0;
};

struct Subject {
  const char* name;
  std::vector<std::string> argv;
  bool idles;  // idle figures are taken (the floor prototypes do nothing idle)
  std::vector<Sample> samples;
  std::vector<Requests> requests;
  std::set<std::string> companions;  // other processes up while it idled
};

double load_now() {
  std::ifstream loadavg("/proc/loadavg");
  double one = 0;
  loadavg >> one;
  return one;
}

// The Wine session: a persistent wineserver (traced into a file, or not),
// the prefix's services and the keeper.
class Session {
 public:
  ~Session() { stop(); }

  bool start(const std::string& trace_path) {
    if (trace_path.empty()) {
      if (!run_to_end({"/bin/sh", "-c", "exec wineserver -p"})) return false;
    } else {
      // In the foreground of its own process, its trace to the file; the
      // services start only once it listens, or they would start their own.
      const auto server =
          bench::start_process({"/bin/sh", "-c", "exec wineserver -f -p -d1 2>\"$0\"", trace_path});
      if (!server) return false;
      // It works in a folder of its own, the socket there once it listens.
      const std::string socket = "/proc/" + std::to_string(*server) + "/cwd/socket";
      struct stat info {};
      for (const auto until = Clock::now() + kSessionSettleTimeout;
           stat(socket.c_str(), &info) != 0 && Clock::now() < until;)
        std::this_thread::sleep_for(20ms);
      if (stat(socket.c_str(), &info) != 0) return false;
    }
    if (!run_to_end({"/bin/sh", "-c", "exec wine wineboot"})) return false;
    keeper_ = start_keeper();
    if (!keeper_) return false;
    // Up once it shows in the session (it takes a moment to start).
    const auto keeper_up = [] {
      for (const pid_t pid : session())
        if (command_name(pid) == "cmd.exe") return true;
      return false;
    };
    for (const auto until = Clock::now() + kSessionSettleTimeout;
         !keeper_up() && Clock::now() < until;)
      std::this_thread::sleep_for(20ms);
    return true;
  }

  void stop() {
    if (keeper_) close(*keeper_);
    keeper_.reset();
    run_to_end({"/bin/sh", "-c", "exec wineserver -k"});
    for (const auto until = Clock::now() + kSessionSettleTimeout;
         !session().empty() && Clock::now() < until;) {
      reap_adopted();
      std::this_thread::sleep_for(20ms);
    }
    reap_adopted();
  }

 private:
  std::optional<int> keeper_;
};

class Bench {
 public:
  Bench(bench::WindowWatch& watch, std::optional<pid_t> x_server)
      : watch_(watch), x_server_(x_server) {}

  // Counts requests from now on, from the trace at `path`; empty: measures.
  void trace_into(const std::string& path) {
    trace_ = path.empty() ? std::nullopt : std::optional<bench::ServerTrace>(path);
  }

  bool run(Subject& subject) {
    const auto list = session();
    const std::set<pid_t> before(list.begin(), list.end());
    const bool shown = trace_ ? count(subject, before) : measure(subject, before);
    if (const auto staying = wait_for_session(before); !staying.empty())
      std::fprintf(stderr, "wine_startup: still running after %s:%s\n", subject.name,
                   staying.c_str());
    if (!shown) std::fprintf(stderr, "wine_startup: %s showed no window\n", subject.name);
    return shown;
  }

 private:
  double cpu_of(pid_t pid) const { return pid > 0 ? bench::cpu_seconds(pid) : 0; }

  // Starts the subject and waits until a window of a process of this start
  // is viewable: the process `wine` was started as, or one that came up in
  // the session since (a loader may hand the program on to another process).
  struct Start {
    pid_t started = 0;
    pid_t program = 0;  // the process that owns the window; 0: none showed
    double ms = 0;
  };
  Start start_until_shown(const Subject& subject, const std::set<pid_t>& before) {
    Start s;
    const auto started = Clock::now();
    const auto pid = bench::start_process(subject.argv);
    if (!pid) return s;
    s.started = *pid;
    auto next_check = started;
    while (Clock::now() - started < bench::kWindowTimeout) {
      for (const pid_t candidate : watch_.viewable_window_pids()) {
        if (before.count(candidate)) continue;
        const auto tree = candidate == *pid ? std::vector<pid_t>{} : session();
        if (candidate == *pid || std::find(tree.begin(), tree.end(), candidate) != tree.end()) {
          s.program = candidate;
          s.ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
          return s;
        }
      }
      if (Clock::now() >= next_check) {
        // Gone, and nothing it started is left either: it will show nothing.
        if (!bench::still_running(*pid) && new_in_session(before).empty()) return s;
        next_check = Clock::now() + 100ms;
      }
      std::this_thread::sleep_for(1ms);
    }
    return s;
  }

  static std::vector<pid_t> new_in_session(const std::set<pid_t>& before) {
    std::vector<pid_t> fresh;
    for (const pid_t pid : session())
      if (!before.count(pid)) fresh.push_back(pid);
    return fresh;
  }

  static void end(const Start& s) {
    if (s.program > 0 && s.program != s.started) kill(s.program, SIGTERM);
    if (s.started > 0) bench::end_process_group(s.started);
  }

  bool measure(Subject& subject, const std::set<pid_t>& before) {
    const auto session_before = session_resident_kib();
    const auto server = wineserver();
    const long server_before = server ? status_kib(*server, "VmRSS").value_or(0) : 0;
    Sample s;
    s.load = load_now();
    const Start start = start_until_shown(subject, before);
    const pid_t pid = start.program;
    if (pid == 0) {
      end(start);
      return false;
    }
    s.ms = start.ms;
    std::this_thread::sleep_for(kSettle);
    const auto peak = status_kib(pid, "VmHWM");
    if (subject.idles) {
      const bench::TreeTimes cpu_before = bench::tree_cpu_seconds(getpid());
      const double x_before = cpu_of(x_server_.value_or(0));
      const auto idle_start = Clock::now();
      std::this_thread::sleep_for(kIdleSpan);
      const bench::TreeTimes cpu_after = bench::tree_cpu_seconds(getpid());
      const double x_after = cpu_of(x_server_.value_or(0));
      const double span = std::chrono::duration<double>(Clock::now() - idle_start).count();
      const auto percent_of = [&](pid_t p) {
        const auto at = [p](const bench::TreeTimes& t) {
          const auto it = t.find(p);
          return it == t.end() ? 0.0 : it->second;
        };
        return (at(cpu_after) - at(cpu_before)) * 100 / span;
      };
      s.cpu = percent_of(pid);
      // This process itself is in the tree: leave its own time out.
      const auto without_self = [](bench::TreeTimes t) {
        t.erase(getpid());
        return t;
      };
      s.session_cpu =
          bench::cpu_seconds_between(without_self(cpu_before), without_self(cpu_after)) * 100 /
          span;
      if (server) s.server_cpu = percent_of(*server);
      s.x_cpu = (x_after - x_before) * 100 / span;
    }
    s.rss_mib = mib(status_kib(pid, "VmRSS").value_or(0));
    s.pss_mib = mib(bench::pss_kib(pid).value_or(0));
    s.uss_mib = mib(uss_kib(pid).value_or(0));
    const auto session_after = session_resident_kib();
    if (session_before && session_after) {
      s.session_mib = mib(*session_after - *session_before);
      s.session_known = true;
    }
    for (const pid_t other : session())
      if (other != pid && other != start.started && !before.count(other))
        subject.companions.insert(command_name(other));
    if (server) s.server_mib = mib(status_kib(*server, "VmRSS").value_or(0) - server_before);
    end(start);
    if (!peak) return false;
    s.peak_rss_mib = mib(*peak);
    subject.samples.push_back(s);
    return true;
  }

  // The same start traced: requests until the window shows, and per second
  // of idle for the subjects that idle.
  bool count(Subject& subject, const std::set<pid_t>& before) {
    bench::ServerTrace& trace = *trace_;
    const long long started = trace.mark();
    const Start start = start_until_shown(subject, before);
    const long long shown = trace.mark();
    if (start.program == 0) {
      end(start);
      return false;
    }
    std::set<pid_t> threads = bench::unix_threads_of(start.program);
    std::this_thread::sleep_for(kSettle);
    Requests r;
    if (subject.idles) {
      const long long idle_from = trace.mark();
      const auto idle_start = Clock::now();
      std::this_thread::sleep_for(kIdleSpan);
      const long long idle_to = trace.mark();
      const double span = std::chrono::duration<double>(Clock::now() - idle_start).count();
      threads.merge(bench::unix_threads_of(start.program));
      const auto idle = trace.count(idle_from, idle_to, threads);
      r.idle_process = static_cast<double>(idle.process) / span;
      r.idle_all = static_cast<double>(idle.all) / span;
    }
    threads.merge(bench::unix_threads_of(start.program));
    const auto startup = trace.count(started, shown, threads);
    r.startup_process = static_cast<double>(startup.process);
    r.startup_all = static_cast<double>(startup.all);
    subject.requests.push_back(r);
    end(start);
    return true;
  }

  bench::WindowWatch& watch_;
  std::optional<pid_t> x_server_;
  std::optional<bench::ServerTrace> trace_;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename Record, typename Field>
std::vector<double> values(const std::vector<Record>& records, Field field) {
  std::vector<double> v;
  v.reserve(records.size());
  for (const auto& record : records) v.push_back(record.*field);
  return v;
}

// "median [lowest, highest]" of one figure over the rounds.
std::string spread(const std::vector<double>& v, const char* format) {
  if (v.empty()) return "—";
  char text[96];
  const std::string f = std::string(format) + " [" + format + ", " + format + "]";
  std::snprintf(text, sizeof text, f.c_str(), median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
  return text;
}

// One figure within each round: the subject's against the reference's, as a
// ratio or a difference.
std::vector<double> paired(const Subject& subject, const Subject& reference, double Sample::*field,
                           bool ratio) {
  std::vector<double> v;
  const auto n = std::min(subject.samples.size(), reference.samples.size());
  for (std::size_t i = 0; i < n; ++i) {
    const double a = subject.samples[i].*field, b = reference.samples[i].*field;
    v.push_back(ratio ? (b != 0 ? a / b : 0) : a - b);
  }
  return v;
}

// The idle processor time of the program, wineserver and the X server
// together, within each round.
std::vector<double> idle_with_servers(const Subject& subject, const Subject& reference) {
  std::vector<double> v;
  const auto n = std::min(subject.samples.size(), reference.samples.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Sample& a = subject.samples[i];
    const Sample& b = reference.samples[i];
    v.push_back((a.cpu + a.server_cpu + a.x_cpu) - (b.cpu + b.server_cpu + b.x_cpu));
  }
  return v;
}

// One figure of the details: each side's median, the ratio (or the
// difference) within each round, its median and range.
void print(const char* what, const char* unit, const Subject& program, const Subject& bare,
           double Sample::*field, bool ratio) {
  std::printf("  %-44s %s %8.2f %s, %s %8.2f %s, %s %s\n", what, program.name,
              median(values(program.samples, field)), unit, bare.name,
              median(values(bare.samples, field)), unit, ratio ? "ratio" : "difference",
              spread(paired(program, bare, field, ratio), ratio ? "%.3f" : "%+.2f").c_str());
}

void goal(const char* what, const std::vector<double>& v, double limit, const char* format) {
  const std::string figure = spread(v, format);
  std::printf("  %-64s %-26s %s\n", what, figure.c_str(),
              v.empty()            ? "not measured"
              : median(v) <= limit ? "met"
                                   : "NOT met");
}

std::string requests_cell(const Subject& s, double Requests::*process, double Requests::*all,
                          const char* format) {
  if (s.requests.empty()) return "—";
  char text[64];
  const std::string f = std::string(format) + " / " + format;
  std::snprintf(text, sizeof text, f.c_str(), median(values(s.requests, process)),
                median(values(s.requests, all)));
  return text;
}

void row(const char* figure, const std::vector<std::string>& cells) {
  std::printf("| %s |", figure);
  for (const auto& cell : cells) std::printf(" %s |", cell.c_str());
  std::printf("\n");
}

void report(const Subject& bare, const Subject& floor, const Subject& first_page,
            const Subject& program, const std::string& address, int rounds, int counted) {
  std::vector<double> loads;
  for (const Subject* s : {&bare, &floor, &first_page, &program})
    for (const Sample& sample : s->samples) loads.push_back(sample.load);
  std::printf(
      "wine_startup: qinglan.exe under Wine against a bare window with one browser control and "
      "the floor prototype (主窗口's controls and fonts, nothing else) on %s; medians of %d "
      "rounds [range], ratios within each round; requests from %d traced start(s) each; load "
      "average during the run %s on %ld cores\n\n",
      address.c_str(), rounds, counted, spread(loads, "%.1f").c_str(),
      sysconf(_SC_NPROCESSORS_ONLN));
  for (const Subject* s : {&bare, &floor, &first_page, &program}) {
    std::string names;
    for (const auto& name : s->companions) names += " " + name;
    if (!names.empty()) std::printf("beside %s, a start brought up:%s\n", s->name, names.c_str());
  }
  const auto ratio_cell = [&](const Subject& s, double Sample::*field) {
    return spread(paired(s, bare, field, true), "%.2f×");
  };
  const auto absolute = [](const Subject& s, double Sample::*field, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, median(values(s.samples, field)));
    return std::string(text);
  };
  row("", {bare.name, floor.name, first_page.name, program.name});
  row("---", {"---", "---", "---", "---"});
  row("start-up", {absolute(bare, &Sample::ms, "%.0f ms (1)"), ratio_cell(floor, &Sample::ms),
                   ratio_cell(first_page, &Sample::ms), ratio_cell(program, &Sample::ms)});
  row("peak RSS",
      {absolute(bare, &Sample::peak_rss_mib, "%.1f MiB (1)"),
       ratio_cell(floor, &Sample::peak_rss_mib), ratio_cell(first_page, &Sample::peak_rss_mib),
       ratio_cell(program, &Sample::peak_rss_mib)});
  const auto startup_requests = [](const Subject& s) {
    return requests_cell(s, &Requests::startup_process, &Requests::startup_all, "%.0f");
  };
  row("wineserver requests during start-up: the process / the session",
      {startup_requests(bare), startup_requests(floor), startup_requests(first_page),
       startup_requests(program)});
  const auto idle_requests = [](const Subject& s) {
    return s.idles ? requests_cell(s, &Requests::idle_process, &Requests::idle_all, "%.0f")
                   : std::string("—");
  };
  row("wineserver requests per idle second: the process / the session",
      {idle_requests(bare), idle_requests(floor), idle_requests(first_page),
       idle_requests(program)});
  const auto above = [&](double Sample::*field) {
    return median(paired(program, bare, field, false));
  };
  char bare_idle[64], program_idle[64];
  std::snprintf(bare_idle, sizeof bare_idle, "%.2f / %.2f / %.2f (absolute)",
                median(values(bare.samples, &Sample::cpu)),
                median(values(bare.samples, &Sample::server_cpu)),
                median(values(bare.samples, &Sample::x_cpu)));
  std::snprintf(program_idle, sizeof program_idle, "%+.2f / %+.2f / %+.2f", above(&Sample::cpu),
                above(&Sample::server_cpu), above(&Sample::x_cpu));
  row("idle, % of a core above bare: program / wineserver / X",
      {bare_idle, "—", "—", program_idle});

  std::printf("\ngoals (qinglan.exe; median [range] within each round):\n");
  goal("start-up <= 1.25 x the bare window", paired(program, bare, &Sample::ms, true),
       bench::kTimeGoal, "%.2f");
  goal("peak RSS <= 1.10 x the floor prototype",
       paired(program, floor, &Sample::peak_rss_mib, true), kMemoryGoalAgainstFloor, "%.3f");
  goal("peak RSS <= 1.35 x the bare window", paired(program, bare, &Sample::peak_rss_mib, true),
       kMemoryGoalAgainstBare, "%.3f");
  goal("idle: program <= +1 % of a core above the bare window",
       paired(program, bare, &Sample::cpu, false), bench::kIdleCpuGoal, "%+.2f");
  goal("idle: program + wineserver + X <= +1.5 % above the bare window",
       idle_with_servers(program, bare), kIdleCpuGoalWithServers, "%+.2f");

  std::printf("\ndetails, qinglan.exe against the bare window:\n");
  print("time until the first window shows:", "ms", program, bare, &Sample::ms, true);
  print("peak RSS of the program's process:", "MiB", program, bare, &Sample::peak_rss_mib, true);
  print("RSS of the program's process, idle:", "MiB", program, bare, &Sample::rss_mib, true);
  print("PSS of the program's process, idle:", "MiB", program, bare, &Sample::pss_mib, true);
  print("private memory (USS) of the process, idle:", "MiB", program, bare, &Sample::uss_mib, true);
  const auto session_known = [](const Subject& s) {
    return std::all_of(s.samples.begin(), s.samples.end(),
                       [](const Sample& sample) { return sample.session_known; });
  };
  if (session_known(program) && session_known(bare))
    print("memory the Wine session grew by:", "MiB", program, bare, &Sample::session_mib, true);
  else
    std::printf("  memory the Wine session grew by: not measured (page frames need root)\n");
  print("  of which wineserver:", "MiB", program, bare, &Sample::server_mib, false);
  print("processor, idle, the program's process:", "%", program, bare, &Sample::cpu, false);
  print("processor, idle, the whole Wine session:", "%", program, bare, &Sample::session_cpu,
        false);
  print("  of which wineserver:", "%", program, bare, &Sample::server_cpu, false);
  print("processor, idle, the X server:", "%", program, bare, &Sample::x_cpu, false);
  std::printf("details, qinglan.exe against the floor prototype (all at start):\n");
  print("time until the first window shows:", "ms", program, floor, &Sample::ms, true);
  print("peak RSS of the program's process:", "MiB", program, floor, &Sample::peak_rss_mib, true);
  print("private memory (USS) of the process:", "MiB", program, floor, &Sample::uss_mib, true);
}

// The command that runs a Windows program under `wine` found on the PATH.
std::vector<std::string> under_wine(std::vector<std::string> program_and_arguments) {
  std::vector<std::string> argv{"/bin/sh", "-c", "exec wine \"$@\"", "sh"};
  argv.insert(argv.end(), program_and_arguments.begin(), program_and_arguments.end());
  return argv;
}

void usage(const char* self) {
  std::fprintf(stderr,
               "usage: %s --program EXE --bare EXE --floor EXE --address URL [--repetitions N] "
               "[--traced-starts N]\n",
               self);
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options{{"--repetitions", "5"}, {"--traced-starts", "1"}};
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  const int repetitions = std::atoi(options["--repetitions"].c_str());
  const int traced_starts = std::atoi(options["--traced-starts"].c_str());
  if (argc % 2 == 0 || options.size() != 6 || options["--program"].empty() ||
      options["--bare"].empty() || options["--floor"].empty() || options["--address"].empty() ||
      repetitions < 1 || traced_starts < 0) {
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
  const std::string& address = options["--address"];
  Subject bare{"bare.exe", under_wine({options["--bare"], address}), true, {}, {}, {}};
  Subject floor{
      "floor, all at start", under_wine({options["--floor"], address}), false, {}, {}, {}};
  Subject first_page{"floor, first page only",
                     under_wine({options["--floor"], "--first-page-only", address}),
                     false,
                     {},
                     {},
                     {}};
  Subject program{"qinglan.exe", under_wine({options["--program"]}), true, {}, {}, {}};
  const std::vector<Subject*> round{&bare, &floor, &first_page, &program};
  Bench bench(watch, x_server);

  // One unmeasured start each in a fresh session: the prefix's first use of
  // each program and of the browser control, and the disk cache.
  const auto warm_up = [&](bool traced) {
    for (Subject* s : round) bench.run(*s);
    for (Subject* s : round) {
      if (traced) {
        s->requests.clear();
      } else {
        s->samples.clear();
        s->companions.clear();
      }
    }
  };
  int status = 0;
  {
    Session session;
    if (!session.start({})) {
      std::fprintf(stderr, "wine_startup: the Wine session did not start\n");
      return 1;
    }
    warm_up(false);
    for (int i = 0; i < repetitions && status == 0; ++i) {
      std::vector<Subject*> order = round;
      if (i % 2) std::reverse(order.begin(), order.end());
      for (Subject* s : order)
        if (!bench.run(*s)) status = 1;
    }
  }
  // The requests, in a session of their own whose wineserver traces them.
  char trace_path[] = "/tmp/wine_startup_trace.XXXXXX";
  const int trace_fd = mkstemp(trace_path);
  if (status == 0 && traced_starts > 0 && trace_fd >= 0) {
    close(trace_fd);
    Session session;
    if (!session.start(trace_path)) {
      std::fprintf(stderr, "wine_startup: the traced Wine session did not start\n");
      status = 1;
    } else {
      bench.trace_into(trace_path);
      warm_up(true);
      for (int i = 0; i < traced_starts && status == 0; ++i)
        for (Subject* s : round)
          if (!bench.run(*s)) status = 1;
    }
  }
  if (trace_fd >= 0) unlink(trace_path);
  reap_adopted();
  XCloseDisplay(display);
  if (status != 0) return status;
  report(bare, floor, first_page, program, address, repetitions, traced_starts);
  return 0;
}

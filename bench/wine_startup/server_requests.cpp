#include "server_requests.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>

namespace bench {
namespace {

// "0108: name( ..." is a request; "0108: name() = ..." its reply; lines with
// a '*' after the id are the server's own notes (a wake-up, an ended thread).
struct Line {
  std::string_view thread;
  std::string_view name;
  bool request = false;
};

Line parse(std::string_view text) {
  Line line;
  const auto colon = text.find(": ");
  if (colon == std::string_view::npos || colon == 0 || colon > 8) return line;
  line.thread = text.substr(0, colon);
  const std::string_view rest = text.substr(colon + 2);
  const auto paren = rest.find('(');
  if (paren == std::string_view::npos || paren == 0 || paren + 1 >= rest.size()) return line;
  line.name = rest.substr(0, paren);
  for (const char c : line.name)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return Line{};
  line.request = rest[paren + 1] != ')';
  return line;
}

// The number after `key` in a line, 0 when it has none.
long number_after(std::string_view text, std::string_view key, int base) {
  const auto at = text.find(key);
  if (at == std::string_view::npos) return 0;
  return std::strtol(std::string(text.substr(at + key.size(), 16)).c_str(), nullptr, base);
}

template <typename EachLine>
void read_span(const std::string& path, long long from, long long to, EachLine each) {
  std::ifstream trace(path);
  trace.seekg(from);
  std::string text;
  while (trace.tellg() >= 0 && trace.tellg() < to && std::getline(trace, text)) each(text);
}

}  // namespace

long long ServerTrace::mark() const {
  struct stat info {};
  return stat(path_.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

void ServerTrace::learn_threads(long long end) {
  if (end <= learned_) return;
  read_span(path_, learned_, end, [this](const std::string& text) {
    const Line line = parse(text);
    if (line.name.empty()) return;
    const std::string thread(line.thread);
    if (line.request && (line.name == "init_first_thread" || line.name == "init_thread"))
      unix_tid_[thread] = static_cast<pid_t>(number_after(text, "unix_tid=", 10));
    else if (!line.request && line.name == "new_thread") {
      // "new_thread() = 0 { tid=010c, ..." from the thread that made it.
      char id[16] = {};
      const long tid = number_after(text, "{ tid=", 16);
      std::snprintf(id, sizeof id, "%04lx", tid);
      created_by_[id] = thread;
    }
  });
  learned_ = end;
}

ServerTrace::Count ServerTrace::count(long long from, long long to,
                                      const std::set<pid_t>& unix_threads) {
  learn_threads(to);
  std::map<std::string, bool> theirs;
  const auto belongs = [&](const std::string& thread) {
    if (const auto it = theirs.find(thread); it != theirs.end()) return it->second;
    // A thread is the process's when its Unix id is one of the process's, or
    // when a thread of the process made it (one that ended is no longer listed).
    bool yes = false;
    std::string current = thread;
    for (int depth = 0; depth < 8 && !yes; ++depth) {
      if (const auto it = unix_tid_.find(current);
          it != unix_tid_.end() && unix_threads.count(it->second))
        yes = true;
      const auto creator = created_by_.find(current);
      if (creator == created_by_.end()) break;
      current = creator->second;
    }
    theirs[thread] = yes;
    return yes;
  };
  Count n;
  read_span(path_, from, to, [&](const std::string& text) {
    const Line line = parse(text);
    if (!line.request) return;
    ++n.all;
    if (belongs(std::string(line.thread))) ++n.process;
  });
  return n;
}

std::set<pid_t> unix_threads_of(pid_t pid) {
  std::set<pid_t> threads{pid};
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return threads;
  while (const dirent* entry = readdir(dir.get()))
    if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
      threads.insert(std::atoi(entry->d_name));
  return threads;
}

}  // namespace bench

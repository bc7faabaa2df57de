// Counting the requests Wine's processes make to wineserver, from the trace a
// wineserver started with -d1 writes (one line per request and one per reply,
// each led by the server's id of the thread that made it).
#pragma once

#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace bench {

class ServerTrace {
 public:
  explicit ServerTrace(std::string path) : path_(std::move(path)) {}

  // Where the trace ends now: marks taken before and after a span.
  long long mark() const;

  // Learns the threads the trace introduces (the server's thread id against
  // the Unix one) up to `end`, reading on from where the last call stopped.
  void learn_threads(long long end);

  struct Count {
    long long all = 0;      // every thread of the session
    long long process = 0;  // the threads of the process asked about
  };
  // Requests between two marks; `unix_threads` are the Unix thread ids of
  // the process asked about (its main thread's id is its pid).
  Count count(long long from, long long to, const std::set<pid_t>& unix_threads);

 private:
  std::string path_;
  long long learned_ = 0;
  // Server thread id (hex as traced) -> Unix thread id.
  std::map<std::string, pid_t> unix_tid_;
  // Server thread id -> the server thread id that created it.
  std::map<std::string, std::string> created_by_;
};

// The Unix thread ids of a running process.
std::set<pid_t> unix_threads_of(pid_t pid);

}  // namespace bench

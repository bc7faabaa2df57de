// Fixed pages by path on the loopback server, for tests and benchmarks that
// need a web or text server: every connection gets one answer (the page, or
// 404 for another path) and is closed; the path of every request is recorded.
// A page can be made to drip out slowly, as from a server on a bad line, or
// to wait before it starts, as from a server far away.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace qinglan::testing {

struct Page {
  // Implicit, so that a table of paths and bodies reads plainly: {{"/a.txt", "text"}}.
  Page(std::string body) : body(std::move(body)) {}
  Page(const char* body) : body(body) {}
  Page(std::string contentType, std::string body)
      : contentType(std::move(contentType)), body(std::move(body)) {}

  std::string contentType = "text/html";
  std::string body;
};

// The session that serves the pages; it must outlive the server using it.
class Pages {
 public:
  explicit Pages(std::map<std::string, Page> pages = {}) : pages_(std::move(pages)) {}

  LoopbackServer::Session session();
  void set(const std::string& path, Page page);
  // The answer for `path` goes out a byte at a time, this many a second.
  void set_drip(const std::string& path, int bytes_per_second);
  // The answer for `path` starts this long after its request has been read.
  void set_delay(const std::string& path, std::chrono::milliseconds delay);
  std::vector<std::string> paths_asked() const;
  int times_asked(const std::string& path) const;
  // Answers for `path` that have gone out completely.
  int times_answered(const std::string& path) const;

 private:
  void answer(LoopbackConnection& connection);

  mutable std::mutex mutex_;
  std::map<std::string, Page> pages_;
  std::map<std::string, int> drips_;
  std::map<std::string, std::chrono::milliseconds> delays_;
  std::vector<std::string> paths_;
  std::vector<std::string> answered_;
};

// The pages and a server that serves them.
class PageServer {
 public:
  explicit PageServer(std::map<std::string, Page> pages = {})
      : pages_(std::move(pages)), server_(pages_.session()) {}

  // "http://127.0.0.1:<port>", without a path.
  std::string address() const { return server_.url(""); }
  void set(const std::string& path, Page page) { pages_.set(path, std::move(page)); }
  void set_drip(const std::string& path, int bytes_per_second) {
    pages_.set_drip(path, bytes_per_second);
  }
  void set_delay(const std::string& path, std::chrono::milliseconds delay) {
    pages_.set_delay(path, delay);
  }
  std::vector<std::string> paths_asked() const { return pages_.paths_asked(); }
  int times_asked(const std::string& path) const { return pages_.times_asked(path); }
  int times_answered(const std::string& path) const { return pages_.times_answered(path); }

 private:
  Pages pages_;
  LoopbackServer server_;  // declared last: stops before the pages go
};

}  // namespace qinglan::testing

// A small HTTP server on 127.0.0.1 for tests: fixed bodies by path, every
// request's path recorded. Each connection is served on its own thread, so
// idle connections the browser opens ahead of time block nothing.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qinglan::web::testing {

class PageServer {
 public:
  struct Page {
    std::string contentType;
    std::string body;
  };

  explicit PageServer(std::map<std::string, Page> pages);
  ~PageServer();

  // "http://127.0.0.1:<port>"
  std::string base() const;
  std::vector<std::string> requestedPaths() const;
  int requestsFor(const std::string& path) const;

 private:
  void acceptLoop();
  void serve(int connection);

  const std::map<std::string, Page> pages_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::vector<std::string> requested_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace qinglan::web::testing

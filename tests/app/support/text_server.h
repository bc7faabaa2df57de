// A tiny HTTP server on 127.0.0.1 (ephemeral port) that answers GET requests
// with fixed bodies by path, 404 for other paths, and records the paths asked.
// Each connection is served on its own thread, so a slow answer holds up no
// other request.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qinglan::testing {

class TextServer {
 public:
  explicit TextServer(std::map<std::string, std::string> bodies);
  ~TextServer();
  TextServer(const TextServer&) = delete;
  TextServer& operator=(const TextServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string address() const;
  void setBody(const std::string& path, std::string body);
  // The answer for `path` goes out a byte at a time, this many a second.
  void setDrip(const std::string& path, int bytesPerSecond);
  // Answers for `path` that have gone out completely.
  int timesAnswered(const std::string& path) const;
  std::vector<std::string> pathsAsked() const;
  int timesAsked(const std::string& path) const;

 private:
  void serve();
  void answer(int connection);

  std::map<std::string, std::string> bodies_;
  std::map<std::string, int> drips_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::vector<std::string> answered_;
  std::vector<std::thread> connections_;
  std::thread thread_;
};

// An address on 127.0.0.1 where nothing listens.
std::string unreachable_address();

}  // namespace qinglan::testing

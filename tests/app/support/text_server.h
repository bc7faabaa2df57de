// A tiny HTTP server on 127.0.0.1 (ephemeral port) that answers GET requests
// with fixed bodies by path, 404 for other paths, and records the paths asked.
#pragma once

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
  std::vector<std::string> pathsAsked() const;
  int timesAsked(const std::string& path) const;

 private:
  void serve();
  void answer(int connection);

  std::map<std::string, std::string> bodies_;
  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::thread thread_;
};

// An address on 127.0.0.1 where nothing listens.
std::string unreachable_address();

}  // namespace qinglan::testing

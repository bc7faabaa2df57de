#include "tests/support/page_server.h"

#include <algorithm>

namespace qinglan::testing {

LoopbackServer::Session Pages::session() {
  return [this](LoopbackConnection& connection) { answer(connection); };
}

void Pages::set(const std::string& path, Page page) {
  std::lock_guard lock(mutex_);
  pages_.insert_or_assign(path, std::move(page));
}

std::vector<std::string> Pages::paths_asked() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

int Pages::times_asked(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(paths_.begin(), paths_.end(), path));
}

void Pages::answer(LoopbackConnection& connection) {
  const std::string request = connection.read_request();
  const auto start = request.find(' ');
  const auto end = request.find(' ', start + 1);
  if (start == std::string::npos || end == std::string::npos) return;
  const std::string path = request.substr(start + 1, end - start - 1);
  Page page{"text/plain", ""};
  std::string status = "404 Not Found";
  {
    std::lock_guard lock(mutex_);
    paths_.push_back(path);
    if (auto found = pages_.find(path); found != pages_.end()) {
      page = found->second;
      status = "200 OK";
    }
  }
  connection.send(http_response(page.body, status, "Content-Type: " + page.contentType + "\r\n"));
}

}  // namespace qinglan::testing

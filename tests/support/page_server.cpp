/*
 * Serves a Pages table as a LoopbackServer session: each connection reads one request, takes the
 * path from its request line, and answers with that page or a 404. The page, drip and delay tables
 * and the records of paths asked and answered share one mutex, since sessions run on the server's
 * threads while a test changes or reads them. A path is recorded as asked when its request is
 * parsed, and as answered only once its whole response has gone out.
 */
#include "tests/support/page_server.h"

#include <algorithm>
#include <chrono>

namespace qinglan::testing {

LoopbackServer::Session Pages::session() {
  // Captures `this`, so the Pages must outlive any server running this session.
  return [this](LoopbackConnection& connection) { answer(connection); };
}

void Pages::set(const std::string& path, Page page) {
  std::lock_guard lock(mutex_);
  // Replaces any page already set for the same path.
  pages_.insert_or_assign(path, std::move(page));
}

void Pages::set_drip(const std::string& path, int bytes_per_second) {
  std::lock_guard lock(mutex_);
  drips_[path] = bytes_per_second;
}

void Pages::set_delay(const std::string& path, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delays_[path] = delay;
}

int Pages::times_answered(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(answered_.begin(), answered_.end(), path));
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
  // An empty request, after a timeout, closure or stop, has no space; it is dropped without
  // recording a path. The path lies between the first two spaces: "GET /a.txt HTTP/1.1" gives
  // "/a.txt".
  if (start == std::string::npos || end == std::string::npos) return;
  const std::string path = request.substr(start + 1, end - start - 1);
  // An unknown path gets a 404 with an empty text/plain body, and still gets its path's drip and
  // delay.
  Page page{"text/plain", ""};
  std::string status = "404 Not Found";
  int drip = 0;
  std::chrono::milliseconds delay{0};
  {
    std::lock_guard lock(mutex_);
    paths_.push_back(path);
    if (auto found = pages_.find(path); found != pages_.end()) {
      page = found->second;
      status = "200 OK";
    }
    if (auto found = drips_.find(path); found != drips_.end()) drip = found->second;
    if (auto found = delays_.find(path); found != delays_.end()) delay = found->second;
  }
  // pause is false when the server stops; the session then ends without an answer and is not
  // counted as answered.
  if (delay.count() > 0 && !connection.pause(delay)) return;
  const std::string response =
      http_response(page.body, status, "Content-Type: " + page.contentType + "\r\n");
  if (drip <= 0) {
    if (!connection.send(response)) return;
  } else {
    // Each byte has its due time, so a late wake-up on a busy machine is
    // made up for and the pace stays what was asked for.
    const auto step = std::chrono::microseconds(1000000 / drip);
    auto due = std::chrono::steady_clock::now();
    for (char byte : response) {
      if (!connection.send(std::string_view(&byte, 1))) return;
      due += step;
      // The wait is truncated to whole milliseconds, so a sub-millisecond lag is skipped now and
      // caught up through later due times.
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
          due - std::chrono::steady_clock::now());
      if (wait.count() > 0 && !connection.pause(wait)) return;
    }
  }
  // Reached only when every byte was sent.
  std::lock_guard lock(mutex_);
  answered_.push_back(path);
}

}  // namespace qinglan::testing

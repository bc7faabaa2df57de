// Throughput of fetch_text beside a bare libcurl loop against the same
// loopback server, for small and large bodies, in pairs of runs. Goal:
// fetch_text reaches at least 0.9 times the bare libcurl throughput.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "net/http.h"
#include "tests/support/loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using qinglan::testing::LoopbackConnection;
using qinglan::testing::LoopbackServer;

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

std::string bare_curl_get(const std::string& url) {
  std::string body;
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  return body;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Bytes per second of `requests` fetches in a row.
double rate(const std::function<std::string()>& fetch, std::size_t expected, int requests) {
  auto start = Clock::now();
  for (int i = 0; i < requests; ++i) {
    if (fetch().size() != expected) std::fprintf(stderr, "short body\n");
  }
  std::chrono::duration<double> seconds = Clock::now() - start;
  return static_cast<double>(expected) * requests / seconds.count();
}

void compare(const char* label, std::size_t body_size, int requests, int pairs) {
  const std::string response = qinglan::testing::http_response(std::string(body_size, 'b'));
  LoopbackServer server([&](LoopbackConnection& connection) {
    if (!connection.read_request().empty()) connection.send(response);
  });
  const std::string url = server.url("/bench.txt");
  // Pairs: the two sides back to back, the one that goes first swapped each
  // pair, and the ratio taken within the pair, so that load from elsewhere on
  // the machine weighs on both sides of a ratio alike.
  std::vector<double> ours;
  std::vector<double> bare;
  std::vector<double> ratios;
  for (int r = 0; r < pairs; ++r) {
    auto measure_ours = [&] {
      ours.push_back(rate([&] { return qinglan::net::fetch_text(url); }, body_size, requests));
    };
    auto measure_bare = [&] {
      bare.push_back(rate([&] { return bare_curl_get(url); }, body_size, requests));
    };
    if (r % 2 == 0) {
      measure_ours();
      measure_bare();
    } else {
      measure_bare();
      measure_ours();
    }
    ratios.push_back(ours.back() / bare.back());
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf(
      "%-6s fetch_text %8.1f MB/s   bare libcurl %8.1f MB/s   ratio per pair: median %.2f "
      "[%.2f, %.2f] of %d pairs   goal >= 0.90: %s\n",
      label, median(ours) / 1e6, median(bare) / 1e6, median(ratios), ratios.front(), ratios.back(),
      pairs, median(ratios) >= 0.9 ? "met" : "NOT met");
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  compare("1 KB", 1024, 100, 15);
  compare("50 MB", 50 * 1024 * 1024, 1, 15);
  curl_global_cleanup();
  return 0;
}

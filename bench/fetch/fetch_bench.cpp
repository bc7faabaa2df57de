// Throughput of our HTTP routines beside a bare libcurl loop against the
// same loopback server, in pairs of runs: fetch_text for small texts and for
// one just under its size limit, and http_request (the routine beneath it,
// which has no such limit) for a 50 MB body. Goal: at least 0.9 times the
// bare libcurl throughput. A body that does not arrive whole fails the run.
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

bool all_whole = true;

// Bytes per second of `requests` fetches in a row.
double rate(const std::function<std::string()>& fetch, std::size_t expected, int requests) {
  auto start = Clock::now();
  for (int i = 0; i < requests; ++i) {
    if (const std::size_t got = fetch().size(); got != expected) {
      std::fprintf(stderr, "fetch_bench: %zu bytes arrived of %zu\n", got, expected);
      all_whole = false;
    }
  }
  std::chrono::duration<double> seconds = Clock::now() - start;
  return static_cast<double>(expected) * requests / seconds.count();
}

using Routine = std::string (*)(const std::string& url);

std::string with_fetch_text(const std::string& url) {
  return qinglan::net::fetch_text(url);
}

std::string with_http_request(const std::string& url) {
  return qinglan::net::http_request(url);
}

void compare(const char* label, const char* routine_name, Routine routine, std::size_t body_size,
             int requests, int pairs) {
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
      ours.push_back(rate([&] { return routine(url); }, body_size, requests));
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
      "%-6s %-12s %8.1f MB/s   bare libcurl %8.1f MB/s   ratio per pair: median %.2f "
      "[%.2f, %.2f] of %d pairs   goal >= 0.90: %s\n",
      label, routine_name, median(ours) / 1e6, median(bare) / 1e6, median(ratios), ratios.front(),
      ratios.back(), pairs, median(ratios) >= 0.9 ? "met" : "NOT met");
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  compare("1 KB", "fetch_text", with_fetch_text, 1024, 100, 15);
  compare("64 KB", "fetch_text", with_fetch_text, qinglan::net::kMaxTextBytes, 50, 15);
  compare("50 MB", "http_request", with_http_request, 50 * 1024 * 1024, 1, 15);
  curl_global_cleanup();
  return all_whole ? 0 : 1;
}

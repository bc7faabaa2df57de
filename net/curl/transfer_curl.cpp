/*
 * Runs one HTTP or HTTPS exchange on a fresh libcurl easy handle: transfer configures it from the
 * request and transfer_limits(), curl feeds header lines to a HeaderCollector and body chunks to a
 * BodyCollector through the callbacks, and the result takes what they hold after
 * curl_easy_perform, success or not. curl_global_init runs once per process before the first
 * handle.
 */
#include "net/transfer.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace qinglan::net {
namespace {

// call_once lets threads that start transfers together initialize curl exactly once.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Keeps the header block of the latest response only: every status line
// starts a new block, and the blank line ends it.
struct HeaderCollector {
  explicit HeaderCollector(std::size_t limit) : limit(limit) {}

  std::size_t limit;
  std::string block;
  bool complete = false;
  bool too_long = false;

  void take(std::string_view line) {
    // Redirects and interim responses each send a status line, so a 301 followed by a 200 leaves
    // only the 200's headers.
    if (line.starts_with("HTTP/")) {
      block.clear();
      complete = false;
      too_long = false;
    }
    // Once the blank line has ended the block, later lines are ignored until a new status line.
    if (complete) return;  // trailers after the body are no part of the block
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty()) {
      complete = true;
      return;
    }
    if (too_long) return;
    // The 2 counts the CRLF appended; an over-long block is emptied and stays empty until the next
    // status line.
    if (block.size() + line.size() + 2 > limit) {
      too_long = true;
      block.clear();
      return;
    }
    block.append(line);
    block.append("\r\n");
  }

  // Rvalue-qualified because it moves the block out; an unfinished or over-long block gives an
  // empty text.
  std::string result() && { return complete && !too_long ? std::move(block) : std::string(); }
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<HeaderCollector*>(user)->take(std::string_view(data, size * count));
  return size * count;
}

struct BodyCollector {
  std::string& body;
  std::optional<std::size_t> limit;
  bool too_long = false;
};

// Answering with fewer bytes than offered makes curl end the transfer at once.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* collector = static_cast<BodyCollector*>(user);
  const std::size_t bytes = size * count;
  // Example: limit 100, 90 bytes held, a 20-byte chunk: too_long is set and the body stays at 90
  // bytes.
  if (collector->limit && collector->body.size() + bytes > *collector->limit) {
    collector->too_long = true;
    return 0;
  }
  collector->body.append(data, bytes);
  return bytes;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

ListPtr header_list(const std::vector<std::string>& lines) {
  curl_slist* list = nullptr;
  auto append = [&](const char* line) {
    // On a failed append the list built so far is kept and only that line is lost.
    if (curl_slist* longer = curl_slist_append(list, line)) list = longer;
  };
  for (const std::string& line : lines) append(line.c_str());
  // Headers curl would add by itself that change what a server does.
  append("Expect:");
  return ListPtr(list);
}

void set_limits(CURL* easy, const TransferLimits& limits) {
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.min_bytes_per_second);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.max_redirects);
}

}  // namespace

TransferResult transfer(const TransferRequest& request) {
  init_curl_once();
  TransferResult result;
  std::unique_ptr<CURL, EasyDeleter> owner(curl_easy_init());
  CURL* easy = owner.get();
  if (!easy) return result;
  TransferLimits limits = transfer_limits();
  HeaderCollector headers(limits.max_header_block);
  ListPtr lines = header_list(request.header_lines);

  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // curl sends the path as given, without squashing "/../" or "/./".
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  // Keeps curl from using signals for its timeouts, which matters with several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, request.user_agent.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, lines.get());
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
  // An empty proxy also keeps curl from taking one from the environment.
  std::string proxy = request.proxy ? "http://" + *request.proxy : std::string();
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
  // An empty no-proxy list means no host bypasses the proxy, whatever the environment's no_proxy
  // says.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  if (request.post) curl_easy_setopt(easy, CURLOPT_POST, 1L);
  if (request.body) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body->size()));
    // curl does not copy POSTFIELDS, so request.body must stay alive until curl_easy_perform
    // returns.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data());
    // With a body curl would send POST; the custom verb keeps GET while still sending the body.
    if (!request.post) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
  }
  set_limits(easy, limits);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &headers);
  // An empty cookie file turns on curl's cookie engine for this handle only.
  if (request.cookies_within_exchange) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  BodyCollector body{result.body, request.max_body};
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);

  // A failed transfer keeps whatever arrived before the failure.
  curl_easy_perform(easy);
  result.header_block = std::move(headers).result();
  result.body_too_long = body.too_long;
  return result;
}

}  // namespace qinglan::net

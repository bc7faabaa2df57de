// One HTTP exchange over WinINet, with the same request on the wire as the
// libcurl transfer: the request line, Host, User-Agent, then the caller's
// lines in their order. Redirects are followed here rather than by WinINet,
// so that their number is bounded and only http and https are followed.
// WinINet never meets the server itself: a relay of ours stands between them
// and ends the exchange at its deadline or when a response head grows past
// its cap (net/win32/bounded_relay.h).
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "net/cookies.h"
#include "net/transfer.h"
#include "net/url.h"
#include "net/win32/bounded_relay.h"

namespace qinglan::net {
namespace {

struct HandleCloser {
  void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::wstring widen(std::string_view text) {
  std::wstring wide;
  for (char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return wide;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

struct Target {
  bool secure = false;
  std::string host;
  INTERNET_PORT port = 0;
  std::string path;  // with the query
};

// http(s)://host[:port]/path as request_url composes it.
std::optional<Target> parse(std::string_view url) {
  Target t;
  if (url.starts_with("https://")) {
    t.secure = true;
    url.remove_prefix(8);
  } else if (url.starts_with("http://")) {
    url.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  std::size_t slash = std::min(url.find('/'), url.size());
  std::string_view authority = url.substr(0, slash);
  t.path = slash < url.size() ? std::string(url.substr(slash)) : "/";
  std::size_t colon = authority.rfind(':');
  t.port = t.secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  if (colon != std::string_view::npos) {
    int port = 0;
    for (char c : authority.substr(colon + 1)) {
      if (c < '0' || c > '9' || port > 65535) return std::nullopt;
      port = port * 10 + (c - '0');
    }
    if (port <= 0 || port > 65535) return std::nullopt;
    t.port = static_cast<INTERNET_PORT>(port);
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return std::nullopt;
  t.host = std::string(authority);
  return t;
}

// host, with the port when it is not the scheme's own.
std::string host_field(const Target& t) {
  std::string s = t.host;
  if (t.port != (t.secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT))
    s += ':' + std::to_string(t.port);
  return s;
}

std::string origin(const Target& t) {
  return (t.secure ? "https://" : "http://") + host_field(t);
}

// A redirect target against the address that answered with it; empty when
// it leads anywhere but http or https.
std::string resolve(const Target& from, std::string_view location) {
  if (location.find("://") != std::string_view::npos) {
    return starts_with_ignoring_case(location, "http://") ||
                   starts_with_ignoring_case(location, "https://")
               ? std::string(location)
               : std::string();
  }
  if (location.starts_with("//")) return (from.secure ? "https:" : "http:") + std::string(location);
  if (location.starts_with("/")) return origin(from) + std::string(location);
  std::string base = from.path.substr(0, from.path.find('?'));
  return origin(from) + base.substr(0, base.rfind('/') + 1) + std::string(location);
}

std::optional<std::string> query_text(HINTERNET request, DWORD what) {
  DWORD size = 0;
  HttpQueryInfoA(request, what, nullptr, &size, nullptr);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
  std::string text(size, '\0');
  if (!HttpQueryInfoA(request, what, text.data(), &size, nullptr)) return std::nullopt;
  text.resize(size);
  return text;
}

// The status line and header lines, each ended by CR LF; empty beyond the
// limit.
std::string header_block(HINTERNET request, std::size_t limit) {
  auto raw = query_text(request, HTTP_QUERY_RAW_HEADERS_CRLF);
  if (!raw) return {};
  std::string block = std::move(*raw);
  if (!block.starts_with("HTTP/")) return {};
  while (block.ends_with("\r\n\r\n")) block.resize(block.size() - 2);
  if (!block.ends_with("\r\n")) block += "\r\n";
  return block.size() > limit ? std::string() : block;
}

// The name=value items of the Set-Cookie lines in a header block, joined
// with "; ".
std::string cookies_set_by(const std::string& block) {
  std::string items;
  std::size_t start = 0;
  for (std::size_t end = 0; (end = block.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    const std::string_view line(block.data() + start, end - start);
    if (!starts_with_ignoring_case(line, "Set-Cookie:")) continue;
    std::string_view value = line.substr(line.find(':') + 1);
    value = value.substr(0, value.find(';'));
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    if (value.empty()) continue;
    if (!items.empty()) items += "; ";
    items += value;
  }
  return items;
}

void set_limits(HINTERNET session, const TransferLimits& limits) {
  DWORD connect = static_cast<DWORD>(limits.connect.count());
  DWORD stall = static_cast<DWORD>(std::chrono::milliseconds(limits.stall).count());
  InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
  InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &stall, sizeof stall);
  InternetSetOptionW(session, INTERNET_OPTION_SEND_TIMEOUT, &stall, sizeof stall);
}

// Where the relay connects: the proxy when there is one, else the server.
struct Upstream {
  std::string host;
  INTERNET_PORT port = 0;
};

std::optional<Upstream> upstream_of(const Target& target, const std::optional<std::string>& proxy) {
  if (!proxy) return Upstream{target.host, target.port};
  auto via = parse("http://" + *proxy);
  if (!via) return std::nullopt;
  return Upstream{via->host, via->port};
}

// The whole exchange, redirects included; over plain HTTP it ends by the
// deadline, through the relay.
TransferResult exchange(const TransferRequest& request, const TransferLimits& limits,
                        std::chrono::steady_clock::time_point deadline) {
  TransferResult result;

  bool has_user_agent = std::any_of(
      request.header_lines.begin(), request.header_lines.end(),
      [](const std::string& line) { return starts_with_ignoring_case(line, "User-Agent:"); });
  std::string own_lines;
  if (!has_user_agent && !request.user_agent.empty())
    own_lines += "User-Agent: " + request.user_agent + "\r\n";
  for (const std::string& line : request.header_lines) own_lines += line + "\r\n";

  std::string url = request.url;
  bool post = request.post;
  std::optional<std::string_view> body = request.body;
  // Cookies set along this exchange's redirects, by host: they go with the
  // later hops to the same host and are forgotten when it ends.
  std::map<std::string, std::string> jar;
  for (long redirects = 0;; ++redirects) {
    auto target = parse(url);
    if (!target) return result;
    auto upstream = upstream_of(*target, request.proxy);
    if (!upstream) return result;
    // Plain HTTP goes to the relay as if it were the server, or the proxy.
    // TLS goes straight to the server, so that its name and certificate are
    // checked by WinINet; Wine's WinINet cannot tunnel it through a proxy.
    std::optional<win32::BoundedRelay> relay;
    if (!target->secure) {
      relay.emplace(upstream->host, upstream->port,
                    win32::RelayBounds{.deadline = deadline,
                                       .connect = limits.connect,
                                       .max_head = 2 * limits.max_header_block});
      if (relay->port() == 0) return result;
    }
    // Cut before the handles close, below: WinINet then has nothing to read
    // off the connection.
    struct CutOnReturn {
      std::optional<win32::BoundedRelay>& relay;
      ~CutOnReturn() {
        if (relay) relay->cut();
      }
    };
    const bool via_proxy = relay && request.proxy;
    const std::wstring relay_address =
        relay ? L"127.0.0.1:" + std::to_wstring(relay->port()) : std::wstring();
    // A session of its own: no proxy but the relay, none from the system's
    // settings or the environment, none bypassed for loopback addresses.
    Handle session(InternetOpenW(
        nullptr, via_proxy ? INTERNET_OPEN_TYPE_PROXY : INTERNET_OPEN_TYPE_DIRECT,
        via_proxy ? relay_address.c_str() : nullptr, via_proxy ? L"<-loopback>" : nullptr, 0));
    if (!session) return result;
    set_limits(session.get(), limits);
    const bool to_relay = relay && !via_proxy;
    Handle connection(InternetConnectW(
        session.get(), to_relay ? L"127.0.0.1" : widen(target->host).c_str(),
        to_relay ? relay->port() : target->port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return result;
    DWORD flags = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_CACHE_WRITE |
                  INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI |
                  INTERNET_FLAG_NO_AUTH | (target->secure ? INTERNET_FLAG_SECURE : 0);
    Handle owner(HttpOpenRequestW(connection.get(), post ? L"POST" : L"GET",
                                  widen(target->path).c_str(), L"HTTP/1.1", nullptr, nullptr, flags,
                                  0));
    if (!owner) return result;
    const CutOnReturn cut_on_return{relay};
    HINTERNET handle = owner.get();
    // Host first, where WinINet would put it last; it names the server, not
    // the relay.
    std::string headers = "Host: " + host_field(*target) + "\r\n" + own_lines;
    if (auto cookies = jar.find(target->host); cookies != jar.end() && !cookies->second.empty())
      headers += "Cookie: " + cookies->second + "\r\n";
    HttpAddRequestHeadersA(handle, headers.c_str(), static_cast<DWORD>(headers.size()),
                           HTTP_ADDREQ_FLAG_ADD);
    set_limits(handle, limits);
    BOOL sent =
        HttpSendRequestW(handle, nullptr, 0, body ? const_cast<char*>(body->data()) : nullptr,
                         body ? static_cast<DWORD>(body->size()) : 0);
    if (!sent || (relay && !relay->head_arrived())) return result;
    result.header_block = header_block(handle, limits.max_header_block);
    // Bytes that are no HTTP/1.x response pass through WinINet as a headerless
    // old-style one: no response at all here, as with libcurl.
    auto version = query_text(handle, HTTP_QUERY_VERSION).value_or("");
    if (version != "HTTP/1.0" && version != "HTTP/1.1") {
      result.header_block.clear();
      return result;
    }
    DWORD status = 0, size = sizeof status;
    HttpQueryInfoW(handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                   nullptr);
    auto location = query_text(handle, HTTP_QUERY_LOCATION);
    bool redirect =
        status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (request.follow_redirects && redirect && location) {
      std::string next = resolve(*target, *location);
      if (redirects >= limits.max_redirects || next.empty()) return result;
      if (status != 307 && status != 308 && post) {
        post = false;
        body.reset();
      }
      if (request.cookies_within_exchange) {
        std::string set = cookies_set_by(result.header_block);
        if (!set.empty()) merge_cookies(jar[target->host], set);
      }
      url = next;
      if (std::chrono::steady_clock::now() >= deadline) return result;
      continue;
    }
    // What is there, as it arrives: a full-buffer read would wait for a
    // dripping server to fill it. The relay ends a read that is still
    // waiting at the deadline.
    char buffer[16384];
    DWORD ready = 0;
    while (std::chrono::steady_clock::now() < deadline &&
           InternetQueryDataAvailable(handle, &ready, 0, 0) && ready > 0) {
      DWORD got = 0;
      if (!InternetReadFile(handle, buffer, std::min<DWORD>(ready, sizeof buffer), &got) ||
          got == 0)
        break;
      // Past the caller's bound the body is read no further.
      if (request.max_body && result.body.size() + got > *request.max_body) {
        result.body_too_long = true;
        break;
      }
      result.body.append(buffer, got);
    }
    return result;
  }
}

// The exchange runs on a thread of its own, which the caller leaves at the
// deadline: a TLS exchange has no relay to end it, and WinINet then waits as
// long as the server holds it. The thread's late result is dropped.
struct Abandonable {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  TransferResult result;
  TransferRequest request;  // the thread's own copy
  std::string body;         // what request.body views
};

}  // namespace

TransferResult transfer(const TransferRequest& request) {
  const TransferLimits limits = transfer_limits();
  const auto deadline = std::chrono::steady_clock::now() + limits.total;
  // Whoever waits for this thread leaves at the deadline already.
  if (WaiterLeavesAtDeadline::held()) return exchange(request, limits, deadline);
  auto shared = std::make_shared<Abandonable>();
  shared->request = request;
  if (request.body) {
    shared->body = std::string(*request.body);
    shared->request.body = shared->body;
  }
  std::thread([shared, limits, deadline] {
    TransferResult result = exchange(shared->request, limits, deadline);
    std::lock_guard lock(shared->mutex);
    shared->result = std::move(result);
    shared->done = true;
    shared->finished.notify_all();
  }).detach();
  // A moment past the deadline for the relay's end to reach WinINet.
  std::unique_lock lock(shared->mutex);
  if (!shared->finished.wait_until(lock, deadline + std::chrono::milliseconds(500),
                                   [&] { return shared->done; }))
    return {};
  return std::move(shared->result);
}

}  // namespace qinglan::net

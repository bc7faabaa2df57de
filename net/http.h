// HTTP requests for the server texts. All texts are GBK bytes; every call
// blocks its thread until the exchange has ended, and keeps nothing after it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qinglan::net {

// Optional arguments of http_request. A null pointer or an empty optional
// means "not supplied"; the pointed-to variables are the caller's.
struct HttpRequestParams {
  // 1 sends POST, every other value GET; any value but 0 sends a body.
  int method = 0;
  // The body to send when body_bytes is empty.
  std::string body_text{};
  // In/out. A non-empty value goes in a Cookie line; afterwards it holds its
  // merge with the response's cookies.
  std::string* cookies = nullptr;
  // Out: the response's Set-Cookie name=value items, "; " between them.
  std::string* response_cookies = nullptr;
  // In/out: header lines separated by CR LF, sent ahead of the defaults;
  // afterwards the whole header text sent.
  std::string* extra_headers = nullptr;
  // In/out: the response's redirect target, else its raw header block; a
  // non-empty value stays when the response has neither.
  std::string* location = nullptr;
  bool no_redirect = false;
  // In/out: the body to send; when empty and method is not 0, it is first
  // set to body_text.
  std::string* body_bytes = nullptr;
  // "host:port" of an HTTP proxy for plain-HTTP addresses; empty means none.
  std::optional<std::string> proxy{};
  // Out: the final response's status and header lines, each ended by CR LF.
  std::string* response_headers = nullptr;
  // A body longer than this many bytes is not read to its end and the
  // result is empty. None: any length.
  std::optional<std::size_t> max_body{};
};

// The longest text fetch_text takes from a server. The texts are an address
// or a line of news; anything near this size is not one of them, and reading
// it whole would let a server fill our memory and every widget it reaches.
inline constexpr std::size_t kMaxTextBytes = 64 * 1024;

// Sends one request and returns the response body, whatever its status; the
// bytes that arrived before a failure, empty when nothing did. An address
// that names no usable host (or holds control bytes) changes no variable.
// Without `cookies`, cookies set along the redirects of the request go with
// its later hops (and are forgotten when it returns); with `cookies`, only
// that text is sent.
std::string http_request(std::string_view address, const HttpRequestParams& params = {});

// GETs the address and returns the body up to its first zero byte, as GBK
// bytes; empty on any failure and for a body longer than kMaxTextBytes,
// which is given up unread: a text cut short (an address in particular)
// would do more harm than none.
std::string fetch_text(std::string_view address);

}  // namespace qinglan::net

/*
 * Turns an address and the caller's optional variables into one transfer. request_url checks the
 * address and rebuilds it as curl takes it. The header text is completed in place and split into
 * lines. transfer carries out the exchange, and the response's header block then fills the
 * caller's variables. fetch_text is a GET whose body is bounded by kMaxTextBytes.
 */
#include "net/http.h"

#include <algorithm>

#include "net/gbk_text.h"
#include "net/header_text.h"
#include "net/transfer.h"
#include "net/url.h"

namespace qinglan::net {
namespace {

// Bytes below 0x20 and DEL; refusing them keeps CR, LF and other control bytes out of the URL
// handed to the transfer.
bool is_control_byte(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// Only lower-case letters pass, which holds because url_host lowers the host first; an empty host
// fails.
bool is_host_name(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
  });
}

// The address as curl takes it: scheme, lower-case host, port and the path
// unchanged except for spaces, which a request line cannot carry.
std::optional<std::string> request_url(std::string_view address) {
  if (std::any_of(address.begin(), address.end(), is_control_byte)) return std::nullopt;
  std::string host = url_host(address);
  int port = url_port(address);
  // url_port gives -1 for a port beyond 65535.
  if (!is_host_name(host) || port < 0) return std::nullopt;
  bool secure = is_secure_address(address);
  std::string url = secure ? "https://" : "http://";
  url += host;
  if (port > 0 && port != (secure ? 443 : 80)) url += ':' + std::to_string(port);
  for (char c : url_path(address)) {
    if (c == ' ') {
      url += "%20";
    } else {
      url += c;
    }
  }
  return url;
}

// One line per piece between line breaks; a lone CR or LF breaks a line too,
// and empty pieces are dropped, so no blank line can end the header block early.
std::vector<std::string> header_lines(std::string_view header_text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < header_text.size()) {
    // Example: for "A: 1\r\nB: 2" the first piece ends at 4; the LF at 5 gives an empty piece that
    // is skipped; then "B: 2" follows.
    std::size_t end = header_text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = header_text.size();
    if (end > start) lines.emplace_back(header_text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string http_request(std::string_view address, const HttpRequestParams& params) {
  std::string no_headers;
  // Read before complete_header_text adds its defaults to the same text.
  std::string user_agent =
      user_agent_for(params.extra_headers ? *params.extra_headers : no_headers);
  std::optional<std::string> url = request_url(address);
  // Returning here leaves every caller variable untouched, extra_headers included.
  if (!url) return {};

  std::string& extra_headers = params.extra_headers ? *params.extra_headers : no_headers;
  // In place, so a supplied extra_headers afterwards holds the whole header text sent.
  complete_header_text(extra_headers, address, params.cookies ? *params.cookies : std::string());

  TransferRequest request;
  request.url = std::move(*url);
  request.post = params.method == 1;
  request.header_lines = header_lines(extra_headers);
  request.user_agent = std::move(user_agent);
  request.follow_redirects = !params.no_redirect;
  // Without a cookies variable, cookies travel only across this request's redirects.
  request.cookies_within_exchange = params.cookies == nullptr;
  request.max_body = params.max_body;
  std::string own_body;
  if (params.method != 0) {
    // A supplied but empty body_bytes is overwritten with body_text.
    std::string& body = params.body_bytes ? *params.body_bytes : own_body;
    if (body.empty()) body = params.body_text;
    request.body = body;
  }
  // Only plain-HTTP addresses go through the proxy.
  if (params.proxy && !params.proxy->empty() && !is_secure_address(address)) {
    request.proxy = params.proxy;
  }

  TransferResult response = transfer(request);

  std::string own_response_cookies;
  std::string own_location;
  take_response_headers(response.header_block,
                        {.cookies = params.cookies,
                         .response_cookies = params.response_cookies ? *params.response_cookies
                                                                     : own_response_cookies,
                         .location = params.location ? *params.location : own_location});
  // Moved only after take_response_headers has read the block.
  if (params.response_headers) *params.response_headers = std::move(response.header_block);
  // The caller's variables are already filled even when the body is dropped.
  if (response.body_too_long) return {};
  return std::move(response.body);
}

std::string fetch_text(std::string_view address) {
  std::string body = http_request(address, {.max_body = kMaxTextBytes});
  // With no zero byte, find gives npos, so min keeps the whole body.
  body.resize(std::min(body.size(), body.find('\0')));
  return body;
}

}  // namespace qinglan::net

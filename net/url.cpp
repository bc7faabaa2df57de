#include "net/url.h"

#include "net/gbk_text.h"

namespace qinglan::net {
namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

// Length of the scheme at the start of the address, letter case ignored;
// 0 when it begins with neither scheme.
std::size_t scheme_length(std::string_view address) {
  std::string head = to_lower_ascii(address.substr(0, kHttps.size()));
  if (head.starts_with(kHttps)) return kHttps.size();
  if (head.starts_with(kHttp)) return kHttp.size();
  return 0;
}

}  // namespace

bool is_secure_address(std::string_view address) {
  return to_lower_ascii(address.substr(0, 5)) == "https";
}

std::string url_host(std::string_view address, bool keep_port) {
  std::string text = to_lower_ascii(address);
  if (!text.ends_with('/')) text += '/';
  // Only a scheme at the very start counts: an "http://" further on belongs
  // to the path or the query, never to the host.
  std::string_view marker = kHttps;
  if (!text.starts_with(kHttps)) {
    marker = kHttp;
    if (!text.starts_with(kHttp)) text.insert(0, kHttp);
  }
  std::string host = text_between(text, marker, "/");
  if (!keep_port) host = host.substr(0, host.find(':'));
  return host;
}

int url_port(std::string_view address) {
  std::string host = url_host(address, true);
  std::size_t colon = host.rfind(':');
  if (colon == std::string::npos) return is_secure_address(address) ? 443 : 80;
  int port = 0;
  for (std::size_t i = colon + 1; i < host.size() && host[i] >= '0' && host[i] <= '9'; ++i) {
    port = port * 10 + (host[i] - '0');
    if (port > 65535) return -1;
  }
  return port;
}

std::string url_path(std::string_view address) {
  std::string host = url_host(address, false);
  std::size_t at = find_text(address, host, scheme_length(address), LetterCase::ignore);
  std::size_t slash = at == not_found ? not_found : find_text(address, "/", at + host.size());
  return slash == not_found ? std::string("/") : std::string(address.substr(slash));
}

}  // namespace qinglan::net

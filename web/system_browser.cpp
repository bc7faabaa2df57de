#include "web/system_browser.h"

#include <algorithm>
#include <array>

namespace qinglan::web {
namespace {

char lower_ascii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return lower_ascii(a) == lower_ascii(b); });
}

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

bool is_alphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
  return is_digit(c) || (lower_ascii(c) >= 'a' && lower_ascii(c) <= 'f');
}

// The characters an address may hold as they are (unreserved and reserved):
// none of them splits a command line or ends a quoted argument.
bool is_address_character(char c) {
  constexpr std::string_view kMarks = "-._~:/?#[]@!$&'()*+,;=";
  return is_alphanumeric(c) || kMarks.find(c) != std::string_view::npos;
}

// What may stand between the scheme and the path: user, host, port, an IPv6
// literal's brackets, escapes; non-ASCII bytes are written escaped.
bool is_authority_character(char c) {
  constexpr std::string_view kMarks = "-._~!$&'()*+,;=:@[]%";
  return is_alphanumeric(c) || kMarks.find(c) != std::string_view::npos ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::string percent_encoded(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool escape =
        c == '%' && i + 2 < text.size() && is_hex_digit(text[i + 1]) && is_hex_digit(text[i + 2]);
    if (escape || is_address_character(c)) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), is_digit);
}

// A host, with an optional user before "@" and port after ":": a host that
// is there (an IPv6 literal in brackets holding hex digits, ":" and "."
// only), and a port of digits only.
bool is_valid_authority(std::string_view authority) {
  if (!std::all_of(authority.begin(), authority.end(), is_authority_character)) return false;
  std::string_view host = authority.substr(authority.rfind('@') + 1);
  std::string_view port;
  if (host.starts_with('[')) {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view after = host.substr(close + 1);
    if (!after.empty() && after.front() != ':') return false;
    if (!after.empty()) port = after.substr(1);
    const std::string_view literal = host.substr(1, close - 1);
    if (literal.empty() || !std::all_of(literal.begin(), literal.end(), [](char c) {
          return is_hex_digit(c) || c == ':' || c == '.';
        }))
      return false;
  } else {
    if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
    }
    if (host.empty() || host.find_first_of("[]") != std::string_view::npos) return false;
  }
  return all_digits(port);
}

}  // namespace

bool is_web_address(std::string_view address) {
  constexpr std::array<std::string_view, 2> kSchemes{"http://", "https://"};
  return std::any_of(kSchemes.begin(), kSchemes.end(), [address](std::string_view scheme) {
    return starts_with_ignoring_case(address, scheme);
  });
}

std::string browser_address(std::string_view address) {
  if (std::any_of(address.begin(), address.end(), is_control)) return {};
  std::string_view scheme;
  std::string_view rest;
  if (starts_with_ignoring_case(address, "https://")) {
    scheme = "https://";
    rest = address.substr(scheme.size());
  } else if (starts_with_ignoring_case(address, "http://")) {
    scheme = "http://";
    rest = address.substr(scheme.size());
  } else if (starts_with_ignoring_case(address, "www.") && address.size() > 4) {
    // What people type for a site: the browser would add the scheme itself.
    scheme = "http://";
    rest = address;
  } else {
    return {};
  }
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (!is_valid_authority(authority)) return {};
  return std::string(scheme) + percent_encoded(authority) +
         percent_encoded(rest.substr(authority.size()));
}

bool open_in_system_browser(std::string_view address, SystemBrowser& browser) {
  const std::string target = browser_address(address);
  return !target.empty() && browser.launch(target);
}

}  // namespace qinglan::web

// Feeds arbitrary GBK bytes to the pure text routines of the HTTP request and
// checks the properties every caller relies on. The input is cut at the
// first two 0x00 bytes into a text and two more arguments.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/gbk.h"
#include "net/cookies.h"
#include "net/gbk_text.h"
#include "net/header_text.h"
#include "net/url.h"

namespace {

using namespace qinglan::net;
using namespace qinglan::base;

void require(bool condition) {
  if (!condition) std::abort();
}

std::string_view next_part(std::string_view& rest) {
  std::size_t cut = rest.find('\0');
  std::string_view part = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return part;
}

// Whether `pos` is the start of a character when the text is read from its start.
bool is_character_start(std::string_view text, std::size_t pos) {
  std::size_t at = 0;
  while (at < pos) at += is_gbk_lead_byte(static_cast<unsigned char>(text[at])) ? 2 : 1;
  return at == pos;
}

void check_search(std::string_view text, std::string_view what) {
  for (LetterCase letter_case : {LetterCase::respect, LetterCase::ignore}) {
    std::size_t at = find_text(text, what, 0, letter_case);
    if (at == not_found) continue;
    require(at + what.size() <= text.size());
    require(is_character_start(text, at));
  }
}

void check_split(std::string_view text, std::string_view separator) {
  if (separator.empty()) return;
  std::string joined;
  for (const std::string& piece : split_text(text, separator))
    joined += piece + std::string(separator);
  // Joining the pieces gives the text back, up to one final separator.
  require(joined == text || joined == std::string(text) + std::string(separator));
}

void check_cookies(std::string cookies, std::string response) {
  merge_cookies(cookies, response);
  std::vector<std::string> items = split_text(cookies, "; ");
  std::sort(items.begin(), items.end());
  require(std::adjacent_find(items.begin(), items.end()) == items.end());
  require(remove_spaces(response) == response);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view text = next_part(rest);
  std::string_view first = next_part(rest);
  std::string_view second = next_part(rest);

  check_search(text, first);
  check_split(text, first);
  std::string trimmed = trim_spaces(text);
  require(trim_spaces(trimmed) == trimmed);
  require(text.find(trimmed) != std::string_view::npos);
  text_between(text, first, second);
  header_value(text);

  int port = url_port(text);
  require(port >= -1 && port <= 65535);
  url_host(text, true);
  url_path(text);

  check_cookies(std::string(first), std::string(second));
  std::string headers(first);
  complete_header_text(headers, text, second);
  user_agent_for(headers);
  std::string response_cookies;
  std::string location;
  take_response_headers(text, {nullptr, response_cookies, location});
  gbk_to_utf8(text);
  utf8_to_gbk(text);
  return 0;
}

/*
 * Prepares and reads header text for the request routine: user_agent_for and complete_header_text
 * work on the caller's extra headers as CRLF-joined lines, and take_response_headers splits a
 * received block into lines, keeps Location and each Set-Cookie item, and merges those items into
 * the caller's cookies.
 */
#include "net/header_text.h"

#include "net/cookies.h"
#include "net/gbk_text.h"

namespace qinglan::net {
namespace {

constexpr std::string_view kCrLf = "\r\n";

void append_line(std::string& headers, std::string_view line) {
  if (!headers.empty()) headers.append(kCrLf);
  headers.append(line);
}

// The name=value item of a Set-Cookie line, its attributes dropped.
std::string cookie_item(std::string_view line) {
  constexpr std::string_view kName = "Set-Cookie:";
  std::size_t at = find_text(line, kName, 0, LetterCase::ignore);
  if (at == not_found) return {};
  std::string_view rest = line.substr(at + kName.size());
  // min turns not_found into the whole rest, so an item without attributes is kept entire.
  return trim_spaces(rest.substr(0, std::min(find_text(rest, ";"), rest.size())));
}

}  // namespace

std::string user_agent_for(std::string_view extra_headers) {
  constexpr std::string_view kName = "User-Agent:";
  std::size_t at = find_text(extra_headers, kName, 0, LetterCase::ignore);
  if (at == not_found) return std::string(kDefaultUserAgent);
  std::string_view rest = extra_headers.substr(at + kName.size());
  return trim_spaces(rest.substr(0, std::min(find_text(rest, kCrLf), rest.size())));
}

void complete_header_text(std::string& extra_headers, std::string_view address,
                          std::string_view cookies) {
  // These presence checks respect letter case, unlike the User-Agent lookup: a lowercase
  // "referer:" line does not count.
  if (!contains_text(extra_headers, "Referer:")) {
    append_line(extra_headers, "Referer: " + std::string(address));
  }
  if (!contains_text(extra_headers, "Accept:")) append_line(extra_headers, "Accept: */*");
  if (!contains_text(extra_headers, "Accept-Language:")) {
    append_line(extra_headers, "Accept-Language: zh-cn");
  }
  if (!contains_text(extra_headers, "Content-Type:")) {
    append_line(extra_headers, "Content-Type: application/x-www-form-urlencoded");
  }
  if (!cookies.empty()) append_line(extra_headers, "Cookie: " + std::string(cookies));
}

void take_response_headers(std::string_view header_block, const ResponseFields& fields) {
  fields.response_cookies.clear();
  for (const std::string& line : split_text(header_block, kCrLf)) {
    // Any line containing "Location:" counts, and the last such line wins.
    if (contains_text(line, "Location:")) fields.location = header_value(line);
    if (contains_text(line, "Set-Cookie")) fields.response_cookies += cookie_item(line) + "; ";
  }
  if (!fields.response_cookies.empty()) {
    // Drops the final "; " separator.
    fields.response_cookies.resize(fields.response_cookies.size() - 2);
  }
  if (fields.cookies) merge_cookies(*fields.cookies, fields.response_cookies);
  // Without a Location line, location receives the whole header block.
  if (fields.location.empty()) fields.location = header_block;
}

}  // namespace qinglan::net

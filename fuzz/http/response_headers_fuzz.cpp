// The scan of a response's header block. Any block gives one cookie item per
// line that mentions Set-Cookie, each trimmed and without attributes, "; "
// between them; the redirect target is the value of a Location line, else the
// whole block; and with the caller's cookies supplied both come out merged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/common/fuzz_input.h"
#include "fuzz/common/gbk_bytes.h"
#include "net/gbk_text.h"
#include "net/header_text.h"

namespace {

using namespace qinglan::net;
using qinglan::fuzz::FuzzInput;
using qinglan::fuzz::is_well_formed_gbk;
using qinglan::fuzz::require;

constexpr std::string_view kPieces[] = {
    "Set-Cookie: ",
    "set-cookie:",
    "Set-Cookie2: ",
    "Location: ",
    "location:",
    "Location:",
    "Content-Type: text/plain",
    "a=1",
    "b=2",
    "=deleted",
    "; path=/",
    ";",
    " ",
    ":",
    "\r\n",
    "\n",
    "\r",
    "http://h/x",
    "\xC7\xE0=\xC0\xB6",
    "\xA1\xA1",
    "\x81\x41:",
};

std::size_t count_of(std::string_view text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

void check_block(std::string_view block) {
  std::size_t cookie_lines = 0;
  std::optional<std::string> last_location;
  for (const std::string& line : split_text(block, "\r\n")) {
    if (contains_text(line, "Set-Cookie")) ++cookie_lines;
    if (contains_text(line, "Location:")) last_location = header_value(line);
  }

  std::string response_cookies = "left over";
  std::string location;
  take_response_headers(block, {nullptr, response_cookies, location});
  std::string cookies = "keep=1; a=old; gone=deleted";
  std::string merged_response;
  std::string callers_location = "prior";
  take_response_headers(block, {&cookies, merged_response, callers_location});
  const bool redirected = last_location && !last_location->empty();
  require(location == (redirected ? *last_location : std::string(block)),
          "the location is the last Location value, else the whole block");

  // The caller's own location stays unless a Location line replaces it.
  require(callers_location == (redirected      ? *last_location
                               : last_location ? std::string(block)
                                               : std::string("prior")),
          "a caller's location stays when the response has none");
  if (!is_well_formed_gbk(block)) return;

  require(count_of(response_cookies, ';') == (cookie_lines == 0 ? 0 : cookie_lines - 1),
          "one cookie item per Set-Cookie line, attributes dropped");
  for (const std::string& item : split_text(response_cookies, "; "))
    require(trim_spaces(item) == item, "cookie items are trimmed");
  require(merged_response == remove_spaces(response_cookies),
          "with cookies supplied the response's items lose their spaces");
  for (const std::string& item : split_text(cookies, "; ")) {
    require(item.find(' ') == std::string::npos, "merged cookies hold no spaces");
    require(!item.ends_with("=deleted"), "merged cookies hold no deleted item");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_block({reinterpret_cast<const char*>(data), size});
  FuzzInput in(data, size);
  check_block(in.text_from(kPieces, 24));
  return 0;
}

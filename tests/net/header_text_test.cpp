/*
 * Checks how request header text is built and how a response header block is read back.
 * user_agent_for picks the agent from the caller's headers. complete_header_text appends the
 * Referer line and the fixed Accept, Accept-Language and Content-Type lines the caller did not
 * give, then the Cookie line. take_response_headers writes its results through a ResponseFields
 * that names an optional cookie string, the response cookie list and the location.
 */
#include "net/header_text.h"

#include <gtest/gtest.h>

namespace qinglan::net {
namespace {

// The lines expected after the Referer when the caller gave none of them, in this order, joined by
// CRLF with no trailing line end.
constexpr std::string_view kDefaults =
    "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";

TEST(UserAgent, ComesFromAUserAgentLineInAnyCaseElseTheDefault) {
  // The User-Agent name matches in any case, and spaces around the value are trimmed. A longer
  // header name that merely contains it, as in the last row, leaves the default.
  const std::pair<std::string, std::string> cases[] = {
      {"", std::string(kDefaultUserAgent)},
      {"User-Agent: Robot/1\r\nX: y", "Robot/1"},
      {"user-agent:  lower/2 ", "lower/2"},
      {"X: y\r\nUSER-AGENT:\xA1\xA1"
       "wide\xA1\xA1\r\n",
       "wide"},
      {"X-User-Agent-Id: 5", std::string(kDefaultUserAgent)},
  };
  for (const auto& [headers, expected] : cases) EXPECT_EQ(user_agent_for(headers), expected);
}

TEST(HeaderText, AddsTheMissingDefaultsInOrder) {
  const std::string address = "http://h/p?q=1";
  // Each row holds a label, the caller's text, the cookie text and the full expected text. A
  // caller's own line counts only when its name's case matches exactly, so lower-case accept still
  // gets Accept added after the Referer.
  const std::tuple<const char*, std::string, std::string, std::string> cases[] = {
      {"address alone", "", "", "Referer: " + address + std::string(kDefaults)},
      {"caller's line first", "X-A: 1", "",
       "X-A: 1\r\nReferer: " + address + std::string(kDefaults)},
      {"own referer kept", "Referer: r", "", "Referer: r" + std::string(kDefaults)},
      {"lower-case accept does not count", "accept: text/plain", "",
       "accept: text/plain\r\nReferer: " + address + std::string(kDefaults)},
      {"cookie line last", "", "a=1; b=2",
       "Referer: " + address + std::string(kDefaults) + "\r\nCookie: a=1; b=2"},
      {"all given", "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: t", "",
       "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: t"},
  };
  for (const auto& [what, given, cookies, expected] : cases) {
    std::string headers = given;
    complete_header_text(headers, address, cookies);
    EXPECT_EQ(headers, expected) << what;
  }
}

// response_cookies starts as "stale" so each test shows the field is overwritten. fields() passes
// a null cookie pointer, so only the two strings receive results.
struct Outputs {
  std::string response_cookies = "stale";
  std::string location;
  ResponseFields fields() { return {nullptr, response_cookies, location}; }
};

TEST(ResponseHeaders, CollectsSetCookieItemsWithoutAttributes) {
  Outputs out;
  take_response_headers(
      "HTTP/1.1 200 OK\r\nSet-Cookie: sid=abc; path=/; HttpOnly\r\nSet-Cookie: lang=zh\r\n",
      out.fields());
  // Everything after the first ';' of each Set-Cookie line is dropped, and the items are joined
  // with "; ".
  EXPECT_EQ(out.response_cookies, "sid=abc; lang=zh");
}

TEST(ResponseHeaders, TakesTheLastLocationLineElseTheWholeBlock) {
  Outputs redirected;
  take_response_headers("HTTP/1.1 302 Found\r\nLocation: http://a/1\r\nLocation:  http://a/2 \r\n",
                        redirected.fields());
  EXPECT_EQ(redirected.location, "http://a/2");

  const std::string block = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n";
  Outputs plain;
  take_response_headers(block, plain.fields());
  // With no Location line the whole header block goes to location. When location already held text
  // it keeps it, as the next case shows.
  EXPECT_EQ(plain.location, block);
  EXPECT_EQ(plain.response_cookies, "");

  Outputs kept;
  kept.location = "given";
  take_response_headers(block, kept.fields());
  EXPECT_EQ(kept.location, "given");

  Outputs no_response;
  take_response_headers("", no_response.fields());
  // An empty response leaves location empty rather than filling it with the block.
  EXPECT_EQ(no_response.location, "");
}

TEST(ResponseHeaders, MergesIntoSuppliedCookies) {
  std::string cookies = "old=1; sid=x; gone=1";
  std::string response_cookies;
  std::string location;
  take_response_headers(
      "HTTP/1.1 200 OK\r\nSet-Cookie: sid=y; path=/\r\nSet-Cookie: gone=deleted\r\n",
      {&cookies, response_cookies, location});
  // With a cookie string supplied, the response items are merged into it: sid takes the new value
  // and goes first, and the deleted cookie leaves. The merge also rewrites the response list with
  // bare ';' separators.
  EXPECT_EQ(cookies, "sid=y; old=1");
  EXPECT_EQ(response_cookies, "sid=y;gone=deleted");
}

TEST(ResponseHeaders, NoResponseStillCleansSuppliedCookies) {
  std::string cookies = "a = 1; a=1; b=deleted";
  std::string response_cookies;
  std::string location;
  take_response_headers("", {&cookies, response_cookies, location});
  // Even with no response the supplied cookies are cleaned: spaces are removed, and the duplicate
  // and the deleted item are dropped.
  EXPECT_EQ(cookies, "a=1");
  EXPECT_EQ(response_cookies, "");
}

}  // namespace
}  // namespace qinglan::net

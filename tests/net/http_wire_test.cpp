// What goes over the wire and what the caller's variables receive, against a
// server on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "net/header_text.h"
#include "net/http.h"
#include "tests/support/loopback_server.h"
#include "tests/support/sessions.h"

namespace qinglan::net {
namespace {

using testing::answer_with;
using testing::http_response;
using testing::LoopbackConnection;
using testing::LoopbackServer;

// The Host line expected in requests to the test server: the loopback address and its port.
std::string host_line(const LoopbackServer& server) {
  return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
}

TEST(HttpWire, FetchTextSendsExactlyTheFixedRequest) {
  LoopbackServer server(answer_with(http_response("text")));
  const std::string address = server.url("/Buy/Q.txt?Key=Val");

  EXPECT_EQ(fetch_text(address), "text");

  ASSERT_EQ(server.requests().size(), 1u);
  // The request must match byte for byte. It holds the path and query as given, then Host,
  // User-Agent, the fetched address as Referer and the three fixed lines, and it ends with the
  // empty line and no body.
  EXPECT_EQ(server.requests()[0], "GET /Buy/Q.txt?Key=Val HTTP/1.1\r\n" + host_line(server) +
                                      "User-Agent: " + std::string(kDefaultUserAgent) + "\r\n" +
                                      "Referer: " + address + "\r\n" +
                                      "Accept: */*\r\n"
                                      "Accept-Language: zh-cn\r\n"
                                      "Content-Type: application/x-www-form-urlencoded\r\n"
                                      "\r\n");
}

TEST(HttpWire, HostGoesInLowerCaseAndSpacesInThePathAreEscaped) {
  LoopbackServer server(answer_with(http_response("")));
  // Scheme and host in upper case, and a space in the path.
  std::string address = "HTTP://LOCALHOST:" + std::to_string(server.port()) + "/A b";
  fetch_text(address);
  ASSERT_EQ(server.requests().size(), 1u);
  // The host is lowered but the path keeps its case, and the space goes out as %20.
  EXPECT_TRUE(server.requests()[0].starts_with(
      "GET /A%20b HTTP/1.1\r\nHost: localhost:" + std::to_string(server.port()) + "\r\n"))
      << server.requests()[0];
}

TEST(HttpWire, PostSendsTheBodyTextAndFillsBodyBytes) {
  LoopbackServer server(answer_with(http_response("done")));
  std::string body_bytes;
  // Method 1 sends POST. body_text is sent with its Content-Length, and body_bytes comes back
  // holding the bytes that went out.
  std::string result = http_request(
      server.url("/form"), {.method = 1, .body_text = "a=1&b=2", .body_bytes = &body_bytes});
  EXPECT_EQ(result, "done");
  EXPECT_EQ(body_bytes, "a=1&b=2");
  ASSERT_EQ(server.requests().size(), 1u);
  const std::string request = server.requests()[0];
  EXPECT_TRUE(request.starts_with("POST /form HTTP/1.1\r\n")) << request;
  EXPECT_NE(request.find("\r\nContent-Length: 7\r\n"), std::string::npos) << request;
  EXPECT_TRUE(request.ends_with("\r\n\r\na=1&b=2")) << request;
}

TEST(HttpWire, OtherNonZeroMethodsSendTheirBodyWithGet) {
  LoopbackServer server(answer_with(http_response("")));
  std::string body_bytes = "given";
  // A large body must not wait for a 100-continue that this server never sends.
  std::string big(5000, 'x');
  // Method 2 still sends GET. body_text is ignored, and the body is taken from body_bytes, which
  // keeps its value.
  http_request(server.url(), {.method = 2, .body_text = "ignored", .body_bytes = &body_bytes});
  EXPECT_EQ(body_bytes, "given");
  std::string big_bytes = big;
  // Method 1 with no body_text takes its body from body_bytes. The request carries no Expect
  // header and ends with all 5000 bytes.
  http_request(server.url(), {.method = 1, .body_bytes = &big_bytes});
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_TRUE(server.requests()[0].starts_with("GET / HTTP/1.1\r\n"));
  EXPECT_TRUE(server.requests()[0].ends_with("\r\n\r\ngiven"));
  EXPECT_EQ(server.requests()[1].find("Expect:"), std::string::npos);
  EXPECT_TRUE(server.requests()[1].ends_with(big));
}

TEST(HttpWire, CallerHeadersGoFirstAndComeBackCompleted) {
  LoopbackServer server(answer_with(http_response("")));
  // The lower-case user-agent line is the caller's own. Completion appends the Referer and the
  // defaults after it and writes the result back into extra_headers.
  std::string extra_headers = "user-agent: Robot/1\r\nX-Tag: 7";
  http_request(server.url(), {.extra_headers = &extra_headers});
  const std::string expected_text = "user-agent: Robot/1\r\nX-Tag: 7\r\nReferer: " + server.url() +
                                    "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                                    "Content-Type: application/x-www-form-urlencoded";
  EXPECT_EQ(extra_headers, expected_text);
  ASSERT_EQ(server.requests().size(), 1u);
  // The same completed text, followed by the empty line, goes over the wire right after Host.
  EXPECT_EQ(server.requests()[0],
            "GET / HTTP/1.1\r\n" + host_line(server) + expected_text + "\r\n\r\n");
}

TEST(HttpWire, CookiesGoOutAndComeBackMerged) {
  LoopbackServer server(answer_with(
      http_response("", "200 OK", "Set-Cookie: sid=new; path=/\r\nSet-Cookie: old=deleted\r\n")));
  std::string cookies = "old=1; sid=old; keep=2";
  std::string response_cookies;
  std::string response_headers;
  http_request(server.url(), {.cookies = &cookies,
                              .response_cookies = &response_cookies,
                              .response_headers = &response_headers});
  ASSERT_EQ(server.requests().size(), 1u);
  // The Cookie line carries the caller's text as given, before any merge.
  EXPECT_NE(server.requests()[0].find("\r\nCookie: old=1; sid=old; keep=2\r\n"), std::string::npos);
  // After the call sid holds its new value and goes first, old is removed by "deleted", and keep
  // remains.
  EXPECT_EQ(cookies, "sid=new; keep=2");
  // The response list drops attributes and is joined by ';' without spaces.
  EXPECT_EQ(response_cookies, "sid=new;old=deleted");
  // The headers come back without the empty line, and include the Content-Length and Connection
  // lines that http_response added.
  EXPECT_EQ(response_headers,
            "HTTP/1.1 200 OK\r\nSet-Cookie: sid=new; path=/\r\nSet-Cookie: old=deleted\r\n"
            "Content-Length: 0\r\nConnection: close\r\n");
}

// Answers "/" with a redirect to "/final", and "/final" with a page.
void redirect_then_page(LoopbackConnection& connection) {
  // A request for /final gets the page and any other non-empty request gets the redirect. An empty
  // read means the connection closed, so nothing is sent.
  std::string request = connection.read_request();
  if (request.starts_with("GET /final ")) {
    connection.send(http_response("final page", "200 OK", "X-Final: 1\r\n"));
  } else if (!request.empty()) {
    connection.send(http_response("moved", "302 Found", "Location: /final\r\nX-First: 1\r\n"));
  }
}

TEST(HttpWire, RedirectsAreFollowedAndOnlyTheFinalHeadersKept) {
  LoopbackServer server(redirect_then_page);
  std::string response_headers;
  std::string location;
  EXPECT_EQ(
      http_request(server.url(), {.location = &location, .response_headers = &response_headers}),
      "final page");
  EXPECT_EQ(response_headers,
            "HTTP/1.1 200 OK\r\nX-Final: 1\r\nContent-Length: 10\r\nConnection: close\r\n");
  // The final headers have no Location line, so location receives the whole final block.
  EXPECT_EQ(location, response_headers);
}

// A login-style redirect: the first hop sets a cookie that the second needs.
void cookie_then_redirect(LoopbackConnection& connection) {
  std::string request = connection.read_request();
  if (request.starts_with("GET /final ")) {
    connection.send(http_response("final page"));
  } else if (!request.empty()) {
    connection.send(
        http_response("moved", "302 Found", "Set-Cookie: hop=1; path=/\r\nLocation: /final\r\n"));
  }
}

// Returns the first request for /final that the server saw, or an empty string when the redirect
// was not followed.
std::string final_request(const LoopbackServer& server) {
  for (const std::string& request : server.requests())
    if (request.starts_with("GET /final ")) return request;
  return {};
}

TEST(HttpWire, CookiesSetAlongARedirectGoWithTheNextHopOnlyWithoutCallerCookies) {
  {
    LoopbackServer server(cookie_then_redirect);
    EXPECT_EQ(fetch_text(server.url()), "final page");
    // With no caller cookies, the cookie set by the first hop goes with the second.
    EXPECT_NE(final_request(server).find("\r\nCookie: hop=1\r\n"), std::string::npos)
        << final_request(server);
  }
  {
    // The caller keeps the cookies: only its own text is sent.
    LoopbackServer server(cookie_then_redirect);
    std::string cookies = "mine=2";
    EXPECT_EQ(http_request(server.url(), {.cookies = &cookies}), "final page");
    const std::string request = final_request(server);
    EXPECT_NE(request.find("\r\nCookie: mine=2\r\n"), std::string::npos) << request;
    // The caller's text is sent on the second hop without the first hop's cookie.
    EXPECT_EQ(request.find("hop=1"), std::string::npos) << request;
  }
  {
    // Nothing outlives a call: the next exchange starts without the cookie.
    LoopbackServer server(answer_with(http_response("page")));
    EXPECT_EQ(fetch_text(server.url()), "page");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].find("Cookie:"), std::string::npos);
  }
}

// A redirect cannot make a fetch read a local file or speak another scheme.
TEST(HttpWire, RedirectsToOtherSchemesAreNotFollowed) {
  // An upper-case scheme is included, so refusing the redirect cannot depend on the scheme's case.
  for (const char* target : {"file:///etc/passwd", "FILE:/etc/hostname", "ftp://127.0.0.1/x"}) {
    SCOPED_TRACE(target);
    LoopbackServer server(answer_with(
        http_response("moved", "302 Found", "Location: " + std::string(target) + "\r\n")));
    const std::string text = fetch_text(server.url());
    // Either nothing or the redirect's own body is accepted, never anything read from the target.
    EXPECT_TRUE(text.empty() || text == "moved") << text;
  }
}

TEST(HttpWire, NoRedirectReturnsTheRedirectItself) {
  LoopbackServer server(redirect_then_page);
  std::string location;
  // no_redirect returns the 302's body and fills location from its Location line, and the server
  // sees only one request.
  EXPECT_EQ(http_request(server.url(), {.location = &location, .no_redirect = true}), "moved");
  EXPECT_EQ(location, "/final");
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpWire, InterimResponsesAreNoPartOfTheHeaderBlock) {
  LoopbackServer server(
      answer_with("HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n" + http_response("ok")));
  std::string response_headers;
  EXPECT_EQ(http_request(server.url(), {.response_headers = &response_headers}), "ok");
  // The 100 Continue block and its header are skipped; only the final response's headers are kept.
  EXPECT_EQ(response_headers, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n");
}

TEST(HttpWire, ErrorStatusStillGivesItsBody) {
  LoopbackServer server(answer_with(http_response("not here", "404 Not Found")));
  // A 404 still gives its body as text.
  EXPECT_EQ(fetch_text(server.url("/missing")), "not here");
}

TEST(HttpWire, ProxyReceivesTheRequestForThePlainAddress) {
  LoopbackServer proxy(answer_with(http_response("via proxy")));
  const std::string proxy_address = "127.0.0.1:" + std::to_string(proxy.port());
  // A .invalid host cannot resolve, so the body can only come through the proxy. The proxy gets a
  // request line holding the absolute address.
  EXPECT_EQ(http_request("http://texts.invalid/a.txt", {.proxy = proxy_address}), "via proxy");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_TRUE(proxy.requests()[0].starts_with("GET http://texts.invalid/a.txt HTTP/1.1\r\n"))
      << proxy.requests()[0];
}

TEST(HttpWire, ProxyFromTheEnvironmentIsIgnored) {
  LoopbackServer trap(answer_with(http_response("trap")));
  LoopbackServer server(answer_with(http_response("direct")));
  const std::string trap_address = "http://127.0.0.1:" + std::to_string(trap.port());
  // Both a lower-case and an upper-case proxy variable point at the trap server, yet the fetch
  // must go directly.
  setenv("http_proxy", trap_address.c_str(), 1);
  setenv("HTTPS_PROXY", trap_address.c_str(), 1);
  std::string text = fetch_text(server.url());
  // The variables are unset right after the call, before any check.
  unsetenv("http_proxy");
  unsetenv("HTTPS_PROXY");
  EXPECT_EQ(text, "direct");
  EXPECT_EQ(trap.connections(), 0);
}

TEST(HttpWire, UnusableAddressesChangeNothingAndSendNothing) {
  LoopbackServer server(answer_with(http_response("reached")));
  const std::string port = std::to_string(server.port());
  // Each address is unusable: it has a CR LF in the path, user info, a port with four zeros
  // appended that goes past 65535, or no host.
  const std::string addresses[] = {
      "http://127.0.0.1:" + port + "/x\r\nX-Injected: 1",
      "http://user@127.0.0.1:" + port + "/",
      "http://127.0.0.1:" + port + "0000/",
      "http:///nohost",
  };
  for (const std::string& address : addresses) {
    std::string extra_headers = "X: 1";
    std::string location = "before";
    std::string body_bytes;
    EXPECT_EQ(http_request(address, {.method = 1,
                                     .body_text = "b",
                                     .extra_headers = &extra_headers,
                                     .location = &location,
                                     .body_bytes = &body_bytes}),
              "")
        << address;
    // None of the in-out strings change: extra_headers is not completed, location keeps its value
    // and body_bytes stays empty.
    EXPECT_EQ(extra_headers, "X: 1");
    EXPECT_EQ(location, "before");
    EXPECT_EQ(body_bytes, "");
  }
  // No connection is opened for any of the addresses.
  EXPECT_EQ(server.connections(), 0);
}

TEST(HttpWire, CallsOnSeveralThreadsDoNotInterfere) {
  LoopbackServer server([](LoopbackConnection& connection) {
    std::string request = connection.read_request();
    // Takes the path from the request line. For "GET /3 HTTP/1.1" the space after index 4 is at 6,
    // giving substr(4, 2), which is "/3".
    std::string path = request.substr(4, request.find(' ', 4) - 4);
    connection.send(http_response(path, "200 OK", "Set-Cookie: p=" + path + "\r\n"));
  });
  std::vector<std::string> bodies(8);
  std::vector<std::string> cookies(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // Each thread gets its own cookie string, and the captured i keeps bodies and cookies paired.
    threads.emplace_back([&, i] {
      bodies[i] = http_request(server.url("/" + std::to_string(i)), {.cookies = &cookies[i]});
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_EQ(bodies[i], "/" + std::to_string(i));
    // Each cookie string holds only the cookie set for its own path, so no cookie crosses between
    // concurrent calls.
    EXPECT_EQ(cookies[i], "p=/" + std::to_string(i));
  }
}

}  // namespace
}  // namespace qinglan::net

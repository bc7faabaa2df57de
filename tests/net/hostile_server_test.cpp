// Servers that misbehave: every request ends within the lowered limits with
// what arrived, never with a crash or a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "tests/net/support/hostile_server_fixture.h"
#include "tests/support/hostile_sessions.h"
#include "tests/support/loopback_server.h"
#include "tests/support/process_memory.h"
#include "tests/support/sessions.h"

namespace qinglan::net {
namespace {

using namespace std::chrono_literals;
using testing::answer_with;
using testing::http_response;
using testing::LoopbackConnection;
using testing::LoopbackServer;

using testing::unreachable_address;

// An unreachable address must give an empty result through both request and fetch_text, and leave
// the outputs as expect_no_response checks.
TEST_F(HostileServer, RefusedConnectionGivesNothing) {
  Outputs out;
  EXPECT_EQ(request(unreachable_address() + "/", out.params()), "");
  out.expect_no_response();
  EXPECT_EQ(fetch_text(unreachable_address() + "/"), "");
}

TEST_F(HostileServer, SilentServerIsGivenUp) {
  LoopbackServer server([](LoopbackConnection& connection) {
    connection.read_request();
    // The server reads the request and then sends nothing for up to ten seconds, so the client
    // must give up under the fixture's lowered limits.
    connection.wait_for_close(10s);
  });
  Outputs out;
  EXPECT_EQ(request(server.url(), out.params()), "");
  out.expect_no_response();
}

TEST_F(HostileServer, DrippingServerEndsWithWhatArrived) {
  const std::string body(100, 'd');
  LoopbackServer server([&](LoopbackConnection& connection) {
    connection.read_request();
    std::string response = http_response(body);
    // head is the length of the status line and headers: the full response minus the 100 body
    // bytes, which then follow one byte per second.
    std::size_t head = response.size() - body.size();
    if (!connection.send(response.substr(0, head))) return;
    for (std::size_t i = head; i < response.size(); ++i) {
      if (!connection.send(response.substr(i, 1)) || !connection.pause(1s)) return;
    }
  });
  std::string response_headers;
  std::string result = request(server.url(), {.response_headers = &response_headers});
  // The body would take about 100 seconds to drip, so the request stops first. The result is a
  // shorter prefix of the body, and the headers, which arrived whole, are still reported.
  EXPECT_LT(result.size(), body.size());
  EXPECT_TRUE(body.starts_with(result));
  EXPECT_TRUE(response_headers.starts_with("HTTP/1.1 200 OK\r\n")) << response_headers;
}

TEST_F(HostileServer, ConnectionClosedMidBodyKeepsTheBytesSoFar) {
  const std::string part(300, 'p');
  LoopbackServer server([&](LoopbackConnection& connection) {
    connection.read_request();
    // The server promises 1000 bytes, sends 300 and then returns. The 300 bytes are still the
    // result.
    connection.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + part);
  });
  std::string response_headers;
  EXPECT_EQ(request(server.url(), {.response_headers = &response_headers}), part);
  // The reported block has no empty line at its end.
  EXPECT_EQ(response_headers, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n");
}

TEST_F(HostileServer, ConnectionClosedMidHeadersIsNoResponse) {
  // The block never ends with an empty line, so no header is taken even though Set-Cookie and
  // Location lines arrived.
  LoopbackServer server(answer_with("HTTP/1.1 200 OK\r\nSet-Cookie: b=2\r\nLocation: /x\r\n"));
  Outputs out;
  EXPECT_EQ(request(server.url(), out.params()), "");
  out.expect_no_response();
}

TEST_F(HostileServer, GarbageStatusLineIsNoResponse) {
  LoopbackServer server(answer_with("SSH-2.0-nonsense\r\nSet-Cookie: b=2\r\n\r\nbody"));
  Outputs out;
  EXPECT_EQ(request(server.url(), out.params()), "");
  out.expect_no_response();
}

TEST_F(HostileServer, RedirectLoopEndsWithTheLastRedirect) {
  // Counting the redirects, not timing them: eleven exchanges may take a
  // loaded machine (and Wine) past the lowered total limit.
  TransferLimits counting = transfer_limits();
  // With the total limit raised, only the redirect count ends the loop. The server sees
  // max_redirects + 1 requests, and the last 302 is what location and response_headers report.
  counting.total = 30s;
  set_transfer_limits(counting);
  LoopbackServer server([](LoopbackConnection& connection) {
    // Serves every request on the connection the same redirect until the client stops sending.
    while (!connection.read_request().empty()) {
      connection.send("HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 4\r\n\r\nloop");
    }
  });
  Outputs out;
  request(server.url(), out.params());
  EXPECT_EQ(out.location, "/again");
  EXPECT_EQ(out.response_headers,
            "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 4\r\n");
  EXPECT_EQ(server.requests().size(),
            static_cast<std::size_t>(transfer_limits().max_redirects + 1));
}

// Adds header lines of about a kilobyte each (a numbered name, ": ", 1000 'f's and CRLF) until the
// text reaches at least at_least bytes.
std::string header_filler(std::size_t at_least) {
  std::string filler;
  for (int i = 0; filler.size() < at_least; ++i) {
    filler += "X-Fill-" + std::to_string(i) + ": " + std::string(1000, 'f') + "\r\n";
  }
  return filler;
}

TEST_F(HostileServer, OverlongHeaderBlockIsDroppedButTheBodyArrives) {
  LoopbackServer server(answer_with(http_response(
      "body", "200 OK",
      "Set-Cookie: b=2\r\nLocation: /x\r\n" + header_filler(transfer_limits().max_header_block))));
  Outputs out;
  EXPECT_EQ(request(server.url(), out.params()), "body");
  out.expect_no_response();
}

TEST_F(HostileServer, MegabyteOfHeadersEndsPromptly) {
  LoopbackServer server([](LoopbackConnection& connection) {
    connection.read_request();
    connection.send("HTTP/1.1 200 OK\r\nSet-Cookie: b=2\r\n" + header_filler(1 << 20) +
                    "Content-Length: 4\r\n\r\nbody");
  });
  Outputs out;
  std::string body = request(server.url(), out.params());
  // Either an empty body or the full one is accepted, but the headers must never be reported.
  EXPECT_TRUE(body == "body" || body.empty()) << body.size();
  out.expect_no_response();
}

// Servers that never end: the exchange ends by the total limit, or at the
// body's cap, with its memory bounded, whatever the server does.
TEST_F(HostileServer, EndlessServersAreCutOffAtTheLimitsWithMemoryBounded) {
  // The total limit plus a margin for a loaded machine; an unbounded
  // exchange lasts as long as its server, which is for ever.
  const auto bound = transfer_limits().total + 5s;
  // 32 << 20 is 33554432 bytes (32 MiB) of peak growth allowed per exchange.
  constexpr std::size_t kMemoryBound = 32u << 20;
  // Also on a thread whose own waiter leaves at the deadline (a window's
  // fetch thread): the transfer then runs on it, with nothing but its own
  // bounds to end it.
  for (const bool in_place : {false, true})
    for (const testing::HostileCase& c : testing::hostile_cases()) {
      SCOPED_TRACE(std::string(c.name) + (in_place ? ", run in place" : ""));
      // Present only in the in-place pass; the optional scopes it to one iteration of the loop.
      std::optional<WaiterLeavesAtDeadline> leaves;
      if (in_place) leaves.emplace();
      LoopbackServer server(c.session);
      // Both outputs start as "stale" so the checks see what the call wrote.
      std::string response_headers = "stale";
      std::string body = "stale";
      std::chrono::steady_clock::duration took{};
      // Memory growth is measured around the call alone, and the time it took is recorded inside
      // it.
      const std::size_t growth = testing::peak_growth_while([&] {
        const auto start = std::chrono::steady_clock::now();
        body = http_request(server.url(),
                            {.response_headers = &response_headers, .max_body = kMaxTextBytes});
        took = std::chrono::steady_clock::now() - start;
      });
      EXPECT_LT(took, bound);
      EXPECT_LT(growth, kMemoryBound);
      // Each hostile case says whether the status line and headers should get through before the
      // server misbehaves.
      EXPECT_EQ(response_headers.starts_with("HTTP/1.1 200 OK\r\n"), c.head_arrives)
          << response_headers.substr(0, 200);
      // Whatever the server does, fewer than 1000 body bytes come back.
      EXPECT_LT(body.size(), 1000u);
    }
}

TEST_F(HostileServer, ZeroByteEndsTheTextButNotTheBytes) {
  // Built with an explicit length so the string holds all five bytes, the zero byte included.
  const std::string body("ab\0cd", 5);
  LoopbackServer server([&](LoopbackConnection& connection) {
    while (!connection.read_request().empty()) connection.send(http_response(body));
  });
  // fetch_text ends its text at the zero byte, while request returns all five bytes. The server
  // answers every request on a connection, so both calls get served.
  EXPECT_EQ(fetch_text(server.url()), "ab");
  EXPECT_EQ(request(server.url()), body);
}

// A server that would send `length` bytes of text, and how many it got out
// before the client stopped reading.
struct EndlessText {
  // The handler captures this and writes sent. Members are built in declaration order, so sent
  // exists before the server starts.
  explicit EndlessText(std::size_t length)
      : server([this, length](LoopbackConnection& connection) {
          if (connection.read_request().empty()) return;
          const std::string piece(64 * 1024, 't');
          std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) +
                             "\r\nConnection: close\r\n\r\n";
          if (!connection.send(head)) return;
          // Sends the body in 64 KiB pieces and counts each piece only after its send succeeds, so
          // sent shows what left before the client stopped reading.
          for (std::size_t left = length; left > 0;) {
            const std::size_t n = std::min(left, piece.size());
            if (!connection.send(std::string_view(piece).substr(0, n))) return;
            sent += n;
            left -= n;
          }
        }) {}
  std::atomic<std::size_t> sent{0};
  LoopbackServer server;
};

TEST_F(HostileServer, TextsLongerThanTheCapAreRefusedUnread) {
  struct Case {
    std::size_t length;
    bool whole;
  };
  // 200 << 20 is 209715200 bytes.
  constexpr std::size_t kHuge = std::size_t{200} << 20;
  for (const Case& c :
       {Case{kMaxTextBytes, true}, Case{kMaxTextBytes + 1, false}, Case{kHuge, false}}) {
    EndlessText text(c.length);
    const std::string fetched = fetch_text(text.server.url());
    // A text of exactly kMaxTextBytes arrives whole, while one byte more gives nothing at all.
    EXPECT_EQ(fetched.size(), c.whole ? c.length : 0u) << c.length;
    // Refused as soon as the cap is passed: the server never gets the rest out.
    if (!c.whole && c.length > 16 * kMaxTextBytes) {
      EXPECT_LT(text.sent.load(), c.length / 2);
    }
  }
}

TEST_F(HostileServer, LongChunkedBodyArrivesWholeInOrder) {
  std::string body;
  // Comma-separated counting numbers, at least 200000 bytes, so any lost or reordered chunk
  // changes the text.
  for (int i = 0; body.size() < 200000; ++i) body += std::to_string(i) + ',';
  LoopbackServer server([&](LoopbackConnection& connection) {
    connection.read_request();
    std::string response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t at = 0; at < body.size(); at += 777) {
      std::string chunk = body.substr(at, 777);
      char size[16];
      // Chunk sizes are written in hex: a 777-byte chunk gets the size line "309".
      snprintf(size, sizeof size, "%zx\r\n", chunk.size());
      response += size + chunk + "\r\n";
    }
    // A zero-size chunk and an empty line end the chunked body.
    connection.send(response + "0\r\n\r\n");
  });
  EXPECT_EQ(request(server.url()), body);
}

TEST_F(HostileServer, PlainServerSpokenToWithHttpsGivesNothing) {
  LoopbackServer server(answer_with(http_response("plain")));
  // Same plain server, but the address asks for HTTPS, so the TLS handshake meets a plain HTTP
  // reply and the request must give nothing.
  const std::string address = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
  Outputs out;
  EXPECT_EQ(request(address, out.params()), "");
  out.expect_no_response();
}

}  // namespace
}  // namespace qinglan::net

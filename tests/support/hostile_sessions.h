// Servers that would hold an exchange for ever, shared by the Linux and the
// Win32 tests of the transfer: a head that never ends, bytes dripped just
// below the per-read time-out, a body far past any cap. Each one keeps
// going until the client lets go or the server stops.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace qinglan::testing {

// Below the tests' per-read time-out of 1 s: no single read ever waits long.
inline constexpr std::chrono::milliseconds kDripEvery{300};

struct HostileCase {
  const char* name;
  LoopbackServer::Session session;
  bool head_arrives;  // a whole response head reaches the client
};

inline bool drip(LoopbackConnection& connection, std::string_view bytes) {
  for (char c : bytes) {
    if (!connection.send(std::string_view(&c, 1)) || !connection.pause(kDripEvery)) return false;
  }
  return true;
}

inline std::vector<HostileCase> hostile_cases() {
  return {
      {"endless header lines",
       [](LoopbackConnection& connection) {
         if (connection.read_request().empty()) return;
         if (!connection.send("HTTP/1.1 200 OK\r\n")) return;
         std::string lines;
         for (long i = 0;; ++i) {
           lines += "X-" + std::to_string(i) + ": v\r\n";
           if (lines.size() < 16 * 1024) continue;
           if (!connection.send(lines) || !connection.pause(std::chrono::milliseconds(0))) return;
           lines.clear();
         }
       },
       false},
      {"one header line without end",
       [](LoopbackConnection& connection) {
         if (connection.read_request().empty()) return;
         if (!connection.send("HTTP/1.1 200 OK\r\nX-Long: ")) return;
         const std::string piece(16 * 1024, 'x');
         while (connection.send(piece) && connection.pause(std::chrono::milliseconds(0))) {
         }
       },
       false},
      {"header dripped below the read time-out",
       [](LoopbackConnection& connection) {
         if (connection.read_request().empty()) return;
         if (!drip(connection, "HTTP/1.1 200 OK\r\n")) return;
         while (drip(connection, "X-Drip: d\r\n")) {
         }
       },
       false},
      {"body dripped below the read time-out",
       [](LoopbackConnection& connection) {
         if (connection.read_request().empty()) return;
         if (!connection.send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n")) return;
         while (drip(connection, "b")) {
         }
       },
       true},
      {"100 MB body",
       [](LoopbackConnection& connection) {
         if (connection.read_request().empty()) return;
         constexpr std::size_t kLength = std::size_t{100} << 20;
         if (!connection.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLength) +
                              "\r\n\r\n"))
           return;
         const std::string piece(64 * 1024, 'b');
         for (std::size_t sent = 0; sent < kLength; sent += piece.size()) {
           if (!connection.send(piece)) return;
         }
       },
       true},
  };
}

}  // namespace qinglan::testing

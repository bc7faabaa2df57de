// The hostile-server cases that depend on this platform: its bound on a
// prompt end, and a TLS server whose certificate nobody trusts.
#include <chrono>
#include <future>
#include <string>

#include "tests/net/support/hostile_server_fixture.h"
#include "tests/net/support/tls_handshake.h"

namespace qinglan::net {

std::chrono::milliseconds give_up_within() {
  return std::chrono::seconds(4);
}

namespace {

TEST_F(HostileServer, UntrustedCertificateIsRefused) {
  std::promise<std::string> handshake;
  testing::LoopbackServer server([&](testing::LoopbackConnection& connection) {
    handshake.set_value(testing::serve_self_signed_tls(connection));
  });
  const std::string address = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
  EXPECT_EQ(request(address), "");
  std::future<std::string> failure = handshake.get_future();
  ASSERT_EQ(failure.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  // The client itself rejected the certificate with an alert.
  EXPECT_NE(failure.get().find("alert"), std::string::npos);
}

}  // namespace
}  // namespace qinglan::net

// The fixture of the hostile-server cases: lowered transfer limits, a
// request that must end in time, and caller variables that show whether a
// response reached them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "net/http.h"
#include "net/transfer.h"
#include "tests/support/loopback_server.h"

namespace qinglan::net {

// Stall limit 1 s: a silent or dripping server is given up after 1-2 s; the
// platform says how long a prompt end may take on a busy machine.
std::chrono::milliseconds give_up_within();

// The caller's variables, filled with values that show whether they changed.
struct Outputs {
  std::string cookies = "a = 1; a=1";
  std::string response_cookies = "stale";
  std::string location;
  std::string response_headers = "stale";

  HttpRequestParams params() {
    return {.cookies = &cookies,
            .response_cookies = &response_cookies,
            .location = &location,
            .response_headers = &response_headers};
  }
  void expect_no_response() const {
    EXPECT_EQ(cookies, "a=1");
    EXPECT_EQ(response_cookies, "");
    EXPECT_EQ(location, "");
    EXPECT_EQ(response_headers, "");
  }
};

class HostileServer : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace std::chrono_literals;
    saved_ = transfer_limits();
    TransferLimits quick = saved_;
    quick.connect = 1000ms;
    quick.stall = 1s;
    quick.total = 3000ms;
    set_transfer_limits(quick);
  }
  void TearDown() override { set_transfer_limits(saved_); }

  // Runs the request and checks that it ended in time.
  std::string request(std::string_view address, const HttpRequestParams& params = {}) {
    auto start = std::chrono::steady_clock::now();
    std::string body = http_request(address, params);
    EXPECT_LT(std::chrono::steady_clock::now() - start, give_up_within()) << address;
    return body;
  }

 private:
  TransferLimits saved_;
};

}  // namespace qinglan::net

// The program ends as soon as its last window closes, also while its
// start-up fetch waits for a server that never answers.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/loopback_server.h"
#include "tests/windows/program_process.h"

namespace {

using namespace std::chrono_literals;
using qinglan::testing::LoopbackConnection;
using qinglan::testing::LoopbackServer;
using qinglan::testing::ProgramProcess;

TEST(ProgramLastWindow, ClosingItEndsTheProcessWhileAStartUpFetchHangs) {
  LoopbackServer server([](LoopbackConnection& connection) {
    if (!connection.read_request().empty()) connection.wait_for_close(60s);
  });
  const std::string address = server.url("");
  ProgramProcess program(QINGLAN_PROGRAM_WITH_TEST_SETTINGS,
                         L"--text-server " + std::wstring(address.begin(), address.end()));
  ASSERT_TRUE(program.started());
  ASSERT_NE(program.waitForMainWindow(60s), nullptr);
  // The created handler is waiting for the server's first text by now.
  ASSERT_TRUE(qinglan::testing::wait_for([&] { return server.requests().size() >= 1; }, 30s));
  // Far below the 10 s the waiting fetch would still take, and generous for
  // a loaded machine.
  const auto closing = std::chrono::steady_clock::now();
  const std::optional<DWORD> code = program.close(5s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - closing);
  EXPECT_EQ(code, std::optional<DWORD>(0)) << took.count() << " ms after the close";
}

}  // namespace

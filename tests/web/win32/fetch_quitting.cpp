// How the program quitting meets a fetch's wait on Win32's message queue.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/posted_events.h"
#include "tests/web/held_fetch.h"
#include "web/fetch.h"

namespace qinglan::web {
namespace {

// The program quitting ends the wait at once with nothing, and the quit
// message is left for the program's own loop; the fetch left behind finishes
// later without touching the caller.
TEST(FetchWhileDispatchingOnWin32, QuittingEndsTheWaitWithAnEmptyTextAndKeepsTheQuit) {
  const testing::UserInterfaceThread userInterfaceThread;
  auto held = std::make_shared<HeldFetch>();
  testing::post_event_after(20, [] { PostQuitMessage(3); });
  EXPECT_EQ(fetch_while_dispatching(held->blocking)("a"), "");
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 3u);
  held->release.set_value();
}

}  // namespace
}  // namespace qinglan::web

// The waits that dispatch messages while a handler waits (the pumping waits,
// a fetch) hand each message on as the program's own loop does: Tab moves
// the focus and Esc closes the window during the wait, not after it.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "binding/waits.h"
#include "binding/win32/message_pump.h"
#include "tests/windows/win32_model_fixture.h"
#include "web/fetch.h"

namespace qinglan::ui::win32::testing {
namespace {

using namespace std::chrono_literals;

struct WaitCase {
  const char* name;
  std::function<void()> wait;
};

std::vector<WaitCase> waits() {
  return {
      {"pump_events_for", [] { binding::pump_events_for(300); }},
      {"precise_wait", [] { binding::precise_wait(300); }},
      {"fetch",
       [] {
         web::fetch_while_dispatching([](std::string_view) {
           std::this_thread::sleep_for(300ms);
           return std::string("text");
         })("http://127.0.0.1/");
       }},
  };
}

class MessageFilter : public ModelTest {
 protected:
  // As the program does.
  MessageFilter() {
    binding::win32::set_message_dispatch([this](MSG& msg) { model->dispatch(msg); });
  }
  ~MessageFilter() override { binding::win32::set_message_dispatch({}); }
};

TEST_F(MessageFilter, TabMovesTheFocusDuringAWait) {
  ASSERT_NE(open(kMainWindow), nullptr);
  for (const WaitCase& c : waits()) {
    SCOPED_TRACE(c.name);
    HWND before = model->control(kMainWindow, "按钮9");
    SetFocus(before);
    ASSERT_EQ(GetFocus(), before);
    PostMessageW(before, WM_KEYDOWN, VK_TAB, 0);
    c.wait();
    EXPECT_NE(GetFocus(), before);
    // Shift-Tab walks back.
    HWND after = GetFocus();
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(after, WM_KEYDOWN, VK_TAB, 0);
    c.wait();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(GetFocus(), before);
  }
}

TEST_F(MessageFilter, EscClosesTheWindowDuringAWait) {
  for (const WaitCase& c : waits()) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open(kServiceWindow), nullptr);
    HWND edit = model->control(kServiceWindow, "编辑框1");
    SetFocus(edit);
    PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    c.wait();
    EXPECT_EQ(model->window(kServiceWindow), nullptr);
    // Closed by now in any case, for the next round.
    pumpUntil([&] { return model->window(kServiceWindow) == nullptr; });
  }
}

}  // namespace
}  // namespace qinglan::ui::win32::testing

// The composed Windows program: every handler id bound, and qinglan.exe
// itself starting with 主窗口 on the screen and ending when it is closed.
#include <windows.h>
// After windows.h, which it builds on.
#include <ole2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/composition.h"
#include "tests/windows/program_process.h"

namespace {

using namespace std::chrono_literals;

TEST(ProgramWin32, BindsAHandlerToEveryHandlerIdOfTheDescriptions) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  {
    qinglan::app::Program program;
    for (int id = 0; id < static_cast<int>(qinglan::ui::Handler::Count); ++id)
      EXPECT_TRUE(program.handlers().isBound(static_cast<qinglan::ui::Handler>(id))) << "id " << id;
  }
  OleUninitialize();
}

TEST(ProgramWin32, StartsWithTheMainWindowAndEndsWhenItIsClosed) {
  qinglan::testing::ProgramProcess program(QINGLAN_PROGRAM);
  ASSERT_TRUE(program.started()) << "cannot start " << QINGLAN_PROGRAM;
  EXPECT_NE(program.waitForMainWindow(60s), nullptr) << "no window captioned 青岚辅助 appeared";
  const auto exitCode = program.close();
  ASSERT_TRUE(exitCode) << "the program went on running after its window closed";
  EXPECT_EQ(*exitCode, 0u);
}

}  // namespace

// The composed program, without opening any window.
#include <gtest/gtest.h>

#include "app/composition.h"

namespace {

TEST(Program, BindsAHandlerToEveryHandlerIdOfTheDescriptions) {
  qinglan::app::Program program;
  for (int id = 0; id < static_cast<int>(qinglan::ui::Handler::Count); ++id)
    EXPECT_TRUE(program.handlers().isBound(static_cast<qinglan::ui::Handler>(id))) << "id " << id;
}

}  // namespace

// The mouse module over scripted input and a controllable clock.
#include <gtest/gtest.h>

#include "mouse/mouse.h"
#include "os/os.h"
#include "tests/support/input.h"

namespace {

using namespace testsupport;

TEST(Buttons, HoldingAnswersForTheThreeButtonsOnly) {
  EventScript script;
  os::MOUSELEFT = os::MOUSEMIDDLE = os::MOUSERIGHT = 1;
  EXPECT_TRUE(mouse::BUTTONHOLDING(1));
  EXPECT_TRUE(mouse::BUTTONHOLDING(2));
  EXPECT_TRUE(mouse::BUTTONHOLDING(3));
  EXPECT_FALSE(mouse::BUTTONHOLDING(0));
  EXPECT_FALSE(mouse::BUTTONHOLDING(4));
}

}  // namespace

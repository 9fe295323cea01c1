// An application's own hold loop fed by real input through the X server: a
// press taken by the pump, then `while (BUTTONHOLDING(1))` until the user
// lets go; the loop must end at the release, for a held press and a click.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

TEST(HoldLoop, EndsAtTheReleaseOfAHeldPressAndOfAClick) {
  XServer server;
  ProcessOptions options;
  options.environment = server.environment();
  Process app(MOVRALA_HOLDLOOP, {"holdloop"}, options);
  ASSERT_TRUE(wait_for_line(app, "ready")) << app.errors();
  const auto window = server.wait_for_window("holdloop", 10000ms);
  ASSERT_TRUE(window);
  // No --sync: on the compatibility library the synchronous move can wait
  // out its whole deadline for this small window.
  server.tool({"xdotool", "mousemove", "--window", std::to_string(*window), "100", "75"});
  ASSERT_TRUE(wait_idle(app));

  server.tool({"xdotool", "mousedown", "1"});
  ASSERT_TRUE(wait_for_line(app, "pressed")) << app.output();
  std::this_thread::sleep_for(150ms);  // the loop drags meanwhile
  server.tool({"xdotool", "mouseup", "1"});
  EXPECT_TRUE(wait_for_line(app, "released after dragging", 3000ms)) << "the loop hangs after the release: "
                                                                     << app.output();

  server.click(1);
  EXPECT_EQ(app.wait_exit(3000ms), 0) << "the click's loop hangs: " << app.output();
  EXPECT_EQ(app.output(), "ready\npressed\nreleased after dragging\npressed\nreleased after dragging\n");
}

}  // namespace

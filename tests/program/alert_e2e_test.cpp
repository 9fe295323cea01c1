// The message box of the platform layer: the alert program draws the
// toolkit's standard message dialog in the default theme (checked against
// its reviewed picture), with the text exactly as given, and ends when it is
// answered.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_reference.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// The dump from row `top` down, as packed pixels of the surface's depth.
Picture picture_below(const XwdImage& shot, int depth, int top) {
  Picture pic(depth, shot.width, shot.height - top);
  for (int y = top; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) pic.at(x, y - top) = shot.pixel(x, y);
  return pic.colour_bits();
}

// The window is the box itself (the window manager's frame is the only
// one); the text keeps to ASCII, which every font draws alike.
constexpr int kBelowTitle = 0;

std::unique_ptr<Process> start_alert(const XServer& server, const char* appearance, const std::string& text) {
  ProcessOptions options;
  options.environment = server.environment();
  const std::string alert = program_folder() + "/alert";
  return std::make_unique<Process>(alert, std::vector<std::string>{alert, appearance, text}, options);
}

TEST(AlertBox, IsTheToolkitsMessageDialogAndEndsWhenAnswered) {
  XServer server(24);
  const auto box = start_alert(server, "--warning", "Disk nearly full: 3 MB left\n$(rm -rf x) is only text");
  const auto window = server.wait_for_window("Warning", 15000ms);
  ASSERT_TRUE(window) << box->errors();
  ASSERT_TRUE(wait_idle(*box));
  std::string why;
  const auto shot = server.screenshot(*window, &why);
  ASSERT_TRUE(shot) << why;
  expect_reference_picture(picture_below(*shot, 32, kBelowTitle), std::string(MOVRALA_SOURCE_DIR) + "/tests/golden/alert-warning-24.png",
                           "alert-warning-24");
  server.tool({"xdotool", "mousemove", "--window", std::to_string(*window), "10", "10", "key", "Return"});
  EXPECT_EQ(box->wait_exit(10000ms), 0) << box->errors();
  EXPECT_EQ(box->output(), "");
  EXPECT_EQ(box->errors(), "");

  const auto error_box = start_alert(server, "--stop", "-n --warning: Grüße aus Köln");  // UTF-8, as drawn today
  const auto error_window = server.wait_for_window("Error", 15000ms);
  ASSERT_TRUE(error_window) << error_box->errors();
  ASSERT_TRUE(wait_idle(*error_box));
  ASSERT_TRUE(server.close_window(*error_window));
  EXPECT_EQ(error_box->wait_exit(10000ms), 0) << error_box->errors();
}

}  // namespace

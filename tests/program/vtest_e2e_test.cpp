// The video test program end to end: a private X server, typed numbers on
// standard input, real pointer and key input, the echo on standard output.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

constexpr const char* kCaption = "Movrala Test";
constexpr auto kStart = 15000ms;  // window up and the event loop entered
constexpr auto kEnd = 10000ms;    // program gone after the action that ends it
constexpr auto kSettle = 400ms;   // time for a line that must not come

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t count_of(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (const auto& l : lines_of(text)) n += l == line;
  return n;
}

// vtest at 640 x 480 on its own server, in its event loop, pointer inside.
class Running {
 public:
  explicit Running(int depth = 24) : server(depth) {
    program = start_vtest(server, "640\n480\n");
    const auto found = server.wait_for_window(kCaption, kStart);
    if (!found) throw std::runtime_error("no window appeared; stderr: " + program->errors());
    window = *found;
    // The empty line after the prompts marks the entry into the event loop.
    if (!program->wait_for_output("Y Resolution: \n", kStart))
      throw std::runtime_error("the event loop was not entered; stdout: " + program->output());
    server.move_pointer(window, 320, 240);
  }

  // Waits until `line` has been echoed `times` times, then a little longer so
  // that a surplus line would show.
  size_t echoed(const std::string& line, size_t times = 1) {
    const auto deadline = Clock::now() + 5000ms;
    while (count_of(program->output(), line) < times && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(kSettle);
    return count_of(program->output(), line);
  }

  std::optional<int> quit_with_escape() {
    server.key("Escape");
    return program->wait_exit(kEnd);
  }

  XServer server;
  std::unique_ptr<Process> program;
  WindowId window = 0;
};

class VtestAtDepth : public ::testing::TestWithParam<int> {};

TEST_P(VtestAtDepth, OpensTheTypedSizeAndEndsOnEscape) {
  Running vt(GetParam());
  const auto g = vt.server.geometry(vt.window);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->width, 640);
  EXPECT_EQ(g->height, 480);

  std::string why;
  const auto shot = vt.server.screenshot(vt.window, &why);
  ASSERT_TRUE(shot) << why;
  EXPECT_EQ(shot->width, 640);
  EXPECT_EQ(shot->height, 480);
  EXPECT_EQ(shot->depth, GetParam());
  EXPECT_EQ(shot->bits_per_pixel, GetParam() == 16 ? 16 : 32);

  EXPECT_EQ(vt.quit_with_escape(), 0);
  // The prompts have no line end of their own (a terminal shows the typed
  // Enter); the loop's entry adds one. Nothing is echoed without input.
  const auto out = lines_of(vt.program->output());
  ASSERT_EQ(out.size(), 5u) << vt.program->output();
  EXPECT_EQ(out[0], "Video Testing Program v1.0 for Movrala");
  EXPECT_FALSE(out[1].empty()) << "a credit line";
  EXPECT_EQ(out[2], "");
  EXPECT_EQ(out[3], "Select mode to test...");
  EXPECT_EQ(out[4], "X Resolution: Y Resolution: ");
}

INSTANTIATE_TEST_SUITE_P(Screens, VtestAtDepth, ::testing::Values(16, 24),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

TEST(Vtest, OneWheelNotchEchoesOneLine) {
  Running vt;
  vt.server.wheel(4);
  EXPECT_EQ(vt.echoed("MouseWheelUp"), 1u);
  vt.server.wheel(5);
  EXPECT_EQ(vt.echoed("MouseWheelDown"), 1u);
  EXPECT_EQ(count_of(vt.program->output(), "MouseWheelUp"), 1u);
  EXPECT_EQ(vt.quit_with_escape(), 0);
}

TEST(Vtest, EachButtonPressEchoesItsLine) {
  Running vt;
  const struct {
    int button;
    const char* line;
  } presses[] = {{1, "LeftButtonPressed"}, {3, "RightButtonPressed"}, {2, "MiddleButtonPressed"}};
  for (const auto& p : presses) {
    vt.server.press_button(p.button);
    EXPECT_EQ(vt.echoed(p.line), 1u) << "button " << p.button;
  }
  EXPECT_EQ(lines_of(vt.program->output()).size(), 8u) << vt.program->output();
  EXPECT_EQ(vt.quit_with_escape(), 0);
}

TEST(Vtest, OtherKeysDoNotEndTheProgram) {
  Running vt;
  vt.server.key("a");
  vt.server.key("Return");
  std::this_thread::sleep_for(kSettle);
  EXPECT_TRUE(vt.program->running());
  EXPECT_EQ(vt.quit_with_escape(), 0);
}

TEST(Vtest, ClosingTheWindowEndsTheProgram) {
  Running vt;
  ASSERT_TRUE(vt.server.close_window(vt.window));
  EXPECT_EQ(vt.program->wait_exit(kEnd), 0) << vt.program->errors();
}

TEST(Vtest, AModeThatCannotOpenIsReportedInABoxAndEndsWithFailure) {
  XServer server;
  const auto program = start_vtest(server, "-5\n480\n");
  const auto box = server.wait_for_window("Warning", kStart);
  ASSERT_TRUE(box) << "the alert box did not appear; stderr: " << program->errors();
  std::this_thread::sleep_for(kSettle);
  EXPECT_TRUE(program->running()) << "the box is modal";
  EXPECT_TRUE(server.windows_named(kCaption).empty());
  ASSERT_TRUE(server.close_window(*box));
  EXPECT_EQ(program->wait_exit(kEnd), 1);
}

struct BadInput {
  const char* name;
  const char* input;
  bool asked_height;
};

class VtestBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(VtestBadInput, StopsWithError106BeforeAnyWindow) {
  XServer server;
  WindowWatch watch(server);
  const auto program = start_vtest(server, GetParam().input);
  EXPECT_EQ(program->wait_exit(kEnd), 106);
  EXPECT_NE(program->errors().find("Runtime error 106"), std::string::npos) << program->errors();
  EXPECT_NE(program->errors().find("Invalid numeric format"), std::string::npos) << program->errors();
  const std::string out = program->output();
  EXPECT_EQ(out.rfind("Video Testing Program v1.0 for Movrala\n", 0), 0u) << out;
  EXPECT_NE(out.find("X Resolution: "), std::string::npos);
  EXPECT_EQ(out.find("Y Resolution: ") != std::string::npos, GetParam().asked_height) << out;
  EXPECT_EQ(watch.created(), 0) << "no window was opened";
}

INSTANTIATE_TEST_SUITE_P(Lines, VtestBadInput,
                         ::testing::Values(BadInput{"Word", "abc\n", false}, BadInput{"TrailingLetter", "12x\n", false},
                                           BadInput{"WordAsHeight", "640\nabc\n", true},
                                           BadInput{"NoInput", "", false}, BadInput{"InputEndsEarly", "640\n", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

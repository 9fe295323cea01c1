// The example application end to end on a private X server: typing into its
// field and pressing OK prints the text, every other way out prints nothing
// and ends with status 1, and the program has its font wherever it lies.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kCaption = "Hello";
constexpr auto kStart = 15000ms;
constexpr auto kEnd = 10000ms;

// Points in the program's 480 x 270 surface, each well inside its target:
// the window, 300 x 110 centred on the desktop, is drawn at (84, 75) - (385,
// 190) in the skinned look; the targets' rectangles as drawn follow.
struct Point {
  int x, y;
};
constexpr Point kField{234, 134};       // the edit box, (95, 126) - (374, 143)
constexpr Point kOk{334, 174};          // OK, (304, 166) - (364, 183)
constexpr Point kCloseButton{373, 85};  // the title bar's close button, (366, 78) - (381, 93)

// Started from an empty folder, not the program's own: the font file has to
// be found from where the program lies.
std::unique_ptr<Process> start_hello(const XServer& server, const std::string& program, const TempFolder& folder) {
  ProcessOptions options;
  options.environment = server.environment();
  options.folder = folder.path();
  return std::make_unique<Process>(program, std::vector<std::string>{"hello"}, options);
}

class Hello : public ::testing::Test {
 public:  // the ways out below reach in
  // Starts the program and waits until its window is drawn.
  void start(const std::string& program = program_folder() + "/hello_parts") {
    hello = start_hello(server, program, elsewhere);
    const auto found = server.wait_for_window(kCaption, kStart);
    ASSERT_TRUE(found) << "no window; stderr: " << hello->errors();
    window = *found;
    std::this_thread::sleep_for(300ms);  // the desktop and the window are drawn
  }
  void press(Point p) {
    server.move_pointer(window, p.x, p.y);
    server.press_button(1);
    std::this_thread::sleep_for(200ms);
  }

  XServer server;
  TempFolder elsewhere;
  std::unique_ptr<Process> hello;
  WindowId window = 0;
};

TEST_F(Hello, TypedTextReplacesThePresetOneAndOkPrintsIt) {
  ASSERT_NO_FATAL_FAILURE(start());
  press(kField);  // the line editor starts with the whole text selected
  server.tool({"xdotool", "type", "--delay", "40", "Movrala 1.0"});
  server.key("Return");
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(hello->running()) << "the edit alone does not end the program";
  press(kOk);
  EXPECT_EQ(hello->wait_exit(kEnd), 0) << hello->errors();
  EXPECT_EQ(hello->output(), "Movrala 1.0\n");
}

TEST_F(Hello, EveryOtherWayOutPrintsNothingAndEndsWithStatusOne) {
  struct Way {
    const char* what;
    void (*leave)(Hello&);
  };
  const Way ways[] = {
      {"the window manager closes the window", [](Hello& t) { ASSERT_TRUE(t.server.close_window(t.window)); }},
      {"Escape",
       [](Hello& t) {
         // Without a window manager keys go to the window under the pointer.
         t.server.tool({"xdotool", "mousemove", "--window", std::to_string(t.window), "20", "20"});
         t.server.key("Escape");
       }},
      {"the title bar's close button", [](Hello& t) { t.press(kCloseButton); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    ASSERT_NO_FATAL_FAILURE(start());
    way.leave(*this);
    EXPECT_EQ(hello->wait_exit(kEnd), 1) << hello->errors();
    EXPECT_EQ(hello->output(), "");
    hello.reset();
  }
}

// The font is built into the library: a copy of the program alone in a
// folder with no font file anywhere near, started from elsewhere, draws its
// window and OK at once prints the preset text.
TEST_F(Hello, AloneWithoutAnyFontFileItStillWorks) {
  TempFolder alone;
  fs::copy_file(program_folder() + "/hello_parts", alone.file("hello_parts"));
  ASSERT_NO_FATAL_FAILURE(start(alone.file("hello_parts")));
  press(kOk);
  EXPECT_EQ(hello->wait_exit(kEnd), 0) << hello->errors();
  EXPECT_EQ(hello->output(), "Hello\n");
}

}  // namespace

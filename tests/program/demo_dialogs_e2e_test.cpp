// The demo's "Dialogs" menu end to end on a private X server: each dialog is
// opened from the menu bar and answered with the pointer, every answer is one
// line on standard output, the finished batch window matches its reviewed
// reference, and a resting pointer brings up bubble help on a button only.
//
// The reference lives in tests/golden/. After a deliberate change of its
// look, regenerate it with
//   MOVRALA_UPDATE_GOLDEN=1 build/tests/demo_dialogs_e2e_tests
// and look at the picture before committing it.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/support/screen_reference.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

constexpr const char* kCaption = "Movrala Demo";
constexpr auto kStart = 15000ms;
constexpr auto kEnd = 10000ms;

// Built by appending: GCC 12 misreads a chain of + on strings here.
std::string golden_file(const std::string& name) {
  std::string path(MOVRALA_SOURCE_DIR);
  path.append("/tests/golden/").append(name);
  return path;
}

// GCC 12 at -O3 reports a false overlap in the string copies here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
std::unique_ptr<Process> start_demo(const XServer& server) {
  ProcessOptions options;
  options.environment = server.environment();
  std::vector<std::string> argv{"demo", "--readme", golden_file("demo-readme.txt")};
  // Started from elsewhere: the demo finds its font next to itself.
  options.folder = "/";
  return std::make_unique<Process>(program_folder() + "/demo", argv, options);
}
#pragma GCC diagnostic pop

// The box of the window dump as packed pixels of the surface's depth.
Picture crop(const XwdImage& shot, int depth, const Box& b) {
  Picture pic(depth, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1);
  for (int y = b.y1; y <= b.y2; ++y)
    for (int x = b.x1; x <= b.x2; ++x) pic.at(x - b.x1, y - b.y1) = shot.pixel(x, y);
  return pic.colour_bits();
}
Picture whole(const XwdImage& shot, int depth) { return crop(shot, depth, {0, 0, shot.width - 1, shot.height - 1}); }

void expect_reference(const Picture& got, const std::string& name) {
  expect_reference_picture(got, golden_file(name + ".png"), name);
}

// The places the tests press, in the window's pixels. The dialogs are
// centred in the desktop left of the window list and above the task bar.
constexpr int kDialogsTitleX = 215, kMenuBarY = 10;
struct Point {
  int x, y;
};
constexpr Point kQueryYes{392, 420};
constexpr Point kQuery2Cancel{488, 406};
constexpr Point kBatchOk{550, 473};
constexpr Point kBatchClose{591, 287};
constexpr Box kBatchWindow{241, 277, 602, 487};  // its outer rectangle, without the shadow
constexpr int kPickerX = 440, kPickerY = 300;    // where both pickers open
constexpr Point kFormOk{690, 616};

class Demo {
 public:
  Demo() : server_(24), demo_(start_demo(server_)) {
    window_ = server_.wait_for_window(kCaption, kStart);
    EXPECT_TRUE(window_) << "no window; stderr: " << demo_->errors();
    EXPECT_TRUE(wait_idle(*demo_)) << "the demo never settles";
  }
  ~Demo() {
    server_.key("Escape");
    EXPECT_EQ(demo_->wait_exit(kEnd), 0) << demo_->errors();
  }
  bool up() const { return window_.has_value(); }
  Process& process() { return *demo_; }
  void settle() { ASSERT_TRUE(wait_idle(*demo_)); }
  void move(Point p) { server_.move_pointer(*window_, p.x, p.y); }
  void press(Point p) {
    move(p);
    server_.press_button(1);
  }
  // The "Dialogs" menu held down to its item at row y and let go there;
  // then, unless the item starts work in the background, until the demo
  // waits again.
  void choose(int y, bool wait = true) {
    move({kDialogsTitleX, kMenuBarY});
    server_.tool({"xdotool", "mousedown", "1"});
    settle();
    move({kDialogsTitleX + 10, y - 5});
    move({kDialogsTitleX + 15, y});
    settle();
    server_.tool({"xdotool", "mouseup", "1"});
    if (wait) settle();
  }
  Picture screen() {
    std::string why;
    const auto shot = server_.screenshot(*window_, &why);
    EXPECT_TRUE(shot) << why;
    return shot ? whole(*shot, 32) : Picture(32, 0, 0);
  }
  Picture screen(const Box& b) {
    std::string why;
    const auto shot = server_.screenshot(*window_, &why);
    EXPECT_TRUE(shot) << why;
    return shot ? crop(*shot, 32, b) : Picture(32, 0, 0);
  }

 private:
  XServer server_;
  std::unique_ptr<Process> demo_;
  std::optional<WindowId> window_;
};

// Rows of the menu's items.
constexpr int kQueryItem = 35, kQuery2Item = 50, kBatchItem = 110, kColourItem = 140, kComboItem = 155;

TEST(DemoDialogs, EachDialogFromTheMenuTellsItsAnswer) {
  Demo d;
  ASSERT_TRUE(d.up());
  Process& p = d.process();

  d.choose(kQueryItem);
  d.press(kQueryYes);
  ASSERT_TRUE(wait_for_line(p, "QUERY: true")) << p.output();
  d.settle();

  d.choose(kQuery2Item);
  d.press(kQuery2Cancel);
  ASSERT_TRUE(wait_for_line(p, "QUERY2: 3")) << p.output();
  d.settle();

  // OK is disabled while the batch runs; once all 600 steps are done it
  // closes the window.
  d.choose(kBatchItem, false);
  ASSERT_TRUE(wait_for_line(p, "batch: started")) << p.output();
  d.press(kBatchOk);
  ASSERT_TRUE(wait_for_line(p, "batch: 600 steps", 20000ms)) << p.output();
  EXPECT_EQ(p.output().find("closed:"), std::string::npos) << "OK closed the batch before its end: " << p.output();
  d.move({700, 700});  // the pointer off the window, so it is not in the picture
  d.settle();
  expect_reference(d.screen(kBatchWindow), "demo-batch-finished-1024x768x24");
  d.press(kBatchOk);
  ASSERT_TRUE(wait_for_line(p, "batch: closed")) << p.output();
  d.settle();

  // The colour picker's grid: the second row's first cell is pure red.
  d.choose(kColourItem);
  d.press({kPickerX + 4 + 7, kPickerY + 4 + 14 + 7});
  ASSERT_TRUE(wait_for_line(p, "colour: rgb(255,0,0)")) << p.output();
  d.settle();

  // The item picker opens scrolled by one row, so "Oslo", the sixth item,
  // is in its fifth row.
  d.choose(kComboItem);
  d.press({kPickerX + 60, kPickerY + 4 + 4 * 19 + 9});
  ASSERT_TRUE(wait_for_line(p, "combo box: 6 \"Oslo\"")) << p.output();

  EXPECT_EQ(p.output(),
            "menu: Dialogs / Question...\n"
            "QUERY: true\n"
            "menu: Dialogs / Yes, no or cancel...\n"
            "QUERY2: 3\n"
            "menu: Dialogs / Batch run...\n"
            "batch: started\n"
            "batch: 600 steps\n"
            "closed: Finished...\n"
            "batch: closed\n"
            "menu: Dialogs / Colour...\n"
            "colour: rgb(255,0,0)\n"
            "menu: Dialogs / Combo box...\n"
            "combo box: 6 \"Oslo\"\n");
}

// A press outside a picker closes it and keeps the value.
TEST(DemoDialogs, APressBesideAPickerKeepsTheValue) {
  Demo d;
  ASSERT_TRUE(d.up());
  Process& p = d.process();
  for (const auto& [item, line] : {std::pair{kColourItem, "colour: unchanged"}, {kComboItem, "combo box: unchanged"}}) {
    d.choose(item);
    d.press({kPickerX - 40, kPickerY + 40});
    ASSERT_TRUE(wait_for_line(p, line)) << p.output();
    d.settle();
  }
}

// The desktop answers while the batch runs: its close button ends the run
// before the last step.
TEST(DemoDialogs, TheBatchWindowClosesWhileItRuns) {
  Demo d;
  ASSERT_TRUE(d.up());
  Process& p = d.process();
  d.choose(kBatchItem, false);
  ASSERT_TRUE(wait_for_line(p, "batch: started")) << p.output();
  d.press(kBatchClose);
  ASSERT_TRUE(wait_for_line(p, "closed: Batch run")) << p.output();
  d.settle();
  const std::string out = p.output();
  const std::string told = "\nbatch: stopped after ";
  const size_t at = out.find(told);
  ASSERT_NE(at, std::string::npos) << out;
  size_t digits = 0;
  const int steps = std::stoi(out.substr(at + told.size()), &digits);
  EXPECT_EQ(out.substr(at + told.size() + digits, 7), " steps\n") << out;
  EXPECT_LT(steps, 600);
  EXPECT_EQ(out.find("batch: 600 steps"), std::string::npos) << out;
}

// The tip of the form's OK comes up once the pointer has rested on the
// button, and goes again without a trace when it moves; a rest on a title
// bar shows nothing.
TEST(DemoDialogs, BubbleHelpComesUpOnARestingButtonOnly) {
  Demo d;
  ASSERT_TRUE(d.up());
  const Picture start = d.screen();

  d.move({600, 341});  // the form's title
  std::this_thread::sleep_for(3500ms);
  d.settle();
  const Picture title = d.screen();
  EXPECT_FALSE(first_mismatch(title, start)) << "a tip over a title bar";

  d.move(kFormOk);
  bool shown = false;
  for (const auto deadline = Clock::now() + 8000ms; !shown && Clock::now() < deadline;) {
    std::this_thread::sleep_for(200ms);
    // The tip hangs below the pointer.
    shown = changed_pixels(d.screen(), start, {kFormOk.x, kFormOk.y + 16, kFormOk.x + 150, kFormOk.y + 40}) > 100;
  }
  EXPECT_TRUE(shown) << "no tip below the resting pointer";

  d.move({700, 700});
  d.settle();
  const Picture after = d.screen();
  if (const auto miss = first_mismatch(after, start))
    ADD_FAILURE() << "the tip left a trace: " << describe_failure("demo-bubble", *miss, after, start);
}

}  // namespace

// The examples written on the application layer, end to end on a private X
// server at 16 and 24 bits: hello's field and button, form's Tab order,
// validation and mouse, notes' saving, quit question and resizing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kStart = 15000ms;
constexpr auto kEnd = 10000ms;

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Example : public ::testing::TestWithParam<int> {
 protected:
  Example() : server(GetParam()) {}

  void start(const std::string& name, std::vector<std::string> args = {}) {
    ProcessOptions options;
    options.environment = server.environment();
    options.folder = folder.path();
    args.insert(args.begin(), name);
    program = std::make_unique<Process>(program_folder() + "/" + name, args, options);
  }
  void wait_for(const std::string& caption) {
    const auto found = server.wait_for_window(caption, kStart);
    ASSERT_TRUE(found) << "no window " << caption << "; stderr: " << program->errors();
    window = *found;
    // Without a window manager keys go to the window under the pointer.
    server.move_pointer(window, 2, 2);
    std::this_thread::sleep_for(400ms);
  }
  void type(const std::string& text) {
    server.tool({"xdotool", "type", "--delay", "30", text});
    settle();
  }
  void key(const std::string& k) {
    server.key(k);
    settle();
  }
  void press(int x, int y) {
    server.move_pointer(window, x, y);
    std::this_thread::sleep_for(100ms);
    server.press_button(1);
    settle();
  }
  static void settle() { std::this_thread::sleep_for(250ms); }

  XServer server;
  TempFolder folder;
  std::unique_ptr<Process> program;
  WindowId window = 0;
};

TEST_P(Example, HelloPrintsTheFieldOnReturnOrOkAndEscapeEndsWithOne) {
  ASSERT_NO_FATAL_FAILURE(start("hello"));
  ASSERT_NO_FATAL_FAILURE(wait_for("Hello"));
  type(" there");  // the field has the focus, its cursor at the end
  key("Return");
  EXPECT_EQ(program->wait_exit(kEnd), 0) << program->errors();
  EXPECT_EQ(program->output(), "Hello there\n");

  ASSERT_NO_FATAL_FAILURE(start("hello"));
  ASSERT_NO_FATAL_FAILURE(wait_for("Hello"));
  press(310, 70);  // OK, at the right end of the bottom row
  EXPECT_EQ(program->wait_exit(kEnd), 0) << program->errors();
  EXPECT_EQ(program->output(), "Hello\n");

  ASSERT_NO_FATAL_FAILURE(start("hello"));
  ASSERT_NO_FATAL_FAILURE(wait_for("Hello"));
  key("Escape");
  EXPECT_EQ(program->wait_exit(kEnd), 1) << program->errors();
  EXPECT_EQ(program->output(), "");
}

TEST_P(Example, FormChecksItsEntriesAndTabReachesEveryField) {
  ASSERT_NO_FATAL_FAILURE(start("form"));
  ASSERT_NO_FATAL_FAILURE(wait_for("Form"));
  key("ctrl+Return");  // no name yet: refused
  EXPECT_TRUE(program->running()) << "submitted without a name";
  type("Ada");
  key("Tab");
  type("secret");
  key("Tab");  // the age, "30"
  key("BackSpace");
  key("BackSpace");
  type("200");  // out of range
  key("ctrl+Return");
  EXPECT_TRUE(program->running()) << "submitted an age out of range";
  for (int i = 0; i < 3; ++i) key("BackSpace");
  type("36");
  key("Tab");                      // the height
  key("Tab");                      // the country
  key("Down");                     // Sweden
  key("Tab");                      // the contact options
  key("Down");                     // Telephone
  press(24, 268);  // the newsletter box, off by the mouse
  key("Tab");                      // About
  key("Tab");                      // Cancel
  key("Tab");                      // Submit
  key("space");
  EXPECT_EQ(program->wait_exit(kEnd), 0) << program->errors();
  EXPECT_EQ(program->output(),
            "name=Ada password=6 age=36 height=1.75 country=Sweden contact=1 news=0 volume=40 colours=0\n");
}

// The same form by the mouse: the drop-down, an option, the page tab, the
// slider, rows of the list with Ctrl, the text area and the button.
TEST_P(Example, FormWorksByTheMouse) {
  ASSERT_NO_FATAL_FAILURE(start("form"));
  ASSERT_NO_FATAL_FAILURE(wait_for("Form"));
  type("Bo");
  press(300, 151);  // the country's drop-down opens under it
  press(150, 218);  // its fourth row: Finland
  press(40, 214);   // Telephone
  press(90, 18);    // the "More" page
  press(543, 73);   // the slider's right end
  press(40, 140);   // the list's first row, Red
  server.tool({"xdotool", "keydown", "ctrl"});
  press(40, 170);   // and Blue with Ctrl
  server.tool({"xdotool", "keyup", "ctrl"});
  press(100, 300);  // the comments
  type("Hi");
  press(510, 400);  // Submit
  EXPECT_EQ(program->wait_exit(kEnd), 0) << program->errors();
  EXPECT_EQ(program->output(),
            "name=Bo password=0 age=30 height=1.75 country=Finland contact=1 news=1 volume=100 colours=2\n"
            "comments=Hi\n");
}

TEST_P(Example, NotesSavesAsksBeforeQuittingWithChangesAndFollowsResizing) {
  const std::string file = folder.file("shop.notes");
  ASSERT_NO_FATAL_FAILURE(start("notes", {file}));
  ASSERT_NO_FATAL_FAILURE(wait_for("shop.notes - Notes"));
  key("ctrl+a");
  type("Shopping");
  key("Tab");
  type("Milk");
  key("Return");
  type(".Bread");
  key("ctrl+s");
  EXPECT_EQ(read_file(file), "Shopping\nMilk\n..Bread\n.\n");
  ASSERT_TRUE(server.wait_for_window("shop.notes - Notes", 2000ms)) << "the caption drops the change mark";

  key("ctrl+n");  // a second note, unsaved
  type(" 2");
  ASSERT_TRUE(server.wait_for_window("\\*shop.notes - Notes", 2000ms));
  ASSERT_TRUE(server.close_window(window));
  settle();
  key("c");  // Cancel: the program goes on
  EXPECT_TRUE(program->running());

  // Smaller: the text area's frame follows the window's right and bottom edges.
  server.tool({"xdotool", "windowsize", std::to_string(window), "420", "300"});
  std::this_thread::sleep_for(600ms);
  const auto shot = server.screenshot(window);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 420);
  ASSERT_EQ(shot->height, 300);
  bool edge = false;  // the scroll bar and the frame are drawn darker than the face
  for (int x = 395; x < 415; ++x) edge = edge || shot->red(x, 150) < 150;
  EXPECT_TRUE(edge) << "no text area near the new right edge";
  EXPECT_GT(shot->red(419, 295), 100) << "the status line does not reach the new bottom right corner";

  ASSERT_TRUE(server.close_window(window));
  settle();
  key("y");  // Yes: saved, then ended
  EXPECT_EQ(program->wait_exit(kEnd), 0) << program->errors();
  EXPECT_EQ(read_file(file), "Shopping\nMilk\n..Bread\n.\nNew note 2\n.\n");
}

// Open and save as through the file chooser, which opens at (70, 50) over
// the window: its name field, its first file row and its OK button.
TEST_P(Example, NotesOpensAndSavesAsThroughTheFileChooser) {
  {
    std::ofstream(folder.file("list.notes")) << "Groceries\nEggs\n.\nWork\nReport\n.\n";
  }
  ASSERT_NO_FATAL_FAILURE(start("notes"));
  ASSERT_NO_FATAL_FAILURE(wait_for("Untitled - Notes"));
  key("ctrl+o");
  press(115, 138);  // list.notes, under ".."
  press(330, 83);   // OK
  ASSERT_TRUE(server.wait_for_window("list.notes - Notes", 3000ms)) << program->errors();

  key("alt+f");
  key("a");         // Save as...
  press(200, 83);   // the name field, its text selected
  type("copy.notes");
  key("Return");
  press(330, 83);   // OK
  ASSERT_TRUE(server.wait_for_window("copy.notes - Notes", 3000ms));
  EXPECT_EQ(read_file(folder.file("copy.notes")), read_file(folder.file("list.notes")));

  key("Tab");  // the text area (the title field had the focus)
  type("s");
  key("alt+f");
  key("a");         // Save as... the same name: the chooser asks before replacing
  key("Return");    // OK (the chooser opens where it was last, so by the key)
  key("n");         // No: the chooser again
  EXPECT_EQ(read_file(folder.file("copy.notes")), read_file(folder.file("list.notes"))) << "replaced after No";
  key("Return");
  key("y");         // Yes: replaced
  EXPECT_EQ(read_file(folder.file("copy.notes")), "Groceries\nsEggs\n.\nWork\nReport\n.\n");
  key("ctrl+q");
  EXPECT_EQ(program->wait_exit(kEnd), 0) << program->errors();
}

INSTANTIATE_TEST_SUITE_P(Depths, Example, ::testing::Values(16, 24),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "bits"; });

}  // namespace

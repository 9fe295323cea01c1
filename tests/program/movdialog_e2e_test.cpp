// movdialog end to end on a private X server, started from an empty working
// folder as a script would: every dialog answered by a click, Return,
// Escape and the window closed, with the printed answer and the exit status
// checked; a wrong command line opens no window and says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/screen_reference.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

constexpr auto kStart = 15000ms;
constexpr auto kEnd = 10000ms;

struct Point {
  int x, y;
};

// Points in the dialogs' displays, each well inside its target. The
// question and message dialogs with a one-line text are 220 x 112, the
// entry dialog with a one-line prompt 380 x 142, the text viewer 520 x 400.
constexpr Point kYes{77, 77}, kNo{139, 77}, kMessageOk{108, 77}, kMessageClose{183, 25};
constexpr Point kField{185, 76}, kEntryOk{304, 107}, kEntryCancel{240, 107}, kEntryClose{343, 25};
constexpr Point kViewerOk{444, 360}, kViewerClose{483, 25};
// The colour dialog lies in a 320 x 300 display, room for its pop-ups.
constexpr Point kColourOk{244, 178}, kColourCancel{180, 178}, kColourClose{285, 106};

class MovDialog : public ::testing::Test {
 public:
  // Starts movdialog with these arguments and waits for its window.
  void start(const std::vector<std::string>& args, const std::string& caption, const std::string& input = "",
             bool close_input = true) {
    ProcessOptions options;
    options.environment = server.environment();
    options.folder = elsewhere.path();
    options.input = input;
    options.close_input = close_input;
    std::vector<std::string> argv{"movdialog"};
    argv.insert(argv.end(), args.begin(), args.end());
    dialog = std::make_unique<Process>(program_folder() + "/movdialog", argv, options);
    const auto found = server.wait_for_window(caption, kStart);
    ASSERT_TRUE(found) << "no window \"" << caption << "\"; stderr: " << dialog->errors();
    window = *found;
    std::this_thread::sleep_for(400ms);  // drawn, and the opening edit running
  }
  void press(Point p) {
    server.move_pointer(window, p.x, p.y);
    server.press_button(1);
    std::this_thread::sleep_for(200ms);
  }
  // Without a window manager keys go to the window under the pointer; the
  // move must have arrived before the first key (an SDL library that centres
  // the window leaves the pointer outside it until then).
  void pointer_in_window() {
    server.tool({"xdotool", "mousemove", "--window", std::to_string(window), "5", "5"});
    std::this_thread::sleep_for(150ms);
  }
  void key(const std::string& keysym) {
    pointer_in_window();
    server.key(keysym);
  }
  void type(const std::string& text) {
    pointer_in_window();
    server.tool({"xdotool", "type", "--delay", "40", text});
  }
  int finish() {
    const auto status = dialog->wait_exit(kEnd);
    return status ? *status : -1;
  }
  std::optional<XwdImage> shot(const std::string& name) {
    std::string why;
    auto image = server.screenshot(window, &why);
    EXPECT_TRUE(image) << why;
    if (!image) return image;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x)
        rgb.insert(rgb.end(), {image->red(x, y), image->green(x, y), image->blue(x, y)});
    write_png(build_subfolder("screenshots") + "/movdialog-" + name + ".png", image->width, image->height, rgb);
    return image;
  }

  XServer server;
  TempFolder elsewhere;
  std::unique_ptr<Process> dialog;
  WindowId window = 0;
};

// One way to answer and the status it must give.
struct Way {
  const char* what;
  std::function<void(MovDialog&)> answer;
  int status;
  std::optional<std::string> printed = std::nullopt;  // on OK, when not the test's usual text
};

void run_ways(MovDialog& t, const std::vector<std::string>& args, const std::string& caption,
              const std::vector<Way>& ways, const std::string& printed_on_ok = "") {
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    ASSERT_NO_FATAL_FAILURE(t.start(args, caption));
    way.answer(t);
    EXPECT_EQ(t.finish(), way.status) << t.dialog->errors();
    EXPECT_EQ(t.dialog->output(), way.status == 0 ? way.printed.value_or(printed_on_ok) : "");
    t.dialog.reset();
  }
}

Way closed_by_the_window_manager() {
  return {"the window manager closes the window", [](MovDialog& t) { ASSERT_TRUE(t.server.close_window(t.window)); },
          1};
}

TEST_F(MovDialog, QuestionYesAndNo) {
  run_ways(*this, {"--question", "--text=Go on?"}, "Question",
           {
               {"Yes clicked", [](MovDialog& t) { t.press(kYes); }, 0},
               {"No clicked", [](MovDialog& t) { t.press(kNo); }, 1},
               {"Return takes Yes, the bold button", [](MovDialog& t) { t.key("Return"); }, 0},
               {"Escape", [](MovDialog& t) { t.key("Escape"); }, 1},
               {"the n key", [](MovDialog& t) { t.key("n"); }, 1},
               {"the title bar's close button", [](MovDialog& t) { t.press(kMessageClose); }, 1},
               closed_by_the_window_manager(),
           });
}

TEST_F(MovDialog, MessagesAnswerOkOrCancel) {
  for (const auto& [mode, caption] : {std::pair{"--info", "Information"}, {"--warning", "Warning"}, {"--error", "Error"}}) {
    SCOPED_TRACE(mode);
    run_ways(*this, {mode, "--text=Done."}, caption,
             {
                 {"OK clicked", [](MovDialog& t) { t.press(kMessageOk); }, 0},
                 {"Return", [](MovDialog& t) { t.key("Return"); }, 0},
                 {"Escape", [](MovDialog& t) { t.key("Escape"); }, 1},
                 closed_by_the_window_manager(),
             });
  }
}

TEST_F(MovDialog, EntryTypedAtOnceAndReturnPrintsTheText) {
  ASSERT_NO_FATAL_FAILURE(start({"--entry", "--text=Name:", "--entry-text=preset"}, "Add a new entry"));
  type("Ann Lee");  // the preset text starts selected: typing replaces it
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "Ann Lee\n");
}

TEST_F(MovDialog, EntryAnswers) {
  run_ways(*this, {"--entry", "--text=Name:", "--entry-text=preset"}, "Add a new entry",
           {
               {"Return keeps the preset text", [](MovDialog& t) { t.key("Return"); }, 0},
               {"OK clicked while the field is being edited", [](MovDialog& t) { t.press(kEntryOk); }, 0},
               {"Escape in the field", [](MovDialog& t) { t.key("Escape"); }, 1},
               {"Cancel clicked", [](MovDialog& t) { t.press(kEntryCancel); }, 1},
               {"the title bar's close button", [](MovDialog& t) { t.press(kEntryClose); }, 1},
               closed_by_the_window_manager(),
           },
           "preset\n");
}

TEST_F(MovDialog, EntryAfterTheEditEndsReturnAndEscapeStillAnswer) {
  run_ways(*this, {"--entry", "--text=Name:"}, "Add a new entry",
           {
               // Tab ends the edit; the dialog's own loop then has the keys.
               {"Tab, then Return", [](MovDialog& t) { t.type("x"); t.key("Tab"); t.key("Return"); }, 0},
               {"Tab, then Escape", [](MovDialog& t) { t.type("x"); t.key("Tab"); t.key("Escape"); }, 1},
               // A press on the field edits again.
               {"Tab, a press on the field, more text, OK",
                [](MovDialog& t) {
                  t.type("x");
                  t.key("Tab");
                  t.press(kField);
                  t.key("End");
                  t.type("y");
                  t.press(kEntryOk);
                },
                0, "xy\n"},
           },
           "x\n");
}

// The password field shows one mark per character: two texts of the same
// length look the same, unlike in a plain field.
TEST_F(MovDialog, HiddenTextIsPrintedButNotShown) {
  auto field_picture = [&](const std::vector<std::string>& args, const std::string& text) {
    start(args, "Add a new entry");
    type(text);
    std::this_thread::sleep_for(300ms);
    const auto image = shot((args.size() > 2 ? "hidden-" : "plain-") + text);
    std::vector<uint32_t> pixels;
    if (image)
      for (int y = kField.y - 6; y <= kField.y + 6; ++y)
        for (int x = 30; x < 340; ++x) pixels.push_back(image->pixel(x, y));
    key("Return");
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(dialog->output(), text + "\n");
    dialog.reset();
    return pixels;
  };
  const auto hidden_a = field_picture({"--entry", "--text=Name:", "--hide-text"}, "abc");
  const auto hidden_b = field_picture({"--entry", "--text=Name:", "--hide-text"}, "xyz");
  const auto plain_a = field_picture({"--entry", "--text=Name:"}, "abc");
  const auto plain_b = field_picture({"--entry", "--text=Name:"}, "xyz");
  ASSERT_FALSE(hidden_a.empty());
  EXPECT_TRUE(hidden_a == hidden_b) << "a hidden text shows which characters it holds";
  EXPECT_FALSE(plain_a == plain_b) << "a plain field shows nothing of its text";
  EXPECT_FALSE(hidden_a == plain_a);
}

TEST_F(MovDialog, TextInfoShowsTheFileAndAnswers) {
  const std::string file = elsewhere.file("notes.txt");
  std::ofstream(file) << "first line\nsecond line\n";
  std::ofstream(elsewhere.file("empty.txt"));
  // The file's text is in the box (compared with an empty file's box).
  auto box_picture = [&](const std::string& name) {
    start({"--text-info", "--filename=" + name}, "Text");
    const auto image = shot("text-info-" + name);
    std::vector<uint32_t> pixels;
    if (image)
      for (int y = 50; y < 90; ++y)
        for (int x = 30; x < 200; ++x) pixels.push_back(image->pixel(x, y));
    key("Return");
    EXPECT_EQ(finish(), 0);
    dialog.reset();
    return pixels;
  };
  const auto with_text = box_picture("notes.txt");  // relative to the working folder
  ASSERT_FALSE(with_text.empty());
  EXPECT_FALSE(with_text == box_picture("empty.txt"));

  run_ways(*this, {"--text-info", "--filename=" + file}, "Text",
           {
               {"OK clicked", [](MovDialog& t) { t.press(kViewerOk); }, 0},
               {"Escape", [](MovDialog& t) { t.key("Escape"); }, 1},
               {"the title bar's close button", [](MovDialog& t) { t.press(kViewerClose); }, 1},
               closed_by_the_window_manager(),
           });
}

TEST_F(MovDialog, ColourSelectionAnswers) {
  run_ways(*this, {"--color-selection", "--color=#2c6894"}, "Select a colour",
           {
               {"OK clicked", [](MovDialog& t) { t.press(kColourOk); }, 0},
               {"Return", [](MovDialog& t) { t.key("Return"); }, 0},
               {"Cancel clicked", [](MovDialog& t) { t.press(kColourCancel); }, 1},
               {"Escape", [](MovDialog& t) { t.key("Escape"); }, 1},
               {"the title bar's close button", [](MovDialog& t) { t.press(kColourClose); }, 1},
               closed_by_the_window_manager(),
           },
           "rgb(44,104,148)\n");
  run_ways(*this, {"--color-selection"}, "Select a colour",
           {{"without --color: white", [](MovDialog& t) { t.key("Return"); }, 0}}, "rgb(255,255,255)\n");
}

TEST_F(MovDialog, TimeoutEndsWithStatusFive) {
  for (const char* mode : {"--question", "--entry", "--color-selection"}) {
    SCOPED_TRACE(mode);
    ASSERT_NO_FATAL_FAILURE(
        start({mode, "--timeout=2", "--title=Waits"}, "Waits"));
    EXPECT_EQ(finish(), 5);
    EXPECT_EQ(dialog->output(), "");
    dialog.reset();
  }
}

TEST_F(MovDialog, WrongCommandLinesOpenNoWindow) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--question", "--bogus"}, "unknown option --bogus"},
      {{"--entry", "--text"}, "--text needs a value"},
      {{"--text-info", "--filename=missing.txt"}, "cannot read the file \"missing.txt\""},
      {{"--info", "--width=wide"}, "--width needs a whole number"},
      {{}, "no dialog chosen"},
  };
  WindowWatch watch(server);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    ProcessOptions options;
    options.environment = server.environment();
    options.folder = elsewhere.path();
    std::vector<std::string> argv{"movdialog"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Finished f = run_program(program_folder() + "/movdialog", argv, options);
    EXPECT_EQ(f.status, 255);
    EXPECT_NE(f.errors.find(c.says), std::string::npos) << f.errors;
    EXPECT_EQ(f.output, "");
  }
  EXPECT_EQ(watch.created(), 0);
}

TEST_F(MovDialog, HelpListsEveryOption) {
  ProcessOptions options;
  options.environment = server.environment();
  const Finished f = run_program(program_folder() + "/movdialog", {"movdialog", "--help"}, options);
  EXPECT_EQ(f.status, 0);
  for (const char* option : {"--question", "--info", "--warning", "--error", "--entry", "--entry-text", "--hide-text",
                             "--progress", "--auto-close", "--text-info", "--filename", "--color-selection",
                             "--color", "--title", "--width", "--height", "--timeout", "--text"})
    EXPECT_NE(f.output.find(option), std::string::npos) << option;
}

}  // namespace

// movdialog end to end on a private X server, started from an empty working
// folder as a script would: every dialog answered by a click, Return,
// Escape and the window closed, with the printed answer and the exit status
// checked; a wrong command line opens no window and says why.
#include <SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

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

// Points in the dialogs' windows (each window is the dialog itself, with no
// frame of its own), each well inside its target. The question and message
// dialogs with a one-line text are 220 x 86 (the buttons at the bottom
// right), the entry dialog with a one-line prompt 334 x 144 (room for the
// field's context menu), the text viewer 474 x 338.
constexpr Point kYes{117, 64}, kNo{179, 64}, kMessageOk{178, 64};
constexpr Point kField{185, 35}, kEntryOk{285, 131}, kEntryCancel{221, 131};
constexpr Point kViewerOk{425, 325};
constexpr Point kViewerKnob{456, 26};  // the scroll bar's knob at the top of a long text
// The colour dialog is 320 x 300, room for its pop-ups.
constexpr Point kColourOk{271, 287}, kColourCancel{207, 287};
// The selector's arrow opens the palette grid under it, 8 x 8 cells of 14
// pixels; "Other..." opens the picker, moved up to fit the display.
constexpr Point kColourArrow{141, 19}, kPaletteRed{73, 96}, kPaletteOther{93, 160};
constexpr Point kPickerField{87, 198};  // row 64 (full saturation and value), column 20
// The progress dialog with a one-line text: the text, the bar under it,
// then Cancel and OK (an extra button left of Cancel).
constexpr Point kProgressOk{286, 72}, kProgressCancel{222, 72}, kProgressExtra{158, 72};
constexpr Box kProgressText{8, 7, 322, 23}, kProgressBar{8, 28, 326, 47};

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
  // The pointer comes from elsewhere: a window opened under a pointer that
  // then stays still would not learn where it is.
  void press(Point p) {
    server.move_pointer(window, p.x > 5 ? p.x - 5 : p.x + 5, p.y);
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

  // Polls the window's pixel until it passes the check: the key's effect
  // has been drawn, however long a loaded machine takes to show it.
  template <class Check> bool pixel_becomes(Point p, Check check) {
    const auto until = std::chrono::steady_clock::now() + kEnd;
    do {
      if (const auto image = server.screenshot(window); image && check(image->pixel(p.x, p.y))) return true;
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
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

// Text beyond two lines adds a row of 15 pixels to the window (220 x 86 with
// one line: one or two lines lie beside the icon); a long line wraps instead
// of widening the dialog past its natural width.
TEST_F(MovDialog, TextLinesSetTheDialogsSize) {
  struct Case {
    const char* what;
    std::string text;
    int width, height;  // width 0: a wrapped text, at most the natural width and at least two lines high
  };
  const Case cases[] = {
      {"one line", "Done.", 220, 86},
      {"a line feed", "one\ntwo", 220, 87},
      {"backslash and n", "one\\ntwo\\nthree", 220, 101},
      {"control bytes are no line breaks", "one\x01two\x1b", 220, 86},
      {"a long line wraps", "a line of words, and more words, which go on far past the width a dialog takes by itself", 0,
       87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(start({"--info", "--text=" + c.text}, "Information"));
    const auto g = server.geometry(window);
    ASSERT_TRUE(g);
    if (c.width != 0) {
      EXPECT_EQ(g->width, c.width);
      EXPECT_EQ(g->height, c.height);
    } else {
      EXPECT_LE(g->width, 420 + 56 + 16);
      EXPECT_GE(g->height, c.height);
    }
    key("Return");
    EXPECT_EQ(finish(), 0);
    dialog.reset();
  }
}

TEST_F(MovDialog, EntryTypedAtOnceAndReturnPrintsTheText) {
  ASSERT_NO_FATAL_FAILURE(start({"--entry", "--text=Name:", "--entry-text=preset"}, "Add a new entry"));
  type("Ann Lee");  // the preset text starts selected: typing replaces it
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "Ann Lee\n");
}

// SDL 1.2's compatibility library (it reports 1.2.50 and above) passes on no
// key event for a key xdotool maps on the fly, which is how xdotool types
// what the keyboard map lacks: typing beyond ASCII cannot be driven there.
bool types_beyond_ascii() { return SDL_Linked_Version()->patch < 50; }

// What the keyboard types is UTF-8 on the way out, byte for byte, and a
// UTF-8 title reaches the window manager as UTF-8 (the window is found by
// its ASCII part: WM_NAME holds only what Latin-1 can say).
TEST_F(MovDialog, EntryTypedUnicodeIsPrintedAsUtf8) {
  ASSERT_NO_FATAL_FAILURE(start({"--entry", "--text=Gr\xC3\xBC\xC3\x9F" "e, Name:", "--title=Stra\xC3\x9F" "e \xE2\x86\x92"},
                                "Stra.*"));
  const std::string name = server.tool({"xprop", "-id", std::to_string(window), "-notype", "_NET_WM_NAME"}).output;
  EXPECT_TRUE(name.find("Stra\xC3\x9F" "e \xE2\x86\x92") != std::string::npos ||
              name.find("Stra\\303\\237e \\342\\206\\222") != std::string::npos)
      << name;
  if (!types_beyond_ascii()) {
    key("Escape");
    EXPECT_EQ(dialog->wait_exit(kEnd), 1);
    GTEST_SKIP() << "this SDL library gets no key events for what xdotool types beyond ASCII";
  }
  type("Zo\xC3\xAB M\xC3\xBCller");
  key("Return");
  EXPECT_EQ(dialog->wait_exit(kEnd), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "Zo\xC3\xAB M\xC3\xBCller\n");
}

TEST_F(MovDialog, EntryAnswers) {
  run_ways(*this, {"--entry", "--text=Name:", "--entry-text=preset"}, "Add a new entry",
           {
               {"Return keeps the preset text", [](MovDialog& t) { t.key("Return"); }, 0},
               {"OK clicked while the field is being edited", [](MovDialog& t) { t.press(kEntryOk); }, 0},
               {"Escape in the field", [](MovDialog& t) { t.key("Escape"); }, 1},
               {"Cancel clicked", [](MovDialog& t) { t.press(kEntryCancel); }, 1},
               closed_by_the_window_manager(),
           },
           "preset\n");
}

// Some SDL libraries report where a resting pointer is as the window
// appears; over OK, that report must not be taken for a press there.
TEST_F(MovDialog, EntryOpenedUnderAPointerRestingOnOkWaitsForAnAnswer) {
  const std::vector<std::string> args{"--entry", "--text=Name:", "--entry-text=preset"};
  ASSERT_NO_FATAL_FAILURE(start(args, "Add a new entry"));
  const auto g = server.geometry(window);  // where the next one opens too
  ASSERT_TRUE(g);
  key("Escape");
  ASSERT_EQ(finish(), 1);
  dialog.reset();
  server.tool({"xdotool", "mousemove", "--sync", std::to_string(g->x + kEntryOk.x), std::to_string(g->y + kEntryOk.y)});
  ASSERT_NO_FATAL_FAILURE(start(args, "Add a new entry"));
  std::this_thread::sleep_for(600ms);
  ASSERT_TRUE(dialog->running()) << "answered without a press; printed \"" << dialog->output() << "\"";
  type("Bo");  // the field is still being edited
  press(kEntryOk);
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "Bo\n");
}

TEST_F(MovDialog, EntryAfterTheEditEndsReturnAndEscapeStillAnswer) {
  run_ways(*this, {"--entry", "--text=Name:"}, "Add a new entry",
           {
               // Tab ends the edit and rings the first button, Cancel; the
               // dialog's own loop then has the keys.
               {"Tab, then Return: Cancel", [](MovDialog& t) { t.type("x"); t.key("Tab"); t.key("Return"); }, 1},
               {"Tab, then Escape", [](MovDialog& t) { t.type("x"); t.key("Tab"); t.key("Escape"); }, 1},
               {"Tab, Shift+Tab back into the field, Return",
                [](MovDialog& t) {
                  t.type("x");
                  t.key("Tab");
                  t.key("shift+Tab");
                  t.key("Return");
                },
                0},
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
        for (int x = 10; x < 320; ++x) pixels.push_back(image->pixel(x, y));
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
    start({"--text-info", "--filename=" + name}, "Text View");
    const auto image = shot("text-info-" + name);
    std::vector<uint32_t> pixels;
    if (image)
      for (int y = 10; y < 45; ++y)
        for (int x = 10; x < 180; ++x) pixels.push_back(image->pixel(x, y));
    key("Return");
    EXPECT_EQ(finish(), 0);
    dialog.reset();
    return pixels;
  };
  const auto with_text = box_picture("notes.txt");  // relative to the working folder
  ASSERT_FALSE(with_text.empty());
  EXPECT_FALSE(with_text == box_picture("empty.txt"));

  run_ways(*this, {"--text-info", "--filename=" + file}, "Text View",
           {
               {"OK clicked", [](MovDialog& t) { t.press(kViewerOk); }, 0},
               {"Escape", [](MovDialog& t) { t.key("Escape"); }, 1},
               closed_by_the_window_manager(),
           });
}

// A long file's last line is reached by End and by dragging the knob to the
// bottom (once the 16-bit pixel offset overflowed near line 2,204, and the
// keys did nothing): the box then shows what the file's last lines alone show
// at their end.
TEST_F(MovDialog, TheViewerReachesTheLastLineOfALongFile) {
  const std::string longfile = elsewhere.file("long.txt"), tailfile = elsewhere.file("tail.txt");
  {
    std::ofstream all(longfile), tail(tailfile);
    for (int i = 1; i <= 70000; ++i) {
      all << "line " << i << "\n";
      if (i > 70000 - 40) tail << "line " << i << "\n";
    }
  }
  // The text inside the box, left of its scroll bar (whose knob differs).
  auto text_area = [&](const std::string& name) {
    const auto image = shot(name);
    std::vector<uint32_t> pixels;
    if (image)
      for (int y = 10; y < 300; ++y)
        for (int x = 10; x < 320; ++x) pixels.push_back(image->pixel(x, y));
    return pixels;
  };
  auto viewer = [&](const std::string& file, const std::function<void()>& scroll, const std::string& name) {
    start({"--text-info", "--filename=" + file}, "Text View");
    scroll();
    std::this_thread::sleep_for(300ms);
    const auto pixels = text_area(name);
    key("Escape");
    EXPECT_EQ(finish(), 1);
    dialog.reset();
    return pixels;
  };
  const auto end = [&] { key("End"); };
  const auto tail_end = viewer(tailfile, end, "viewer-tail-end");
  ASSERT_FALSE(tail_end.empty());
  const auto top = viewer(longfile, [] {}, "viewer-top");
  EXPECT_TRUE(top != tail_end);
  EXPECT_EQ(viewer(longfile, end, "viewer-end"), tail_end) << "End shows the last line";
  EXPECT_EQ(viewer(longfile, [&] { key("End"); key("Home"); }, "viewer-home"), top) << "Home the first";
  const auto drag = [&] {
    server.move_pointer(window, kViewerKnob.x - 6, kViewerKnob.y);
    server.move_pointer(window, kViewerKnob.x, kViewerKnob.y);
    std::this_thread::sleep_for(100ms);
    server.tool({"xdotool", "mousedown", "1"});
    std::this_thread::sleep_for(200ms);
    for (const int y : {80, 200, 330}) {
      server.move_pointer(window, kViewerKnob.x, y);
      std::this_thread::sleep_for(150ms);
    }
    server.tool({"xdotool", "mouseup", "1"});
  };
  EXPECT_EQ(viewer(longfile, drag, "viewer-dragged"), tail_end) << "the knob dragged to the bottom shows it too";
  const auto pages = [&] { key("Next"); key("Next"); key("Prior"); };
  const auto paged = viewer(longfile, pages, "viewer-paged");
  EXPECT_TRUE(paged != top) << "Page Down moves it";
  EXPECT_EQ(viewer(longfile, [&] { key("Next"); }, "viewer-page"), paged) << "two pages down and one up: one page";
  const auto wheel = [&] {
    server.move_pointer(window, 205, 200);
    server.move_pointer(window, 200, 200);
    std::this_thread::sleep_for(150ms);
    server.wheel(5);
  };
  const auto wheeled = viewer(longfile, wheel, "viewer-wheel");
  EXPECT_TRUE(wheeled != top) << "a wheel notch moves it";
}

TEST_F(MovDialog, ColourSelectionAnswers) {
  run_ways(*this, {"--color-selection", "--color=#2c6894"}, "Select a colour",
           {
               {"OK clicked", [](MovDialog& t) { t.press(kColourOk); }, 0},
               {"Return", [](MovDialog& t) { t.key("Return"); }, 0},
               {"Cancel clicked", [](MovDialog& t) { t.press(kColourCancel); }, 1},
               {"Escape", [](MovDialog& t) { t.key("Escape"); }, 1},
               closed_by_the_window_manager(),
           },
           "rgb(44,104,148)\n");
  run_ways(*this, {"--color-selection"}, "Select a colour",
           {{"without --color: white", [](MovDialog& t) { t.key("Return"); }, 0}}, "rgb(255,255,255)\n");
}

// The text and the bar follow the script's lines while the dialog is open;
// OK is enabled at 100% or once the input has ended.
TEST_F(MovDialog, ProgressFollowsTheInputAndOkWaitsForTheEnd) {
  ASSERT_NO_FATAL_FAILURE(start({"--progress", "--text=Copying the files"}, "Progress", "# Copying\n", false));
  press(kProgressOk);
  EXPECT_TRUE(dialog->running()) << "OK is disabled while the input goes on";
  key("Return");
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(dialog->running()) << "Return is too";
  dialog->write_input("40\n# Second file\n");
  std::this_thread::sleep_for(400ms);
  const auto updated = shot("progress-40");
  dialog->close_input();
  std::this_thread::sleep_for(400ms);
  press(kProgressOk);
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "");
  dialog.reset();

  // The same text and bar as a dialog that started with them: --text and
  // --percentage, or the lines written at once.
  const auto same_area = [](const XwdImage& a, const XwdImage& b, const Box& area) {
    int differing = 0;
    for (int y = area.y1; y <= area.y2; ++y)
      for (int x = area.x1; x <= area.x2; ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
  };
  ASSERT_NO_FATAL_FAILURE(
      start({"--progress", "--text=Second file", "--percentage=40"}, "Progress", "", false));
  const auto started = shot("progress-started-40");
  key("Escape");
  EXPECT_EQ(finish(), 1);
  dialog.reset();
  ASSERT_NO_FATAL_FAILURE(start({"--progress"}, "Progress", "# Second file\n40\n", false));
  const auto direct = shot("progress-direct-40");
  ASSERT_TRUE(updated && started && direct);
  EXPECT_EQ(same_area(*updated, *started, kProgressText), 0);
  EXPECT_EQ(same_area(*updated, *started, kProgressBar), 0);
  EXPECT_EQ(same_area(*updated, *direct, kProgressText), 0);
  EXPECT_EQ(same_area(*updated, *direct, kProgressBar), 0);
  // The bar is filled 40% of the way: the field's selection colour at a
  // third of its width, the background at two thirds.
  const int mid = (kProgressBar.y1 + kProgressBar.y2) / 2;
  const int third = kProgressBar.x1 + (kProgressBar.x2 - kProgressBar.x1) / 3;
  const int two_thirds = kProgressBar.x1 + 2 * (kProgressBar.x2 - kProgressBar.x1) / 3;
  EXPECT_NE(direct->pixel(third, mid), direct->pixel(two_thirds, mid));
  key("Escape");
  EXPECT_EQ(finish(), 1);
}

TEST_F(MovDialog, ProgressAnswers) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    bool ended;  // the input has ended before the answer
    std::function<void(MovDialog&)> answer;
    int status;
    std::string printed = "";
  };
  const auto press_at = [](Point p) { return [p](MovDialog& t) { t.press(p); }; };
  const Case cases[] = {
      {"Return once the input has ended", {}, "# Working\n10\n", true, [](MovDialog& t) { t.key("Return"); }, 0},
      {"Return at 100% while the input goes on", {}, "# Working\n100\n", false,
       [](MovDialog& t) { t.key("Return"); }, 0},
      {"OK clicked at 100%", {}, "100\n", false, press_at(kProgressOk), 0},
      {"Escape while the input goes on", {}, "# Working\n10\n", false, [](MovDialog& t) { t.key("Escape"); }, 1},
      {"Escape once it has ended", {}, "10\n", true, [](MovDialog& t) { t.key("Escape"); }, 1},
      {"Cancel clicked", {}, "10\n", false, press_at(kProgressCancel), 1},
      {"Cancel renamed and clicked", {"--cancel-label=Stop", "--ok-label=Done"}, "10\n", false,
       press_at(kProgressCancel), 1},
      {"an extra button prints its label", {"--extra-button=Skip"}, "10\n", false, press_at(kProgressExtra), 1,
       "Skip\n"},
      {"--no-cancel leaves no Cancel to click", {"--no-cancel"}, "100\n", false,
       [](MovDialog& t) {
         t.press(kProgressCancel);
         std::this_thread::sleep_for(300ms);
         EXPECT_TRUE(t.dialog->running());
         t.press(kProgressOk);
       },
       0},
      {"--pulsate: OK once the input has ended", {"--pulsate"}, "# Waiting\n", true, press_at(kProgressOk), 0},
      {"the window manager closes it", {}, "10\n", false,
       [](MovDialog& t) { ASSERT_TRUE(t.server.close_window(t.window)); }, 1},
      {"Tab rings Cancel, Return presses it", {}, "10\n", false,
       [](MovDialog& t) {
         t.key("Tab");
         t.key("Return");
       },
       1},
      {"Tab rings the extra button first, Space presses it", {"--extra-button=Skip"}, "10\n", false,
       [](MovDialog& t) {
         t.key("Tab");
         t.key("space");
       },
       1, "Skip\n"},
      {"Shift+Tab rings OK, which waits for 100%", {}, "10\n", false,
       [](MovDialog& t) {
         t.key("shift+Tab");
         t.key("Return");
         t.key("Escape");
       },
       1},
      {"Shift+Tab rings OK, Return at 100%", {}, "100\n", false,
       [](MovDialog& t) {
         t.key("shift+Tab");
         t.key("Return");
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"--progress"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_NO_FATAL_FAILURE(start(args, "Progress", c.input, c.ended));
    c.answer(*this);
    EXPECT_EQ(finish(), c.status) << dialog->errors();
    EXPECT_EQ(dialog->output(), c.printed);
    dialog.reset();
  }
  // --auto-close: 100% ends the dialog while the input goes on, and so
  // does the end of the input before it.
  ASSERT_NO_FATAL_FAILURE(start({"--progress", "--auto-close"}, "Progress", "# one\n50\n", false));
  dialog->write_input("# two\n100\n");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  dialog.reset();
  ProcessOptions options;
  options.environment = server.environment();
  options.folder = elsewhere.path();
  options.input = "# one\n50\n";
  const Finished f = run_program(program_folder() + "/movdialog", {"movdialog", "--progress", "--auto-close"}, options);
  EXPECT_EQ(f.status, 0) << f.errors;
}

// A moving block while the input goes on; full once it has ended.
TEST_F(MovDialog, ProgressPulsates) {
  ASSERT_NO_FATAL_FAILURE(start({"--progress", "--pulsate"}, "Progress", "# Waiting\n", false));
  const auto first = shot("progress-pulse-1");
  std::this_thread::sleep_for(300ms);
  const auto later = shot("progress-pulse-2");
  ASSERT_TRUE(first && later);
  int moved = 0;
  for (int x = kProgressBar.x1; x <= kProgressBar.x2; ++x) moved += first->pixel(x, 37) != later->pixel(x, 37);
  EXPECT_GT(moved, 0) << "the block moves";
  dialog->close_input();
  std::this_thread::sleep_for(400ms);
  const auto ended = shot("progress-pulse-ended");
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->pixel(kProgressBar.x1 + 4, 37), ended->pixel(kProgressBar.x2 - 4, 37)) << "full at the end";
  key("Return");
  EXPECT_EQ(finish(), 0);
}

// Input that once hung or froze the progress dialog: bytes at random (the
// "input ended" wake-up was lost), a flood of lines (one redraw per line) and
// an endless stream without a line feed (an unbounded line, rescanned under
// the lock the window needs).
class MovDialogProgressInput : public MovDialog {
 public:
  ProcessOptions from_file(const std::string& path) {
    ProcessOptions options;
    options.environment = server.environment();
    options.folder = elsewhere.path();
    options.input_file = path;
    return options;
  }
  // The resident memory of a running child, in kB; -1 when it cannot be read.
  static long resident_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
  }
  // movdialog --progress on /dev/zero, its window up and its memory settled.
  void start_on_zeros() {
    dialog = std::make_unique<Process>(program_folder() + "/movdialog",
                                       std::vector<std::string>{"movdialog", "--progress"}, from_file("/dev/zero"));
    const auto found = server.wait_for_window("Progress", kStart);
    ASSERT_TRUE(found) << dialog->errors();
    window = *found;
    std::this_thread::sleep_for(1000ms);
  }
};

TEST_F(MovDialogProgressInput, AutoCloseEndsAfterTenMegabytesOfRandomBytes) {
  const std::string path = elsewhere.file("random");
  {
    std::mt19937 rng(20);
    std::string bytes(10 * 1024 * 1024, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const Finished f =
        run_program(program_folder() + "/movdialog", {"movdialog", "--progress", "--auto-close"}, from_file(path), 30000ms);
    ASSERT_TRUE(f.status) << "still running after the end of its input";
    EXPECT_EQ(*f.status, 0) << f.errors;
  }
}

TEST_F(MovDialogProgressInput, TwoHundredThousandLinesCloseQuickly) {
  const std::string path = elsewhere.file("lines");
  {
    std::ofstream out(path);
    for (int i = 0; i < 200000; ++i) out << (i % 2 == 0 ? "# step " + std::to_string(i) : std::to_string(i % 101)) << "\n";
  }
  const Finished f =
      run_program(program_folder() + "/movdialog", {"movdialog", "--progress", "--auto-close"}, from_file(path), 15000ms);
  ASSERT_TRUE(f.status) << "200,000 lines took longer than 15 s";
  EXPECT_EQ(*f.status, 0) << f.errors;
}

TEST_F(MovDialogProgressInput, AStreamWithoutLineFeedsStaysSmallAndAnswersEscape) {
  ASSERT_NO_FATAL_FAILURE(start_on_zeros());
  const long before = resident_kb(dialog->pid());
  std::this_thread::sleep_for(4000ms);
  const long after = resident_kb(dialog->pid());
  ASSERT_GT(before, 0);
  EXPECT_LT(after - before, 8 * 1024) << "grew from " << before << " kB to " << after << " kB";
  key("Escape");
  EXPECT_EQ(finish(), 1) << dialog->errors();
  EXPECT_EQ(dialog->output(), "");
}

TEST_F(MovDialogProgressInput, AStreamWithoutLineFeedsEndsOnSigterm) {
  ASSERT_NO_FATAL_FAILURE(start_on_zeros());
  dialog->signal(SIGTERM);
  EXPECT_EQ(finish(), 128 + SIGTERM) << "ended by the signal, as without a display; " << dialog->errors();
}

TEST_F(MovDialog, ColourChosenFromThePaletteOrThePicker) {
  ASSERT_NO_FATAL_FAILURE(start({"--color-selection", "--color=#2c6894"}, "Select a colour"));
  press(kColourArrow);
  press(kPaletteRed);  // the fifth row's first cell: the pure red of the palette
  press(kColourOk);
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "rgb(230,40,40)\n");
  dialog.reset();

  // The picker takes the colour shown under the pointer.
  ASSERT_NO_FATAL_FAILURE(start({"--color-selection"}, "Select a colour"));
  press(kColourArrow);
  press(kPaletteOther);
  std::this_thread::sleep_for(300ms);
  const auto picker = shot("colour-picker");
  ASSERT_TRUE(picker);
  const int r = picker->red(kPickerField.x, kPickerField.y), g = picker->green(kPickerField.x, kPickerField.y),
            b = picker->blue(kPickerField.x, kPickerField.y);
  EXPECT_GT(r, 200) << "the field's full colours start with red";
  press(kPickerField);
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(),
            "rgb(" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + ")\n");
}

// Escape closes the pop-up it is pressed in and nothing else: the palette
// grid, then the picker over it (the grid comes back), then the dialog
// itself; Return in the grid keeps the colour shown.
TEST_F(MovDialog, EscapeAndReturnInThePaletteGridAndThePicker) {
  ASSERT_NO_FATAL_FAILURE(start({"--color-selection", "--color=#2c6894"}, "Select a colour"));
  const auto before = shot("escape-before");
  press(kColourArrow);
  const auto grid = shot("escape-grid");
  key("Escape");
  std::this_thread::sleep_for(300ms);
  const auto after = shot("escape-grid-closed");
  ASSERT_TRUE(before && grid && after);
  EXPECT_NE(grid->pixel(kPaletteRed.x, kPaletteRed.y), before->pixel(kPaletteRed.x, kPaletteRed.y)) << "no grid";
  EXPECT_EQ(after->pixel(kPaletteRed.x, kPaletteRed.y), before->pixel(kPaletteRed.x, kPaletteRed.y))
      << "Escape left the grid up";
  ASSERT_TRUE(dialog->running()) << "Escape in the grid ended the dialog";

  press(kColourArrow);
  press(kPaletteOther);
  std::this_thread::sleep_for(300ms);
  const auto field = shot("escape-picker");
  key("Escape");
  std::this_thread::sleep_for(300ms);
  const auto grid_again = shot("escape-picker-closed");
  ASSERT_TRUE(field && grid_again);
  EXPECT_NE(field->pixel(kPickerField.x, kPickerField.y), grid_again->pixel(kPickerField.x, kPickerField.y))
      << "Escape left the picker up";
  EXPECT_EQ(grid_again->pixel(kPaletteRed.x, kPaletteRed.y), grid->pixel(kPaletteRed.x, kPaletteRed.y))
      << "the grid is shown again under the closed picker";
  key("Escape");
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(dialog->running()) << "one Escape closed more than the grid";
  press(kColourArrow);
  key("Return");  // the grid closes, the colour as it was
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(dialog->running());
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "rgb(44,104,148)\n");
}

// The selector has the keyboard first: Space opens the grid (Escape closes
// it again), Return then takes the colour shown; after Tab, Space presses
// the ringed Cancel instead.
TEST_F(MovDialog, TheColourSelectorOpensByTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(start({"--color-selection", "--color=#2c6894"}, "Select a colour"));
  const auto before = shot("keys-before");
  ASSERT_TRUE(before);
  const uint32_t closed = before->pixel(kPaletteRed.x, kPaletteRed.y);
  key("space");
  EXPECT_TRUE(pixel_becomes(kPaletteRed, [&](uint32_t p) { return p != closed; })) << "no grid";
  key("Escape");
  EXPECT_TRUE(pixel_becomes(kPaletteRed, [&](uint32_t p) { return p == closed; })) << "the grid stayed open";
  ASSERT_TRUE(dialog->running()) << "Escape in the grid ended the dialog";
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "rgb(44,104,148)\n");
  dialog.reset();
  run_ways(*this, {"--color-selection"}, "Select a colour",
           {{"Tab, Space: Cancel", [](MovDialog& t) { t.key("Tab"); t.key("space"); }, 1}});
}

TEST_F(MovDialog, TimeoutEndsWithStatusFive) {
  for (const char* mode :
       {"--question", "--entry", "--color-selection", "--progress", "--file-selection", "--calendar"}) {
    SCOPED_TRACE(mode);
    ASSERT_NO_FATAL_FAILURE(
        start({mode, "--timeout=2", "--title=Waits"}, "Waits"));
    EXPECT_EQ(finish(), 5);
    EXPECT_EQ(dialog->output(), "");
    dialog.reset();
  }
}

// The file chooser's window is 495 x 261, its rows 16 pixels apart from ".."
// (y 47); the folder chooser's 254 x 258. The replace question takes the
// window's place once the chooser has closed.
constexpr Point kChooserName{134, 13}, kChooserOk{458, 13}, kChooserCancel{458, 33};
constexpr int kFirstRow = 47, kRowPitch = 16;
constexpr Point row(int n) { return {44, kFirstRow + kRowPitch * n}; }  // n from 0, ".." being 0
constexpr Point kFolderField{76, 11}, kFolderOk{138, 245}, kFolderCancel{195, 245};
constexpr Point kReplaceYes{392, 80}, kReplaceNo{454, 80};

// Everything the tree holds, as one text: every entry's path, kind, size,
// modification time and contents. Equal texts before and after a dialog:
// the dialog changed nothing.
std::string tree_state(const std::string& top) {
  namespace fs = std::filesystem;
  std::vector<std::string> lines;
  for (const auto& e : fs::recursive_directory_iterator(top)) {
    struct stat s{};
    if (::lstat(e.path().c_str(), &s) != 0) continue;
    std::string line = e.path().string() + " " + std::to_string(s.st_mode) + " " + std::to_string(s.st_size) + " " +
                       std::to_string(s.st_mtim.tv_sec) + "." + std::to_string(s.st_mtim.tv_nsec);
    if (S_ISREG(s.st_mode)) line += " " + read_file(e.path().string());
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// A scratch tree in the working folder: tree/ with sub/ (and sub/c.txt),
// a.txt and b.txt; listed as "..", "sub", "a.txt", "b.txt".
class MovDialogFiles : public MovDialog {
 protected:
  void SetUp() override {
    tree = std::filesystem::canonical(elsewhere.path()).string() + "/tree";
    std::filesystem::create_directories(tree + "/sub");
    write_file(tree + "/a.txt", "alpha\n");
    write_file(tree + "/b.txt", "beta\n");
    write_file(tree + "/sub/c.txt", "gamma\n");
    before = tree_state(elsewhere.path());
  }
  void TearDown() override { EXPECT_EQ(tree_state(elsewhere.path()), before) << "the tree was changed"; }
  std::string tree, before;
};

TEST_F(MovDialogFiles, OpenPrintsTheChosenFilesAbsolutePath) {
  run_ways(*this, {"--file-selection", "--filename=" + tree}, "Select a file",
           {
               {"a double click on a.txt", [](MovDialog& t) { t.press(row(2)); t.press(row(2)); }, 0},
               {"a click on b.txt, then OK",
                [](MovDialog& t) { t.press(row(3)); t.press(kChooserOk); }, 0, tree + "/b.txt\n"},
               {"a click on b.txt, then Return", [](MovDialog& t) { t.press(row(3)); t.key("Return"); }, 0,
                tree + "/b.txt\n"},
               {"sub opened by a double click, then c.txt",
                [](MovDialog& t) {
                  t.press(row(1));
                  t.press(row(1));
                  t.press(row(1));  // now c.txt, under sub's ".."
                  t.press(row(1));
                },
                0, tree + "/sub/c.txt\n"},
               {"a.txt selected, then Escape", [](MovDialog& t) { t.press(row(2)); t.key("Escape"); }, 1},
               {"a.txt selected, then Cancel", [](MovDialog& t) { t.press(row(2)); t.press(kChooserCancel); }, 1},
               closed_by_the_window_manager(),
           },
           tree + "/a.txt\n");
}

// --multiple: Ctrl and a click (or Ctrl+Space) marks files, printed in the
// list's order joined by --separator; without it Ctrl and a click only
// chooses.
TEST_F(MovDialogFiles, MultiplePrintsTheMarkedFiles) {
  const auto ctrl_press = [](int n) {
    return [n](MovDialog& t) {
      const Point p = row(n);
      t.server.move_pointer(t.window, p.x - 5, p.y);
      t.server.move_pointer(t.window, p.x, p.y);
      t.server.tool({"xdotool", "keydown", "Control_L"});
      t.server.press_button(1);
      t.server.tool({"xdotool", "keyup", "Control_L"});
      std::this_thread::sleep_for(200ms);
    };
  };
  const std::string a = tree + "/a.txt", b = tree + "/b.txt";
  run_ways(*this, {"--file-selection", "--multiple", "--filename=" + tree + "/"}, "Select a file",
           {
               {"a click on a.txt, Ctrl and a click on b.txt, OK",
                [&](MovDialog& t) {
                  t.press(row(2));
                  ctrl_press(3)(t);
                  t.press(kChooserOk);
                },
                0, a + "|" + b + "\n"},
               {"both Ctrl-clicked, a.txt again, then Return",
                [&](MovDialog& t) {
                  ctrl_press(2)(t);
                  ctrl_press(3)(t);
                  ctrl_press(2)(t);
                  t.key("Return");
                },
                0, b + "\n"},
               {"Ctrl+Space on b.txt and a.txt",
                [&](MovDialog& t) {
                  t.press(row(2));
                  t.key("Down");
                  t.key("ctrl+space");
                  t.key("Up");
                  t.key("ctrl+space");
                  t.shot("chooser-multiple");
                  t.key("Return");
                },
                0, a + "|" + b + "\n"},
               {"marked, then Escape", [&](MovDialog& t) { ctrl_press(2)(t); ctrl_press(3)(t); t.key("Escape"); }, 1},
           });
  run_ways(*this, {"--file-selection", "--multiple", "--separator= ", "--filename=" + tree + "/"}, "Select a file",
           {{"--separator", [&](MovDialog& t) { ctrl_press(2)(t); ctrl_press(3)(t); t.press(kChooserOk); }, 0,
             a + " " + b + "\n"}});
  run_ways(*this, {"--file-selection", "--filename=" + tree + "/"}, "Select a file",
           {{"without --multiple", [&](MovDialog& t) { t.press(row(2)); ctrl_press(3)(t); t.press(kChooserOk); }, 0,
             b + "\n"}});
}

// --ok-label and --cancel-label on both choosers: the buttons show them
// (their pictures differ from the usual ones) and answer as before.
TEST_F(MovDialogFiles, ChooserButtonLabels) {
  struct Chooser {
    std::vector<std::string> args;
    std::string caption;
    Point ok, cancel;
    std::string printed;
  };
  const Chooser choosers[] = {
      {{"--file-selection", "--filename=" + tree + "/a.txt"}, "Select a file", kChooserOk, kChooserCancel,
       tree + "/a.txt\n"},
      {{"--file-selection", "--directory", "--filename=" + tree}, "Choose directory", kFolderOk, kFolderCancel,
       tree + "\n"},
  };
  const auto button = [](const XwdImage& image, Point p) {
    std::vector<uint32_t> pixels;
    for (int y = p.y - 5; y <= p.y + 5; ++y)
      for (int x = p.x - 22; x <= p.x + 22; ++x) pixels.push_back(image.pixel(x, y));
    return pixels;
  };
  for (const Chooser& c : choosers) {
    SCOPED_TRACE(c.caption);
    ASSERT_NO_FATAL_FAILURE(start(c.args, c.caption));
    const auto usual = shot("chooser-labels-usual");
    key("Escape");
    EXPECT_EQ(finish(), 1);
    dialog.reset();
    std::vector<std::string> labelled = c.args;
    labelled.insert(labelled.end(), {"--ok-label=Take", "--cancel-label=Back"});
    ASSERT_NO_FATAL_FAILURE(start(labelled, c.caption));
    const auto shown = shot("chooser-labels");
    ASSERT_TRUE(usual && shown);
    EXPECT_NE(button(*usual, c.ok), button(*shown, c.ok));
    EXPECT_NE(button(*usual, c.cancel), button(*shown, c.cancel));
    press(c.ok);
    EXPECT_EQ(finish(), 0) << dialog->errors();
    EXPECT_EQ(dialog->output(), c.printed);
    dialog.reset();
  }
}

// A --filename relative to the working folder names the file the dialog
// starts with; the answer is still absolute. A folder's name typed into the
// field opens it.
TEST_F(MovDialogFiles, RelativeStartAndTypedFolder) {
  run_ways(*this, {"--file-selection", "--filename=tree/b.txt"}, "Select a file",
           {{"Return takes the offered file", [](MovDialog& t) { t.key("Return"); }, 0}}, tree + "/b.txt\n");
  ASSERT_NO_FATAL_FAILURE(start({"--file-selection", "--filename=tree", "--title=Pick one"}, "Pick one"));
  press(kChooserName);
  type("sub");
  press(kChooserOk);
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(dialog->running()) << "a folder is opened, not chosen";
  press(row(1));
  press(kChooserOk);
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), tree + "/sub/c.txt\n");
}

TEST_F(MovDialogFiles, SaveTakesANewNameAndAsksBeforeReplacing) {
  run_ways(*this, {"--file-selection", "--save", "--filename=" + tree}, "Save file",
           {
               {"a new name typed, then OK",
                [](MovDialog& t) {
                  t.press(kChooserName);
                  t.type("new.txt");
                  t.press(kChooserOk);
                },
                0},
               {"a new name typed, then Return twice",
                [](MovDialog& t) {
                  t.press(kChooserName);
                  t.type("new.txt");
                  t.key("Return");  // ends the edit
                  t.key("Return");
                },
                0},
               {"Escape", [](MovDialog& t) { t.key("Escape"); }, 1},
           },
           tree + "/new.txt\n");

  ASSERT_NO_FATAL_FAILURE(start({"--file-selection", "--save", "--filename=" + tree + "/a.txt"}, "Save file"));
  const auto chooser = shot("save-chooser");
  key("Return");  // the offered name exists
  std::this_thread::sleep_for(400ms);
  const auto question = shot("save-replace-question");
  ASSERT_TRUE(chooser && question);
  EXPECT_NE(chooser->pixel(kReplaceYes.x, kReplaceYes.y), question->pixel(kReplaceYes.x, kReplaceYes.y))
      << "no question over the chooser";
  press(kReplaceNo);
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(dialog->running()) << "No leaves the choice open";
  EXPECT_EQ(dialog->output(), "");
  key("Return");  // the same name once more
  std::this_thread::sleep_for(400ms);
  press(kReplaceYes);
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), tree + "/a.txt\n");
  dialog.reset();

  // Return answers the question with Yes, Escape with No.
  ASSERT_NO_FATAL_FAILURE(start({"--file-selection", "--save", "--filename=" + tree + "/a.txt"}, "Save file"));
  key("Return");
  std::this_thread::sleep_for(400ms);
  key("Escape");
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(dialog->running()) << "Escape in the question ended the chooser";
  key("Return");
  std::this_thread::sleep_for(400ms);
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), tree + "/a.txt\n");
  dialog.reset();

  // A quit request during the question is a cancel.
  ASSERT_NO_FATAL_FAILURE(start({"--file-selection", "--save", "--filename=" + tree + "/a.txt"}, "Save file"));
  key("Return");
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(server.close_window(window));
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(dialog->output(), "");
}

// The chooser's Rename and MkDir windows close on Escape, leaving the
// chooser and the tree as they were; Escape then cancels the chooser.
TEST_F(MovDialogFiles, EscapeClosesTheRenameAndNewFolderWindows) {
  constexpr Point kRename{458, 73}, kMkDir{458, 93};
  ASSERT_NO_FATAL_FAILURE(start({"--file-selection", "--filename=" + tree}, "Select a file"));
  press(row(2));  // a.txt
  for (const Point button : {kRename, kMkDir}) {
    SCOPED_TRACE(button.y);
    const auto before = shot("small-before");
    press(button);
    const auto small = shot("small-open");
    key("Escape");
    std::this_thread::sleep_for(300ms);
    const auto after = shot("small-closed");
    ASSERT_TRUE(before && small && after);
    const int cx = before->width / 2, cy = before->height / 2 - 40;  // the small window is centred: its title bar
    EXPECT_NE(small->pixel(cx, cy), before->pixel(cx, cy)) << "no small window";
    EXPECT_EQ(after->pixel(cx, cy), before->pixel(cx, cy)) << "Escape left the small window up";
    ASSERT_TRUE(dialog->running()) << "Escape in the small window ended the chooser";
  }
  key("Escape");
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(dialog->output(), "");
}

// Runs movdialog so that file permissions hold for it: as root the test
// drops the two capabilities that pass over them (a user's run needs none).
std::vector<std::string> as_a_user(std::vector<std::string> argv, std::string& program) {
  if (::geteuid() != 0) return argv;
  program = find_on_path("setpriv");
  argv.insert(argv.begin(), {"setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"});
  return argv;
}

// A start folder the chooser cannot enter is an error with its reason: no
// window, nothing printed, and no other folder put in its place.
TEST_F(MovDialogFiles, SaveIntoAFolderThatCannotBeEnteredIsRefused) {
  const std::string noread = tree + "/noread";
  std::filesystem::create_directory(noread);
  ::chmod(noread.c_str(), 0755);
  before = tree_state(elsewhere.path());  // as the guard leaves it
  ::chmod(noread.c_str(), 0);
  struct Back {
    std::string path;
    ~Back() { ::chmod(path.c_str(), 0755); }
  } back{noread};
  ProcessOptions options;
  options.environment = server.environment();
  options.folder = tree;
  std::string program = program_folder() + "/movdialog";
  const std::vector<std::string> argv = as_a_user({program, "--file-selection", "--save", "--filename=noread/x"}, program);
  std::string probe = find_on_path("ls");
  const std::vector<std::string> probe_argv = as_a_user({probe, noread}, probe);
  ASSERT_NE(run_program(probe, probe_argv, options).status, 0) << "the folder can be entered: nothing to test";
  WindowWatch watch(server);
  const Finished f = run_program(program, argv, options);
  EXPECT_EQ(f.status, 255);
  EXPECT_NE(f.errors.find("cannot open the folder \"" + noread + "\""), std::string::npos) << f.errors;
  EXPECT_EQ(f.output, "");
  EXPECT_EQ(watch.created(), 0) << "a window opened";
}

// The file selected in the chooser is replaced by another of the same name
// before Delete and Yes: the new file stays, the user is told (a message
// that Return closes) and the chooser goes on.
TEST_F(MovDialogFiles, AReplacedEntryIsNotDeleted) {
  constexpr Point kDelete{458, 53};
  ASSERT_NO_FATAL_FAILURE(start({"--file-selection", "--filename=" + tree}, "Select a file"));
  press(row(2));  // a.txt
  std::filesystem::remove(tree + "/a.txt");
  write_file(tree + "/a.txt", "a new file\n");
  before = tree_state(elsewhere.path());
  press(kDelete);
  key("y");
  std::this_thread::sleep_for(400ms);
  const auto told = shot("replaced-entry-notice");
  key("Return");
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(dialog->running());
  key("Escape");
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(read_file(tree + "/a.txt"), "a new file\n");
}

// Every file of a folder of 20,000 is listed: End reaches the last one.
TEST_F(MovDialogFiles, AFolderOfTwentyThousandFilesIsListedWhole) {
  const std::string many = elsewhere.path() + "/many";
  std::filesystem::create_directory(many);
  for (int i = 0; i < 20000; ++i) write_file(many + "/f" + std::to_string(100000 + i), "");
  before = tree_state(elsewhere.path());
  ASSERT_NO_FATAL_FAILURE(start({"--file-selection", "--filename=" + many}, "Select a file"));
  key("End");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), std::filesystem::canonical(many).string() + "/f119999\n");
}

TEST_F(MovDialogFiles, DirectoryPrintsTheChosenFolder) {
  run_ways(*this, {"--file-selection", "--directory", "--filename=" + tree + "/a.txt"}, "Choose directory",
           {
               {"OK on the folder shown first", [](MovDialog& t) { t.press(kFolderOk); }, 0, tree + "\n"},
               {"a subfolder typed, then OK",
                [](MovDialog& t) {
                  t.press(kFolderField);
                  t.key("End");
                  t.type("/sub");
                  t.key("Return");
                  t.press(kFolderOk);
                },
                0, tree + "/sub\n"},
               {"Return on the folder shown first", [](MovDialog& t) { t.key("Return"); }, 0, tree + "\n"},
               {"Escape", [](MovDialog& t) { t.key("Escape"); }, 1},
               {"Cancel clicked", [](MovDialog& t) { t.press(kFolderCancel); }, 1},
               closed_by_the_window_manager(),
           });
  // A typed folder that does not exist is not an answer.
  ASSERT_NO_FATAL_FAILURE(start({"--file-selection", "--directory", "--filename=" + tree}, "Choose directory"));
  press(kFolderField);
  key("End");
  type("/missing");
  key("Return");
  press(kFolderOk);
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(dialog->running());
  key("Escape");
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(dialog->output(), "");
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
      {{"--file-selection", "--filename=nowhere/new.txt", "--save"}, "the folder of \"nowhere/new.txt\" does not exist"},
      {{"--file-selection", "--directory", "--filename=nowhere/"}, "does not exist"},
      {{"--file-selection", "--save", "--directory"}, "--save and --directory cannot be used together"},
      {{"--save"}, "no dialog chosen"},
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
                             "--color", "--title", "--width", "--height", "--timeout", "--text", "--file-selection",
                             "--save", "--directory", "--password", "--username", "--ok-label", "--cancel-label",
                             "--extra-button", "--default-cancel", "--switch", "--checkbox", "--file-filter",
                             "--confirm-overwrite", "--modal", "--attach", "--window-icon", "--icon-name",
                             "--question options:",
                             "--password options:", "General options:"})
    EXPECT_NE(f.output.find(option), std::string::npos) << option;
}

// Options scripts written for the other dialog program pass. Buttons
// with short labels keep their least width (58 pixels in a question, 60
// elsewhere, 4 apart), so with one line of text the rows lie where these
// points say: a question's row is centred, an entry's ends at the right.
// A list of three two-column rows without a text: 294 x 135.
constexpr Point kListOk{246, 121}, kListCancel{182, 121}, kListSecondRow{56, 56};
constexpr Point kQuestionFirstOfThree{55, 64}, kMessageFirstOfTwo{114, 64}, kEntryFirstOfThree{157, 131};

TEST_F(MovDialog, ButtonLabelsExtraButtonsAndTheDefault) {
  run_ways(*this, {"--question", "--text=Go on?", "--ok-label=Go", "--cancel-label=Stop"}, "Question",
           {
               {"Return takes the renamed Yes", [](MovDialog& t) { t.key("Return"); }, 0},
               {"the renamed No clicked", [](MovDialog& t) { t.press(kNo); }, 1},
           });
  run_ways(*this, {"--question", "--text=Go on?", "--default-cancel"}, "Question",
           {
               {"--default-cancel: Return answers No", [](MovDialog& t) { t.key("Return"); }, 1},
               {"--default-cancel: Yes clicked", [](MovDialog& t) { t.press(kYes); }, 0},
           });
  run_ways(*this, {"--question", "--text=Go on?", "--extra-button=Later"}, "Question",
           {{"Return still takes Yes", [](MovDialog& t) { t.key("Return"); }, 0}});
  ASSERT_NO_FATAL_FAILURE(start({"--question", "--text=Go on?", "--extra-button=Later"}, "Question"));
  press(kQuestionFirstOfThree);
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(dialog->output(), "Later\n");
  dialog.reset();

  // --switch: only the extra buttons, and Return chooses none of them.
  ASSERT_NO_FATAL_FAILURE(
      start({"--question", "--text=Go on?", "--switch", "--extra-button=Left", "--extra-button=Right"}, "Question"));
  key("Return");
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(dialog->running());
  press(kNo);  // the second of two
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(dialog->output(), "Right\n");
  dialog.reset();

  ASSERT_NO_FATAL_FAILURE(start({"--info", "--text=Done.", "--extra-button=More"}, "Information"));
  press(kMessageFirstOfTwo);
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(dialog->output(), "More\n");
  dialog.reset();

  ASSERT_NO_FATAL_FAILURE(start({"--entry", "--text=Name:", "--extra-button=Skip"}, "Add a new entry"));
  press(kEntryFirstOfThree);
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(dialog->output(), "Skip\n");
}

TEST_F(MovDialog, PasswordWithAndWithoutUserName) {
  ASSERT_NO_FATAL_FAILURE(start({"--password"}, "Password"));
  type("s3cret pass");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "s3cret pass\n");
  dialog.reset();

  ASSERT_NO_FATAL_FAILURE(start({"--password", "--username", "--title=Log in"}, "Log in"));
  type("ann");
  key("Tab");  // to the password field
  type("pw");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "ann|pw\n");
  dialog.reset();

  ASSERT_NO_FATAL_FAILURE(start({"--password", "--username"}, "Password"));
  type("ann");
  key("Escape");
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(dialog->output(), "");
}

TEST_F(MovDialog, TextInfoFromStandardInputAndTheCheckBox) {
  // The text read from standard input is in the box: compared with an
  // empty input's.
  auto box_picture = [&](const std::string& input) {
    start({"--text-info"}, "Text View", input);
    const auto image = shot(input.empty() ? "text-info-no-input" : "text-info-input");
    std::vector<uint32_t> pixels;
    if (image)
      for (int y = 10; y < 45; ++y)
        for (int x = 10; x < 180; ++x) pixels.push_back(image->pixel(x, y));
    key("Return");
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(dialog->output(), "");
    dialog.reset();
    return pixels;
  };
  const auto with_text = box_picture("piped line one\npiped line two\n");
  ASSERT_FALSE(with_text.empty());
  EXPECT_FALSE(with_text == box_picture(""));

  // OK waits for the box to be ticked: by Space, or by a click on it.
  ASSERT_NO_FATAL_FAILURE(start({"--text-info", "--checkbox=I have read it"}, "Text View", "Terms\n"));
  shot("text-info-checkbox");
  key("Return");
  press(kViewerOk);
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(dialog->running()) << "OK taken before the box was ticked";
  key("space");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  dialog.reset();
  ASSERT_NO_FATAL_FAILURE(start({"--text-info", "--checkbox=I have read it"}, "Text View", "Terms\n"));
  press({12, 300});  // the box, above the buttons
  press(kViewerOk);
  EXPECT_EQ(finish(), 0) << dialog->errors();
}

// --editable: the text can be changed where it is shown and OK prints it
// as edited, byte for byte (no line end added). The display is the dialog,
// 480 x 360: the text, the --checkbox under it, the buttons at the bottom
// right.
TEST_F(MovDialog, TextInfoEditable) {
  constexpr Point kEditOk{430, 340}, kEditCancel{345, 340}, kEditExtra{259, 340}, kEditBox{10, 313};
  const std::string file = elsewhere.file("notes.txt");
  write_file(file, "first line\nsecond line\n");
  const auto edit_end = [](MovDialog& t) {
    t.key("ctrl+End");
    t.type("third");
  };
  run_ways(*this, {"--text-info", "--editable", "--filename=" + file}, "Text View",
           {
               {"typed at the end, OK clicked",
                [&](MovDialog& t) {
                  edit_end(t);
                  t.press(kEditOk);
                },
                0, "first line\nsecond line\nthird"},
               {"Return is a line break, not OK",
                [&](MovDialog& t) {
                  t.key("ctrl+Home");
                  t.type("zero");
                  t.key("Return");
                  std::this_thread::sleep_for(300ms);
                  EXPECT_TRUE(t.dialog->running());
                  t.press(kEditOk);
                },
                0, "zero\nfirst line\nsecond line\n"},
               {"Tab to Cancel, OK, then Return", [&](MovDialog& t) {
                  t.key("ctrl+End");
                  t.key("BackSpace");
                  t.key("Tab");
                  t.key("Tab");
                  t.key("Return");
                },
                0, "first line\nsecond line"},
               {"edited, then Escape", [&](MovDialog& t) { edit_end(t); t.key("Escape"); }, 1},
               {"edited, then Cancel", [&](MovDialog& t) { edit_end(t); t.press(kEditCancel); }, 1},
               closed_by_the_window_manager(),
           });
  // Standard input; the whole text replaced.
  ASSERT_NO_FATAL_FAILURE(start({"--text-info", "--editable", "--title=Notes"}, "Notes", "old text\n"));
  key("ctrl+a");
  type("new text");
  shot("text-info-editable");
  press(kEditOk);
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "new text");
  dialog.reset();
  // OK waits for the --checkbox; an extra button prints its label.
  ASSERT_NO_FATAL_FAILURE(start({"--text-info", "--editable", "--checkbox=I agree"}, "Text View", "Terms\n"));
  press(kEditOk);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(dialog->running()) << "OK taken before the box was ticked";
  press(kEditBox);
  press(kEditOk);
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "Terms\n");
  dialog.reset();
  ASSERT_NO_FATAL_FAILURE(start({"--text-info", "--editable", "--extra-button=Print"}, "Text View", "Terms\n"));
  press(kEditExtra);
  EXPECT_EQ(finish(), 1) << dialog->errors();
  EXPECT_EQ(dialog->output(), "Print\n");
  dialog.reset();
  ASSERT_NO_FATAL_FAILURE(start({"--text-info", "--editable", "--timeout=1"}, "Text View", "Terms\n"));
  EXPECT_EQ(finish(), 5) << dialog->errors();
  EXPECT_EQ(dialog->output(), "");
}

TEST_F(MovDialog, OptionsTakenForScriptsSake) {
  // --timeout=0 is no timeout; --modal, --attach and --window-icon change nothing.
  ASSERT_NO_FATAL_FAILURE(start({"--info", "--text=Done.", "--timeout=0", "--modal", "--attach=12345",
                                 "--window-icon=info"},
                                "Information"));
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(dialog->running());
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  dialog.reset();
  run_ways(*this, {"--color-selection", "--color=navy"}, "Select a colour",
           {{"a colour by its name", [](MovDialog& t) { t.key("Return"); }, 0}}, "rgb(0,0,128)\n");
}

// A list script's usual keys: the arrows move, Space ticks, Return takes.
TEST_F(MovDialog, ListChosenByKeysAndClicks) {
  const std::vector<std::string> people{"--list", "--column=Name", "--column=Age", "ann", "31", "bo", "42", "cy", "7"};
  run_ways(*this, people, "Select items from the list",
           {
               {"Return takes the first row", [](MovDialog& t) { t.key("Return"); }, 0, "ann\n"},
               {"Down, Down, Return", [](MovDialog& t) { t.key("Down"); t.key("Down"); t.key("Return"); }, 0, "cy\n"},
               {"Down, Up, OK clicked", [](MovDialog& t) { t.key("Down"); t.key("Up"); t.press(kListOk); }, 0,
                "ann\n"},
               {"a click on the second row, then Return", [](MovDialog& t) { t.press(kListSecondRow); t.key("Return"); },
                0, "bo\n"},
               {"Escape", [](MovDialog& t) { t.key("Escape"); }, 1},
               {"Cancel clicked", [](MovDialog& t) { t.press(kListCancel); }, 1},
           });
  ASSERT_NO_FATAL_FAILURE(start({"--list", "--checklist", "--text=Packages to install:", "--column=Pick",
                                 "--column=Package", "--column=Size", "TRUE", "vim", "3 MB", "FALSE", "emacs", "40 MB",
                                 "TRUE", "git", "9 MB", "--separator=,"},
                                "Select items from the list"));
  key("Down");
  key("space");  // emacs ticked
  key("Down");
  key("space");  // git no longer
  shot("list-checklist");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "vim,emacs\n");
  dialog.reset();

  ASSERT_NO_FATAL_FAILURE(start({"--list", "--radiolist", "--column=", "--column=Size", "--print-column=ALL",
                                 "--hide-header", "FALSE", "small", "TRUE", "large"},
                                "Select items from the list"));
  key("space");  // the first row's choice
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "small\n");
}

// A double click on a row accepts it, as Return does; the list's and the
// scale's extra buttons print their label.
TEST_F(MovDialog, ListDoubleClickAndExtraButtons) {
  constexpr Point kListExtra{118, 121}, kScaleExtra{118, 70};
  const auto double_click = [](Point p) {
    return [p](MovDialog& t) {
      t.server.move_pointer(t.window, p.x - 5, p.y);
      t.server.move_pointer(t.window, p.x, p.y);
      t.server.tool({"xdotool", "click", "--repeat", "2", "--delay", "120", "1"});
    };
  };
  const std::vector<std::string> people{"--list", "--column=Name", "--column=Age", "ann", "31", "bo",
                                        "42",     "cy",            "7",            "--extra-button=Refresh"};
  run_ways(*this, people, "Select items from the list",
           {
               {"a double click on the second row", double_click(kListSecondRow), 0, "bo\n"},
               {"two slow clicks only choose it",
                [](MovDialog& t) {
                  t.press(kListSecondRow);
                  std::this_thread::sleep_for(400ms);
                  t.press(kListSecondRow);
                  std::this_thread::sleep_for(300ms);
                  EXPECT_TRUE(t.dialog->running());
                  t.key("Return");
                },
                0, "bo\n"},
           });
  for (const auto& [args, extra] : {std::pair{people, kListExtra},
                                    {std::vector<std::string>{"--scale", "--extra-button=Reset", "--value=5"},
                                     kScaleExtra}}) {
    SCOPED_TRACE(args.front());
    ASSERT_NO_FATAL_FAILURE(start(args, args.front() == "--list" ? "Select items from the list" : "Adjust the scale value"));
    press(extra);
    EXPECT_EQ(finish(), 1) << dialog->errors();
    EXPECT_EQ(dialog->output(), args.front() == "--list" ? "Refresh\n" : "Reset\n");
    dialog.reset();
  }
  // A double click on a checklist's row ticks it and unticks it again, then
  // accepts what is ticked.
  ASSERT_NO_FATAL_FAILURE(start({"--list", "--checklist", "--column=", "--column=Package", "TRUE", "vim", "FALSE",
                                 "emacs"},
                                "Select items from the list"));
  double_click(kListSecondRow)(*this);
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "vim\n");
}

// --editable: F2 edits the printed cell of the cursor's row; Return keeps
// the change and Escape drops it, and the answer is the edited cell.
TEST_F(MovDialog, ListEditable) {
  const std::vector<std::string> people{"--list", "--editable", "--column=Name", "--column=Age",
                                        "ann",    "31",         "bo",            "42"};
  const auto edit = [](const std::string& text, const std::string& end) {
    return [text, end](MovDialog& t) {
      t.key("F2");
      t.key("ctrl+a");
      t.type(text);
      t.key(end);
      std::this_thread::sleep_for(200ms);
      EXPECT_TRUE(t.dialog->running()) << "the key ended the edit, not the dialog";
    };
  };
  run_ways(*this, people, "Select items from the list",
           {
               {"the second row's name edited",
                [&](MovDialog& t) {
                  t.key("Down");
                  edit("bob", "Return")(t);
                  t.key("Return");
                },
                0, "bob\n"},
               {"an edit dropped by Escape",
                [&](MovDialog& t) {
                  edit("zed", "Escape")(t);
                  t.key("Return");
                },
                0, "ann\n"},
               {"edited, then the dialog cancelled",
                [&](MovDialog& t) {
                  edit("zed", "Return")(t);
                  t.key("Escape");
                },
                1},
           });
  std::vector<std::string> by_age = people;
  by_age.push_back("--print-column=2");
  run_ways(*this, by_age, "Select items from the list",
           {{"--print-column=2 edits the age", [&](MovDialog& t) { edit("33", "Return")(t); t.press(kListOk); }, 0,
             "33\n"}});
  run_ways(*this,
           {"--list", "--editable", "--checklist", "--column=", "--column=Package", "TRUE", "vim", "FALSE", "emacs"},
           "Select items from the list",
           {{"a checklist edits the name, not the box",
             [&](MovDialog& t) {
               edit("neovim", "Return")(t);
               t.key("Return");
             },
             0, "neovim\n"}});
  // Without --editable F2 does nothing.
  run_ways(*this, {"--list", "--column=Name", "ann", "bo"}, "Select items from the list",
           {{"F2 without --editable", [&](MovDialog& t) { t.key("F2"); t.type("x"); t.key("Return"); }, 0, "ann\n"}});
}

// A thousand rows from standard input, one cell per line: End reaches the
// last, which scrolls into view.
TEST_F(MovDialog, ListRowsFromStandardInput) {
  std::string input;
  for (int i = 1; i <= 1000; ++i) input += "row " + std::to_string(i) + "\n";
  ASSERT_NO_FATAL_FAILURE(start({"--list", "--column=Row", "--multiple"}, "Select items from the list", input));
  key("space");
  key("End");
  key("space");
  key("Page_Up");
  key("space");
  shot("list-from-input");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "row 1|row 988|row 1000\n");
}

// The arrows step the slider by --step within its range; --print-partial
// prints each value as it comes.
TEST_F(MovDialog, ScaleSteppedByTheArrows) {
  ASSERT_NO_FATAL_FAILURE(start({"--scale", "--text=Volume", "--value=50", "--step=5", "--max-value=60"},
                                "Adjust the scale value"));
  key("Right");
  key("Right");
  key("Right");  // stays at the greatest value
  key("Left");
  shot("scale");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "55\n");
  dialog.reset();

  ASSERT_NO_FATAL_FAILURE(start({"--scale", "--print-partial", "--min-value=-3", "--value=-3", "--hide-value"},
                                "Adjust the scale value"));
  key("Right");
  key("End");
  key("Home");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "-2\n100\n-3\n-3\n");
  dialog.reset();

  // A press on the slider's left end (the track runs from x 7 to 226).
  ASSERT_NO_FATAL_FAILURE(start({"--scale", "--text=Volume", "--value=70"}, "Adjust the scale value"));
  press({7, 36});
  key("Return");
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(dialog->output(), "0\n");
  dialog.reset();

  ASSERT_NO_FATAL_FAILURE(start({"--scale", "--value=10"}, "Adjust the scale value"));
  key("Right");
  key("Escape");
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(dialog->output(), "");
}

// Scripts written for the other dialog program, run unchanged: its name on
// the PATH is movdialog. Each answers a dialog or two by keys and prints
// what it would act on.
class MovDialogScripts : public MovDialog {
 public:
  void run_script(const std::string& script) {
    const std::string bin = elsewhere.file("bin");
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(program_folder() + "/movdialog", bin + "/zenity");
    ProcessOptions options;
    options.environment = server.environment();
    options.environment["PATH"] = bin + ":" + options.environment["PATH"];
    options.folder = elsewhere.path();
    script_ = std::make_unique<Process>("/bin/bash", std::vector<std::string>{"bash", "-c", script}, options);
  }
  void next_window(const std::string& caption) {
    const auto found = server.wait_for_window(caption, kStart);
    ASSERT_TRUE(found) << "no window \"" << caption << "\"; stderr: " << script_->errors();
    window = *found;
    std::this_thread::sleep_for(400ms);
  }
  int script_status() {
    const auto status = script_->wait_exit(kEnd);
    return status ? *status : -1;
  }
  std::unique_ptr<Process> script_;
};

TEST_F(MovDialogScripts, AQuestionGatesAnAction) {
  const char* script = R"(
    if zenity --question --title="Clean up" --text="Delete the old logs?" --ok-label=Delete --cancel-label=Keep; then
      echo "deleting"
    else
      echo "kept: $?"
    fi)";
  run_script(script);
  ASSERT_NO_FATAL_FAILURE(next_window("Clean up"));
  key("Return");
  EXPECT_EQ(script_status(), 0);
  EXPECT_EQ(script_->output(), "deleting\n");
  window = 0;
  std::filesystem::remove_all(elsewhere.file("bin"));
  run_script(script);
  ASSERT_NO_FATAL_FAILURE(next_window("Clean up"));
  key("Escape");
  EXPECT_EQ(script_status(), 0);
  EXPECT_EQ(script_->output(), "kept: 1\n");
}

TEST_F(MovDialogScripts, AListPicksAFileAndAChecklistPackages) {
  std::ofstream(elsewhere.file("alpha.txt")) << "a";
  std::ofstream(elsewhere.file("beta.txt")) << "b";
  run_script(R"(
    file=$(ls *.txt | zenity --list --title="Open" --column="File") || exit 3
    echo "opening $file"
    pkgs=$(zenity --list --checklist --title="Install" --column="" --column="Package" --column="Note" \
             TRUE curl "fetches" FALSE jq "reads JSON" TRUE git "" --separator=" ") || exit 4
    for p in $pkgs; do echo "install $p"; done)");
  ASSERT_NO_FATAL_FAILURE(next_window("Open"));
  key("Down");
  key("Return");
  ASSERT_NO_FATAL_FAILURE(next_window("Install"));
  key("Down");
  key("space");
  key("Return");
  EXPECT_EQ(script_status(), 0) << script_->errors();
  EXPECT_EQ(script_->output(), "opening beta.txt\ninstall curl\ninstall jq\ninstall git\n");
}

TEST_F(MovDialogScripts, APasswordAndAScale) {
  run_script(R"(
    creds=$(zenity --password --username --title="Mount") || exit 1
    user=${creds%%|*}; pass=${creds#*|}
    echo "user=$user pass=$pass"
    level=$(zenity --scale --title="Level" --text="Compression" --min-value=1 --max-value=9 --value=6) || exit 2
    echo "level=$level")");
  ASSERT_NO_FATAL_FAILURE(next_window("Mount"));
  type("ann");
  key("Tab");
  type("pa ss");
  key("Return");
  ASSERT_NO_FATAL_FAILURE(next_window("Level"));
  key("Right");
  key("Right");
  key("Return");
  EXPECT_EQ(script_status(), 0) << script_->errors();
  EXPECT_EQ(script_->output(), "user=ann pass=pa ss\nlevel=8\n");
}

// A copy loop that reports each file above the bar, cancelled half-way by
// Cancel or Escape; with --auto-kill Cancel ends the script itself.
TEST_F(MovDialogScripts, AProgressLoopCancelled) {
  const char* script = R"(
    (
      for i in 10 20 30 40 50 60 70 80 90 100; do
        echo "# Copying file $((i / 10)) of 10" || exit
        echo "$i" || exit
        sleep 1
      done
    ) | zenity --progress --title="Backup" --text="Starting the backup" --percentage=0 $EXTRA
    if [ "${PIPESTATUS[1]}" -ne 0 ]; then echo "backup cancelled"; exit 1; fi
    echo "backup done")";
  for (const char* way : {"Cancel", "Escape"}) {
    SCOPED_TRACE(way);
    std::filesystem::remove_all(elsewhere.file("bin"));
    run_script(script);
    ASSERT_NO_FATAL_FAILURE(next_window("Backup"));
    if (std::string(way) == "Cancel") press(kProgressCancel);
    else key("Escape");
    EXPECT_EQ(script_status(), 1) << script_->errors();
    EXPECT_EQ(script_->output(), "backup cancelled\n");
  }
  std::filesystem::remove_all(elsewhere.file("bin"));
  run_script(std::string("EXTRA=--auto-kill; ") + script);
  ASSERT_NO_FATAL_FAILURE(next_window("Backup"));
  press(kProgressCancel);
  EXPECT_EQ(script_status(), 128 + SIGHUP) << "the script is hung up on; " << script_->errors();
  EXPECT_EQ(script_->output(), "");
}

TEST_F(MovDialogScripts, AProgressLoop) {
  run_script(R"(
    (for i in 25 50 75 100; do echo "# Step $i"; echo $i; done) |
      zenity --progress --title="Copying" --percentage=0 --auto-close || { echo "cancelled"; exit 1; }
    echo "copied")");
  EXPECT_EQ(script_status(), 0) << script_->errors();
  EXPECT_EQ(script_->output(), "copied\n");
}

// A scratch tree of names beyond ASCII, one not even UTF-8 (the byte 0xFF):
// listed without case by code point as "..", "Données", "sub", "a.txt",
// "b.txt", "Café.txt", "ÿ.txt" (0xFF shown as its Latin-1 character) and
// "日本語.txt" (drawn as replacement glyphs).
class MovDialogUnicodeFiles : public MovDialog {
 protected:
  void SetUp() override {
    tree = std::filesystem::canonical(elsewhere.path()).string() + "/tree";
    std::filesystem::create_directories(tree + "/sub");
    std::filesystem::create_directories(tree + "/Donn\xC3\xA9" "es");
    write_file(tree + "/a.txt", "alpha\n");
    write_file(tree + "/b.txt", "beta\n");
    write_file(tree + "/Caf\xC3\xA9.txt", "cafe\n");
    write_file(tree + "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "nihon\n");
    write_file(tree + "/\xFF.txt", "ff\n");
    write_file(tree + "/Donn\xC3\xA9" "es/d.txt", "delta\n");
    before = tree_state(elsewhere.path());
  }
  std::string tree, before;
};

constexpr Point kDeleteButton{458, 54}, kRenameField{240, 134}, kDeleteYes{218, 151};

TEST_F(MovDialogUnicodeFiles, ChosenNamesArePrintedByteForByte) {
  run_ways(*this, {"--file-selection", "--filename=" + tree}, "Select a file",
           {
               {"Caf\xC3\xA9.txt", [](MovDialog& t) { t.press(row(5)); t.press(row(5)); }, 0,
                tree + "/Caf\xC3\xA9.txt\n"},
               {"the name with the byte 0xFF", [](MovDialog& t) { t.press(row(6)); t.press(row(6)); }, 0,
                tree + "/\xFF.txt\n"},
               {"a file in Donn\xC3\xA9" "es",
                [](MovDialog& t) {
                  t.press(row(1));
                  t.press(row(1));
                  t.press(row(1));  // d.txt, under the folder's ".."
                  t.press(row(1));
                },
                0, tree + "/Donn\xC3\xA9" "es/d.txt\n"},
           });
  EXPECT_EQ(tree_state(elsewhere.path()), before) << "choosing changed the tree";
}

// The name that is not UTF-8 is renamed and the CJK one deleted exactly;
// nothing else in the tree changes.
TEST_F(MovDialogUnicodeFiles, RenameAndDeleteActOnTheExactNames) {
  ASSERT_NO_FATAL_FAILURE(start({"--file-selection", "--filename=" + tree}, "Select a file"));
  // Each step waits for what it shows, however busy the machine.
  auto wait_for = [](const std::function<bool()>& done) {
    for (const auto deadline = Clock::now() + 5s; !done() && Clock::now() < deadline;)
      std::this_thread::sleep_for(100ms);
    return done();
  };
  const std::string cjk = tree + "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt";
  press(row(6));  // the 0xFF name
  key("F6");
  std::this_thread::sleep_for(1000ms);  // the rename window (inside the dialog's display) is open and drawn
  press(kRenameField);
  const std::string renamed = types_beyond_ascii() ? "Zo\xC3\xAB.txt" : "Zo.txt";  // both sort before the CJK name
  type(renamed);
  key("Return");  // the rename window's OK
  ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(tree + "/" + renamed); })) << "not renamed";
  std::this_thread::sleep_for(500ms);  // the list read again
  // Now ".." Données sub a b Café Zoë 日本語: the CJK name is row 7.
  press(row(7));
  press(kDeleteButton);
  std::this_thread::sleep_for(1000ms);  // the question is up
  press(kDeleteYes);
  ASSERT_TRUE(wait_for([&] { return !std::filesystem::exists(cjk); })) << "not deleted";
  key("Escape");
  EXPECT_EQ(finish(), 1) << dialog->errors();

  namespace fs = std::filesystem;
  EXPECT_FALSE(fs::exists(tree + "/\xFF.txt"));
  EXPECT_FALSE(fs::exists(tree + "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt"));
  EXPECT_EQ(read_file(tree + "/" + renamed), "ff\n") << "renamed, written as UTF-8";
  // Everything else as it was: the file renamed back and the deleted one
  // written anew give the old tree's names and contents.
  fs::rename(tree + "/" + renamed, tree + "/\xFF.txt");
  write_file(tree + "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "nihon\n");
  auto names_and_contents = [](const std::string& state) {
    std::string out;
    std::istringstream in(state);
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string path, mode, size, time, rest;
      fields >> path >> mode >> size >> time;
      std::getline(fields, rest);
      out += path + " " + mode + " " + size + rest + "\n";
    }
    return out;
  };
  EXPECT_EQ(names_and_contents(tree_state(elsewhere.path())), names_and_contents(before));
}

// The calendar of March 2024 in its 198 x 204 window: the 13th (a
// Wednesday, row 3) and the 20th under it, OK, the next month's button.
constexpr Point kDay13{98, 108}, kDay20{98, 125}, kCalendarOk{148, 192}, kCalendarNext{158, 36};

TEST_F(MovDialog, CalendarByKeysAndClicks) {
  const std::vector<std::string> march{"--calendar", "--day=5", "--month=3", "--year=2024", "--text=Pick a day"};
  run_ways(*this, march, "Calendar selection",
           {
               {"Return takes the given day", [](MovDialog& t) { t.key("Return"); }, 0, "03/05/24\n"},
               {"a day, a week and a month on by keys",
                [](MovDialog& t) {
                  t.key("Right");
                  t.key("Down");
                  t.key("Next");
                  t.key("Return");
                },
                0, "04/13/24\n"},
               {"back across the year's start",
                [](MovDialog& t) {
                  t.key("Prior");
                  t.key("Prior");
                  t.key("Prior");
                  t.key("Left");
                  t.key("Return");
                },
                0, "12/04/23\n"},
               {"a click on a day, then OK", [](MovDialog& t) {
                  t.press(kDay13);
                  t.press(kCalendarOk);
                }, 0, "03/13/24\n"},
               {"the next month's button, then Return", [](MovDialog& t) {
                  t.press(kCalendarNext);
                  t.key("Return");
                }, 0, "04/05/24\n"},
               {"a double click on a day", [](MovDialog& t) {
                  t.server.move_pointer(t.window, kDay20.x - 5, kDay20.y);
                  t.server.move_pointer(t.window, kDay20.x, kDay20.y);
                  t.server.click(1);
                  t.server.click(1);
                }, 0, "03/20/24\n"},
               {"Escape", [](MovDialog& t) { t.key("Escape"); }, 1},
               {"Tab rings Cancel; arrows then leave the day alone; Return presses Cancel",
                [](MovDialog& t) {
                  t.key("Tab");
                  t.key("Right");
                  t.key("Return");
                },
                1},
               {"Shift+Tab rings OK, Space presses it", [](MovDialog& t) {
                  t.key("shift+Tab");
                  t.key("space");
                }, 0, "03/05/24\n"},
               {"Tab round the buttons back to the days", [](MovDialog& t) {
                  t.key("Tab");
                  t.key("Tab");
                  t.key("Tab");
                  t.key("Right");
                  t.key("Return");
                }, 0, "03/06/24\n"},
               closed_by_the_window_manager(),
           });
  ASSERT_NO_FATAL_FAILURE(start({"--calendar", "--day=29", "--month=2", "--year=2024", "--date-format=%A %d %B %Y"},
                                "Calendar selection"));
  key("Right");
  shot("calendar");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "Friday 01 March 2024\n");
  dialog.reset();
  // An extra button, left of Cancel, prints its label.
  ASSERT_NO_FATAL_FAILURE(start({"--calendar", "--extra-button=Later", "--text=Pick a day"}, "Calendar selection"));
  press({24, 192});
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(dialog->output(), "Later\n");
  dialog.reset();
  // A day the month does not have opens no window and says why.
  ProcessOptions options;
  options.environment = server.environment();
  Process wrong(program_folder() + "/movdialog", {"movdialog", "--calendar", "--day=31", "--month=4"}, options);
  EXPECT_EQ(wrong.wait_exit(kEnd), 255);
  EXPECT_NE(wrong.errors().find("no day 31"), std::string::npos) << wrong.errors();
}

std::string this_year() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::to_string(local.tm_year + 1900);
}

const std::vector<std::string> kForm{"--forms",        "--title=Account",     "--text=Who are you?",
                                     "--add-entry=Name", "--add-password=Password", "--add-combo=Shell",
                                     "--combo-values=bash|zsh|fish", "--add-calendar=Since",
                                     "--forms-date-format=%Y", "--add-list=Team", "--list-values=red|1|blue|2",
                                     "--column-values=Name|Size", "--show-header"};

TEST_F(MovDialog, FormsAnsweredByKeys) {
  ASSERT_NO_FATAL_FAILURE(start(kForm, "Account"));
  type("ann");
  key("Tab");
  type("s3cret");
  key("Tab");
  key("Down");
  key("Down");  // zsh
  key("Tab");   // the calendar keeps today
  key("Tab");   // the list's first row is chosen on the way in
  key("Down");
  key("Down");  // stays on the last row
  shot("forms");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "ann|s3cret|zsh|" + this_year() + "|blue2\n");
  dialog.reset();

  // Untouched fields: a text and a list print nothing, a combo a space.
  // Return in a text field accepts; a separator of several characters.
  std::vector<std::string> args = kForm;
  args.push_back("--separator=::");
  ASSERT_NO_FATAL_FAILURE(start(args, "Account"));
  type("bo");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "bo:::: ::" + this_year() + "::\n");
  dialog.reset();

  run_ways(*this, kForm, "Account",
           {
               {"Escape in a text field", [](MovDialog& t) { t.type("cy"); t.key("Escape"); }, 1},
               {"Escape in the combo", [](MovDialog& t) { t.key("Tab"); t.key("Tab"); t.key("Escape"); }, 1},
               {"Return in the calendar", [](MovDialog& t) { t.key("Tab"); t.key("Tab"); t.key("Tab"); t.key("Return"); },
                0, "|| |" + this_year() + "|\n"},
               {"Shift+Tab from the first field rings OK, Return presses it",
                [](MovDialog& t) { t.key("shift+Tab"); t.key("Return"); }, 0, "|| |" + this_year() + "|\n"},
               {"Shift+Tab past OK and Cancel reaches the list",
                [](MovDialog& t) {
                  t.key("shift+Tab");
                  t.key("shift+Tab");
                  t.key("shift+Tab");
                  t.key("Return");
                },
                0, "|| |" + this_year() + "|red1\n"},
               {"Tab past the last field rings Cancel, Space presses it",
                [](MovDialog& t) {
                  for (int i = 0; i < 5; ++i) t.key("Tab");
                  t.key("space");
                },
                1},
               closed_by_the_window_manager(),
           });
  std::vector<std::string> later = kForm;
  later.insert(later.end(), {"--extra-button=Later", "--timeout=2"});
  ASSERT_NO_FATAL_FAILURE(start(later, "Account"));
  press({134, 369});  // left of Cancel
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(dialog->output(), "Later\n");
  dialog.reset();
  ASSERT_NO_FATAL_FAILURE(start(later, "Account"));
  EXPECT_EQ(finish(), 5);  // the timeout, while a field is being edited
  EXPECT_EQ(dialog->output(), "");
}

// In the 314 x 381 window of kForm: the combo, the list's first row, OK.
constexpr Point kFormCombo{177, 85}, kFormFirstRow{177, 282}, kFormOk{261, 369};

TEST_F(MovDialog, FormsAnsweredByClicks) {
  ASSERT_NO_FATAL_FAILURE(start(kForm, "Account"));
  type("dee");
  press(kFormCombo);  // its values open under it
  shot("forms-combo");
  press({82, 132});  // fish, the third
  press(kFormFirstRow);
  shot("forms-clicked");
  press(kFormOk);
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "dee||fish|" + this_year() + "|red1\n");
}

// The notice is a process of its own: the command ends at once with 0 and
// prints nothing, the notice shows in the top right corner and goes by
// itself.
TEST_F(MovDialog, NotificationClosesItself) {
  ProcessOptions options;
  options.environment = server.environment();
  options.folder = elsewhere.path();
  Process notice(program_folder() + "/movdialog", {"movdialog", "--notification", "--text=Backup done", "--timeout=2"},
                 options);
  EXPECT_EQ(notice.wait_exit(kEnd), 0);
  EXPECT_EQ(notice.output(), "");
  const auto found = server.wait_for_window("Notification", kStart);
  ASSERT_TRUE(found) << notice.errors();
  window = *found;
  const auto g = server.geometry(window);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->x + g->width, 1024 - 8);
  EXPECT_EQ(g->y, 8);
  std::this_thread::sleep_for(300ms);
  shot("notification");
  const auto deadline = std::chrono::steady_clock::now() + kStart;
  while (!server.windows_named("Notification").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(server.windows_named("Notification").empty());
}

// --listen: a notice for each message the script writes, one after the
// other; the other commands show nothing; the end of the input ends it.
TEST_F(MovDialog, NotificationListensForMessages) {
  ProcessOptions options;
  options.environment = server.environment();
  options.input = "message:First\ntooltip:Working\nicon:info\nMessage: Second\n";
  Process notice(program_folder() + "/movdialog", {"movdialog", "--notification", "--listen", "--timeout=3"},
                 options);
  const auto first = server.wait_for_window("Notification", kStart);
  ASSERT_TRUE(first) << notice.errors();
  window = *first;
  std::this_thread::sleep_for(300ms);
  const auto shown_first = shot("notification-first");
  ASSERT_TRUE(shown_first);
  // The second message's notice follows in a window of the same name (X may
  // even give it the same number): it is told apart by its text.
  bool second = false;
  const auto deadline = std::chrono::steady_clock::now() + kStart;
  while (!second && std::chrono::steady_clock::now() < deadline) {
    for (WindowId w : server.windows_named("Notification")) {
      const auto image = server.screenshot(w);
      if (image && image->width == shown_first->width && image->pixels != shown_first->pixels) {
        window = w;
        second = true;
      }
    }
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(second);
  if (second) shot("notification-second");
  EXPECT_EQ(notice.wait_exit(kEnd), 0) << notice.errors();
  EXPECT_EQ(notice.output(), "");
  EXPECT_TRUE(server.windows_named("Notification").empty());
}

// A click closes the notice before its time.
TEST_F(MovDialog, NotificationClosesOnAClick) {
  ProcessOptions options;
  options.environment = server.environment();
  Process notice(program_folder() + "/movdialog",
                 {"movdialog", "--notification", "--title=Job", "--text=Finished", "--timeout=60"}, options);
  EXPECT_EQ(notice.wait_exit(kEnd), 0);
  const auto found = server.wait_for_window("Job", kStart);
  ASSERT_TRUE(found) << notice.errors();
  window = *found;
  std::this_thread::sleep_for(400ms);
  press({150, 20});
  const auto deadline = std::chrono::steady_clock::now() + kEnd;
  while (!server.windows_named("Job").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(server.windows_named("Job").empty());
}

TEST_F(MovDialogScripts, AFormACalendarAndANotice) {
  run_script(R"(
    entry=$(zenity --forms --title="New user" --text="Account details" --add-entry="Login" \
              --add-password="Password" --add-combo="Group" --combo-values="staff|admin") || exit 1
    IFS='|' read -r login password group <<< "$entry"
    echo "login=$login password=$password group=$group"
    day=$(zenity --calendar --title="Expiry" --text="Account expires on" --day=1 --month=6 --year=2025 \
            --date-format=%Y-%m-%d) || exit 2
    echo "expires $day"
    zenity --notification --text="User $login created"
    echo "notified: $?")");
  ASSERT_NO_FATAL_FAILURE(next_window("New user"));
  type("kim");
  key("Tab");
  type("pw 1");
  key("Tab");
  key("Down");
  key("Down");
  key("Return");
  ASSERT_NO_FATAL_FAILURE(next_window("Expiry"));
  key("Right");
  key("Return");
  EXPECT_EQ(script_status(), 0) << script_->errors();
  EXPECT_EQ(script_->output(), "login=kim password=pw 1 group=admin\nexpires 2025-06-02\nnotified: 0\n");
  EXPECT_TRUE(server.wait_for_window("Notification", kStart));
}

// The window is the dialog: no frame or title bar of its own inside it, so
// its size is the dialog's; the window manager's caption is the title; it
// opens centred on the screen (1024 x 768).
TEST_F(MovDialog, TheWindowIsTheDialogCentredAndCaptioned) {
  struct Case {
    std::vector<std::string> args;
    std::string caption;
    int width, height;
  };
  const Case cases[] = {
      {{"--question", "--text=Go on?"}, "Question", 220, 86},
      {{"--info", "--text=Done.", "--title=Backup"}, "Backup", 220, 86},
      {{"--text-info"}, "Text View", 474, 338},
      {{"--info", "--text=Done.", "--width=500", "--height=200"}, "Information", 500, 200},
      {{"--entry", "--text=Name:"}, "Add a new entry", 334, 144},
      {{"--color-selection"}, "Select a colour", 320, 300},
      {{"--list", "--column=Name", "--column=Age", "ann", "31", "bo", "42", "cy", "7"}, "Select items from the list",
       294, 135},
      {{"--file-selection", "--directory"}, "Choose directory", 254, 258},
      {{"--file-selection", "--width=700", "--height=400"}, "Select a file", 700, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_NO_FATAL_FAILURE(start(c.args, c.caption));
    const auto g = server.geometry(window);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, c.width);
    EXPECT_EQ(g->height, c.height);
    EXPECT_NEAR(g->x, (1024 - g->width) / 2, 1) << "centred across";
    EXPECT_NEAR(g->y, (768 - g->height) / 2, 1) << "centred down";
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
      const std::string name = server.tool({"xprop", "-id", std::to_string(window), "-notype", property}).output;
      EXPECT_NE(name.find("\"" + c.caption + "\""), std::string::npos) << property << ": " << name;
    }
    // No inner title bar: the top rows are the dialog's face, as its middle
    // left is (a title bar would be the accent blue).
    const auto image = shot("window-" + c.caption);
    ASSERT_TRUE(image);
    for (int x = 0; x < image->width; x += 7)
      EXPECT_FALSE(image->blue(x, 3) > image->red(x, 3) + 60) << "a title bar's colour at x " << x;
    key("Escape");
    EXPECT_EQ(finish(), 1);
    dialog.reset();
  }
}

// Each kind shows its own icon at the top left: the question's and the
// information's blue badges differ in their glyph, the warning is amber and
// the error red; --icon-name chooses another by its freedesktop name or its
// short form, and an unknown name leaves the kind's own.
TEST_F(MovDialog, EachKindShowsItsOwnIcon) {
  constexpr Box kIcon{12, 12, 43, 43};
  auto icon = [&](const std::vector<std::string>& args, const std::string& caption) {
    start(args, caption);
    const auto image = shot("icon-" + args[0].substr(2) + (args.size() > 2 ? "-" + args[2].substr(12) : ""));
    std::vector<uint32_t> pixels;
    int red = 0, amber = 0, blue = 0;
    if (image)
      for (int y = kIcon.y1; y <= kIcon.y2; ++y)
        for (int x = kIcon.x1; x <= kIcon.x2; ++x) {
          pixels.push_back(image->pixel(x, y));
          const int r = image->red(x, y), g = image->green(x, y), b = image->blue(x, y);
          red += r > g + 80 && r > b + 80;
          amber += r > b + 80 && g > b + 40 && r > g;
          blue += b > r + 40;
        }
    key("Return");
    EXPECT_EQ(finish(), 0);
    dialog.reset();
    return std::tuple{pixels, red, amber, blue};
  };
  const auto [question, q_red, q_amber, q_blue] = icon({"--question", "--text=Go on?"}, "Question");
  const auto [info, i_red, i_amber, i_blue] = icon({"--info", "--text=Done."}, "Information");
  const auto [warning, w_red, w_amber, w_blue] = icon({"--warning", "--text=Done."}, "Warning");
  const auto [error, e_red, e_amber, e_blue] = icon({"--error", "--text=Done."}, "Error");
  ASSERT_FALSE(question.empty());
  EXPECT_GT(q_blue, 250);
  EXPECT_GT(i_blue, 250);
  EXPECT_GT(w_amber, 150);
  EXPECT_GT(e_red, 250);
  EXPECT_NE(question, info);
  EXPECT_NE(warning, error);
  EXPECT_EQ(std::get<0>(icon({"--info", "--text=Done.", "--icon-name=dialog-error"}, "Information")), error);
  EXPECT_EQ(std::get<0>(icon({"--error", "--text=Done.", "--icon-name=warning"}, "Error")), warning);
  EXPECT_EQ(std::get<0>(icon({"--question", "--text=Go on?", "--icon-name=dialog-information"}, "Question")), info);
  EXPECT_EQ(std::get<0>(icon({"--warning", "--text=Done.", "--icon-name=no-such-icon"}, "Warning")), warning);
  const auto password = std::get<0>(icon({"--info", "--text=Done.", "--icon-name=dialog-password"}, "Information"));
  EXPECT_NE(password, info);
  EXPECT_NE(password, question);
}

// Tab and Shift+Tab move a ring along the buttons; Return or Space presses
// the ringed one, and without a ring Return is the bold button's.
TEST_F(MovDialog, TabMovesTheFocusAlongTheButtons) {
  run_ways(*this, {"--question", "--text=Go on?"}, "Question",
           {
               {"Tab, Return: Yes", [](MovDialog& t) { t.key("Tab"); t.key("Return"); }, 0},
               {"Tab twice, Space: No", [](MovDialog& t) { t.key("Tab"); t.key("Tab"); t.key("space"); }, 1},
               {"Shift+Tab, Return: the last, No", [](MovDialog& t) { t.key("shift+Tab"); t.key("Return"); }, 1},
               {"round from the last to the first",
                [](MovDialog& t) {
                  t.key("shift+Tab");
                  t.key("Tab");
                  t.key("Return");
                },
                0},
           });
  // The ring is drawn: the picture changes with each Tab.
  ASSERT_NO_FATAL_FAILURE(start({"--question", "--text=Go on?"}, "Question"));
  const auto none = shot("focus-none");
  key("Tab");
  std::this_thread::sleep_for(300ms);
  const auto yes = shot("focus-yes");
  key("Tab");
  std::this_thread::sleep_for(300ms);
  const auto no = shot("focus-no");
  ASSERT_TRUE(none && yes && no);
  EXPECT_NE(none->pixel(kYes.x - 30, kYes.y), yes->pixel(kYes.x - 30, kYes.y)) << "no ring round Yes";
  EXPECT_EQ(none->pixel(kYes.x - 30, kYes.y), no->pixel(kYes.x - 30, kYes.y)) << "the ring stayed on Yes";
  key("Return");
  EXPECT_EQ(finish(), 1);
  dialog.reset();

  // The list has the focus first, ringed (2 pixels out from its left edge
  // at x 7); Tab takes it to the buttons, and Tab past the last brings it
  // back, where Down and Space act on the list again.
  const std::vector<std::string> people{"--list", "--column=Name", "ann", "bo", "cy"};
  ASSERT_NO_FATAL_FAILURE(start(people, "Select items from the list"));
  const auto ringed = shot("focus-list");
  key("Tab");
  std::this_thread::sleep_for(300ms);
  const auto unringed = shot("focus-list-left");
  ASSERT_TRUE(ringed && unringed);
  EXPECT_NE(ringed->pixel(5, 60), unringed->pixel(5, 60)) << "no ring round the list, or it stayed";
  key("Tab");
  key("Tab");  // round to the list
  key("Down");
  key("Return");
  EXPECT_EQ(finish(), 0) << dialog->errors();
  EXPECT_EQ(dialog->output(), "bo\n");
  dialog.reset();
  run_ways(*this, people, "Select items from the list",
           {
               {"Tab: Cancel", [](MovDialog& t) { t.key("Tab"); t.key("Return"); }, 1},
               {"Shift+Tab: OK", [](MovDialog& t) { t.key("Down"); t.key("shift+Tab"); t.key("Return"); }, 0, "bo\n"},
               {"Down on a button moves no row",
                [](MovDialog& t) {
                  t.key("shift+Tab");
                  t.key("Down");
                  t.key("Return");
                },
                0, "ann\n"},
           });

  // In the entry dialog Tab leaves the field for the buttons, and comes back.
  run_ways(*this, {"--entry", "--text=Name:"}, "Add a new entry",
           {
               {"Tab: Cancel", [](MovDialog& t) { t.type("ann"); t.key("Tab"); t.key("Return"); }, 1},
               {"Tab twice: OK", [](MovDialog& t) { t.type("ann"); t.key("Tab"); t.key("Tab"); t.key("Return"); }, 0},
               {"Shift+Tab: OK", [](MovDialog& t) { t.type("ann"); t.key("shift+Tab"); t.key("Return"); }, 0},
               {"Tab three times: back in the field, where Return is OK",
                [](MovDialog& t) {
                  t.type("ann");
                  t.key("Tab");
                  t.key("Tab");
                  t.key("Tab");
                  t.key("Return");
                },
                0},
           },
           "ann\n");
}

}  // namespace

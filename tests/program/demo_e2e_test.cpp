// The demo end to end on a private X server at depths 16 and 24: the window's
// own pixels against the demo's BMP and against reviewed reference pictures
// per depth, presses that raise windows, the window size option, and the ways
// out.
//
// The references live in tests/golden/. After a deliberate change of the
// desktop's look, regenerate them with
//   MOVRALA_UPDATE_GOLDEN=1 build/tests/demo_e2e_tests --gtest_filter='*Desktop*'
// and look at every picture before committing it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

std::string golden_file(const std::string& name) { return std::string(MOVRALA_SOURCE_DIR) + "/tests/golden/" + name; }

std::unique_ptr<Process> start_demo(const XServer& server, const std::vector<std::string>& args,
                                    const std::string& program = program_folder() + "/demo") {
  ProcessOptions options;
  options.environment = server.environment();
  // A fixed text in "Read me", whatever the project's README says now.
  std::vector<std::string> argv{"demo", "--readme", golden_file("demo-readme.txt")};
  argv.insert(argv.end(), args.begin(), args.end());
  // Started from elsewhere: the demo finds its font next to itself.
  options.folder = "/";
  return std::make_unique<Process>(program, argv, options);
}

// The window dump as packed pixels of the surface's depth.
Picture picture_of(const XwdImage& shot, int depth) {
  Picture pic(depth, shot.width, shot.height);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) pic.at(x, y) = shot.pixel(x, y);
  return pic.colour_bits();
}

// A BMP as packed pixels of `depth`; nullopt until the file is whole.
std::optional<Picture> picture_of_bmp(const std::string& path, int depth) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> bmp(SDL_LoadBMP(path.c_str()), SDL_FreeSurface);
  if (!bmp) return std::nullopt;
  const ChannelMasks m = masks_of(depth);
  Picture pic(depth, bmp->w, bmp->h);
  const int bpp = bmp->format->BytesPerPixel;
  for (int y = 0; y < bmp->h; ++y)
    for (int x = 0; x < bmp->w; ++x) {
      uint32_t raw = 0;
      std::memcpy(&raw, static_cast<const uint8_t*>(bmp->pixels) + y * bmp->pitch + x * bpp, static_cast<size_t>(bpp));
      uint8_t r, g, b;
      SDL_GetRGB(raw, bmp->format, &r, &g, &b);
      pic.at(x, y) = cut(r, m.r) | cut(g, m.g) | cut(b, m.b);
    }
  return pic;
}


// Compares the window dump with the reference picture `name` (written anew
// when regenerating) and keeps the dump under the build folder.
void expect_reference(const XwdImage& shot, int depth, const std::string& name) {
  expect_reference_picture(picture_of(shot, depth), golden_file(name + ".png"), name);
}

// A press of the left button at (x, y) of the window, held long enough to be
// seen. The pointer must move there: a synchronous move to where it already
// is waits for a motion that never comes.
void press_at(const XServer& server, WindowId window, int x, int y) {
  server.move_pointer(window, x, y);
  server.press_button(1);
}

struct Depth {
  int server, surface;
  friend void PrintTo(const Depth& d, std::ostream* out) { *out << d.server << "-bit server"; }
};

class DemoDesktop : public ::testing::TestWithParam<Depth> {};

TEST_P(DemoDesktop, TheWindowShowsTheDesktopAsItsBmpAndItsReferenceDo) {
  const Depth d = GetParam();
  XServer server(d.server);
  TempFolder folder;
  const std::string bmp = folder.file("gallery.bmp");
  const auto demo = start_demo(server, {"--screenshot", bmp});
  const auto window = server.wait_for_window(kCaption, kStart);
  ASSERT_TRUE(window) << "no window; stderr: " << demo->errors();

  // The BMP is written once the gallery is drawn and shown.
  std::optional<Picture> saved;
  for (const auto deadline = Clock::now() + kStart; !saved && Clock::now() < deadline;) {
    std::this_thread::sleep_for(100ms);
    if (file_exists(bmp)) saved = picture_of_bmp(bmp, d.surface);
  }
  ASSERT_TRUE(saved) << "no readable BMP at " << bmp << "; stderr: " << demo->errors();
  std::this_thread::sleep_for(300ms);

  const auto g = server.geometry(*window);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->width, 1024);
  EXPECT_EQ(g->height, 768);
  std::string why;
  const auto shot = server.screenshot(*window, &why);
  ASSERT_TRUE(shot) << why;
  ASSERT_EQ(shot->bits_per_pixel, d.surface);
  const Picture got = picture_of(*shot, d.surface);
  ASSERT_EQ(got.w, 1024);
  ASSERT_EQ(got.h, 768);
  const std::string name = "demo-1024x768x" + std::to_string(d.server);
  ASSERT_EQ(saved->w, got.w);
  ASSERT_EQ(saved->h, got.h);
  if (const auto miss = first_mismatch(*saved, got))
    ADD_FAILURE() << "the BMP against the window dump: " << describe_failure(name + "-bmp", *miss, *saved, got);
  expect_reference(*shot, d.surface, name);

  server.key("Escape");
  EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
}

// The desktop a demo draws, as its --screenshot BMP.
std::optional<Picture> desktop_of(const std::string& program, const std::string& bmp) {
  XServer server(24);
  const auto demo = start_demo(server, {"--screenshot", bmp}, program);
  std::optional<Picture> saved;
  for (const auto deadline = Clock::now() + kStart; !saved && Clock::now() < deadline;) {
    std::this_thread::sleep_for(100ms);
    if (file_exists(bmp)) saved = picture_of_bmp(bmp, 32);
  }
  server.key("Escape");
  EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
  EXPECT_EQ(demo->errors(), "");
  return saved;
}

// The font is built into the library: the demo copied alone into a folder of
// its own (as an install under any prefix lays it, but with no font file
// anywhere) and started from another folder draws the build tree's desktop.
TEST(DemoInstalled, ACopyAloneStartedElsewhereDrawsTheBuildTreesDesktop) {
  TempFolder folder;
  std::filesystem::create_directories(folder.file("prefix/bin"));
  std::filesystem::copy_file(program_folder() + "/demo", folder.file("prefix/bin/demo"));
  const auto built = desktop_of(program_folder() + "/demo", folder.file("built.bmp"));
  const auto copied = desktop_of(folder.file("prefix/bin/demo"), folder.file("copied.bmp"));
  ASSERT_TRUE(built && copied);
  if (const auto miss = first_mismatch(*built, *copied))
    ADD_FAILURE() << "the copy's desktop: " << describe_failure("demo-copied", *miss, *built, *copied);
}

// A press on a window below others brings it to the top, whole, with its
// shadow; a press on a row of the window list raises that row's window.
TEST_P(DemoDesktop, APressRaisesTheWindowUnderThePointer) {
  const Depth d = GetParam();
  XServer server(d.server);
  const auto demo = start_demo(server, {});
  const auto window = server.wait_for_window(kCaption, kStart);
  ASSERT_TRUE(window) << "no window; stderr: " << demo->errors();
  ASSERT_TRUE(wait_idle(*demo)) << "the demo never settles";

  press_at(server, *window, 900, 270);  // the icons window, under others
  ASSERT_TRUE(wait_for_line(*demo, "raised: Icons")) << demo->output();
  ASSERT_TRUE(wait_idle(*demo));
  std::string why;
  const auto shot = server.screenshot(*window, &why);
  ASSERT_TRUE(shot) << why;
  expect_reference(*shot, d.surface, "demo-raised-1024x768x" + std::to_string(d.server));

  press_at(server, *window, 880, 275);  // on top already: nothing to tell
  press_at(server, *window, 900, 323);  // the window list's first row
  ASSERT_TRUE(wait_for_line(*demo, "raised: Textures")) << demo->output();
  EXPECT_EQ(demo->output(), "raised: Icons\nraised: Textures\n");

  server.key("Escape");
  EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
}

// A session as a user has it: fields typed into with Tab between them, an
// edit abandoned with Escape, a keystroke undone, a tab page, a check box, an option, a slider
// dragged, a drop-down, the menu bar with a sub-menu, a long press that acts
// once, a window dragged by its title; every change is one line on standard
// output, and the desktop ends as its reference shows.
TEST(DemoSession, ClicksDragsTypingTabAndMenusChangeTheValues) {
  XServer server(24);
  const auto demo = start_demo(server, {});
  const auto window = server.wait_for_window(kCaption, kStart);
  ASSERT_TRUE(window) << "no window; stderr: " << demo->errors();
  ASSERT_TRUE(wait_idle(*demo)) << "the demo never settles";
  auto keys = [&](const std::vector<std::string>& k) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "40"};
    argv.insert(argv.end(), k.begin(), k.end());
    server.tool(argv);
  };
  auto type = [&](const std::string& text) { server.tool({"xdotool", "type", "--delay", "40", text}); };
  auto settle = [&] { ASSERT_TRUE(wait_idle(*demo)); };

  // The form's Name field, then Tab into Password and Age.
  press_at(server, *window, 700, 392);
  settle();
  keys({"ctrl+a"});
  type("Grace");
  keys({"Tab"});
  type("pw");
  keys({"Tab", "ctrl+a"});
  type("42");
  keys({"Return"});
  ASSERT_TRUE(wait_for_line(*demo, "Form.Age: 42")) << demo->output();
  // The year typed over, then abandoned: it keeps its value.
  press_at(server, *window, 650, 467);
  settle();
  keys({"ctrl+a"});
  type("2000");
  keys({"Escape"});
  settle();
  // Savings typed over, the last keystroke undone from the field's own menu.
  press_at(server, *window, 650, 492);
  settle();
  keys({"ctrl+a"});
  type("5000");
  server.move_pointer(*window, 660, 492);
  server.press_button(3);
  settle();
  keys({"Down", "Return"});  // "Undo", the menu's first item
  settle();
  keys({"Return"});
  ASSERT_TRUE(wait_for_line(*demo, "Form.Savings: 500")) << demo->output();

  press_at(server, *window, 570, 364);  // the "Choices" tab
  ASSERT_TRUE(wait_for_line(*demo, "Form.Page: 2")) << demo->output();
  press_at(server, *window, 510, 390);  // "Send the newsletter"
  press_at(server, *window, 518, 468);  // "Telephone"
  ASSERT_TRUE(wait_for_line(*demo, "Form.Contact: 2")) << demo->output();

  // The volume slider's knob, dragged to the right end.
  server.move_pointer(*window, 699, 522);
  server.tool({"xdotool", "mousedown", "1"});
  settle();
  for (int x = 710; x <= 840; x += 10) server.move_pointer(*window, x, 522);
  settle();
  server.tool({"xdotool", "mouseup", "1"});
  ASSERT_TRUE(wait_for_line(*demo, "Form.Volume: 100")) << demo->output();

  // The colour drop-down, chosen with the keys.
  press_at(server, *window, 600, 548);
  settle();
  keys({"Down", "Down", "Down", "Return"});
  ASSERT_TRUE(wait_for_line(*demo, "Form.Colour: Blue")) << demo->output();

  // The menu bar: Windows, held down to "Widgets" and let go there.
  server.move_pointer(*window, 90, 10);
  server.tool({"xdotool", "mousedown", "1"});
  settle();
  server.move_pointer(*window, 100, 60);
  server.move_pointer(*window, 100, 67);
  settle();
  server.tool({"xdotool", "mouseup", "1"});
  ASSERT_TRUE(wait_for_line(*demo, "raised: Widgets")) << demo->output();
  settle();
  // A long press on the action button acts once, on release.
  server.move_pointer(*window, 630, 198);
  server.press_button(1, 1200ms);
  ASSERT_TRUE(wait_for_line(*demo, "Widgets.Actions: 1")) << demo->output();
  settle();

  // Widgets, Show page: its sub-menu opens beside it; "Lists" in there.
  server.move_pointer(*window, 155, 10);
  server.tool({"xdotool", "mousedown", "1"});
  settle();
  server.move_pointer(*window, 160, 36);
  server.move_pointer(*window, 170, 37);
  settle();
  server.tool({"xdotool", "mouseup", "1"});  // let go on it: the sub-menu stays open
  settle();
  keys({"Down", "Down", "Down", "Return"});
  ASSERT_TRUE(wait_for_line(*demo, "Widgets.Page: 3")) << demo->output();

  // "Read me" dragged by its title bar 40 to the right and 60 down.
  server.move_pointer(*window, 180, 311);
  server.tool({"xdotool", "mousedown", "1"});
  settle();  // raised and dragging: the drag starts from where the press was
  for (int step = 1; step <= 10; ++step) server.move_pointer(*window, 180 + 4 * step, 311 + 6 * step);
  settle();  // the drag has followed the pointer to its end
  server.tool({"xdotool", "mouseup", "1"});
  ASSERT_TRUE(wait_for_line(*demo, "moved: Read me to 160,360")) << demo->output();
  settle();

  EXPECT_EQ(demo->output(),
            "Form.Name: \"Grace\"\n"
            "Form.Password: \"pw\"\n"
            "Form.Age: 42\n"
            "Form.Savings: 500\n"
            "Form.Page: 2\n"
            "Form.Newsletter: on\n"
            "Form.Contact: 2\n"
            "Form.Volume: 100\n"
            "Form.Colour: Blue\n"
            "menu: Windows / Widgets\n"
            "raised: Widgets\n"
            "Widgets.Actions: 1\n"
            "menu: Widgets / Lists\n"
            "Widgets.Page: 3\n"
            "raised: Read me\n"
            "moved: Read me to 160,360\n");
  std::string why;
  const auto shot = server.screenshot(*window, &why);
  ASSERT_TRUE(shot) << why;
  expect_reference(*shot, 32, "demo-session-1024x768x24");

  // Desktop, Quit: held down to it and let go there ends the demo at once.
  server.move_pointer(*window, 30, 10);
  server.tool({"xdotool", "mousedown", "1"});
  settle();
  server.move_pointer(*window, 60, 60);
  server.move_pointer(*window, 60, 67);
  settle();
  server.tool({"xdotool", "mouseup", "1"});
  EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
  EXPECT_TRUE(demo->output().ends_with("moved: Read me to 160,360\nmenu: Desktop / Quit\n")) << demo->output();
}

// The form's name field takes Greek and Cyrillic as typed: the demo reads
// the value back as UTF-8 and the field shows the letters.
TEST(DemoSession, TheNameFieldTakesGreekAndCyrillic) {
  if (!xdotool_types_beyond_ascii())
    GTEST_SKIP() << "this SDL library gets no key events for what xdotool types beyond ASCII";
  XServer server(24);
  const auto demo = start_demo(server, {});
  const auto window = server.wait_for_window(kCaption, kStart);
  ASSERT_TRUE(window) << "no window; stderr: " << demo->errors();
  ASSERT_TRUE(wait_idle(*demo)) << "the demo never settles";
  press_at(server, *window, 700, 392);  // the Name field, "Ada"
  ASSERT_TRUE(wait_idle(*demo));
  server.tool({"xdotool", "key", "ctrl+a"});
  server.tool({"xdotool", "type", "--delay", "40", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xD0\x96\xD1\x83\xD0\xBA"});
  server.key("Return");
  ASSERT_TRUE(wait_for_line(*demo, "Form.Name: \"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xD0\x96\xD1\x83\xD0\xBA\"")) << demo->output();
  ASSERT_TRUE(wait_idle(*demo));
  std::string why;
  const auto shot = server.screenshot(*window, &why);
  ASSERT_TRUE(shot) << why;
  // The field, its editing over (no blinking caret).
  const Picture all = picture_of(*shot, 32);
  Picture field(32, 212, 22);
  for (int y = 0; y < field.h; ++y)
    for (int x = 0; x < field.w; ++x) field.at(x, y) = all.at(613 + x, 381 + y);
  expect_reference_picture(field, golden_file("demo-name-field-24.png"), "demo-name-field-24");
  ASSERT_TRUE(wait_idle(*demo));
  server.key("Escape");
  EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
}

// The title bar's buttons: minimise sends the form to the task bar, its row
// in the window list brings it back on top, close closes it.
TEST(DemoSession, TitleButtonsMinimiseAndCloseAndTheListBringsBack) {
  XServer server(24);
  const auto demo = start_demo(server, {});
  const auto window = server.wait_for_window(kCaption, kStart);
  ASSERT_TRUE(window) << "no window; stderr: " << demo->errors();
  ASSERT_TRUE(wait_idle(*demo)) << "the demo never settles";
  press_at(server, *window, 790, 341);  // the form's minimise button
  ASSERT_TRUE(wait_for_line(*demo, "minimised: Form")) << demo->output();
  press_at(server, *window, 900, 603);  // its row, the last of the list
  ASSERT_TRUE(wait_for_line(*demo, "raised: Form")) << demo->output();
  ASSERT_TRUE(wait_idle(*demo));
  press_at(server, *window, 826, 341);  // the close button
  ASSERT_TRUE(wait_for_line(*demo, "closed: Form")) << demo->output();
  EXPECT_EQ(demo->output(), "minimised: Form\nrestored: Form\nraised: Form\nclosed: Form\n");
  ASSERT_TRUE(wait_idle(*demo));  // keys that come while the press is still handled are that press's
  server.key("Escape");
  EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
}

// The desktop's window operations with the pointer, each told as the
// rectangle it left: a corner dragged, the title double-clicked to maximise
// and again to restore the card's own size, centred.
TEST(DemoWindows, ACornerResizesAndATitleDoubleClickMaximisesAndRestores) {
  XServer server(24);
  const auto demo = start_demo(server, {});
  const auto window = server.wait_for_window(kCaption, kStart);
  ASSERT_TRUE(window) << "no window; stderr: " << demo->errors();
  ASSERT_TRUE(wait_idle(*demo)) << "the demo never settles";

  // "Title bars" (636,30 330x216): its top-right corner 40 right and 8 up.
  server.move_pointer(*window, 964, 31);
  server.tool({"xdotool", "mousedown", "1"});
  ASSERT_TRUE(wait_idle(*demo));
  for (int step = 1; step <= 8; ++step) server.move_pointer(*window, 964 + 5 * step, 31 - step);
  ASSERT_TRUE(wait_idle(*demo));
  server.tool({"xdotool", "mouseup", "1"});
  ASSERT_TRUE(wait_for_line(*demo, "resized: Title bars to 636,23 369x223")) << demo->output();
  ASSERT_TRUE(wait_idle(*demo));

  // Two presses at one pixel of the title: the area between the menu bar
  // and the task bar; two more: back to its own size in the middle.
  server.move_pointer(*window, 720, 33);
  server.tool({"xdotool", "click", "--repeat", "2", "--delay", "150", "1"});
  ASSERT_TRUE(wait_for_line(*demo, "maximised: Title bars to 0,22 1024x727")) << demo->output();
  ASSERT_TRUE(wait_idle(*demo));
  server.move_pointer(*window, 500, 32);
  server.tool({"xdotool", "click", "--repeat", "2", "--delay", "150", "1"});
  ASSERT_TRUE(wait_for_line(*demo, "restored: Title bars to 257,276 330x216")) << demo->output();

  EXPECT_EQ(demo->output(),
            "raised: Title bars\n"
            "resized: Title bars to 636,23 369x223\n"
            "maximised: Title bars to 0,22 1024x727\n"
            "restored: Title bars to 257,276 330x216\n");
  server.key("Escape");
  EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
}

// The task bar and the "Window" menu: a minimised window comes back from its
// button, a second workspace shows none of the windows and the first shows
// them again, a drag as an outline leaves nothing behind, Tile lays the
// windows out as the reference shows, Next and Previous go round them.
TEST(DemoWindows, TaskBarWorkspacesOutlineMoveAndTile) {
  XServer server(24);
  const auto demo = start_demo(server, {});
  const auto window = server.wait_for_window(kCaption, kStart);
  ASSERT_TRUE(window) << "no window; stderr: " << demo->errors();
  ASSERT_TRUE(wait_idle(*demo)) << "the demo never settles";
  auto settle = [&] { ASSERT_TRUE(wait_idle(*demo)); };
  // The "Window" menu held down to the item at row y and let go there.
  constexpr int kTitleX = 274;  // "Window", the last title of the menu bar
  auto choose = [&](int y) {
    server.move_pointer(*window, kTitleX, 10);
    server.tool({"xdotool", "mousedown", "1"});
    settle();
    server.move_pointer(*window, kTitleX + 13, y - 5);
    server.move_pointer(*window, kTitleX + 13, y);
    settle();
    server.tool({"xdotool", "mouseup", "1"});
    settle();
  };
  // Its workspace sub-menu stays open where it was let go: the keys choose.
  auto workspace = [&](int n) {
    choose(140);
    std::vector<std::string> argv{"xdotool", "key", "--delay", "40"};
    argv.insert(argv.end(), static_cast<size_t>(n), "Down");
    argv.push_back("Return");
    server.tool(argv);
  };

  press_at(server, *window, 790, 341);  // the form's minimise button
  ASSERT_TRUE(wait_for_line(*demo, "minimised: Form")) << demo->output();
  settle();
  press_at(server, *window, 670, 758);  // its task bar button, the last of 15 (39 wide from 106)
  ASSERT_TRUE(wait_for_line(*demo, "active: Form")) << demo->output();
  settle();

  workspace(2);
  ASSERT_TRUE(wait_for_line(*demo, "workspace: 2")) << demo->output();
  std::string why;
  {
    // Only the panels and the task bar's status text are left.
    const auto shot = server.screenshot(*window, &why);
    ASSERT_TRUE(shot) << why;
    const Picture empty = picture_of(*shot, 32);
    EXPECT_EQ(empty.at(400, 300), empty.at(20, 700)) << "a window is left on workspace 2";
  }
  workspace(1);
  ASSERT_TRUE(wait_for_line(*demo, "workspace: 1")) << demo->output();

  choose(110);  // Move live: off
  ASSERT_TRUE(wait_for_line(*demo, "moving: as outline")) << demo->output();
  server.move_pointer(*window, 180, 311);  // "Read me" by its title
  server.tool({"xdotool", "mousedown", "1"});
  settle();
  for (int step = 1; step <= 10; ++step) server.move_pointer(*window, 180 + 4 * step, 311 + 6 * step);
  settle();
  server.tool({"xdotool", "mouseup", "1"});
  ASSERT_TRUE(wait_for_line(*demo, "moved: Read me to 160,360")) << demo->output();
  settle();

  choose(36);  // Tile
  ASSERT_TRUE(wait_for_line(*demo, "resized: Form to 421,560 205x175")) << demo->output();
  settle();
  const std::string out = demo->output();
  EXPECT_TRUE(out.starts_with("minimised: Form\n"
                              "restored: Form\n"
                              "active: Form\n"
                              "menu: Window / Workspace 2\n"
                              "workspace: 2\n"
                              "menu: Window / Workspace 1\n"
                              "workspace: 1\n"
                              "menu: Window / Move live\n"
                              "moving: as outline\n"
                              "raised: Read me\n"
                              "moved: Read me to 160,360\n"
                              "menu: Window / Tile\n"
                              "tiled: 15 windows\n"))
      << out;
  // The cards keep their drawn size; the others shrink to their cells.
  for (const char* line : {"moved: Textures to 7,29\n", "moved: Buttons to 421,381\n",
                           "resized: Read me to 7,560 205x175\n", "resized: Widgets to 214,560 205x175\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  const auto shot = server.screenshot(*window, &why);
  ASSERT_TRUE(shot) << why;
  expect_reference(*shot, 32, "demo-tiled-1024x768x24");

  // Round the windows from the active one, the form (the last handle): past
  // the panels to the first card, and back.
  choose(65);  // Next window
  ASSERT_TRUE(wait_for_line(*demo, "active: Textures")) << demo->output();
  choose(80);  // Previous window
  ASSERT_TRUE(wait_for_line(*demo, "active: Form")) << demo->output();
  EXPECT_TRUE(demo->output().ends_with("menu: Window / Next window\nactive: Textures\n"
                                       "menu: Window / Previous window\nactive: Form\n"))
      << demo->output();
  server.key("Escape");
  EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
}

// A 24-bit server gives the program a 32-bit surface.
INSTANTIATE_TEST_SUITE_P(Depths, DemoDesktop, ::testing::Values(Depth{16, 16}, Depth{24, 32}),
                         [](const auto& info) { return "Depth" + std::to_string(info.param.server); });

TEST(Demo, SizeOptionSetsTheWindowAndClosingItEndsTheDemo) {
  XServer server;
  const auto demo = start_demo(server, {"--size", "640x480"});
  const auto window = server.wait_for_window(kCaption, kStart);
  ASSERT_TRUE(window) << demo->errors();
  const auto g = server.geometry(*window);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->width, 640);
  EXPECT_EQ(g->height, 480);
  server.key("a");  // other keys do nothing
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(demo->running());
  ASSERT_TRUE(server.close_window(*window));
  EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
}

// A click that comes together with the motion onto an item (one xdotool
// call: the pointer's move and the press reach the program at once, as from
// a script or a remote desktop) chooses that item.
TEST(Demo, AClickArrivingWithTheMotionOntoAMenuItemChoosesIt) {
  XServer server;
  const auto demo = start_demo(server, {});
  const auto window = server.wait_for_window(kCaption, kStart);
  ASSERT_TRUE(window) << demo->errors();
  ASSERT_TRUE(wait_idle(*demo));
  const std::string id = std::to_string(*window);
  server.tool({"xdotool", "mousemove", "--window", id, "90", "10", "click", "1"});  // "Windows" opens
  ASSERT_TRUE(wait_idle(*demo));
  server.tool({"xdotool", "mousemove", "--window", id, "100", "67", "click", "1"});  // onto "Widgets"
  EXPECT_TRUE(wait_for_line(*demo, "menu: Windows / Widgets", 3000ms)) << demo->output();
  ASSERT_TRUE(wait_idle(*demo));
  server.key("Escape");
  EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
}

// Without its text file "Read me" says so in a line; the demo runs on.
TEST(Demo, AMissingReadmeIsALineNotAnEnd) {
  XServer server;
  const auto demo = start_demo(server, {"--readme", "/nonexistent/README.md"});
  const auto window = server.wait_for_window(kCaption, kStart);
  ASSERT_TRUE(window) << demo->errors();
  ASSERT_TRUE(wait_idle(*demo));
  press_at(server, *window, 180, 400);  // inside "Read me": it comes to the top
  ASSERT_TRUE(wait_for_line(*demo, "raised: Read me")) << demo->output();
  EXPECT_TRUE(demo->running());
  server.key("Escape");
  EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
}

// "Read me" on a long text: End shows its last lines, as a text of just those
// lines shows them at its end; the two pictures differ only in the scroll
// bar's column (its knob's length), and the top of the text is another picture.
TEST(Demo, TheReadMeEndKeyShowsTheLastLine) {
  XServer server;
  TempFolder dir;
  {
    std::ofstream all(dir.file("long.txt")), tail(dir.file("tail.txt"));
    for (int i = 1; i <= 3000; ++i) {
      all << "line " << i << "\n";
      if (i > 3000 - 40) tail << "line " << i << "\n";
    }
  }
  auto shown = [&](const std::string& file, bool end) {
    const auto demo = start_demo(server, {"--readme", dir.file(file)});
    const auto window = server.wait_for_window(kCaption, kStart);
    EXPECT_TRUE(window) << demo->errors();
    if (!window) return XwdImage{};
    EXPECT_TRUE(wait_idle(*demo));
    press_at(server, *window, 180, 400);  // inside "Read me": it comes to the top and takes the keys
    EXPECT_TRUE(wait_for_line(*demo, "raised: Read me")) << demo->output();
    if (end) server.key("End");
    EXPECT_TRUE(wait_idle(*demo));
    std::string why;
    const auto shot = server.screenshot(*window, &why);
    EXPECT_TRUE(shot) << why;
    server.key("Escape");
    EXPECT_EQ(demo->wait_exit(kEnd), 0) << demo->errors();
    return shot ? *shot : XwdImage{};
  };
  // Where two pictures of the same size differ: the columns and rows spanned.
  struct Span {
    int x1 = INT32_MAX, x2 = -1, y1 = INT32_MAX, y2 = -1;
  };
  auto differ = [](const XwdImage& a, const XwdImage& b) {
    Span d;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
      for (int x = 0; x < std::min(a.width, b.width); ++x)
        if (a.pixel(x, y) != b.pixel(x, y))
          d = {std::min(d.x1, x), std::max(d.x2, x), std::min(d.y1, y), std::max(d.y2, y)};
    return d;
  };
  const XwdImage top = shown("long.txt", false), end = shown("long.txt", true), tailend = shown("tail.txt", true);
  ASSERT_GT(end.width, 0);
  ASSERT_EQ(end.width, tailend.width);
  const Span apart = differ(end, tailend);
  EXPECT_LE(apart.x2 - apart.x1, 16) << "only the scroll bar differs, not columns " << apart.x1 << ".." << apart.x2;
  const Span moved = differ(top, end);
  EXPECT_GT(moved.x2 - moved.x1, 100) << "End moved the text";
}

// Idle, the demo waits in the pump: it uses next to no processor time.
TEST(Demo, WaitsForEventsWithoutSpinning) {
  XServer server;
  const auto demo = start_demo(server, {});
  ASSERT_TRUE(server.wait_for_window(kCaption, kStart)) << demo->errors();
  std::this_thread::sleep_for(1000ms);  // the desktop is drawn
  const long before = cpu_ticks(demo->pid());
  std::this_thread::sleep_for(2000ms);
  const long used = cpu_ticks(demo->pid()) - before;
  EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 5) << "ticks used in two idle seconds";
  server.key("Escape");
  EXPECT_EQ(demo->wait_exit(kEnd), 0);
}

// A size the display cannot give, from the command line: the reason goes to
// standard error and the demo ends with its error status, with no box
// waiting for a click.
TEST(Demo, ASizeTheDisplayRefusesIsSaidOnStandardErrorWithoutABox) {
  XServer server;
  const auto demo = start_demo(server, {"--size", "16384x16384"});
  // Generous: SDL 2 under the compatibility library makes and clears the
  // whole surface before it gives up.
  EXPECT_EQ(demo->wait_exit(60000ms), 1) << "still waiting; stderr: " << demo->errors();
  EXPECT_NE(demo->errors().find("demo: cannot open a 16384x16384 window: Error while creating primary surface."),
            std::string::npos)
      << demo->errors();
  EXPECT_EQ(demo->output(), "");
}

TEST(Demo, BadOptionsEndWithStatus2BeforeAnyWindow) {
  XServer server;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--size", "640"}, {"--size", "0x480"}, {"--size", "axb"}, {"--colour"},
        {"--screenshot"}, {"--readme", ""}}) {
    WindowWatch watch(server);
    const auto demo = start_demo(server, args);
    EXPECT_EQ(demo->wait_exit(kEnd), 2) << args[0];
    EXPECT_NE(demo->errors().find("demo:"), std::string::npos) << demo->errors();
    EXPECT_EQ(watch.created(), 0) << args[0];
  }
}

}  // namespace

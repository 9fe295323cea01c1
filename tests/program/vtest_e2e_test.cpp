// The video test program end to end: a private X server, typed numbers on
// standard input, real pointer and key input, the echo on standard output,
// and the window's own pixels against the screen its drawing rules define.
#include <SDL.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>

#include "desktop/desktop.h"
#include "tests/support/screen_reference.h"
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

// vtest on its own server, past the speed measurement and in its event
// loop, pointer in the middle of the window.
class Running {
 public:
  explicit Running(int depth = 24, int width = 640, int height = 480, const Environment& extra = {})
      : server(depth) {
    program = start_vtest(server, std::to_string(width) + "\n" + std::to_string(height) + "\n", true, extra);
    const auto found = server.wait_for_window(kCaption, kStart);
    if (!found) throw std::runtime_error("no window appeared; stderr: " + program->errors());
    window = *found;
    // The empty line after the prompts comes after the measurement's last
    // presentation: the speed line is on the screen, and the loop begins.
    if (!program->wait_for_output("Y Resolution: \n", kStart))
      throw std::runtime_error("the event loop was not entered; stdout: " + program->output());
    server.move_pointer(window, width / 2, height / 2);
    // Let the loop handle the motion and block again: a wheel step that
    // arrived during the button queries' own pumping would be reset by the
    // next pass before it is looked at (the loop's order, kept as it is).
    std::this_thread::sleep_for(kSettle);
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

// ------------------------------------------------------------ the picture

// The window dump as packed pixels of the program's surface depth.
Picture picture_of(const XwdImage& shot, int depth) {
  Picture pic(depth, shot.width, shot.height);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) pic.at(x, y) = shot.pixel(x, y);
  return pic.colour_bits();
}

// A BMP as packed pixels of `depth`, each channel cut to the depth's bits.
std::optional<Picture> picture_of_bmp(const std::string& path, int depth) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> bmp(SDL_LoadBMP(path.c_str()), SDL_FreeSurface);
  if (!bmp) return std::nullopt;
  const ChannelMasks m = masks_of(depth);
  auto cut = [](uint8_t level, uint32_t mask) {
    const int bits = std::popcount(mask), shift = std::countr_zero(mask);
    return static_cast<uint32_t>(level >> (8 - bits)) << shift;
  };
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

struct Screen {
  int server_depth, surface_depth, w, h;
  const char* mode_line;
  const char* framebuffer_line;
  friend void PrintTo(const Screen& s, std::ostream* out) { *out << s.mode_line; }
};

std::string name_of(const Screen& s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h) + "Depth" + std::to_string(s.server_depth);
}

// Where texts may lie: the ink boxes of every text the screen shows, from the
// program's own font file.
std::vector<Box> text_areas(const Screen& s) {
  if (!desktop::CACHETRUETYPEFONT(program_folder() + "/movra.fnt"))
    throw std::runtime_error("cannot read " + program_folder() + "/movra.fnt");
  std::vector<Box> areas;
  for (const auto& texts : {label_texts(), title_texts(s.mode_line, s.framebuffer_line)})
    for (const ScreenText& t : texts) areas.push_back(ink_box(t, s.w, s.h));
  areas.push_back(speed_line_area(s.w, s.h));
  desktop::RELEASEFONTCACHE();
  return areas;
}

class VtestScreen : public ::testing::TestWithParam<Screen> {};

TEST_P(VtestScreen, ShowsTheTestScreenThenEchoesAsBefore) {
  const Screen s = GetParam();
  TempFolder folder;
  const std::string bmp = folder.file("screen.bmp");
  Running vt(s.server_depth, s.w, s.h, {{"VTEST_SCREENSHOT", bmp}});
  const auto g = vt.server.geometry(vt.window);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->width, s.w);
  EXPECT_EQ(g->height, s.h);

  std::string why;
  const auto shot = vt.server.screenshot(vt.window, &why);
  ASSERT_TRUE(shot) << why;
  ASSERT_EQ(shot->width, s.w);
  ASSERT_EQ(shot->height, s.h);
  EXPECT_EQ(shot->depth, s.server_depth);
  ASSERT_EQ(shot->bits_per_pixel, s.surface_depth);
  const ChannelMasks m = masks_of(s.surface_depth);
  ASSERT_EQ(shot->red_mask, m.r);
  ASSERT_EQ(shot->green_mask, m.g);
  ASSERT_EQ(shot->blue_mask, m.b);

  const Picture got = picture_of(*shot, s.surface_depth);
  if (s.w == 640 && s.h == 480) {
    // The README's picture comes from here.
    EXPECT_TRUE(write_png(build_subfolder("screenshots") + "/vtest-640x480x" + std::to_string(s.server_depth) + ".png",
                          got));
  }

  // Every pixel outside the texts as the rules define it; inside them only
  // the background and blends of it toward the white of the text.
  const Picture want = expected_screen(s.surface_depth, s.w, s.h).colour_bits();
  const std::vector<Box> areas = text_areas(s);
  if (const auto miss = first_mismatch(got, want, areas))
    ADD_FAILURE() << describe_failure("vtest-" + name_of(s), *miss, got, want);
  // Each text inside the frame is there (the last area is the speed line).
  for (size_t i = 0; i < areas.size(); ++i) {
    if (!areas[i].empty()) {
      EXPECT_GT(changed_pixels(got, want, areas[i]), 0) << "no text in text area " << i;
    }
  }

  // The picture users attach to bug reports is the one the server shows.
  const auto saved = picture_of_bmp(bmp, s.surface_depth);
  ASSERT_TRUE(saved) << "no readable BMP at " << bmp << ": " << SDL_GetError();
  ASSERT_EQ(saved->w, s.w);
  ASSERT_EQ(saved->h, s.h);
  if (const auto miss = first_mismatch(*saved, got))
    ADD_FAILURE() << "VTEST_SCREENSHOT against the window dump: "
                  << describe_failure("vtest-bmp-" + name_of(s), *miss, *saved, got);

  // After the measurement the echo works as before: a wheel notch, a button
  // held while the pointer moves (a line on every pass), Escape.
  vt.server.wheel(4);
  EXPECT_EQ(vt.echoed("MouseWheelUp"), 1u);
  vt.server.tool({"xdotool", "mousedown", "1"});
  for (int step = 1; step <= 3; ++step) {
    vt.server.move_pointer(vt.window, s.w / 2 + 10 * step, s.h / 2);
    std::this_thread::sleep_for(50ms);
  }
  vt.server.tool({"xdotool", "mouseup", "1"});
  EXPECT_GE(vt.echoed("LeftButtonPressed", 2), 2u) << vt.program->output();
  const size_t held = count_of(vt.program->output(), "LeftButtonPressed");
  vt.server.move_pointer(vt.window, s.w / 2, s.h / 2);
  std::this_thread::sleep_for(kSettle);
  EXPECT_EQ(count_of(vt.program->output(), "LeftButtonPressed"), held) << "released: no more lines";
  EXPECT_EQ(vt.quit_with_escape(), 0);

  // The prompts have no line end of their own (a terminal shows the typed
  // Enter); the loop's entry adds one.
  const auto out = lines_of(vt.program->output());
  ASSERT_GE(out.size(), 5u) << vt.program->output();
  EXPECT_EQ(out[0], "Video Testing Program v1.0 for Movrala");
  EXPECT_FALSE(out[1].empty()) << "a credit line";
  EXPECT_EQ(out[2], "");
  EXPECT_EQ(out[3], "Select mode to test...");
  EXPECT_EQ(out[4], "X Resolution: Y Resolution: ");
  EXPECT_EQ(out.size(), 6u + held) << vt.program->output();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, VtestScreen,
    ::testing::Values(Screen{16, 16, 640, 480, "Resolution: 640x480, 16bit", "Framebuffer: 600kB (hardware)"},
                      // A 24-bit server gives the program a 32-bit surface.
                      Screen{24, 32, 640, 480, "Resolution: 640x480, 32bit", "Framebuffer: 1200kB (hardware)"},
                      // Smaller than the screen's layout: all but grid, diagonals and frame cut at the frame.
                      Screen{24, 32, 320, 240, "Resolution: 320x240, 32bit", "Framebuffer: 300kB (hardware)"}),
    [](const auto& info) { return name_of(info.param); });

// -------------------------------------------------------------- the echo

TEST(Vtest, OneWheelNotchEchoesOneLine) {
  Running vt;
  vt.server.wheel(4);
  EXPECT_EQ(vt.echoed("MouseWheelUp"), 1u);
  vt.server.wheel(5);
  EXPECT_EQ(vt.echoed("MouseWheelDown"), 1u);
  EXPECT_EQ(count_of(vt.program->output(), "MouseWheelUp"), 1u);
  EXPECT_EQ(vt.quit_with_escape(), 0);
}

// One line per press with the pointer at rest, however short or long: a tap
// (press and release back to back) is not lost, and a second's hold is not
// repeated (vtest has no heartbeat to wake its loop).
TEST(Vtest, EachButtonPressEchoesOneLineTappedOrHeld) {
  Running vt;
  const struct {
    int button;
    const char* line;
  } presses[] = {{1, "LeftButtonPressed"}, {3, "RightButtonPressed"}, {2, "MiddleButtonPressed"}};
  for (const auto& p : presses) {
    vt.server.click(p.button);
    EXPECT_EQ(vt.echoed(p.line), 1u) << "tap of button " << p.button;
    vt.server.press_button(p.button, 1000ms);
    EXPECT_EQ(vt.echoed(p.line, 2), 2u) << "button " << p.button << " held for a second";
  }
  EXPECT_EQ(lines_of(vt.program->output()).size(), 11u) << vt.program->output();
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
  friend void PrintTo(const BadInput& b, std::ostream* out) { *out << b.name; }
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

const std::string kEndlessNumber = std::string(1 << 20, '9') + "\n";  // a megabyte of digits

INSTANTIATE_TEST_SUITE_P(Lines, VtestBadInput,
                         ::testing::Values(BadInput{"Word", "abc\n", false}, BadInput{"TrailingLetter", "12x\n", false},
                                           BadInput{"WordAsHeight", "640\nabc\n", true},
                                           BadInput{"NoInput", "", false}, BadInput{"InputEndsEarly", "640\n", true},
                                           BadInput{"EndlessNumber", kEndlessNumber.c_str(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

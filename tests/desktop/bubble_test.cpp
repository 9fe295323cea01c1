// Bubble help through scripted input: size and placement on a small screen,
// the screen put back exactly at every depth, the title-bar tips, help areas
// that are hidden or framed, one bubble after another, and the ways a bubble
// ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/input.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using namespace testsupport;

struct Point {
  int32_t x, y;
};

// What the back procedure saw while a bubble was up.
std::vector<uint8_t> g_during;  // the screen at the first call
bool g_changed_flag = false;    // THREAD_SCREENCHANGED then
int g_back_calls = 0;
std::function<void()> g_back_extra;  // a test's own step, run at every call
const GuardedSurface* g_surface = nullptr;

void watch_bubble() {
  ++g_back_calls;
  if (g_during.empty()) {
    g_during = g_surface->bytes();
    g_changed_flag = THREAD_SCREENCHANGED;
  }
  if (g_back_extra) g_back_extra();
}

class Bubble : public ::testing::Test {
 protected:
  static constexpr int W = 320, H = 240;
  explicit Bubble(int depth = 16) : surface_(depth, W, H) {}
  static void SetUpTestSuite() { CACHETRUETYPEFONT(MOVRALA_FONT_FILE); }
  static void TearDownTestSuite() { RELEASEFONTCACHE(); }
  void SetUp() override {
    adopt(surface_);
    reset_windows();
    BACKX1 = 0, BACKY1 = 0, BACKX2 = W - 1, BACKY2 = H - 1;
    WMAXX1 = 0, WMAXY1 = 0, WMAXX2 = W - 1, WMAXY2 = H - 1;
    BUBBLECOLOR = gravlin::PACKRGB(20, 20, 90);
    WINCOLOR = gravlin::PACKRGB(150, 160, 170);
    DESKCOLOR = gravlin::PACKRGB(90, 120, 60);
    MEDLIGHT = 30;
    DRAWRAMPCACHE(3, 255, 255, 191, 191, 191, 127);
    REDRAWCHANGEDIMAGE = 0;
    REDRAWCHANGEDIMAGE_PROC = nullptr;
    THREAD_SCREENCHANGED = false;
    g_surface = &surface_;
    g_during.clear();
    g_back_calls = 0;
    g_back_extra = nullptr;
    ADDBACKPROC(watch_bubble);
  }
  void TearDown() override {
    REMOVEBACKPROC(watch_bubble);
    g_back_extra = nullptr;
    REDRAWCHANGEDIMAGE = 0;
    REDRAWCHANGEDIMAGE_PROC = nullptr;
    for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
      if (WIN[h].USED && WIN[h].OBJECTS) os::HEAPFREE(WIN[h].OBJECTS);
    reset_windows();
    WMAXX1 = WMAXY1 = WMAXX2 = WMAXY2 = 0;
  }

  // A window with one help area over its whole client, drawn.
  static uint16_t help_window(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& text,
                              uint32_t flags = 0) {
    const uint16_t h = OPENWINDOW(x1, y1, x2, y2, "Help", flags);
    INSERT_START();
    INSERT_BUBBLEHELP(0, 0, -1, -1, text);
    INSERT_FINISH(h);
    REDRAWWINDOW(h);
    return h;
  }
  static void close(uint16_t h) {
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }

  void move_to(Point p) {
    script.step({motion(p.x, p.y)});
    os::PROCESSMESSAGES();
  }

  // CHECK_BUBBLE_HELP with the pointer at p: one pump with the pointer at
  // rest, then it moves away. The bubble's rectangle as presented (the
  // shadow included), or nothing when no bubble came up.
  std::optional<Presented> bubble_at(Point p) {
    move_to(p);
    g_during.clear();
    script.step({motion(p.x, p.y)}).step({motion(p.x == 0 ? 1 : 0, p.y)});
    PresentRecorder presents;
    CHECK_BUBBLE_HELP();
    if (script.steps_left() == 2) {
      os::PROCESSMESSAGES();
      os::PROCESSMESSAGES();
      EXPECT_TRUE(presents.shown().empty());
      return std::nullopt;
    }
    EXPECT_EQ(script.steps_left(), 0u);
    EXPECT_EQ(presents.shown().size(), 2u) << "shown once and put back once";
    if (presents.shown().empty()) return std::nullopt;
    return presents.shown().front();
  }

  // The pixels of the outline and what it encloses (the shadow depends on
  // what lies under it) as the last bubble showed them.
  std::vector<uint8_t> face(const Presented& r) const {
    std::vector<uint8_t> out;
    const int bpp = surface_.bytes_per_pixel();
    for (int y = r.y; y < r.y + r.h - 3; ++y) {
      const uint8_t* row = g_during.data() + static_cast<size_t>(y) * surface_.pitch() + r.x * bpp;
      out.insert(out.end(), row, row + (r.w - 3) * bpp);
    }
    return out;
  }

  // The face of a bubble with text at p, from a help area of a frameless
  // panel over the whole screen, which wins over any window under it.
  std::vector<uint8_t> reference_face(const SHORTSTRING& text, Point p) {
    const uint16_t h = help_window(0, 0, W - 1, H - 1, text, WF_NOFRAME | WF_PANEL);
    const std::optional<Presented> r = bubble_at(p);
    close(h);
    return r ? face(*r) : std::vector<uint8_t>{};
  }

  static int32_t text_width(const SHORTSTRING& s) {
    ACTIVEFONT = 0;
    return XFGETTEXTLENGTH(s);
  }

  GuardedSurface surface_;
  EventScript script;
  TestClock clock{1000};
};

// ---------------------------------------------------------- size and place

TEST_F(Bubble, SizeFollowsTheLinesAndPlacementKeepsItOnTheScreen) {
  std::string tall = "1";  // 20 lines: 301 rows high
  int32_t tall_width = text_width("1");
  for (int i = 2; i <= 20; ++i) {
    tall += ';';
    tall += std::to_string(i);
    tall_width = std::max(tall_width, text_width(std::to_string(i)));
  }
  const std::string wide(60, 'W');
  const int32_t tip = text_width("Tip"), three = text_width("Three"), widest = text_width(wide);
  ASSERT_GT(widest + 9, W) << "the wide case needs a text wider than the screen";
  struct Case {
    const char* name;
    std::string text;
    Point pointer;
    Presented rect;  // outline W + 1 and shadow 3 wide, H + 1 and 3 high
  };
  const Case cases[] = {
      {"one line below the pointer", "Tip", {50, 60}, {50, 76, tip + 9 + 4, 16 + 4}},
      {"three lines are 46 high", "One;Two;Three", {50, 60}, {50, 76, three + 9 + 4, 46 + 4}},
      {"an empty last line counts", "Tip;", {50, 60}, {50, 76, tip + 9 + 4, 31 + 4}},
      {"near the right edge it ends 8 left of it", "Tip", {300, 60}, {319 - 8 - (tip + 9), 76, tip + 13, 20}},
      {"near the bottom it ends 8 above it", "Tip", {50, 230}, {50, 239 - 8 - 16, tip + 13, 20}},
      {"taller than the screen starts at the top", tall, {50, 100}, {50, 0, tall_width + 13, H}},
      {"wider than the screen starts at the left", wide, {200, 60}, {0, 76, W, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t h = help_window(0, 0, W - 1, H - 1, c.text, WF_NOFRAME);
    const std::optional<Presented> r = bubble_at(c.pointer);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, c.rect);
    close(h);
  }
}

// ------------------------------------------------------ drawing and restore

class BubbleDepth : public Bubble, public ::testing::WithParamInterface<int> {
 protected:
  BubbleDepth() : Bubble(GetParam()) {}
};

TEST_P(BubbleDepth, DrawsOnlyInsideItsRectangleAndPutsTheScreenBackExactly) {
  struct Case {
    const char* name;
    Point pointer;
    std::string text;
  };
  const Case cases[] = {
      {"in the open", {60, 60}, "Open the file;and read it"},
      {"in the bottom-right corner", {315, 235}, "Corner"},
      {"larger than the screen", {100, 100}, std::string(60, 'W') + ";1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;7;8;9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t back = OPENWINDOW(10, 10, 200, 150, "Behind", WF_CLOSE);
    REDRAWWINDOW(back);
    const uint16_t h = help_window(0, 0, W - 1, H - 1, c.text, WF_NOFRAME);
    // A frameless window paints its whole rectangle: give it a pattern so a
    // sloppy restore shows.
    surface_.scribble(7);
    const std::vector<uint8_t> before = surface_.bytes();
    const std::optional<Presented> r = bubble_at(c.pointer);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(g_changed_flag) << "the screen is marked as changed while the bubble is up";
    EXPECT_FALSE(THREAD_SCREENCHANGED);
    EXPECT_EQ(surface_.bytes(), before) << "every byte back as it was";

    // Nothing of the bubble outside its rectangle; its outline where it should be.
    ASSERT_EQ(g_during.size(), before.size());
    const int bpp = surface_.bytes_per_pixel();
    int outside = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool in = x >= r->x && x < r->x + r->w && y >= r->y && y < r->y + r->h;
        const size_t at = static_cast<size_t>(y) * surface_.pitch() + x * bpp;
        if (!in && std::memcmp(&g_during[at], &before[at], bpp) != 0) ++outside;
      }
    EXPECT_EQ(outside, 0);
    uint32_t corner = 0;
    std::memcpy(&corner, &g_during[static_cast<size_t>(r->y) * surface_.pitch() + r->x * bpp], bpp);
    EXPECT_EQ(corner, BUBBLECOLOR & (bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1));
    close(h);
    close(back);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, BubbleDepth, ::testing::ValuesIn(kDepths));

TEST_F(Bubble, FontSwitchesAreDroppedFromACopyOfTheText) {
  // Two switches in a row go as well as one alone.
  SHORTSTRING text = "\x06\x07Bold\x07x";
  const SHORTSTRING kept = text;
  const uint16_t h = OPENWINDOW(0, 0, W - 1, H - 1, "Help", WF_NOFRAME);
  INSERT_START();
  INSERT_BUBBLEHELPEX(0, 0, -1, -1, text);
  INSERT_FINISH(h);
  ACTIVEFONT = 2;
  const std::optional<Presented> r = bubble_at({40, 40});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(text, kept) << "the application's string is left alone";
  EXPECT_EQ(r->w, text_width("Boldx") + 13) << "measured in font 0 without the switches";
  EXPECT_EQ(face(*r), reference_face("Boldx", {40, 40}));
}

// ------------------------------------------------------------ title bar

uint16_t g_titled = 0;
SHORTSTRING routine_title(uint16_t h) { return h == g_titled ? "From routine" : "Wrong window"; }

TEST_F(Bubble, TitleBarZonesGiveTheirTips) {
  enum Kind { PLAIN, MAXIMISED, PANEL, COLLAPSED, FRAMELESS };
  struct Case {
    const char* name;
    Kind kind;
    bool help_page, title_routine;
    Point pointer;  // relative to the window's top-left corner, or bottom-left for the collapsed strip
    const char* tip;  // nullptr: none
  };
  // A window 201 wide: the buttons end at X2 - 5 and lie 13 pixels apart.
  const Case cases[] = {
      {"close", PLAIN, false, false, {190, 10}, "Close window"},
      {"close, left edge", PLAIN, false, false, {184, 5}, "Close window"},
      {"maximise", PLAIN, false, false, {177, 10}, "Maximize window"},
      {"minimise", PLAIN, false, false, {164, 16}, "Minimize window"},
      {"help button", PLAIN, true, false, {151, 10}, "Show dialog tip"},
      {"title up to the last button", PLAIN, true, false, {143, 10}, "Files"},
      {"gap before the last button", PLAIN, true, false, {144, 10}, nullptr},
      {"title", PLAIN, false, false, {30, 10}, "Files"},
      {"title from the routine", PLAIN, false, true, {30, 10}, "From routine"},
      {"restore a maximised window", MAXIMISED, false, false, {-24, 10}, "Restore window"},
      {"dock a panel", PANEL, false, false, {164, 10}, "Dock window"},
      {"collapsed: close", COLLAPSED, false, false, {10, -10}, "Close window"},
      {"collapsed: restore", COLLAPSED, false, false, {10, -23}, "Restore docked window"},
      {"collapsed: always the title", COLLAPSED, false, true, {10, 20}, "Files"},
      {"frameless: no title bar, the help area instead", FRAMELESS, false, false, {190, 10}, "Inside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t flags = WF_CLOSE | WF_MAXIMIZE | WF_MINIMIZE;
    if (c.kind == PANEL || c.kind == COLLAPSED) flags |= WF_PANEL;
    if (c.kind == FRAMELESS) flags |= WF_NOFRAME;
    const uint16_t h = OPENWINDOW(100, 40, 300, 200, "Files", flags);
    INSERT_START();
    INSERT_BUBBLEHELP(0, 0, -1, -1, "Inside");
    INSERT_FINISH(h);
    TWINRECORD& w = WIN[h];
    if (c.kind == MAXIMISED) w.X1 = WMAXX1, w.Y1 = WMAXY1, w.X2 = WMAXX2, w.Y2 = WMAXY2;
    if (c.kind == COLLAPSED) w.COLLAPSED = true, w.X2 = w.X1 + COLLAPSEDWIDTH - 1;
    if (c.help_page) w.HELPPAGE = "index";
    if (c.title_routine) w.TITLEPROC = routine_title, g_titled = h;
    REDRAWWINDOW(h);
    const Point origin = c.kind == MAXIMISED ? Point{w.X2 + 1, w.Y1} : c.pointer.y < 0 ? Point{w.X1, w.Y2 + 1}
                                                                                       : Point{w.X1, w.Y1};
    const Point p{origin.x + c.pointer.x, origin.y + c.pointer.y};
    const std::optional<Presented> r = bubble_at(p);
    const std::vector<uint8_t> shown = r ? face(*r) : std::vector<uint8_t>{};
    close(h);
    if (c.tip == nullptr) {
      EXPECT_FALSE(r.has_value());
    } else {
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(shown, reference_face(c.tip, p));
    }
  }
}

// ------------------------------------------------------------ help areas

TEST_F(Bubble, OnlyShownHelpAreasWhereTheyAreDrawnGiveBubbles) {
  int16_t page = 1, group = 1;
  bool open = true;
  int16_t scroll = 0, extent = 0;
  struct Case {
    const char* name;
    int16_t page, group;
    bool open;
    int32_t frame;  // the skin's extra frame thickness on every side
    Point pointer;  // in the client
    const char* tip;  // nullptr: none
  };
  const Case cases[] = {
      {"first page shown", 1, 1, true, 0, {10, 10}, "First page"},
      {"first page hidden", 2, 1, true, 0, {10, 10}, nullptr},
      {"second page shown", 2, 1, true, 0, {10, 40}, "Second page"},
      {"second page hidden", 1, 1, true, 0, {10, 40}, nullptr},
      {"group shown", 1, 1, true, 0, {100, 10}, "In group"},
      {"group hidden", 1, 2, true, 0, {100, 10}, nullptr},
      {"scroller group open", 1, 1, true, 0, {10, 90}, "Scrolled"},
      {"scroller group collapsed", 1, 1, false, 0, {10, 90}, nullptr},
      // The frame moves the client 4 pixels in: the area is 4..44 from the
      // inner edge of the plain frame.
      {"skinned frame: where it is drawn", 1, 1, true, 4, {42, 10}, "First page"},
      {"skinned frame: not where it would be without it", 1, 1, true, 4, {2, 10}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page = c.page, group = c.group, open = c.open;
    WINSIZELEFT = WINSIZETOP = WINSIZERIGHT = WINSIZEBOTTOM = c.frame;
    const uint16_t h = OPENWINDOW(40, 20, 280, 220, "Pages", 0);
    INSERT_START();
    INSERT_SELECTOR("One", page);
    INSERT_BUBBLEHELP(0, 0, 40, 20, "First page");
    INSERT_GROUP(90, 0, 140, 30, "", 1, group, 0);
    INSERT_BUBBLEHELP(90, 0, 140, 30, "In group");
    INSERT_GROUP_END();
    INSERT_SCROLLER(0, 60, 200, 160, scroll, extent, 0);
    INSERT_SCROLLER_GROUP(60, "Part", open, nullptr, 0);
    // The group's content starts under its 16-row header.
    INSERT_BUBBLEHELP(0, 10, 100, 20, "Scrolled");
    INSERT_SCROLLER_END();
    INSERT_SELECTOR("Two", page);
    INSERT_BUBBLEHELP(0, 30, 40, 50, "Second page");
    INSERT_FINISH(h);
    REDRAWWINDOW(h);
    const Point p{WIN[h].X1 + 3 + c.pointer.x, WIN[h].Y1 + 19 + c.pointer.y};
    const std::optional<Presented> r = bubble_at(p);
    const std::vector<uint8_t> shown = r ? face(*r) : std::vector<uint8_t>{};
    close(h);
    WINSIZELEFT = WINSIZETOP = WINSIZERIGHT = WINSIZEBOTTOM = 0;
    if (c.tip == nullptr) {
      EXPECT_FALSE(r.has_value());
    } else {
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(shown, reference_face(c.tip, p));
    }
  }
}

TEST_F(Bubble, OverlappingHelpAreasGiveOneBubbleAfterAnother) {
  const uint16_t h = OPENWINDOW(0, 0, W - 1, H - 1, "Help", WF_NOFRAME);
  INSERT_START();
  INSERT_BUBBLEHELP(0, 0, 50, 50, "Small");
  INSERT_BUBBLEHELP(0, 0, 100, 100, "Large");
  INSERT_FINISH(h);
  move_to({20, 20});
  // The pointer leaves the first area for a spot of the second only, rests
  // there, and leaves that too.
  script.step({motion(20, 20)}).step({motion(80, 80)}).step({motion(80, 80)}).step({motion(200, 200)});
  PresentRecorder presents;
  CHECK_BUBBLE_HELP();
  EXPECT_EQ(script.steps_left(), 0u);
  ASSERT_EQ(presents.shown().size(), 4u);
  EXPECT_EQ(presents.shown()[0].w, text_width("Small") + 13);
  EXPECT_EQ(presents.shown()[2].w, text_width("Large") + 13);
  EXPECT_EQ(presents.shown()[2].x, 80) << "placed at the pointer as it is then";
  close(h);
}

TEST_F(Bubble, EndsOnAButtonAKeyAChangedImageOrQuitAndLeavesTheInputForTheCaller) {
  int redrawn = 0;
  static int* s_redrawn;
  s_redrawn = &redrawn;
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;  // arrive while the bubble is up
    bool changed_image;
    bool second;  // the overlapping second area still gets its bubble
    size_t left;  // script steps not taken: the second bubble waits for none with a key waiting
  };
  const Case cases[] = {
      {"left button held", {button_down(1, 20, 20)}, false, true, 0},
      {"right button held", {button_down(3, 20, 20)}, false, true, 0},
      {"key waiting", {key_down(SDLK_a)}, false, true, 1},
      {"changed image", {}, true, true, 0},
      {"quit", {quit_event()}, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    redrawn = 0;
    const uint16_t h = OPENWINDOW(0, 0, W - 1, H - 1, "Help", WF_NOFRAME);
    INSERT_START();
    INSERT_BUBBLEHELP(0, 0, 50, 50, "First");
    INSERT_BUBBLEHELP(0, 0, 50, 50, "Second");
    INSERT_FINISH(h);
    move_to({20, 20});
    REDRAWCHANGEDIMAGE_PROC = [] { ++*s_redrawn; };
    g_back_extra = [&] {
      if (c.changed_image) REDRAWCHANGEDIMAGE = 1;
    };
    std::vector<SDL_Event> first = c.events;
    first.push_back(motion(20, 20));
    script.step(first).step({motion(20, 20)});
    PresentRecorder presents;
    CHECK_BUBBLE_HELP();
    EXPECT_EQ(script.steps_left(), c.left);
    // The second bubble sees the same reason at once and closes as well.
    EXPECT_EQ(presents.shown().size(), c.second ? 4u : 2u);
    EXPECT_EQ(redrawn, c.changed_image ? 2 : 0);
    EXPECT_EQ(os::ISKEYPRESSED(), c.events.size() == 1 && c.events[0].type == SDL_KEYDOWN);
    EXPECT_EQ(mouse::BUTTONHOLDING(1), c.events.size() == 1 && c.events[0].type == SDL_MOUSEBUTTONDOWN &&
                                           c.events[0].button.button == 1);
    g_back_extra = nullptr;
    REDRAWCHANGEDIMAGE = 0;
    close(h);
    while (script.steps_left() > 0) os::PROCESSMESSAGES();
    reset_input_state();
  }
}

}  // namespace

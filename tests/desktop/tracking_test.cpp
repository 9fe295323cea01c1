// Tracking presses through scripted input and the test clock: buttons
// released on and off, the pressed looks and what they present, windows
// above a pressed button, scroll bar arrows, paging and knob drags, list box
// selection, the modal loop shape with the press edge, and quitting inside
// every loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/internal.h"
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
using Bytes = std::vector<uint8_t>;
using Step = std::vector<SDL_Event>;

struct Rect {
  int32_t x1, y1, x2, y2;
  bool contains(int32_t x, int32_t y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};

// An image block of the current depth in one colour, but for its left
// column in another.
std::vector<uint8_t> block(int32_t w, int32_t h, uint32_t colour, uint32_t left) {
  const int32_t bpp = gravlin::BYTESPERPIXEL;
  std::vector<uint8_t> b(gravlin::IMAGEHEADER + static_cast<size_t>(w) * h * bpp);
  std::memcpy(b.data(), &w, 4);
  std::memcpy(b.data() + 4, &h, 4);
  for (int32_t i = 0; i < w * h; ++i) std::memcpy(&b[gravlin::IMAGEHEADER + static_cast<size_t>(i) * bpp], i % w ? &colour : &left, bpp);
  return b;
}

// The surface at every present, so a test can see what a loop showed.
std::vector<Bytes> g_shown;
const GuardedSurface* g_surface = nullptr;
void snapshot_present(int32_t, int32_t, int32_t, int32_t) { g_shown.push_back(g_surface->bytes()); }

// A screen of the test's depth filled with a pattern, an empty window table,
// scripted input with the left button already down at `press` (as the loop
// that called the tracking saw it), and the test clock.
class Tracking : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int W = 200, H = 120;
  Tracking() : surface_(GetParam(), W, H) {}
  static void SetUpTestSuite() { CACHETRUETYPEFONT(MOVRALA_FONT_FILE); }
  static void TearDownTestSuite() { RELEASEFONTCACHE(); }
  void SetUp() override {
    adopt(surface_);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        gravlin::PUTPIXEL(x, y, gravlin::PACKRGB(static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 7), 128));
    reset_windows();
    BACKX1 = 0, BACKY1 = 0, BACKX2 = W - 1, BACKY2 = H - 1;
    BUTCOLOR = gravlin::PACKRGB(160, 160, 160);
    WINCOLOR = gravlin::PACKRGB(180, 170, 160);
    LASTRUNNINGWINDOW = 0;
    DISABLEMOVEBARCLICK = true;
    g_surface = &surface_;
    g_shown.clear();
  }
  void TearDown() override {
    reset_windows();
    gravlin::PRESENTHOOK = nullptr;
    BUTCOLOR = WINCOLOR = 0;
    BUTTONCLICKEDSKIN = nullptr;
    CLOSESKINTRANSP = BUTTONCLICKEDSKINTRANSP = 0;
    LASTRUNNINGWINDOW = 0;
    DISABLEMOVEBARCLICK = true;
  }

  // The press the tracking starts from, handled by one pump call.
  void press_at(int32_t x, int32_t y, bool tap = false) {
    Step first{motion(x, y), button_down(1)};
    if (tap) first.push_back(button_up(1));
    script.step(first);
    os::PROCESSMESSAGES();
  }
  void then(const std::vector<Step>& steps) {
    for (const Step& s : steps) script.step(s);
  }

  size_t offset(int x, int y) const {
    return static_cast<size_t>(y) * surface_.pitch() + static_cast<size_t>(x) * surface_.bytes_per_pixel();
  }
  // Pixels of `a` and `b` differ inside r only where `differs` says so.
  bool same_pixel(const Bytes& a, const Bytes& b, int x, int y) const {
    return std::memcmp(a.data() + offset(x, y), b.data() + offset(x, y), surface_.bytes_per_pixel()) == 0;
  }

  GuardedSurface surface_;
  EventScript script;
  TestClock clock{1000};
};

INSTANTIATE_TEST_SUITE_P(Depths, Tracking, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

// ------------------------------------------------------------- CLICKBUTTON

struct ReleaseCase {
  const char* name;
  bool tap;
  std::vector<Step> while_held;  // one step per pump call of the tracking loop
  bool released_on;
};

// The button 40..79 x 30..49, pressed at (50, 40).
const ReleaseCase kReleases[] = {
    {"released where pressed", false, {{button_up(1)}}, true},
    {"moved about on it", false, {{motion(60, 45)}, {motion(79, 49)}, {button_up(1)}}, true},
    {"dragged off", false, {{motion(90, 40)}, {button_up(1)}}, false},
    {"dragged off and back", false, {{motion(90, 40)}, {motion(40, 30)}, {button_up(1)}}, true},
    {"released one pixel past the edge", false, {{motion(80, 49)}, {button_up(1)}}, false},
    {"a tap: over before the loop looks, nothing waited for", true, {}, true},
    {"asked to quit while held", false, {{motion(60, 45)}, {quit_event()}}, false},
};

TEST_P(Tracking, ButtonShowsThePressedLookUntilReleaseThenPutsTheScreenBack) {
  const Rect b{40, 30, 79, 49};
  const Bytes before = surface_.bytes();
  CLICKED(b.x1, b.y1, b.x2, b.y2);
  const Bytes pressed = surface_.bytes();
  ASSERT_NE(pressed, before);
  for (const ReleaseCase& c : kReleases) {
    std::memcpy(surface_.pixels(), before.data(), before.size());
    press_at(50, 40, c.tap);
    then(c.while_held);
    g_shown.clear();
    gravlin::PRESENTHOOK = snapshot_present;
    const uint32_t start = clock.now();
    const bool result = CLICKBUTTON(b.x1, b.y1, b.x2, b.y2, nullptr);
    gravlin::PRESENTHOOK = nullptr;
    EXPECT_EQ(result, c.released_on) << c.name;
    EXPECT_EQ(script.steps_left(), 0u) << c.name << ": the loop pumped once per step";
    ASSERT_EQ(g_shown.size(), 2u) << c.name << ": the pressed look and the restored screen";
    EXPECT_EQ(g_shown[0], pressed) << c.name;
    EXPECT_EQ(g_shown[1], before) << c.name;
    EXPECT_EQ(surface_.bytes(), before) << c.name;
    EXPECT_EQ(clock.now() - start, 200u) << c.name << ": 100 ms pressed before the loop and 100 ms after";
  }
}

TEST_P(Tracking, ButtonPresentsOnlyItsRectangleAndKeepsToTheScreen) {
  PresentRecorder presents;
  press_at(5, 5);
  then({{button_up(1)}});
  const Bytes before = surface_.bytes();
  EXPECT_TRUE(CLICKBUTTON(-10, -6, 20, 12, nullptr)) << "the pointer is over the part on the screen";
  EXPECT_EQ(surface_.bytes(), before);
  const std::vector<Presented> part{{0, 0, 21, 13}, {0, 0, 21, 13}};
  EXPECT_EQ(presents.shown(), part);
}

TEST_P(Tracking, ButtonPressedLookComesFromTheSkinOrTheWideClickedSkin) {
  const uint32_t mark = gravlin::PACKRGB(255, 0, 0), transp = gravlin::PACKRGB(0, 255, 0);
  const int bpp = surface_.bytes_per_pixel();
  std::vector<uint8_t> skin = block(6, 4, mark, transp);  // transparent in its left column
  CLOSESKINTRANSP = transp;

  // A skin larger than a 4 x 3 button is cut to the button.
  const Bytes before = surface_.bytes();
  press_at(11, 11);
  then({{button_up(1)}});
  gravlin::PRESENTHOOK = snapshot_present;
  EXPECT_TRUE(CLICKBUTTON(10, 10, 13, 12, skin.data()));
  gravlin::PRESENTHOOK = nullptr;
  ASSERT_EQ(g_shown.size(), 2u);
  for (int y = 8; y <= 15; ++y)
    for (int x = 8; x <= 17; ++x) {
      const bool skinned = x >= 11 && x <= 13 && y >= 10 && y <= 12;
      if (skinned)
        EXPECT_EQ(std::memcmp(g_shown[0].data() + offset(x, y), &mark, bpp), 0) << x << "," << y;
      else
        EXPECT_TRUE(same_pixel(g_shown[0], before, x, y)) << x << "," << y << ": transparent or outside";
    }

  // Without a skin, a wide button takes the clicked skin, a narrow one CLICKED.
  std::vector<uint8_t> wide = block(30, 16, mark, mark);
  BUTTONCLICKEDSKIN = wide.data();
  BUTTONCLICKEDSKINTRANSP = transp;
  struct Width {
    int32_t x2;
    bool skinned;
  };
  for (const Width w : {Width{49, false}, Width{50, true}}) {
    std::memcpy(surface_.pixels(), before.data(), before.size());
    CLICKED(30, 60, w.x2, 75);
    const Bytes clicked = surface_.bytes();
    std::memcpy(surface_.pixels(), before.data(), before.size());
    press_at(35, 65);
    then({{button_up(1)}});
    g_shown.clear();
    gravlin::PRESENTHOOK = snapshot_present;
    CLICKBUTTON(30, 60, w.x2, 75, nullptr);
    gravlin::PRESENTHOOK = nullptr;
    ASSERT_EQ(g_shown.size(), 2u);
    EXPECT_EQ(g_shown[0] == clicked, !w.skinned) << "x2 - x1 = " << w.x2 - 30;
    EXPECT_NE(g_shown[0], before) << "x2 - x1 = " << w.x2 - 30;
    EXPECT_EQ(surface_.bytes(), before);
  }
}

// Windows above the running window are drawn again over the pressed look,
// so it shows only where the button is visible. The button's face is marked
// first: a window drawn again shows its own pixels there, the others leave
// the mark (inside the look's rings).
TEST_P(Tracking, ButtonRepaintsTheWindowsAboveTheRunningWindowOverIt) {
  // Button 40..79 x 40..59 inside window 1. Window 2 above covers its right
  // part, 3 lies below, 4 is a panel of low gravity, 5 a higher panel, 6 is
  // above but beside the button, 7 above but minimized.
  put_window(1, 10, 10, 120, 100, 3);
  put_window(2, 70, 20, 150, 90, 4);
  put_window(3, 30, 30, 190, 110, 2);
  put_window(4, 0, 50, 60, 70, 1, WF_PANEL);
  put_window(5, 75, 55, 100, 80, 2, WF_PANEL);
  put_window(6, 150, 0, 199, 30, 9);
  put_window(7, 40, 40, 60, 60, 8);
  WIN[7].MINIMIZED = true;
  REDRAWWINDOWS();
  const Bytes stacked = surface_.bytes();
  gravlin::DRAWBAR(40, 40, 79, 59, gravlin::PACKRGB(255, 0, 255));
  const Bytes marked = surface_.bytes();

  struct Probe {
    int x, y;  // inside the button, clear of the look's rings
    uint16_t shows;
  };
  const Probe probes[] = {{72, 45, 2}, {50, 52, 4}, {76, 56, 5}, {45, 45, 1}};
  struct Case {
    uint16_t running;
    std::vector<uint16_t> repainted;
  };
  const Case cases[] = {{1, {2, 4, 5}}, {4, {5}}, {5, {}}, {0, {}}};
  for (const Case& c : cases) {
    std::memcpy(surface_.pixels(), marked.data(), marked.size());
    LASTRUNNINGWINDOW = c.running;
    press_at(45, 45);
    then({{button_up(1)}});
    g_shown.clear();
    gravlin::PRESENTHOOK = snapshot_present;
    EXPECT_TRUE(CLICKBUTTON(40, 40, 79, 59, nullptr));
    gravlin::PRESENTHOOK = nullptr;
    ASSERT_EQ(g_shown.size(), 2u) << "redraws of the windows above present nothing";
    for (const Probe& p : probes) {
      const bool repainted = std::find(c.repainted.begin(), c.repainted.end(), p.shows) != c.repainted.end();
      EXPECT_TRUE(same_pixel(g_shown[0], repainted ? stacked : marked, p.x, p.y))
          << "running " << c.running << ", window " << p.shows << (repainted ? " drawn again" : " left alone");
    }
    EXPECT_EQ(surface_.bytes(), marked) << "running " << c.running;
  }
  EXPECT_TRUE(SHOWPARTAFTERREDRAW);
}

// --------------------------------------------------------- CLICKBUTTONSKIN

TEST_P(Tracking, SkinnedControlTracksItsZoneMeasuredFromTheWindow) {
  put_window(1, 100, 10, 199, 60, 1);
  WIN[1].TITLEWIDTH = 60;
  const uint32_t ink = gravlin::PACKRGB(0, 0, 255);
  const int bpp = surface_.bytes_per_pixel();
  std::vector<uint8_t> skin = block(20, 20, ink, ink);
  const TIMAGE look = skin.data();

  struct Case {
    int32_t style;
    Rect zone;        // as given
    Rect on_screen;   // as tracked
    int32_t release_x;
    int32_t result;
  };
  const Case cases[] = {
      {1, {-30, 4, -19, 15}, {170, 14, 181, 25}, 181, 1},
      {1, {-30, 4, -19, 15}, {170, 14, 181, 25}, 182, 0},
      {1, {2, -12, 9, -1}, {102, 49, 109, 60}, 105, 1},
      {2, {-30, 4, -19, 15}, {131, 14, 142, 25}, 131, 1},
  };
  const Bytes before = surface_.bytes();
  for (const Case& c : cases) {
    DIALOGSTYLE = c.style;
    PresentRecorder presents;
    press_at(c.on_screen.x1, c.on_screen.y1);
    then({{motion(c.release_x, c.on_screen.y2)}, {button_up(1)}});
    g_shown.clear();
    gravlin::PRESENTHOOK = snapshot_present;
    EXPECT_EQ(CLICKBUTTONSKIN(1, c.zone.x1, c.zone.y1, c.zone.x2, c.zone.y2, look), c.result)
        << "style " << c.style << " release at " << c.release_x;
    gravlin::PRESENTHOOK = nullptr;
    ASSERT_EQ(g_shown.size(), 2u);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (c.on_screen.contains(x, y))
          ASSERT_EQ(std::memcmp(g_shown[0].data() + offset(x, y), &ink, bpp), 0) << x << "," << y;
        else
          ASSERT_TRUE(same_pixel(g_shown[0], before, x, y)) << x << "," << y;
    EXPECT_EQ(surface_.bytes(), before);
  }
  EXPECT_EQ(CLICKBUTTONSKIN(0, 0, 0, 5, 5, look), 0) << "no window";
  EXPECT_EQ(CLICKBUTTONSKIN(MAXWINDOWS + 1, 0, 0, 5, 5, look), 0);
}

// Tests whose pixels do not matter run at one depth.
class OneDepth : public Tracking {};
INSTANTIATE_TEST_SUITE_P(Depth32, OneDepth, ::testing::Values(32),
                         [](const auto& info) { return std::to_string(info.param); });

// ----------------------------------------------------------- CLICKBUTTONEX

// PRESSEDOBJ of window 1 at every present of its redraw.
std::string g_pressed;
void log_pressed(int32_t, int32_t, int32_t, int32_t) { g_pressed += std::to_string(WIN[1].PRESSEDOBJ) + " "; }

TEST_P(OneDepth, ButtonObjectLookFollowsThePointerAndTheLastMovementDecides) {
  put_window(1, 20, 10, 180, 110, 1);
  const Rect b{40, 40, 79, 59};
  struct Case {
    const char* name;
    std::vector<Step> while_held;
    bool result;
    const char* pressed_at_presents;
  };
  const Case cases[] = {
      {"released where pressed", {{button_up(1)}}, true, "3 0 "},
      {"moved about on it", {{motion(60, 45)}, {motion(79, 59)}, {button_up(1)}}, true, "3 0 "},
      {"dragged off", {{motion(80, 45)}, {motion(90, 45)}, {button_up(1)}}, false, "3 0 "},
      {"dragged off and back", {{motion(80, 45)}, {motion(79, 45)}, {button_up(1)}}, true, "3 0 3 0 "},
      {"released off after the last motion on it", {{motion(70, 45), button_up(1, 90, 45)}}, true, "3 0 "},
      {"asked to quit while on it", {{motion(60, 45)}, {quit_event()}}, false, "3 0 "},
  };
  for (const Case& c : cases) {
    press_at(50, 50);
    then(c.while_held);
    g_pressed.clear();
    gravlin::PRESENTHOOK = log_pressed;
    EXPECT_EQ(CLICKBUTTONEX(b.x1, b.y1, b.x2, b.y2, 1, 3), c.result) << c.name;
    gravlin::PRESENTHOOK = nullptr;
    EXPECT_EQ(g_pressed, c.pressed_at_presents) << c.name;
    EXPECT_EQ(WIN[1].PRESSEDOBJ, 0) << c.name;
    EXPECT_EQ(script.steps_left(), 0u) << c.name;
  }
  EXPECT_FALSE(CLICKBUTTONEX(b.x1, b.y1, b.x2, b.y2, MAXWINDOWS + 1, 3));
}

// ----------------------------------------------------------- CLICKEDMOVEBAR

// The scroll bar's own redraw, given to CLICKEDMOVEBAR: logs the position at
// each call and, when asked, lets an event arrive after so many calls.
int16_t* g_pos = nullptr;
std::vector<int> g_positions;
std::vector<bool> g_arrow_pressable;
size_t g_event_after = 0;
SDL_Event g_event;
void log_bar(int32_t, int32_t, int32_t, int32_t) {
  g_positions.push_back(*g_pos);
  g_arrow_pressable.push_back(!DISABLEMOVEBARCLICK);
  if (g_positions.size() == g_event_after) SDL_PushEvent(&g_event);
}

class MoveBar : public OneDepth {
 protected:
  void SetUp() override {
    OneDepth::SetUp();
    g_positions.clear();
    g_arrow_pressable.clear();
    g_event_after = 0;
    g_event = button_up(1);
    g_pos = &pos;
  }
  // The horizontal bar 10..209 would not fit; the bars are 10..189 x 20..33
  // and, turned, 150..163 x 0..119 (vertical).
  void horizontal(int16_t min = 0) { CLICKEDMOVEBAR(10, 20, 189, 33, pos, min, max, 0, log_bar, false); }
  void vertical(int16_t min = 0) { CLICKEDMOVEBAR(150, 0, 163, 119, pos, min, max, 0, log_bar, false); }
  int16_t pos = 0, max = 999;
};

INSTANTIATE_TEST_SUITE_P(Depth32, MoveBar, ::testing::Values(32),
                         [](const auto& info) { return std::to_string(info.param); });

// Horizontal: track 25..174 (T = 150), knob 30 long, 120 pixels of travel:
// 999 / 120 = 8.325 positions per pixel. Vertical: track 15..104 (T = 90),
// knob 30 long, 60 pixels of travel: 16.65 per pixel.
TEST_P(MoveBar, KnobDragFollowsThePointerFromWhereItWasPressed) {
  struct Case {
    const char* name;
    bool vertical;
    int16_t start;
    int32_t press;            // along the bar
    std::vector<int32_t> path;  // pointer positions along the bar while held
    std::vector<int> redrawn;   // positions at each redraw, the pass after the release's pump call included
    int16_t final;
  };
  const Case cases[] = {
      {"ten pixels right", false, 0, 30, {40}, {83, 83}, 83},
      {"right, then back on the press column", false, 0, 30, {31, 30}, {8, 0}, 0},
      {"a pass without motion off the column redraws", false, 0, 30, {31, 31}, {8, 8, 8}, 8},
      {"far past the end", false, 0, 30, {199}, {999, 999}, 999},
      {"left of the start", false, 500, 90, {10, 0}, {0, 0, 0}, 0},
      {"from the middle both ways", false, 500, 90, {100, 80}, {583, 417, 417}, 417},
      {"vertical, down", true, 0, 20, {23}, {50, 50}, 50},
      {"vertical, up past the top", true, 999, 100, {30}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    pos = c.start;
    g_positions.clear();
    const auto at = [&](int32_t a) { return c.vertical ? motion(156, a) : motion(a, 26); };
    script.step({at(c.press), button_down(1)});
    os::PROCESSMESSAGES();
    for (int32_t a : c.path) script.step({at(a)});
    script.step({button_up(1)});
    c.vertical ? vertical() : horizontal();
    EXPECT_EQ(g_positions, c.redrawn) << c.name;
    EXPECT_EQ(pos, c.final) << c.name;
    EXPECT_EQ(script.steps_left(), 0u) << c.name;
    EXPECT_FALSE(DISABLEMOVEBARCLICK) << c.name << ": left clear after a drag";
  }
}

TEST_P(MoveBar, PressBesideTheKnobPagesByFifteen) {
  // pos 500 puts the horizontal knob at 25 + 60 = 85..114.
  struct Case {
    int16_t start;
    int32_t x;
    int16_t final;
    bool paged, on_knob;
  };
  const Case cases[] = {
      {500, 84, 485, true, false},   {500, 115, 515, true, false}, {500, 100, 500, false, true},
      {5, 24, 5, false, false},      {5, 25, 0, true, false},      {999, 100, 984, true, false},
      {990, 174, 999, true, false},  {500, 175, 500, false, false},
  };
  for (const Case& c : cases) {
    pos = c.start;
    g_positions.clear();
    press_at(c.x, 26, true);
    horizontal();
    EXPECT_EQ(pos, c.final) << c.start << " pressed at " << c.x;
    EXPECT_EQ(script.steps_left(), 0u) << c.start << " pressed at " << c.x;
    EXPECT_EQ(g_positions.size(), c.paged ? 1u : 0u) << c.start << " pressed at " << c.x << ": redrawn once";
    script.step({motion(0, 0)});
    os::PROCESSMESSAGES();
  }
}

TEST_P(MoveBar, HeldArrowStepsOneThenFasterAfterAPause) {
  struct Case {
    const char* name;
    int32_t x;
    int16_t start;
    std::vector<int> redrawn;  // the last redraw is the one after the release
  };
  const Case cases[] = {
      {"left arrow", 12, 500, {499, 498, 496, 493, 489, 489}},
      {"right arrow", 180, 500, {501, 502, 504, 507, 511, 511}},
      {"right arrow near the end", 189, 995, {996, 997, 999, 999, 999, 999}},
  };
  for (const Case& c : cases) {
    pos = c.start;
    g_positions.clear();
    g_arrow_pressable.clear();
    g_event_after = 5;
    press_at(c.x, 26);
    const uint32_t start = clock.now();
    horizontal();
    EXPECT_EQ(g_positions, c.redrawn) << c.name;
    EXPECT_EQ(g_arrow_pressable, std::vector<bool>({true, true, true, true, true, false})) << c.name;
    EXPECT_TRUE(DISABLEMOVEBARCLICK) << c.name;
    EXPECT_EQ(clock.now() - start, 150u + 4u * 20u) << c.name << ": 150 ms after the first step";
  }
  // Turned: the top arrow is 0..13.
  pos = 10;
  g_positions.clear();
  g_event_after = 2;
  press_at(156, 13);
  vertical();
  EXPECT_EQ(g_positions, std::vector<int>({9, 8, 8}));
}

TEST_P(MoveBar, QuitEndsEveryLoopAndPutsThePositionBack) {
  pos = 500;
  press_at(30 + 60, 26);  // on the knob
  then({{motion(100, 26)}, {quit_event()}});
  horizontal();
  EXPECT_EQ(pos, 500);
  EXPECT_EQ(g_positions, std::vector<int>({583, 500}));

  // Arrow: the quit arrives between two steps.
  os::APPQUIT = 0;
  g_positions.clear();
  g_event = quit_event();
  g_event_after = 1;
  press_at(12, 26);
  horizontal();
  EXPECT_EQ(pos, 500);
  EXPECT_EQ(g_positions, std::vector<int>({499, 500}));
  EXPECT_TRUE(DISABLEMOVEBARCLICK);

  g_positions.clear();
  EXPECT_FALSE(detail::while_held([] { FAIL() << "no pass once asked to quit"; }));
}

TEST_P(MoveBar, NothingHappensWithoutARange) {
  struct Case {
    int16_t pos, min, max;
  };
  for (const Case c : {Case{10, 0, 5}, Case{3, 5, 5}, Case{3, 6, 5}}) {
    pos = c.pos;
    max = c.max;
    press_at(100, 26, true);
    horizontal(c.min);
    EXPECT_EQ(pos, c.pos);
    EXPECT_TRUE(g_positions.empty());
  }
}

TEST_P(MoveBar, WindowRedrawShowsTheClientOnlyWhenAsked) {
  put_window(1, 0, 0, 199, 119, 1);
  PresentRecorder presents;
  for (bool clientonly : {false, true}) {
    presents.clear();
    pos = 500;
    press_at(84, 26, true);
    CLICKEDMOVEBAR(10, 20, 189, 33, pos, 0, max, 1, nullptr, clientonly);
    EXPECT_EQ(pos, 485);
    const std::vector<Presented> whole{{0, 0, 200, 120}}, client{{3, 19, 194, 98}};
    EXPECT_EQ(presents.shown(), clientonly ? client : whole);
    EXPECT_FALSE(REDRAWCLIENTONLY);
    script.step({motion(0, 0)});
    os::PROCESSMESSAGES();
  }
}

// ----------------------------------------------------------- CLICKEDLISTBOX

TEST_P(OneDepth, ListBoxPressSelectsTheItemUnderIt) {
  struct Case {
    const char* name;
    int32_t count;
    int16_t scroll;
    int32_t mx, my;
    uint16_t sel;  // 0: left as it was (77)
  };
  // Box 10..109 x 10..69, items 12 high from row 12; ten items need the
  // scroll bar (items end at column 92), three do not (column 105).
  const Case cases[] = {
      {"first row of item 1", 10, 0, 20, 12, 1},
      {"last row of item 1", 10, 0, 20, 23, 1},
      {"first row of item 2", 10, 0, 20, 24, 2},
      {"scrolled by 20", 10, 20, 20, 12, 2},
      {"left edge of the items", 10, 0, 12, 30, 2},
      {"the frame", 10, 0, 11, 30, 0},
      {"right edge before the scroll bar", 10, 0, 92, 30, 2},
      {"between items and scroll bar", 10, 0, 93, 30, 0},
      {"last row of the bottom item", 3, 0, 60, 47, 3},
      {"one row below it", 3, 0, 60, 48, 0},
      {"no scroll bar: right edge", 3, 0, 107, 20, 1},
      {"above the first item", 10, 0, 20, 11, 0},
  };
  for (const Case& c : cases) {
    uint16_t sel = 77;
    int16_t scroll = c.scroll;
    int16_t maxscroll = static_cast<int16_t>(c.count * 12 - (69 - 10 - 3));
    CLICKEDLISTBOX(c.mx, c.my, 10, 10, 109, 69, sel, c.count, 12, scroll, maxscroll, 0, 0);
    EXPECT_EQ(sel, c.sel ? c.sel : 77) << c.name;
    EXPECT_EQ(scroll, c.scroll) << c.name;
  }
}

TEST_P(OneDepth, ListBoxPressOnItsScrollBarScrollsAndSelectsNothing) {
  // Bar 96..109 x 10..69: track 25..54 (T = 30), knob 20 long at scroll 0,
  // so a press at row 50 lies after it and pages.
  uint16_t sel = 4;
  int16_t scroll = 0, maxscroll = 64;
  press_at(100, 50, true);
  CLICKEDLISTBOX(100, 50, 10, 10, 109, 69, sel, 10, 12, scroll, maxscroll, 0, 0);
  EXPECT_EQ(scroll, 15);
  EXPECT_EQ(sel, 4);
  // Forced bar without anything to scroll: the bar takes the press and keeps 0.
  maxscroll = -20;
  scroll = 0;
  CLICKEDLISTBOX(100, 50, 10, 10, 109, 69, sel, 3, 12, scroll, maxscroll, LB_SCROLLBAR, 0);
  EXPECT_EQ(scroll, 0);
  EXPECT_EQ(sel, 4);
}

// --------------------------------------------------------------- modal loop

// A loop of the application's shape, toggling a check box on every new
// press, run over one long press that moves while held, a tap, and a quit.
int toggles_by(bool (*new_press)(int32_t), bool& ended_by_pass) {
  EventScript script;
  TestClock clock;
  for (int b = 0; b < 4; ++b) mouse::PRESSESSEEN[b] = os::MOUSEPRESSES[b];
  script.step({motion(20, 20), button_down(1)})
      .step({motion(21, 20)})
      .step({motion(23, 22)})
      .step({button_up(1)})
      .step({button_down(1), button_up(1)})
      .step({motion(23, 23)})
      .step({quit_event()});
  int toggles = 0;
  ended_by_pass = detail::modal_loop([&] {
    if (new_press(1)) ++toggles;
    clock.advance(10);
    return true;
  });
  return toggles;
}

TEST(ModalLoop, CheckBoxTogglesOncePerPressThroughTheEdge) {
  bool ended_by_pass = true;
  EXPECT_EQ(toggles_by(mouse::BUTTONNEWPRESS, ended_by_pass), 2);
  EXPECT_FALSE(ended_by_pass) << "the quit ended it as a cancel";
  EXPECT_GT(toggles_by(mouse::BUTTONPRESSED, ended_by_pass), 2) << "the held query repeats while held";
}

TEST(ModalLoop, EndsWhenThePassSaysSoOrAtOnceWhenAlreadyAskedToQuit) {
  EventScript script;
  script.step({motion(1, 1)}).step({motion(2, 2)});
  int passes = 0;
  EXPECT_TRUE(detail::modal_loop([&] { return ++passes < 2; }));
  EXPECT_EQ(passes, 2);
  os::APPQUIT = 1;
  EXPECT_FALSE(detail::modal_loop([&] { return ++passes, true; })) << "no pump call: the script is empty";
  EXPECT_EQ(passes, 2);
}

// A key that a pump inside a pass took (a button's tracking, say, with the
// key's release in the same batch) wakes nothing: the loop looks at it
// without waiting for further input. A press that came so is looked at too.
// A pass that leaves a waiting key alone waits as before, never spinning.
TEST(ModalLoop, InputTakenInsideAPassIsSeenWithoutAWait) {
  for (const bool by_key : {true, false}) {
    SCOPED_TRACE(by_key ? "a key" : "a press");
    EventScript script;
    script.step({motion(1, 1)});
    if (by_key) script.step({key_down(SDLK_ESCAPE, KMOD_NONE, 27), key_up(SDLK_ESCAPE)});
    else script.step({button_down(1, 1, 1), button_up(1, 1, 1)});
    int passes = 0;
    bool seen = false;
    EXPECT_NO_THROW(EXPECT_TRUE(detail::modal_loop([&] {
      if (++passes == 1) {
        os::PROCESSMESSAGES();  // as a button's tracking pumps
        return true;
      }
      seen = by_key ? os::ISKEYPRESSED() && os::GETKEYCODE() == SDLK_ESCAPE : mouse::BUTTONNEWPRESS(1);
      return false;
    })));
    EXPECT_TRUE(seen);
    EXPECT_EQ(passes, 2);
  }
  {
    // Typed before the loop began: no wait for more either.
    EventScript script;
    script.step({key_down(SDLK_a, KMOD_NONE, 'a')});
    os::PROCESSMESSAGES();
    EXPECT_NO_THROW(EXPECT_TRUE(detail::modal_loop([] { return os::GETKEYCODE() != SDLK_a; })));
  }
  EventScript script;
  script.step({key_down(SDLK_x, KMOD_NONE, 'x')});
  int passes = 0;
  EXPECT_THROW(detail::modal_loop([&] { return ++passes, true; }), PumpStalled) << "the loop waits again";
  EXPECT_EQ(passes, 1) << "a key the pass leaves waiting does not make it spin";
}

}  // namespace

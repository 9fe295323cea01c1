// The window table: handle rotation, stacking order through open, activate
// and close, finding windows, the INSERT coordinate notation, centring and
// the placement snaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/windows/windows.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using namespace testsupport;

// Opening and closing redraw windows, so a small screen is in place.
class WindowTable : public ::testing::Test {
 protected:
  WindowTable() : surface_(32, 320, 240) {}
  void SetUp() override {
    adopt(surface_);
    reset_windows();
    BACKX2 = 319;
    BACKY2 = 239;
  }
  void TearDown() override { reset_windows(); }

  static uint16_t open(int32_t x1 = 10, int32_t y1 = 10, uint32_t flags = 0) {
    return OPENWINDOW(x1, y1, x1 + 99, y1 + 79, "w", flags);
  }

  GuardedSurface surface_;
};

TEST_F(WindowTable, HandlesAreHandedOutInRotationAndWrap) {
  uint16_t a = open(), b = open();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  CLOSEWINDOW(a);
  EXPECT_EQ(a, 0) << "the closed handle is cleared";
  EXPECT_EQ(open(), 3) << "the next handle after the last one given, not the freed 1";

  LASTEMPTYWINDOW = 127;
  EXPECT_EQ(open(), 128);
  EXPECT_EQ(open(), 1) << "after 128 the search wraps";
  EXPECT_EQ(open(), 4);
}

TEST_F(WindowTable, AFullTableOpensNothingAndChangesNothing) {
  for (int i = 1; i <= MAXWINDOWS; ++i) ASSERT_EQ(open(), i);
  const uint16_t active = ACTIVEWINDOW;
  const int16_t last = LASTEMPTYWINDOW;
  EXPECT_EQ(FINDEMPTYWIN(), 0);
  EXPECT_EQ(LASTEMPTYWINDOW, last);
  EXPECT_EQ(OPENWINDOW(0, 0, 50, 50, "more", 0), 0);
  EXPECT_EQ(ACTIVEWINDOW, active);
  EXPECT_EQ(FINDHIGHESTGRAVITY(), MAXWINDOWS);
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) EXPECT_EQ(WIN[h].TITLE, "w");
}

TEST_F(WindowTable, OpeningFillsTheRecord) {
  WINSIZELEFT = 1, WINSIZETOP = 2, WINSIZERIGHT = 3, WINSIZEBOTTOM = 4;
  ACTIVEWORKSPACE = 3;
  WIN[1].HOTKEYS[0] = 77;  // left from an earlier window: not cleared
  WIN[1].HOTKEYCOUNT = 5;
  WIN[1].HELPPAGE = "old";
  const std::string long_title(80, 'x');
  const uint16_t h = OPENWINDOW(20, 30, 120, 130, long_title, WF_CLOSE);
  ASSERT_EQ(h, 1);
  const TWINRECORD& w = WIN[h];
  EXPECT_TRUE(w.USED);
  EXPECT_EQ((std::vector<int>{w.X1, w.Y1, w.X2, w.Y2}), (std::vector<int>{19, 28, 123, 134})) << "widened by the frame";
  EXPECT_EQ(w.MINXSIZE, 124);
  EXPECT_EQ(w.MINYSIZE, 126);
  EXPECT_EQ(w.MAXXSIZE, 320);
  EXPECT_EQ(w.MAXYSIZE, 240);
  EXPECT_EQ(w.TITLE.size(), WINTITLELENGTH);
  EXPECT_EQ(w.TITLE, SHORTSTRING(std::string(WINTITLELENGTH, 'x')));
  EXPECT_EQ(w.ACTIVEOBJ, 1);
  EXPECT_EQ(w.HOTKEYCOUNT, 0);
  EXPECT_EQ(w.HOTKEYS[0], 77u);
  EXPECT_TRUE(w.HELPPAGE.empty());
  EXPECT_EQ(w.WORKSPACE, 3);
  EXPECT_EQ(ACTIVEWINDOW, h);

  // No frame is added to frameless or fixed windows; no focus where asked.
  for (uint32_t flags : {WF_NOFRAME, WF_FIXED}) {
    const uint16_t g = OPENWINDOW(20, 30, 120, 130, "", flags | WF_NOFOCUS);
    EXPECT_EQ((std::vector<int>{WIN[g].X1, WIN[g].Y1, WIN[g].X2, WIN[g].Y2}), (std::vector<int>{20, 30, 120, 130}));
    EXPECT_EQ(WIN[g].ACTIVEOBJ, 0);
  }
}

// The 64-byte cut of a title stops before a character it would split.
TEST_F(WindowTable, ALongTitleIsCutBetweenCharacters) {
  struct Case {
    std::string title, kept;
  };
  const std::string a62(62, 'a'), a63(63, 'a');
  const Case cases[] = {
      {a63 + "\xC3\xA9z", a63},                  // é would take bytes 64 and 65
      {a62 + "\xC3\xA9z", a62 + "\xC3\xA9"},      // é ends on byte 64
      {a62 + "\xE2\x82\xAC", a62},               // € would take 63..65
      {a63 + "\xF0\x9F\x98\x80", a63},           // an emoji from byte 64
      {a63 + "\xE9\xE9", a63 + "\xE9"},            // Latin-1 bytes are one character each
  };
  for (const Case& c : cases) {
    uint16_t h = OPENWINDOW(10, 10, 109, 89, c.title, 0);
    EXPECT_EQ(WIN[h].TITLE, SHORTSTRING(c.kept)) << c.title.size();
    CLOSEWINDOW(h);
  }
}

TEST_F(WindowTable, APanelOpensOnTopWithoutBecomingActive) {
  const uint16_t a = open();
  const uint16_t p = open(50, 50, WF_PANEL);
  EXPECT_EQ(ACTIVEWINDOW, a);
  EXPECT_EQ(WIN[p].ACTIVEOBJ, 0);
  EXPECT_EQ(WIN[p].GRAVITY, 2);
  SETACTIVEWINDOW(p);
  EXPECT_EQ(ACTIVEWINDOW, a) << "a panel is never the active window";
  EXPECT_EQ(FINDTOPWINDOW(), a) << "and never the top window";
}

// One stack of three windows through a sequence of operations; each step
// lists the gravities of windows 1, 2, 3 and the active window after it.
TEST_F(WindowTable, GravitiesStayOneToNThroughOpenActivateAndClose) {
  enum Op { ACTIVATE, CLOSE };
  struct Step {
    Op op;
    uint16_t h;
    std::vector<int> gravities;  // windows 1, 2, 3 (0 = closed)
    uint16_t active;
  };
  for (int i = 0; i < 3; ++i) open(10 + 20 * i, 10 + 20 * i);
  EXPECT_EQ(gravities({1, 2, 3}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ACTIVEWINDOW, 3);
  const Step steps[] = {
      {ACTIVATE, 1, {3, 1, 2}, 1},  // up to the top, the others keep their order
      {ACTIVATE, 1, {3, 1, 2}, 1},  // already on top: nothing moves
      {ACTIVATE, 2, {2, 3, 1}, 2},
      {CLOSE, 1, {0, 2, 1}, 2},     // the window of gravity 2 goes: 1 and 2 are left
      {ACTIVATE, 3, {0, 1, 2}, 3},
      {CLOSE, 3, {0, 1, 0}, 2},     // the active one goes: the top window takes over
      {CLOSE, 2, {0, 0, 0}, 0},
  };
  for (const Step& s : steps) {
    uint16_t h = s.h;
    if (s.op == ACTIVATE) SETACTIVEWINDOW(h);
    else CLOSEWINDOW(h);
    EXPECT_EQ(gravities({1, 2, 3}), s.gravities) << (s.op == ACTIVATE ? "activate " : "close ") << s.h;
    EXPECT_EQ(ACTIVEWINDOW, s.active) << (s.op == ACTIVATE ? "activate " : "close ") << s.h;
  }
}

TEST_F(WindowTable, AModalActiveWindowKeepsTheOthersDown) {
  const uint16_t a = open();
  const uint16_t m = open(40, 40, WF_MODAL);
  SETACTIVEWINDOW(a);
  EXPECT_EQ(ACTIVEWINDOW, m);
  EXPECT_EQ(gravities({a, m}), (std::vector<int>{1, 2}));
}

TEST_F(WindowTable, ClosingNothingOrAFreeSlotChangesNothing) {
  const uint16_t a = open(), b = open();
  PresentRecorder shown;
  for (uint16_t h : {uint16_t{0}, uint16_t{7}, uint16_t{200}}) {
    uint16_t handle = h;
    CLOSEWINDOW(handle);
    EXPECT_EQ(handle, h);
  }
  EXPECT_EQ(gravities({a, b}), (std::vector<int>{1, 2}));
  EXPECT_EQ(ACTIVEWINDOW, b);
  EXPECT_TRUE(shown.shown().empty());
}

// Closed through the active window itself: the closed window's rectangle is
// repainted, and the variable ends holding the new active window.
TEST_F(WindowTable, ClosingTheActiveWindowByItsOwnVariable) {
  const uint16_t a = OPENWINDOW(10, 10, 109, 89, "a", 0);
  OPENWINDOW(150, 100, 299, 219, "b", 0);
  PresentRecorder shown;
  CLOSEWINDOW(ACTIVEWINDOW);
  EXPECT_EQ(ACTIVEWINDOW, a);
  EXPECT_FALSE(WIN[2].USED);
  ASSERT_EQ(shown.shown().size(), 2u);
  EXPECT_EQ(shown.shown()[0], (Presented{150, 100, 150, 120})) << "the closed window's rectangle";
  EXPECT_EQ(shown.shown()[1], (Presented{10, 10, 100, 80})) << "the new active window";
}

TEST_F(WindowTable, OpeningAndActivatingPresentTheTitleStripAndTheWindow) {
  const uint16_t a = OPENWINDOW(10, 10, 109, 89, "a", 0);
  PresentRecorder shown;
  EXPECT_EQ(OPENWINDOW(150, 100, 299, 219, "b", 0), 2);
  EXPECT_EQ(shown.shown(), (std::vector<Presented>{{10, 10, 100, 20}})) << "only the old window's title strip";
  shown.clear();
  SETACTIVEWINDOW(a);
  EXPECT_EQ(shown.shown(), (std::vector<Presented>{{150, 100, 150, 20}, {10, 10, 100, 20}}))
      << "both title strips: nothing else of either window changes";
  EXPECT_TRUE(SHOWPARTAFTERREDRAW);
}

// A fixed stack: 1 normal g5 at (0,0)-(99,99); 2 panel g1 at (50,50)-(149,149);
// 3 normal g5 at (0,0)-(49,49); 4 hidden g6; 5 minimized g7; 6 normal g3 on
// workspace 2; 7 normal g4 titled like 1.
class FindingWindows : public WindowTable {
 protected:
  void SetUp() override {
    WindowTable::SetUp();
    put_window(1, 0, 0, 99, 99, 5);
    put_window(2, 50, 50, 149, 149, 1, WF_PANEL);
    put_window(3, 0, 0, 49, 49, 5);
    put_window(4, 0, 0, 200, 200, 6);
    WIN[4].HIDDEN = true;
    put_window(5, 0, 0, 200, 200, 7);
    WIN[5].MINIMIZED = true;
    put_window(6, 0, 0, 200, 200, 3);
    WIN[6].WORKSPACE = 2;
    put_window(7, 180, 180, 190, 190, 4);
    WIN[1].TITLE = WIN[7].TITLE = "same";
    WIN[3].TITLE = "Same";
  }
};

TEST_F(FindingWindows, TheQueriesSkipWhatIsNotShown) {
  EXPECT_EQ(FINDHIGHESTGRAVITY(), 7) << "minimized and hidden windows count here";
  EXPECT_EQ(FINDTOPWINDOW(), 1) << "equal gravities: the lowest handle";
  EXPECT_EQ(FINDWINDOW("same"), 7);
  EXPECT_EQ(FINDWINDOW("Same"), 3);
  EXPECT_EQ(FINDWINDOW("none"), 0);
  uint16_t lo = 0, hi = 0;
  FINDMINMAXWINDOW(lo, hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 7);

  struct Point {
    int32_t x, y;
    uint16_t window;
  };
  const Point points[] = {
      {60, 60, 2},    // the panel of gravity 1 over the normal window of gravity 5
      {10, 10, 1},    // 1 and 3 have gravity 5: the lower handle
      {120, 20, 0},   // only hidden, minimized and other-workspace windows
      {149, 149, 2},  // edges included
      {185, 185, 7},
  };
  for (const Point& p : points) EXPECT_EQ(WINDOWINSIDE(p.x, p.y), p.window) << p.x << ", " << p.y;

  reset_windows();
  FINDMINMAXWINDOW(lo, hi);
  EXPECT_EQ(lo, 128);
  EXPECT_EQ(hi, 1);
  EXPECT_EQ(FINDTOPWINDOW(), 0);
}

TEST(InsertCoordinates, EveryNotationOnBothAxes) {
  struct Case {
    int32_t x, y, want_x, want_y;
  };
  // The rectangle 100..199 x 50..99: half width 50, half height 25.
  const Case cases[] = {
      {0, 0, 100, 50},         // from the left and top edges
      {-1, -20, 199, 80},      // from the right and bottom edges
      {30000, 30000, 150, 75}, // the centre
      {10005, 10005, 155, 80}, // the centre plus d
      {-10005, -10005, 145, 70},
      {30010, 29990, 160, 65}, // 30000 + d with d either sign
      {-30005, -30000, 145, 75},
      {9999, -10000, 10099, 75},  // below 10000 a plain offset; -10000 is the centre
      {5, 10, 105, 60},
  };
  for (const Case& c : cases) {
    int32_t x = c.x, y = c.y;
    CONVERTWINCOORDINATES(100, 50, 199, 99, x, y);
    EXPECT_EQ(x, c.want_x) << "x = " << c.x;
    EXPECT_EQ(y, c.want_y) << "y = " << c.y;
  }
}

// The desktop area 0..639 x 0..479; its centre is (320, 240).
class Centring : public WindowTable {
 protected:
  void SetUp() override {
    WindowTable::SetUp();
    BACKX2 = 639;
    BACKY2 = 479;
  }
  static std::vector<int> centre(int32_t xsize, int32_t ysize) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    CENTERWINDOW(xsize, ysize, x1, y1, x2, y2);
    return {x1, y1, x2, y2};
  }
};

TEST_F(Centring, PanelsShapeTheFreeArea) {
  EXPECT_EQ(centre(200, 100), (std::vector<int>{215, 185, 414, 284})) << "the free area grows to 0..630 x 0..470";
  put_window(9, 0, 0, 99, 479, 1, WF_PANEL);  // a panel down the left side
  EXPECT_EQ(centre(200, 100), (std::vector<int>{265, 185, 464, 284})) << "the free area starts right of it";
  put_window(10, 0, 0, 99, 479, 2);  // normal windows do not limit it
  EXPECT_EQ(centre(200, 100), (std::vector<int>{265, 185, 464, 284}));
  WIN[9].HIDDEN = true;
  EXPECT_EQ(centre(200, 100), (std::vector<int>{215, 185, 414, 284})) << "a hidden panel does not limit it";
  put_window(11, 300, 200, 340, 280, 3, WF_PANEL);  // a panel over the centre
  EXPECT_EQ(centre(200, 100), (std::vector<int>{220, 190, 419, 289})) << "centred on the centre";
  EXPECT_EQ(centre(800, 100), (std::vector<int>{0, 190, 639, 289})) << "too wide: cut to the area's width";
}

TEST_F(Centring, DistortionSqueezesOnceAndClearsItself) {
  put_window(9, 0, 0, 99, 479, 1, WF_PANEL);
  CENTERDISTORTION = true;
  EXPECT_EQ(centre(600, 100), (std::vector<int>{105, 185, 625, 284})) << "kept 5 inside the free area 100..630";
  EXPECT_FALSE(CENTERDISTORTION);
  EXPECT_EQ(centre(600, 100), (std::vector<int>{40, 185, 639, 284}));
}

TEST(Placement, CheckWinCoordsOrdersAndSlidesInside) {
  struct Case {
    std::vector<int> in, out;
  };
  // The desktop area 10..409 x 20..319.
  const Case cases[] = {
      {{500, 300, 100, 50}, {10, 50, 410, 300}},    // put in order; one wider than the area
      {{100, 50, 200, 150}, {100, 50, 200, 150}},   // inside: untouched
      {{0, 0, 50, 30}, {10, 20, 60, 50}},           // slid right and down
      {{380, 300, 450, 350}, {339, 269, 409, 319}}, // slid left and up
      {{0, 0, 439, 100}, {10, 20, 449, 120}},       // 40 wider than the area: sticks out on the right
  };
  desktop::BACKX1 = 10, desktop::BACKY1 = 20, desktop::BACKX2 = 409, desktop::BACKY2 = 319;
  for (const Case& c : cases) {
    int32_t x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
    CHECK_WIN_COORDS(x1, y1, x2, y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), c.out) << c.in[0] << "," << c.in[1] << "," << c.in[2] << "," << c.in[3];
  }
  desktop::BACKX1 = desktop::BACKY1 = desktop::BACKX2 = desktop::BACKY2 = 0;
}

// Panel 1 lies at (100,100)-(199,199); panel 2, 50 x 30, is dragged near it.
TEST(Placement, CheckWinShiftDocksAgainstPanels) {
  struct Case {
    const char* what;
    std::vector<int> in, out;
  };
  const Case cases[] = {
      {"4 below: snaps under it, left edges lined up", {100, 203, 149, 232}, {100, 200, 149, 229}},
      {"6 below: out of range", {100, 205, 149, 234}, {100, 205, 149, 234}},
      {"below and 4 right: snaps and lines up", {104, 203, 153, 232}, {100, 200, 149, 229}},
      {"right of it, 2 low: snaps and lines up the tops", {202, 102, 251, 131}, {200, 100, 249, 129}},
      {"above it, right edges lined up", {148, 67, 197, 96}, {150, 70, 199, 99}},
      {"left of it, bottoms lined up", {47, 172, 96, 201}, {50, 170, 99, 199}},
      {"far away", {300, 300, 349, 329}, {300, 300, 349, 329}},
  };
  auto dock = [](std::vector<int> r) {
    int32_t x1 = r[0], y1 = r[1], x2 = r[2], y2 = r[3];
    CHECK_WIN_SHIFT(2, x1, y1, x2, y2);
    return std::vector<int>{x1, y1, x2, y2};
  };
  reset_windows();
  put_window(1, 100, 100, 199, 199, 1, WF_PANEL);
  put_window(2, 0, 0, 49, 29, 2, WF_PANEL);
  for (const Case& c : cases) EXPECT_EQ(dock(c.in), c.out) << c.what;

  // Which windows attract: hidden panels do; minimized panels, panels of
  // another workspace and normal windows do not.
  const std::vector<int> near{100, 203, 149, 232}, snapped{100, 200, 149, 229};
  WIN[1].HIDDEN = true;
  EXPECT_EQ(dock(near), snapped) << "hidden";
  WIN[1].HIDDEN = false;
  WIN[1].MINIMIZED = true;
  EXPECT_EQ(dock(near), near) << "minimized";
  WIN[1].MINIMIZED = false;
  WIN[1].WORKSPACE = 4;
  EXPECT_EQ(dock(near), near) << "another workspace";
  WIN[1].WORKSPACE = 0;
  EXPECT_EQ(dock(near), snapped) << "every workspace";
  WIN[1].FLAGS = 0;
  EXPECT_EQ(dock(near), near) << "a normal window";
  reset_windows();
}

}  // namespace

// Arranging windows: the tiling grid and the staircase, which windows take
// part, the stacking they leave, going to the next and previous window, and
// switching workspaces with what the screen shows afterwards.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "desktop/windows/windows.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using namespace testsupport;

struct Box {
  int32_t x1, y1, x2, y2;
  bool operator==(const Box&) const = default;
  friend std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
  }
};
Box box_of(uint16_t h) { return {WIN[h].X1, WIN[h].Y1, WIN[h].X2, WIN[h].Y2}; }

void size_300_by_200(uint16_t, int32_t& xsize, int32_t& ysize) { xsize = 300, ysize = 200; }
void size_huge(uint16_t, int32_t& xsize, int32_t& ysize) { xsize = 5000, ysize = 4000; }

class Arrange : public ::testing::Test {
 protected:
  static constexpr int W = 640, H = 480;
  Arrange() : surface_(16, W, H) {}
  void SetUp() override {
    adopt(surface_);
    reset_windows();
    BACKX2 = W - 1, BACKY2 = H - 1;
    BACKGROUNDCOLOR = gravlin::PACKRGB(60, 80, 200);
    WINCOLOR = gravlin::PACKRGB(180, 170, 160);
  }
  void TearDown() override {
    reset_windows();
    BACKGROUNDCOLOR = WINCOLOR = 0;
  }

  // An application window of kind 1 in slot h; gravity = h keeps the stack
  // in handle order unless a test says otherwise.
  static void app_window(uint16_t h, Box b, uint32_t flags = 0) {
    put_window(h, b.x1, b.y1, b.x2, b.y2, static_cast<uint8_t>(h), flags);
    WIN[h].WINKIND = 1;
  }
  // The free area around the centre that a screen-sized window is squeezed into.
  static Box area() {
    Box a{};
    CENTERDISTORTION = true;
    CENTERWINDOW(W, H, a.x1, a.y1, a.x2, a.y2);
    return a;
  }

  GuardedSurface surface_;
};

// ---------------------------------------------------------------- tiling

TEST_F(Arrange, TilingFillsTheGridRowByRowAndTheLastHandleEndsOnTop) {
  struct Case {
    int n, columns, rows;
  };
  for (const Case c : {Case{2, 1, 2}, Case{3, 2, 2}, Case{4, 2, 2}, Case{5, 2, 3}, Case{6, 2, 3}, Case{7, 3, 3},
                       Case{10, 3, 4}, Case{13, 4, 4}}) {
    SCOPED_TRACE(c.n);
    reset_windows();
    BACKX2 = W - 1, BACKY2 = H - 1;
    // Every other handle, so the grid follows handle order, not slots; the
    // stack starts reversed.
    for (int k = 0; k < c.n; ++k) {
      const auto h = static_cast<uint16_t>(2 * k + 1);
      app_window(h, {0, 0, W - 1, H - 1});
      WIN[h].GRAVITY = static_cast<uint8_t>(c.n - k);
    }
    WIN[1].MINIMIZED = true;
    TILE_WINDOWS();

    const Box a = area();
    const int32_t cw = (a.x2 - a.x1 + 1) / c.columns, ch = (a.y2 - a.y1 + 1) / c.rows;
    for (int k = 0; k < c.n; ++k) {
      const auto h = static_cast<uint16_t>(2 * k + 1);
      const int32_t x = a.x1 + (k % c.columns) * cw, y = a.y1 + (k / c.columns) * ch;
      EXPECT_EQ(box_of(h), (Box{x, y, x + cw - 3, y + ch - 3})) << "window " << h;
      EXPECT_EQ(WIN[h].GRAVITY, k + 1) << "raised in handle order";
      EXPECT_FALSE(WIN[h].MINIMIZED);
    }
    EXPECT_EQ(ACTIVEWINDOW, 2 * c.n - 1);
  }
}

TEST_F(Arrange, FiveWindowsLeaveTheBottomRightCellEmpty) {
  for (uint16_t h = 1; h <= 5; ++h) app_window(h, {0, 0, W - 1, H - 1});
  TILE_WINDOWS();
  const Box a = area();
  EXPECT_EQ(WIN[1].Y1, WIN[2].Y1);
  EXPECT_LT(WIN[1].X1, WIN[2].X1);
  EXPECT_EQ(WIN[3].X1, WIN[1].X1);
  EXPECT_EQ(WIN[5].X1, a.x1) << "the last window starts the bottom row";
  EXPECT_GT(WIN[5].Y1, WIN[3].Y2);
  EXPECT_LT(WIN[5].X2, WIN[2].X1) << "nothing in the cell to its right";
}

TEST_F(Arrange, TwoWindowsShareOneColumn) {
  app_window(1, {10, 10, 109, 109});
  app_window(2, {0, 0, W - 1, H - 1});
  TILE_WINDOWS();
  const Box a = area();
  const int32_t half = (a.y2 - a.y1 + 1) / 2;
  EXPECT_EQ(box_of(2), (Box{a.x1, a.y1 + half, a.x2 - 2, a.y1 + 2 * half - 3}));
  EXPECT_EQ(WIN[1].X2 - WIN[1].X1 + 1, 100) << "a smaller window keeps its width";
}

// A window smaller than its cell keeps that size and is centred in the
// cell; one whose minimum is larger than the cell grows to it and is slid
// back inside the desktop.
TEST_F(Arrange, SmallWindowsAreCentredAndMinimumSizesHold) {
  app_window(1, {0, 0, 199, 99});
  app_window(2, {0, 0, W - 1, H - 1});
  app_window(3, {0, 0, W - 1, H - 1});
  app_window(4, {0, 0, W - 1, H - 1});
  WIN[4].MINXSIZE = 500, WIN[4].MINYSIZE = 300;
  TILE_WINDOWS();
  const Box a = area();
  const int32_t cw = (a.x2 - a.x1 + 1) / 2, ch = (a.y2 - a.y1 + 1) / 2;
  const int32_t dx = (cw - 2 - 200) / 2, dy = (ch - 2 - 100) / 2;
  EXPECT_EQ(box_of(1), (Box{a.x1 + dx, a.y1 + dy, a.x1 + dx + 199, a.y1 + dy + 99}));
  EXPECT_EQ(WIN[4].X2 - WIN[4].X1 + 1, 500);
  EXPECT_EQ(WIN[4].Y2 - WIN[4].Y1 + 1, 300);
  EXPECT_EQ(WIN[4].X2, BACKX2) << "slid back from past the right edge";
  EXPECT_EQ(WIN[4].Y2, BACKY2);
}

TEST_F(Arrange, TilingFewerThanTwoArrangedWindowsDoesNothing) {
  app_window(1, {10, 10, 99, 99});
  WIN[1].MINIMIZED = true;
  put_window(2, 200, 10, 299, 99, 2);              // kind 0
  put_window(3, 300, 10, 399, 99, 3, WF_PANEL);    // a panel
  app_window(4, {400, 10, 499, 99});
  WIN[4].WORKSPACE = 2;                            // another workspace
  ACTIVEWINDOW = 2;
  const PresentRecorder shown;
  TILE_WINDOWS();
  EXPECT_TRUE(shown.shown().empty()) << "nothing redrawn";
  EXPECT_EQ(box_of(1), (Box{10, 10, 99, 99}));
  EXPECT_TRUE(WIN[1].MINIMIZED);
  EXPECT_EQ(ACTIVEWINDOW, 2);
  EXPECT_EQ(gravities({1, 2, 3, 4}), (std::vector<int>{1, 2, 3, 4}));
}

// Panels, kind-0 windows and other workspaces' windows stay where they are
// and keep their order among themselves; a hidden arranged window gets a
// cell and stays hidden; windows on every workspace take part.
TEST_F(Arrange, OnlyArrangedWindowsMove) {
  put_window(1, 5, 5, 54, 54, 5);                  // kind 0
  app_window(2, {0, 0, W - 1, H - 1});
  put_window(3, 60, 5, 109, 54, 1, WF_PANEL);
  app_window(4, {0, 0, W - 1, H - 1});
  WIN[4].HIDDEN = true;
  app_window(5, {120, 5, 169, 54});
  WIN[5].WORKSPACE = 3;
  WIN[5].GRAVITY = 3;
  app_window(6, {0, 0, W - 1, H - 1});
  WIN[6].WORKSPACE = 0;
  WIN[6].GRAVITY = 2;
  WIN[2].GRAVITY = 6;
  TILE_WINDOWS();
  EXPECT_EQ(box_of(1), (Box{5, 5, 54, 54}));
  EXPECT_EQ(box_of(3), (Box{60, 5, 109, 54}));
  EXPECT_EQ(box_of(5), (Box{120, 5, 169, 54}));
  const Box a = area();
  EXPECT_EQ(WIN[2].X1, a.x1);
  EXPECT_EQ(WIN[6].Y1, WIN[2].Y2 + 3) << "the third arranged window starts the second row";
  EXPECT_TRUE(WIN[4].HIDDEN);
  EXPECT_GT(WIN[4].X1, WIN[2].X2);
  EXPECT_EQ(ACTIVEWINDOW, 6);
  const std::vector<int> g = gravities({1, 2, 3, 4, 5, 6});
  EXPECT_LT(g[4], g[0]) << "the other workspace's window stays below the kind-0 one";
  EXPECT_LT(g[2], g[4]);
  EXPECT_LT(g[1], g[3]);
  EXPECT_LT(g[3], g[5]);
  EXPECT_GT(g[5], g[0]) << "the arranged windows end above the rest";
}

// ------------------------------------------------------------- cascading

TEST_F(Arrange, CascadingMakesAStaircaseOfTheNormalSizes) {
  for (uint16_t h : {2, 4, 7}) {
    app_window(h, {50, 60, 149, 159});
    WIN[h].RESTORESIZEPROC = size_300_by_200;
  }
  WIN[4].MINIMIZED = true;
  WIN[2].GRAVITY = 3, WIN[4].GRAVITY = 2, WIN[7].GRAVITY = 1;
  CASCADE_WINDOWS();
  const Box a = area();
  EXPECT_EQ(box_of(2), (Box{a.x1, a.y1, a.x1 + 300, a.y1 + 200})) << "301 x 201: corners 300 apart";
  EXPECT_EQ(box_of(4), (Box{a.x1 + 10, a.y1 + 10, a.x1 + 310, a.y1 + 210}));
  EXPECT_EQ(box_of(7), (Box{a.x1 + 20, a.y1 + 20, a.x1 + 320, a.y1 + 220}));
  EXPECT_FALSE(WIN[4].MINIMIZED);
  EXPECT_EQ(ACTIVEWINDOW, 7);
  EXPECT_EQ(gravities({2, 4, 7}), (std::vector<int>{1, 2, 3}));
}

// Without a size procedure a window keeps the size it has.
TEST_F(Arrange, CascadingAWindowWithoutSizeProcedureKeepsItsSize) {
  app_window(1, {300, 200, 419, 289});
  CASCADE_WINDOWS();
  const Box a = area();
  EXPECT_EQ(box_of(1), (Box{a.x1, a.y1, a.x1 + 119, a.y1 + 89}));
}

// Cut at the area's right and bottom edges, widened again to the minimum,
// and slid back inside the desktop.
TEST_F(Arrange, CascadingCutsAtTheAreaAndKeepsTheMinimum) {
  app_window(1, {0, 0, 99, 99});
  WIN[1].RESTORESIZEPROC = size_huge;
  app_window(2, {0, 0, 99, 99});
  WIN[2].RESTORESIZEPROC = size_300_by_200;
  WIN[2].MINXSIZE = W + 40;
  CASCADE_WINDOWS();
  const Box a = area();
  EXPECT_EQ(box_of(1), (Box{a.x1, a.y1, a.x2, a.y2}));
  EXPECT_EQ(WIN[2].X2 - WIN[2].X1 + 1, W + 40);
  EXPECT_EQ(WIN[2].X1, BACKX1) << "too wide for the desktop: sticks out at the right";
}

TEST_F(Arrange, CascadingWithNothingToArrangeStillRedraws) {
  put_window(1, 10, 10, 99, 99, 1);
  const PresentRecorder shown;
  CASCADE_WINDOWS();
  EXPECT_FALSE(shown.shown().empty());
  EXPECT_EQ(box_of(1), (Box{10, 10, 99, 99}));
}

// ---------------------------------------------------- next and previous

TEST_F(Arrange, NextAndPreviousGoRoundTheCycledWindows) {
  struct Case {
    const char* name;
    uint16_t active, next, previous;
  };
  // 1 kind 0, 3 and 5 and 128 cycled, 4 minimized, 6 a panel, 7 another
  // workspace, 9 hidden (cycled).
  const Case cases[] = {
      {"from a cycled window", 3, 5, 128},
      {"past the minimized, panel and other workspace", 5, 9, 3},
      {"from the last handle round to the first", 128, 3, 9},
      {"from a kind-0 window", 1, 3, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool forward : {true, false}) {
      reset_windows();
      BACKX2 = W - 1, BACKY2 = H - 1;
      put_window(1, 0, 0, 49, 49, 1);
      for (uint16_t h : {3, 4, 5, 7, 9, 128}) app_window(h, {0, 0, 49, 49});
      put_window(6, 0, 0, 49, 49, 6, WF_PANEL);
      WIN[6].WINKIND = 1;
      WIN[4].MINIMIZED = true;
      WIN[7].WORKSPACE = 2;
      WIN[9].HIDDEN = true;
      WIN[128].GRAVITY = 10;
      ACTIVEWINDOW = c.active;
      forward ? NEXT_WINDOW() : PREVIOUS_WINDOW();
      const uint16_t want = forward ? c.next : c.previous;
      EXPECT_EQ(ACTIVEWINDOW, want) << (forward ? "next" : "previous");
      EXPECT_EQ(WIN[want].GRAVITY, FINDHIGHESTGRAVITY()) << "raised";
    }
  }
}

TEST_F(Arrange, NextDoesNothingWhileModalOrWithNoActiveWindow) {
  app_window(1, {0, 0, 49, 49}, WF_MODAL);
  app_window(2, {60, 0, 109, 49});
  for (const uint16_t active : {uint16_t{1}, uint16_t{0}}) {
    ACTIVEWINDOW = active;
    const PresentRecorder shown;
    NEXT_WINDOW();
    PREVIOUS_WINDOW();
    EXPECT_EQ(ACTIVEWINDOW, active);
    EXPECT_TRUE(shown.shown().empty());
    EXPECT_EQ(gravities({1, 2}), (std::vector<int>{1, 2}));
  }
}

TEST_F(Arrange, TheOnlyCycledWindowIsActivatedAgain) {
  app_window(1, {0, 0, 49, 49});
  put_window(2, 60, 0, 109, 49, 2);
  ACTIVEWINDOW = 1;
  const PresentRecorder shown;
  NEXT_WINDOW();
  EXPECT_EQ(ACTIVEWINDOW, 1);
  EXPECT_EQ(gravities({1, 2}), (std::vector<int>{2, 1})) << "restacked on top";
  EXPECT_FALSE(shown.shown().empty()) << "and redrawn";
}

// -------------------------------------------------------------- workspaces

// The desktop shows the windows of the new workspace and those on every
// workspace, and the top one of them becomes active; a workspace with no
// window leaves the active window as it was.
TEST_F(Arrange, SwitchingWorkspacesShowsTheirWindows) {
  const uint32_t back = BACKGROUNDCOLOR;
  app_window(1, {10, 10, 109, 109});     // workspace 1
  WIN[1].GRAVITY = 4;
  app_window(2, {200, 10, 299, 109});    // workspace 2
  WIN[2].WORKSPACE = 2;
  app_window(3, {400, 10, 499, 109});    // every workspace
  WIN[3].WORKSPACE = 0;
  app_window(4, {10, 200, 109, 299});    // workspace 2, below 2
  WIN[4].WORKSPACE = 2;
  WIN[4].GRAVITY = 1;
  ACTIVEWINDOW = 1;
  REDRAWWINDOWS();
  auto shows_window = [&](uint16_t h) { return surface_.pixel(WIN[h].X1 + 50, WIN[h].Y1 + 50) != back; };

  SETACTIVEWORKSPACE(2);
  EXPECT_EQ(ACTIVEWORKSPACE, 2);
  EXPECT_FALSE(shows_window(1));
  EXPECT_TRUE(shows_window(2));
  EXPECT_TRUE(shows_window(3));
  EXPECT_TRUE(shows_window(4));
  EXPECT_EQ(ACTIVEWINDOW, 3) << "the top window of those shown";

  WIN[3].WORKSPACE = 2;
  SETACTIVEWORKSPACE(5);
  EXPECT_EQ(ACTIVEWORKSPACE, 5);
  for (uint16_t h = 1; h <= 4; ++h) EXPECT_FALSE(shows_window(h)) << h;
  EXPECT_EQ(ACTIVEWINDOW, 3) << "nothing to activate";

  SETACTIVEWORKSPACE(1);
  EXPECT_TRUE(shows_window(1));
  EXPECT_FALSE(shows_window(2));
  EXPECT_EQ(ACTIVEWINDOW, 1);
}

TEST_F(Arrange, SwitchingWorkspacesUnderAModalWindowKeepsItActive) {
  app_window(1, {10, 10, 109, 109}, WF_MODAL);
  app_window(2, {200, 10, 299, 109});
  WIN[2].WORKSPACE = 2;
  ACTIVEWINDOW = 1;
  SETACTIVEWORKSPACE(2);
  EXPECT_EQ(ACTIVEWORKSPACE, 2);
  EXPECT_EQ(ACTIVEWINDOW, 1);
  EXPECT_NE(surface_.pixel(250, 60), BACKGROUNDCOLOR) << "the desktop shows workspace 2";
}

}  // namespace

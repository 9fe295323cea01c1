// Lines, rectangle outlines and ellipses: the exact pixel order of lines,
// clipping that cuts a line without moving it, and the dashed ellipse that
// saves and restores what lies under it at every depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "gravlin/gravlin.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using gravlin::MAXX;
using gravlin::MAXY;
using gravlin::MINX;
using gravlin::MINY;

struct Plot {
  int32_t x, y;
  uint32_t colour;
  bool operator==(const Plot&) const = default;
  friend void PrintTo(const Plot& p, std::ostream* out) { *out << "(" << p.x << "," << p.y << ":" << p.colour << ")"; }
};
using Point = std::pair<int32_t, int32_t>;

// A plain clipped pixel store through the row table: the per-pixel reference.
void reference_put_clip(int32_t x, int32_t y, uint32_t colour) {
  if (x < MINX || x > MAXX || y < MINY || y > MAXY) return;
  std::memcpy(gravlin::VRBUFF_ADDR[y] + x * gravlin::BYTESPERPIXEL, &colour, gravlin::BYTESPERPIXEL);
}

// Records every PUTPIXELCLIP call and hands it on to the routine below,
// unless it only records.
struct PlotRecorder {
  enum Mode { FORWARD, RECORD_ONLY };
  explicit PlotRecorder(Mode mode = FORWARD) : saved(gravlin::PUTPIXELCLIP) {
    plots.clear();
    below = mode == FORWARD ? saved : nullptr;
    gravlin::PUTPIXELCLIP = [](int32_t x, int32_t y, uint32_t colour) {
      plots.push_back({x, y, colour});
      if (below) below(x, y, colour);
    };
  }
  ~PlotRecorder() { gravlin::PUTPIXELCLIP = saved; }
  PlotRecorder(const PlotRecorder&) = delete;
  PlotRecorder& operator=(const PlotRecorder&) = delete;

  static std::vector<Point> points() {
    std::vector<Point> p;
    for (const Plot& q : plots) p.emplace_back(q.x, q.y);
    return p;
  }
  static inline std::vector<Plot> plots;
  static inline gravlin::TPUTPIXEL below;
  gravlin::TPUTPIXEL saved;
};

// A screen at a depth with the depth's routines bound; slots a test replaces
// are bound again afterwards.
class Screen {
 public:
  explicit Screen(int depth, int w = 64, int h = 48) : surface_(depth, w, h, 3) {
    adopt(surface_);
    put_ = gravlin::PUTPIXELCLIP;
    get_ = gravlin::GETPIXEL;
    hline_ = gravlin::DRAWHLINE;
    hlineclip_ = gravlin::DRAWHLINECLIP;
    vline_ = gravlin::DRAWVLINE;
    vlineclip_ = gravlin::DRAWVLINECLIP;
  }
  ~Screen() {
    gravlin::PUTPIXELCLIP = put_;
    gravlin::GETPIXEL = get_;
    gravlin::DRAWHLINE = hline_;
    gravlin::DRAWHLINECLIP = hlineclip_;
    gravlin::DRAWVLINE = vline_;
    gravlin::DRAWVLINECLIP = vlineclip_;
    gravlin::ELLIPSEDRAWPOINTS = nullptr;
    gravlin::ELLIPSE(0, 0, 1, 1, 0, 3);  // drops a store a test left behind
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  GuardedSurface& surface() { return surface_; }

 private:
  GuardedSurface surface_;
  gravlin::TPUTPIXEL put_;
  gravlin::TGETPIXEL get_;
  gravlin::TDRAWHLINE hline_, hlineclip_;
  gravlin::TDRAWVLINE vline_, vlineclip_;
};

// Sets the clip window for a scope (the clip stack is not involved).
class ClipWindow {
 public:
  explicit ClipWindow(const gravlin::TCLIPRECT& w) : saved_{MINX, MINY, MAXX, MAXY} {
    MINX = w.MINX, MINY = w.MINY, MAXX = w.MAXX, MAXY = w.MAXY;
  }
  ~ClipWindow() { MINX = saved_.MINX, MINY = saved_.MINY, MAXX = saved_.MAXX, MAXY = saved_.MAXY; }
  ClipWindow(const ClipWindow&) = delete;
  ClipWindow& operator=(const ClipWindow&) = delete;

 private:
  gravlin::TCLIPRECT saved_;
};

// The line algorithm as a plain incremental walk, every step plotted.
std::vector<Point> bresenham(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int32_t sx = x1 > x2 ? -1 : 1, sy = y1 > y2 ? -1 : 1;
  const bool xmajor = dy <= dx;
  int32_t count = (xmajor ? dx : dy) + 1;
  int32_t d = xmajor ? 2 * dy - dx : 2 * dx - dy;
  const int32_t straight = xmajor ? 2 * dy : 2 * dx, diagonal = xmajor ? 2 * (dy - dx) : 2 * (dx - dy);
  std::vector<Point> out;
  for (int32_t x = x1, y = y1; count > 0; --count) {
    out.emplace_back(x, y);
    if (d < 0) {
      d += straight;
      (xmajor ? x : y) += xmajor ? sx : sy;
    } else {
      d += diagonal;
      x += sx;
      y += sy;
    }
  }
  return out;
}

std::vector<Point> inside_window(const std::vector<Point>& line) {
  std::vector<Point> out;
  for (const Point& p : line)
    if (MINX <= p.first && p.first <= MAXX && MINY <= p.second && p.second <= MAXY) out.push_back(p);
  return out;
}

// ------------------------------------------------------------------ LINE

struct LineCase {
  const char* name;
  int32_t x1, y1, x2, y2;
  std::vector<Point> pixels;  // in drawing order
};

TEST(Line, DrawsTheExactPixelsInOrder) {
  const LineCase cases[] = {
      {"single point", 5, 5, 5, 5, {{5, 5}}},
      {"horizontal", 2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {"vertical upwards", 4, 6, 4, 2, {{4, 6}, {4, 5}, {4, 4}, {4, 3}, {4, 2}}},
      {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"anti-diagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      {"shallow", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"shallow reversed", 3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {"shallow longer", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {"steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {"steep leftwards", 3, 0, 1, 5, {{3, 0}, {3, 1}, {2, 2}, {2, 3}, {1, 4}, {1, 5}}},
  };
  Screen screen(16);
  for (const LineCase& c : cases) {
    PlotRecorder rec;
    gravlin::LINE(c.x1, c.y1, c.x2, c.y2, 0x1234);
    EXPECT_EQ(PlotRecorder::points(), c.pixels) << c.name;
    for (const Plot& p : PlotRecorder::plots) EXPECT_EQ(p.colour, 0x1234u) << c.name;
  }
}

TEST(Line, MatchesTheIncrementalWalkAndClippingOnlyCutsIt) {
  Screen screen(8, 64, 48);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> coord(-80, 140);
  const gravlin::TCLIPRECT windows[] = {{0, 0, 63, 47}, {10, 7, 40, 30}, {20, 20, 20, 25}, {30, 10, 29, 40}};
  for (const gravlin::TCLIPRECT& w : windows) {
    ClipWindow clip(w);
    for (int n = 0; n < 400; ++n) {
      const int32_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
      PlotRecorder rec;
      gravlin::LINE(x1, y1, x2, y2, 9);
      ASSERT_EQ(PlotRecorder::points(), inside_window(bresenham(x1, y1, x2, y2)))
          << x1 << "," << y1 << " to " << x2 << "," << y2 << " in " << w.MINX << "," << w.MINY << "," << w.MAXX
          << "," << w.MAXY;
    }
  }
}

// Far-away end points: the line is walked exactly, only across the clip
// window, and the part seen equals a short line of the same slope.
TEST(Line, EndsFarOutsideTheScreenDrawTheSameLineQuickly) {
  Screen screen(32, 64, 48);
  struct Far {
    int32_t x1, y1, x2, y2;  // huge line
    int32_t sx1, sy1, sx2, sy2;  // a short line on the same pixels near the screen
  };
  const Far cases[] = {
      {INT32_MIN, 3, INT32_MAX, 3, -100, 3, 100, 3},
      {5, INT32_MAX, 5, INT32_MIN, 5, 100, 5, -100},
      {-1000000000, -1000000000, 1000000000, 1000000000, -100, -100, 100, 100},
      {-2000000000, -1000000000, 2000000000, 1000000000, -200, -100, 200, 100},
      {2000000000, 1000000000, -2000000000, -1000000000, 200, 100, -200, -100},
      {-1000000000, 2000000000, 1000000000, -2000000000, -100, 200, 100, -200},
  };
  for (const Far& c : cases) {
    PlotRecorder rec;
    gravlin::LINE(c.x1, c.y1, c.x2, c.y2, 1);
    const std::vector<Point> seen = PlotRecorder::points();
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(seen, inside_window(bresenham(c.sx1, c.sy1, c.sx2, c.sy2))) << c.x1 << "," << c.y1;
  }
  PlotRecorder rec;
  gravlin::LINE(INT32_MIN, INT32_MIN, INT32_MIN + 5, INT32_MAX, 1);
  EXPECT_TRUE(PlotRecorder::plots.empty()) << "a line that misses the window visits nothing";
}

// The bound pixel routine of each depth is drawn in place; what lands on the
// screen must be what the per-pixel walk through the slot draws.
class LineInPlace : public ::testing::TestWithParam<int> {};

TEST_P(LineInPlace, DrawsWhatThePixelWalkDraws) {
  Screen screen(GetParam(), 64, 48);
  GuardedSurface& s = screen.surface();
  std::mt19937 rng(11);
  std::uniform_int_distribution<int32_t> coord(-70, 130);
  const gravlin::TCLIPRECT windows[] = {{0, 0, 63, 47}, {7, 5, 50, 33}};
  for (const gravlin::TCLIPRECT& w : windows) {
    ClipWindow clip(w);
    for (int n = 0; n < 200; ++n) {
      const int32_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
      const uint32_t colour = static_cast<uint32_t>(rng()) & gravlin::GETMAXCOLOR;
      s.scribble(static_cast<uint32_t>(n));
      gravlin::LINE(x1, y1, x2, y2, colour);
      const std::vector<uint8_t> drawn = s.bytes();
      s.scribble(static_cast<uint32_t>(n));
      {
        PlotRecorder rec(PlotRecorder::RECORD_ONLY);
        gravlin::LINE(x1, y1, x2, y2, colour);
      }
      for (const Plot& p : PlotRecorder::plots) reference_put_clip(p.x, p.y, p.colour);
      ASSERT_EQ(drawn, s.bytes()) << x1 << "," << y1 << " to " << x2 << "," << y2;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, LineInPlace, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

// -------------------------------------------------------------- RECTANGLE

struct RunCall {
  char kind;  // h, v, H, V (capitals: the clipped slots)
  int32_t a, b, c;
  uint32_t colour;
  bool operator==(const RunCall&) const = default;
};
std::vector<RunCall> runs;

TEST(Rectangle, DrawsTopBottomLeftRightThroughTheRunSlots) {
  Screen screen(16);
  runs.clear();
  gravlin::DRAWHLINE = [](int32_t x1, int32_t x2, int32_t y, uint32_t c) { runs.push_back({'h', x1, x2, y, c}); };
  gravlin::DRAWVLINE = [](int32_t x, int32_t y1, int32_t y2, uint32_t c) { runs.push_back({'v', x, y1, y2, c}); };
  gravlin::DRAWHLINECLIP = [](int32_t x1, int32_t x2, int32_t y, uint32_t c) { runs.push_back({'H', x1, x2, y, c}); };
  gravlin::DRAWVLINECLIP = [](int32_t x, int32_t y1, int32_t y2, uint32_t c) { runs.push_back({'V', x, y1, y2, c}); };
  gravlin::RECTANGLE(2, 3, 9, 7, 5);
  gravlin::RECTANGLE(4, 1, 4, 6, 6);  // a single column, twice
  gravlin::RECTANGLECLIP(-5, -2, 70, 60, 7);
  const std::vector<RunCall> expected{
      {'h', 2, 9, 3, 5},   {'h', 2, 9, 7, 5},   {'v', 2, 3, 7, 5},   {'v', 9, 3, 7, 5},
      {'h', 4, 4, 1, 6},   {'h', 4, 4, 6, 6},   {'v', 4, 1, 6, 6},   {'v', 4, 1, 6, 6},
      {'H', -5, 70, -2, 7}, {'H', -5, 70, 60, 7}, {'V', -5, -2, 60, 7}, {'V', 70, -2, 60, 7},
  };
  EXPECT_EQ(runs, expected);
}

// ---------------------------------------------------------------- ELLIPSE

TEST(Ellipse, UnitCirclePlotsTheFourNeighboursTwice) {
  Screen screen(32);
  PresentRecorder shown;
  PlotRecorder rec;
  gravlin::ELLIPSE(10, 20, 1, 1, 77, 1);
  const std::vector<Point> expected{{10, 21}, {10, 21}, {10, 19}, {10, 19}, {11, 20}, {9, 20}, {11, 20}, {9, 20}};
  EXPECT_EQ(PlotRecorder::points(), expected);
  for (const Plot& p : PlotRecorder::plots) EXPECT_EQ(p.colour, 77u);
  EXPECT_TRUE(shown.shown().empty()) << "mode 1 presents nothing";
  PlotRecorder::plots.clear();
  gravlin::ELLIPSE(10, 20, 0, 5, 77, 1);
  gravlin::ELLIPSE(10, 20, 5, 0, 77, 2);
  EXPECT_TRUE(PlotRecorder::plots.empty());
  EXPECT_EQ(gravlin::STOREDELLIPSE, nullptr) << "a flat ellipse saves nothing";
}

// Follows an outline centred on (0, 0) point by point without storing it:
// the first point of each step walks the first quadrant, the other three
// must be its mirror images.
struct ArcProbe {
  static inline int32_t rx, ry;
  static inline int64_t calls, mirror_faults, jumps;
  static inline Point first, last;
  static inline double worst;  // largest distance from the true curve, in pixels

  explicit ArcProbe(int32_t a, int32_t b) {
    rx = a, ry = b, calls = mirror_faults = jumps = 0, worst = 0;
    gravlin::PUTPIXELCLIP = [](int32_t x, int32_t y, uint32_t) {
      const int64_t k = calls++ % 4;
      if (k != 0) {
        const Point mirrored[] = {{-last.first, last.second}, {last.first, -last.second}, {-last.first, -last.second}};
        mirror_faults += mirrored[k - 1] != Point{x, y};
        return;
      }
      if (calls == 1) first = {x, y};
      else {
        const int32_t dx = x - last.first, dy = last.second - y;
        jumps += !(dx >= 0 && dx <= 1 && dy >= 0 && dy <= 1 && dx + dy > 0);
      }
      last = {x, y};
      const double u = x / static_cast<double>(rx), v = y / static_cast<double>(ry);
      worst = std::max(worst, std::abs(std::sqrt(u * u + v * v) - 1.0) * std::min(rx, ry));
    };
  }
  ~ArcProbe() { gravlin::PUTPIXELCLIP = nullptr; }
  ArcProbe(const ArcProbe&) = delete;
  ArcProbe& operator=(const ArcProbe&) = delete;
};

// Runs from (0, ry) to (rx, 0) in unit steps, each point within a pixel of
// the true curve, mirrored into the other quadrants.
void expect_ellipse_outline(int32_t rx, int32_t ry) {
  ArcProbe probe(rx, ry);
  gravlin::ELLIPSE(0, 0, rx, ry, 1, 1);
  EXPECT_GT(ArcProbe::calls, 0) << rx << "x" << ry;
  EXPECT_EQ(ArcProbe::calls % 4, 0) << rx << "x" << ry;
  EXPECT_EQ(ArcProbe::mirror_faults, 0) << rx << "x" << ry;
  EXPECT_EQ(ArcProbe::jumps, 0) << rx << "x" << ry;
  EXPECT_EQ(ArcProbe::first, (Point{0, ry})) << rx << "x" << ry;
  EXPECT_EQ(ArcProbe::last, (Point{rx, 0})) << rx << "x" << ry;
  EXPECT_LE(ArcProbe::worst, 1.0) << rx << "x" << ry;
}

TEST(Ellipse, OutlineIsSymmetricConnectedAndOnTheCurve) {
  Screen screen(16);
  const std::pair<int32_t, int32_t> radii[] = {{1, 1}, {2, 7}, {7, 2}, {37, 5}, {5, 37}, {100, 100}, {1, 20}, {300, 299}};
  for (const auto& [rx, ry] : radii) expect_ellipse_outline(rx, ry);
}

// Radii whose terms no longer fit 32 bits (from about 1290) and, beyond
// 2^20, no longer fit 64 bits.
TEST(Ellipse, LargeRadiiKeepTheirShape) {
  Screen screen(16);
  const std::pair<int32_t, int32_t> radii[] = {{1500, 1300}, {50000, 3000}, {2000000, 1500000}};
  for (const auto& [rx, ry] : radii) expect_ellipse_outline(rx, ry);
}

TEST(Ellipse, DashesAlternateEveryFourSteps) {
  Screen screen(16, 200, 120);
  PlotRecorder rec;
  gravlin::ELLIPSE(100, 60, 50, 40, 0, 2);
  const std::vector<Plot>& p = PlotRecorder::plots;
  ASSERT_GT(p.size(), 64u);
  for (size_t i = 0; i < p.size(); ++i) {
    const size_t step = i / 4;
    ASSERT_EQ(p[i].colour, step % 8 < 4 ? 0u : gravlin::GETMAXCOLOR) << "point " << i;
  }
  EXPECT_EQ(gravlin::SEPS, static_cast<int32_t>(p.size()));
  gravlin::ELLIPSE(100, 60, 50, 40, 0, 3);
}

struct Geometry {
  int32_t cx, cy, rx, ry;
  gravlin::TCLIPRECT window;  // clip window of both calls
};

class EllipseRestore : public ::testing::TestWithParam<int> {};

TEST_P(EllipseRestore, SaveThenRestoreGivesBackEveryByte) {
  const Geometry cases[] = {
      {32, 24, 20, 15, {0, 0, 63, 47}},   // inside
      {5, 5, 1, 1, {0, 0, 63, 47}},       // axis points visited twice
      {0, 47, 30, 20, {0, 0, 63, 47}},    // across two screen edges
      {32, 24, 40, 30, {0, 0, 63, 47}},   // around the screen, mostly outside
      {32, 24, 20, 15, {25, 10, 50, 30}}, // cut by a clip window
      {32, 3010, 5000, 3000, {0, 0, 63, 47}},  // more steps than the usual store
  };
  Screen screen(GetParam());
  GuardedSurface& s = screen.surface();
  for (const Geometry& g : cases) {
    s.scribble(static_cast<uint32_t>(g.rx * 31 + g.cy));
    const std::vector<uint8_t> before = s.bytes();
    ClipWindow clip(g.window);
    gravlin::ELLIPSE(g.cx, g.cy, g.rx, g.ry, 0, 2);
    ASSERT_NE(gravlin::STOREDELLIPSE, nullptr);
    ASSERT_NE(s.bytes(), before) << "the dashed outline is on the screen";
    gravlin::ELLIPSE(g.cx, g.cy, g.rx, g.ry, 0, 3);
    EXPECT_EQ(gravlin::STOREDELLIPSE, nullptr);
    ASSERT_EQ(s.bytes(), before) << g.cx << "," << g.cy << " radii " << g.rx << "x" << g.ry;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, EllipseRestore, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

// A flat ellipse along a wide strip keeps more than 16384 points on the
// screen: the store grows to hold them all, and every point is drawn.
TEST(EllipseStore, HoldsMorePointsThanTheUsualCapacity) {
  Screen screen(32, 8500, 8);
  GuardedSurface& s = screen.surface();
  s.scribble(3);
  const std::vector<uint8_t> before = s.bytes();
  {
    PlotRecorder rec;
    gravlin::ELLIPSE(4250, 3, 4200, 3, 0, 2);
    EXPECT_GT(gravlin::SEPS, gravlin::STOREDELLIPSECAPACITY);
    EXPECT_EQ(static_cast<int32_t>(PlotRecorder::plots.size()), gravlin::SEPS);
  }
  gravlin::ELLIPSE(4250, 3, 4200, 3, 0, 3);
  EXPECT_EQ(s.bytes(), before);
}

TEST(EllipseStore, ASecondSaveReplacesTheFirstAndRestoreWithoutSaveIsHarmless) {
  Screen screen(16);
  GuardedSurface& s = screen.surface();
  s.scribble(5);
  const std::vector<uint8_t> clean = s.bytes();
  PresentRecorder shown;
  gravlin::ELLIPSE(20, 20, 10, 8, 0, 3);  // nothing saved yet
  EXPECT_EQ(s.bytes(), clean);
  EXPECT_TRUE(shown.shown().empty());

  gravlin::ELLIPSE(20, 20, 10, 8, 0, 2);
  const std::vector<uint8_t> first = s.bytes();
  gravlin::ELLIPSE(40, 25, 12, 9, 0, 2);  // replaces the first store (the sanitizer build sees no leak)
  gravlin::ELLIPSE(40, 25, 12, 9, 0, 3);
  EXPECT_EQ(s.bytes(), first) << "the second outline is gone, the first stays";
  EXPECT_EQ(gravlin::STOREDELLIPSE, nullptr);
  gravlin::ELLIPSE(40, 25, 12, 9, 0, 3);  // a second restore finds nothing
  EXPECT_EQ(s.bytes(), first);

  gravlin::ELLIPSEDRAWPOINTS = nullptr;  // as before any ellipse was drawn
  gravlin::ELLIPSE(20, 20, 10, 8, 0, 0);
  EXPECT_EQ(s.bytes(), first) << "mode 0 with no routine chosen draws nothing";
}

TEST(EllipsePresent, ModesTwoAndThreeShowTheBoxCutToTheClipWindow) {
  Screen screen(16);
  PresentRecorder shown;
  ClipWindow clip({5, 6, 50, 40});
  gravlin::ELLIPSE(10, 30, 20, 15, 0, 1);
  EXPECT_TRUE(shown.shown().empty());
  gravlin::ELLIPSE(10, 30, 20, 15, 0, 2);
  gravlin::ELLIPSE(10, 30, 20, 15, 0, 3);
  const std::vector<Presented> box{{5, 15, 26, 26}, {5, 15, 26, 26}};
  EXPECT_EQ(shown.shown(), box);
  shown.clear();
  // Entirely outside the clip window: nothing drawn, nothing presented
  // (the box would be inverted).
  gravlin::ELLIPSE(100, 30, 10, 5, 0, 2);
  gravlin::ELLIPSE(100, 30, 10, 5, 0, 3);
  gravlin::ELLIPSE(20, -30, 10, 5, 0, 2);
  gravlin::ELLIPSE(20, -30, 10, 5, 0, 3);
  EXPECT_TRUE(shown.shown().empty());
}

}  // namespace

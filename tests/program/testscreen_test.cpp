// The test screen at every depth against a picture computed from its drawing
// rules, and the speed measurement against a controllable clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "desktop/desktop.h"
#include "gravlin/gravlin.h"
#include "program/vtest.h"
#include "tests/support/input.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;

// ------------------------------------------------ the rules, written afresh

struct Channel {
  int top, shift;
  const uint8_t* pattern;
};

uint32_t scale(int level, int top) { return static_cast<uint32_t>((level * top + 127) / 255); }

uint32_t plain(int depth, int r, int g, int b) {
  switch (depth) {
    case 8: return static_cast<uint32_t>((r / 32) * 32 + (g / 32) * 4 + b / 64);
    case 15: return scale(r, 31) << 10 | scale(g, 31) << 5 | scale(b, 31);
    case 16: return scale(r, 31) << 11 | scale(g, 63) << 5 | scale(b, 31);
    default: return static_cast<uint32_t>(r << 16 | g << 8 | b);
  }
}

uint32_t dithered(int depth, int r, int g, int b, int dx, int dy) {
  if (depth > 16) return plain(depth, r, g, b);
  const Channel red = depth == 8 ? Channel{7, 5, gravlin::DITHERPATTERNR}
                                 : Channel{31, depth == 15 ? 10 : 11, gravlin::DITHERPATTERNR};
  const Channel green = depth == 8 ? Channel{7, 2, gravlin::DITHERPATTERNG}
                                   : Channel{depth == 15 ? 31 : 63, 5, gravlin::DITHERPATTERNG};
  const Channel blue = depth == 8 ? Channel{3, 0, gravlin::DITHERPATTERNB} : Channel{31, 0, gravlin::DITHERPATTERNB};
  const int p = (dy & 15) * 16 + (dx & 15);
  auto share = [p](const Channel& c, int level) {
    const int q = c.top * level / 256, rest = c.top * level % 256;
    return static_cast<uint32_t>(q + (c.pattern[p] < rest ? 1 : 0)) << c.shift;
  };
  return share(red, r) + share(green, g) + share(blue, b);
}

uint32_t white(int depth) {
  switch (depth) {
    case 8: return 0xFF;
    case 15: return 0x7FFF;
    case 16: return 0xFFFF;
    case 24: return 0xFFFFFF;
    default: return 0xFFFFFFFF;
  }
}

struct Picture {
  int w, h;
  std::vector<uint32_t> px;
  int cx1 = 0, cy1 = 0, cx2, cy2;  // the clip window the rules draw through
  Picture(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_)), cx2(w_ - 1), cy2(h_ - 1) {}
  void set(int x, int y, uint32_t c) {
    if (x >= cx1 && x <= cx2 && y >= cy1 && y <= cy2) px[static_cast<size_t>(y * w + x)] = c;
  }
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

// Bresenham as the line rule states it: x-major for dy <= dx, both ends drawn.
void line(Picture& pic, int x1, int y1, int x2, int y2, uint32_t c) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const bool xmajor = dy <= dx;
  const int count = (xmajor ? dx : dy) + 1;
  int d = xmajor ? 2 * dy - dx : 2 * dx - dy;
  const int sx = x1 > x2 ? -1 : 1, sy = y1 > y2 ? -1 : 1;
  int x = x1, y = y1;
  for (int i = 0; i < count; ++i) {
    pic.set(x, y, c);
    if (d < 0) {
      d += xmajor ? 2 * dy : 2 * dx;
      (xmajor ? x : y) += xmajor ? sx : sy;
    } else {
      d += xmajor ? 2 * (dy - dx) : 2 * (dx - dy);
      x += sx;
      y += sy;
    }
  }
}

Picture expected_screen(int depth, int w, int h) {
  Picture pic(w, h);
  const uint32_t g127 = plain(depth, 127, 127, 127), g191 = plain(depth, 191, 191, 191), wh = white(depth);
  line(pic, 0, 0, w - 1, h - 1, g127);
  line(pic, w - 1, 0, 0, h - 1, g127);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x % 10 == 0 || y % 10 == 0) pic.set(x, y, g127);
      if (x % 100 == 0 || y % 100 == 0) pic.set(x, y, g191);
    }
  for (int x = 0; x < w; ++x) pic.set(x, 0, wh), pic.set(x, h - 1, wh);
  for (int y = 0; y < h; ++y) pic.set(0, y, wh), pic.set(w - 1, y, wh);
  pic.cx1 = pic.cy1 = 1;
  pic.cx2 = w - 2;
  pic.cy2 = h - 2;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const int r = x, g = y, b = 255 - (x + y) / 2;
      pic.set(x + 10, y + 10, plain(depth, r, g, b));
      pic.set(x + 270, y + 10, dithered(depth, r, g, b, x, y));
    }
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 256; ++x) {
      const int v = 255 - x;
      pic.set(x + 10, y + 285, plain(depth, v, 0, 0));
      pic.set(x + 10, y + 305, dithered(depth, v, 0, 0, x, y));
      pic.set(x + 10, y + 345, plain(depth, 0, v, 0));
      pic.set(x + 10, y + 365, dithered(depth, 0, v, 0, x, y));
      pic.set(x + 10, y + 405, plain(depth, 0, 0, v));
      pic.set(x + 10, y + 425, dithered(depth, 0, 0, v, x, y));
      pic.set(x + 270, y + 285, plain(depth, v, v, v));
      pic.set(x + 270, y + 305, dithered(depth, v, v, v, x, y));
    }
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 90; ++x) {
      if (y % 2 == 0) pic.set(x + 540, y + 10, wh);
      if ((x + y) % 2 == 0) pic.set(x + 540, y + 80, wh);
      if (x % 2 == 0) pic.set(x + 540, y + 150, wh);
    }
  return pic;
}

// ------------------------------------------------------------------ tests

struct ScreenCase {
  int depth, w, h;
  friend void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.w << "x" << c.h << "x" << c.depth; }
};

class TestScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(TestScreen, EveryPixelFollowsTheDrawingRules) {
  const ScreenCase c = GetParam();
  ASSERT_EQ(desktop::FONT[0].GLYPHDATASIZE, 0) << "no font: the picture has no text to leave out";
  GuardedSurface s(c.depth, c.w, c.h, 12);
  adopt(s);
  vtest::TESTWIDTH = c.w;
  vtest::TESTHEIGHT = c.h;
  vtest::DRAWTESTSCREEN();
  const Picture want = expected_screen(c.depth, c.w, c.h);
  int wrong = 0;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (s.pixel(x, y) != want.at(x, y) && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << s.pixel(x, y) << ", want " << want.at(x, y);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(gravlin::MINX, 1) << "the drawing ends clipped inside the frame";
  EXPECT_EQ(gravlin::MAXY, c.h - 2);
  drop_mode();
}

INSTANTIATE_TEST_SUITE_P(Modes, TestScreen,
                         ::testing::Values(ScreenCase{8, 640, 480}, ScreenCase{15, 640, 480},
                                           ScreenCase{16, 640, 480}, ScreenCase{24, 640, 480},
                                           ScreenCase{32, 640, 480}, ScreenCase{16, 320, 240},
                                           ScreenCase{32, 101, 77}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "x" +
                                  std::to_string(info.param.depth);
                         });

TEST(SpeedMeasurement, CountsPresentationsForFiveSecondsAndRounds) {
  struct Case {
    uint32_t ms_per_frame;
    int32_t frames, fps;
  };
  static TestClock* clock;
  static uint32_t step;
  TestClock test_clock;
  clock = &test_clock;
  GuardedSurface s(16, 64, 48);
  adopt(s);
  gravlin::PRESENTHOOK = [](int32_t, int32_t, int32_t, int32_t) { clock->advance(step); };
  for (const Case c : {Case{80, 63, 13}, Case{81, 62, 12}, Case{5000, 1, 0}, Case{1, 5000, 1000}}) {
    step = c.ms_per_frame;
    vtest::MEASURESPEED();
    EXPECT_EQ(vtest::FRAMECOUNT, c.frames) << c.ms_per_frame << " ms a frame";
    EXPECT_EQ(vtest::FPS, c.fps) << c.ms_per_frame << " ms a frame";
    EXPECT_GE(vtest::NOWTIME - vtest::STARTTIME, 5000u);
  }
  gravlin::PRESENTHOOK = nullptr;
  drop_mode();
}

TEST(SpeedMeasurement, RoundsToTheNearestFramesPerSecond) {
  for (auto [frames, fps] : {std::pair{63, 13}, {62, 12}, {0, 0}, {2, 0}, {3, 1}, {300, 60}, {302, 60}, {303, 61}})
    EXPECT_EQ(vtest::FRAMESPERSECOND(frames), fps) << frames;
}

TEST(Blend, TheProgramsBlendRoundsDown) {
  uint8_t r, g, b;
  vtest::COMPUTEALPHA(0, 255, 255, 255, 0, 255, 127, r, g, b);
  EXPECT_EQ(r, 127);
  EXPECT_EQ(g, 127);
  EXPECT_EQ(b, 255);
}

}  // namespace

// Rubber-band outlines: a dashed rectangle or line over the screen whose
// removal gives back exactly the pixels it covered.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "gravlin/gravlin.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using Bytes = std::vector<uint8_t>;

// Plain pixel routines for a library built without its raster primitives.
void put_pixel_clip_reference(int32_t x, int32_t y, uint32_t colour) {
  if (y < gravlin::MINY || y > gravlin::MAXY || x < gravlin::MINX || x > gravlin::MAXX) return;
  std::memcpy(gravlin::VRBUFF_ADDR[y] + x * gravlin::BYTESPERPIXEL, &colour, gravlin::BYTESPERPIXEL);
}
uint32_t get_pixel_reference(int32_t x, int32_t y) {
  uint32_t v = 0;
  std::memcpy(&v, gravlin::VRBUFF_ADDR[y] + x * gravlin::BYTESPERPIXEL, gravlin::BYTESPERPIXEL);
  return v;
}

class Rubber : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int W = 48, H = 33, PAD = 2;
  void SetUp() override {
    surface_ = std::make_unique<GuardedSurface>(GetParam(), W, H, PAD);
    adopt(*surface_);
    if (!gravlin::PUTPIXELCLIP) gravlin::PUTPIXELCLIP = put_pixel_clip_reference;
    if (!gravlin::GETPIXEL) gravlin::GETPIXEL = get_pixel_reference;
    surface_->scribble(31);
    bpp_ = surface_->bytes_per_pixel();
    white_ = gravlin::GETMAXCOLOR & (bpp_ == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp_)) - 1);
  }
  void TearDown() override {
    gravlin::RESTORERECTANGLE();
    gravlin::RESTORELINE();
    surface_.reset();
  }
  GuardedSurface& s() const { return *surface_; }
  void set(Bytes& b, int x, int y, uint32_t v) const {
    std::memcpy(b.data() + y * s().pitch() + x * bpp_, &v, static_cast<size_t>(bpp_));
  }
  uint32_t dash(int v) const { return v % 8 < 4 ? 0 : white_; }
  // The screen with a dashed outline drawn over it; the columns are drawn
  // last and win the corners.
  Bytes with_outline(Bytes b, int x1, int y1, int x2, int y2) const {
    for (int x = x1; x <= x2; ++x) set(b, x, y1, dash(x)), set(b, x, y2, dash(x));
    for (int y = y1; y <= y2; ++y) set(b, x1, y, dash(y)), set(b, x2, y, dash(y));
    return b;
  }
  void set_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    gravlin::MINX = x1, gravlin::MINY = y1, gravlin::MAXX = x2, gravlin::MAXY = y2;
  }

  int bpp_ = 0;
  uint32_t white_ = 0;

 private:
  std::unique_ptr<GuardedSurface> surface_;
};

TEST_P(Rubber, StoreDrawsTheDashedOutlineAndRestoreGivesTheScreenBack) {
  const Bytes before = s().bytes();
  PresentRecorder shown;
  gravlin::STORERECTANGLE(5, 4, 30, 20);
  EXPECT_EQ(s().bytes(), with_outline(before, 5, 4, 30, 20));
  EXPECT_EQ(shown.shown(), (std::vector<Presented>{{5, 4, 26, 1}, {5, 20, 26, 1}, {5, 4, 1, 17}, {30, 4, 1, 17}}));
  EXPECT_EQ(gravlin::PX, 5);
  EXPECT_EQ(gravlin::PY2, 20);
  shown.clear();
  gravlin::RESTORERECTANGLE();
  EXPECT_EQ(s().bytes(), before);
  EXPECT_EQ(shown.shown(), (std::vector<Presented>{{5, 4, 26, 1}, {5, 20, 26, 1}, {5, 4, 1, 17}, {30, 4, 1, 17}}));
  EXPECT_EQ(gravlin::STORED1, nullptr);
  EXPECT_EQ(gravlin::STORED4, nullptr);
  shown.clear();
  gravlin::RESTORERECTANGLE();  // nothing shown: nothing to do
  EXPECT_TRUE(shown.shown().empty());
  EXPECT_EQ(s().bytes(), before);
}

TEST_P(Rubber, ASecondStoreMovesTheOutline) {
  const Bytes before = s().bytes();
  gravlin::STORERECTANGLE(2, 2, 20, 15);
  PresentRecorder shown;
  gravlin::STORERECTANGLE(10, 8, 40, 30);  // crosses the first outline
  EXPECT_EQ(s().bytes(), with_outline(before, 10, 8, 40, 30)) << "only the second outline is left";
  EXPECT_EQ(shown.shown().size(), 8u) << "the new edges, then the old ones";
  EXPECT_EQ(shown.shown()[4], (Presented{2, 2, 19, 1}));
  gravlin::STORERECTANGLE(10, 8, 40, 30);  // the same place again
  EXPECT_EQ(s().bytes(), with_outline(before, 10, 8, 40, 30));
  gravlin::RESTORERECTANGLE();
  EXPECT_EQ(s().bytes(), before);
}

TEST_P(Rubber, OutlinesAreCutToTheClipWindow) {
  const Bytes before = s().bytes();
  set_clip(10, 6, 40, 25);
  gravlin::STORERECTANGLE(0, 2, 30, 45);
  EXPECT_EQ(gravlin::PX, 10);
  EXPECT_EQ(gravlin::PY, 6);
  EXPECT_EQ(gravlin::PX2, 30);
  EXPECT_EQ(gravlin::PY2, 25);
  EXPECT_EQ(s().bytes(), with_outline(before, 10, 6, 30, 25));
  gravlin::STORERECTANGLE(41, 0, 47, 5);  // outside the window: the outline stays
  EXPECT_EQ(gravlin::PX, 10);
  EXPECT_EQ(s().bytes(), with_outline(before, 10, 6, 30, 25));
  set_clip(0, 0, 9, H - 1);  // the outline no longer meets the window: it stays, with its saved pixels
  gravlin::RESTORERECTANGLE();
  EXPECT_NE(gravlin::STORED1, nullptr);
  set_clip(0, 0, W - 1, H - 1);
  gravlin::RESTORERECTANGLE();
  EXPECT_EQ(s().bytes(), before);
}

// A window emptied by a rectangle that missed it meets no outline: the
// current one stays, and nothing beyond the screen is saved or drawn.
TEST_P(Rubber, AnEmptyClipWindowLeavesTheOutline) {
  const Bytes before = s().bytes();
  gravlin::STORERECTANGLE(2, 3, 20, 12);
  const Bytes outlined = s().bytes();
  gravlin::SETCLIPWINDOW(W + 5, 0, W + 20, H - 1);  // right of the screen: MINX > MAXX
  gravlin::STORERECTANGLE(0, 0, W + 10, H - 1);
  EXPECT_EQ(gravlin::PX, 2);
  EXPECT_EQ(gravlin::PX2, 20);
  EXPECT_EQ(s().bytes(), outlined);
  gravlin::UNSETCLIPWINDOW();
  gravlin::RESTORERECTANGLE();
  EXPECT_EQ(s().bytes(), before);
}

// Runs reaching the ends of the coordinate range draw their part inside the
// clip window and return.
TEST_P(Rubber, DashedRunsToTheCoordinateLimitsStop) {
  Bytes expected = s().bytes();
  for (int x = W - 3; x < W; ++x) set(expected, x, 4, dash(x));
  for (int y = 0; y < 2; ++y) set(expected, 7, y, dash(y));
  gravlin::SELECTHLINE(W - 3, 4, INT32_MAX);
  gravlin::SELECTVLINE(7, INT32_MIN, 1);
  EXPECT_EQ(s().bytes(), expected);
}

TEST_P(Rubber, TheDashPatternBelongsToTheScreenPosition) {
  const Bytes before = s().bytes();
  gravlin::STORERECTANGLE(3, 1, 20, 9);
  const uint32_t a = s().pixel(12, 1);
  gravlin::STORERECTANGLE(11, 1, 44, 30);
  EXPECT_EQ(s().pixel(12, 1), a);
  EXPECT_EQ(a, dash(12));
  gravlin::RESTORERECTANGLE();
  EXPECT_EQ(s().bytes(), before);
}

// The line outline follows LINE's pixel order: step i (from 1) is bright
// when i and 4 is non-zero.
TEST_P(Rubber, LineOutlinesDashByStepAndRestoreExactly) {
  const Bytes before = s().bytes();
  PresentRecorder shown;
  gravlin::STORELINE(2, 3, 14, 3);
  EXPECT_EQ(gravlin::STOREDLINESIZE, 13 * bpp_);
  gravlin::SELECTLINE(2, 3, 14, 3);
  Bytes expected = before;
  for (int i = 1; i <= 13; ++i) set(expected, 1 + i, 3, (i & 4) ? white_ : 0);
  EXPECT_EQ(s().bytes(), expected);
  gravlin::RESTORELINE();
  EXPECT_EQ(s().bytes(), before);
  EXPECT_EQ(gravlin::STOREDLINE, nullptr);
  EXPECT_EQ(shown.shown(), (std::vector<Presented>{{2, 3, 13, 1}, {2, 3, 13, 1}}));

  // LINE(3, 1, 0, 0) visits (3, 1), (2, 1), (1, 0), (0, 0).
  gravlin::STORELINE(3, 1, 0, 0);
  gravlin::SELECTLINE(3, 1, 0, 0);
  expected = before;
  set(expected, 3, 1, 0), set(expected, 2, 1, 0), set(expected, 1, 0, 0), set(expected, 0, 0, white_);
  EXPECT_EQ(s().bytes(), expected);
  gravlin::RESTORELINE();
  EXPECT_EQ(s().bytes(), before);

  // Steep, reversed and leaving the clip window on both ends.
  set_clip(5, 5, 30, 25);
  shown.clear();
  gravlin::STORELINE(40, 32, 1, 0);
  gravlin::SELECTLINE(40, 32, 1, 0);
  EXPECT_NE(s().bytes(), before);
  gravlin::RESTORELINE();
  EXPECT_EQ(s().bytes(), before);
  ASSERT_EQ(shown.shown().size(), 2u);
  EXPECT_EQ(shown.shown()[1], (Presented{5, 5, 26, 21})) << "the box cut to the clip window";
}

INSTANTIATE_TEST_SUITE_P(Depths, Rubber, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

TEST(RubberBox, FindMinMaxCoordSpansBothRectangles) {
  int32_t x1, y1, x2, y2;
  gravlin::FINDMINMAXCOORD(5, 9, 20, 30, 7, 2, 40, 25, x1, y1, x2, y2);
  EXPECT_EQ(x1, 5);
  EXPECT_EQ(y1, 2);
  EXPECT_EQ(x2, 40);
  EXPECT_EQ(y2, 30);
}

}  // namespace

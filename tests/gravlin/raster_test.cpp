// Raster primitives and the clip stack at every depth, through the slots a
// mode binds, on surfaces with padded rows that end at a guard page; and the
// virtual screen's sizes and clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <tuple>
#include <vector>

#include "gravlin/gravlin.h"
#include "gravlin/internal.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;

// Draws through the routines a mode has bound and compares the surface, byte for byte, with a
// Picture that was changed by plain pixel stores. The usual path is to scribble on the surface,
// copy it into a Picture, apply the expected pixels to the copy, make the real call and ask for
// the first difference. Since the copy includes row padding, a stray write there shows up too. The
// clip window is global state, so the fixtures adopt a surface before each test and drop the mode
// afterwards. The later tests check run fills in plain memory, the nesting of clip windows, and
// whole-screen clears.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Both corners are inclusive, so {4, 1, 4, 6} is one column of six pixels. A reversed rectangle
// contains no pixel, which is also how an empty clip window is expressed.
struct Rect {
  int32_t x1, y1, x2, y2;
  bool has(int32_t x, int32_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The expected picture: a copy of every byte of the surface, padding included,
// changed pixel by pixel.
class Picture {
 public:
  // Takes its copy at once, so it must be built after the scribble and before the call under test.
  // The surface is held by reference and has to outlive the picture.
  explicit Picture(const GuardedSurface& s) : s_(s), bytes_(s.bytes()) {}
  // Copies the first bytes of the colour in memory, which on a little-endian machine are its low
  // bytes: 0x0A0B0C0D at two bytes per pixel stores 0D 0C. Coordinates are not checked here; fill
  // passes only those on the surface.
  void set(int x, int y, uint32_t colour) {
    std::memcpy(&bytes_[static_cast<size_t>(y * s_.pitch() + x * s_.bytes_per_pixel())], &colour,
                static_cast<size_t>(s_.bytes_per_pixel()));
  }
  // Every pixel of the surface inside both rectangles gets the colour.
  void fill(Rect r, Rect clip, uint32_t colour) {
    // Walks the surface and not the rectangle, so corners at the 32-bit limits cost no extra time
    // and need no arithmetic that could overflow.
    for (int y = 0; y < s_.surface()->h; ++y)
      for (int x = 0; x < s_.surface()->w; ++x)
        if (r.has(x, y) && clip.has(x, y)) set(x, y, colour);
  }
  // Empty when the surface holds exactly this picture; else where it first differs.
  std::string difference() const {
    const std::vector<uint8_t> actual = s_.bytes();
    // The three-iterator form needs bytes_ to be at least as long as actual; both come from the
    // same surface's bytes().
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), bytes_.begin());
    if (a == actual.end()) return {};
    const auto at = static_cast<int>(a - actual.begin());
    std::ostringstream out;
    out << "first difference at byte " << at << " (row " << at / s_.pitch() << ", ";
    // With 37 pixels of two bytes, offsets 0 to 73 in a row are pixels and 74 onwards is padding;
    // offset 73 is reported as pixel 36.
    if (at % s_.pitch() >= s_.surface()->w * s_.bytes_per_pixel())
      out << "row padding";
    else
      out << "pixel " << at % s_.pitch() / s_.bytes_per_pixel();
    // The unary plus promotes the bytes to int, since a uint8_t would be printed as a character.
    out << "): actual " << +*a << ", expected " << +*e;
    return out.str();
  }

 private:
  const GuardedSurface& s_;
  std::vector<uint8_t> bytes_;
};

// A coordinate around a surface side of the given size: mostly near the
// surface, sometimes at the ends of the 32-bit range.
int32_t coordinate(std::mt19937& rng, int size) {
  // Two draws in ten land within three values of a 32-bit limit, where a width or an end computed
  // before clipping would overflow.
  switch (rng() % 10) {
    case 0: return kMin + static_cast<int32_t>(rng() % 3);
    case 1: return kMax - static_cast<int32_t>(rng() % 3);
    // For a side of 37 the remainder is 0 to 52, so the result is -8 to 44: up to eight pixels off
    // either end.
    default: return static_cast<int32_t>(rng() % static_cast<uint32_t>(size + 16)) - 8;
  }
}

// The corners are deliberately left unsorted, so reversed rectangles occur. Braces evaluate the
// four calls from left to right, which keeps the sequence the same for a given seed.
Rect any_rect(std::mt19937& rng, int w, int h) {
  return {coordinate(rng, w), coordinate(rng, h), coordinate(rng, w), coordinate(rng, h)};
}

// Rectangles that do not meet give a reversed result, not a normalised one. The clip test compares
// these values exactly, so SETCLIPWINDOW must produce the same reversed numbers.
Rect intersection(Rect a, Rect b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

class Raster : public ::testing::TestWithParam<DepthMmx> {
 protected:
  // The odd width makes runs end inside a word: at 8 bits a row is nine words and one byte.
  static constexpr int kW = 37, kH = 23, kPad = 5;

  void SetUp() override {
    saved_mmx_ = gravlin::USEMMX;
    // Set before adopt, because opening the mode binds the routines. TearDown restores it only
    // once the mode is gone.
    gravlin::USEMMX = GetParam().mmx ? 1 : 0;
    adopt(s_);
  }
  void TearDown() override {
    drop_mode();
    gravlin::USEMMX = saved_mmx_;
  }
  Rect screen() const { return {0, 0, kW - 1, kH - 1}; }
  Rect clip_window() const { return {gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY}; }
  // All 32 bits are random, so at lower depths the routines also have to cope with colour bits
  // that do not fit in a pixel.
  uint32_t colour(std::mt19937& rng) const { return static_cast<uint32_t>(rng()); }

  GuardedSurface s_{GetParam().depth, kW, kH, kPad};
  int32_t saved_mmx_ = 0;
};

// One drawing call over a rectangle, as the routine reads its corners.
using Draw = std::function<void(Rect, uint32_t)>;
// A draw takes the whole rectangle even if it reads only part of it, and covered narrows the
// expectation to match: for {2, 3, 9, 7} a horizontal line covers {2, 3, 9, 3}.
struct Routine {
  const char* name;
  Draw draw;
  Rect (*covered)(Rect);  // the pixels the routine is asked to set
};

Rect as_is(Rect r) { return r; }
Rect top_row(Rect r) { return {r.x1, r.y1, r.x2, r.y1}; }
Rect left_column(Rect r) { return {r.x1, r.y1, r.x1, r.y2}; }
Rect top_left(Rect r) { return {r.x1, r.y1, r.x1, r.y1}; }

// The lambdas look the slot up when they are called, so they reach whatever the current mode has
// bound, not what was bound when the list was built.
std::vector<Routine> clipped_routines() {
  return {
      {"PUTPIXELCLIP", [](Rect r, uint32_t c) { gravlin::PUTPIXELCLIP(r.x1, r.y1, c); }, top_left},
      {"DRAWHLINECLIP", [](Rect r, uint32_t c) { gravlin::DRAWHLINECLIP(r.x1, r.x2, r.y1, c); }, top_row},
      {"DRAWVLINECLIP", [](Rect r, uint32_t c) { gravlin::DRAWVLINECLIP(r.x1, r.y1, r.y2, c); }, left_column},
      {"DRAWBARCLIP", [](Rect r, uint32_t c) { gravlin::DRAWBARCLIP(r.x1, r.y1, r.x2, r.y2, c); }, as_is},
  };
}

std::vector<Routine> unclipped_routines() {
  return {
      {"PUTPIXEL", [](Rect r, uint32_t c) { gravlin::PUTPIXEL(r.x1, r.y1, c); }, top_left},
      {"DRAWHLINE", [](Rect r, uint32_t c) { gravlin::DRAWHLINE(r.x1, r.x2, r.y1, c); }, top_row},
      {"DRAWVLINE", [](Rect r, uint32_t c) { gravlin::DRAWVLINE(r.x1, r.y1, r.y2, c); }, left_column},
      {"DRAWBAR", [](Rect r, uint32_t c) { gravlin::DRAWBAR(r.x1, r.y1, r.x2, r.y2, c); }, as_is},
  };
}

// Random rectangles (reversed, off the surface, at the 32-bit limits) under
// random one- or two-level clip windows, some of them missing the surface.
TEST_P(Raster, ClippedRoutinesSetExactlyThePixelsInsideTheClipWindow) {
  // A fixed seed makes a failure repeatable. Runs that differ only in the MMX setting share it and
  // so see the same rectangles and colours.
  std::mt19937 rng(20240611u + static_cast<uint32_t>(GetParam().depth));
  for (const Routine& routine : clipped_routines()) {
    for (int i = 0; i < 400; ++i) {
      // Zero, one or two nested windows; with zero the window is the whole screen.
      const int levels = static_cast<int>(rng() % 3);
      Rect expected_window = screen();
      for (int l = 0; l < levels; ++l) {
        const Rect w = any_rect(rng, kW, kH);
        gravlin::SETCLIPWINDOW(w.x1, w.y1, w.x2, w.y2);
        expected_window = intersection(expected_window, w);
      }
      const Rect window = clip_window();
      // The window is checked before any drawing, because the expected picture is built from the
      // library's own values.
      ASSERT_EQ(std::tie(window.x1, window.y1, window.x2, window.y2),
                std::tie(expected_window.x1, expected_window.y1, expected_window.x2, expected_window.y2));
      const Rect r = any_rect(rng, kW, kH);
      const uint32_t c = colour(rng);
      s_.scribble(static_cast<uint32_t>(i));
      Picture expected(s_);
      expected.fill(routine.covered(r), window, c);
      routine.draw(r, c);
      const std::string diff = expected.difference();
      ASSERT_TRUE(diff.empty()) << routine.name << " (" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2
                                << ") in window (" << window.x1 << "," << window.y1 << ")-(" << window.x2 << ","
                                << window.y2 << "): " << diff;
      // Each window set above is taken off again, since the next round starts its expectation from
      // the whole screen. If an assertion leaves early, the leftovers go when the next mode is
      // opened.
      for (int l = 0; l < levels; ++l) gravlin::UNSETCLIPWINDOW();
      ASSERT_EQ(gravlin::CLIPSTACKPOS, 0);
    }
  }
}

// The unclipped forms trust their corners and ignore the clip window.
TEST_P(Raster, UnclippedRoutinesSetExactlyTheirPixels) {
  std::mt19937 rng(777u + static_cast<uint32_t>(GetParam().depth));
  // Only six pixels lie inside this window, so a routine that obeyed it would miss most of its
  // pixels and fail.
  gravlin::SETCLIPWINDOW(10, 5, 12, 6);
  for (const Routine& routine : unclipped_routines()) {
    for (int i = 0; i < 300; ++i) {
      int32_t xs[2] = {static_cast<int32_t>(rng() % kW), static_cast<int32_t>(rng() % kW)};
      int32_t ys[2] = {static_cast<int32_t>(rng() % kH), static_cast<int32_t>(rng() % kH)};
      // Unclipped routines need ordered corners that lie on the surface, so the random pairs are
      // sorted before use.
      std::sort(xs, xs + 2);
      std::sort(ys, ys + 2);
      const Rect r{xs[0], ys[0], xs[1], ys[1]};
      const uint32_t c = colour(rng);
      s_.scribble(static_cast<uint32_t>(i));
      Picture expected(s_);
      expected.fill(routine.covered(r), screen(), c);
      routine.draw(r, c);
      const std::string diff = expected.difference();
      ASSERT_TRUE(diff.empty()) << routine.name << " (" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2
                                << "): " << diff;
    }
  }
}

TEST_P(Raster, WholeSurfaceBarReachesTheLastByteBeforeTheGuardPage) {
  s_.scribble(3);
  Picture expected(s_);
  expected.fill(screen(), screen(), 0x89ABCDEF);
  gravlin::DRAWBAR(0, 0, kW - 1, kH - 1, 0x89ABCDEF);
  EXPECT_EQ(expected.difference(), "");
  // The span from kMin to kMax is 2^32 pixels, which no 32-bit width can hold, so the corners must
  // be cut before the size is taken. The second colour also has to replace the first everywhere.
  gravlin::DRAWBARCLIP(kMin, kMin, kMax, kMax, 0x01234567);
  expected.fill(screen(), screen(), 0x01234567);
  EXPECT_EQ(expected.difference(), "");
}

TEST_P(Raster, EmptyClipWindowDrawsNothing) {
  // MINX becomes 37 while MAXX stays 36, so no x can satisfy both.
  gravlin::SETCLIPWINDOW(kW, 0, kW + 10, kH);  // right of the surface
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 1) << "a missing rectangle is still saved, so its UNSETCLIPWINDOW pairs";
  s_.scribble(9);
  const std::vector<uint8_t> before = s_.bytes();
  // This x passes the left bound and fails the right one; the next call does the opposite.
  // Together they show that both bounds are tested.
  gravlin::PUTPIXELCLIP(kW, 0, 1);
  gravlin::PUTPIXELCLIP(0, 0, 1);
  gravlin::DRAWHLINECLIP(kMin, kMax, 0, 1);
  gravlin::DRAWVLINECLIP(kW, kMin, kMax, 1);
  gravlin::DRAWBARCLIP(kMin, kMin, kMax, kMax, 1);
  EXPECT_EQ(s_.bytes(), before);
}

TEST_P(Raster, GetPixelReadsTheTargetAndGivesZeroOutsideIt) {
  s_.scribble(5);
  gravlin::SETCLIPWINDOW(3, 4, 10, 8);
  struct Point {
    int32_t x, y;
    bool stored;
  };
  // (0, 0), (20, 2) and the last pixel lie outside the clip window and are still read: only the
  // edges of the target count, not the window.
  const Point points[] = {
      {3, 4, true},   {10, 8, true},       {0, 0, true},      {kW - 1, kH - 1, true}, {20, 2, true},
      {-1, 5, false}, {kW, 5, false},      {5, -1, false},    {5, kH, false},         {kMin, kMin, false},
      {kMax, 0, false}, {0, kMax, false},
  };
  for (const Point& p : points)
    EXPECT_EQ(gravlin::GETPIXEL(p.x, p.y), p.stored ? s_.pixel(p.x, p.y) : 0u) << p.x << "," << p.y;
}

TEST_P(Raster, GetPixelKnowsTheOffScreenBufferAsTheTarget) {
  s_.scribble(12);  // the screen rows past the buffer's hold something to misread
  gravlin::INITVIRTUALBUFFER(5, 4);
  gravlin::PUTPIXEL(4, 3, 0x01020304);
  gravlin::PUTPIXEL(0, 1, 0x0A0B0C0D);  // where (5, 0) would land when read past the row
  gravlin::SETCLIPWINDOW(0, 0, 1, 1);
  // Keeps the bytes a pixel can store: 0x04 at one byte, 0x0304 at two, 0x020304 at three. Four
  // bytes are handled apart because shifting a 32-bit value by 32 is undefined.
  EXPECT_EQ(gravlin::GETPIXEL(4, 3), 0x01020304u & (s_.bytes_per_pixel() == 4 ? ~0u : (1u << 8 * s_.bytes_per_pixel()) - 1));
  EXPECT_EQ(gravlin::GETPIXEL(5, 0), 0u) << "on the screen, but past the buffer's row";
  EXPECT_EQ(gravlin::GETPIXEL(0, 4), 0u);
  gravlin::UNSETCLIPWINDOW();
  gravlin::DONEVIRTUALBUFFER();
}

TEST_P(Raster, PixelsKeepTheLowBytesOfTheColourOnly) {
  gravlin::PUTPIXEL(4, 2, 0xFFFFFFFF);
  EXPECT_EQ(gravlin::GETPIXEL(4, 2), s_.bytes_per_pixel() == 4 ? 0xFFFFFFFFu : (1u << 8 * s_.bytes_per_pixel()) - 1);
  // Opening the mode cleared the surface, so anything but zero here means the store was wider than
  // one pixel.
  EXPECT_EQ(gravlin::GETPIXEL(5, 2), 0u) << "the neighbour stays cleared";
  EXPECT_EQ(gravlin::GETPIXEL(3, 2), 0u);
}

INSTANTIATE_TEST_SUITE_P(Depths, Raster, ::testing::ValuesIn(depths_with_and_without_mmx()), depth_mmx_name);

// Every store width the fills use, whichever the processor picks at run time,
// against pixel-by-pixel stores: each length, at each byte offset.
template <class P, class W>
void expect_fill_matches_pixel_stores(const char* what) {
  // The four colour bytes differ from each other and from the sentinel, so a fill that starts at
  // the wrong byte of the colour, or skips a byte, cannot pass.
  constexpr uint32_t kColour = 0xC3A59687;
  constexpr uint8_t kSentinel = 0x5B;
  std::vector<int> lengths{511, 512, 513, 1000};  // long runs may take another path
  for (int n = 0; n <= 80; ++n) lengths.push_back(n);
  // Four offsets put the start at each position within a 32-bit word, relative to the start of the
  // buffer.
  for (int offset = 0; offset < 4; ++offset)
    for (int n : lengths) {
      // Sentinels before the offset and in the eight bytes after the run reveal writes outside it.
      // A length of 0 must leave the whole buffer as it was.
      std::vector<uint8_t> actual(static_cast<size_t>(offset + n * P::BYTES + 8), kSentinel);
      std::vector<uint8_t> expected = actual;
      for (int k = 0; k < n; ++k) P::store(&expected[static_cast<size_t>(offset + k * P::BYTES)], kColour);
      gravlin::detail::fill_run<P, W>(actual.data() + offset, n, kColour);
      ASSERT_EQ(actual, expected) << what << ", " << P::BYTES << "-byte pixels, " << n << " at offset " << offset;
    }
}

// Names the store width itself, so the widths are compared no matter which one the drawing
// routines would choose.
template <class P>
void expect_every_width_matches() {
  using namespace gravlin::detail;
  expect_fill_matches_pixel_stores<P, Word32>("32-bit words");
  expect_fill_matches_pixel_stores<P, Wide>("128-bit vectors");
  expect_fill_matches_pixel_stores<P, Wide256>("256-bit vectors");
}

TEST(RunFill, EveryStoreWidthWritesExactlyTheRun) {
  expect_every_width_matches<gravlin::detail::Px8>();
  expect_every_width_matches<gravlin::detail::Px16>();
  expect_every_width_matches<gravlin::detail::Px24>();
  expect_every_width_matches<gravlin::detail::Px32>();
}

// Bars as wide as long rows, at every depth on surfaces with and without
// row padding (where byte rows follow on, a bar of them is one run), and
// any bar of them: exactly their pixels, never the padding.
TEST(WideBars, LongRowsWithAndWithoutPaddingGetExactlyTheirPixels) {
  std::mt19937 rng(515);
  for (int depth : {8, 15, 16, 24, 32})
    for (int pad : {0, 3}) {
      GuardedSurface s(depth, 600, 7, pad);
      adopt(s);
      for (int i = 0; i < 40; ++i) {
        const int32_t y1 = static_cast<int32_t>(rng() % 7), y2 = y1 + static_cast<int32_t>(rng() % (7 - y1));
        const bool whole = i % 2 == 0;
        const int32_t x1 = whole ? 0 : static_cast<int32_t>(rng() % 600);
        const int32_t x2 = whole ? 599 : x1 + static_cast<int32_t>(rng() % (600 - x1));
        const uint32_t c = static_cast<uint32_t>(rng());
        s.scribble(static_cast<uint32_t>(i));
        Picture expected(s);
        expected.fill({x1, y1, x2, y2}, {0, 0, 599, 6}, c);
        gravlin::DRAWBAR(x1, y1, x2, y2, c);
        const std::string diff = expected.difference();
        ASSERT_TRUE(diff.empty()) << depth << " bits, pad " << pad << ", (" << x1 << "," << y1 << ")-(" << x2 << ","
                                  << y2 << "): " << diff;
      }
      drop_mode();
    }
}

// -------------------------------------------------------------- clip stack

class ClipStack : public ::testing::Test {
 protected:
  void SetUp() override { adopt(s_); }
  void TearDown() override { drop_mode(); }
  static Rect window() { return {gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY}; }
  static void expect_window(Rect e) {
    const Rect w = window();
    EXPECT_EQ(std::tie(w.x1, w.y1, w.x2, w.y2), std::tie(e.x1, e.y1, e.x2, e.y2));
  }
  // At 8 bits a pixel is one byte, which lets the tests below count pixels by counting bytes.
  GuardedSurface s_{8, 640, 480};
};

TEST_F(ClipStack, NestedWindowsOnlyShrinkAndRestoreInOrder) {
  gravlin::SETCLIPWINDOW(0, 0, 10000, 10000);
  expect_window({0, 0, 639, 479});
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 1);
  // The new window is cut by the current one: -50 is raised to 0 and 700 lowered to 639.
  gravlin::SETCLIPWINDOW(100, -50, 700, 200);
  expect_window({100, 0, 639, 200});
  gravlin::SETCLIPWINDOW(639, 200, 900, 900);  // shares one pixel: accepted
  expect_window({639, 200, 639, 200});
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 3);
  gravlin::UNSETCLIPWINDOW();
  expect_window({100, 0, 639, 200});
  gravlin::UNSETCLIPWINDOW();
  gravlin::UNSETCLIPWINDOW();
  expect_window({0, 0, 639, 479});
  gravlin::UNSETCLIPWINDOW();  // an empty stack leaves the window
  expect_window({0, 0, 639, 479});
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 0);
}

// A widget scrolled out of its group's view: its drawing is clipped away, and
// its UNSETCLIPWINDOW gives back the group's window, not the screen's.
TEST_F(ClipStack, AMissingRectangleStillPairsWithItsUnset) {
  gravlin::SETCLIPWINDOW(100, 100, 199, 199);  // the group
  gravlin::SETCLIPWINDOW(50, 100, 99, 150);    // x2 = MINX - 1: misses the group
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 2);
  gravlin::DRAWBARCLIP(0, 0, 639, 479, 7);
  // Adopting the surface cleared it, so any 7 could only come from this bar.
  EXPECT_EQ(std::count(s_.pixels(), s_.pixels() + s_.size(), 7), 0);
  gravlin::UNSETCLIPWINDOW();
  expect_window({100, 100, 199, 199});
  gravlin::DRAWBARCLIP(0, 0, 639, 479, 7);
  // Columns and rows 100 to 199 are 100 each, both ends included.
  EXPECT_EQ(std::count(s_.pixels(), s_.pixels() + s_.size(), 7), 100 * 100);
  gravlin::UNSETCLIPWINDOW();
  expect_window({0, 0, 639, 479});
}

// Deeper nesting than the 16 saved windows neither writes past the stack nor
// loses a window: every level comes back in order.
TEST_F(ClipStack, NestingBeyondSixteenKeepsEveryWindow) {
  constexpr int kLevels = 40;
  std::vector<Rect> windows;
  for (int i = 0; i < kLevels; ++i) {
    // Recorded before the call, so windows[i] is what the matching UNSETCLIPWINDOW must bring
    // back.
    windows.push_back(window());
    gravlin::SETCLIPWINDOW(i, 2 * i, 639 - i, 479 - 2 * i);
    EXPECT_EQ(gravlin::CLIPSTACKPOS, i + 1);
  }
  // Each rectangle lies inside the one before, so the window equals the last one asked for: {39,
  // 78, 600, 401}.
  expect_window({kLevels - 1, 2 * (kLevels - 1), 639 - (kLevels - 1), 479 - 2 * (kLevels - 1)});
  // Only the first CLIPSTACKCAPACITY windows can be looked up in the array; deeper ones are
  // checked through UNSETCLIPWINDOW below.
  for (int i = 0; i < gravlin::CLIPSTACKCAPACITY; ++i)
    EXPECT_EQ(gravlin::CLIPSTACK[i].MINX, windows[static_cast<size_t>(i)].x1) << "saved window " << i;
  for (int i = kLevels - 1; i >= 0; --i) {
    gravlin::UNSETCLIPWINDOW();
    expect_window(windows[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 0);
}

TEST_F(ClipStack, ANewModeEmptiesTheStack) {
  // Twenty levels go past the sixteen array entries, so the new mode has to forget the deeper
  // windows as well.
  for (int i = 0; i < 20; ++i) gravlin::SETCLIPWINDOW(1, 1, 5, 5);
  adopt(s_);
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 0);
  expect_window({0, 0, 639, 479});
  // A window surviving from the old mode would come back here.
  gravlin::UNSETCLIPWINDOW();
  expect_window({0, 0, 639, 479});
}

// ----------------------------------------------------------- virtual screen

TEST(VirtualScreen, SizeRunsFromTheFirstPixelToTheEndOfTheLast) {
  GuardedSurface s(16, 640, 480);
  adopt(s);
  EXPECT_EQ(gravlin::BYTESPERSCANLINE, 1280);
  // There is no padding, so the last row counts in full: 480 * 1280 = 614400 bytes, or 600 units
  // of 1024.
  EXPECT_EQ(gravlin::VIRTUALSIZE, 479 * 1280 + 1280);
  EXPECT_EQ(gravlin::VIRTUALSIZE / 1024, 600);
  EXPECT_EQ(gravlin::VIRTUAL, s.pixels());
  EXPECT_EQ(gravlin::VIRTUALADDRESS, s.pixels());
  EXPECT_EQ(gravlin::VRBUFF_ADDR, gravlin::VERTICAL_BUFFER);
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ((std::array<int, 3>{gravlin::GAMMARAMPR[i], gravlin::GAMMARAMPG[i], gravlin::GAMMARAMPB[i]}),
              (std::array<int, 3>{i, i, i}));
  drop_mode();
}

struct ClearCase {
  friend void PrintTo(const ClearCase& c, std::ostream* out) { *out << c.depth << " bits"; }
  int depth, width, pad;
  uint32_t colour;
  int untouched;  // bytes at the end of the last row a whole-word clear does not reach
};

class Clear : public ::testing::TestWithParam<ClearCase> {};

// Whole words from the first pixel on, the bytes between rows included; at
// depth 24 the pixels of each row, three bytes each.
TEST_P(Clear, FillsWholeWordsAndLeavesTheTailOfAnOddSize) {
  const ClearCase c = GetParam();
  GuardedSurface s(c.depth, c.width, 3, c.pad);
  adopt(s);
  s.scribble(4);
  std::vector<uint8_t> expected = s.bytes();
  const int bpp = s.bytes_per_pixel();
  // Three-byte pixels do not repeat every four bytes, so no single word can fill the row. The
  // expectation stores pixel by pixel and leaves the row padding as scribbled.
  if (c.depth == 24) {
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.width; ++x) std::memcpy(&expected[static_cast<size_t>(y * s.pitch() + 3 * x)], &c.colour, 3);
  } else {
    const uint32_t low = bpp == 4 ? c.colour : c.colour & ((1u << 8 * bpp) - 1);
    // Repeats the pixel until it fills a word: 0x5A becomes 0x5A5A5A5A and 0xF81F becomes
    // 0xF81FF81F.
    const uint32_t word = bpp == 1 ? low * 0x01010101u : bpp == 2 ? low * 0x00010001u : low;
    // At 8 bits, width 7 and pad 1 the size is 2 * 8 + 7 = 23 bytes: five words cover 20, and the
    // last 3 keep their scribble.
    const int words = gravlin::VIRTUALSIZE / 4;
    ASSERT_EQ(gravlin::VIRTUALSIZE - 4 * words, c.untouched);
    for (int i = 0; i < words; ++i) std::memcpy(&expected[static_cast<size_t>(4 * i)], &word, 4);
  }
  gravlin::CLEARVIRTUAL(c.colour);
  EXPECT_EQ(s.bytes(), expected);
  drop_mode();
}

INSTANTIATE_TEST_SUITE_P(Depths, Clear,
                         ::testing::Values(ClearCase{8, 7, 1, 0x5A, 3}, ClearCase{8, 8, 0, 0x5A, 0},
                                           ClearCase{15, 7, 2, 0x7C1F, 2}, ClearCase{16, 7, 2, 0xF81F, 2},
                                           ClearCase{16, 6, 0, 0xF81F, 0}, ClearCase{24, 7, 3, 0xFF0000, 0},
                                           ClearCase{32, 7, 4, 0x00C0FFEE, 0}),
                         [](const auto& info) {
                           // Depths 8 and 16 occur twice, and test names must be unique, so the
                           // width is part of the name.
                           return std::to_string(info.param.depth) + "_w" + std::to_string(info.param.width);
                         });

}  // namespace

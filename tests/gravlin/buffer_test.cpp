// The visible-rectangle mask, drawing redirected into the off-screen buffer
// and copied back through the mask, and area scrolling.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "gravlin/gravlin.h"
#include "tests/support/surfaces.h"

// Found by argument lookup, so defined beside the record.
namespace gravlin {
// Checks the mask, the off-screen buffer and area scrolling against plain models, mostly pixel by
// pixel. The Mask tests need no surface: they compare MASKLIST with expected rectangles or with a
// map of the cut pixels. The Buffered tests run on a guarded surface for each pairing of depth and
// MMX setting, and the fixture resets the library's global state around them. A full redirection
// makes a mask, cuts it, starts the buffer, draws at buffer coordinates, transfers, and then ends
// both. Rectangles have inclusive corners throughout.
bool operator==(const TMASKRECT& a, const TMASKRECT& b) {
  return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2;
}
// GoogleTest calls this to print rectangles in failure messages; without it they would appear as
// raw bytes.
void PrintTo(const TMASKRECT& r, std::ostream* out) {
  *out << "(" << r.X1 << ", " << r.Y1 << ", " << r.X2 << ", " << r.Y2 << ")";
}
}  // namespace gravlin

namespace {

using namespace testsupport;
using Bytes = std::vector<uint8_t>;
using gravlin::TMASKRECT;

// Copies the live entries, the first MASKAREAS of the list, so the result does not change with
// later cuts.
std::vector<TMASKRECT> mask_list() { return {gravlin::MASKLIST, gravlin::MASKLIST + gravlin::MASKAREAS}; }

struct Cut {
  int32_t x1, y1, x2, y2;
  // The order counts, since the vectors are compared element by element: above, left, right, then
  // below the cut.
  std::vector<TMASKRECT> left;
};

TEST(Mask, CutsLeaveTheRemaindersInOrder) {
  const Cut cuts[] = {
      {40, 10, 59, 19, {{0, 0, 99, 9}, {0, 10, 39, 19}, {60, 10, 99, 19}, {0, 20, 99, 49}}},  // strictly inside
      {-5, -5, 200, 200, {}},                                                                 // covers everything
      {100, 0, 120, 49, {{0, 0, 99, 49}}},                                                    // right of the area
      {0, 0, 99, -1, {{0, 0, 99, 49}}},                                                       // above it
      {-10, -10, 0, 0, {{1, 0, 99, 0}, {0, 1, 99, 49}}},  // shares one corner pixel
      {50, 20, 10, 30, {{0, 0, 99, 49}}},                 // empty (reversed) rectangle
  };
  for (const Cut& c : cuts) {
    // Each case starts from one full rectangle. For the cut 40,10 - 59,19 the full-width strips
    // are rows 0 to 9 and 20 to 49, while the left and right pieces span only the cut's own rows.
    gravlin::INITVIRTUALMASK(100, 50);
    EXPECT_EQ(mask_list(), (std::vector<TMASKRECT>{{0, 0, 99, 49}}));
    gravlin::DRAWBAR_MASK(c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(mask_list(), c.left) << "cut " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
  gravlin::DONEVIRTUALMASK();
  EXPECT_EQ(gravlin::MASKAREAS, 0);
  gravlin::INITVIRTUALMASK(0, 7);
  EXPECT_EQ(gravlin::MASKAREAS, 0) << "an empty area has nothing visible";
}

// Many small cuts fragment the list past its first 128 entries; every piece
// stays disjoint and pieces plus cuts cover the area exactly.
TEST(Mask, RandomCutsNeverOverlapAndCoverTheAreaExactly) {
  constexpr int32_t W = 300, H = 200;
  // A fixed seed repeats the same cuts on each run.
  std::mt19937 rng(17);
  int32_t most = 0;
  for (int round = 0; round < 3; ++round) {
    gravlin::INITVIRTUALMASK(W, H);
    // The model: one byte per pixel, set once any cut has touched it.
    std::vector<uint8_t> cut(W * H, 0);
    for (int n = 0; n < 400; ++n) {
      const int32_t x1 = static_cast<int32_t>(rng() % (W + 20)) - 10, y1 = static_cast<int32_t>(rng() % (H + 20)) - 10;
      // Round 0 uses cuts of 1 to 8 pixels a side and later rounds up to 40, so both fine and
      // coarse fragments occur.
      const int32_t x2 = x1 + static_cast<int32_t>(rng() % (round == 0 ? 8 : 40));
      const int32_t y2 = y1 + static_cast<int32_t>(rng() % (round == 0 ? 8 : 40));
      gravlin::DRAWBAR_MASK(x1, y1, x2, y2, 0);
      // Cuts may start up to 10 pixels outside the area, so the model clamps them before marking.
      for (int32_t y = std::max(y1, 0); y <= std::min(y2, H - 1); ++y)
        for (int32_t x = std::max(x1, 0); x <= std::min(x2, W - 1); ++x) cut[y * W + x] = 1;
      most = std::max(most, gravlin::MASKAREAS);
    }
    std::vector<uint8_t> covered(W * H, 0);
    for (const TMASKRECT& r : mask_list()) {
      // Checked before the rectangle is used as an index range: a reversed or outlying one would
      // count nothing or write past the vector.
      ASSERT_LE(r.X1, r.X2);
      ASSERT_LE(r.Y1, r.Y2);
      ASSERT_GE(r.X1, 0);
      ASSERT_GE(r.Y1, 0);
      ASSERT_LT(r.X2, W);
      ASSERT_LT(r.Y2, H);
      for (int32_t y = r.Y1; y <= r.Y2; ++y)
        for (int32_t x = r.X1; x <= r.X2; ++x) ++covered[y * W + x];
    }
    // A sum of 0 is a pixel lost by the mask; 2 or more is an overlap or a cut pixel still listed
    // as visible.
    for (int32_t i = 0; i < W * H; ++i)
      ASSERT_EQ(covered[i] + cut[i], 1) << "pixel " << i % W << "," << i / W << " in round " << round;
  }
  // Guards the test itself: with fewer entries the growth of the list would go untested.
  EXPECT_GT(most, 128) << "the cuts should have needed more than 128 entries";
  gravlin::DONEVIRTUALMASK();
}

class Buffered : public ::testing::TestWithParam<DepthMmx> {
 protected:
  static constexpr int W = 60, H = 40, PAD = 5;
  void SetUp() override {
    saved_mmx_ = gravlin::USEMMX;
    // Set before the surface is adopted, so the mode setup and the later buffer calls see the same
    // choice.
    gravlin::USEMMX = GetParam().mmx ? 1 : 0;
    surface_ = std::make_unique<GuardedSurface>(GetParam().depth, W, H, PAD);
    adopt(*surface_);
    bpp_ = surface_->bytes_per_pixel();
  }
  // Runs also after a failed ASSERT, when a redirection may still be active. The surface is freed
  // last, because ending the buffer points the row table back at its pixels.
  void TearDown() override {
    gravlin::DONEVIRTUALBUFFER();
    gravlin::DONEVIRTUALMASK();
    gravlin::USEMMX = saved_mmx_;
    surface_.reset();
  }
  GuardedSurface& s() { return *surface_; }
  // Reads a pixel from a snapshot with the surface's own row length. The bytes above the pixel's
  // size stay 0, so values compare directly at each depth.
  uint32_t get(const Bytes& b, int x, int y) const {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + y * surface_->pitch() + x * bpp_, static_cast<size_t>(bpp_));
    return v;
  }
  // Builds an image as PUTIMAGE takes it: width and height as 32-bit integers, then rows without
  // padding. A 3 x 2 block at 3 bytes per pixel has 8 + 18 = 26 bytes.
  Bytes block(std::mt19937& rng, int32_t w, int32_t h) const {
    Bytes b(static_cast<size_t>(8 + w * h * bpp_));
    std::memcpy(b.data(), &w, 4);
    std::memcpy(b.data() + 4, &h, 4);
    for (size_t i = 8; i < b.size(); ++i) b[i] = static_cast<uint8_t>(rng());
    return b;
  }
  // Writes the limits directly and pushes nothing on the clip stack, so there is nothing to undo.
  void set_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    gravlin::MINX = x1, gravlin::MINY = y1, gravlin::MAXX = x2, gravlin::MAXY = y2;
  }

  int bpp_ = 0;

 private:
  std::unique_ptr<GuardedSurface> surface_;
  int32_t saved_mmx_ = 0;
};

// A window's picture: a full background, then blocks that stick out of it
// on every side, all drawn clipped at window coordinates shifted by (ox, oy).
struct Scene {
  Bytes background;
  std::vector<std::pair<std::pair<int32_t, int32_t>, Bytes>> blocks;
  std::vector<gravlin::TCLIPRECT> bars;
  // The colour restarts with each call, so two draws at different offsets give the same picture;
  // the comparison of direct and buffered drawing depends on that. The first bar gets 0x9B3F6378.
  void draw(int32_t ox, int32_t oy) const {
    gravlin::PUTIMAGECLIP(ox, oy, background.data());
    for (const auto& [at, b] : blocks) gravlin::PUTIMAGECLIP(ox + at.first, oy + at.second, b.data());
    uint32_t colour = 0x9A3C5E71u;
    for (const auto& r : bars) gravlin::DRAWBARCLIP(ox + r.MINX, oy + r.MINY, ox + r.MAXX, oy + r.MAXY, colour += 0x01030507u);
  }
};

// Each round draws one scene twice from the same starting pixels: directly with the clip window
// set to the window, then through buffer and mask. Visible pixels must match the direct result and
// the rest the original.
TEST_P(Buffered, DrawingThroughTheMaskEqualsDirectDrawingOnTheVisibleParts) {
  std::mt19937 rng(23);
  for (int n = 0; n < 20; ++n) {
    const int32_t w = 5 + rng() % 40, h = 4 + rng() % 30;
    // The window always lies fully on the surface, so its pixels map one to one to the buffer.
    const int32_t wx = rng() % (W - w + 1), wy = rng() % (H - h + 1);
    Scene scene{block(rng, w, h), {}, {}};
    for (int k = 0; k < 6; ++k) {
      const int32_t bw = 1 + rng() % 30, bh = 1 + rng() % 20;
      scene.blocks.push_back({{static_cast<int32_t>(rng() % (w + 20)) - 10 - bw / 2,
                               static_cast<int32_t>(rng() % (h + 20)) - 10 - bh / 2},
                              block(rng, bw, bh)});
    }
    for (int k = 0; k < 4; ++k) {
      const int32_t bx = static_cast<int32_t>(rng() % (w + 20)) - 10, by = static_cast<int32_t>(rng() % (h + 20)) - 10;
      scene.bars.push_back({bx, by, bx + static_cast<int32_t>(rng() % 25), by + static_cast<int32_t>(rng() % 20)});
    }
    s().scribble(50 + n);
    const Bytes original = s().bytes();
    set_clip(wx, wy, wx + w - 1, wy + h - 1);
    scene.draw(wx, wy);
    const Bytes direct = s().bytes();

    // Puts the starting pixels back, so that nothing of the direct drawing can pass for a
    // transferred pixel.
    std::memcpy(s().pixels(), original.data(), original.size());
    // The full surface is now the caller's clip window, which is expected back at the end of the
    // round.
    set_clip(0, 0, W - 1, H - 1);
    gravlin::INITVIRTUALMASK(w, h);
    for (int c = 0; c < 4; ++c) {
      const int32_t x1 = static_cast<int32_t>(rng() % (w + 10)) - 5, y1 = static_cast<int32_t>(rng() % (h + 10)) - 5;
      // These cuts stand for parts covered by other windows. They are in window coordinates and
      // may hang over its edges.
      gravlin::DRAWBAR_MASK(x1, y1, x1 + rng() % 20, y1 + rng() % 15, 0);
    }
    gravlin::INITVIRTUALBUFFER(w, h);
    EXPECT_EQ(gravlin::MINX, 0);
    EXPECT_EQ(gravlin::MAXX, w - 1);
    EXPECT_EQ(gravlin::MAXY, h - 1);
    scene.draw(0, 0);
    ASSERT_EQ(s().bytes(), original) << "drawing into the buffer must not reach the screen";
    // Has to come while both buffer and mask exist. The arguments place the buffer's top left
    // corner on the screen.
    gravlin::TRANSFERBUFFER(wx, wy);
    gravlin::DONEVIRTUALBUFFER();

    // Rebuilt from the list before DONEVIRTUALMASK empties it.
    std::vector<uint8_t> visible(static_cast<size_t>(w * h), 0);
    for (const TMASKRECT& r : mask_list())
      for (int32_t y = r.Y1; y <= r.Y2; ++y)
        for (int32_t x = r.X1; x <= r.X2; ++x) visible[y * w + x] = 1;
    gravlin::DONEVIRTUALMASK();
    const Bytes actual = s().bytes();
    for (size_t i = 0; i < actual.size(); ++i) {
      // Turns a byte index into a pixel. Padding bytes come out as x >= W and so must keep their
      // original value: at 2 bytes per pixel, byte 120 of a row is x = 60.
      const int y = static_cast<int>(i) / s().pitch(), x = static_cast<int>(i) % s().pitch() / bpp_;
      const bool in = x < W && x >= wx && x < wx + w && y >= wy && y < wy + h && visible[(y - wy) * w + (x - wx)];
      ASSERT_EQ(actual[i], in ? direct[i] : original[i]) << "pixel " << x << "," << y << " (visible " << in << ")";
    }
    EXPECT_EQ(gravlin::MINX, 0);
    EXPECT_EQ(gravlin::MAXX, W - 1) << "the caller's clip window returns";
  }
}

TEST_P(Buffered, TheBufferStartsZeroedAndDrawingReturnsToTheScreen) {
  s().scribble(3);
  // Limits unlike those of the surface or the buffer, so their return can be recognised after the
  // buffer ends.
  set_clip(2, 3, 50, 30);
  gravlin::INITVIRTUALBUFFER(17, 9);
  EXPECT_EQ(gravlin::VIRTUALADDRESS, gravlin::BUFFER);
  // Rows are packed without padding: at 4 bytes per pixel this is 17 * 9 * 4 = 612.
  EXPECT_EQ(gravlin::BUFFERSIZE, 17 * 9 * bpp_);
  EXPECT_EQ(gravlin::BYTESPERSCANLINE, 17 * bpp_);
  EXPECT_EQ(gravlin::OLDBPS, s().pitch());
  EXPECT_EQ(gravlin::COPYBUFFERTOSCREEN, GetParam().mmx ? gravlin::COPYBUFFERTOSCREENMMX : gravlin::COPYBUFFERTOSCREENSTD);
  // A block far larger than the buffer, at screen coordinates: only the
  // buffer's rectangle is written.
  std::mt19937 rng(1);
  const Bytes big = block(rng, W, H);
  // A colour of four equal bytes fills the buffer alike at every depth, which lets the next line
  // check single bytes.
  gravlin::DRAWBARCLIP(-5, -5, W + 5, H + 5, 0x55555555u);
  for (int32_t i = 0; i < gravlin::BUFFERSIZE; ++i) ASSERT_EQ(gravlin::BUFFER[i], 0x55) << "byte " << i;
  gravlin::PUTIMAGECLIP(-3, -2, big.data());
  // Sized for the whole surface, so it would hold the result even if nothing were clipped.
  Bytes grabbed(static_cast<size_t>(gravlin::IMAGESIZE(0, 0, W - 1, H - 1)));
  gravlin::GETIMAGECLIP(0, 0, W - 1, H - 1, grabbed.data());
  EXPECT_EQ(gravlin::IMAGEXSIZE(grabbed.data()), 17) << "GETIMAGECLIP reads only the buffer";
  EXPECT_EQ(gravlin::IMAGEYSIZE(grabbed.data()), 9);
  gravlin::INITVIRTUALMASK(17, 9);
  // One cut over the full 17 x 9 area leaves the mask empty.
  gravlin::DRAWBAR_MASK(0, 0, 16, 8, 0);
  gravlin::TRANSFERBUFFER(5, 5);  // nothing visible: nothing copied
  gravlin::DONEVIRTUALMASK();
  // Kept to show that ending the buffer changes no screen pixel, and to check a neighbouring pixel
  // further down.
  const Bytes before = s().bytes();
  gravlin::DONEVIRTUALBUFFER();
  EXPECT_EQ(gravlin::BUFFER, nullptr);
  EXPECT_EQ(gravlin::BYTESPERSCANLINE, s().pitch());
  EXPECT_EQ(gravlin::VIRTUALADDRESS, gravlin::VIRTUAL);
  EXPECT_EQ(gravlin::MINX, 2);
  EXPECT_EQ(gravlin::MAXY, 30);
  for (int y = 0; y < H; ++y) ASSERT_EQ(gravlin::VERTICAL_BUFFER[y], s().pixels() + y * s().pitch());
  EXPECT_EQ(s().bytes(), before);

  gravlin::INITVIRTUALBUFFER(4, 3);
  // Copies the 4 x 3 block to the bottom right corner, columns 56 to 59 and rows 37 to 39; column
  // 55 must stay as it was.
  gravlin::COPYBUFFERWITHOUTMASK(W - 4, H - 3);
  gravlin::DONEVIRTUALBUFFER();
  for (int y = H - 3; y < H; ++y)
    for (int x = W - 4; x < W; ++x) EXPECT_EQ(s().pixel(x, y), 0u) << "a fresh buffer holds zeros";
  EXPECT_EQ(s().pixel(W - 5, H - 1), get(before, W - 5, H - 1));
  // A one-pixel image: width, height, colour. Drawing it shows that output reaches the screen
  // again. Two-byte depths keep the low 16 bits, 0xCDEF.
  const int32_t dot[3] = {1, 1, 0x00ABCDEF};
  gravlin::PUTIMAGE(W - 1, 0, dot);
  EXPECT_EQ(s().pixel(W - 1, 0), 0x00ABCDEFu & (bpp_ == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp_)) - 1));
}

// The uncleared buffer is redirected to exactly as the zeroed one; only its
// first contents are left as the heap gave them.
TEST_P(Buffered, AnUnclearedBufferRedirectsLikeAZeroedOne) {
  struct State {
    int32_t size, bps, oldbps, minx, miny, maxx, maxy, bx, by;
    bool operator==(const State&) const = default;
  };
  // Gathers the globals that a redirection sets, so both variants can be compared as one value.
  auto state = [] {
    return State{gravlin::BUFFERSIZE, gravlin::BYTESPERSCANLINE, gravlin::OLDBPS, gravlin::MINX, gravlin::MINY,
                 gravlin::MAXX, gravlin::MAXY, gravlin::BUFFERXSIZE, gravlin::BUFFERYSIZE};
  };
  std::vector<State> states;
  std::vector<Bytes> screens;
  for (const bool cleared : {true, false}) {
    s().scribble(8);
    set_clip(1, 1, 40, 20);
    cleared ? gravlin::INITVIRTUALBUFFER(13, 7) : gravlin::INITVIRTUALBUFFERUNCLEARED(13, 7);
    states.push_back(state());
    EXPECT_EQ(gravlin::VIRTUALADDRESS, gravlin::BUFFER);
    for (int y = 0; y < 7; ++y) ASSERT_EQ(gravlin::VERTICAL_BUFFER[y], gravlin::BUFFER + y * 13 * bpp_);
    // Fills the whole buffer first. The uncleared variant starts with unknown bytes, which would
    // otherwise reach the screen and make the two results differ.
    gravlin::DRAWBAR(0, 0, 12, 6, 0x00336699u);
    gravlin::DRAWBAR(3, 2, 5, 4, 0x00112233u);
    gravlin::INITVIRTUALMASK(13, 7);
    // Hides a 5 x 4 corner, so the transfer goes through a mask of more than one rectangle.
    gravlin::DRAWBAR_MASK(8, 0, 12, 3, 0);
    gravlin::TRANSFERBUFFER(20, 10);
    gravlin::DONEVIRTUALMASK();
    gravlin::DONEVIRTUALBUFFER();
    EXPECT_EQ(gravlin::MAXX, 40) << "the caller's clip window returns";
    screens.push_back(s().bytes());
  }
  EXPECT_TRUE(states[0] == states[1]);
  EXPECT_EQ(screens[0], screens[1]);
}

TEST_P(Buffered, UnmatchedCallsKeepTheScreensRowLength) {
  gravlin::DONEVIRTUALBUFFER();  // nothing to end
  EXPECT_EQ(gravlin::BYTESPERSCANLINE, s().pitch());
  gravlin::INITVIRTUALBUFFER(10, 10);
  gravlin::INITVIRTUALBUFFER(6, 4);  // ends the first
  // The saved row length must be the screen's. Had the second call saved the first buffer's,
  // ending it would leave the screen with rows 10 pixels long.
  EXPECT_EQ(gravlin::OLDBPS, s().pitch());
  gravlin::DONEVIRTUALBUFFER();
  EXPECT_EQ(gravlin::BYTESPERSCANLINE, s().pitch());
  EXPECT_EQ(gravlin::VERTICAL_BUFFER[H - 1], s().pixels() + (H - 1) * s().pitch());
}

// A new mode ends a redirection still in force: drawing goes to the new
// surface with its own row length, also after the caller's late
// DONEVIRTUALBUFFER.
TEST_P(Buffered, ANewModeEndsTheRedirection) {
  gravlin::INITVIRTUALBUFFER(10, 10);
  // Wider and with more padding than the fixture's surface, so a row length left over from the old
  // one would show.
  GuardedSurface other(GetParam().depth, W + 7, H, PAD + 3);
  adopt(other);
  EXPECT_EQ(gravlin::BUFFER, nullptr);
  // The mode change has already dropped the buffer, so this late call must not bring back the old
  // surface's row length.
  gravlin::DONEVIRTUALBUFFER();
  EXPECT_EQ(gravlin::BYTESPERSCANLINE, other.pitch());
  for (int y = 0; y < H; ++y) ASSERT_EQ(gravlin::VERTICAL_BUFFER[y], other.pixels() + y * other.pitch());
  EXPECT_EQ(gravlin::MAXX, W + 6);
}

// A buffer taller than the screen's row table gets rows of its own.
TEST_P(Buffered, BuffersTallerThanTheRowTable) {
  const int32_t tall = gravlin::ROWTABLECAPACITY + 100;
  gravlin::INITVIRTUALBUFFER(3, tall);
  std::mt19937 rng(4);
  const Bytes b = block(rng, 3, 2);
  // The two-row block starts on the buffer's last row, so its second row is clipped and just the
  // first, found after 8 header bytes, is compared.
  gravlin::PUTIMAGECLIP(0, tall - 1, b.data());  // its last row lies in the buffer only
  EXPECT_EQ(0, std::memcmp(gravlin::BUFFER + (tall - 1) * 3 * bpp_, b.data() + 8, static_cast<size_t>(3 * bpp_)));
  gravlin::DONEVIRTUALBUFFER();
  // The row pointer must return to the shared table once the buffer with its own rows has ended.
  EXPECT_EQ(gravlin::VRBUFF_ADDR, gravlin::VERTICAL_BUFFER);
  for (int y = 0; y < H; ++y) ASSERT_EQ(gravlin::VERTICAL_BUFFER[y], s().pixels() + y * s().pitch());
}

// Scrolling moves the rectangle's pixels inside it; the clip window bounds
// it, and what is uncovered keeps its pixels.
TEST_P(Buffered, ScrollingMatchesThePerPixelReference) {
  std::mt19937 rng(8);
  for (int n = 0; n < 80; ++n) {
    s().scribble(400 + n);
    // The clip window is at least 21 x 21 pixels, while the rectangle below may stick out of it on
    // any side.
    const int32_t cx1 = rng() % 20, cy1 = rng() % 10, cx2 = W - 1 - rng() % 20, cy2 = H - 1 - rng() % 10;
    set_clip(cx1, cy1, cx2, cy2);
    const int32_t x1 = static_cast<int32_t>(rng() % W) - 5, y1 = static_cast<int32_t>(rng() % H) - 5;
    const int32_t x2 = x1 + rng() % 40, y2 = y1 + rng() % 30;
    // Shifts run from -12 to 12, including 0, and may exceed the size of a small rectangle, in
    // which case nothing moves.
    const int32_t d = static_cast<int32_t>(rng() % 25) - 12;
    const bool horizontal = n % 2 == 0;
    const Bytes before = s().bytes();
    Bytes expected = before;
    // The area that scrolls is the overlap of rectangle and clip window. It may be empty, and then
    // the loops below do nothing.
    const int32_t ax1 = std::max(x1, cx1), ay1 = std::max(y1, cy1), ax2 = std::min(x2, cx2), ay2 = std::min(y2, cy2);
    for (int32_t y = ay1; y <= ay2; ++y)
      for (int32_t x = ax1; x <= ax2; ++x) {
        // Looks back from each target to its source. With d = 5 and a left edge of 10, column 15
        // takes column 10, while column 14 would need column 9 and keeps its pixel.
        const int32_t sx = horizontal ? x - d : x, sy = horizontal ? y : y - d;
        if (sx < ax1 || sx > ax2 || sy < ay1 || sy > ay2) continue;
        // Reads from the untouched snapshot, so overlapping source and target cannot disturb the
        // reference.
        std::memcpy(expected.data() + y * s().pitch() + x * bpp_, before.data() + sy * s().pitch() + sx * bpp_,
                    static_cast<size_t>(bpp_));
      }
    (horizontal ? gravlin::SCROLLAREAH : gravlin::SCROLLAREAV)(x1, y1, x2, y2, d);
    ASSERT_EQ(s().bytes(), expected) << (horizontal ? "H " : "V ") << x1 << "," << y1 << " - " << x2 << "," << y2
                                     << " by " << d;
  }
}

// Runs each Buffered test once per depth and MMX setting, with both shown in the test's name.
INSTANTIATE_TEST_SUITE_P(Depths, Buffered, ::testing::ValuesIn(depths_with_and_without_mmx()), depth_mmx_name);

}  // namespace

// Image blocks, rows and columns at every depth, plain and MMX, against a
// per-pixel reference on guarded surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "gravlin/gravlin.h"
#include "gravlin/internal.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using Bytes = std::vector<uint8_t>;

// A block in memory: header then pixels.
struct Block {
  Bytes data;
  // These repeat what the header in data says, so the tests can address pixels without asking the
  // library. Whoever changes one must change the other.
  int32_t w = 0, h = 0, bpp = 0;
  // Rows follow each other without padding. In a 16-bit block 30 wide, pixel (3, 1) is element 33
  // and starts 66 bytes after the header.
  uint8_t* pixel(int32_t k, int32_t r) { return data.data() + gravlin::IMAGEHEADER + (r * w + k) * bpp; }
  uint32_t value(int32_t k, int32_t r) {
    uint32_t v = 0;
    std::memcpy(&v, pixel(k, r), static_cast<size_t>(bpp));
    return v;
  }
};

// Changes the pixel in place, so the block keeps its address and header. Only the low bpp bytes of
// v are stored.
void set_block_pixel(Block& b, int32_t k, int32_t r, uint32_t v) {
  std::memcpy(b.pixel(k, r), &v, static_cast<size_t>(b.bpp));
}

// Random pixels; roughly one in three is the transparent value.
Block random_block(std::mt19937& rng, int32_t w, int32_t h, int bpp, uint32_t transparent) {
  // A width or height of 0 leaves just the header, which is still a valid block for the tests.
  Block b{Bytes(static_cast<size_t>(gravlin::IMAGEHEADER + w * h * bpp)), w, h, bpp};
  std::memcpy(b.data.data(), &w, 4);
  std::memcpy(b.data.data() + 4, &h, 4);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t k = 0; k < w; ++k) {
      // A random value may also equal the transparent one by chance, above all at 8 bits, so the
      // tests read pixels back with value() before deciding what is opaque.
      const uint32_t v = rng() % 3 == 0 ? transparent : static_cast<uint32_t>(rng());
      std::memcpy(b.pixel(k, r), &v, static_cast<size_t>(bpp));
    }
  return b;
}

// Runs each test once per depth and MMX choice. Tests take a copy of the surface's bytes, apply
// the expected change to the copy with set(), call the library, then compare the two with same().
class Images : public ::testing::TestWithParam<DepthMmx> {
 protected:
  // An odd width leaves pixels over after any wide copy, and the padding bytes after each row
  // reveal writes past its end.
  static constexpr int W = 37, H = 23, PAD = 3;

  void SetUp() override {
    saved_mmx_ = gravlin::USEMMX;
    surface_ = std::make_unique<GuardedSurface>(GetParam().depth, W, H, PAD);
    adopt(*surface_);
    gravlin::USEMMX = GetParam().mmx ? 1 : 0;
    // Slots are chosen when they are bound, so a new USEMMX takes effect only after this call.
    gravlin::ASSIGNVBEPROCEDURES();
    surface_->scribble(7);
    bpp_ = surface_->bytes_per_pixel();
  }
  void TearDown() override {
    // USEMMX is global and would otherwise carry this test's choice into the next one.
    gravlin::USEMMX = saved_mmx_;
    surface_.reset();
  }

  GuardedSurface& s() { return *surface_; }
  // Writes one pixel into a copy of the surface's bytes.
  void set(Bytes& bytes, int x, int y, uint32_t v) const {
    // Const because it changes only the caller's copy, never the surface itself.
    std::memcpy(bytes.data() + y * s_pitch() + x * bpp_, &v, static_cast<size_t>(bpp_));
  }
  uint32_t get(const Bytes& bytes, int x, int y) const {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + y * s_pitch() + x * bpp_, static_cast<size_t>(bpp_));
    return v;
  }
  int s_pitch() const { return surface_->pitch(); }
  // Keeps the bits a stored pixel can hold: 0xFF, 0xFFFF or 0xFFFFFF for one to three bytes. Depth
  // 15 also gets 0xFFFF, as it stores two bytes. Four bytes are handled apart because a shift by
  // 32 is undefined.
  uint32_t mask() const { return bpp_ == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp_)) - 1; }
  // Writes the bounds directly, bypassing SETCLIPWINDOW. All four are inclusive, and the caller
  // must keep them on the screen.
  void set_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    gravlin::MINX = x1;
    gravlin::MINY = y1;
    gravlin::MAXX = x2;
    gravlin::MAXY = y2;
  }
  ::testing::AssertionResult same(const Bytes& expected) const {
    // Padding between rows is compared too. The expected bytes must come from a surface of the
    // same size, because the loop indexes both buffers by the actual length.
    const Bytes actual = surface_->bytes();
    for (size_t i = 0; i < actual.size(); ++i)
      if (actual[i] != expected[i])
        return ::testing::AssertionFailure() << "first difference at byte " << i << " (row " << i / s_pitch()
                                             << ", column byte " << i % s_pitch() << "): got " << int(actual[i])
                                             << ", expected " << int(expected[i]);
    return ::testing::AssertionSuccess();
  }

  int bpp_ = 0;

 private:
  std::unique_ptr<GuardedSurface> surface_;
  int32_t saved_mmx_ = 0;
};

TEST_P(Images, SlotsHoldTheDepthsRoutinesWithTheMmxChoice) {
  using namespace gravlin;
  // Routines with an MMX form come in pairs; the others have one routine per depth. The tables
  // below fill the fields by position, so the order here must match theirs.
  struct Expect {
    TPUTIMAGE put, putmmx, clip, clipmmx;
    TGETIMAGE get, getmmx;
    TPUTHLINE ph, phmmx;
    TGETHLINE gh, ghmmx;
    TPUTIMAGETRANSP transp, transpclip, xorclip;
    TPUTSELECTION sel;
    TPUTVLINE pv;
    TGETVLINE gv;
  };
  // Depths 15 and 16 share the routines ending in 16, since copying depends on the pixel's bytes
  // and not on its channels.
  const int d = GetParam().depth;
  const Expect e = d == 8    ? Expect{PUTIMAGE8, PUTIMAGE8MMX, PUTIMAGE8CLIP, PUTIMAGE8CLIPMMX, GETIMAGE8,
                                       GETIMAGE8MMX, PUTHLINE8, PUTHLINE8MMX, GETHLINE8, GETHLINE8MMX,
                                       PUTIMAGETRANSP8, PUTIMAGETRANSP8CLIP, PUTIMAGETRANSP8CLIPXOR, PUTSELECTION8,
                                       PUTVLINE8, GETVLINE8}
                   : d <= 16 ? Expect{PUTIMAGE16, PUTIMAGE16MMX, PUTIMAGE16CLIP, PUTIMAGE16CLIPMMX, GETIMAGE16,
                                       GETIMAGE16MMX, PUTHLINE16, PUTHLINE16MMX, GETHLINE16, GETHLINE16MMX,
                                       PUTIMAGETRANSP16, PUTIMAGETRANSP16CLIP, PUTIMAGETRANSP16CLIPXOR,
                                       PUTSELECTION16, PUTVLINE16, GETVLINE16}
                   : d == 24 ? Expect{PUTIMAGE24, PUTIMAGE24MMX, PUTIMAGE24CLIP, PUTIMAGE24CLIPMMX, GETIMAGE24,
                                       GETIMAGE24MMX, PUTHLINE24, PUTHLINE24MMX, GETHLINE24, GETHLINE24MMX,
                                       PUTIMAGETRANSP24, PUTIMAGETRANSP24CLIP, PUTIMAGETRANSP24CLIPXOR,
                                       PUTSELECTION24, PUTVLINE24, GETVLINE24}
                             : Expect{PUTIMAGE32, PUTIMAGE32MMX, PUTIMAGE32CLIP, PUTIMAGE32CLIPMMX, GETIMAGE32,
                                       GETIMAGE32MMX, PUTHLINE32, PUTHLINE32MMX, GETHLINE32, GETHLINE32MMX,
                                       PUTIMAGETRANSP32, PUTIMAGETRANSP32CLIP, PUTIMAGETRANSP32CLIPXOR,
                                       PUTSELECTION32, PUTVLINE32, GETVLINE32};
  const bool m = GetParam().mmx;
  EXPECT_EQ(PUTIMAGE, m ? e.putmmx : e.put);
  EXPECT_EQ(PUTIMAGECLIP, m ? e.clipmmx : e.clip);
  EXPECT_EQ(GETIMAGE, m ? e.getmmx : e.get);
  EXPECT_EQ(PUTHLINE, m ? e.phmmx : e.ph);
  EXPECT_EQ(GETHLINE, m ? e.ghmmx : e.gh);
  EXPECT_EQ(PUTIMAGETRANSP, e.transp);
  EXPECT_EQ(PUTIMAGETRANSPCLIP, e.transpclip);
  EXPECT_EQ(PUTIMAGETRANSPCLIPXOR, e.xorclip);
  EXPECT_EQ(PUTSELECTION, e.sel);
  EXPECT_EQ(PUTVLINE, e.pv);
  EXPECT_EQ(GETVLINE, e.gv);
  // The scroll slots depend on the MMX choice alone and are the same at every depth.
  EXPECT_EQ(SCROLLAREAH, m ? SCROLLAREAHMMX : SCROLLAREAHSTD);
  EXPECT_EQ(SCROLLAREAV, m ? SCROLLAREAVMMX : SCROLLAREAVSTD);
}

// GETIMAGE copies the rectangle; putting the block back over a changed
// screen restores exactly those pixels and touches nothing else.
TEST_P(Images, GetThenPutBackRestoresTheRectangleByteForByte) {
  std::mt19937 rng(11);
  for (int n = 0; n < 60; ++n) {
    int32_t x1 = rng() % W, x2 = rng() % W, y1 = rng() % H, y2 = rng() % H;
    if (n == 0) x1 = 0, y1 = 0, x2 = W - 1, y2 = H - 1;  // the whole screen
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    s().scribble(100 + n);
    const Bytes before = s().bytes();
    // The buffer has exactly the size IMAGESIZE reports, which ties that size to what GETIMAGE
    // writes.
    Block b{Bytes(static_cast<size_t>(gravlin::IMAGESIZE(x1, y1, x2, y2))), x2 - x1 + 1, y2 - y1 + 1, bpp_};
    gravlin::GETIMAGE(x1, y1, x2, y2, b.data.data());
    ASSERT_EQ(gravlin::IMAGEXSIZE(b.data.data()), b.w);
    ASSERT_EQ(gravlin::IMAGEYSIZE(b.data.data()), b.h);
    for (int32_t r = 0; r < b.h; ++r)
      for (int32_t k = 0; k < b.w; ++k) ASSERT_EQ(b.value(k, r), get(before, x1 + k, y1 + r));
    ASSERT_TRUE(same(before)) << "GETIMAGE wrote to the screen";
    // Fresh contents are needed here; on an unchanged screen, a PUTIMAGE that did nothing would
    // pass.
    s().scribble(200 + n);
    Bytes expected = s().bytes();
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x) set(expected, x, y, get(before, x, y));
    gravlin::PUTIMAGE(x1, y1, b.data.data());
    ASSERT_TRUE(same(expected)) << "rectangle " << x1 << "," << y1 << " - " << x2 << "," << y2;
  }
}

// The same on a surface whose rows are back to back, where a full-width
// block is one contiguous run.
TEST_P(Images, FullScreenBlocksOnUnpaddedRows) {
  // With no padding the pitch equals the row's bytes, so the whole surface can be compared with
  // the block's pixels in a single memcmp.
  GuardedSurface flat(GetParam().depth, 16, 9, 0);
  adopt(flat);
  gravlin::ASSIGNVBEPROCEDURES();
  flat.scribble(3);
  const Bytes before = flat.bytes();
  Bytes block(static_cast<size_t>(gravlin::IMAGESIZE(0, 0, 15, 8)));
  gravlin::GETIMAGE(0, 0, 15, 8, block.data());
  EXPECT_EQ(0, std::memcmp(block.data() + 8, before.data(), before.size()));
  flat.scribble(4);
  gravlin::PUTIMAGE(0, 0, block.data());
  EXPECT_EQ(flat.bytes(), before);
  flat.scribble(5);
  gravlin::PUTIMAGECLIP(0, 0, block.data());
  EXPECT_EQ(flat.bytes(), before);
  // Gives the library the fixture's surface again before flat is destroyed at the end of the test.
  adopt(s());
}

// Selects both the routine to call and the rule the reference applies for it.
enum class Put { Clip, TranspClip, XorClip, Transp };

struct PutCase {
  Put put;
  const char* name;
};

// Every clipped put against a per-pixel reference, over random blocks,
// positions (partly and wholly outside the screen) and clip windows.
TEST_P(Images, ClippedAndTransparentPutsMatchThePerPixelReference) {
  std::mt19937 rng(5);
  const PutCase puts[] = {{Put::Clip, "PUTIMAGECLIP"},
                          {Put::TranspClip, "PUTIMAGETRANSPCLIP"},
                          {Put::XorClip, "PUTIMAGETRANSPCLIPXOR"},
                          {Put::Transp, "PUTIMAGETRANSP"}};
  for (const PutCase& pc : puts) {
    for (int n = 0; n < 150; ++n) {
      // After the swaps a window always holds at least one pixel; empty windows have a test of
      // their own.
      int32_t cx1 = rng() % W, cx2 = rng() % W, cy1 = rng() % H, cy2 = rng() % H;
      if (cx1 > cx2) std::swap(cx1, cx2);
      if (cy1 > cy2) std::swap(cy1, cy2);
      const int32_t w = rng() % 20, h = rng() % 14;  // zero sizes included
      // x runs from -20 to 56 and y from -15 to 37, with blocks up to 19 x 13, so some lie wholly
      // outside each edge.
      int32_t x = static_cast<int32_t>(rng() % (W + 40)) - 20, y = static_cast<int32_t>(rng() % (H + 30)) - 15;
      if (pc.put == Put::Transp) {  // unclipped: the caller keeps the block on the screen
        cx1 = cy1 = 0, cx2 = W - 1, cy2 = H - 1;
        // For w = 19 the last allowed x is 18, ending at column 36. A zero width is put at 0, as
        // the formula could otherwise give 37, one past the screen.
        x = w ? rng() % (W - w + 1) : 0;
        y = h ? rng() % (H - h + 1) : 0;
      }
      set_clip(cx1, cy1, cx2, cy2);
      // Cut to the pixel's bytes because value() never returns bits above them, and the reference
      // compares the two directly.
      const uint32_t transparent = static_cast<uint32_t>(rng()) & mask();
      Block b = random_block(rng, w, h, bpp_, transparent);
      // Bits above the pixel's bytes take no part in the comparison.
      const uint32_t given = transparent | (bpp_ < 4 ? ~mask() & 0xA5A5A5A5u : 0);
      s().scribble(300 + n);
      Bytes expected = s().bytes();
      for (int32_t r = 0; r < h; ++r)
        for (int32_t k = 0; k < w; ++k) {
          const int32_t px = x + k, py = y + r;
          // Both ends of the window belong to it, hence the strict comparisons.
          if (px < cx1 || px > cx2 || py < cy1 || py > cy2) continue;
          const uint32_t v = b.value(k, r);
          if (pc.put == Put::Clip)
            set(expected, px, py, v);
          else if (v != transparent)
            set(expected, px, py, pc.put == Put::XorClip ? get(expected, px, py) ^ v : v);
        }
      // Drawing must only read the block; the copy is compared after the call.
      const Bytes block_before = b.data;
      switch (pc.put) {
        case Put::Clip: gravlin::PUTIMAGECLIP(x, y, b.data.data()); break;
        case Put::TranspClip: gravlin::PUTIMAGETRANSPCLIP(x, y, b.data.data(), given); break;
        case Put::XorClip: gravlin::PUTIMAGETRANSPCLIPXOR(x, y, b.data.data(), given); break;
        case Put::Transp: gravlin::PUTIMAGETRANSP(x, y, b.data.data(), given); break;
      }
      ASSERT_TRUE(same(expected)) << pc.name << " of " << w << "x" << h << " at " << x << "," << y << " clip "
                                  << cx1 << "," << cy1 << " - " << cx2 << "," << cy2;
      ASSERT_EQ(b.data, block_before);
    }
  }
}

TEST_P(Images, XorTwiceAndAllTransparentLeaveTheScreenAsItWas) {
  std::mt19937 rng(9);
  // The window covers columns 2 to 33 and rows 3 to 21. The block at (-3, 1) is therefore cut on
  // its left and top sides.
  set_clip(2, 3, W - 4, H - 2);
  s().scribble(41);
  const Bytes before = s().bytes();
  Block b = random_block(rng, 30, 20, bpp_, 0x12345678u & mask());
  // The colour is passed with all 32 bits at every depth, so narrower depths must ignore the upper
  // ones.
  gravlin::PUTIMAGETRANSPCLIPXOR(-3, 1, b.data.data(), 0x12345678u);
  // Without this check, a routine that drew nothing would pass the second half as well.
  EXPECT_FALSE(same(before));
  gravlin::PUTIMAGETRANSPCLIPXOR(-3, 1, b.data.data(), 0x12345678u);
  EXPECT_TRUE(same(before));

  Block flat = random_block(rng, 9, 5, bpp_, 0);
  for (int32_t r = 0; r < 5; ++r)
    for (int32_t k = 0; k < 9; ++k) std::memcpy(flat.pixel(k, r), "\x21\x43\x65\x87", static_cast<size_t>(bpp_));
  // These are the four bytes written above, read as a little-endian word. At 16 bits both sides
  // become 0x4321.
  const uint32_t t = 0x87654321u & mask();
  gravlin::PUTIMAGETRANSP(4, 4, flat.data.data(), t);
  gravlin::PUTIMAGETRANSPCLIP(0, 0, flat.data.data(), t);
  EXPECT_TRUE(same(before));
}

// Huge sizes next to the edge of the coordinate range must clip, not wrap.
TEST_P(Images, BlocksFarOutsideTheCoordinateRangeDrawNothing) {
  const Bytes before = s().bytes();
  Block b{Bytes(8 + 4 * 4 * static_cast<size_t>(bpp_)), 4, 4, bpp_};
  std::memcpy(b.data.data(), "\x04\0\0\0\x04\0\0\0", 8);
  // The block's last column would be INT32_MAX + 2, which wraps to a negative number in 32 bits
  // and could pass a right-edge test. The next call does the same for rows.
  gravlin::PUTIMAGECLIP(INT32_MAX - 1, 0, b.data.data());
  gravlin::PUTIMAGECLIP(0, INT32_MAX - 2, b.data.data());
  // Here the distance from the window's edge to the block, 0 - INT32_MIN, does not fit in 32 bits
  // either.
  gravlin::PUTIMAGETRANSPCLIP(INT32_MIN, INT32_MIN, b.data.data(), 1);
  gravlin::PUTIMAGETRANSPCLIPXOR(INT32_MIN + 1, 3, b.data.data(), 1);
  // A negative width must draw nothing even in the unclipped put. The array holds only a header,
  // so there are no pixels to read.
  const int32_t negative[2] = {-5, 3};
  gravlin::PUTIMAGE(0, 0, negative);
  gravlin::PUTIMAGECLIP(0, 0, negative);
  EXPECT_TRUE(same(before));
}

// A window emptied by a rectangle that missed it (here only across x, or
// only across y) clips every block away, however wide the block.
TEST_P(Images, AnEmptyClipWindowDrawsNoBlock) {
  std::mt19937 rng(13);
  const Bytes before = s().bytes();
  // The block is larger than the screen on both axes, so only the empty window can stop it from
  // drawing.
  Block b = random_block(rng, W + 8, H + 8, bpp_, 1);
  // The first rectangle lies beyond the right edge but has valid rows, the second lies below the
  // screen but has valid columns. A routine checking only one axis would draw in one of them.
  const int32_t misses[2][4] = {{W + 3, 0, W + 10, 10}, {0, H + 3, 20, H + 10}};
  for (const auto& m : misses) {
    gravlin::SETCLIPWINDOW(m[0], m[1], m[2], m[3]);
    gravlin::PUTIMAGECLIP(0, 0, b.data.data());
    gravlin::PUTIMAGETRANSPCLIP(0, 0, b.data.data(), 1);
    gravlin::PUTIMAGETRANSPCLIPXOR(0, 0, b.data.data(), 1);
    gravlin::UNSETCLIPWINDOW();
    EXPECT_TRUE(same(before));
  }
}

TEST_P(Images, RowsAndColumnsRoundTrip) {
  std::mt19937 rng(2);
  // A line block has its count at offset 0 and its pixels from offset 8. Room for nine 4-byte
  // pixels leaves space behind the seven used, where overruns can be seen.
  Bytes line(8 + 9 * 4), back(8 + 9 * 4, 0xEE);
  std::memcpy(line.data(), "\x07\0\0\0", 4);
  for (size_t i = 8; i < line.size(); ++i) line[i] = static_cast<uint8_t>(rng());
  Bytes expected = s().bytes();
  for (int k = 0; k < 7; ++k) {
    uint32_t v = 0;
    std::memcpy(&v, line.data() + 8 + k * bpp_, static_cast<size_t>(bpp_));
    set(expected, 29 + k, 4, v);
  }
  gravlin::PUTHLINE(29, 4, line.data());
  EXPECT_TRUE(same(expected)) << "PUTHLINE writes its 7 pixels and nothing more";
  // The arguments are first column, last column, then row; both columns are included, so 29 to 35
  // gives 7 pixels.
  gravlin::GETHLINE(29, 35, 4, back.data());
  EXPECT_EQ(0, std::memcmp(back.data() + 8, line.data() + 8, static_cast<size_t>(7 * bpp_)));
  EXPECT_EQ(back[4], 0xEE) << "offset 4 of a line block is left alone";
  EXPECT_EQ(back[8 + 7 * bpp_], 0xEE) << "nothing read past the count";
  int32_t count = 0;
  std::memcpy(&count, back.data(), 4);
  EXPECT_EQ(count, 7);

  // Clears the row's result, so that the column read below cannot pass on bytes left from
  // GETHLINE.
  std::fill(back.begin(), back.end(), 0xEE);
  for (int k = 0; k < 7; ++k) {
    uint32_t v = 0;
    std::memcpy(&v, line.data() + 8 + k * bpp_, static_cast<size_t>(bpp_));
    set(expected, W - 1, H - 7 + k, v);
  }
  // The last column down to the last row puts the pixels right beside the padding and the end of
  // the surface. Columns use the same block layout as rows.
  gravlin::PUTVLINE(W - 1, H - 7, line.data());
  EXPECT_TRUE(same(expected)) << "PUTVLINE writes its 7 pixels and nothing more";
  gravlin::GETVLINE(W - 1, H - 7, H - 1, back.data());
  EXPECT_EQ(0, std::memcmp(back.data() + 8, line.data() + 8, static_cast<size_t>(7 * bpp_)));
  EXPECT_EQ(back[4], 0xEE);
  std::memcpy(&count, back.data(), 4);
  EXPECT_EQ(count, 7);
}

TEST_P(Images, SelectionMasksLeaveStoreFirstOrSecondColour) {
  // 0 leaves the pixel, 1 stores the first colour and any other value the second; 2, 7 and 255
  // stand for the last group.
  const uint8_t mask[3 * 4] = {0, 1, 2, 255, 1, 1, 0, 0, 7, 0, 1, 2};
  const uint32_t c1 = 0x11223344u, c2 = 0xA1B2C3D4u;
  Bytes expected = s().bytes();
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) {
      const uint8_t m = mask[r * 4 + k];
      if (m) set(expected, 10 + k, 5 + r, m == 1 ? c1 : c2);
    }
  gravlin::PUTSELECTION(10, 5, 13, 7, mask, c1, c2);
  EXPECT_TRUE(same(expected));
}

// GETIMAGECLIP orders the corners and cuts the rectangle to the screen.
TEST_P(Images, GetImageClipCutsToTheScreen) {
  Bytes block(static_cast<size_t>(gravlin::IMAGESIZE(-5, -5, W + 5, H + 5)), 0xEE);
  // The rectangle ends at column -1, so the result must be a 0 x 0 header with no pixel written
  // after it.
  gravlin::GETIMAGECLIP(-20, 2, -1, 9, block.data());
  EXPECT_EQ(gravlin::IMAGEXSIZE(block.data()), 0);
  EXPECT_EQ(gravlin::IMAGEYSIZE(block.data()), 0);
  EXPECT_EQ(block[8], 0xEE);
  gravlin::GETIMAGECLIP(W + 5, H - 2, W - 3, -5, block.data());  // reversed, overlapping the right edge
  // Columns 34 to 42 are cut to 34 to 36, and rows -5 to 21 to 0 to 21, leaving 3 x 22 pixels.
  ASSERT_EQ(gravlin::IMAGEXSIZE(block.data()), 3);
  ASSERT_EQ(gravlin::IMAGEYSIZE(block.data()), H - 1);
  for (int r = 0; r < H - 1; ++r)
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(0, std::memcmp(block.data() + 8 + (r * 3 + k) * bpp_, s().at(W - 3 + k, r), static_cast<size_t>(bpp_)));
}

// Rows of alternating transparent runs (short ones and ones longer than 256
// bytes at every depth) and opaque runs of random pixels.
void paint_runs(std::mt19937& rng, Block& b, uint32_t transparent, uint32_t mask) {
  // The mask keeps random values within the pixel's bytes, so that comparing them with the
  // transparent value is exact.
  for (int32_t r = 0; r < b.h; ++r)
    for (int32_t k = 0; k < b.w;) {
      // Two gaps in three are 0 to 5 pixels long, the rest 260 to 319, unless the row ends first.
      const int32_t gap = rng() % 3 ? static_cast<int32_t>(rng() % 6) : static_cast<int32_t>(260 + rng() % 60);
      for (int32_t e = std::min(b.w, k + gap); k < e; ++k) std::memcpy(b.pixel(k, r), &transparent, b.bpp);
      // At least one opaque pixel follows each gap. This also guarantees that k advances when the
      // gap is 0, so the loop ends.
      for (int32_t e = std::min(b.w, k + 1 + static_cast<int32_t>(rng() % 40)); k < e; ++k) {
        uint32_t v = static_cast<uint32_t>(rng()) & mask;
        // Flipping the lowest bit is enough to make the pixel opaque.
        if (v == transparent) v ^= 1;
        std::memcpy(b.pixel(k, r), &v, b.bpp);
      }
    }
}

// A block drawn again and again is drawn from what the library keeps of it;
// every draw must still match the per-pixel reference for the block as it is
// now: rewritten in place between draws (a pixel of a long transparent run
// made opaque, an opaque one made transparent, the whole block anew), drawn
// with another transparent colour, clipped at every edge, with 256- and
// 128-bit vectors.
TEST_P(Images, BlocksDrawnAgainAndAgainMatchThePerPixelReferenceAfterEveryChange) {
  // The surface is wide enough for a 420-pixel block, which in turn has room for the longest
  // transparent run and opaque pixels beside it.
  constexpr int SW = 450, SH = 40;
  GuardedSurface wide(GetParam().depth, SW, SH, PAD);
  adopt(wide);
  gravlin::ASSIGNVBEPROCEDURES();
  std::mt19937 rng(17);
  // Taken before any draw, so the check at the end can tell whether the kept form was used at all.
  // Correct pixels alone would not show that.
  const uint64_t span_rows_before = gravlin::detail::transparent_span_rows();
  for (const bool narrow : {false, true}) {
    gravlin::detail::NARROWVECTORS = narrow;
    uint32_t transparent = static_cast<uint32_t>(rng()) & mask();
    Block b{Bytes(static_cast<size_t>(gravlin::IMAGEHEADER + 420 * 24 * bpp_)), 420, 24, bpp_};
    std::memcpy(b.data.data(), &b.w, 4);
    std::memcpy(b.data.data() + 4, &b.h, 4);
    paint_runs(rng, b, transparent, mask());
    for (int n = 0; n < 120; ++n) {
      const int32_t k = rng() % b.w, r = rng() % b.h;
      // Edits happen on four of every twelve draws; the draws between repeat an unchanged block,
      // which lets the library keep and reuse a form of it. Adding edits to more steps would
      // reduce that reuse.
      switch (n % 12) {
        case 3:  // a transparent pixel becomes opaque, most likely inside a long run
          // Searches the row from a random column, wrapping at its end, and changes the first
          // transparent pixel found. A row without one stays as it is.
          for (int32_t i = 0; i < b.w; ++i)
            if (b.value((k + i) % b.w, r) == transparent) {
              // 0x5A lies in the lowest byte, so the new value differs from the transparent one at
              // every depth.
              set_block_pixel(b, (k + i) % b.w, r, (transparent ^ 0x5A) & mask());
              break;
            }
          break;
        case 5: set_block_pixel(b, k, r, transparent); break;
        case 7: paint_runs(rng, b, transparent, mask()); break;
        case 10:  // another transparent colour, alternately with the one before
          transparent = static_cast<uint32_t>(rng()) & mask();
          // The block is painted anew because its old gaps hold the previous colour and would now
          // count as opaque.
          paint_runs(rng, b, transparent, mask());
          break;
      }
      // Clip windows cutting the block at each edge in turn, or none.
      int32_t cx1 = 0, cy1 = 0, cx2 = SW - 1, cy2 = SH - 1;
      // x is 0 to 30 and y 0 to 16, so the block starts out wholly on the screen.
      int32_t x = static_cast<int32_t>(rng() % (SW - b.w + 1)), y = static_cast<int32_t>(rng() % (SH - b.h + 1));
      // As 12 is a multiple of 6, each kind of edit always meets the same clip case; the repaint
      // at 7, for instance, is drawn with the left side cut.
      switch (n % 6) {
        // The new bound always lies within the block, so at least one column or row stays visible
        // in cases 1 to 4.
        case 1: cx1 = x + static_cast<int32_t>(rng() % b.w); break;
        case 2: cx2 = x + static_cast<int32_t>(rng() % b.w); break;
        case 3: cy1 = y + static_cast<int32_t>(rng() % b.h); break;
        case 4: cy2 = y + static_cast<int32_t>(rng() % b.h); break;
        case 5:  // partly off the screen, left or right and top or bottom
          // On the left x is 0 to -419; on the right it is 31 to 450, where 450 is just off the
          // screen.
          x = rng() % 2 ? -static_cast<int32_t>(rng() % b.w) : SW - static_cast<int32_t>(rng() % b.w);
          y = rng() % 2 ? -static_cast<int32_t>(rng() % b.h) : SH - static_cast<int32_t>(rng() % b.h);
          break;
      }
      set_clip(cx1, cy1, cx2, cy2);
      wide.scribble(500 + n);
      Bytes expected = wide.bytes();
      for (int32_t rr = 0; rr < b.h; ++rr)
        for (int32_t kk = 0; kk < b.w; ++kk) {
          const int32_t px = x + kk, py = y + rr;
          const uint32_t v = b.value(kk, rr);
          if (px >= cx1 && px <= cx2 && py >= cy1 && py <= cy2 && v != transparent)
            std::memcpy(expected.data() + py * wide.pitch() + px * bpp_, &v, static_cast<size_t>(bpp_));
        }
      // The unclipped routine is used only when n % 6 is 0, the one case that neither moves the
      // block off the screen nor narrows the window.
      if (n % 6 == 0)
        gravlin::PUTIMAGETRANSP(x, y, b.data.data(), transparent);
      else
        gravlin::PUTIMAGETRANSPCLIP(x, y, b.data.data(), transparent);
      ASSERT_EQ(wide.bytes(), expected) << "draw " << n << (narrow ? " in 128-bit vectors" : "") << " at " << x << ","
                                        << y << " clip " << cx1 << "," << cy1 << " - " << cx2 << "," << cy2;
    }
  }
  // The switch is global, so it is put back for the tests that follow.
  gravlin::detail::NARROWVECTORS = false;
  EXPECT_GT(gravlin::detail::transparent_span_rows(), span_rows_before) << "the kept form was never used";
  adopt(s());
}

INSTANTIATE_TEST_SUITE_P(Depths, Images, ::testing::ValuesIn(depths_with_and_without_mmx()), depth_mmx_name);

// The size uses the bytes per pixel of the adopted mode: 8 + 1 x 1 x 2 = 10 at 16 bits, and 8 + 10
// x 5 x 4 = 208 at 32. Both corners are included.
TEST(ImageSizes, CountHeaderAndPixelsWithCornersInEitherOrder) {
  GuardedSurface s16(16, 4, 4), s32(32, 4, 4);
  adopt(s16);
  EXPECT_EQ(gravlin::IMAGESIZE(10, 10, 10, 10), 10);
  adopt(s32);
  EXPECT_EQ(gravlin::IMAGESIZE(0, 0, 9, 4), 208);
  EXPECT_EQ(gravlin::IMAGESIZE(9, 4, 0, 0), 208);
  // A null block counts as 0 x 0.
  EXPECT_EQ(gravlin::IMAGEXSIZE(nullptr), 0);
  EXPECT_EQ(gravlin::IMAGEYSIZE(nullptr), 0);
  // The size functions need only the two header numbers, width first, so no pixels are supplied.
  const int32_t header[2] = {12, 34};
  EXPECT_EQ(gravlin::IMAGEXSIZE(header), 12);
  EXPECT_EQ(gravlin::IMAGEYSIZE(header), 34);
  drop_mode();
}

}  // namespace

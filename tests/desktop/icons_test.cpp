// Icons at every depth on guarded surfaces: BMP icons blended, brightened and
// halved, include icons converted into image blocks.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using Bytes = std::vector<uint8_t>;

// Channels run 0 to 255 and a is opacity, so 0 is fully transparent; the blend hook receives the
// opposite, 255 - a.
struct Rgba {
  uint8_t r, g, b, a;
};
// Pixel colour by image column and row counted from the top.
using IconPicture = std::function<Rgba(int col, int row)>;

// Stores v low byte first: 300 (0x12C) becomes 2C 01 00 00. The caller must leave four bytes at
// the index, since operator[] does not check.
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> 8 * i);
}

// A BMP icon as an application keeps it: headers, then rows bottom-up.
Bytes bmp_icon(int32_t w, int32_t h, int bits, const IconPicture& picture) {
  // Only 32 bits gives four bytes a pixel. An 8-bit icon also gets three, so it differs from a
  // 24-bit one in its header alone.
  const int stride = bits == 32 ? 4 : 3;
  // The vector starts zeroed, so header fields not set below read as 0. Rows are packed without
  // padding: 3 x 2 at 24 bits takes 54 + 18 = 72 bytes. Sides must not be negative here; tests
  // that want bad sizes patch the header afterwards.
  Bytes b(54 + static_cast<size_t>(w) * h * stride);
  b[0] = 'B', b[1] = 'M';
  put32(b, 18, static_cast<uint32_t>(w));
  put32(b, 22, static_cast<uint32_t>(h));
  b[28] = static_cast<uint8_t>(bits);
  size_t at = 54;
  for (int storage = 0; storage < h; ++storage)
    for (int col = 0; col < w; ++col) {
      // The picture counts rows from the top but storage begins at the bottom: with h = 2, storage
      // row 0 asks for picture row 1.
      const Rgba c = picture(col, h - 1 - storage);
      b[at++] = c.b, b[at++] = c.g, b[at++] = c.r;
      if (stride == 4) b[at++] = c.a;
    }
  return b;
}

// Answers with the drawn colour's red and green and the transparency it was
// given as blue, and records the colour found on screen, so the stored
// pixel shows what the blend received.
struct BlendCall {
  int x, y;
  uint8_t r1, g1, b1;
};
// Global because the hook is a plain function pointer and cannot capture the fixture. SetUp
// empties it, so the counts belong to one test.
std::vector<BlendCall> calls;
// The screen colour comes first, then the drawn colour, whose blue is ignored to make room for the
// transparency. The position is taken from the dither globals, so it is right only if the drawing
// code sets them before it blends.
void telling_blend(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t, uint8_t a, uint8_t& r,
                   uint8_t& g, uint8_t& b) {
  calls.push_back({gravlin::DITHERX, gravlin::DITHERY, r1, g1, b1});
  r = r2, g = g2, b = a;
}

using Changes = std::map<std::pair<int, int>, uint32_t>;

class Icons : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int W = 40, H = 30, PAD = 5;
  Icons() : surface_(GetParam(), W, H, PAD) {}
  // The snapshot must come after the scribble, as the comparisons are made against it. Tests that
  // draw several times call scribble(11) again between rounds and rely on the same seed bringing
  // back the same pixels.
  void SetUp() override {
    adopt(surface_);
    surface_.scribble(11);
    calls.clear();
    desktop::COMPUTEALPHA_PROC = telling_blend;
    before_ = surface_.bytes();
  }
  // The hook is global and outlives the fixture, so it is put back even for tests that set it to
  // nil.
  void TearDown() override { desktop::COMPUTEALPHA_PROC = desktop::DEFAULTCOMPUTEALPHA; }

  // Reads from the snapshot, not from the screen as it is now. The pixel's bytes land in the low
  // end of a zeroed word, which assumes a little-endian machine; x and y are not checked.
  uint32_t before(int x, int y) const {
    uint32_t v = 0;
    std::memcpy(&v, before_.data() + y * surface_.pitch() + x * surface_.bytes_per_pixel(),
                static_cast<size_t>(surface_.bytes_per_pixel()));
    return v;
  }
  // PACKRGBDITHER takes no position, so the globals have to be set first. The result holds for
  // this (x, y) only and the globals stay changed.
  static uint32_t dithered(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    gravlin::DITHERX = x;
    gravlin::DITHERY = y;
    return gravlin::PACKRGBDITHER(r, g, b);
  }
  // What telling_blend leaves for colour c at (x, y).
  static uint32_t told(int x, int y, Rgba c) { return dithered(x, y, c.r, c.g, static_cast<uint8_t>(255 - c.a)); }

  // Every byte (row padding included) is as before except the listed pixels.
  void expect_only(const Changes& changes) const {
    Bytes want = before_;
    const int bpp = surface_.bytes_per_pixel();
    // Keys are (x, y), so first is the column. The low bytes of each value are laid over the
    // snapshot, and positions must lie on the surface.
    for (const auto& [at, v] : changes)
      std::memcpy(want.data() + at.second * surface_.pitch() + at.first * bpp, &v, static_cast<size_t>(bpp));
    const Bytes now = surface_.bytes();
    // A failed ASSERT leaves this helper but not the calling test, so one difference is reported
    // per call and the test goes on.
    for (size_t i = 0; i < now.size(); ++i)
      ASSERT_EQ(now[i], want[i]) << "first difference at byte " << i << ": pixel (" << (i % surface_.pitch()) / bpp
                                 << ", " << i / surface_.pitch() << ")";
  }
  // Every blend found the pixel that was on screen before.
  void expect_blends_read_the_screen() const {
    // Holds only if each pixel is blended once after the scribble, since a second blend would find
    // the first one's result. With no recorded calls it checks nothing, so callers assert first
    // that there were some.
    for (const BlendCall& c : calls) {
      uint8_t r, g, b;
      gravlin::UNPACKRGB(before(c.x, c.y), r, g, b);
      EXPECT_EQ((std::vector<int>{c.r1, c.g1, c.b1}), (std::vector<int>{r, g, b})) << c.x << ", " << c.y;
    }
  }

  GuardedSurface surface_;
  Bytes before_;
};

// 3 x 2 with its own colour per pixel; the top-right pixel is transparent.
const Rgba kSmallPicture[2][3] = {{{200, 10, 0, 255}, {30, 40, 0, 128}, {90, 90, 90, 0}},
                                  {{5, 250, 0, 1}, {120, 60, 0, 64}, {240, 20, 0, 200}}};
// The table is indexed row first, the reverse of the argument order.
Rgba small_picture(int col, int row) { return kSmallPicture[row][col]; }

// Alpha 0 alone is skipped. The pixel with alpha 1 is still drawn and is expected as red 5, green
// 250, blue 254. That leaves five of the six pixels, and the bottom row lands on y = 5 + 1 = 6.
TEST_P(Icons, StoredRowsComeUpFromTheBottomBlendedByInvertedAlpha) {
  const Bytes icon = bmp_icon(3, 2, 32, small_picture);
  desktop::DRAWICON(10, 5, icon.data());
  Changes want;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col)
      if (kSmallPicture[row][col].a) want[{10 + col, 5 + row}] = told(10 + col, 5 + row, kSmallPicture[row][col]);
  expect_only(want);
  EXPECT_EQ(calls.size(), 5u) << "the transparent pixel is not read";
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().y, 6) << "the walk starts at the bottom row, as the rows are stored";
  expect_blends_read_the_screen();
}

// Without 32 bits there is no alpha to honour, so all six pixels are expected, including the one
// the picture marks transparent, and the blend hook must stay unused.
TEST_P(Icons, WithoutAlphaTheColoursAreWrittenAsTheyAre) {
  for (const int bits : {24, 8}) {
    SCOPED_TRACE(bits);
    const Bytes icon = bmp_icon(3, 2, bits, small_picture);
    desktop::DRAWICON(10, 5, icon.data());
    Changes want;
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 3; ++col) {
        const Rgba c = kSmallPicture[row][col];
        want[{10 + col, 5 + row}] = dithered(10 + col, 5 + row, c.r, c.g, c.b);
      }
    expect_only(want);
    EXPECT_TRUE(calls.empty());
    // The next round is compared with the snapshot from SetUp, so this round's icon has to be
    // wiped out first.
    surface_.scribble(11);
  }
}

// 240 + 32 stops at 255 and 20 + 32 gives 52. Unlike DRAWICON, the light look sends 24-bit pixels
// through the blend too, with transparency 0, hence three calls: one from the first icon and two
// from the second.
TEST_P(Icons, TheLightLookRaisesEveryChannelBy32UpTo255) {
  const Rgba c{240, 20, 0, 255};
  const Bytes icon32 = bmp_icon(1, 1, 32, [c](int, int) { return c; });
  // An icon without alpha is taken as opaque and read three bytes a pixel.
  const Bytes icon24 = bmp_icon(2, 1, 24, [c](int, int) { return c; });
  desktop::DRAWICONLIGHT(3, 3, icon32.data());
  desktop::DRAWICONLIGHT(20, 3, icon24.data());
  const Rgba lit{255, 52, 32, 255};
  expect_only({{{3, 3}, told(3, 3, lit)}, {{20, 3}, told(20, 3, lit)}, {{21, 3}, told(21, 3, lit)}});
  EXPECT_EQ(calls.size(), 3u);
}

// Top-left: red (0 + 1 + 100 + 101) / 4 = 50, green (0 + 2 + 3 + 200) / 4 = 51, alpha (0 + 255 +
// 255 + 100) / 4 = 152. Colours are not weighted by alpha. Top-right alpha is 3 / 4 = 0.
// Bottom-right red sums to 1018, more than a byte holds, and gives 254.
TEST_P(Icons, HalfSizeAveragesFourPixelsPerChannel) {
  // 4 x 4 in four 2 x 2 quarters: the top-left mixes alphas, the top-right is
  // transparent but for one pixel (mean alpha 0 after truncation: skipped).
  const Rgba quarter[4][4] = {
      {{0, 0, 0, 0}, {1, 2, 0, 255}, {9, 9, 9, 3}, {0, 0, 0, 0}},
      {{100, 3, 0, 255}, {101, 200, 0, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {{10, 10, 0, 255}, {10, 10, 0, 255}, {255, 255, 0, 255}, {254, 254, 0, 255}},
      {{10, 10, 0, 255}, {10, 10, 0, 255}, {255, 255, 0, 255}, {254, 254, 0, 255}},
  };
  const Bytes icon = bmp_icon(4, 4, 32, [&](int col, int row) { return quarter[row][col]; });
  desktop::DRAWICONSMALL(10, 5, icon.data());
  expect_only({{{10, 5}, told(10, 5, {50, 51, 0, 152})},
               {{10, 6}, told(10, 6, {10, 10, 0, 255})},
               {{11, 6}, told(11, 6, {254, 254, 0, 255})}});
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().y, 6) << "rows go from the bottom up";
  expect_blends_read_the_screen();
}

// Pairs are counted from the top left, so an odd side loses its right column or bottom row. For 5
// x 3, column 4 and row 2 go unused, although row 2 is stored first. A width of 1 gives no columns
// and draws nothing.
TEST_P(Icons, HalfSizeCoversHalfTheSidesRoundedDown) {
  struct Case {
    int w, h, cols, rows;
  };
  for (const Case c : {Case{32, 28, 16, 14}, Case{5, 3, 2, 1}, Case{1, 4, 0, 2}}) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const Bytes icon =
        bmp_icon(c.w, c.h, 32, [](int col, int row) { return Rgba{uint8_t(col), uint8_t(row), 0, 255}; });
    desktop::DRAWICONSMALL(2, 1, icon.data());
    Changes want;
    for (int y = 0; y < c.rows; ++y)
      for (int x = 0; x < c.cols; ++x)
        want[{2 + x, 1 + y}] = told(2 + x, 1 + y, {uint8_t(2 * x), uint8_t(2 * y), 0, 255});
    expect_only(want);
    surface_.scribble(11);
  }
}

TEST_P(Icons, ANilBlendHookUsesTheDefaultBlend) {
  desktop::COMPUTEALPHA_PROC = nullptr;
  const Rgba c{200, 100, 50, 100};
  const Bytes icon = bmp_icon(1, 1, 32, [c](int, int) { return c; });
  desktop::DRAWICON(4, 4, icon.data());
  uint8_t sr, sg, sb, r, g, b;
  gravlin::UNPACKRGB(before(4, 4), sr, sg, sb);
  // Same argument order as the hook: screen colour, drawn colour, then the transparency 255 - 100
  // = 155.
  desktop::DEFAULTCOMPUTEALPHA(sr, sg, sb, c.r, c.g, c.b, 155, r, g, b);
  expect_only({{{4, 4}, dithered(4, 4, r, g, b)}});
}

// Zero, negative and oversized sides must be refused by each of the three routines before pixels
// are read, because the buffer holds just 2 x 2 of them.
TEST_P(Icons, NilAndImplausibleIconsDrawNothing) {
  struct Case {
    int32_t w, h;
  };
  const Bytes real = bmp_icon(2, 2, 32, [](int, int) { return Rgba{1, 2, 3, 255}; });
  for (const Case c : {Case{0, 2}, Case{2, 0}, Case{-2, 2}, Case{2, -2}, Case{desktop::ICONMAXSIDE + 1, 1},
                       Case{1, INT_MAX}, Case{INT_MIN, INT_MIN}}) {
    Bytes icon = real;  // the header claims more pixels than there are
    put32(icon, 18, static_cast<uint32_t>(c.w));
    put32(icon, 22, static_cast<uint32_t>(c.h));
    desktop::DRAWICON(1, 1, icon.data());
    desktop::DRAWICONLIGHT(1, 1, icon.data());
    desktop::DRAWICONSMALL(1, 1, icon.data());
  }
  desktop::DRAWICON(1, 1, nullptr);
  desktop::DRAWICONLIGHT(1, 1, nullptr);
  desktop::DRAWICONSMALL(1, 1, nullptr);
  expect_only({});
  EXPECT_TRUE(calls.empty());
}

// Both corners of the window are included, so 3 x 2 = 6 pixels remain. Screen (12, 7) shows image
// column 2, row 2, that is red 80 and green 80. The call count shows that clipped pixels are not
// even blended.
TEST_P(Icons, PartlyVisibleIconsReadAndWriteOnlyInsideTheClipWindow) {
  const Bytes icon =
      bmp_icon(6, 6, 32, [](int col, int row) { return Rgba{uint8_t(col * 40), uint8_t(row * 40), 0, 255}; });
  gravlin::SETCLIPWINDOW(12, 7, 14, 8);
  desktop::DRAWICON(10, 5, icon.data());
  gravlin::UNSETCLIPWINDOW();
  Changes want;
  for (int y = 7; y <= 8; ++y)
    for (int x = 12; x <= 14; ++x) want[{x, y}] = told(x, y, {uint8_t((x - 10) * 40), uint8_t((y - 5) * 40), 0, 255});
  expect_only(want);
  EXPECT_EQ(calls.size(), 6u);
}

// Random places around and beyond the target, with a clip window left wider
// than the target: the guard pages catch any access past the last row, the
// row padding any write past the last column, and the blends any read.
TEST_P(Icons, NothingOutsideTheDrawingTargetIsTouched) {
  std::mt19937 rng(5);
  const Bytes big = bmp_icon(24, 20, 32, [](int col, int row) { return Rgba{uint8_t(col), uint8_t(row), 9, 200}; });
  const Bytes plain = bmp_icon(17, 9, 24, [](int col, int row) { return Rgba{uint8_t(row), uint8_t(col), 9, 0}; });
  gravlin::MINX = -1000, gravlin::MINY = -1000, gravlin::MAXX = 1000, gravlin::MAXY = 1000;
  // Since 2 and 3 share no factor, six rounds in a row pair both icons with all three routines.
  // The fixed seed repeats the same places on each run.
  for (int i = 0; i < 300; ++i) {
    // x runs from -50 to 49 and y from -40 to 39. The cast comes before the subtraction, as rng()
    // is unsigned and would wrap instead of going negative.
    const int32_t x = static_cast<int32_t>(rng() % 100) - 50, y = static_cast<int32_t>(rng() % 80) - 40;
    const Bytes& icon = i % 2 ? big : plain;
    switch (i % 3) {
      case 0: desktop::DRAWICON(x, y, icon.data()); break;
      case 1: desktop::DRAWICONLIGHT(x, y, icon.data()); break;
      default: desktop::DRAWICONSMALL(x, y, icon.data()); break;
    }
  }
  // At these places adding the icon's 24 columns or 20 rows to the position can pass INT_MAX, so
  // clipping must not depend on a plain 32-bit sum.
  for (const int32_t far : {INT_MIN, INT_MAX - 3, INT_MAX})
    desktop::DRAWICON(far, far, big.data());
  const Bytes now = surface_.bytes();
  const int bpp = surface_.bytes_per_pixel();
  for (int y = 0; y < H; ++y)
    for (int k = W * bpp; k < surface_.pitch(); ++k)
      ASSERT_EQ(now[y * surface_.pitch() + k], before_[y * surface_.pitch() + k]) << "padding of row " << y;
  for (const BlendCall& c : calls) {
    ASSERT_GE(c.x, 0);
    ASSERT_LT(c.x, W);
    ASSERT_GE(c.y, 0);
    ASSERT_LT(c.y, H);
  }
  // Without this the loop above would also pass if nothing had been blended at all.
  EXPECT_FALSE(calls.empty());
}

TEST_P(Icons, AnOffScreenBufferBoundsTheIconsToo) {
  const Bytes icon = bmp_icon(8, 8, 32, [](int, int) { return Rgba{50, 60, 70, 255}; });
  gravlin::INITVIRTUALBUFFER(6, 5);
  // Set once the buffer is open, so that while drawing the window reaches column 39 and row 29 but
  // the buffer ends at column 5 and row 4. The buffer's own size has to limit the icons.
  gravlin::MINX = 0, gravlin::MINY = 0, gravlin::MAXX = W - 1, gravlin::MAXY = H - 1;  // a stale wider window
  desktop::DRAWICON(2, 1, icon.data());
  desktop::DRAWICONLIGHT(-3, 2, icon.data());
  desktop::DRAWICONSMALL(3, 3, icon.data());
  gravlin::DONEVIRTUALBUFFER();
  for (const BlendCall& c : calls) {
    EXPECT_LT(c.x, 6);
    EXPECT_LT(c.y, 5);
  }
  EXPECT_FALSE(calls.empty());
  expect_only({});  // the screen itself is not the target
}

// The depth becomes the test name's suffix, and GoogleTest wants these unique, so kDepths must not
// hold a value twice.
INSTANTIATE_TEST_SUITE_P(Depths, Icons, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

// ----------------------------------------------------------- include icons

Bytes include_icon(uint16_t w, uint16_t h, uint8_t format, uint8_t transparent, const Bytes& pixels) {
  // Width and height are 16-bit, low byte first: 300 is stored as 2C 01. The pixel count is not
  // compared with w x h, which lets a test claim a size it does not supply.
  const uint8_t header[12] = {'I', 'C', 'O', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), format,
                              transparent, 0, 0, 0};
  Bytes b(sizeof header + pixels.size());
  std::memcpy(b.data(), header, sizeof header);
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!pixels.empty()) std::memcpy(b.data() + sizeof header, pixels.data(), pixels.size());
  return b;
}

// The fixture owns block_ and frees it in TearDown, so a test that stops at a failed ASSERT does
// not leak it. A nil block is fine there.
class IncludeIcons : public ::testing::TestWithParam<int> {
 protected:
  IncludeIcons() : surface_(GetParam(), 4, 4) {}
  void SetUp() override { adopt(surface_); }
  void TearDown() override { desktop::RELEASEICON(block_); }
  static uint32_t read(const uint8_t* p, int n) {
    uint32_t v = 0;
    std::memcpy(&v, p, static_cast<size_t>(n));
    return v;
  }
  // Pixels follow the image header row after row without padding, so k = row * width + column.
  uint32_t pixel(int k) const {
    const int bpp = gravlin::BYTESPERPIXEL;
    return read(static_cast<const uint8_t*>(block_) + gravlin::IMAGEHEADER + k * bpp, bpp);
  }
  // Drops the bits that pixel() cannot read: two bytes a pixel keep v & 0xFFFF. Four bytes are
  // handled apart because shifting a 32-bit value by 32 is undefined.
  static uint32_t low_bytes(uint32_t v) {
    return gravlin::BYTESPERPIXEL == 4 ? v : v & ((1u << 8 * gravlin::BYTESPERPIXEL) - 1);
  }

  GuardedSurface surface_;
  void* block_ = nullptr;
};

// Each channel has two bits, red lowest, then green, then blue, and level n becomes 64n + 63. So
// 0x24 is red 0, green 1, blue 2: (63, 127, 191). The transparent value 0x30 is blue 3: (63, 63,
// 255).
TEST_P(IncludeIcons, EveryPixelBecomesThePackedColourOfItsLevels) {
  // Bits 6-7 are not read: 0xC0 | 3 is the same colour as 3.
  const Bytes icon = include_icon(3, 2, 8, 0x30, {0, 63, 3, 0xC3, 12, 0x24});
  desktop::LOADINCLUDEICON(icon.data(), block_);
  ASSERT_NE(block_, nullptr);
  const auto* b = static_cast<const uint8_t*>(block_);
  EXPECT_EQ(read(b, 4), 3u);
  EXPECT_EQ(read(b + 4, 4), 2u);
  const uint32_t want[6] = {gravlin::PACKRGB(63, 63, 63),  gravlin::PACKRGB(255, 255, 255),
                            gravlin::PACKRGB(255, 63, 63), gravlin::PACKRGB(255, 63, 63),
                            gravlin::PACKRGB(63, 255, 63), gravlin::PACKRGB(63, 127, 191)};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(pixel(k), low_bytes(want[k])) << "pixel " << k;
  EXPECT_EQ(desktop::ICONTRANSPCOLOR, gravlin::PACKRGB(63, 63, 255));
  EXPECT_EQ(desktop::ICOHEAD.WIDTH, 3);
  EXPECT_EQ(desktop::ICOHEAD.HEIGHT, 2);
  EXPECT_EQ(desktop::ICOHEAD.FORMAT, 8);
  EXPECT_EQ(desktop::ICOHEAD.TRANSPARENT, 0x30u);
  EXPECT_EQ(desktop::ICOHEAD.RESERVED[0], 'I');
}

// 300 x 300 is 90000 pixels; a 16-bit count would wrap to 24464. The marks sit at 65535, the
// highest 16-bit index, and at the last pixel, 89999, with an unmarked pixel checked just past the
// first.
TEST_P(IncludeIcons, IconsOfMoreThan65535PixelsAreConvertedWhole) {
  Bytes pixels(300 * 300, 0);
  pixels.back() = 3;
  pixels[65535] = 63;
  const Bytes icon = include_icon(300, 300, 8, 0, pixels);
  desktop::LOADINCLUDEICON(icon.data(), block_);
  ASSERT_NE(block_, nullptr);
  EXPECT_EQ(pixel(65535), low_bytes(gravlin::PACKRGB(255, 255, 255)));
  EXPECT_EQ(pixel(300 * 300 - 1), low_bytes(gravlin::PACKRGB(255, 63, 63)));
  EXPECT_EQ(pixel(65536), low_bytes(gravlin::PACKRGB(63, 63, 63)));
}

TEST_P(IncludeIcons, OtherFormatsAndOversizedIconsLoadNothing) {
  struct Case {
    uint16_t w, h;
    uint8_t format;
  };
  for (const Case c : {Case{2, 2, 4}, Case{2, 2, 0}, Case{uint16_t(desktop::ICONMAXSIDE + 1), 1, 8},
                       Case{1, 65535, 8}}) {
    // A recognisable value, so that a refused load which still set the colour would show.
    desktop::ICONTRANSPCOLOR = 0x1234;
    // The load has to replace this with nil: it is no allocated block, and TearDown would
    // otherwise hand it to RELEASEICON.
    block_ = &surface_;  // anything not nil
    const Bytes icon = include_icon(c.w, c.h, c.format, 3, {1, 2, 3, 4});
    desktop::LOADINCLUDEICON(icon.data(), block_);
    EXPECT_EQ(block_, nullptr) << c.w << " x " << c.h << " format " << int(c.format);
    EXPECT_EQ(desktop::ICONTRANSPCOLOR, 0x1234u) << "left as it was";
    EXPECT_EQ(desktop::ICOHEAD.FORMAT, c.format) << "the header is still kept";
    EXPECT_EQ(desktop::ICOHEAD.WIDTH, c.w);
  }
}

// Releasing also clears the caller's pointer, which makes the second call here and the one in
// TearDown harmless.
TEST_P(IncludeIcons, ReleasingFreesOnceAndLeavesNil) {
  const Bytes icon = include_icon(1, 1, 8, 0, {5});
  desktop::LOADINCLUDEICON(icon.data(), block_);
  ASSERT_NE(block_, nullptr);
  desktop::RELEASEICON(block_);
  EXPECT_EQ(block_, nullptr);
  desktop::RELEASEICON(block_);  // nil: nothing to free
  EXPECT_EQ(block_, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Depths, IncludeIcons, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace

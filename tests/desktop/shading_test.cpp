// Light and shade, colour substitution and ramps, at every depth, against a
// per-pixel reference built from the library's own pack and unpack.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "desktop/internal.h"
#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using namespace desktop;

// v changed by the amount (clamped), channel by channel, through the plain
// packer: what every light routine must leave.
uint32_t lightened(uint32_t v, int32_t amount) {
  const int32_t a = std::clamp(amount, -255, 255);
  uint8_t r, g, b;
  gravlin::UNPACKRGB(v, r, g, b);
  auto ch = [a](uint8_t c) { return static_cast<uint8_t>(std::clamp(c + a, 0, 255)); };
  return gravlin::PACKRGB(ch(r), ch(g), ch(b));
}

uint32_t lightened_times(uint32_t v, int32_t amount, int times) {
  for (int i = 0; i < times; ++i) v = lightened(v, amount);
  return v;
}

// How often pixel (x, y) is changed by the amount.
using Coverage = std::function<int(int x, int y)>;

Coverage box(int x1, int y1, int x2, int y2) {
  return [=](int x, int y) { return x >= x1 && x <= x2 && y >= y1 && y <= y2 ? 1 : 0; };
}
Coverage nothing() {
  return [](int, int) { return 0; };
}

// A scribbled surface, remembered, with the checks every test here makes.
class Canvas {
 public:
  Canvas(int depth, int w, int h, int pad = 0) : s_(depth, w, h, pad), w_(w), h_(h) {
    adopt(s_);
    s_.scribble(static_cast<uint32_t>(depth * 7919 + w));
    remember();
  }
  void remember() { before_ = s_.bytes(); }
  uint32_t before(int x, int y) const {
    uint32_t v = 0;
    std::memcpy(&v, before_.data() + y * s_.pitch() + x * s_.bytes_per_pixel(), s_.bytes_per_pixel());
    return v;
  }
  // Every pixel is the one before changed as often as the coverage says.
  void expect(const Coverage& times, int32_t amount, const std::string& what) const {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const uint32_t want = lightened_times(before(x, y), amount, times(x, y));
        ASSERT_EQ(s_.pixel(x, y), want) << what << ": first difference at (" << x << ", " << y << ")";
      }
  }
  // Nothing but pixels inside the surface changed: the row padding is as before.
  void expect_padding_kept() const {
    const std::vector<uint8_t> now = s_.bytes();
    const int row = w_ * s_.bytes_per_pixel();
    for (int y = 0; y < h_; ++y)
      for (int i = row; i < s_.pitch(); ++i)
        ASSERT_EQ(now[y * s_.pitch() + i], before_[y * s_.pitch() + i]) << "padding of row " << y;
  }
  bool unchanged() const { return s_.bytes() == before_; }
  const GuardedSurface& surface() const { return s_; }

 private:
  GuardedSurface s_;
  int w_, h_;
  std::vector<uint8_t> before_;
};

class Shading : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    XPACKRGB = nullptr;
    XPACKBUFRGB = nullptr;
    gravlin::DONEVIRTUALBUFFER();
  }
};

struct LightCase {
  const char* what;
  std::function<void()> draw;
  Coverage times;
  int32_t amount;  // the change each covered pixel receives
};

// Clip window (3, 2)-(40, 20) on a 48 x 24 surface.
TEST_P(Shading, LightRoutinesChangeWhatTheyCoverInsideTheClipWindow) {
  const std::vector<LightCase> cases = {
      {"ADDLIGHT inside", [] { ADDLIGHT(5, 4, 20, 10, 40); }, box(5, 4, 20, 10), 40},
      {"SUBLIGHT inside", [] { SUBLIGHT(5, 4, 20, 10, 40); }, box(5, 4, 20, 10), -40},
      {"ADDLIGHT over the clip window", [] { ADDLIGHT(-10, -10, 100, 100, 25); }, box(3, 2, 40, 20), 25},
      {"SUBLIGHT over the clip window", [] { SUBLIGHT(30, 15, 100, 100, 90); }, box(30, 15, 40, 20), -90},
      {"ADDLIGHT reversed", [] { ADDLIGHT(20, 4, 5, 10, 40); }, nothing(), 0},
      {"ADDLIGHT outside", [] { ADDLIGHT(41, 0, 47, 23, 40); }, nothing(), 0},
      {"ADDLIGHT amount 0", [] { ADDLIGHT(5, 4, 20, 10, 0); }, nothing(), 0},
      {"ADDLIGHT amount beyond 255", [] { ADDLIGHT(5, 4, 6, 5, 1000); }, box(5, 4, 6, 5), 255},
      {"SUBLIGHT amount below -255", [] { SUBLIGHT(5, 4, 6, 5, -1000); }, box(5, 4, 6, 5), 255},
      {"SUBLIGHT amount beyond 255", [] { SUBLIGHT(5, 4, 6, 5, 300); }, box(5, 4, 6, 5), -255},
      {"ADDLIGHTH", [] { ADDLIGHTH(4, 30, 7, 30); }, box(4, 7, 30, 7), 30},
      {"SUBLIGHTH past both ends", [] { SUBLIGHTH(-5, 200, 2, 20); }, box(3, 2, 40, 2), -20},
      {"ADDLIGHTH reversed", [] { ADDLIGHTH(30, 4, 7, 30); }, nothing(), 0},
      {"ADDLIGHTH row outside", [] { ADDLIGHTH(4, 30, 21, 30); }, nothing(), 0},
      {"ADDLIGHTH amount 0", [] { ADDLIGHTH(4, 30, 7, 0); }, nothing(), 0},
      {"ADDLIGHTV", [] { ADDLIGHTV(9, 3, 18, 50); }, box(9, 3, 9, 18), 50},
      {"SUBLIGHTV past both ends", [] { SUBLIGHTV(40, -3, 100, 20); }, box(40, 2, 40, 20), -20},
      {"ADDLIGHTV reversed", [] { ADDLIGHTV(9, 18, 3, 50); }, nothing(), 0},
      {"ADDLIGHTV column outside", [] { ADDLIGHTV(2, 3, 18, 50); }, nothing(), 0},
      {"LIGHTENPIXEL", [] { LIGHTENPIXEL(4, 4, 77); }, box(4, 4, 4, 4), 77},
      {"LIGHTENPIXEL darkens", [] { LIGHTENPIXEL(40, 20, -77); }, box(40, 20, 40, 20), -77},
      {"LIGHTENPIXEL outside", [] { LIGHTENPIXEL(41, 4, 77); }, nothing(), 0},
      {"LIGHTENPIXEL amount 0", [] { LIGHTENPIXEL(4, 4, 0); }, nothing(), 0},
      {"ADDLIGHTREC", [] { ADDLIGHTREC(5, 4, 14, 13, 10); },
       [](int x, int y) {
         if (x < 5 || x > 14 || y < 4 || y > 13) return 0;
         return (x == 5 || x == 14) + (y == 4 || y == 13);  // corners twice
       },
       10},
      {"SUBLIGHTREC cut by the clip window", [] { SUBLIGHTREC(0, 0, 30, 30, 10); },
       [](int x, int y) {
         if (x < 3 || x > 30 || y < 2 || y > 20) return 0;
         return x == 30 ? 1 : 0;  // only the right column lies inside
       },
       -10},
  };
  for (const LightCase& c : cases) {
    Canvas canvas(GetParam(), 48, 24, 3);
    gravlin::SETCLIPWINDOW(3, 2, 40, 20);
    c.draw();
    gravlin::UNSETCLIPWINDOW();
    canvas.expect(c.times, c.amount, c.what);
    canvas.expect_padding_kept();
  }
}

TEST(ShadingExact, ChannelsSaturateAtBothEnds) {
  Canvas canvas(32, 4, 1);
  gravlin::PUTPIXEL(0, 0, gravlin::PACKRGB(250, 0, 100));
  gravlin::PUTPIXEL(1, 0, gravlin::PACKRGB(250, 0, 100));
  ADDLIGHT(0, 0, 0, 0, 15);
  SUBLIGHTH(1, 1, 0, 30);
  EXPECT_EQ(canvas.surface().pixel(0, 0), gravlin::PACKRGB(255, 15, 115));
  EXPECT_EQ(canvas.surface().pixel(1, 0), gravlin::PACKRGB(220, 0, 70));
  drop_mode();
}

// Long runs and large areas are served whole, with the plain packer and with
// a dithering one that must see every strip's first column.
TEST_P(Shading, LongRunsAndLargeAreasAreChangedWhole) {
  for (const bool dither : {false, true}) {
    Canvas canvas(GetParam(), 1920, 100);
    XPACKBUFRGB = dither ? gravlin::PACKBUFRGBDITHER : nullptr;
    gravlin::DITHERY = 0;  // a run dithers on the caller's row
    ADDLIGHTH(0, 1919, 0, 33);
    ADDLIGHT(100, 10, 1099, 21, 22);  // a 1000 x 12 track
    SUBLIGHT(1200, 5, 1289, 94, 44);  // a 90 x 90 shadow
    XPACKBUFRGB = nullptr;
    // The dithered packer puts pixel (x, y) where PACKRGBDITHER would at that position.
    auto want = [&](int x, int y, uint32_t v, int32_t amount) {
      if (!dither) return lightened(v, amount);
      uint8_t r, g, b;
      gravlin::UNPACKRGB(v, r, g, b);
      auto ch = [amount](uint8_t c) { return static_cast<uint8_t>(std::clamp(c + amount, 0, 255)); };
      gravlin::DITHERX = x;
      gravlin::DITHERY = y;
      return gravlin::PACKRGBDITHER(ch(r), ch(g), ch(b));
    };
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 1920; ++x) {
        int32_t amount = 0;
        if (y == 0) amount = 33;
        if (x >= 100 && x <= 1099 && y >= 10 && y <= 21) amount = 22;
        if (x >= 1200 && x <= 1289 && y >= 5 && y <= 94) amount = -44;
        const uint32_t v = canvas.before(x, y);
        const uint32_t expected = amount ? want(x, y, v, amount) : v;
        ASSERT_EQ(canvas.surface().pixel(x, y), expected)
            << (dither ? "dithered" : "plain") << " at (" << x << ", " << y << ")";
      }
  }
  Canvas tall(GetParam(), 4, 1800);
  SUBLIGHTV(1, 50, 1750, 40);  // 1701 rows
  tall.expect([](int x, int y) { return x == 1 && y >= 50 && y <= 1750 ? 1 : 0; }, -40, "SUBLIGHTV");
}

// The packing hook is used when installed, with DITHERX at the strip's first
// column; the rectangle sets DITHERY per row, the runs leave it alone.
struct PackCall {
  int32_t ditherx, dithery, count;
  bool operator==(const PackCall&) const = default;
};
std::vector<PackCall> pack_calls;
void recording_pack(const void*, int32_t step, int32_t count, void* target) {
  EXPECT_EQ(step, 4);
  pack_calls.push_back({gravlin::DITHERX, gravlin::DITHERY, count});
  const uint32_t c = gravlin::PACKRGB(1, 2, 3);
  for (int32_t i = 0; i < count; ++i)
    std::memcpy(static_cast<uint8_t*>(target) + i * gravlin::BYTESPERPIXEL, &c, gravlin::BYTESPERPIXEL);
}

TEST_P(Shading, InstalledBufferPackerPacksEveryStrip) {
  Canvas canvas(GetParam(), 2000, 12);
  XPACKBUFRGB = recording_pack;
  const auto calls = [](const std::function<void()>& draw) {
    pack_calls.clear();
    gravlin::DITHERY = 99;
    draw();
    return pack_calls;
  };
  using V = std::vector<PackCall>;
  EXPECT_EQ(calls([] { ADDLIGHT(2, 3, 10, 5, 9); }), (V{{2, 3, 9}, {2, 4, 9}, {2, 5, 9}}));
  EXPECT_EQ(calls([] { SUBLIGHT(2, 3, 10, 4, 9); }), (V{{2, 3, 9}, {2, 4, 9}}));
  EXPECT_EQ(calls([] { ADDLIGHTH(2, 10, 6, 9); }), (V{{2, 99, 9}}));
  EXPECT_EQ(calls([] { SUBLIGHTH(40, 1959, 6, 9); }), (V{{40, 99, 1602}, {1642, 99, 318}}));
  EXPECT_EQ(calls([] { ADDLIGHTV(7, 1, 4, 9); }), (V{{7, 99, 4}}));
  EXPECT_EQ(calls([] { ADDLIGHTV(7, 1, 4, 0); }), V{});
  // The single pixel is packed by the library, not the hook.
  EXPECT_EQ(calls([] { LIGHTENPIXEL(0, 0, 9); }), V{});
  EXPECT_EQ(canvas.surface().pixel(2, 3), gravlin::PACKRGB(1, 2, 3));
  EXPECT_EQ(canvas.surface().pixel(1959, 6), gravlin::PACKRGB(1, 2, 3));
  EXPECT_EQ(canvas.surface().pixel(0, 0), lightened(canvas.before(0, 0), 9));
}

// A theme uses few amounts over and over, in runs and columns of every
// length: whatever tables the routines keep and build for them, each pixel
// is the reference's, on the screen and in the off-screen buffer.
// The target holds random pixels, or runs of one colour as fills leave them
// (rows of equal pixels are changed a block at a time).
TEST_P(Shading, RepeatedAmountsOverRunsAndColumnsMatchTheReference) {
  constexpr int CW = 300, CH = 260;
  for (const auto& [buffer, runs] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    Canvas canvas(GetParam(), CW, CH, 2);
    const int bpp = canvas.surface().bytes_per_pixel();
    auto pixel_at = [&](int x, int y) {
      uint32_t v = 0;
      std::memcpy(&v, gravlin::VERTICAL_BUFFER[y] + x * bpp, bpp);
      return v;
    };
    if (buffer) gravlin::INITVIRTUALBUFFER(CW, CH);
    // The model starts as the target does and is changed pixel by pixel.
    std::vector<uint32_t> model(static_cast<size_t>(CW) * CH);
    std::mt19937 rng(2468);
    const uint32_t bits = bpp == 4 ? 0x00FFFFFFu : (1u << 8 * bpp) - 1;
    uint32_t colour = 0;
    int left = 0;  // pixels before the run's colour changes
    for (int y = 0; y < CH; ++y)
      for (int x = 0; x < CW; ++x) {
        if (runs && left-- == 0) colour = static_cast<uint32_t>(rng()) & bits, left = static_cast<int>(rng() % 90);
        if (buffer || runs) {
          const uint32_t v = runs ? colour : static_cast<uint32_t>(rng()) & bits;
          std::memcpy(gravlin::VERTICAL_BUFFER[y] + x * bpp, &v, bpp);
        }
        model[static_cast<size_t>(y) * CW + x] = pixel_at(x, y);
      }
    auto change = [&](int x1, int y1, int x2, int y2, int32_t amount) {
      for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
          uint32_t& m = model[static_cast<size_t>(y) * CW + x];
          m = lightened(m, amount);
        }
    };
    const int32_t amounts[] = {60, 30, 15, 45, 300};
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 600; ++i) {
      const int32_t a = amounts[pick(0, 4)];
      const int length = pick(0, 3) == 0 ? pick(200, CH - 1) : pick(1, 30);
      const int x = pick(0, CW - 1), y = pick(0, CH - 1);
      const int x2 = std::min(CW - 1, x + length - 1), y2 = std::min(CH - 1, y + length - 1);
      switch (pick(0, 5)) {
        case 0: ADDLIGHTH(x, x2, y, a), change(x, y, x2, y, a); break;
        case 1: SUBLIGHTH(x, x2, y, a), change(x, y, x2, y, -a); break;
        case 2: ADDLIGHTV(x, y, y2, a), change(x, y, x, y2, a); break;
        case 3: SUBLIGHTV(x, y, y2, a), change(x, y, x, y2, -a); break;
        case 4: ADDLIGHT(x, y, std::min(CW - 1, x + 20), std::min(CH - 1, y + 15), a);
                change(x, y, std::min(CW - 1, x + 20), std::min(CH - 1, y + 15), a);
                break;
        default: SUBLIGHT(x, y, std::min(CW - 1, x + 20), y2, a), change(x, y, std::min(CW - 1, x + 20), y2, -a); break;
      }
    }
    for (int y = 0; y < CH; ++y)
      for (int x = 0; x < CW; ++x)
        ASSERT_EQ(pixel_at(x, y), model[static_cast<size_t>(y) * CW + x])
            << (buffer ? "buffer" : "screen") << (runs ? ", runs" : "") << " at (" << x << ", " << y << ")";
    if (buffer) {
      gravlin::DONEVIRTUALBUFFER();
      EXPECT_TRUE(canvas.unchanged()) << "the screen was drawn on while the buffer was the target";
    } else if (!runs) {
      canvas.expect_padding_kept();
    }
  }
}

// Neighbouring columns changed together leave the pixels and the dither
// position that the single-column routines leave one after another, with
// the plain packer and a dithering one, columns cut by the clip window
// included.
TEST_P(Shading, ColumnsTogetherMatchColumnByColumn) {
  std::mt19937 rng(97531);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 60; ++round) {
    const bool dither = round % 3 == 2;
    const int x = pick(-4, 43), step = pick(0, 1) ? 1 : -1, y1 = pick(-10, 30), y2 = y1 + pick(-2, 300);
    std::vector<int32_t> changes(static_cast<size_t>(pick(1, round % 10 == 0 ? 10 : 4)));
    for (int32_t& c : changes) c = pick(0, 4) == 0 ? 0 : pick(-400, 400);
    Canvas canvas(GetParam(), 40, 280, 1);
    const std::vector<uint8_t> start = canvas.surface().bytes();
    XPACKBUFRGB = dither ? gravlin::PACKBUFRGBDITHER : nullptr;
    gravlin::SETCLIPWINDOW(2, 3, 36, 270);
    gravlin::DITHERX = gravlin::DITHERY = 5;
    for (size_t i = 0; i < changes.size(); ++i) {
      const int32_t at = x + static_cast<int32_t>(i) * step;
      if (changes[i] > 0) ADDLIGHTV(at, y1, y2, changes[i]);
      if (changes[i] < 0) SUBLIGHTV(at, y1, y2, -changes[i]);
    }
    const std::vector<uint8_t> one_by_one = canvas.surface().bytes();
    const int32_t ditherx = gravlin::DITHERX, dithery = gravlin::DITHERY;
    std::memcpy(canvas.surface().pixels(), start.data(), start.size());
    gravlin::DITHERX = gravlin::DITHERY = 5;
    LIGHTVRUNS(x, step, y1, y2, changes);
    gravlin::UNSETCLIPWINDOW();
    XPACKBUFRGB = nullptr;
    const std::string what = "round " + std::to_string(round) + (dither ? " dithered" : " plain");
    EXPECT_EQ(gravlin::DITHERX, ditherx) << what;
    EXPECT_EQ(gravlin::DITHERY, dithery) << what;
    ASSERT_TRUE(canvas.surface().bytes() == one_by_one) << what;
  }
}

TEST_P(Shading, ChangeColorSwapsTwoColoursInsideTheTargetOnly) {
  Canvas canvas(GetParam(), 30, 10, 2);
  const uint32_t a = gravlin::PACKRGB(255, 0, 0), b = gravlin::PACKRGB(0, 0, 255), c = gravlin::PACKRGB(0, 255, 0);
  const uint32_t x = gravlin::PACKRGB(255, 255, 255), y = gravlin::PACKRGB(0, 0, 0);
  const uint32_t colours[] = {a, b, c};
  for (int py = 0; py < 10; ++py)
    for (int px = 0; px < 30; ++px) gravlin::PUTPIXEL(px, py, colours[(px + py) % 3]);
  canvas.remember();
  gravlin::SETCLIPWINDOW(10, 2, 12, 4);  // the substitution does not use the clip window
  CHANGECOLOR(-5, 1, 1000, 8, a, x, b, y);
  gravlin::UNSETCLIPWINDOW();
  for (int py = 0; py < 10; ++py)
    for (int px = 0; px < 30; ++px) {
      const uint32_t was = canvas.before(px, py);
      const uint32_t want = py < 1 || py > 8 ? was : was == a ? x : was == b ? y : was;
      ASSERT_EQ(canvas.surface().pixel(px, py), want) << px << ", " << py;
    }
  canvas.expect_padding_kept();
  canvas.remember();
  CHANGECOLOR(0, 0, 29, 0, c, x, c, y);  // the first pair wins
  for (int px = 0; px < 30; ++px)
    EXPECT_EQ(canvas.surface().pixel(px, 0), canvas.before(px, 0) == c ? x : canvas.before(px, 0));
}

TEST(Ramps, CacheStepsOneTwoHundredFiftySixthAndRoundsHalvesToEven) {
  DRAWRAMPCACHE(1, 0, 0, 0, 255, 255, 255);
  EXPECT_EQ(RAMP[0][0].R, 0);
  EXPECT_EQ(RAMP[0][128].G, 128);  // 127.5
  EXPECT_EQ(RAMP[0][127].B, 127);  // 126.50390625
  EXPECT_EQ(RAMP[0][255].R, 254);
  DRAWRAMPCACHE(4, 10, 200, 0, 10, 0, 255);
  EXPECT_EQ(RAMP[3][255].R, 10);
  EXPECT_EQ(RAMP[3][255].G, 1);  // 200 - 199.21875
  EXPECT_EQ(RAMP[3][255].B, 254);
  EXPECT_EQ(RAMP[3][64].G, 150);
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(RAMP), reinterpret_cast<uint8_t*>(RAMP) + sizeof RAMP);
  DRAWRAMPCACHE(0, 1, 2, 3, 4, 5, 6);
  DRAWRAMPCACHE(5, 1, 2, 3, 4, 5, 6);
  DRAWRAMPCACHE(-1, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(std::memcmp(before.data(), RAMP, sizeof RAMP), 0) << "a ramp number outside 1..4 is ignored";
}

// Ramp 2 holds entries whose colour names their index.
void number_ramp() {
  for (int i = 0; i < RAMPENTRIES; ++i)
    RAMP[1][i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
}
uint32_t ramp_colour(int i) { return gravlin::PACKRGB(RAMP[1][i].R, RAMP[1][i].G, RAMP[1][i].B); }

TEST_P(Shading, RampOver256ColumnsUsesIndicesUpTo254) {
  Canvas canvas(GetParam(), 300, 10, 1);
  number_ramp();
  DRAWRAMP(3, 2, 258, 5, 2);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 300; ++x) {
      const int i = x - 3;  // column i holds i - i / 256 rounded: 128 twice, 255 never
      const uint32_t want =
          y < 2 || y > 5 || i < 0 || i > 255 ? canvas.before(x, y) : ramp_colour(i <= 128 ? i : i - 1);
      ASSERT_EQ(canvas.surface().pixel(x, y), want) << x << ", " << y;
    }
  canvas.remember();
  DRAWRAMP(10, 0, 9, 9, 2);
  DRAWRAMP(0, 0, 9, 9, 0);
  DRAWRAMP(0, 0, 9, 9, 5);
  EXPECT_TRUE(canvas.unchanged()) << "reversed, or ramp number outside 1..4";
}

// Every column of ramps of any width, cut on either side by the target or
// not, takes the entry its summed position rounds to, halves to even; drawn
// again at the same place after the ramp's entries were written over, and
// once more after they were put back, each time with the entries of the time.
TEST_P(Shading, RampColumnsMatchTheSummedReference) {
  constexpr int CW = 400, CH = 4;
  Canvas canvas(GetParam(), CW, CH);
  std::mt19937 rng(1357);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto fill_ramp = [](bool reversed) {
    number_ramp();
    if (reversed) std::reverse(RAMP[1], RAMP[1] + RAMPENTRIES);
  };
  for (int i = 0; i < 200; ++i) {
    const int x1 = pick(-700, 350), x2 = x1 + pick(0, i % 4 == 0 ? 2000 : 300);
    for (const bool reversed : {false, true, false}) {
      fill_ramp(reversed);
      DRAWRAMP(x1, 1, x2, 2, 2);
      const float step = 255.0f / static_cast<float>(x2 - x1 + 1);
      float position = 0;
      for (int x = x1; x <= std::min(x2, CW - 1); ++x, position += step) {
        if (x < 0) continue;
        const int entry = std::min(static_cast<int>(std::nearbyint(position)), 255);
        ASSERT_EQ(canvas.surface().pixel(x, 1), ramp_colour(entry))
            << "ramp " << x1 << ".." << x2 << (reversed ? " reversed" : "") << " at " << x;
        ASSERT_EQ(canvas.surface().pixel(x, 2), ramp_colour(entry));
      }
    }
  }
}

TEST_P(Shading, RampCutByTheTargetKeepsItsGradientInPlace) {
  Canvas canvas(GetParam(), 300, 10, 1);
  number_ramp();
  gravlin::SETCLIPWINDOW(0, 0, 9, 9);  // not used: the ramp covers the whole target
  DRAWRAMP(-100, -3, 400, 50, 2);
  gravlin::UNSETCLIPWINDOW();
  canvas.expect_padding_kept();
  // 501 columns from x = -100: column 0 sits 100 steps of 255 / 501 in.
  auto near = [&](int x, double position) {
    const uint32_t got = canvas.surface().pixel(x, 9);
    const int p = static_cast<int>(position + 0.5);
    return got == ramp_colour(p - 1) || got == ramp_colour(p) || got == ramp_colour(p + 1);
  };
  EXPECT_TRUE(near(0, 100 * 255.0 / 501));
  EXPECT_TRUE(near(299, 399 * 255.0 / 501));
  EXPECT_EQ(canvas.surface().pixel(150, 0), canvas.surface().pixel(150, 9));
}

// A packing hook that dithers is called per pixel at the pixel's position.
uint32_t position_pack(uint8_t, uint8_t, uint8_t) {
  return static_cast<uint32_t>(gravlin::DITHERX * 3 + gravlin::DITHERY * 5) & 0x3F;
}

TEST_P(Shading, RampPacksEachPixelAtItsPositionThroughTheHook) {
  Canvas canvas(GetParam(), 40, 10);
  number_ramp();
  XPACKRGB = position_pack;
  DRAWRAMP(2, 1, 37, 8, 2);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 2 && x <= 37 && y >= 1 && y <= 8;
      ASSERT_EQ(canvas.surface().pixel(x, y),
                inside ? static_cast<uint32_t>((x * 3 + y * 5) & 0x3F) : canvas.before(x, y))
          << x << ", " << y;
    }
}

// Random rectangles around and far beyond the target, with a clip window
// that may itself reach past it: on the screen the row padding (where a
// stray column lands) stays as it was and the guard page is never met; with
// the off-screen buffer as the target the screen stays as it was and the
// buffer's heap block is never left.
TEST_P(Shading, NoRoutineReachesOutsideTheTarget) {
  for (const bool buffer : {false, true}) {
    Canvas canvas(GetParam(), 37, 23, 5);
    number_ramp();
    if (buffer) gravlin::INITVIRTUALBUFFER(19, 11);
    const gravlin::TCLIPRECT clip{gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY};
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int32_t> coordinate(-60, 100), amount(-300, 300);
    auto draw_all = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t a) {
      ADDLIGHT(x1, y1, x2, y2, a);
      SUBLIGHT(x1, y1, x2, y2, a);
      ADDLIGHTH(x1, x2, y1, a);
      SUBLIGHTH(x1, x2, y2, a);
      ADDLIGHTV(x1, y1, y2, a);
      SUBLIGHTV(x2, y1, y2, a);
      ADDLIGHTREC(x1, y1, x2, y2, a);
      SUBLIGHTREC(x1, y1, x2, y2, a);
      LIGHTENPIXEL(x1, y1, a);
      LIGHTENPIXEL(x2, y2, a);
      auto c16 = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
      CHANGECOLOR(c16(x1), c16(y1), c16(x2), c16(y2), 0, 1, 2, 3);
      DRAWRAMP(x1, y1, x2, y2, 2);
    };
    for (int i = 0; i < 400; ++i) {
      gravlin::MINX = coordinate(rng);
      gravlin::MINY = coordinate(rng);
      gravlin::MAXX = coordinate(rng);
      gravlin::MAXY = coordinate(rng);
      draw_all(coordinate(rng), coordinate(rng), coordinate(rng), coordinate(rng), amount(rng));
    }
    gravlin::MINX = gravlin::MINY = INT32_MIN;
    gravlin::MAXX = gravlin::MAXY = INT32_MAX;
    draw_all(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX);
    draw_all(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN);
    gravlin::MINX = clip.MINX, gravlin::MINY = clip.MINY, gravlin::MAXX = clip.MAXX, gravlin::MAXY = clip.MAXY;
    if (buffer) {
      gravlin::DONEVIRTUALBUFFER();
      EXPECT_TRUE(canvas.unchanged()) << "the screen was drawn on while the buffer was the target";
    } else {
      canvas.expect_padding_kept();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, Shading, ::testing::ValuesIn(kDepths),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param); });

}  // namespace

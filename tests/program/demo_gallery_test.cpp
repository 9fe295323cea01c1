// The demo's gallery drawn headless at every depth on guarded surfaces: it
// stays inside the surface, leaves the clip stack and font as it found them,
// looks the same at 16 and 32 bits, and is dithered at 8 and 15.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <map>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "gravlin/gravlin.h"
#include "program/demo.h"
#include "tests/support/screen_reference.h"
#include "tests/support/surfaces.h"
#include "theme/theme.h"

namespace {

using namespace testsupport;

struct Px {
  uint8_t r, g, b;
};
struct Drawn {
  int w = 0, h = 0;
  std::vector<Px> px;
  Px at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// The gallery at one depth, unpacked to 8-bit channels.
Drawn draw_gallery(int depth, int w, int h) {
  GuardedSurface s(depth, w, h);
  adopt(s);
  theme::APPLY();
  if (!desktop::CACHETRUETYPEFONT(desktop::SHORTSTRING(MOVRALA_FONT_FILE)))
    ADD_FAILURE() << "cannot load " << MOVRALA_FONT_FILE;
  demo::DRAWGALLERY();
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 0) << "every clip window the gallery set is undone";
  EXPECT_EQ(gravlin::MINX, 0);
  EXPECT_EQ(gravlin::MAXX, w - 1);
  EXPECT_EQ(gravlin::MAXY, h - 1);
  EXPECT_EQ(desktop::ACTIVEFONT, 0);
  EXPECT_EQ(theme::CURRENTLOOK(), theme::TLOOK::SKINNED) << "the plain samples give the look back";
  Drawn d{w, h, {}};
  d.px.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Channels widened by repeating their bits, so a full channel reads 255 at every depth.
      const testsupport::Rgb c = unpack_wide(depth, gravlin::GETPIXEL(x, y));
      d.px.push_back({c.r, c.g, c.b});
    }
  theme::RELEASE();
  desktop::RELEASEFONTCACHE();
  drop_mode();
  return d;
}

// One gallery per depth, drawn once for all tests.
const Drawn& gallery(int depth) {
  static std::map<int, Drawn> drawn;
  auto it = drawn.find(depth);
  if (it == drawn.end()) it = drawn.emplace(depth, draw_gallery(depth, demo::DEFAULTWIDTH, demo::DEFAULTHEIGHT)).first;
  return it->second;
}

const demo::TCARD& card_named(const char* title) {
  for (const demo::TCARD& c : demo::GALLERYCARDS())
    if (std::string(c.TITLE) == title) return c;
  throw std::runtime_error(std::string("no card ") + title);
}

class GalleryAtDepth : public ::testing::TestWithParam<int> {};

TEST_P(GalleryAtDepth, FillsTheDesktopWithCardsInsideTheSurface) {
  const Drawn& d = gallery(GetParam());
  // Every card lies on the 1024 x 768 surface and none overlaps another.
  const auto cards = demo::GALLERYCARDS();
  for (size_t i = 0; i < cards.size(); ++i) {
    EXPECT_GE(cards[i].X1, 0);
    EXPECT_LE(cards[i].X2, demo::DEFAULTWIDTH - 1);
    EXPECT_LE(cards[i].Y2, demo::DEFAULTHEIGHT - 1);
    for (size_t j = i + 1; j < cards.size(); ++j) {
      const bool apart = cards[i].X2 < cards[j].X1 || cards[j].X2 < cards[i].X1 || cards[i].Y2 < cards[j].Y1 ||
                         cards[j].Y2 < cards[i].Y1;
      EXPECT_TRUE(apart) << cards[i].TITLE << " and " << cards[j].TITLE;
    }
  }
  // Each card's inside is drawn on: more than one colour in it.
  for (const demo::TCARD& c : cards) {
    const Px first = d.at(c.X1 + 10, c.Y1 + 30);
    int other = 0;
    for (int y = c.Y1 + 24; y <= c.Y2 - 4; ++y)
      for (int x = c.X1 + 4; x <= c.X2 - 4; ++x) {
        const Px p = d.at(x, y);
        other += p.r != first.r || p.g != first.g || p.b != first.b;
      }
    EXPECT_GT(other, 200) << c.TITLE;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, GalleryAtDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

// 16 bits keeps the top 5, 6 and 5 bits of what 32 bits shows. Unpacked, the
// 16-bit gallery is the 32-bit one within two 5-bit steps nearly everywhere
// and within four at worst: each shading pass at 16 bits unpacks by dropping
// the low bits, adds light and packs again, so stacked passes (bevels over
// faces, grooves over knobs) end up to a step lower each.
TEST(Gallery, LooksTheSameAt16And32Bits) {
  const Drawn& a = gallery(16);
  const Drawn& b = gallery(32);
  constexpr int STEP = 8;
  int beyond = 0, worst = 0, wx = 0, wy = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      const Px p = a.at(x, y), q = b.at(x, y);
      const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      if (d > worst) worst = d, wx = x, wy = y;
      beyond += d > 2 * STEP;
    }
  EXPECT_LE(worst, 4 * STEP) << "worst difference at (" << wx << ", " << wy << ")";
  EXPECT_LT(beyond, a.w * a.h / 1000) << "pixels more than two steps apart";
}

// At 8 and 15 bits the ramps are dithered: neighbouring rows of one ramp
// column differ somewhere; at 16 and 32 bits a column of a ramp is one colour.
TEST(Gallery, RampsAreDitheredAt8And15BitsOnly) {
  const demo::TCARD& ramps = card_named("Ramps");
  for (int depth : kDepths) {
    if (depth == 24) continue;  // same packing as 32
    const Drawn& d = gallery(depth);
    int changes = 0;
    // The right half of the card holds the ramps' middle part.
    for (int x = (ramps.X1 + ramps.X2) / 2; x < ramps.X2 - 20; ++x) {
      const int y = ramps.Y1 + 35;  // inside the first ramp
      for (int dy = 0; dy < 8; ++dy) {
        const Px p = d.at(x, y + dy), q = d.at(x, y + dy + 1);
        changes += p.r != q.r || p.g != q.g || p.b != q.b;
      }
    }
    if (depth == 8 || depth == 15) {
      EXPECT_GT(changes, 20) << depth << " bits";
    } else {
      EXPECT_EQ(changes, 0) << depth << " bits";
    }
  }
}

// A window smaller than the layout shows the cards that fit in it whole, as
// the full gallery shows them, and desktop where a card would not fit (the
// guard pages around the surface catch any write beyond it).
TEST(Gallery, ASmallWindowShowsTheCardsThatFitWhole) {
  constexpr int W = 700, H = 300;
  for (int depth : {8, 16, 32}) {
    const Drawn small = draw_gallery(depth, W, H);
    const Drawn& full = gallery(depth);
    int fitted = 0;
    for (const demo::TCARD& c : demo::GALLERYCARDS()) {
      const bool fits = c.X2 < W && c.Y2 < H;
      fitted += fits;
      int same = 0, desk = 0, total = 0;
      const Px d = full.at(full.w - 1, full.h - 1);
      for (int y = c.Y1; y <= std::min(c.Y2, H - 1); ++y)
        for (int x = c.X1; x <= std::min(c.X2, W - 1); ++x) {
          const Px p = small.at(x, y), q = full.at(x, y);
          same += p.r == q.r && p.g == q.g && p.b == q.b;
          desk += p.r == d.r && p.g == d.g && p.b == d.b;
          ++total;
        }
      if (fits) {
        EXPECT_EQ(same, total) << c.TITLE << " at " << depth << " bits";
      } else if (total > 0) {
        EXPECT_EQ(desk, total) << c.TITLE << " at " << depth << " bits";
      }
    }
    EXPECT_GE(fitted, 2);
  }
}

}  // namespace

namespace {

TEST(DemoOptions, ReadsSizeAndScreenshotAndRefusesTheRest) {
  const struct {
    std::vector<const char*> args;
    bool ok;
    int w, h;
    const char* screenshot;
  } cases[] = {
      {{}, true, 1024, 768, ""},
      {{"--size", "800x600"}, true, 800, 600, ""},
      {{"--screenshot", "a.bmp", "--size", "1x16384"}, true, 1, 16384, "a.bmp"},
      {{"--size", "800"}, false, 0, 0, ""},
      {{"--size", "800x"}, false, 0, 0, ""},
      {{"--size", "0x600"}, false, 0, 0, ""},
      {{"--size", "16385x600"}, false, 0, 0, ""},
      {{"--size", "-8x600"}, false, 0, 0, ""},
      {{"--size", "8x6x4"}, false, 0, 0, ""},
      {{"--size"}, false, 0, 0, ""},
      {{"--screenshot"}, false, 0, 0, ""},
      {{"--screenshot", ""}, false, 0, 0, ""},
      {{"--colour", "blue"}, false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"demo"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    demo::TOPTIONS o;
    std::string error;
    const bool ok = demo::PARSEARGUMENTS(static_cast<int>(argv.size()), argv.data(), o, error);
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(ok, c.ok) << shown;
    if (ok && c.ok) {
      EXPECT_EQ(o.WIDTH, c.w) << shown;
      EXPECT_EQ(o.HEIGHT, c.h) << shown;
      EXPECT_EQ(o.SCREENSHOT, c.screenshot) << shown;
    } else if (!ok) {
      EXPECT_NE(error.find("usage"), std::string::npos) << "the reason comes with the usage: " << shown << error;
    }
  }
}

}  // namespace

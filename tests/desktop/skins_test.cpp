// Skins, textures and the bevelled shapes. Generated skins hold in every
// pixel a code of its own column and row, so each screen pixel tells which
// skin pixel (if any) was drawn there; the expected picture is worked out
// from the cutting rules (caps, repeated slice, fit) per pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "tests/desktop/font_image.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using namespace desktop;

// Raw pixel value of skin pixel (c, r) at the current depth; never 0, the
// background. At 8 bits codes repeat, which the expectations share.
uint32_t code(int64_t c, int64_t r) {
  switch (gravlin::BYTESPERPIXEL) {
    case 1: return static_cast<uint32_t>(1 + (c * 7 + r * 13) % 255);
    case 2: return static_cast<uint32_t>(1 + c * 64 + r);
    default: return static_cast<uint32_t>(1 << 20 | c << 8 | r);
  }
}

// An image block of the current depth whose pixels are their own codes.
std::vector<uint8_t> coded_block(int32_t w, int32_t h) {
  const int bpp = gravlin::BYTESPERPIXEL;
  std::vector<uint8_t> b(gravlin::IMAGEHEADER + static_cast<size_t>(std::max(w, 0) * std::max(h, 0) * bpp));
  std::memcpy(b.data(), &w, 4);
  std::memcpy(b.data() + 4, &h, 4);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c) {
      const uint32_t v = code(c, r);
      std::memcpy(&b[gravlin::IMAGEHEADER + static_cast<size_t>((r * w + c) * bpp)], &v, bpp);
    }
  return b;
}

// A drawing layer: along its axis the pixels from..to show skin column (or
// row) along(p); across, skin row (or column) across(q); -1 = nothing.
struct Layer {
  int64_t from, to;
  std::function<int64_t(int64_t)> along;
};
using Across = std::function<int64_t(int64_t)>;

// What a stack of layers leaves at (p, q) (p along the stretch, q across):
// the topmost layer that has an opaque skin pixel there, else the background
// (0). A vertical stretch runs along the skin's rows.
uint32_t expected(const std::vector<Layer>& layers, const Across& across, int64_t length, int64_t breadth, int64_t p,
                  int64_t q, bool vertical, bool transparent) {
  const int64_t a = across(q);
  if (a < 0 || a >= breadth) return 0;
  for (auto l = layers.rbegin(); l != layers.rend(); ++l) {
    if (p < l->from || p > l->to) continue;
    const int64_t s = l->along(p);
    if (s < 0 || s >= length) continue;
    const uint32_t v = vertical ? code(a, s) : code(s, a);
    if (transparent && v == code(0, 0)) continue;
    return v;
  }
  return 0;
}

// Rows of a horizontal stretch over y1..y2: one piece from y1, or the top
// `split` rows from y1 and the rest bottom-aligned; in an area taller than
// the skin the rows between repeat the skin's rows split .. sh - split - 1
// (its middle row when there are none).
Across fitted_rows(int64_t y1, int64_t y2, int64_t sh, bool fit, int64_t split) {
  return [=](int64_t y) -> int64_t {
    if (y < y1 || y > y2) return -1;
    if (!fit || y < y1 + split) return y - y1;
    if (y >= std::max(y1, y2 - sh + 1) + split) return y - (y2 - sh + 1);
    const int64_t band = sh - 2 * split;
    return band >= 1 ? split + (y - (y1 + split)) % band : sh / 2;
  };
}

// Caps of `cap` pixels, a middle slice from skin position `slice` of period
// `step` between them (when there is room), drawn in this order.
std::vector<Layer> capped(int64_t a1, int64_t a2, int64_t length, int64_t cap, int64_t slice, int64_t step,
                          int64_t right_from, int64_t middle_from, int64_t middle_to, bool middle_last) {
  const Layer left{a1, a1 + cap - 1, [=](int64_t p) { return p - a1; }};
  const Layer right{right_from, a2, [=](int64_t p) { return length - 1 - (a2 - p); }};
  const Layer middle{middle_from, middle_to, [=](int64_t p) { return slice + (p - middle_from) % step; }};
  if (middle_to < middle_from) return {left, right};
  return middle_last ? std::vector<Layer>{left, right, middle} : std::vector<Layer>{left, middle, right};
}

class Skins : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    TEXTURESTYLE = 0;
    gravlin::DONEVIRTUALBUFFER();
    drop_mode();
  }
  // Draws on a cleared surface and compares every pixel with the layers.
  void check(int w, int h, const std::function<void()>& draw, const std::vector<Layer>& layers, const Across& across,
             int64_t length, int64_t breadth, bool vertical, bool transparent, const std::string& what) {
    GuardedSurface s(GetParam(), w, h);
    adopt(s);
    draw();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t want = vertical ? expected(layers, across, length, breadth, y, x, true, transparent)
                                       : expected(layers, across, length, breadth, x, y, false, transparent);
        ASSERT_EQ(s.pixel(x, y), want) << what << ": first difference at (" << x << ", " << y << ")";
      }
  }
};

constexpr int kWidths[] = {8, 9, 39, 40, 41, 115, 300};

TEST_P(Skins, ButtonAndSmallSkinsCoverEveryWidth) {
  struct SkinSize {
    int32_t w, h;
  };
  GuardedSurface probe(GetParam(), 1, 1);  // the depth, for the generated blocks
  adopt(probe);
  // Areas 20 rows high: skins as high, shorter (two-part or, below 6 rows,
  // one piece for buttons), taller, and too narrow for a middle slice; areas
  // 3 rows high: the top part of a split ends with the area; areas 29 rows
  // high: more than twice the height of the shorter skins.
  for (const SkinSize sz : {SkinSize{60, 20}, SkinSize{36, 8}, SkinSize{37, 5}, SkinSize{50, 26}, SkinSize{20, 20},
                            SkinSize{8, 20}, SkinSize{9, 12}})
    for (const int height : {20, 3, 29})
      for (const int width : kWidths) {
        const int32_t x1 = 10, x2 = x1 + width - 1, y1 = 5, y2 = y1 + height - 1;
        adopt(probe);
        const std::vector<uint8_t> skin = coded_block(sz.w, sz.h);
        const std::string what = "skin " + std::to_string(sz.w) + "x" + std::to_string(sz.h) + ", area " +
                                 std::to_string(width) + "x" + std::to_string(height);
        {  // button: 20-pixel caps, slice from column 10, period SW - 35 (at least 1)
          const int64_t step = std::max(1, sz.w - 35), l = x1 + 19, r = x2 - 19;
          const bool room = r - l >= 2;
          check(
              330, 40, [&] { PUTSKIN_BUTTON(x1, y1, x2, y2, skin.data(), code(0, 0)); },
              capped(x1, x2, sz.w, 20, 10, step, r, l + 1, room ? r - 1 : l, false),
              fitted_rows(y1, y2, sz.h, sz.h != height && sz.h >= 6, 5), sz.w, sz.h, false, true, "button " + what);
        }
        {  // small: 4-pixel caps, slice from column 4, period SW - 8 (at least 1), opaque
          const int64_t step = std::max(1, sz.w - 8), l = x1 + 3, r = x2 - 3;
          const bool room = r - l >= 2;
          check(
              330, 40, [&] { PUTSKIN_SMALL(x1, y1, x2, y2, skin.data()); },
              capped(x1, x2, sz.w, 4, 4, step, r, l + 1, room ? r - 1 : l, false),
              fitted_rows(y1, y2, sz.h, sz.h != height, 4), sz.w, sz.h, false, false, "small " + what);
        }
      }
}

TEST_P(Skins, TitleSkinsCoverEveryLength) {
  GuardedSurface probe(GetParam(), 1, 1);
  adopt(probe);
  struct TitleCase {
    int32_t length, breadth;  // along and across the stretch
  };
  for (const TitleCase sz : {TitleCase{200, 18}, TitleCase{118, 7}, TitleCase{117, 7}, TitleCase{13, 9},
                             TitleCase{12, 9}, TitleCase{30, 4}}) {
    for (const int width : kWidths) {
      const int32_t a1 = 12, a2 = a1 + width - 1, across = 3;
      const std::string what = "skin " + std::to_string(sz.length) + ", length " + std::to_string(width);
      auto rows = [across](int64_t q) { return q - across; };
      {  // title: 25-pixel left cap, right cap from 89 before the end, slice from 26, period SW - 117
        adopt(probe);
        const std::vector<uint8_t> skin = coded_block(sz.length, sz.breadth);
        const int64_t step = std::max(1, sz.length - 117);
        check(
            330, 30, [&] { PUTSKIN_TITLE(a1, across, a2, skin.data(), code(0, 0)); },
            capped(a1, a2, sz.length, 25, 26, step, std::max(a2 - 89, a1 + 25), a1 + 25, a2 - 90, true), rows,
            sz.length, sz.breadth, false, true, "title " + what);
      }
      const int64_t step = std::max(1, sz.length - 12);
      const auto layers = capped(a1, a2, sz.length, 5, 6, step, std::max(a2 - 4, a1 + 5), a1 + 5, a2 - 5, true);
      {
        adopt(probe);
        const std::vector<uint8_t> skin = coded_block(sz.length, sz.breadth);
        check(
            330, 30, [&] { PUTSKIN_TITLEH(a1, across, a2, skin.data(), code(0, 0)); }, layers, rows, sz.length,
            sz.breadth, false, true, "horizontal knob " + what);
      }
      {  // the same turned: the skin's rows run along the stretch
        adopt(probe);
        const std::vector<uint8_t> skin = coded_block(sz.breadth, sz.length);
        check(
            30, 330, [&] { PUTSKIN_TITLEV(across, a1, a2, skin.data(), code(0, 0)); }, layers, rows, sz.length,
            sz.breadth, true, true, "vertical knob " + what);
      }
    }
  }
}

TEST_P(Skins, RepeatedSkinsTileTheirWholeLength) {
  GuardedSurface probe(GetParam(), 1, 1);
  for (const int width : kWidths) {
    adopt(probe);
    const std::vector<uint8_t> skin = coded_block(7, 5);
    const int32_t a1 = 4, a2 = a1 + width - 1;
    const std::vector<Layer> tiles{{a1, a2, [=](int64_t p) { return (p - a1) % 7; }}};
    check(
        330, 12, [&] { PUTSKIN_H(a1, 3, a2, skin.data()); }, tiles, [](int64_t y) { return y - 3; }, 7, 5, false, false,
        "H " + std::to_string(width));
    adopt(probe);
    const std::vector<uint8_t> column = coded_block(5, 7);
    check(
        12, 330, [&] { PUTSKIN_V(3, a1, a2, column.data()); }, tiles, [](int64_t x) { return x - 3; }, 7, 5, true,
        false, "V " + std::to_string(width));
  }
}

TEST_P(Skins, NilEmptyAndReversedDrawNothing) {
  GuardedSurface s(GetParam(), 200, 40);
  adopt(s);
  const std::vector<uint8_t> no_width = coded_block(0, 20), no_height = coded_block(60, 0);
  const std::vector<uint8_t> skin = coded_block(60, 20);
  for (const void* bad : {static_cast<const void*>(nullptr), static_cast<const void*>(no_width.data()),
                          static_cast<const void*>(no_height.data())}) {
    PUTSKIN_SMALL(0, 0, 150, 30, bad);
    PUTSKIN_BUTTON(0, 0, 150, 30, bad, 0);
    PUTSKIN_TITLE(0, 0, 150, bad, 0);
    PUTSKIN_TITLEH(0, 0, 150, bad, 0);
    PUTSKIN_TITLEV(0, 0, 30, bad, 0);
    PUTSKIN_H(0, 0, 150, bad);
    PUTSKIN_V(0, 0, 30, bad);
    TEXTURESTYLE = 1;
    TEXTUREAREA(0, 0, 150, 30, bad);
    TEXTURESTYLE = 0;
    TEXTUREAREA(0, 0, 150, 30, bad);
  }
  PUTSKIN_BUTTON(100, 0, 50, 30, skin.data(), 0);
  PUTSKIN_BUTTON(0, 30, 150, 29, skin.data(), 0);
  PUTSKIN_H(100, 0, 99, skin.data());
  PUTSKIN_V(0, 30, 29, skin.data());
  TEXTUREAREA(100, 0, 99, 30, skin.data());
  TEXTUREAREA(0, 30, 150, 29, skin.data());
  const std::vector<uint8_t> zero(s.size(), 0);
  EXPECT_EQ(s.bytes(), zero);
  // The small skin has no such test: its caps show on a reversed rectangle.
  PUTSKIN_SMALL(100, 0, 98, 19, skin.data());
  EXPECT_EQ(s.pixel(100, 0), code(0, 0));
  EXPECT_EQ(s.pixel(98, 0), code(59, 0));
}

TEST_P(Skins, SkinsKeepToTheClipWindow) {
  GuardedSurface s(GetParam(), 200, 40);
  adopt(s);
  const std::vector<uint8_t> skin = coded_block(60, 20);
  gravlin::SETCLIPWINDOW(30, 4, 90, 12);
  PUTSKIN_BUTTON(0, 0, 150, 19, skin.data(), 0);
  PUTSKIN_SMALL(0, 20, 150, 39, skin.data());
  PUTSKIN_H(0, 0, 199, skin.data());
  gravlin::UNSETCLIPWINDOW();
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool in = x >= 30 && x <= 90 && y >= 4 && y <= 12;
      ASSERT_EQ(s.pixel(x, y) != 0, in) << x << ", " << y;
    }
}

// Corner style: the texture's top-left quarter in the corner, its top-right
// quarter along the top, its bottom-left quarter down the left, WINCOLOR
// elsewhere. Tiled: the texture repeated from the corner.
TEST_P(Skins, TexturesTiledAndCornered) {
  struct Size {
    int32_t w, h;
  };
  GuardedSurface probe(GetParam(), 1, 1);
  for (const Size t : {Size{10, 8}, Size{11, 9}, Size{1, 1}, Size{1, 6}, Size{7, 1}}) {
    for (const Size area : {Size{10, 8}, Size{5, 3}, Size{37, 29}, Size{11, 60}, Size{90, 9}}) {
      for (const int16_t style : {int16_t{1}, int16_t{0}}) {
        GuardedSurface s(GetParam(), 100, 70);
        adopt(s);
        const std::vector<uint8_t> texture = coded_block(t.w, t.h);
        WINCOLOR = code(0, 0) ^ 0x5A;  // a colour no texture pixel of interest has
        TEXTURESTYLE = style;
        const int32_t x1 = 3, y1 = 2, x2 = x1 + area.w - 1, y2 = y1 + area.h - 1;
        TEXTUREAREA(x1, y1, x2, y2, texture.data());
        const int32_t hw = t.w / 2, hh = t.h / 2;
        for (int y = 0; y < 70; ++y)
          for (int x = 0; x < 100; ++x) {
            const int dx = x - x1, dy = y - y1;
            uint32_t want = 0;
            if (x >= x1 && x <= x2 && y >= y1 && y <= y2) {
              if (style != 1) {
                want = code(dx % t.w, dy % t.h);
              } else {
                if (dx < t.w && dy < t.h) want = code(dx, dy);
                if (dx >= std::min(hw, area.w - 1) && dy >= std::min(hh, area.h - 1)) want = WINCOLOR;
                if (area.w > t.w && dx >= t.w && dy < hh) want = code(hw + (dx - t.w) % std::max(hw, 1), dy);
                if (area.h > t.h && dy >= t.h && dx < hw) want = code(dx, hh + (dy - t.h) % std::max(hh, 1));
              }
            }
            ASSERT_EQ(s.pixel(x, y), want) << "texture " << t.w << "x" << t.h << " over " << area.w << "x" << area.h
                                           << (style == 1 ? " corner" : " tiled") << " at (" << x << ", " << y << ")";
          }
      }
    }
  }
  WINCOLOR = 0;
}

uint32_t lightened(uint32_t v, int32_t amount) {
  uint8_t r, g, b;
  gravlin::UNPACKRGB(v, r, g, b);
  auto ch = [amount](uint8_t c) { return static_cast<uint8_t>(std::clamp(c + amount, 0, 255)); };
  return gravlin::PACKRGB(ch(r), ch(g), ch(b));
}

TEST_P(Skins, RaisedPanelLightsThreeEdgesAndDarkensThree) {
  GuardedSurface s(GetParam(), 30, 20);
  adopt(s);
  DESKCOLOR = gravlin::PACKRGB(100, 120, 140);
  DRAWWINDOW(2, 1, 25, 17);
  const int32_t amounts[] = {HILIGHT, MEDLIGHT, LOLIGHT};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      uint32_t want = 0;
      if (x >= 2 && x <= 25 && y >= 1 && y <= 17) {
        want = DESKCOLOR;
        for (int i = 0; i < 3; ++i)
          if (y == 1 + i) want = lightened(want, amounts[i]);
        for (int i = 0; i < 3; ++i)
          if (x == 2 + i) want = lightened(want, amounts[i]);
        for (int i = 0; i < 3; ++i)
          if (x == 25 - i) want = lightened(want, -amounts[i]);
        for (int i = 0; i < 3; ++i)
          if (y == 17 - i) want = lightened(want, -amounts[i]);
      }
      ASSERT_EQ(s.pixel(x, y), want) << x << ", " << y;
    }
  DESKCOLOR = 0;
}

// The plain window frame: the window colour, three light rows and columns on
// the top and left, three shaded on the bottom and right, the engraved
// title outline, each pixel changed by every run over it in that order, on
// windows of every height (the bevel is laid band by band) and cut by the
// clip window. The title strip's inside, where the ramp goes, is not looked at.
TEST_P(Skins, AWindowFrameIsLitRunByRunOnEveryRow) {
  constexpr int SW = 120, SH = 330;
  const int32_t kept[] = {WINHILIGHT, WINMEDLIGHT, WINLOLIGHT, WINHILIGHT2, WINMEDLIGHT2, WINLOLIGHT2, WINTITLELIGHT};
  std::mt19937 rng(8642);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 24; ++round) {
    GuardedSurface s(GetParam(), SW, SH);
    adopt(s);
    WINCOLOR = gravlin::PACKRGB(static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255)),
                                static_cast<uint8_t>(pick(0, 255)));
    int32_t raise[3], sink[3];
    for (int32_t& a : raise) a = pick(0, 5) == 0 ? 0 : pick(-300, 300);
    for (int32_t& a : sink) a = pick(0, 5) == 0 ? 0 : pick(-300, 300);
    WINHILIGHT = raise[0], WINMEDLIGHT = raise[1], WINLOLIGHT = raise[2];
    WINHILIGHT2 = sink[0], WINMEDLIGHT2 = sink[1], WINLOLIGHT2 = sink[2];
    WINTITLELIGHT = pick(1, 60);
    const int x1 = pick(0, 20), y1 = pick(0, 20), x2 = x1 + pick(0, 90), y2 = y1 + (round % 2 ? pick(0, 8) : pick(60, 300));
    const int cx1 = pick(0, 30), cy1 = pick(0, 40), cx2 = pick(60, SW - 1), cy2 = pick(100, SH - 1);
    gravlin::SETCLIPWINDOW(cx1, cy1, cx2, cy2);
    DRAWWINDOWTITLE(x1, y1, x2, y2, SHORTSTRING(""), true, 0, 0, 0);
    gravlin::UNSETCLIPWINDOW();
    const int bottom = y1 + 18;
    for (int y = 0; y < SH; ++y)
      for (int x = 0; x < SW; ++x) {
        if (x >= x1 + 4 && x <= x2 - 4 && y >= y1 + 4 && y <= y1 + 17) continue;  // the ramp's
        const bool inside = x >= std::max(x1, cx1) && x <= std::min(x2, cx2) && y >= std::max(y1, cy1) &&
                            y <= std::min(y2, cy2);
        uint32_t want = 0;
        // A run of amount 0 is not drawn at all (unpacking and packing again
        // need not give the pixel back).
        auto lit = [&want](int32_t amount) {
          if (amount != 0) want = lightened(want, amount);
        };
        if (inside) {
          want = WINCOLOR;
          for (int i = 0; i < 3; ++i)
            if (y == y1 + i) lit(raise[i]);
          for (int i = 0; i < 3; ++i)
            if (x == x1 + i) lit(raise[i]);
          for (int i = 0; i < 3; ++i)
            if (y == y2 - i) lit(-std::clamp(sink[i], -255, 255));
          for (int i = 0; i < 3; ++i)
            if (x == x2 - i) lit(-std::clamp(sink[i], -255, 255));
          const int32_t t = WINTITLELIGHT;
          if (y == y1 + 3 && x >= x1 + 3 && x <= x2 - 3) lit(-t);
          if (x == x1 + 3 && y >= y1 + 3 && y <= bottom) lit(-t);
          if (x == x2 - 3 && y >= y1 + 3 && y <= bottom) lit(t);
          if (y == bottom && x >= x1 + 3 && x <= x2 - 3) lit(t);
        }
        ASSERT_EQ(s.pixel(x, y), want) << "round " << round << " at (" << x << ", " << y << ")";
      }
  }
  WINCOLOR = 0;
  WINHILIGHT = kept[0], WINMEDLIGHT = kept[1], WINLOLIGHT = kept[2];
  WINHILIGHT2 = kept[3], WINMEDLIGHT2 = kept[4], WINLOLIGHT2 = kept[5], WINTITLELIGHT = kept[6];
}

// Font 0 with a caption glyph 17 pixels wide whose one pixel marks where the
// caption was printed.
std::vector<uint8_t> caption_font() {
  std::vector<fontimage::Font> fonts(FONTCOUNT);
  fonts[0].glyphs['W'] = {1, 1, 17, 0, 0, {255}};
  return fontimage::build(fonts);
}

TEST_P(Skins, EtchedFramesAndLines) {
  GuardedSurface s(GetParam(), 70, 40);
  adopt(s);
  const uint32_t grey = gravlin::PACKRGB(128, 128, 128);
  const uint32_t light = lightened(grey, MEDLIGHT), dark = lightened(grey, -MEDLIGHT);
  auto paint = [&] { gravlin::DRAWBAR(0, 0, 69, 39, grey); };
  auto at = [&](int x, int y) { return s.pixel(x, y); };

  paint();
  DRAWBORDER(5, 3, 60, 30, "");  // light outline (6, 8)-(60, 30) first, then dark (5, 7)-(59, 29)
  EXPECT_EQ(at(30, 7), dark);
  EXPECT_EQ(at(30, 8), light);
  EXPECT_EQ(at(5, 20), dark);
  EXPECT_EQ(at(6, 20), light);
  EXPECT_EQ(at(59, 20), dark);
  EXPECT_EQ(at(60, 20), light);
  EXPECT_EQ(at(30, 29), dark);
  EXPECT_EQ(at(30, 30), light);
  EXPECT_EQ(at(5, 7), lightened(dark, -MEDLIGHT));  // corners twice
  EXPECT_EQ(at(59, 8), lightened(light, -MEDLIGHT));
  EXPECT_EQ(at(30, 15), grey);  // inside untouched

  const std::vector<uint8_t> font = caption_font();
  ASSERT_TRUE(CACHETRUETYPEFONT(static_cast<const void*>(font.data())));
  ACTIVEFONT = 2;
  WINTEXT = gravlin::PACKRGB(255, 0, 0);
  paint();
  DRAWBORDER(5, 3, 60, 30, "W");  // TL = 17
  EXPECT_EQ(ACTIVEFONT, 0);
  for (int x = 6; x <= 58; ++x) {  // the dark top row, row 7, open from 14 to 41
    const bool open = x >= 5 + 9 && x <= 5 + 19 + 17;
    EXPECT_EQ(at(x, 7), open ? grey : dark) << "dark top at " << x;
  }
  for (int x = 7; x <= 58; ++x) {  // the light top row, row 8, open from 15 to 42
    const bool open = x >= 5 + 10 && x <= 5 + 20 + 17;
    EXPECT_EQ(at(x, 8), open ? grey : light) << "light top at " << x;
  }
  EXPECT_EQ(at(20, 3 + 9), WINTEXT);  // the caption's pixel, at the pen from (20, 3)
  EXPECT_EQ(at(5, 20), dark);
  EXPECT_EQ(at(6, 20), light);
  EXPECT_EQ(at(30, 29), dark);
  EXPECT_EQ(at(30, 30), light);
  RELEASEFONTCACHE();
  WINTEXT = 0;

  paint();
  DRAWBORDERLINE(10, 50, 20);
  EXPECT_EQ(at(10, 20), dark);
  EXPECT_EQ(at(50, 21), light);
  EXPECT_EQ(at(51, 20), grey);
  EXPECT_EQ(at(30, 22), grey);
}

// Random rectangles around and far beyond the target, with a clip window
// that may reach past it: nothing lands in the row padding or past the guard
// page, and while the off-screen buffer is the target the screen is not
// touched and the buffer's heap block is never left.
TEST_P(Skins, NoRoutineReachesOutsideTheTarget) {
  for (const bool buffer : {false, true}) {
    GuardedSurface s(GetParam(), 37, 23, 5);
    adopt(s);
    s.scribble(77);
    const std::vector<uint8_t> before = s.bytes();
    const std::vector<uint8_t> button = coded_block(60, 20), small = coded_block(9, 7), title = coded_block(130, 6),
                               knob = coded_block(13, 13), texture = coded_block(6, 5);
    if (buffer) gravlin::INITVIRTUALBUFFER(19, 11);
    const gravlin::TCLIPRECT clip{gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY};
    auto draw_all = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
      PUTSKIN_SMALL(x1, y1, x2, y2, small.data());
      PUTSKIN_BUTTON(x1, y1, x2, y2, button.data(), 0);
      PUTSKIN_TITLE(x1, y1, x2, title.data(), 0);
      PUTSKIN_TITLEH(x1, y1, x2, knob.data(), 0);
      PUTSKIN_TITLEV(x1, y1, y2, knob.data(), 0);
      PUTSKIN_H(x1, y1, x2, small.data());
      PUTSKIN_V(x1, y1, y2, small.data());
      TEXTURESTYLE = 1;
      TEXTUREAREA(x1, y1, x2, y2, texture.data());
      TEXTURESTYLE = 0;
      TEXTUREAREA(x1, y1, x2, y2, texture.data());
      DRAWWINDOW(x1, y1, x2, y2);
      DRAWBORDER(x1, y1, x2, y2, "");
      DRAWBORDERLINE(x1, x2, y1);
    };
    std::mt19937 rng(99);
    std::uniform_int_distribution<int32_t> coordinate(-150, 180);
    for (int i = 0; i < 300; ++i) {
      gravlin::MINX = coordinate(rng);
      gravlin::MINY = coordinate(rng);
      gravlin::MAXX = coordinate(rng);
      gravlin::MAXY = coordinate(rng);
      draw_all(coordinate(rng), coordinate(rng), coordinate(rng), coordinate(rng));
    }
    gravlin::MINX = gravlin::MINY = INT32_MIN;
    gravlin::MAXX = gravlin::MAXY = INT32_MAX;
    draw_all(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    draw_all(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    gravlin::MINX = clip.MINX, gravlin::MINY = clip.MINY, gravlin::MAXX = clip.MAXX, gravlin::MAXY = clip.MAXY;
    EXPECT_EQ(gravlin::CLIPSTACKPOS, 0);
    const std::vector<uint8_t> now = s.bytes();
    if (buffer) {
      gravlin::DONEVIRTUALBUFFER();
      EXPECT_EQ(now, before) << "the screen was drawn on while the buffer was the target";
    } else {
      const int row = 37 * s.bytes_per_pixel();
      for (int y = 0; y < 23; ++y)
        for (int i = row; i < s.pitch(); ++i) ASSERT_EQ(now[y * s.pitch() + i], before[y * s.pitch() + i]) << y;
    }
    drop_mode();
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, Skins, ::testing::ValuesIn(kDepths),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param); });

}  // namespace

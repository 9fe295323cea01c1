// Text output with a hand-made font whose coverage bytes are known, so every
// expected pixel is exact: at every depth, through the bound slots.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "desktop/desktop.h"
#include "gravlin/gravlin.h"
#include "tests/desktop/font_image.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using desktop::ACTIVEFONT;
using os::SHORTSTRING;
using namespace std::string_literals;  // strings with NUL colour components

// Font 0: 'A' 3 x 2 with every kind of coverage, 'b', a row-14 marker '|' for
// finding the pen, '_' reaching row y + 15, 'T' on row y - 1, '.', ' '.
// Fonts 1 to 3: one-pixel 'A's of different advances on rows 9, 10, 11.
std::vector<uint8_t> fixture_image() {
  using fontimage::Glyph;
  std::vector<fontimage::Font> fonts(desktop::FONTCOUNT);
  const Glyph marker{1, 1, 1, 0, 5, {255}};
  fonts[0].glyphs['A'] = {3, 2, 5, 1, -2, {255, 128, 0, 0, 255, 64}};
  fonts[0].glyphs['b'] = {2, 3, 4, 0, -3, {255, 255, 255, 0, 255, 255}};
  fonts[0].glyphs['|'] = marker;
  fonts[0].glyphs['_'] = {1, 3, 2, 0, 4, {255, 255, 255}};
  fonts[0].glyphs['T'] = {1, 1, 2, 0, -10, {255}};
  fonts[0].glyphs['.'] = {1, 1, 2, 0, 0, {255}};
  fonts[0].glyphs[' '] = {0, 0, 3, 0, 0, {}};
  for (int f = 1; f <= 3; ++f) {
    fonts[f].glyphs['A'] = {1, 1, 5 + 2 * f, 0, f - 1, {255}};
    fonts[f].glyphs['|'] = marker;
  }
  return fontimage::build(fonts);
}

// Records every blend call and answers with a fixed colour, so the stored
// result shows that the blend was used and what it was given.
struct BlendCall {
  uint8_t r1, g1, b1, r2, g2, b2, a;
};
std::vector<BlendCall> blend_calls;
void recording_blend(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a, uint8_t& r,
                     uint8_t& g, uint8_t& b) {
  blend_calls.push_back({r1, g1, b1, r2, g2, b2, a});
  r = 1, g = 2, b = 3;
}

using Changes = std::map<std::pair<int, int>, uint32_t>;

class Text : public ::testing::TestWithParam<int> {
 protected:
  Text() : surface_(GetParam(), 300, 40) {}
  void SetUp() override {
    adopt(surface_);
    ASSERT_TRUE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(image_.data())));
    blend_calls.clear();
    desktop::COMPUTEALPHA_PROC = recording_blend;
    desktop::SHOWSHORTCUTS = true;
    background_ = gravlin::PACKRGB(40, 80, 120);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 300; ++x) gravlin::PUTPIXEL(x, y, background_);
    before_ = picture();
    colour_ = gravlin::PACKRGB(250, 200, 20);
  }
  void TearDown() override {
    desktop::COMPUTEALPHA_PROC = desktop::DEFAULTCOMPUTEALPHA;
    desktop::SHOWSHORTCUTS = true;
    desktop::RELEASEFONTCACHE();
  }

  std::vector<uint32_t> picture() const {
    std::vector<uint32_t> p;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 300; ++x) p.push_back(surface_.pixel(x, y));
    return p;
  }
  // Every pixel is as before except the listed ones.
  void expect_only(const Changes& changes) const {
    const std::vector<uint32_t> now = picture();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 300; ++x) {
        const auto it = changes.find({x, y});
        const uint32_t want = it != changes.end() ? it->second : before_[y * 300 + x];
        ASSERT_EQ(now[y * 300 + x], want) << "first difference at (" << x << ", " << y << ")";
      }
  }
  // Columns of row y that changed.
  std::vector<int> changed_in_row(int y) const {
    std::vector<int> xs;
    for (int x = 0; x < 300; ++x)
      if (surface_.pixel(x, y) != before_[y * 300 + x]) xs.push_back(x);
    return xs;
  }
  uint32_t blended() const { return gravlin::PACKRGB(1, 2, 3); }

  GuardedSurface surface_;
  std::vector<uint8_t> image_ = fixture_image();
  uint32_t background_ = 0, colour_ = 0;
  std::vector<uint32_t> before_;
};

TEST_P(Text, FullCoverageStoresZeroLeavesPartialBlends) {
  desktop::XFPRINT(10, 5, "A", colour_);
  // 'A' has XOFFSET 1 and YOFFSET -2: its rows land on y + 7 and y + 8.
  expect_only({{{11, 12}, colour_}, {{12, 12}, blended()}, {{12, 13}, colour_}, {{13, 13}, blended()}});
  ASSERT_EQ(blend_calls.size(), 2u);
  uint8_t br, bg, bb, tr, tg, tb;
  gravlin::UNPACKRGB(background_, br, bg, bb);
  gravlin::UNPACKRGB(colour_, tr, tg, tb);
  for (const BlendCall& c : blend_calls) {
    EXPECT_EQ((std::vector<int>{c.r1, c.g1, c.b1}), (std::vector<int>{br, bg, bb})) << "background first";
    EXPECT_EQ((std::vector<int>{c.r2, c.g2, c.b2}), (std::vector<int>{tr, tg, tb})) << "text colour second";
  }
  EXPECT_EQ(blend_calls[0].a, 255 - 128);
  EXPECT_EQ(blend_calls[1].a, 255 - 64);
}

// The toolkit's own blend: results for every background, colour and depth
// match the blend applied pixel by pixel, however often they repeat.
TEST_P(Text, TheDefaultBlendGivesTheSameResultsEveryTime) {
  desktop::COMPUTEALPHA_PROC = desktop::DEFAULTCOMPUTEALPHA;
  auto expected = [](uint32_t background, uint32_t colour, uint8_t coverage) {
    uint8_t br, bg, bb, tr, tg, tb, r, g, b;
    gravlin::UNPACKRGB(background, br, bg, bb);
    gravlin::UNPACKRGB(colour, tr, tg, tb);
    desktop::DEFAULTCOMPUTEALPHA(br, bg, bb, tr, tg, tb, static_cast<uint8_t>(255 - coverage), r, g, b);
    return gravlin::PACKRGB(r, g, b);
  };
  const uint32_t backgrounds[] = {background_, gravlin::PACKRGB(255, 255, 255), gravlin::PACKRGB(0, 0, 0)};
  const uint32_t colours[] = {colour_, gravlin::PACKRGB(0, 0, 255), colour_};
  for (int round = 0; round < 2; ++round)
    for (const uint32_t back : backgrounds)
      for (const uint32_t colour : colours) {
        gravlin::PUTPIXEL(12, 12, back);
        gravlin::PUTPIXEL(13, 13, back);
        desktop::XFPRINT(10, 5, "A", colour);
        EXPECT_EQ(surface_.pixel(12, 12), expected(back, colour, 128));
        EXPECT_EQ(surface_.pixel(13, 13), expected(back, colour, 64));
      }
  // A colour change inside the string blends with the new colour.
  gravlin::PUTPIXEL(17, 12, background_);
  desktop::XFPRINT(10, 5, "A\x03\x10\x20\x30" "A", colour_);
  uint8_t br, bg, bb, r, g, b;
  gravlin::UNPACKRGB(background_, br, bg, bb);
  desktop::DEFAULTCOMPUTEALPHA(br, bg, bb, 0x10, 0x20, 0x30, 255 - 128, r, g, b);
  EXPECT_EQ(surface_.pixel(17, 12), gravlin::PACKRGB(r, g, b)) << "the text components are the bytes given";
}

// Drawing s followed by the marker puts the marker where measuring s says the
// pen ends, and both leave the same font active.
TEST_P(Text, MeasuringMatchesDrawingForEveryControlByte) {
  const std::vector<std::string> cases = {
      "", "A", "Ab", "A b", "\x07" "A\x06" "A", "\x08" "A\x04" "A", "A\x03\xff\x00\x00" "A"s, "A\x05" "b",
      "\x09\x28" "b", "Ab\x09\x10" "A", "\x09\x05\x09\x07" "A", "\x09\x03" "A", "\x09\x0a" "A",
      "\x01\x02\x1f\x0b" "A", "\x07" "A\x09\x14" "AA"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 300; ++x) gravlin::PUTPIXEL(x, y, background_);
    ACTIVEFONT = 0;
    const int32_t width = desktop::XFGETTEXTLENGTH(text);
    const int32_t measured_font = ACTIVEFONT;
    ACTIVEFONT = 0;
    desktop::XFPRINT(4, 5, SHORTSTRING(text) + "|", colour_);
    EXPECT_EQ(changed_in_row(19), std::vector<int>{4 + width});
    EXPECT_EQ(ACTIVEFONT, measured_font);
  }
}

// Operands cut off by the end of the string are not read past it: the
// unfinished colour or swatch takes the rest, a tab without an offset nothing.
TEST_P(Text, ControlBytesAtTheEndReadNothingPastIt) {
  desktop::XFPRINT(4, 5, "A", colour_);
  const std::vector<uint8_t> plain = surface_.bytes();
  struct Case {
    const char* text;
    int32_t width;
  };
  for (const Case c : {Case{"A\x03", 5}, Case{"A\x03\x10", 5}, Case{"A\x03\x10\x20", 5}, Case{"A\x0a\x10\x20", 5},
                       Case{"A\x09", 5}, Case{"A\x09\x05\x09", 5}}) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 300; ++x) gravlin::PUTPIXEL(x, y, background_);
    // The bytes after the string's end hold what a longer string would.
    SHORTSTRING s = SHORTSTRING(c.text) + "\x10\x10\x10|";
    s.resize(static_cast<int32_t>(std::strlen(c.text)));
    desktop::XFPRINT(4, 5, s, colour_);
    EXPECT_TRUE(surface_.bytes() == plain);
    EXPECT_EQ(desktop::XFGETTEXTLENGTH(s), c.width);
  }
}

TEST_P(Text, ASwatchIsDrawnAndAdvancesButMeasuresNothing) {
  desktop::XFPRINT(20, 5, "\x0a\x10\x20\x30|", colour_);
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("\x0a\x10\x20\x30"), 0);
  EXPECT_EQ(changed_in_row(19), std::vector<int>{20 + 17});
  // A frame in colour 0 around a 12 x 10 box, drawn relative to the call's y.
  for (const int x : {19, 25, 32}) {
    EXPECT_EQ(surface_.pixel(x, 4), 0u) << x;
    EXPECT_EQ(surface_.pixel(x, 15), 0u) << x;
  }
  EXPECT_EQ(surface_.pixel(33, 4), before_[4 * 300 + 33]);
  if (GetParam() != 24) {  // the depth-24 bar routines draw nothing
    const uint32_t swatch = gravlin::PACKRGB(0x10, 0x20, 0x30);
    for (const auto& [x, y] : {std::pair{20, 5}, {31, 5}, {20, 14}, {31, 14}, {25, 9}})
      EXPECT_EQ(surface_.pixel(x, y), swatch) << x << "," << y;
    EXPECT_EQ(surface_.pixel(19, 9), 0u);
    EXPECT_EQ(surface_.pixel(32, 9), 0u);
  }
}

TEST_P(Text, AColourChangeTakesTheRestOfTheString) {
  desktop::XFPRINT(10, 5, "A\x03\xff\x00\x00" "A"s, colour_);
  EXPECT_EQ(surface_.pixel(11, 12), colour_);
  EXPECT_EQ(surface_.pixel(16, 12), gravlin::PACKRGB(255, 0, 0));
  ASSERT_EQ(blend_calls.size(), 4u);
  EXPECT_EQ((std::vector<int>{blend_calls[2].r2, blend_calls[2].g2, blend_calls[2].b2}),
            (std::vector<int>{255, 0, 0}));
  // A tab of 3 is an offset, not a colour change.
  desktop::XFPRINT(100, 5, "\x09\x03" "A", colour_);
  EXPECT_EQ(surface_.pixel(104, 12), colour_);
}

TEST_P(Text, FontSwitchesOutlastTheCall) {
  ACTIVEFONT = 0;
  desktop::XFPRINT(10, 5, "\x07" "A", colour_);
  EXPECT_EQ(ACTIVEFONT, 1);
  desktop::XFPRINT(50, 5, "A", colour_);
  EXPECT_EQ(surface_.pixel(50, 14), colour_) << "font 1's 'A' sits on row y + 9";
  // A number in font 1 between bytes 7 and 6 leaves font 0 active.
  ACTIVEFONT = 0;
  desktop::XFPRINT(80, 5, "\x07" "A\x06 A", colour_);
  EXPECT_EQ(ACTIVEFONT, 0);
  EXPECT_EQ(surface_.pixel(80, 14), colour_);
  EXPECT_EQ(surface_.pixel(80 + 7 + 3 + 1, 12), colour_) << "then font 0's 'A'";
  for (const auto& [byte, font] : {std::pair{'\x04', 3}, {'\x06', 0}, {'\x07', 1}, {'\x08', 2}}) {
    ACTIVEFONT = 5;
    desktop::XFPRINT(0, 0, SHORTSTRING(byte), colour_);
    EXPECT_EQ(ACTIVEFONT, font);
  }
}

TEST_P(Text, TheShortcutMarkUnderlinesTheGlyphBefore) {
  desktop::XFPRINT(10, 5, "Ab\x05", colour_);
  EXPECT_EQ(changed_in_row(15), (std::vector<int>{16, 17})) << "pen + 1 .. pen + ADVANCE - 2 of 'b', row y + 10";
  EXPECT_EQ(surface_.pixel(16, 15), colour_);
  desktop::XFPRINT(100, 5, "A\x03\x00\xff\x00\x05"s, colour_);
  EXPECT_EQ(surface_.pixel(101, 15), gravlin::PACKRGB(0, 255, 0)) << "in the current text colour";
  desktop::XFPRINT(200, 5, "\x05" "A", colour_);
  EXPECT_EQ(changed_in_row(15), (std::vector<int>{16, 17, 101, 102, 103})) << "no glyph before: nothing";
  desktop::SHOWSHORTCUTS = false;
  desktop::XFPRINT(150, 5, "Ab\x05", colour_);
  EXPECT_EQ(changed_in_row(15), (std::vector<int>{16, 17, 101, 102, 103}));
}

TEST_P(Text, TheClippedFormKeepsInsideTheClipWindow) {
  gravlin::MINX = 20, gravlin::MINY = 20, gravlin::MAXX = 100, gravlin::MAXY = 30;
  // 'T' would land on row y - 1 = MAXY, but the whole line is rejected first.
  desktop::XFPRINTCLIP(40, 31, "T", colour_);
  expect_only({});
  // At MINY - 15 the rows that fall inside are still drawn ('_' covers y + 13 .. y + 15).
  desktop::XFPRINTCLIP(40, 5, "_", colour_);
  expect_only({{{40, 20}, colour_}});
  desktop::XFPRINTCLIP(50, 4, "_", colour_);
  expect_only({{{40, 20}, colour_}});
  // 'A' at MINX - 2 loses its column left of the window.
  desktop::XFPRINTCLIP(18, 15, "A", colour_);
  expect_only({{{40, 20}, colour_}, {{20, 22}, blended()}, {{20, 23}, colour_}, {{21, 23}, blended()}});
  desktop::XFPRINTCLIP(99, 15, "A", colour_);
  expect_only({{{40, 20}, colour_}, {{20, 22}, blended()}, {{20, 23}, colour_}, {{21, 23}, blended()},
               {{100, 22}, colour_}});
}

TEST_P(Text, TheUnclippedFormIgnoresTheWindowButNotTheSurface) {
  gravlin::MINX = 20, gravlin::MINY = 20, gravlin::MAXX = 100, gravlin::MAXY = 30;
  desktop::XFPRINT(17, 15, "A", colour_);
  EXPECT_EQ(surface_.pixel(18, 22), colour_);
  // Across every edge of the surface: the pixels outside are dropped (the
  // surface ends at guard pages).
  for (const auto& [x, y] : {std::pair{-2, -8}, {297, 30}, {-4, 33}, {298, -7}, {-1000, 5}, {5, 100000}}) {
    desktop::XFPRINT(x, y, "Ab_T\x0a\x01\x02\x03" "A\x05", colour_);
    desktop::XFPRINTVERTICAL(x, y, "Ab_T", colour_);
    desktop::XFPRINTCLIP(x, y, "Ab_T", colour_);
  }
  gravlin::MINX = 0, gravlin::MINY = 0, gravlin::MAXX = 299, gravlin::MAXY = 39;
  desktop::XFPRINT(298, 33, "A", colour_);
  EXPECT_EQ(surface_.pixel(299, 38), colour_);
  desktop::XFPRINT(INT32_MAX - 2, INT32_MIN + 1, "AAAA\x09\xff\x09\xff" "A", colour_);
  desktop::XFPRINTVERTICAL(INT32_MIN, INT32_MAX, "AAAA", colour_);
}

TEST_P(Text, TheOffScreenBufferBoundsTheUnclippedForms) {
  gravlin::INITVIRTUALBUFFER(10, 8);  // a heap block: a stray write shows under ASan
  gravlin::MINX = 0, gravlin::MINY = 0, gravlin::MAXX = 299, gravlin::MAXY = 39;  // wider than the buffer
  desktop::XFPRINT(6, -5, "Ab", colour_);
  desktop::XFPRINTCLIP(6, -5, "Ab", colour_);
  desktop::XFPRINTVERTICAL(15, 4, "Ab", colour_);
  desktop::XFPRINT(200, 20, "Ab", colour_);
  uint32_t stored = 0;
  std::memcpy(&stored, gravlin::BUFFER + 2 * gravlin::BYTESPERSCANLINE + 7 * gravlin::BYTESPERPIXEL,
              gravlin::BYTESPERPIXEL);
  EXPECT_EQ(stored, colour_) << "'A' at (7, 2)";
  gravlin::DONEVIRTUALBUFFER();
  expect_only({});
}

TEST_P(Text, VerticalTextTurnsAQuarterClockwise) {
  // Pixel (c, r) of a glyph goes to column x - 10 - YOFFSET - r, row pen + XOFFSET + c.
  desktop::XFPRINTVERTICAL(30, 2, "Ab\x07", colour_);
  EXPECT_EQ(ACTIVEFONT, 0) << "control bytes are not read";
  // 'A' (XOFFSET 1, YOFFSET -2) from pen 2; then 'b' (XOFFSET 0, YOFFSET -3) from pen 7.
  expect_only({{{22, 3}, colour_},
               {{22, 4}, blended()},
               {{21, 4}, colour_},
               {{21, 5}, blended()},
               {{23, 7}, colour_},
               {{23, 8}, colour_},
               {{22, 7}, colour_},
               {{21, 7}, colour_},
               {{21, 8}, colour_}});
}

TEST_P(Text, AlignedAndShadowedForms) {
  desktop::XFPRINTR(30, 5, "Ab", colour_);  // width 9: starts at 21
  EXPECT_EQ(surface_.pixel(22, 12), colour_);
  EXPECT_EQ(changed_in_row(11), (std::vector<int>{26, 27})) << "'b' at 26, ending its advance at x";
  desktop::XFPRINTCENTER(100, 5, "Ab", colour_);  // 100 - 9 div 2
  EXPECT_EQ(surface_.pixel(97, 12), colour_);
  const uint32_t colour = gravlin::PACKRGB(200, 20, 100);
  uint8_t r, g, b;
  gravlin::UNPACKRGB(colour, r, g, b);
  desktop::XFPRINTSHADOW(150, 5, ".", colour);
  EXPECT_EQ(surface_.pixel(150, 14), colour);
  EXPECT_EQ(surface_.pixel(151, 15), gravlin::PACKRGB(r - 32, 0, b - 32)) << "32 darker, never below 0";
}

TEST_P(Text, EmptyOrMissingFontsDrawAndMeasureNothing) {
  desktop::RELEASEFONTCACHE();
  desktop::XFPRINT(10, 5, "Ab", colour_);
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("Ab"), 0);
  const std::vector<uint8_t> empty(desktop::FONTTABLEBYTES, 0);
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(empty.data())));
  desktop::XFPRINT(10, 5, "Ab", colour_);
  desktop::XFPRINTVERTICAL(30, 5, "Ab", colour_);
  desktop::XFPRINTAREA(0, 0, 299, 39, "Ab Ab", colour_);
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("Ab"), 0);
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(image_.data())));
  for (const int32_t font : {-1, 9, 1000}) {
    ACTIVEFONT = font;
    desktop::XFPRINT(10, 5, "Ab", colour_);
    desktop::XFPRINTVERTICAL(30, 5, "Ab", colour_);
    EXPECT_EQ(desktop::XFGETTEXTLENGTH("Ab"), 0);
  }
  expect_only({});
}

INSTANTIATE_TEST_SUITE_P(Depths, Text, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

// Wrapping and cutting do not depend on the depth.
class TextArea : public Text {};

TEST_P(TextArea, WrapsAtTheLastSpaceAndBreaksLongWords) {
  struct Case {
    const char* text;
    int32_t width;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"AAA", 40, {"AAA"}},                      // fits: one line
      {"AA AA", 14, {"AA", "AA"}},               // the space is dropped
      {"AAAAAAA", 14, {"AA", "AA", "AA", "A"}},  // no space: broken inside the word
      {"A AAAAA", 14, {"A", "AA", "AA", "A"}},
      {"AA  AA", 12, {"AA", "", "AA"}},          // a space that does not fit breaks the line
      {" AAA", 13, {"", "AA", "A"}},             // the word after the space is broken too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GuardedSurface expected(GetParam(), 300, 40), actual(GetParam(), 300, 40);
    adopt(expected);
    gravlin::MINX = 10, gravlin::MINY = 2, gravlin::MAXX = 10 + c.width - 1, gravlin::MAXY = 39;
    for (size_t k = 0; k < c.lines.size(); ++k) {
      ACTIVEFONT = 0;
      desktop::XFPRINTCLIP(10, 2 + 15 * static_cast<int32_t>(k), c.lines[k], colour_);
    }
    adopt(actual);
    desktop::XFPRINTAREA(10, 2, 10 + c.width - 1, 39, c.text, colour_);
    EXPECT_TRUE(expected.bytes() == actual.bytes());
    EXPECT_EQ((std::vector<int32_t>{gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY}),
              (std::vector<int32_t>{0, 0, 299, 39}))
        << "the clip window is restored";
  }
}

TEST_P(TextArea, IsClippedToTheBoxAndCutAfter64Lines) {
  GuardedSurface tall(GetParam(), 8, 1000);
  adopt(tall);
  std::string many;
  for (int i = 0; i < 100; ++i) many += "A ";
  desktop::XFPRINTAREA(0, 0, 6, 999, many, colour_);  // one 'A' per line
  EXPECT_EQ(tall.pixel(1, 63 * 15 + 7), colour_) << "line 64";
  EXPECT_EQ(tall.pixel(1, 64 * 15 + 7), 0u) << "no line 65";
  EXPECT_EQ(ACTIVEFONT, 0);
  // The box cuts what falls outside it; a box outside the window draws nothing.
  desktop::XFPRINTAREA(0, 0, 1, 8, "A", gravlin::PACKRGB(0, 0, 255));
  EXPECT_EQ(tall.pixel(1, 7), gravlin::PACKRGB(0, 0, 255));
  EXPECT_EQ(tall.pixel(2, 8), colour_);
  gravlin::SETCLIPWINDOW(0, 0, 7, 100);
  const int16_t depth = gravlin::CLIPSTACKPOS;
  desktop::XFPRINTAREA(0, 200, 7, 300, "A", gravlin::PACKRGB(0, 0, 255));
  EXPECT_EQ(tall.pixel(1, 207), 0u);
  EXPECT_EQ(gravlin::MAXY, 100);
  EXPECT_EQ(gravlin::CLIPSTACKPOS, depth) << "the box's window is popped again, and only it";
  gravlin::UNSETCLIPWINDOW();
  EXPECT_EQ(gravlin::MAXY, 999) << "the caller's own outer window comes back";
}

TEST_P(TextArea, CutTextEndsInDotsWhenTooWide) {
  struct Case {
    const char* text;
    int32_t width;
    const char* cut;
  };
  // 'A' is 5 wide, '.' 2, so "..." is 6.
  for (const Case c : {Case{"AAA", 15, "AAA"}, Case{"AAAAAA", 20, "AA..."}, Case{"AAAAAA", 5, "..."},
                       Case{"AAAAAA", 0, ""}, Case{"AA", 3, "AA"}, Case{"AAAA", -4, ""}, Case{"AAAA", 6, "..."}}) {
    ACTIVEFONT = 0;
    EXPECT_EQ(desktop::CUTTEXT(c.text, c.width), c.cut) << c.text << " in " << c.width;
  }
}

INSTANTIATE_TEST_SUITE_P(Depth32, TextArea, ::testing::Values(32), [](const auto& info) {
  return std::to_string(info.param);
});

}  // namespace

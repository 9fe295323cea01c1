// UTF-8 text with the built-in default font, at every depth: the encodings of
// one character draw the same pixels, scripts beyond Latin-1 draw their own
// glyphs, what the font lacks draws U+FFFD, combining marks sit on their
// letter; with a hand-made font, literal text, cuts and wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/internal.h"
#include "desktop/text/glyphmap.h"
#include "gravlin/gravlin.h"
#include "tests/desktop/font_image.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using os::SHORTSTRING;

constexpr int kWidth = 200, kHeight = 24;

class Unicode : public ::testing::TestWithParam<int> {
 protected:
  Unicode() : surface_(GetParam(), kWidth, kHeight) {}
  void SetUp() override {
    adopt(surface_);
    ASSERT_TRUE(desktop::CACHEDEFAULTFONT());
    ink_ = gravlin::PACKRGB(20, 20, 20);
  }
  void TearDown() override { desktop::RELEASEFONTCACHE(); }

  // The pixels of s drawn on white at (4, 4) in font 0.
  std::vector<uint32_t> drawn(const SHORTSTRING& s) {
    gravlin::SETCLIPWINDOW(0, 0, kWidth - 1, kHeight - 1);
    gravlin::DRAWBARCLIP(0, 0, kWidth - 1, kHeight - 1, gravlin::PACKRGB(255, 255, 255));
    desktop::ACTIVEFONT = 0;
    desktop::XFPRINT(4, 4, s, ink_);
    gravlin::UNSETCLIPWINDOW();
    std::vector<uint32_t> p;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) p.push_back(surface_.pixel(x, y));
    return p;
  }
  // Pixels that differ between two pictures.
  static int differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }

  GuardedSurface surface_;
  uint32_t ink_ = 0;
};

TEST_P(Unicode, Utf8AndLatin1EncodingsOfACharacterDrawTheSamePixels) {
  EXPECT_EQ(drawn("caf\xC3\xA9 M\xC3\xBCller"), drawn("caf\xE9 M\xFCller"));
  EXPECT_NE(drawn("\xC3\xA9"), drawn("\xC3\x83\xC2\xA9")) << "UTF-8 read as Latin-1 would show two letters";
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("\xC3\xA9"), desktop::XFGETTEXTLENGTH("\xE9"));
}

TEST_P(Unicode, DistinctCyrillicAndGreekLettersDrawDistinctGlyphs) {
  const std::vector<uint32_t> replacement = drawn("\xEF\xBF\xBD");
  std::set<std::vector<uint32_t>> seen;
  int letters = 0;
  for (uint32_t code = 0x430; code <= 0x44F; ++code) {  // а .. я
    char bytes[4];
    const int32_t n = os::UTF8ENCODE(code, bytes);
    const std::vector<uint32_t> p = drawn(SHORTSTRING(std::string_view(bytes, static_cast<size_t>(n))));
    EXPECT_NE(p, replacement) << std::hex << code;
    seen.insert(p);
    ++letters;
  }
  for (const char* greek : {"\xCE\xB1", "\xCE\xB2", "\xCE\xB3", "\xCF\x89"}) seen.insert(drawn(greek));  // α β γ ω
  EXPECT_EQ(seen.size(), static_cast<size_t>(letters + 4));
}

TEST_P(Unicode, WhatTheFontLacksDrawsTheReplacementGlyphWithItsAdvance) {
  const std::vector<uint32_t> replacement = drawn("x\xEF\xBF\xBDy");
  EXPECT_EQ(drawn("x\xF0\x9F\x98\x80y"), replacement) << "an emoji";
  EXPECT_EQ(drawn("x\xE6\x97\xA5y"), replacement) << "a CJK character";
  EXPECT_NE(drawn("xy"), drawn("x\xF0\x9F\x98\x80")) << "never nothing";
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("\xF0\x9F\x98\x80"), desktop::XFGETTEXTLENGTH("\xEF\xBF\xBD"));
  EXPECT_GT(desktop::XFGETTEXTLENGTH("\xEF\xBF\xBD"), 0);
}

// Close, not equal: the mark is hinted on its own, so its ink may lie a pixel
// away from the precomposed accent's, never further.
TEST_P(Unicode, ACombiningMarkSitsOnItsLetterAsThePrecomposedOneDoes) {
  const uint32_t white = gravlin::PACKRGB(255, 255, 255);
  const std::vector<uint32_t> composed = drawn("\xC3\xA9t\xC3\xA9"), decomposed = drawn("e\xCC\x81te\xCC\x81");
  auto within_a_pixel_of_ink = [&](const std::vector<uint32_t>& other, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight && other[ny * kWidth + nx] != white) return true;
      }
    return false;
  };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (decomposed[y * kWidth + x] != white) {
        EXPECT_TRUE(within_a_pixel_of_ink(composed, x, y)) << x << "," << y;
      }
      if (composed[y * kWidth + x] != white) {
        EXPECT_TRUE(within_a_pixel_of_ink(decomposed, x, y)) << x << "," << y;
      }
    }
  EXPECT_GT(differences(drawn("ete"), decomposed), 4) << "the marks are drawn";
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("e\xCC\x81te\xCC\x81"), desktop::XFGETTEXTLENGTH("ete"));
}

// A pure blend of the application's kind: the remembered text skips it.
void rounding_blend(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a, uint8_t& r,
                    uint8_t& g, uint8_t& b) {
  auto mix = [a](uint32_t c1, uint32_t c2) { return static_cast<uint8_t>((c1 * a + c2 * (255u - a) + 127u) / 255u); };
  r = mix(r1, r2), g = mix(g1, g2), b = mix(b1, b2);
}

// The toolkit's blend called through another name: the text routines then
// take it for an application's and call it for every edge pixel.
void called_default_blend(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a, uint8_t& r,
                          uint8_t& g, uint8_t& b) {
  desktop::DEFAULTCOMPUTEALPHA(r1, g1, b1, r2, g2, b2, a, r, g, b);
}

// The toolkit's own blend (remembered results, whole rows worked out at once)
// against the same blend called pixel by pixel: random pixels, inks, texts in
// several scripts and fonts, positions cutting glyphs at every edge.
TEST_P(Unicode, TheToolkitsBlendDrawsWhatItGivesPixelByPixel) {
  const std::vector<std::string> texts = {
      "The quick brown fox", "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xCE\x9E\xCE\xB5\xCF\x83",
      "W@%&mMw e\xCC\x81 \xE2\x82\xAC", "iiiiiiii lllll ....."};
  uint32_t seed = 4242;
  auto next = [&seed](uint32_t n) { return ((seed = seed * 1103515245u + 12345u) >> 16) % n; };
  uint8_t* const pixels = surface_.pixels();
  const size_t size = surface_.size();
  for (int round = 0; round < 120; ++round) {
    surface_.scribble(round);
    if (round % 3 == 0) gravlin::DRAWBAR(0, 0, kWidth - 1, kHeight - 1, gravlin::PACKRGB(next(256), next(256), next(256)));
    const std::vector<uint8_t> before = surface_.bytes();
    const std::string& text = texts[next(texts.size())];
    const int x = static_cast<int>(next(kWidth + 40)) - 40, y = static_cast<int>(next(kHeight + 16)) - 14;
    const uint32_t colour = gravlin::PACKRGB(next(256), next(256), next(256));
    const int32_t font = static_cast<int32_t>(next(3));
    auto draw = [&](desktop::TCOMPUTEALPHA blend) {
      std::memcpy(pixels, before.data(), size);
      desktop::COMPUTEALPHA_PROC = blend;
      desktop::ACTIVEFONT = font;
      desktop::XFPRINT(x, y, text, colour);
      return surface_.bytes();
    };
    const std::vector<uint8_t> plain = draw(called_default_blend);
    ASSERT_TRUE(draw(desktop::DEFAULTCOMPUTEALPHA) == plain) << "round " << round;
  }
  desktop::COMPUTEALPHA_PROC = desktop::DEFAULTCOMPUTEALPHA;
}

// Remembered text against the plain print on random pixels: drawn again over
// the same pixels, elsewhere, over pixels that changed, through clip windows
// that cut it, in another ink, font or blend: the same pixels and the same
// dither position every time.
TEST_P(Unicode, RememberedTextDrawsWhatThePlainPrintDraws) {
  const std::vector<std::string> texts = {"Window 12", "\xD0\x96\xD1\x83\xD0\xBA \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1",
                                          "e\xCC\x81t\xE6\x97\xA5 \x01", ""};
  uint32_t seed = 99;
  auto next = [&seed](uint32_t n) { return ((seed = seed * 1103515245u + 12345u) >> 16) % n; };
  desktop::detail::TextMemo memo;
  uint8_t* const pixels = surface_.pixels();
  const size_t size = surface_.size();
  surface_.scribble(7);
  for (int round = 0; round < 400; ++round) {
    // Mostly the same text at the same place over the same pixels, so that
    // most rounds are served from the memo.
    const std::string& text = texts[next(10) < 9 ? 0 : next(texts.size())];
    const int x = next(8) == 0 ? static_cast<int>(next(kWidth)) - 20 : 30, y = next(8) == 0 ? -6 + next(24) : 4;
    const uint32_t colour = next(8) == 0 ? gravlin::PACKRGB(next(256), next(256), next(256)) : ink_;
    desktop::ACTIVEFONT = next(10) == 0 ? 4 : 1;
    desktop::COMPUTEALPHA_PROC = round / 100 % 2 ? rounding_blend : desktop::DEFAULTCOMPUTEALPHA;
    if (next(8) == 0) surface_.scribble(round);                                            // other pixels
    if (next(8) == 0) pixels[next(static_cast<uint32_t>(size))] ^= static_cast<uint8_t>(1 + next(255));  // one byte
    const bool clipped = next(6) == 0;
    const int cx1 = static_cast<int>(next(kWidth)), cy1 = static_cast<int>(next(kHeight));
    const std::vector<uint8_t> before = surface_.bytes();
    const int32_t font = desktop::ACTIVEFONT;
    auto draw = [&](bool remembered) {
      std::memcpy(pixels, before.data(), size);
      desktop::ACTIVEFONT = font;
      gravlin::DITHERX = gravlin::DITHERY = -1;
      if (clipped) gravlin::SETCLIPWINDOW(cx1, cy1, cx1 + 40, cy1 + 6);
      if (remembered) memo.print(x, y, text, colour);
      else desktop::XFPRINTCLIP(x, y, text, colour, desktop::LITERALTEXT);
      if (clipped) gravlin::UNSETCLIPWINDOW();
      return std::tuple(surface_.bytes(), gravlin::DITHERX, gravlin::DITHERY, desktop::ACTIVEFONT);
    };
    const auto plain = draw(false);
    ASSERT_TRUE(draw(true) == plain) << "round " << round;
    std::memcpy(pixels, before.data(), size);
  }
  desktop::COMPUTEALPHA_PROC = desktop::DEFAULTCOMPUTEALPHA;
}

// The width of random byte strings (ASCII, Latin, Greek and Cyrillic
// pairs, marks, longer and broken sequences, stray bytes) is the sum of its
// characters' advances read one by one from the font, as the decoder splits
// them: marks add nothing, what the font lacks adds U+FFFD's advance.
TEST(UnicodeMeasure, WidthsAreTheSumOfTheCharactersAdvances) {
  ASSERT_TRUE(desktop::CACHEDEFAULTFONT());
  const std::vector<std::string> pieces = {
      "a", "Q", " ", "~", "\x7F", "\xC3\xA9", "\xC2\xA0", "\xC4\x80", "\xCE\xA9", "\xCF\x89", "\xD0\x96",
      "\xD1\x8F", "\xCC\x81", "\xCD\xAF", "\xD2\x83", "\xD2\x8A", "\xDF\xBF", "\xDE\x80", "\xE2\x82\xAC",
      "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "\x80", "\xBF", "\xC0\xAF", "\xC1\x81", "\xD0",
      "\xC4", "\xDF", "\xFF", "\xF5", "\x01", "\x1F"};
  auto advance = [](int32_t font, uint32_t code) {
    if (code < 0x300 || !os::UTF8ISCOMBINING(code)) {
      if (code >= 32 && code <= 0xFF) return desktop::FONT[font].GLYPHS[code - 32].ADVANCE;
      const desktop::TGLYPHREC* g = desktop::detail::EXTRAGLYPHS[font].find(code);
      if (!g) g = desktop::detail::EXTRAGLYPHS[font].find(os::UTF8REPLACEMENT);
      return g->ADVANCE;
    }
    return 0;
  };
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 400; ++round) {
    std::string text;
    while (text.size() < 120) text += pieces[next() % pieces.size()];
    for (const int32_t font : {0, 1, 4}) {
      desktop::ACTIVEFONT = font;
      int32_t want = 0;
      for (int32_t i = 0; i < static_cast<int32_t>(text.size());) {
        const os::TUTF8CHAR c = os::UTF8DECODE(text, i);
        want += advance(font, c.CODE < 32 ? os::UTF8REPLACEMENT : c.CODE);
        i += c.SIZE;
      }
      ASSERT_EQ(desktop::XFGETTEXTLENGTH(text, desktop::LITERALTEXT), want) << round << " font " << font;
    }
  }
  desktop::RELEASEFONTCACHE();
}

// ---------------------------------------------- a hand-made font, exact

// 'a', ' ', '.', N, e, w, C, t, r, l, + one pixel each on row 9 (y + 9);
// Zhe (U+0416) on row 2; U+FFFD on row 5; the Latin-1 glyphs of Zhe's two
// bytes (0xD0, 0x96) on row 14, so a split Zhe shows on that row.
std::vector<uint8_t> marker_image() {
  std::vector<fontimage::Font> fonts(desktop::FONTCOUNT);
  auto one = [](int advance, int row) { return fontimage::Glyph{1, 1, advance, 0, row - 9, {255}}; };
  for (const char c : std::string("aNewCtrl+")) fonts[0].glyphs[static_cast<uint8_t>(c)] = one(3, 9);
  fonts[0].glyphs[' '] = {0, 0, 3, 0, 0, {}};
  fonts[0].glyphs['.'] = one(2, 9);
  fonts[0].glyphs[0x416] = one(4, 2);
  fonts[0].glyphs[0xFFFD] = one(5, 5);
  fonts[0].glyphs[0xD0] = one(4, 14);
  fonts[0].glyphs[0x96] = one(4, 14);
  return fontimage::build(fonts);
}

constexpr int kRows = 480;  // 32 lines of XFPRINTAREA

class MarkedText : public ::testing::Test {
 protected:
  MarkedText() : surface_(32, kWidth, kRows) {}
  void SetUp() override {
    adopt(surface_);
    ASSERT_TRUE(desktop::CACHETRUETYPEFONT(image_.data(), image_.size()));
    ink_ = gravlin::PACKRGB(255, 255, 255);
    clear();
  }
  void TearDown() override { desktop::RELEASEFONTCACHE(); }
  void clear() {
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kWidth; ++x) gravlin::PUTPIXEL(x, y, 0);
  }
  // Columns of row y that were drawn.
  std::vector<int> inked(int y) const {
    std::vector<int> xs;
    for (int x = 0; x < kWidth; ++x)
      if (surface_.pixel(x, y) != 0) xs.push_back(x);
    return xs;
  }

  GuardedSurface surface_;
  std::vector<uint8_t> image_ = marker_image();
  uint32_t ink_ = 0;
};

TEST_F(MarkedText, LiteralTextDrawsControlBytesAsTheReplacementAndReadsNoMarkup) {
  // A line feed in the markup form is a swatch eating three bytes; as data it
  // is one character, drawn as U+FFFD, and the letters after it stay.
  desktop::XFPRINT(10, 0, "a\naaa", ink_, desktop::LITERALTEXT);
  EXPECT_EQ(inked(9), (std::vector<int>{10, 18, 21, 24}));
  EXPECT_EQ(inked(5), (std::vector<int>{13}));
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("a\naaa", desktop::LITERALTEXT), 3 + 5 + 9);
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("a\naaa"), 3) << "markup: the swatch took the rest";
  // A TAB in a menu item's text: as markup it eats the byte after it.
  clear();
  desktop::XFPRINT(0, 20, "New\tCtrl+N", ink_, desktop::LITERALTEXT);
  EXPECT_EQ(inked(29).size(), 9u) << "every letter drawn";
  EXPECT_EQ(inked(25), (std::vector<int>{9}));
  EXPECT_EQ(desktop::CUTTEXT("a\naaa", 100, desktop::LITERALTEXT), "a\naaa");
}

TEST_F(MarkedText, CutsTakeOffWholeCharacters) {
  const std::string zhe = "\xD0\x96";
  std::string six;
  for (int i = 0; i < 6; ++i) six += zhe;
  EXPECT_EQ(desktop::CUTTEXT(six, 24).str(), six) << "it fits";
  for (int width = 1; width < 24; ++width) {
    const SHORTSTRING cut = desktop::CUTTEXT(six, width);
    ASSERT_GE(cut.size(), 3) << width;
    const std::string kept(cut.view().substr(0, static_cast<size_t>(cut.size() - 3)));
    EXPECT_EQ(cut.view().substr(static_cast<size_t>(cut.size() - 3)), "...") << width;
    EXPECT_EQ(kept.size() % 2, 0u) << width << ": " << kept.size() << " bytes kept";
    EXPECT_EQ(six.rfind(kept, 0), 0u) << width;
    EXPECT_LE(desktop::XFGETTEXTLENGTH(cut), std::max(width, 6)) << width;
  }
}

TEST_F(MarkedText, WrappedLinesBreakBetweenCharactersOnly) {
  const std::string zhe = "\xD0\x96";
  std::string text;
  for (const int word : {3, 9, 1, 14, 2})  // a word longer than every box below
    text += std::string(text.empty() ? "" : " ") + [&] {
      std::string w;
      for (int i = 0; i < word; ++i) w += zhe;
      return w;
    }();
  for (int width = 4; width <= 40; width += 3) {
    SCOPED_TRACE(width);
    clear();
    desktop::XFPRINTAREA(0, 0, width - 1, kRows - 1, text, ink_);
    int zhes = 0;
    for (int line = 0; line < kRows / 15; ++line) {
      EXPECT_TRUE(inked(14 + 15 * line).empty()) << "a split Zhe on line " << line;
      zhes += static_cast<int>(inked(2 + 15 * line).size());
    }
    EXPECT_EQ(zhes, 29) << "every letter shown once";
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, Unicode, ::testing::Values(8, 15, 16, 24, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

}  // namespace

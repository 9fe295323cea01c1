// movdialog's text markup: what the tags and entities read as, what is not
// well formed, wrapping and cutting with the styles kept, and the styles
// drawn in the toolkit's fonts at every depth.
#include <gtest/gtest.h>

#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "gravlin/gravlin.h"
#include "program/movdialog_markup.h"
#include "tests/support/surfaces.h"

namespace {

using namespace movdialog;

std::string hex(const TRGB8& c) {
  char s[8];
  std::snprintf(s, sizeof s, "%02x%02x%02x", c.R & 255, c.G & 255, c.B & 255);
  return s;
}

// Runs as "style:text" joined by "|", lines by "/"; the plain style shows
// the text alone.
std::string describe(const std::vector<TTEXTLINE>& lines) {
  std::string out;
  for (size_t l = 0; l < lines.size(); ++l) {
    if (l > 0) out += "/";
    for (size_t r = 0; r < lines[l].size(); ++r) {
      const TTEXTRUN& run = lines[l][r];
      const TTEXTSTYLE& s = run.STYLE;
      std::string f;
      auto flag = [&f](std::string_view x) {
        if (!f.empty()) f.append(",");
        f.append(x);
      };
      if (s.BOLD) flag("b");
      if (s.ITALIC) flag("i");
      if (s.UNDERLINE) flag(std::string(static_cast<size_t>(s.UNDERLINE), 'u'));
      if (s.STRIKE) flag("s");
      if (s.MONO) flag("tt");
      if (s.SIZE) flag(std::string(s.SIZE > 0 ? "+" : "").append(std::to_string(s.SIZE)));
      if (s.RISE) flag(s.RISE > 0 ? "sup" : "sub");
      if (s.FOREGROUND) flag(std::string("fg").append(hex(*s.FOREGROUND)));
      if (s.BACKGROUND) flag(std::string("bg").append(hex(*s.BACKGROUND)));
      if (r > 0) out.append("|");
      if (!f.empty()) out.append(f).append(":");
      out.append(run.TEXT);
    }
  }
  return out;
}

TEST(MovDialogMarkup, TagsNestAndEntitiesRead) {
  struct Case {
    const char* text;
    const char* shows;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a <b>bold</b> word", "a |b:bold| word"},
      {"<b>x<i>y</i>z</b>", "b:x|b,i:y|b:z"},
      {"<i><b>both</b></i>", "b,i:both"},
      {"<u>u</u><s>s</s><tt>t</tt>", "u:u|s:s|tt:t"},
      {"<big>B</big><small>s</small><big><big>BB</big></big>", "+1:B|-1:s|+2:BB"},
      {"x<sup>2</sup>H<sub>2</sub>", "x|-1,sup:2|H|-1,sub:2"},
      {"<span foreground=\"red\">r</span><span color='#00FF80'>g</span>", "fgff0000:r|fg00ff80:g"},
      {"<span fgcolor=\"#abc\" background=\"navy\" weight=\"bold\">x</span>", "b,fgaabbcc,bg000080:x"},
      {"<span foreground=\"#FFFF00000000\">deep</span>", "fgff0000:deep"},
      {"<span weight=\"700\">7</span><span weight=\"300\">3</span>", "b:7|3"},
      {"<span style=\"italic\" underline=\"double\" strikethrough=\"true\">x</span>", "i,uu,s:x"},
      {"<span size=\"x-large\">L</span><span size=\"small\">s</span><span size=\"larger\">+</span>", "+2:L|-1:s|+1:+"},
      {"<span size=\"20pt\">20</span><span size=\"10240\">10</span><span size=\"50%\">h</span>", "+4:20|10|-3:h"},
      {"<span font=\"Monospace Bold 10\">m</span><span font_family=\"DejaVu Sans Mono\">d</span>", "b,tt:m|tt:d"},
      {"<span foreground=\"darkslategray\">unknown name, no colour</span>", "unknown name, no colour"},
      {"<span alpha=\"50%\" lang=\"en\">ignored</span>", "ignored"},
      {"<b>a</b><b>b</b>", "b:ab"},
      {"<b></b>empty<b/>", "empty"},
      {"&lt;b&gt; &amp; &quot;q&quot; &apos;a&apos;", "<b> & \"q\" 'a'"},
      {"&#65;&#x42;&#x20AC;&#233;", "AB\xE2\x82\xAC\xC3\xA9"},
      {"<b>caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80</b>", "b:caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80"},
      {"<span foreground=\"&#x23;ff0000\">entity in a value</span>", "fgff0000:entity in a value"},
      {"a > b", "a > b"},
      {"<!-- a note -->seen", "seen"},
      {"<markup>wrapped</markup>", "wrapped"},
      // Lines break at line feeds and backslash-n, the styles going on.
      {"<b>one\ntwo</b>", "b:one/b:two"},
      {"a\\nb&#10;c", "a/b/c"},
      {"x\n\ny", "x//y"},
      {"tab\there&#9;\x01", "tab here ?"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const TMARKUP m = PARSEMARKUP(c.text);
    EXPECT_TRUE(m.OK) << c.text << ": " << m.ERROR;
    EXPECT_EQ(describe(m.LINES), c.shows) << c.text;
  }
}

TEST(MovDialogMarkup, TextThatIsNotWellFormedShowsAsItIs) {
  const char* bad[] = {
      "<b>open",                              // never closed
      "<b><i>x</b></i>",                      // closed out of turn
      "x</b>",                                // closes nothing
      "<B>upper case</B>",                    // tags are lower case
      "<blink>x</blink>",                     // no such tag
      "<span colour=\"red\">x</span>",        // no such attribute
      "<span foreground=\"#12345\">x</span>", // a colour of no form
      "<span weight=\"fat\">x</span>",        // a weight not known
      "<span size=\"huge\">x</span>",
      "<span style=\"slanted\">x</span>",
      "<span foreground=red>x</span>",        // a value without quotes
      "<span foreground=\"red>x</span>",      // a value not closed
      "<span weight=\"bold\" weight=\"bold\">x</span>",
      "<b class=\"x\">x</b>",                 // only span takes attributes
      "fish & chips",                         // a lone &
      "&nbsp;",                               // not an entity of the markup
      "&#0;", "&#xD800;", "&#x110000;", "&#12a;",
      "a < b",                                // a lone <
      "<!-- never ends",
      "<b>caf\xE9</b>",                       // Latin-1, not UTF-8
  };
  for (const char* text : bad) {
    const TMARKUP m = PARSEMARKUP(text);
    EXPECT_FALSE(m.OK) << text;
    EXPECT_FALSE(m.ERROR.empty()) << text;
    // The dialog then shows the text itself, tags and all, in one plain run.
    const std::vector<TTEXTLINE> lines = TEXTLINES(text, true);
    ASSERT_EQ(lines.size(), 1u) << text;
    ASSERT_EQ(lines[0].size(), 1u) << text;
    EXPECT_EQ(lines[0][0].TEXT, SPLITLINES(text)[0]) << text;
    EXPECT_EQ(lines[0][0].STYLE, TTEXTSTYLE{}) << text;
  }
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "<b>";
  EXPECT_FALSE(PARSEMARKUP(deep + "x").OK);
}

TEST(MovDialogMarkup, WithoutMarkupTheTagsAreText) {
  EXPECT_EQ(describe(TEXTLINES("<b>bold</b> &amp;\\nnext", false)), "<b>bold</b> &amp;/next");
  EXPECT_EQ(describe(TEXTLINES("<b>bold</b> &amp;\\nnext", true)), "b:bold| &/next");
}

TEST(MovDialogMarkup, TextOptionsBelongToTheMessageDialogs) {
  for (const char* mode : {"--info", "--warning", "--error", "--question"}) {
    const std::vector<std::string> args{mode, "--no-markup", "--no-wrap", "--ellipsize"};
    const TPARSED p = PARSEOPTIONS(args);
    ASSERT_TRUE(p.OK) << mode << ": " << p.ERROR;
    const TTEXTSHOW show = TEXTSHOWOF(p.OPTIONS);
    EXPECT_FALSE(show.MARKUP);
    EXPECT_FALSE(show.WRAP);
    EXPECT_TRUE(show.ELLIPSIZE);
  }
  const TTEXTSHOW plain = TEXTSHOWOF(PARSEOPTIONS(std::vector<std::string>{"--info"}).OPTIONS);
  EXPECT_TRUE(plain.MARKUP && plain.WRAP && !plain.ELLIPSIZE);
  for (const char* option : {"--no-markup", "--no-wrap", "--ellipsize"}) {
    const TPARSED p = PARSEOPTIONS(std::vector<std::string>{"--entry", option});
    EXPECT_FALSE(p.OK) << option;
    EXPECT_NE(p.ERROR.find("does not apply to --entry"), std::string::npos) << p.ERROR;
  }
}

// One pixel per byte, bold ones two: widths that are easy to count.
int32_t by_bytes(const TTEXTRUN& r) {
  return static_cast<int32_t>(r.TEXT.size()) * (r.STYLE.BOLD ? 2 : 1);
}

TEST(MovDialogMarkup, WrappingKeepsTheStyles) {
  struct Case {
    const char* text;
    int32_t width;
    const char* shows;
  };
  const Case cases[] = {
      {"aa <b>bb cc</b> dd", 7, "aa |b:bb/b:cc| dd"},  // a bold run broken across lines
      {"aa <b>bb cc</b> dd", 100, "aa |b:bb cc| dd"},
      {"<i>abcdefgh</i>", 3, "i:abc/i:def/i:gh"},      // a word wider than the line
      {"ab<b>cd</b>ef gh", 6, "ab|b:cd/ef gh"},        // a word of two styles broken inside
      {"a    b", 2, "a/b"},                          // spaces at the break go
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 4, "\xC3\xA9\xC3\xA9/\xC3\xA9"},  // whole characters
      {"e\xCC\x81x", 1, "e\xCC\x81/x"},              // a letter keeps its combining mark
      {"one\\n\\ntwo", 10, "one//two"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(WRAPSTYLED(TEXTLINES(c.text, true), c.width, by_bytes)), c.shows) << c.text;
}

TEST(MovDialogMarkup, EllipsizingCutsInTheStyleBeforeTheCut) {
  const std::string dots = "\xE2\x80\xA6";  // three bytes: three pixels here
  struct Case {
    const char* text;
    int32_t width;
    std::string shows;
  };
  const Case cases[] = {
      {"short", 5, "short"},
      {"abcdefgh", 6, "abc" + dots},
      {"ab <b>cdefgh</b>", 11, "ab |b:c" + dots},
      {"ab cdef", 6, "ab" + dots},  // no space before the dots
      {"<b>abcdef</b>", 2, "b:" + dots},
  };
  for (const Case& c : cases) {
    const TTEXTLINE line = TEXTLINES(c.text, true)[0];
    EXPECT_EQ(describe({ELLIPSIZESTYLED(line, c.width, by_bytes)}), c.shows) << c.text;
  }
}

// ------------------------------------------------------------- drawn

class MovDialogMarkupDrawn : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int W = 320, H = 60;
  MovDialogMarkupDrawn() : surface_(GetParam(), W, H) {}
  void SetUp() override {
    testsupport::adopt(surface_);
    ASSERT_TRUE(desktop::CACHEDEFAULTFONT());
    background_ = gravlin::PACKRGB(230, 230, 230);
    text_ = gravlin::PACKRGB(0, 0, 0);
    clear();
  }
  void TearDown() override {
    desktop::RELEASEFONTCACHE();
    testsupport::drop_mode();
  }
  void clear() { gravlin::DRAWBAR(0, 0, W - 1, H - 1, background_); }
  TTEXTBLOCK draw(const char* markup, int32_t x = 0, int32_t y = 0) {
    TTEXTBLOCK b = LAYOUTTEXT(markup, W, {});
    DRAWTEXTBLOCK(x, y, b, text_);
    return b;
  }
  std::vector<uint32_t> area(int x1, int y1, int x2, int y2) const {
    std::vector<uint32_t> p;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) p.push_back(surface_.pixel(x, y));
    return p;
  }
  // The rows and columns with ink (pixels other than the background).
  struct Ink {
    int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1, count = 0;
  };
  Ink ink(int x1, int y1, int x2, int y2) const {
    Ink k;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (surface_.pixel(x, y) != background_) {
          k.x1 = std::min(k.x1, x), k.y1 = std::min(k.y1, y), k.x2 = std::max(k.x2, x), k.y2 = std::max(k.y2, y);
          ++k.count;
        }
    return k;
  }
  bool has(int x1, int y1, int x2, int y2, uint32_t colour) const {
    for (uint32_t p : area(x1, y1, x2, y2))
      if (p == colour) return true;
    return false;
  }

  testsupport::GuardedSurface surface_;
  uint32_t background_ = 0, text_ = 0;
};

TEST_P(MovDialogMarkupDrawn, BoldIsTheBoldFontAtThePlainBaseline) {
  const TTEXTBLOCK b = draw("<b>Bold</b>");
  const std::vector<uint32_t> styled = area(0, 0, 60, 14);
  clear();
  desktop::ACTIVEFONT = 1;
  desktop::XFPRINTCLIP(0, 0, "Bold", text_);
  desktop::ACTIVEFONT = 0;
  EXPECT_EQ(styled, area(0, 0, 60, 14));
  desktop::ACTIVEFONT = 1;
  EXPECT_EQ(b.WIDTH, desktop::XFGETTEXTLENGTH("Bold"));
  desktop::ACTIVEFONT = 0;
  EXPECT_EQ(b.HEIGHT, desktop::TEXTLINEHEIGHT);
  clear();
  draw("Bold");
  EXPECT_NE(styled, area(0, 0, 60, 14));
}

TEST_P(MovDialogMarkupDrawn, ColoursAndBackgroundsAreTheMarkupsOwn) {
  const TTEXTBLOCK b = draw("<span foreground=\"#FF0000\">Red</span> <span background=\"#0000FF\">on blue</span>");
  const int32_t red = STYLEDWIDTH({"Red", {}});
  EXPECT_TRUE(has(0, 0, red - 1, b.HEIGHT - 1, gravlin::PACKRGB(255, 0, 0)));
  EXPECT_FALSE(has(0, 0, red - 1, b.HEIGHT - 1, text_));  // no letter of it in the default colour
  const int32_t blue = b.WIDTH - STYLEDWIDTH({"on blue", {}});
  const uint32_t bluebg = gravlin::PACKRGB(0, 0, 255);
  EXPECT_EQ(surface_.pixel(blue, 0), bluebg);
  EXPECT_EQ(surface_.pixel(b.WIDTH - 1, b.HEIGHT - 1), bluebg);  // the background fills the line's height
  EXPECT_TRUE(has(blue, 0, b.WIDTH - 1, b.HEIGHT - 1, text_));  // its letters in the default colour
  EXPECT_NE(surface_.pixel(blue - 1, 0), bluebg);
  // Beside big text the background is as high as its own letters' line.
  clear();
  TTEXTSTYLE large;
  large.SIZE = 1;
  const TTEXTBLOCK mixed = draw("<big>B</big><span background=\"#0000FF\">x</span>");
  const int32_t x = STYLEDWIDTH({"B", large});
  EXPECT_GT(mixed.HEIGHT, desktop::TEXTLINEHEIGHT);
  EXPECT_NE(surface_.pixel(x, 0), bluebg);
  EXPECT_EQ(surface_.pixel(x, desktop::TEXTLINEHEIGHT - 1), bluebg);
}

TEST_P(MovDialogMarkupDrawn, BigTextIsTallerAndMakesTheLineTaller) {
  const TTEXTBLOCK plain = draw("H");
  const Ink p = ink(0, 0, W - 1, H - 1);
  clear();
  const TTEXTBLOCK big = draw("<big>H</big>H");
  TTEXTSTYLE large;
  large.SIZE = 1;
  const int32_t split = STYLEDWIDTH({"H", large});
  const Ink b = ink(0, 0, split - 1, H - 1), after = ink(split, 0, W - 1, H - 1);
  EXPECT_GT(b.y2 - b.y1, p.y2 - p.y1 + 2);
  EXPECT_GT(big.HEIGHT, plain.HEIGHT);
  EXPECT_EQ(b.y2, after.y2);  // one baseline for both sizes
  EXPECT_EQ(after.y2 - after.y1, p.y2 - p.y1);
}

TEST_P(MovDialogMarkupDrawn, ItalicsLeanAndUnderlinesRunUnderTheWord) {
  draw("<i>l</i>");
  const Ink slanted = ink(0, 0, 30, H - 1);
  int top = -1, bottom = -1;  // the leftmost ink column of the top and the baseline rows
  for (int x = 0; x < 30 && (top < 0 || bottom < 0); ++x) {
    if (top < 0 && surface_.pixel(x, slanted.y1) != background_) top = x;
    if (bottom < 0 && surface_.pixel(x, slanted.y2) != background_) bottom = x;
  }
  EXPECT_GE(top - bottom, 2);  // a capital's height leans two pixels or more
  clear();
  const TTEXTBLOCK u = draw("<u>word</u> x");
  const int32_t word = STYLEDWIDTH({"word", {}});
  int underline = -1;
  for (int y = u.HEIGHT - 1; y >= 0 && underline < 0; --y) {
    bool whole = true;
    for (int x = 0; x < word; ++x) whole = whole && surface_.pixel(x, y) == text_;
    if (whole) underline = y;
  }
  EXPECT_GE(underline, 10);  // under the baseline, the whole word long
  EXPECT_NE(surface_.pixel(word + 1, underline), text_);  // and no further
}

INSTANTIATE_TEST_SUITE_P(Depths, MovDialogMarkupDrawn, ::testing::ValuesIn(testsupport::kDepths));

}  // namespace

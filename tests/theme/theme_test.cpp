// The default theme at every depth: every colour packed for the mode, the
// desktop from the surface, hooks, ramps, and generated images that are whole
// blocks of the current depth and agree with the skin geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "tests/support/surfaces.h"
#include "theme/theme.h"

namespace {

using namespace testsupport;
using namespace desktop;

class ThemeAtDepth : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    theme::RELEASE();
    drop_mode();
  }
};

uint32_t pack(theme::TRGB c) { return gravlin::PACKRGB(c.R, c.G, c.B); }

TEST_P(ThemeAtDepth, PacksEveryColourForTheModeAndTakesTheDesktopFromTheSurface) {
  GuardedSurface s(GetParam(), 300, 200);
  adopt(s);
  theme::APPLY();
  const struct {
    const char* name;
    uint32_t setting;
    theme::TRGB colour;
  } colours[] = {
      {"WINCOLOR", WINCOLOR, theme::WINDOWFACE},      {"BUTCOLOR", BUTCOLOR, theme::BUTTONFACE},
      {"TEXTCOLOR", TEXTCOLOR, theme::INK},           {"DESKCOLOR", DESKCOLOR, theme::PANELGREY},
      {"WINTEXT", WINTEXT, theme::INK},               {"BUTTEXT", BUTTEXT, theme::INK},
      {"ACTIVEOBJCOLOR", ACTIVEOBJCOLOR, theme::ACCENT}, {"EDITCOLOR", EDITCOLOR, theme::INK},
      {"EDITBACK", EDITBACK, theme::FIELD},           {"EDITSELECTED", EDITSELECTED, theme::ACCENT},
      {"MENUCOLOR", MENUCOLOR, theme::MENUFACE},      {"MENUTEXT", MENUTEXT, theme::INK},
      {"MENUTEXTDSB", MENUTEXTDSB, theme::MENUDISABLED}, {"MENU_OVERCOLOR", MENU_OVERCOLOR, theme::TITLETEXT},
      {"BUBBLECOLOR", BUBBLECOLOR, theme::BUBBLE},    {"BACKGROUNDCOLOR", BACKGROUNDCOLOR, theme::DESKTOP},
      {"WINTITLECOLOR", WINTITLECOLOR, theme::TITLETEXT},
      {"BUTTONSKINTRANSP", BUTTONSKINTRANSP, theme::TRANSPARENT},
      {"CLOSESKINTRANSP", CLOSESKINTRANSP, theme::TRANSPARENT},
      {"ICONTRANSPCOLOR", ICONTRANSPCOLOR, theme::TRANSPARENT},
  };
  for (const auto& c : colours) EXPECT_EQ(c.setting, pack(c.colour)) << c.name;
  // The text must stand out from every face it is drawn on.
  EXPECT_NE(TEXTCOLOR, WINCOLOR);
  EXPECT_NE(WINTITLECOLOR, pack(theme::ACCENT));

  EXPECT_EQ(BACKX1, 0);
  EXPECT_EQ(BACKY1, 0);
  EXPECT_EQ(BACKX2, 299);
  EXPECT_EQ(BACKY2, 199);
  EXPECT_EQ(WMAXX1, 0);
  EXPECT_EQ(WMAXY1, 0);
  EXPECT_EQ(WMAXX2, 299);
  EXPECT_EQ(WMAXY2, 199);

  const bool dither = GetParam() == 8 || GetParam() == 15;
  EXPECT_EQ(XPACKRGB, dither ? gravlin::PACKRGBDITHER : gravlin::PACKRGB);
  EXPECT_EQ(XPACKBUFRGB, dither ? gravlin::PACKBUFRGBDITHER : gravlin::PACKBUFRGB);
  EXPECT_EQ(COMPUTEALPHA_PROC, theme::COMPUTEALPHA);
  EXPECT_EQ(HSV_TO_RGB_PROC, theme::HSVTORGB);

  // Each ramp runs from its first colour to its second.
  for (int n = 1; n <= RAMPCOUNT; ++n) {
    const theme::TRAMPSPEC& r = theme::RAMPS[n - 1];
    const TRAMPENTRY first = RAMP[n - 1][0], last = RAMP[n - 1][RAMPENTRIES - 1];
    EXPECT_EQ(first.R, r.FROM.R) << "ramp " << n;
    EXPECT_EQ(first.B, r.FROM.B) << "ramp " << n;
    EXPECT_NEAR(last.R, r.TO.R, 1) << "ramp " << n;
    EXPECT_NEAR(last.G, r.TO.G, 1) << "ramp " << n;
    EXPECT_NEAR(last.B, r.TO.B, 1) << "ramp " << n;
  }
}

// Every block holds exactly its pixels at this depth; drawing each one reads
// all of it (an undersized block is read past its end under ASan).
TEST_P(ThemeAtDepth, EveryGeneratedImageIsAWholeBlockOfTheDepth) {
  GuardedSurface s(GetParam(), 400, 500);
  adopt(s);
  theme::APPLY();
  ASSERT_FALSE(theme::IMAGES().empty());
  std::set<std::string> names;
  for (const theme::TIMAGEENTRY& e : theme::IMAGES()) {
    SCOPED_TRACE(e.NAME);
    EXPECT_TRUE(names.insert(e.NAME).second) << "one image per name";
    ASSERT_NE(e.IMAGE, nullptr);
    if (theme::ISBMPICON(e.NAME)) continue;  // BMP icons, checked below
    const int32_t w = gravlin::IMAGEXSIZE(e.IMAGE), h = gravlin::IMAGEYSIZE(e.IMAGE);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    ASSERT_LE(w, 400);
    ASSERT_LE(h, 500);
    EXPECT_EQ(e.BYTES, gravlin::IMAGEHEADER + w * h * gravlin::BYTESPERPIXEL);
    gravlin::PUTIMAGE(0, 0, e.IMAGE);
  }
}

// The skin routines repeat a middle slice: each skin must be wide (or high)
// enough to have one, and the frame settings must match the skins' sizes.
TEST_P(ThemeAtDepth, SkinsFitTheirSlicingAndTheFrameGeometry) {
  GuardedSurface s(GetParam(), 64, 64);
  adopt(s);
  theme::APPLY(theme::TLOOK::SKINNED);
  const struct {
    const char* name;
    TIMAGE image;
    int32_t min_width, min_height;
  } skins[] = {
      {"WINTITLESKIN", WINTITLESKIN, 118, 1},     {"WINTITLEDIMSKIN", WINTITLEDIMSKIN, 118, 1},
      {"WINTITLETOOLSKIN", WINTITLETOOLSKIN, 118, 1}, {"WINTITLETOOLDIMSKIN", WINTITLETOOLDIMSKIN, 118, 1},
      {"WINTOPSKIN", WINTOPSKIN, 118, 1},         {"WINBOTTOMSKIN", WINBOTTOMSKIN, 118, 1},
      {"BUTTONSKIN", BUTTONSKIN, 36, 24},         {"BUTTONOVERSKIN", BUTTONOVERSKIN, 36, 24},
      {"BUTTONCLICKEDSKIN", BUTTONCLICKEDSKIN, 36, 24}, {"BUTTONSMALLSKIN", BUTTONSMALLSKIN, 9, 16},
      {"BUTTONSMALLOVERSKIN", BUTTONSMALLOVERSKIN, 9, 16},
      {"BUTTONSMALLCLICKEDSKIN", BUTTONSMALLCLICKEDSKIN, 9, 16}, {"EDITBOXSKIN", EDITBOXSKIN, 36, 24},
      {"SCROLLHKNOB", SCROLLHKNOB, 13, 14},       {"SCROLLVKNOB", SCROLLVKNOB, 14, 13},
      {"SCROLLLEFT", SCROLLLEFT, 14, 14},         {"SCROLLTOP", SCROLLTOP, 14, 14},
      {"SCROLLLEFTEMPTY", SCROLLLEFTEMPTY, 1, 14}, {"SCROLLTOPEMPTY", SCROLLTOPEMPTY, 14, 1},
      {"WINLEFTSKIN", WINLEFTSKIN, 1, 1},         {"WINRIGHTSKIN", WINRIGHTSKIN, 1, 1},
      {"WINTEXTURE", WINTEXTURE, 2, 2},
  };
  for (const auto& k : skins) {
    ASSERT_NE(k.image, nullptr) << k.name;
    EXPECT_GE(gravlin::IMAGEXSIZE(k.image), k.min_width) << k.name;
    EXPECT_GE(gravlin::IMAGEYSIZE(k.image), k.min_height) << k.name;
  }
  // Client area = outer rectangle less 3 + WINSIZE... on each side, 19 + WINSIZETOP on top.
  EXPECT_EQ(gravlin::IMAGEYSIZE(WINTITLESKIN) + gravlin::IMAGEYSIZE(WINTOPSKIN), 19 + WINSIZETOP);
  EXPECT_EQ(gravlin::IMAGEXSIZE(WINLEFTSKIN), 3 + WINSIZELEFT);
  EXPECT_EQ(gravlin::IMAGEXSIZE(WINRIGHTSKIN), 3 + WINSIZERIGHT);
  EXPECT_EQ(gravlin::IMAGEYSIZE(WINBOTTOMSKIN), 3 + WINSIZEBOTTOM);
  for (TIMAGE t : {WINTITLESKIN, WINTITLEDIMSKIN, WINTITLETOOLSKIN, WINTITLETOOLDIMSKIN})
    EXPECT_EQ(gravlin::IMAGEYSIZE(t), gravlin::IMAGEYSIZE(WINTITLESKIN));
  // The title buttons lie inside the title skin, and their zones are where they are drawn.
  for (TIMAGE b : {CLOSESKIN, MAXSKIN, MINSKIN}) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gravlin::IMAGEXSIZE(b), WINCLOSE_X2 - WINCLOSE_X1 + 1);
    EXPECT_LE(WINCLOSE_Y1 + gravlin::IMAGEYSIZE(b), gravlin::IMAGEYSIZE(WINTITLESKIN));
  }
  EXPECT_LT(WINMAX_X2, WINCLOSE_X1);
  EXPECT_LT(WINMIN_X2, WINMAX_X1);
  EXPECT_LE(WINTITLERIGHT, -WINMIN_X1 + 8) << "the title text stops before the buttons";
  EXPECT_GE(WINTITLERIGHT, -WINMIN_X1);

  // The plain look clears every skin and the extra frame, and the skinned look brings them back.
  theme::USELOOK(theme::TLOOK::PLAIN);
  for (TIMAGE t : {WINTITLESKIN, WINLEFTSKIN, BUTTONSKIN, BUTTONSMALLSKIN, EDITBOXSKIN, CLOSESKIN, SCROLLHKNOB,
                   SCROLLLEFT, WINTEXTURE})
    EXPECT_EQ(t, nullptr);
  EXPECT_EQ(WINSIZELEFT + WINSIZETOP + WINSIZERIGHT + WINSIZEBOTTOM, 0);
  EXPECT_NE(CHECKBOX_ICON2, nullptr) << "control marks serve both looks";
  theme::USELOOK(theme::TLOOK::SKINNED);
  EXPECT_EQ(WINTITLESKIN, theme::IMAGE("WINTITLESKIN"));
  EXPECT_EQ(gravlin::IMAGEYSIZE(WINTITLESKIN) + gravlin::IMAGEYSIZE(WINTOPSKIN), 19 + WINSIZETOP);
}

// Transparent marks: the round ones let the face through at their corners,
// and no mark's inside is ever the skipped colour.
TEST_P(ThemeAtDepth, TransparentMarksSkipTheirCornersOnly) {
  GuardedSurface s(GetParam(), 40, 40);
  adopt(s);
  theme::APPLY();
  for (TIMAGE mark : {CHECKBOX_ICON1, CHECKBOX_ICON2, CHECKBOX_ICON3, CHECKBOX_ICON4}) {
    gravlin::DRAWBAR(0, 0, 39, 39, 0);
    gravlin::PUTIMAGETRANSP(10, 10, mark, ICONTRANSPCOLOR);
    if (mark == CHECKBOX_ICON1 || mark == CHECKBOX_ICON2) {
      EXPECT_EQ(s.pixel(10, 10), 0u) << "the corner lets the face through";
    }
    EXPECT_NE(s.pixel(16, 16), 0u) << "the middle is drawn";
    EXPECT_NE(s.pixel(11, 16), 0u) << "the edge is drawn";
    EXPECT_EQ(s.pixel(9, 9), 0u);
    EXPECT_EQ(s.pixel(22, 22), 0u) << "12 x 12, nothing beyond";
  }
}

// The toolkit draws these skins with -1 for "no transparent colour": at 8,
// 16 and 24 bits a white pixel has all its bits set and would be skipped.
TEST_P(ThemeAtDepth, SkinsDrawnWithoutTransparencyCoverTheirWholeArea) {
  GuardedSurface s(GetParam(), 300, 120);
  adopt(s);
  theme::APPLY(theme::TLOOK::SKINNED);
  gravlin::DRAWBAR(0, 0, 299, 119, 0);
  PUTSKIN_BUTTON(10, 10, 209, 109, EDITBOXSKIN, 0xFFFFFFFFu);
  PUTSKIN_TITLE(10, 0, 289, WINTITLESKIN, 0xFFFFFFFFu);
  PUTSKIN_TITLEH(220, 40, 280, SCROLLHKNOB, 0xFFFFFFFFu);
  int holes = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool edit = x >= 10 && x <= 209 && y >= 10 && y <= 109;
      const bool title = x >= 10 && x <= 289 && y < gravlin::IMAGEYSIZE(WINTITLESKIN);
      const bool knob = x >= 220 && x <= 280 && y >= 40 && y < 40 + gravlin::IMAGEYSIZE(SCROLLHKNOB);
      holes += (edit || title || knob) && s.pixel(x, y) == 0;
    }
  EXPECT_EQ(holes, 0);
}

// A list box or text box taller than the field skin: no band of the face (or
// of whatever was below) across its top.
TEST_P(ThemeAtDepth, AFieldTallerThanItsSkinIsFieldAllTheWayDown) {
  constexpr int H = 1100;
  GuardedSurface s(GetParam(), 140, H);
  adopt(s);
  theme::APPLY(theme::TLOOK::SKINNED);
  ASSERT_LT(gravlin::IMAGEYSIZE(EDITBOXSKIN), H - 100);
  // The field's colours (dithered at 8 and 15 bits): down the middle of a
  // box of the skin's own height, away from its edges.
  const int32_t skinh = gravlin::IMAGEYSIZE(EDITBOXSKIN);
  gravlin::DRAWBAR(0, 0, 139, H - 1, 0);
  EDITBOX(10, 10, 129, 9 + skinh);
  std::set<uint32_t> field;
  for (int y = 20; y < skinh - 10; ++y) field.insert(s.pixel(70, y));
  gravlin::DRAWBAR(0, 0, 139, H - 1, 0);
  EDITBOX(10, 10, 129, H - 11);
  int wrong = 0, first = -1;
  for (int y = 20; y < H - 20; ++y)
    if (field.count(s.pixel(70, y)) == 0) {
      ++wrong;
      if (first < 0) first = y;
    }
  EXPECT_EQ(wrong, 0) << "first at row " << first;
}

// Window shadows: each map's sizes are in its settings, and the shadow is
// darkest next to the window and fades outward (the map's red channel is
// the shadow colour's transparency).
TEST_P(ThemeAtDepth, ShadowMapsFadeAwayFromTheWindow) {
  GuardedSurface s(GetParam(), 40, 40);
  adopt(s);
  theme::APPLY();
  const struct {
    TIMAGE map;
    int32_t x, y;
  } maps[] = {{SHADOWTR, SHADOWTRX, SHADOWTRY}, {SHADOWR, SHADOWRX, SHADOWRY}, {SHADOWBR, SHADOWBRX, SHADOWBRY},
              {SHADOWB, SHADOWBX, SHADOWBY}, {SHADOWBL, SHADOWBLX, SHADOWBLY}};
  for (const auto& m : maps) {
    ASSERT_NE(m.map, nullptr);
    EXPECT_EQ(gravlin::IMAGEXSIZE(m.map), m.x);
    EXPECT_EQ(gravlin::IMAGEYSIZE(m.map), m.y);
  }
  auto transparency = [](TIMAGE map, int x, int y) {
    gravlin::DRAWBAR(0, 0, 39, 39, 0);
    gravlin::PUTIMAGE(0, 0, map);
    uint8_t r, g, b;
    gravlin::UNPACKRGB(gravlin::GETPIXEL(x, y), r, g, b);
    return int{r};
  };
  EXPECT_LT(transparency(SHADOWB, 0, 0), transparency(SHADOWB, 0, SHADOWBY - 1));
  EXPECT_LT(transparency(SHADOWR, 0, 0), transparency(SHADOWR, SHADOWRX - 1, 0));
  EXPECT_LT(transparency(SHADOWBR, 0, 0), transparency(SHADOWBR, SHADOWBRX - 1, SHADOWBRY - 1));
  EXPECT_LT(transparency(SHADOWB, 0, 0), 220) << "a visible shadow next to the window";
  // Along the edge the shadow does not change, so the tiles join without seams.
  EXPECT_EQ(transparency(SHADOWB, 0, 2), transparency(SHADOWB, SHADOWBX - 1, 2));
}

// A mode change: everything is rebuilt for the new depth, nothing of the old
// mode is left in the settings (an old block drawn now would be read wrongly
// or after it was freed).
TEST(Theme, ApplyAgainAfterAModeChangeRebuildsForTheNewDepth) {
  {
    GuardedSurface wide(32, 120, 90);
    adopt(wide);
    theme::APPLY();
    EXPECT_EQ(WINCOLOR, gravlin::PACKRGB32(theme::WINDOWFACE.R, theme::WINDOWFACE.G, theme::WINDOWFACE.B));
    drop_mode();
  }
  GuardedSurface narrow(16, 320, 200);
  adopt(narrow);
  theme::APPLY();
  EXPECT_EQ(WINCOLOR, gravlin::PACKRGB16(theme::WINDOWFACE.R, theme::WINDOWFACE.G, theme::WINDOWFACE.B));
  EXPECT_EQ(BACKX2, 319);
  EXPECT_EQ(WMAXY2, 199);
  for (const theme::TIMAGEENTRY& e : theme::IMAGES()) {
    if (theme::ISBMPICON(e.NAME)) continue;
    EXPECT_EQ(e.BYTES, gravlin::IMAGEHEADER + gravlin::IMAGEXSIZE(e.IMAGE) * gravlin::IMAGEYSIZE(e.IMAGE) * 2) << e.NAME;
  }
  for (TIMAGE t : {WINTITLESKIN, BUTTONSKIN, CHECKBOX_ICON1, SD_FILE, WINDOWICON1}) {
    bool current = false;
    for (const theme::TIMAGEENTRY& e : theme::IMAGES()) current = current || e.IMAGE == t;
    EXPECT_TRUE(current) << "a setting points at a block of the new mode";
    gravlin::PUTIMAGE(0, 0, t);
  }
  theme::RELEASE();
  EXPECT_TRUE(theme::IMAGES().empty());
  EXPECT_EQ(WINTITLESKIN, nullptr);
  EXPECT_EQ(SD_FILE, nullptr);
  EXPECT_EQ(ICON_ASK, nullptr);
  drop_mode();
  // With no mode open there is nothing to pack for: APPLY makes nothing.
  theme::APPLY();
  EXPECT_TRUE(theme::IMAGES().empty());
  EXPECT_EQ(BUTTONSKIN, nullptr);
}

// The question icon is a 32-bit BMP icon: it blends over the face through its
// alpha and leaves the face alone where it is clear.
TEST_P(ThemeAtDepth, TheQuestionIconIsABmpIconWithAlpha) {
  GuardedSurface s(GetParam(), 40, 40);
  adopt(s);
  theme::APPLY();
  const auto* bmp = static_cast<const uint8_t*>(ICON_ASK);
  ASSERT_NE(bmp, nullptr);
  int32_t w, h;
  std::memcpy(&w, bmp + BMPWIDTHOFFSET, 4);
  std::memcpy(&h, bmp + BMPHEIGHTOFFSET, 4);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(bmp[BMPBITSOFFSET], 32);
  EXPECT_EQ(theme::ASKICONBYTES(), BMPPIXELOFFSET + w * h * 4);
  gravlin::DRAWBAR(0, 0, 39, 39, WINCOLOR);
  DRAWICON(4, 4, ICON_ASK);
  EXPECT_EQ(s.pixel(4, 4), WINCOLOR) << "clear corner";
  EXPECT_NE(s.pixel(20, 8), WINCOLOR) << "the disc";
  uint8_t r, g, b;  // dithered packing may take white one step down
  gravlin::UNPACKRGB(s.pixel(20, 28), r, g, b);
  EXPECT_GE(std::min({r, g, b}), 160) << "the white dot of the question mark";
}

// Each message kind has its own icon: drawn over the face, each differs from
// every other, and its middle shows the kind's colour (the question mark's
// and the letter i's blue badge, the warning's amber, the error's red).
TEST_P(ThemeAtDepth, EveryMessageKindHasItsOwnIcon) {
  GuardedSurface s(GetParam(), 40, 40);
  adopt(s);
  theme::APPLY();
  enum class Hue { Blue, Amber, Red };
  const struct {
    const char* name;
    Hue hue;
  } icons[] = {{"ICON_ASK", Hue::Blue}, {"ICON_INFO", Hue::Blue}, {"ICON_WARNING", Hue::Amber},
               {"ICON_ERROR", Hue::Red}, {"ICON_PASSWORD", Hue::Blue}};
  std::vector<std::vector<uint32_t>> drawn;
  for (const auto& icon : icons) {
    SCOPED_TRACE(icon.name);
    const TIMAGE image = theme::IMAGE(icon.name);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(theme::ISBMPICON(icon.name));
    gravlin::DRAWBAR(0, 0, 39, 39, WINCOLOR);
    DRAWICON(4, 4, image);
    EXPECT_EQ(s.pixel(4, 4), WINCOLOR) << "clear corner";
    std::vector<uint32_t> pixels;
    int of_the_hue = 0;
    for (int y = 4; y < 36; ++y)
      for (int x = 4; x < 36; ++x) {
        pixels.push_back(s.pixel(x, y));
        uint8_t r, g, b;
        gravlin::UNPACKRGB(s.pixel(x, y), r, g, b);
        const bool blue = b > r + 40, amber = r > b + 80 && g > b + 40 && r > g, red = r > g + 80 && r > b + 80;
        of_the_hue += icon.hue == Hue::Blue ? blue : icon.hue == Hue::Amber ? amber : red;
      }
    EXPECT_GT(of_the_hue, 250) << "the kind's colour is its face";
    for (const auto& other : drawn) EXPECT_NE(pixels, other) << "the same picture as an earlier kind";
    drawn.push_back(std::move(pixels));
  }
  EXPECT_FALSE(theme::ISBMPICON("WINTEXTURE"));
}

std::string depth_name(const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; }
INSTANTIATE_TEST_SUITE_P(Depths, ThemeAtDepth, ::testing::ValuesIn(kDepths), depth_name);

TEST(Theme, BlendGivesTheDrawnColourWhenOpaqueAndTheScreenWhenClear) {
  uint8_t r, g, b;
  theme::COMPUTEALPHA(10, 20, 30, 200, 150, 100, 0, r, g, b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{200, 150, 100}));
  theme::COMPUTEALPHA(10, 20, 30, 200, 150, 100, 255, r, g, b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{10, 20, 30}));
  theme::COMPUTEALPHA(0, 0, 0, 255, 255, 255, 128, r, g, b);
  EXPECT_EQ(r, 127);
}

TEST(Theme, HueSaturationValueToRgb) {
  const struct {
    int h, s, v, r, g, b;
  } cases[] = {
      {0, 255, 255, 255, 0, 0},     // red
      {0, 0, 200, 200, 200, 200},   // no saturation: grey
      {128, 255, 255, 0, 255, 255}, // half way round: cyan
      {43, 255, 0, 0, 0, 0},        // no value: black
      {300, 300, 300, 255, 0, 5},   // out of range is clamped
  };
  for (const auto& c : cases) {
    int16_t r, g, b;
    theme::HSVTORGB(c.h, c.s, c.v, r, g, b);
    EXPECT_NEAR(r, c.r, 1) << c.h << "," << c.s << "," << c.v;
    EXPECT_NEAR(g, c.g, 1) << c.h << "," << c.s << "," << c.v;
    EXPECT_NEAR(b, c.b, 1) << c.h << "," << c.s << "," << c.v;
  }
}

}  // namespace

// Button looks: which pixels each look lightens or darkens by how much, the
// skins of narrow and wide buttons, the captioned button's choice of look and
// its caption's place, and drawing at and beyond the edges of the target.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "tests/desktop/font_image.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using desktop::TIMAGE;
using Look = void (*)(int32_t, int32_t, int32_t, int32_t);

// Light amounts, all different, so a pixel's change tells which lines hit it.
constexpr int16_t HI = 40, MED = 24, LO = 12;     // first set
constexpr int16_t HI2 = 33, MED2 = 19, LO2 = 7;   // second set
constexpr int16_t SHADOW = 16, SHADOW2 = 6;
constexpr int16_t FACELIGHT = 5;

// Every setting the buttons read, put back after each test.
struct SavedSettings {
  int16_t amounts[10] = {desktop::BUTHILIGHT,  desktop::BUTMEDLIGHT,  desktop::BUTLOLIGHT, desktop::BUTHILIGHT2,
                         desktop::BUTMEDLIGHT2, desktop::BUTLOLIGHT2, desktop::BUTSHADOW,  desktop::BUTSHADOW2,
                         desktop::BUTTONHIGHLIGHT, desktop::TEXTURESTYLE};
  uint32_t colours[5] = {desktop::BUTCOLOR, desktop::DESKCOLOR, desktop::BUTTONSKINTRANSP,
                         desktop::BUTTONOVERSKINTRANSP, desktop::BUTTONCLICKEDSKINTRANSP};
  TIMAGE images[7] = {desktop::BUTTONSKIN,      desktop::BUTTONOVERSKIN,      desktop::BUTTONCLICKEDSKIN,
                      desktop::BUTTONSMALLSKIN, desktop::BUTTONSMALLOVERSKIN, desktop::BUTTONSMALLCLICKEDSKIN,
                      desktop::BUTTONTEXTURE};
  int32_t font = desktop::ACTIVEFONT;
  ~SavedSettings() {
    desktop::BUTHILIGHT = amounts[0], desktop::BUTMEDLIGHT = amounts[1], desktop::BUTLOLIGHT = amounts[2];
    desktop::BUTHILIGHT2 = amounts[3], desktop::BUTMEDLIGHT2 = amounts[4], desktop::BUTLOLIGHT2 = amounts[5];
    desktop::BUTSHADOW = amounts[6], desktop::BUTSHADOW2 = amounts[7], desktop::BUTTONHIGHLIGHT = amounts[8];
    desktop::TEXTURESTYLE = amounts[9];
    desktop::BUTCOLOR = colours[0], desktop::DESKCOLOR = colours[1], desktop::BUTTONSKINTRANSP = colours[2];
    desktop::BUTTONOVERSKINTRANSP = colours[3], desktop::BUTTONCLICKEDSKINTRANSP = colours[4];
    desktop::BUTTONSKIN = images[0], desktop::BUTTONOVERSKIN = images[1], desktop::BUTTONCLICKEDSKIN = images[2];
    desktop::BUTTONSMALLSKIN = images[3], desktop::BUTTONSMALLOVERSKIN = images[4];
    desktop::BUTTONSMALLCLICKEDSKIN = images[5], desktop::BUTTONTEXTURE = images[6];
    desktop::ACTIVEFONT = font;
  }
};

void use_test_amounts() {
  desktop::BUTHILIGHT = HI, desktop::BUTMEDLIGHT = MED, desktop::BUTLOLIGHT = LO;
  desktop::BUTHILIGHT2 = HI2, desktop::BUTMEDLIGHT2 = MED2, desktop::BUTLOLIGHT2 = LO2;
  desktop::BUTSHADOW = SHADOW, desktop::BUTSHADOW2 = SHADOW2, desktop::BUTTONHIGHLIGHT = FACELIGHT;
  desktop::BUTCOLOR = gravlin::PACKRGB(130, 125, 120);
}

// An image block of one colour in the current mode's format.
std::vector<uint8_t> uniform_image(int32_t w, int32_t h, uint32_t colour) {
  const int bpp = gravlin::BYTESPERPIXEL;
  std::vector<uint8_t> block(gravlin::IMAGEHEADER + static_cast<size_t>(w) * h * bpp);
  std::memcpy(block.data(), &w, 4);
  std::memcpy(block.data() + 4, &h, 4);
  for (size_t i = gravlin::IMAGEHEADER; i < block.size(); i += bpp) std::memcpy(&block[i], &colour, bpp);
  return block;
}

// The picture drawing should leave, worked out from the rules on a copy of
// the target's pixels with the library's own unpacking and packing.
struct Model {
  int w = 0, h = 0;
  std::vector<uint32_t> px;

  uint32_t& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
  template <class F>
  void each(int x1, int y1, int x2, int y2, F f) {
    for (int y = std::max(y1, 0); y <= std::min(y2, h - 1); ++y)
      for (int x = std::max(x1, 0); x <= std::min(x2, w - 1); ++x) f(at(x, y));
  }
  void fill(int x1, int y1, int x2, int y2, uint32_t c) {
    each(x1, y1, x2, y2, [&](uint32_t& p) { p = c; });
  }
  // An amount of 0 leaves the pixels alone: at 15 and 16 bits unpacking and
  // packing again is not always the identity.
  void light(int x1, int y1, int x2, int y2, int amount) {
    if (amount == 0) return;
    each(x1, y1, x2, y2, [&](uint32_t& p) {
      uint8_t r, g, b;
      gravlin::UNPACKRGB(p, r, g, b);
      const auto add = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(v + amount, 0, 255)); };
      p = gravlin::PACKRGB(add(r), add(g), add(b));
    });
  }
  void outline(int x1, int y1, int x2, int y2, uint32_t c) {
    fill(x1, y1, x2, y1, c);
    fill(x1, y2, x2, y2, c);
    fill(x1, y1, x1, y2, c);
    fill(x2, y1, x2, y2, c);
  }
};

enum class Face { None, Fill, Rings };

// One look as the rules give it: its face and the signed amounts of the
// lines of its top and left sides and of its right and bottom sides, outer
// line first (0 = no line).
struct Rule {
  const char* name;
  Look look;
  Face face;
  std::array<int, 3> top_left, bottom_right;
};

constexpr std::array<int, 3> LIGHT1{HI, MED, LO}, DARK1{-HI, -MED, -LO};
constexpr std::array<int, 3> LIGHT2{HI2, MED2, LO2}, DARK2{-HI2, -MED2, -LO2};
constexpr std::array<int, 3> OVERLIGHT{MED, LO, 0}, OVERDARK{-MED2, -LO2, 0};

const Rule NORMAL{"BUTTONNOSHADOW", desktop::BUTTONNOSHADOW, Face::Fill, LIGHT1, DARK2};
const Rule OVER{"BUTTONNOSHADOWOVER", desktop::BUTTONNOSHADOWOVER, Face::Fill, OVERLIGHT, OVERDARK};
const Rule PRESSED{"BUTTONNOSHADOWCLICKED", desktop::BUTTONNOSHADOWCLICKED, Face::Fill, DARK1, LIGHT2};
const Rule NOBACK{"BUTTONNOSHADOWNOBACK", desktop::BUTTONNOSHADOWNOBACK, Face::None, LIGHT1, DARK2};
const Rule NOBACKOVER{"BUTTONNOSHADOWNOBACKOVER", desktop::BUTTONNOSHADOWNOBACKOVER, Face::None, OVERLIGHT, OVERDARK};
const Rule SHADOWED{"BUTTON", desktop::BUTTON, Face::Fill, LIGHT1, DARK2};
const Rule SHADOWEDOVER{"BUTTONOVER", desktop::BUTTONOVER, Face::Fill, OVERLIGHT, OVERDARK};
const Rule SHADOWEDNOBACK{"BUTTONNOBACK", desktop::BUTTONNOBACK, Face::None, LIGHT1, DARK2};
const Rule SHADOWEDNOBACKOVER{"BUTTONNOBACKOVER", desktop::BUTTONNOBACKOVER, Face::None, OVERLIGHT, OVERDARK};
const Rule SUNKEN{"CLICKED", desktop::CLICKED, Face::Rings, DARK2, LIGHT1};
const Rule RAISED{"UNCLICKED", desktop::UNCLICKED, Face::Rings, LIGHT1, DARK2};

void apply_face(Model& m, int x1, int y1, int x2, int y2, Face face) {
  if (face == Face::Fill) {
    m.fill(x1, y1, x2, y2, desktop::BUTCOLOR);
    m.light(x1, y1, x2, y2, desktop::BUTTONHIGHLIGHT);
  } else if (face == Face::Rings) {
    for (int i = 0; i < 3; ++i) m.outline(x1 + i, y1 + i, x2 - i, y2 - i, desktop::BUTCOLOR);
  }
}

void apply_bevel(Model& m, int x1, int y1, int x2, int y2, const Rule& r) {
  for (int i = 0; i < 3; ++i) m.light(x1, y1 + i, x2, y1 + i, r.top_left[i]);
  for (int i = 0; i < 3; ++i) m.light(x1 + i, y1, x1 + i, y2, r.top_left[i]);
  for (int i = 0; i < 3; ++i) m.light(x2 - i, y1, x2 - i, y2, r.bottom_right[i]);
  for (int i = 0; i < 3; ++i) m.light(x1, y2 - i, x2, y2 - i, r.bottom_right[i]);
}

void apply_shadow(Model& m, int x1, int y1, int x2, int y2) {
  m.light(x1 + 2, y2 + 1, x2, y2 + 1, -desktop::BUTSHADOW);
  m.light(x1 + 3, y2 + 2, x2 + 1, y2 + 2, -desktop::BUTSHADOW2);
  m.light(x2 + 1, y1 + 2, x2 + 1, y2 + 1, -desktop::BUTSHADOW);
  m.light(x2 + 2, y1 + 3, x2 + 2, y2 + 1, -desktop::BUTSHADOW2);
}

void apply_rule(Model& m, int x1, int y1, int x2, int y2, const Rule& r, bool shadow) {
  apply_face(m, x1, y1, x2, y2, r.face);
  apply_bevel(m, x1, y1, x2, y2, r);
  if (shadow) apply_shadow(m, x1, y1, x2, y2);
}

constexpr int W = 90, H = 50;
constexpr int X1 = 10, Y1 = 10, Y2 = 29;
constexpr int WIDE = X1 + 20, NARROW = X1 + 19;  // X2 of a wide and of a narrow button

// A target of one depth painted in one colour, the button settings above,
// and comparison of the whole target against a model.
class Scene {
 public:
  struct Colours {
    uint8_t background[3], face[3];
  };
  // Mid tones, where no change saturates.
  static constexpr Colours MIDTONES{{100, 110, 120}, {130, 125, 120}};

  explicit Scene(int depth, const Colours& colours = MIDTONES) : surface_(depth, W, H) {
    adopt(surface_);
    use_test_amounts();
    const auto pack = [](const uint8_t (&c)[3]) { return gravlin::PACKRGB(c[0], c[1], c[2]); };
    desktop::BUTCOLOR = pack(colours.face);
    background_ = pack(colours.background);
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, background_);
  }
  Model model() const {
    Model m{W, H, {}};
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) m.px.push_back(surface_.pixel(x, y));
    return m;
  }
  // Empty when the target matches the model, else the first difference.
  std::string differs_from(const Model& m) const {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (surface_.pixel(x, y) != m.px[static_cast<size_t>(y) * W + x])
          return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + "): drawn " +
                 std::to_string(surface_.pixel(x, y)) + ", expected " +
                 std::to_string(m.px[static_cast<size_t>(y) * W + x]);
    return {};
  }

  SavedSettings saved_;
  GuardedSurface surface_;
  uint32_t background_ = 0;
};

// ------------------------------------------------------------ bevels

struct BevelCase {
  const Rule* rule;
  int x2;
  bool shadow;
};

std::vector<BevelCase> bevel_cases() {
  return {
      {&NORMAL, WIDE, false},          {&OVER, WIDE, false},
      {&PRESSED, WIDE, false},         {&NOBACK, WIDE, false},
      {&NOBACKOVER, WIDE, false},      {&SUNKEN, WIDE, false},
      {&RAISED, WIDE, false},
      // Without skins a wide button has no shadow, a narrow one has.
      {&SHADOWED, WIDE, false},        {&SHADOWED, NARROW, true},
      // The hover look has one either way.
      {&SHADOWEDOVER, WIDE, true},     {&SHADOWEDOVER, NARROW, true},
      {&SHADOWEDNOBACK, WIDE, true},   {&SHADOWEDNOBACKOVER, WIDE, true},
  };
}

class ButtonBevels : public ::testing::TestWithParam<int> {};

// At every depth the lightening and darkening goes through that depth's
// unpacking and packing; the packing hooks are not installed, so the slots
// serve.
TEST_P(ButtonBevels, EveryLookChangesExactlyItsLinesFaceAndShadow) {
  ASSERT_EQ(desktop::XPACKRGB, nullptr);
  ASSERT_EQ(desktop::XPACKBUFRGB, nullptr);
  // Channels near both ends saturate, so the order of the lines shows too.
  constexpr Scene::Colours SATURATING{{245, 250, 5}, {240, 8, 250}};
  for (const Scene::Colours& colours : {Scene::MIDTONES, SATURATING}) {
    for (const BevelCase& c : bevel_cases()) {
      Scene scene(GetParam(), colours);
      Model expected = scene.model();
      apply_rule(expected, X1, Y1, c.x2, Y2, *c.rule, c.shadow);
      c.rule->look(X1, Y1, c.x2, Y2);
      EXPECT_EQ(scene.differs_from(expected), "")
          << c.rule->name << " X2 - X1 = " << c.x2 - X1 << " over " << int(colours.background[0]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, ButtonBevels, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

// The model above, held against hand-worked pixels at 32 bits: background
// (100, 110, 120), rings (130, 125, 120), face the rings' colour + 5.
TEST(ButtonBevelPixels, MatchHandWorkedDeltas) {
  enum Base { BG, FACE, RING };
  struct Probe {
    Look look;
    int x2, x, y;
    Base base;
    int delta;
  };
  const Probe probes[] = {
      {desktop::BUTTONNOSHADOW, WIDE, X1, Y1, FACE, HI + HI},  // outer row and column
      {desktop::BUTTONNOSHADOW, WIDE, X1 + 1, Y1, FACE, HI + MED},
      {desktop::BUTTONNOSHADOW, WIDE, X1 + 2, Y1 + 2, FACE, LO + LO},
      {desktop::BUTTONNOSHADOW, WIDE, X1 + 3, Y1 + 3, FACE, 0},  // inside the bevel
      {desktop::BUTTONNOSHADOW, WIDE, WIDE, Y1, FACE, HI - HI2},  // top row, then right column
      {desktop::BUTTONNOSHADOW, WIDE, WIDE, Y2, FACE, -HI2 - HI2},
      {desktop::BUTTONNOSHADOW, WIDE, WIDE - 1, Y2 - 2, FACE, -MED2 - LO2},
      {desktop::BUTTONNOSHADOWOVER, WIDE, X1 + 1, Y1 + 1, FACE, LO + LO},
      {desktop::BUTTONNOSHADOWOVER, WIDE, X1 + 2, Y1 + 2, FACE, 0},  // two lines only
      {desktop::BUTTONNOSHADOWCLICKED, WIDE, X1, Y1 + 5, FACE, -HI},
      {desktop::BUTTONNOSHADOWCLICKED, WIDE, WIDE, Y1 + 5, FACE, HI2},
      {desktop::CLICKED, WIDE, X1, Y1 + 5, RING, -HI2},  // the other pairing
      {desktop::CLICKED, WIDE, WIDE, Y1 + 5, RING, HI},
      {desktop::UNCLICKED, WIDE, X1 + 1, Y1 + 5, RING, MED},
      {desktop::BUTTONNOSHADOWNOBACK, WIDE, X1 + 5, Y1, BG, HI},  // bevel over the background
      {desktop::BUTTONNOSHADOWNOBACK, WIDE, X1 + 5, Y1 + 5, BG, 0},
      {desktop::BUTTON, NARROW, NARROW + 1, Y2 + 1, BG, -SHADOW},
      {desktop::BUTTON, NARROW, NARROW + 1, Y2 + 2, BG, -SHADOW2},
      {desktop::BUTTON, NARROW, NARROW + 2, Y2 + 1, BG, -SHADOW2},
      {desktop::BUTTON, NARROW, NARROW + 2, Y2 + 2, BG, 0},  // outermost corner left alone
      {desktop::BUTTON, NARROW, X1 + 1, Y2 + 1, BG, 0},      // starts 2 in from the left
      {desktop::BUTTON, NARROW, X1 + 2, Y2 + 1, BG, -SHADOW},
      {desktop::BUTTON, NARROW, X1 + 2, Y2 + 2, BG, 0},
      {desktop::BUTTON, NARROW, X1 + 3, Y2 + 2, BG, -SHADOW2},
      {desktop::BUTTON, NARROW, NARROW + 1, Y1 + 1, BG, 0},
      {desktop::BUTTON, NARROW, NARROW + 1, Y1 + 2, BG, -SHADOW},
      {desktop::BUTTON, NARROW, NARROW + 2, Y1 + 3, BG, -SHADOW2},
  };
  constexpr int bases[3][3] = {{100, 110, 120}, {135, 130, 125}, {130, 125, 120}};
  for (const Probe& p : probes) {
    Scene scene(32);
    p.look(X1, Y1, p.x2, Y2);
    const int* c = bases[p.base];
    EXPECT_EQ(scene.surface_.pixel(p.x, p.y), gravlin::PACKRGB32(c[0] + p.delta, c[1] + p.delta, c[2] + p.delta))
        << "at (" << p.x << ", " << p.y << ")";
  }
}

// CLICKED repaints only the three outer rings and leaves the inside as it was.
TEST(ButtonBevelPixels, SunkenFrameLeavesTheInsideOfTheFace) {
  Scene scene(32);
  const uint32_t inside = gravlin::PACKRGB(7, 77, 177);
  gravlin::DRAWBAR(X1, Y1, WIDE, Y2, inside);
  desktop::CLICKED(X1, Y1, WIDE, Y2);
  EXPECT_EQ(scene.surface_.pixel(X1 + 3, Y1 + 3), inside);
  EXPECT_EQ(scene.surface_.pixel(X1 + 2, Y1 + 5), gravlin::PACKRGB(130 - LO2, 125 - LO2, 120 - LO2));
}

// ------------------------------------------------------------ skins

class ButtonSkins : public ::testing::Test {
 protected:
  ButtonSkins() : scene_(32) {}
  Scene scene_;
  // Skins exactly as high as the button, each of its own colour.
  std::vector<uint8_t> wide_ = uniform_image(40, Y2 - Y1 + 1, gravlin::PACKRGB(200, 0, 0));
  std::vector<uint8_t> small_ = uniform_image(12, Y2 - Y1 + 1, gravlin::PACKRGB(0, 200, 0));
};

TEST_F(ButtonSkins, NarrowAndWideButtonsTakeTheirSkinOrThePlainLook) {
  enum Set { NONE = 0, WIDESKIN = 1, SMALLSKIN = 2, BOTH = 3 };
  struct Case {
    const char* what;
    const Rule* rule;
    TIMAGE* wide;
    TIMAGE* small;
    Set set;
    int x2;
    int drawn;  // 1 wide skin, 2 small skin, 0 the plain look
    bool shadow;
  };
  using namespace desktop;
  const Case cases[] = {
      {"narrow with both skins", &SHADOWED, &BUTTONSKIN, &BUTTONSMALLSKIN, BOTH, NARROW, 2, true},
      {"wide with both skins", &SHADOWED, &BUTTONSKIN, &BUTTONSMALLSKIN, BOTH, WIDE, 1, true},
      {"narrow without a small skin", &SHADOWED, &BUTTONSKIN, &BUTTONSMALLSKIN, WIDESKIN, NARROW, 0, true},
      {"small skin without a wide one", &NORMAL, &BUTTONSKIN, &BUTTONSMALLSKIN, SMALLSKIN, NARROW, 0, false},
      {"wide hover skin", &SHADOWEDOVER, &BUTTONOVERSKIN, &BUTTONSMALLOVERSKIN, BOTH, WIDE, 1, false},
      {"narrow hover skin", &SHADOWEDOVER, &BUTTONOVERSKIN, &BUTTONSMALLOVERSKIN, BOTH, NARROW, 2, true},
      {"hover without skins", &SHADOWEDOVER, &BUTTONOVERSKIN, &BUTTONSMALLOVERSKIN, NONE, WIDE, 0, true},
      {"normal skins leave hover plain", &OVER, &BUTTONSKIN, &BUTTONSMALLSKIN, BOTH, WIDE, 0, false},
      {"wide pressed skin", &PRESSED, &BUTTONCLICKEDSKIN, &BUTTONSMALLCLICKEDSKIN, BOTH, WIDE, 1, false},
      {"narrow pressed skin", &PRESSED, &BUTTONCLICKEDSKIN, &BUTTONSMALLCLICKEDSKIN, BOTH, NARROW, 2, false},
      {"no face: skins unused", &SHADOWEDNOBACK, &BUTTONSKIN, &BUTTONSMALLSKIN, BOTH, WIDE, 0, true},
  };
  for (const Case& c : cases) {
    Scene scene(32);
    *c.wide = (c.set & WIDESKIN) ? wide_.data() : nullptr;
    *c.small = (c.set & SMALLSKIN) ? small_.data() : nullptr;
    Model expected = scene.model();
    if (c.drawn == 0) {
      apply_face(expected, X1, Y1, c.x2, Y2, c.rule->face);
      apply_bevel(expected, X1, Y1, c.x2, Y2, *c.rule);
    } else {
      expected.fill(X1, Y1, c.x2, Y2, gravlin::PACKRGB(c.drawn == 1 ? 200 : 0, c.drawn == 2 ? 200 : 0, 0));
    }
    if (c.shadow) apply_shadow(expected, X1, Y1, c.x2, Y2);
    c.rule->look(X1, Y1, c.x2, Y2);
    EXPECT_EQ(scene.differs_from(expected), "") << c.what;
    *c.wide = nullptr;
    *c.small = nullptr;
  }
}

TEST_F(ButtonSkins, TextureReplacesTheFillUnderTheBevel) {
  const std::vector<uint8_t> texture = uniform_image(8, 8, gravlin::PACKRGB(60, 90, 150));
  desktop::BUTTONTEXTURE = const_cast<uint8_t*>(texture.data());
  desktop::TEXTURESTYLE = 0;  // tiled
  Model expected = scene_.model();
  expected.fill(X1, Y1, WIDE, Y2, gravlin::PACKRGB(60, 90, 150));
  expected.light(X1, Y1, WIDE, Y2, FACELIGHT);
  apply_bevel(expected, X1, Y1, WIDE, Y2, NORMAL);
  desktop::BUTTONNOSHADOW(X1, Y1, WIDE, Y2);
  EXPECT_EQ(scene_.differs_from(expected), "");
}

// ------------------------------------------------------------ captions

// Font 0: 'M' a solid block 4 wide and 10 high filling its advance; font 1:
// 'M' 6 wide. Rows from the pen's y down to y + 9.
std::vector<uint8_t> caption_font() {
  std::vector<fontimage::Font> fonts(desktop::FONTCOUNT);
  fonts[0].glyphs['M'] = {4, 10, 4, 0, -9, std::vector<uint8_t>(40, 255)};
  fonts[1].glyphs['M'] = {6, 10, 6, 0, -9, std::vector<uint8_t>(60, 255)};
  return fontimage::build(fonts);
}

struct Box {
  int x1, y1, x2, y2;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.x1 << ", " << b.y1 << ")-(" << b.x2 << ", " << b.y2 << ")";
}

class ButtonCaptions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(font_.data())));
  }
  void TearDown() override { desktop::RELEASEFONTCACHE(); }

  // The box of every pixel of the colour; {0, 0, -1, -1} when none is.
  Box box_of(const Scene& s, uint32_t colour) const {
    Box b{W, H, -1, -1};
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (s.surface_.pixel(x, y) == colour)
          b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
    return b.x2 < 0 ? Box{0, 0, -1, -1} : b;
  }

  std::vector<uint8_t> font_ = caption_font();
};

TEST_F(ButtonCaptions, PlacedCentredOrAtAnEdgeAndCutToTheFace) {
  using namespace desktop;
  struct Case {
    const char* what;
    Box button;
    const char* text;
    uint16_t style;
    Box caption;
  };
  // "MM" is 8 wide in font 0, 12 in font 1; a caption starts at
  // X1 + width div 2 - L div 2 and Y1 + height div 2 - 5.
  const Case cases[] = {
      {"centred", {10, 10, 49, 29}, "MM", 0, {26, 15, 33, 24}},
      {"odd sizes", {10, 10, 48, 28}, "MM", 0, {25, 14, 32, 23}},
      {"left", {10, 10, 49, 29}, "MM", BF_LEFT, {16, 15, 23, 24}},
      {"right", {10, 10, 49, 29}, "MM", BF_RIGHT, {36, 15, 43, 24}},
      {"right wins over left", {10, 10, 49, 29}, "MM", BF_LEFT | BF_RIGHT, {36, 15, 43, 24}},
      {"bold", {10, 10, 49, 29}, "MM", BF_BOLD, {24, 15, 35, 24}},
      {"pressed does not move it", {10, 10, 49, 29}, "MM", BF_PRESSED | BF_OVER, {26, 15, 33, 24}},
      {"wider than the button", {10, 10, 29, 29}, "MMMMMMMMMMMM", 0, {12, 15, 27, 24}},
      {"taller than the button", {10, 10, 49, 19}, "MM", 0, {26, 12, 33, 17}},
  };
  for (const Case& c : cases) {
    Scene scene(32);
    const uint32_t ink = gravlin::PACKRGB(255, 0, 255);
    BUTTONTXT(c.button.x1, c.button.y1, c.button.x2, c.button.y2, c.text, ink, c.style);
    EXPECT_EQ(box_of(scene, ink), c.caption) << c.what;
    EXPECT_EQ(ACTIVEFONT, (c.style & BF_BOLD) ? 1 : 0) << c.what << ": the caption's font stays set";
    EXPECT_EQ(gravlin::CLIPSTACKPOS, 0) << c.what;
  }
}

TEST_F(ButtonCaptions, DisabledCaptionIsEngravedInTheDeskColour) {
  Scene scene(32);
  desktop::DESKCOLOR = gravlin::PACKRGB(0, 200, 20);
  const uint32_t ink = gravlin::PACKRGB(255, 0, 255);
  desktop::BUTTONTXT(10, 10, 49, 29, "MM", ink, desktop::OF_DISABLED | desktop::BF_NOSHADOW);
  EXPECT_EQ(box_of(scene, ink), (Box{0, 0, -1, -1})) << "the given colour is not used";
  EXPECT_EQ(box_of(scene, desktop::DESKCOLOR), (Box{26, 15, 33, 24}));
  // The shadow shows one pixel down and right of the glyphs, 32 darker.
  EXPECT_EQ(box_of(scene, gravlin::PACKRGB(0, 168, 0)), (Box{27, 16, 34, 25}));
}

// ------------------------------------------------------------ the style word

TEST(ButtonStyleWord, ChoosesTheLook) {
  using namespace desktop;
  struct Case {
    uint16_t style;
    const Rule* rule;
    bool shadow;  // on the narrow button used here every shadowed look has one
  };
  const Case cases[] = {
      {0, &SHADOWED, true},
      {BF_NOSHADOW, &NORMAL, false},
      {BF_NOBACK, &SHADOWEDNOBACK, true},
      {BF_NOBACK | BF_NOSHADOW, &NOBACK, false},
      {BF_OVER, &SHADOWEDOVER, true},
      {BF_OVER | BF_NOBACK, &SHADOWEDNOBACKOVER, true},
      {BF_OVER | BF_NOSHADOW, &OVER, false},
      {BF_OVER | BF_NOBACK | BF_NOSHADOW, &NOBACKOVER, false},
      {BF_PRESSED, &PRESSED, false},
      {BF_PRESSED | BF_OVER, &PRESSED, false},
      {BF_PRESSED | BF_OVER | BF_NOSHADOW, &PRESSED, false},
      {BF_PRESSED | BF_NOBACK, &PRESSED, false},
      {BF_PRESSED | BF_BOLD | BF_LEFT | OF_DISABLED, &PRESSED, false},
  };
  for (const Case& c : cases) {
    Scene scene(32);
    Model expected = scene.model();
    apply_rule(expected, X1, Y1, NARROW, Y2, *c.rule, c.shadow);
    BUTTONTXT(X1, Y1, NARROW, Y2, "", 0, c.style);
    EXPECT_EQ(scene.differs_from(expected), "") << "style " << std::hex << c.style;
  }
}

TEST(ButtonStyleWord, FramedAddsABlackFrameOnePixelOutside) {
  Scene scene(32);
  Model expected = scene.model();
  apply_rule(expected, X1, Y1, WIDE, Y2, NORMAL, false);
  expected.outline(X1 - 1, Y1 - 1, WIDE + 1, Y2 + 1, 0);
  desktop::BUTTONTXT(X1, Y1, WIDE, Y2, "", 0, desktop::BF_FRAMED | desktop::BF_NOSHADOW);
  EXPECT_EQ(scene.differs_from(expected), "");
}

// ------------------------------------------------------------ edges of the target

// Every look with random rectangles around and beyond the target. The target
// is a guarded surface with row padding (stray writes crash or show in the
// padding) or an off-screen buffer of the same size; after every drawing call
// it must hold exactly what the same drawing leaves in the middle of a far
// larger surface, cut to the target, so no write wraps into another row.
struct EdgeCase {
  int depth;
  bool offscreen;
  friend void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << c.depth << (c.offscreen ? " bits off-screen" : " bits screen");
  }
};

class ButtonEdges : public ::testing::TestWithParam<EdgeCase> {
 protected:
  static constexpr int TW = 48, TH = 30, PAD = 16, MARGIN = 120;
  struct Op {
    int look;  // index into looks(), or -1 for BUTTONTXT
    int x1, y1, x2, y2;
    uint16_t style;
    bool skinned;
  };

  static const std::vector<Look>& looks() {
    static const std::vector<Look> all = {
        desktop::BUTTONNOSHADOW, desktop::BUTTONNOSHADOWOVER, desktop::BUTTONNOSHADOWCLICKED,
        desktop::BUTTONNOSHADOWNOBACK, desktop::BUTTONNOSHADOWNOBACKOVER, desktop::BUTTON,
        desktop::BUTTONOVER, desktop::BUTTONNOBACK, desktop::BUTTONNOBACKOVER,
        desktop::CLICKED, desktop::UNCLICKED};
    return all;
  }

  static std::vector<Op> random_ops() {
    std::mt19937 rng(20261224);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Op> ops;
    for (int look = -1; look < static_cast<int>(looks().size()); ++look)
      for (int i = 0; i < 40; ++i) {
        const int x1 = pick(-40, TW + 5), y1 = pick(-30, TH + 5);
        ops.push_back({look, x1, y1, x1 + pick(-3, 70), y1 + pick(-3, 45), static_cast<uint16_t>(pick(0, 0xffff)),
                       pick(0, 1) == 1});
      }
    // Flush with the target's edges, where a frame or a shadow is just outside.
    for (int look = -1; look < static_cast<int>(looks().size()); ++look)
      ops.push_back({look, 0, 0, TW - 1, TH - 1, desktop::BF_FRAMED, false});
    return ops;
  }

  // Paints the target's pattern with the target's corner at (ox, oy), replays
  // the operations there and returns the target's pixels after each one.
  static std::vector<uint32_t> draw(const std::vector<Op>& ops, int ox, int oy) {
    use_test_amounts();
    for (int y = 0; y <= gravlin::TARGETMAXY(); ++y)
      for (int x = 0; x <= gravlin::TARGETMAXX(); ++x) {
        const int tx = x - ox, ty = y - oy;
        gravlin::PUTPIXEL(x, y, gravlin::PACKRGB(uint8_t(tx * 5), uint8_t(ty * 7), uint8_t(tx + ty)));
      }
    const std::vector<uint8_t> wide = uniform_image(40, 12, gravlin::PACKRGB(200, 10, 10));
    const std::vector<uint8_t> small = uniform_image(12, 12, gravlin::PACKRGB(10, 200, 10));
    const std::vector<uint8_t> texture = uniform_image(5, 5, gravlin::PACKRGB(10, 10, 200));
    std::vector<uint32_t> shots;
    for (const Op& op : ops) {
      TIMAGE w = op.skinned ? const_cast<uint8_t*>(wide.data()) : nullptr;
      TIMAGE s = op.skinned ? const_cast<uint8_t*>(small.data()) : nullptr;
      desktop::BUTTONSKIN = desktop::BUTTONOVERSKIN = desktop::BUTTONCLICKEDSKIN = w;
      desktop::BUTTONSMALLSKIN = desktop::BUTTONSMALLOVERSKIN = desktop::BUTTONSMALLCLICKEDSKIN = s;
      desktop::BUTTONTEXTURE = op.skinned ? const_cast<uint8_t*>(texture.data()) : nullptr;
      if (op.look < 0)
        desktop::BUTTONTXT(op.x1 + ox, op.y1 + oy, op.x2 + ox, op.y2 + oy, "MMMMMMMMMMMM",
                           gravlin::PACKRGB(255, 255, 0), op.style);
      else
        looks()[static_cast<size_t>(op.look)](op.x1 + ox, op.y1 + oy, op.x2 + ox, op.y2 + oy);
      for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x) shots.push_back(gravlin::GETPIXEL(x + ox, y + oy));
    }
    desktop::BUTTONSKIN = desktop::BUTTONOVERSKIN = desktop::BUTTONCLICKEDSKIN = nullptr;
    desktop::BUTTONSMALLSKIN = desktop::BUTTONSMALLOVERSKIN = desktop::BUTTONSMALLCLICKEDSKIN = nullptr;
    desktop::BUTTONTEXTURE = nullptr;
    return shots;
  }

  SavedSettings saved_;
};

TEST_P(ButtonEdges, NothingOutsideTheTargetIsReadOrWritten) {
  const EdgeCase c = GetParam();
  const std::vector<uint8_t> font = caption_font();
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(font.data())));
  const std::vector<Op> ops = random_ops();

  std::vector<uint32_t> reference;  // the same drawing with room all round
  {
    GuardedSurface big(c.depth, TW + 2 * MARGIN, TH + 2 * MARGIN);
    adopt(big);
    reference = draw(ops, MARGIN, MARGIN);
  }

  std::vector<uint32_t> drawn;
  GuardedSurface screen(c.depth, TW, TH, PAD);
  adopt(screen);
  screen.scribble(7);
  const std::vector<uint8_t> before = screen.bytes();
  if (c.offscreen) {
    gravlin::INITVIRTUALBUFFER(TW, TH);
    drawn = draw(ops, 0, 0);
    gravlin::DONEVIRTUALBUFFER();
    EXPECT_EQ(screen.bytes(), before) << "the screen behind the buffer is untouched";
  } else {
    drawn = draw(ops, 0, 0);
    const std::vector<uint8_t> after = screen.bytes();
    for (int y = 0; y < TH; ++y)
      for (int i = TW * screen.bytes_per_pixel(); i < screen.pitch(); ++i) {
        const size_t at = static_cast<size_t>(y) * screen.pitch() + i;
        ASSERT_EQ(after[at], before[at]) << "row padding written in row " << y;
      }
  }
  desktop::RELEASEFONTCACHE();
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 0);
  ASSERT_EQ(drawn.size(), reference.size());
  constexpr size_t shot = TW * TH;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Op& op = ops[i / shot];
    ASSERT_EQ(drawn[i], reference[i]) << "after operation " << i / shot << " (look " << op.look << ", " << op.x1
                                       << ", " << op.y1 << ", " << op.x2 << ", " << op.y2 << ", style " << op.style
                                       << "), first difference at (" << i % shot % TW << ", " << i % shot / TW
                                       << ")";
  }
}

std::vector<EdgeCase> edge_cases() {
  std::vector<EdgeCase> v;
  for (int d : kDepths) v.push_back({d, false}), v.push_back({d, true});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Targets, ButtonEdges, ::testing::ValuesIn(edge_cases()), [](const auto& info) {
  return std::to_string(info.param.depth) + (info.param.offscreen ? "_offscreen" : "_screen");
});

}  // namespace

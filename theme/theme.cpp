// The default theme: colours packed for the mode now open, the desktop from
// the surface, frame and title geometry, ramps, hooks and generated images.
#include "theme/theme.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "os/os.h"
#include "theme/images.h"

namespace theme {

namespace {

using namespace desktop;

std::vector<TIMAGEENTRY> registry;
int32_t askbytes = 0;
TLOOK look = TLOOK::PLAIN;

uint32_t pack(TRGB c) { return gravlin::PACKRGB(c.R, c.G, c.B); }

// Every colour setting and the palette entry it takes.
struct ColourSetting {
  uint32_t* setting;
  TRGB colour;
};
const ColourSetting COLOURS[] = {
    {&WINCOLOR, WINDOWFACE},     {&BUTCOLOR, BUTTONFACE},   {&TEXTCOLOR, INK},
    {&DESKCOLOR, PANELGREY},     {&WINTEXT, INK},           {&BUTTEXT, INK},
    {&ACTIVEOBJCOLOR, ACCENT},   {&EDITCOLOR, INK},         {&EDITBACK, FIELD},
    {&EDITSELECTED, ACCENT},     {&MENUCOLOR, MENUFACE},    {&MENUTEXT, INK},
    {&MENUTEXTDSB, MENUDISABLED}, {&MENU_OVERCOLOR, TITLETEXT}, {&BUBBLECOLOR, BUBBLE},
    {&BACKGROUNDCOLOR, DESKTOP}, {&WINTITLECOLOR, TITLETEXT}, {&WINTITLEBACK, ACCENT},
};

void set_colours() {
  for (const ColourSetting& c : COLOURS) *c.setting = pack(c.colour);
  FILECOLORR = ACCENT.R;
  FILECOLORG = ACCENT.G;
  FILECOLORB = ACCENT.B;
  RAMPR1 = ACCENT.R;  // the panel title and menu highlight colour
  RAMPG1 = ACCENT.G;
  RAMPB1 = ACCENT.B;
  RAMPR2 = ACCENTLIGHT.R;
  RAMPG2 = ACCENTLIGHT.G;
  RAMPB2 = ACCENTLIGHT.B;
  SHADOWCR = 0;
  SHADOWCG = 0;
  SHADOWCB = 0;
}

void set_light() {
  MENUHILIGHT = MENUHILIGHT2 = HILIGHT;
  MENUMEDLIGHT = MENUMEDLIGHT2 = MEDLIGHT;
  MENULOLIGHT = MENULOLIGHT2 = LOLIGHT;
  MENU_ITEMHILIGHT = MEDLIGHT;
  BUTSHADOW2 = BUTSHADOW / 2;
  BUTTONHIGHLIGHT = 0;
}

// Dithered packing where the depth has too few levels for smooth ramps.
void set_hooks() {
  const bool dither = gravlin::BITSPERPIXEL == 8 || gravlin::BITSPERPIXEL == 15;
  XPACKRGB = dither ? gravlin::PACKRGBDITHER : gravlin::PACKRGB;
  XPACKBUFRGB = dither ? gravlin::PACKBUFRGBDITHER : gravlin::PACKBUFRGB;
  COMPUTEALPHA_PROC = COMPUTEALPHA;
  HSV_TO_RGB_PROC = HSVTORGB;
}

void set_desktop() {
  BACKX1 = 0;
  BACKY1 = 0;
  BACKX2 = gravlin::GETMAXX;
  BACKY2 = gravlin::GETMAXY;
  WMAXX1 = BACKX1;
  WMAXY1 = BACKY1;
  WMAXX2 = BACKX2;
  WMAXY2 = BACKY2;
  BACKGROUNDPIC = nullptr;
}

void set_ramps() {
  for (int32_t n = 1; n <= RAMPCOUNT; ++n) {
    const TRAMPSPEC& r = RAMPS[n - 1];
    // A ramp ends one step short of its second colour: aim one step past it.
    auto past = [](uint8_t a, uint8_t b) {
      return static_cast<uint8_t>(std::clamp(a + (b - a) * 256 / 255, 0, 255));
    };
    DRAWRAMPCACHE(n, r.FROM.R, r.FROM.G, r.FROM.B, past(r.FROM.R, r.TO.R), past(r.FROM.G, r.TO.G),
                  past(r.FROM.B, r.TO.B));
  }
}

// Geometry both looks share: title text row, hot zones of the title bar and
// of the frame (used by the skinned look only).
void set_zones() {
  using namespace detail;
  WINTITLEPOS = 0;
  WINTITLECENTER = false;
  WINTITLEBACKUSE = false;
  WINCLOSE_X1 = CLOSEX;
  WINCLOSE_X2 = CLOSEX + TITLEBUTTON - 1;
  WINMAX_X1 = MAXX;
  WINMAX_X2 = MAXX + TITLEBUTTON - 1;
  WINMIN_X1 = MINX;
  WINMIN_X2 = MINX + TITLEBUTTON - 1;
  WINCLOSE_Y1 = WINMAX_Y1 = WINMIN_Y1 = TITLEBUTTONY;
  WINCLOSE_Y2 = WINMAX_Y2 = WINMIN_Y2 = TITLEBUTTONY + TITLEBUTTON - 1;
  WINTITLELEFT = 8;
  WINTITLERIGHT = -MINX + 6;
  WINTITLETOOLLEFT = 6;
  WINTITLETOOLRIGHT = 6;
  constexpr int32_t EDGE = 4, CORNER = 10;
  MOVE_X1 = 0, MOVE_Y1 = EDGE, MOVE_X2 = -1, MOVE_Y2 = TITLEH - 1;
  RST_X1 = CORNER, RST_Y1 = 0, RST_X2 = -CORNER - 1, RST_Y2 = EDGE - 1;
  RSB_X1 = CORNER, RSB_Y1 = -EDGE, RSB_X2 = -CORNER - 1, RSB_Y2 = -1;
  RSL_X1 = 0, RSL_Y1 = CORNER, RSL_X2 = EDGE - 1, RSL_Y2 = -CORNER - 1;
  RSR_X1 = -EDGE, RSR_Y1 = CORNER, RSR_X2 = -1, RSR_Y2 = -CORNER - 1;
  RSLT_X1 = 0, RSLT_Y1 = 0, RSLT_X2 = CORNER - 1, RSLT_Y2 = CORNER - 1;
  RSRT_X1 = -CORNER, RSRT_Y1 = 0, RSRT_X2 = -1, RSRT_Y2 = CORNER - 1;
  RSLB_X1 = 0, RSLB_Y1 = -CORNER, RSLB_X2 = CORNER - 1, RSLB_Y2 = -1;
  RSRB_X1 = -CORNER, RSRB_Y1 = -CORNER, RSRB_X2 = -1, RSRB_Y2 = -1;
  DIALOGSTYLE = 1;
  EDITROUNDED = true;
}

// Window shadows: the maps and their sizes.
void set_shadows() {
  struct Map {
    TIMAGE* image;
    int32_t *x, *y;
    const char* name;
  };
  const Map maps[] = {{&SHADOWTR, &SHADOWTRX, &SHADOWTRY, "SHADOWTR"}, {&SHADOWR, &SHADOWRX, &SHADOWRY, "SHADOWR"},
                      {&SHADOWBR, &SHADOWBRX, &SHADOWBRY, "SHADOWBR"}, {&SHADOWB, &SHADOWBX, &SHADOWBY, "SHADOWB"},
                      {&SHADOWBL, &SHADOWBLX, &SHADOWBLY, "SHADOWBL"}};
  for (const Map& m : maps) {
    *m.image = IMAGE(m.name);
    *m.x = *m.image ? gravlin::IMAGEXSIZE(*m.image) : 0;
    *m.y = *m.image ? gravlin::IMAGEYSIZE(*m.image) : 0;
  }
}

// Images that serve both looks.
void set_common_images() {
  CHECKBOX_ICON1 = IMAGE("CHECKBOX_ICON1");
  CHECKBOX_ICON2 = IMAGE("CHECKBOX_ICON2");
  CHECKBOX_ICON3 = IMAGE("CHECKBOX_ICON3");
  CHECKBOX_ICON4 = IMAGE("CHECKBOX_ICON4");
  CHECKBOXON = CHECKBOXOFF = RADION = RADIOFF = nullptr;  // the transparent marks above serve every face
  SCROLLER_ICON1 = IMAGE("SCROLLER_ICON1");
  SCROLLER_ICON2 = IMAGE("SCROLLER_ICON2");
  WINDOWICON1 = IMAGE("WINDOWICON1");
  WINDOWICON2 = IMAGE("WINDOWICON2");
  ICON_ASK = IMAGE("ICON_ASK");
  SD_FILE = IMAGE("SD_FILE");
  SD_BITMAP = IMAGE("SD_BITMAP");
  SD_JPEG = IMAGE("SD_JPEG");
  SD_TIFF = IMAGE("SD_TIFF");
  SD_NATIVE = IMAGE("SD_NATIVE");
  SD_OPENFOLDER = IMAGE("SD_OPENFOLDER");
  SD_CLOSEDFOLDER = IMAGE("SD_CLOSEDFOLDER");
  SD_HDD = IMAGE("SD_HDD");
  SD_DESKTOP = IMAGE("SD_DESKTOP");
  SD_DOCS = IMAGE("SD_DOCS");
  SD_PICS = IMAGE("SD_PICS");
  SD_MYCOMP = IMAGE("SD_MYCOMP");
  SD_CD = IMAGE("SD_CD");
  SD_FLOPPY = IMAGE("SD_FLOPPY");
  SD_NET = IMAGE("SD_NET");
  SD_WEB = IMAGE("SD_WEB");
  ICONTRANSPCOLOR = pack(TRANSPARENT);
  set_shadows();
}

// Settings that point at images, as one table so a look sets or clears all.
struct SkinSetting {
  TIMAGE* setting;
  const char* image;
};
const SkinSetting SKINS[] = {
    {&WINTITLESKIN, "WINTITLESKIN"},
    {&WINTITLEDIMSKIN, "WINTITLEDIMSKIN"},
    {&WINTITLETOOLSKIN, "WINTITLETOOLSKIN"},
    {&WINTITLETOOLDIMSKIN, "WINTITLETOOLDIMSKIN"},
    {&WINTOPSKIN, "WINTOPSKIN"},
    {&WINBOTTOMSKIN, "WINBOTTOMSKIN"},
    {&WINLEFTSKIN, "WINLEFTSKIN"},
    {&WINRIGHTSKIN, "WINRIGHTSKIN"},
    {&CLOSESKIN, "CLOSESKIN"},
    {&CLOSESKIN2, "CLOSESKIN2"},
    {&MAXSKIN, "MAXSKIN"},
    {&MAXSKIN2, "MAXSKIN2"},
    {&MINSKIN, "MINSKIN"},
    {&MINSKIN2, "MINSKIN2"},
    {&BUTTONSKIN, "BUTTONSKIN"},
    {&BUTTONOVERSKIN, "BUTTONOVERSKIN"},
    {&BUTTONCLICKEDSKIN, "BUTTONCLICKEDSKIN"},
    {&BUTTONSMALLSKIN, "BUTTONSMALLSKIN"},
    {&BUTTONSMALLOVERSKIN, "BUTTONSMALLOVERSKIN"},
    {&BUTTONSMALLCLICKEDSKIN, "BUTTONSMALLCLICKEDSKIN"},
    {&EDITBOXSKIN, "EDITBOXSKIN"},
    {&SCROLLLEFT, "SCROLLLEFT"},
    {&SCROLLRIGHT, "SCROLLRIGHT"},
    {&SCROLLTOP, "SCROLLTOP"},
    {&SCROLLBOTTOM, "SCROLLBOTTOM"},
    {&SCROLLLEFTEMPTY, "SCROLLLEFTEMPTY"},
    {&SCROLLRIGHTEMPTY, "SCROLLRIGHTEMPTY"},
    {&SCROLLTOPEMPTY, "SCROLLTOPEMPTY"},
    {&SCROLLBOTTOMEMPTY, "SCROLLBOTTOMEMPTY"},
    {&SCROLLHKNOB, "SCROLLHKNOB"},
    {&SCROLLVKNOB, "SCROLLVKNOB"},
    {&WINTEXTURE, "WINTEXTURE"},
};

// Every image setting the theme writes, for RELEASE.
TIMAGE* const COMMONIMAGES[] = {
    &CHECKBOX_ICON1, &CHECKBOX_ICON2, &CHECKBOX_ICON3, &CHECKBOX_ICON4, &SCROLLER_ICON1, &SCROLLER_ICON2,
    &WINDOWICON1,    &WINDOWICON2,    &ICON_ASK,       &SD_FILE,        &SD_BITMAP,      &SD_JPEG,
    &SD_TIFF,        &SD_NATIVE,      &SD_OPENFOLDER,  &SD_CLOSEDFOLDER, &SD_HDD,        &SD_DESKTOP,
    &SD_DOCS,        &SD_PICS,        &SD_MYCOMP,      &SD_CD,          &SD_FLOPPY,      &SD_NET,
    &SD_WEB,         &SHADOWTR,       &SHADOWR,        &SHADOWBR,       &SHADOWB,        &SHADOWBL,
};

void set_transparent_colours() {
  const uint32_t t = pack(TRANSPARENT);
  BUTTONSKINTRANSP = BUTTONOVERSKINTRANSP = BUTTONCLICKEDSKINTRANSP = t;
  CLOSESKINTRANSP = MINSKINTRANSP = MAXSKINTRANSP = DTIPSKINTRANSP = t;
  TABTRANSP = t;
}

}  // namespace

void USELOOK(TLOOK wanted) {
  look = wanted;
  const bool skinned = wanted == TLOOK::SKINNED && !registry.empty();
  for (const SkinSetting& s : SKINS) *s.setting = skinned ? IMAGE(s.image) : nullptr;
  WINBOTTOM2SKIN = nullptr;  // the size grip is drawn as dots in both looks
  DTIPSKIN = DTIPSKIN2 = nullptr;
  BUTTONTEXTURE = MENUTEXTURE = nullptr;
  TEXTURESTYLE = 1;  // the window texture lights the top-left corner only
  WINCLOSEBUTTON = WINMINBUTTON = WINMAXBUTTON = skinned;
  SCROLLNODECOR = false;
  // The skinned frame is one pixel wider on the sides and bottom than the
  // plain bevel, and its title and top strip are five rows taller.
  using namespace detail;
  WINSIZELEFT = skinned ? SIDEW - 3 : 0;
  WINSIZERIGHT = skinned ? SIDEW - 3 : 0;
  WINSIZETOP = skinned ? TITLEH + TOPH - 19 : 0;
  WINSIZEBOTTOM = skinned ? BOTTOMH - 3 : 0;
}

TLOOK CURRENTLOOK() { return look; }

void RELEASE() {
  for (const SkinSetting& s : SKINS) *s.setting = nullptr;
  for (TIMAGE* setting : COMMONIMAGES) *setting = nullptr;
  for (TIMAGEENTRY& e : registry) os::HEAPFREE(e.IMAGE);
  registry.clear();
  askbytes = 0;
  USELOOK(TLOOK::PLAIN);
}

void APPLY(TLOOK wanted) {
  RELEASE();
  if (!gravlin::RUNNINGVESAMODE) return;  // nothing to pack colours for yet
  set_hooks();
  set_colours();
  set_light();
  set_desktop();
  set_ramps();
  set_zones();
  set_transparent_colours();
  detail::build_images(registry, askbytes);
  set_common_images();
  USELOOK(wanted);
}

std::span<const TIMAGEENTRY> IMAGES() { return registry; }

TIMAGE IMAGE(const char* name) {
  for (const TIMAGEENTRY& e : registry)
    if (std::strcmp(e.NAME, name) == 0) return e.IMAGE;
  return nullptr;
}

int32_t ASKICONBYTES() { return askbytes; }

bool ISBMPICON(const char* name) { return std::strncmp(name, "ICON_", 5) == 0; }

// (colour 1 * a + colour 2 * (255 - a)) / 255, rounded: a = 0 gives colour 2
// exactly and a = 255 colour 1 exactly. Text and icons call it for every
// partly covered pixel, so the division is the shift form, exact for these sums.
void COMPUTEALPHA(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a, uint8_t& r,
                  uint8_t& g, uint8_t& b) {
  const uint32_t t = 255u - a;
  auto mix = [a, t](uint32_t c1, uint32_t c2) {
    const uint32_t x = c1 * a + c2 * t + 128u;
    return static_cast<uint8_t>((x + (x >> 8)) >> 8);
  };
  r = mix(r1, r2);
  g = mix(g1, g2);
  b = mix(b1, b2);
}

void HSVTORGB(int32_t h, int32_t s, int32_t v, int16_t& r, int16_t& g, int16_t& b) {
  h = std::clamp(h, 0, 255);
  s = std::clamp(s, 0, 255);
  v = std::clamp(v, 0, 255);
  if (s == 0) {
    r = g = b = static_cast<int16_t>(v);
    return;
  }
  const int32_t sector = h * 6 / 256;             // 0..5
  const int32_t f = h * 6 - sector * 256;         // 0..255 within the sector
  const int32_t p = v * (255 - s) / 255;
  const int32_t q = v * (255 * 256 - s * f) / (255 * 256);
  const int32_t t = v * (255 * 256 - s * (256 - f)) / (255 * 256);
  int32_t rr = v, gg = t, bb = p;
  switch (sector) {
    case 0: rr = v, gg = t, bb = p; break;
    case 1: rr = q, gg = v, bb = p; break;
    case 2: rr = p, gg = v, bb = t; break;
    case 3: rr = p, gg = q, bb = v; break;
    case 4: rr = t, gg = p, bb = v; break;
    default: rr = v, gg = p, bb = q; break;
  }
  r = static_cast<int16_t>(rr);
  g = static_cast<int16_t>(gg);
  b = static_cast<int16_t>(bb);
}

}  // namespace theme

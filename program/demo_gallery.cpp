// The gallery: every look of the drawing kit, one card per group, each drawn
// by its own small function into the client area of its window.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "desktop/desktop.h"
#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "program/demo.h"
#include "theme/theme.h"

namespace demo {

namespace {

using namespace desktop;
using gravlin::DRAWBARCLIP;
using gravlin::PACKRGB;

// Both corners belong to the rectangle, hence the + 1 in width() and height(): x1 = 10, x2 = 19 is
// 10 pixels wide. Code that builds one from a start and a width ends it at x + w - 1.
struct Rect {
  int32_t x1, y1, x2, y2;
  int32_t width() const { return x2 - x1 + 1; }
  int32_t height() const { return y2 - y1 + 1; }
};

// SETCLIPWINDOW for a scope.
struct Clip {
  // Clips nest: field_text sets one while draw_card's is still in force. Each set needs its own
  // unset, in reverse order, and leaving the scope gives just that.
  explicit Clip(const Rect& r) { gravlin::SETCLIPWINDOW(r.x1, r.y1, r.x2, r.y2); }
  ~Clip() { gravlin::UNSETCLIPWINDOW(); }
  // A copy would unset the clip a second time when it died.
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;
};

// The other look for a scope (the gallery shows plain and skinned side by side).
struct Look {
  // The initializer for saved runs before the body, so the current look is read before USELOOK
  // replaces it.
  explicit Look(theme::TLOOK look) : saved(theme::CURRENTLOOK()) { theme::USELOOK(look); }
  ~Look() { theme::USELOOK(saved); }
  Look(const Look&) = delete;
  Look& operator=(const Look&) = delete;
  theme::TLOOK saved;
};

// The drawing calls take a colour already packed for the screen, while the theme keeps red, green
// and blue apart.
uint32_t pack(theme::TRGB c) { return PACKRGB(c.R, c.G, c.B); }

// ACTIVEFONT is shared by the text calls and goes back to 0 here, not to its earlier value. A
// caller that set another font must set it again after a label.
void label(int32_t x, int32_t y, const char* text, int32_t font = 0) {
  ACTIVEFONT = font;
  XFPRINTCLIP(x, y, SHORTSTRING(text), WINTEXT);
  ACTIVEFONT = 0;
}

// ---------------------------------------------------------------- buttons

struct ButtonLook {
  const char* caption;
  uint16_t style;
};
// Styles are bits and may be joined with |. The number of rows also places what follows: 12 rows
// of 25 pixels put the narrow buttons 300 pixels below the start of the column.
constexpr ButtonLook BUTTONLOOKS[] = {
    {"Normal", 0},
    {"Hover", BF_OVER},
    {"Pressed", BF_PRESSED},
    {"No shadow", BF_NOSHADOW},
    {"No shadow, hover", BF_NOSHADOW | BF_OVER},
    {"No face", BF_NOBACK},
    {"No face, hover", BF_NOBACK | BF_OVER},
    {"Bold", BF_BOLD},
    {"Framed", BF_FRAMED},
    {"Disabled", OF_DISABLED},
    {"Left", BF_LEFT},
    {"Right", BF_RIGHT},
};

// Each button is 20 pixels tall, y to y + 19, and the step of 25 leaves 5 between neighbours.
void button_column(int32_t x, int32_t y, int32_t w) {
  for (const ButtonLook& b : BUTTONLOOKS) {
    BUTTONTXT(x, y, x + w - 1, y + 19, SHORTSTRING(b.caption), BUTTEXT, b.style);
    y += 25;
  }
}

// Narrow buttons (the small skins), the raised and sunken frames.
void narrow_buttons(int32_t x, int32_t y) {
  BUTTON(x, y, x + 15, y + 15);
  BUTTONOVER(x + 22, y, x + 37, y + 15);
  BUTTONNOSHADOWCLICKED(x + 44, y, x + 59, y + 15);
  // The face is filled before its frame, as a fill drawn later would cover the frame. The sunken
  // one below keeps the same order.
  DRAWBARCLIP(x + 70, y, x + 89, y + 15, BUTCOLOR);
  UNCLICKED(x + 70, y, x + 89, y + 15);
  DRAWBARCLIP(x + 96, y, x + 115, y + 15, BUTCOLOR);
  CLICKED(x + 96, y, x + 115, y + 15);
}

void buttons_card(const Rect& c) {
  // The 24 pixels are three gaps of 8: left edge, middle, right edge. With a width of 320, half is
  // 148, so the columns cover offsets 8 to 155 and 164 to 311. The other two-column cards use the
  // same sum.
  const int32_t half = (c.width() - 24) / 2;
  const int32_t left = c.x1 + 8, right = c.x1 + 16 + half;
  label(left, c.y1 + 4, "Plain", 1);
  label(right, c.y1 + 4, "Skinned", 1);
  {
    // The braces end this look before the right column is drawn. That column takes whatever look
    // was current when the card began, so moving its calls inside would make both columns plain.
    Look plain(theme::TLOOK::PLAIN);
    button_column(left, c.y1 + 24, half);
    narrow_buttons(left, c.y1 + 24 + 25 * static_cast<int32_t>(std::size(BUTTONLOOKS)));
  }
  button_column(right, c.y1 + 24, half);
  narrow_buttons(right, c.y1 + 24 + 25 * static_cast<int32_t>(std::size(BUTTONLOOKS)));
}

// ------------------------------------------------- edit boxes and meters

void field_text(const Rect& f, const char* text, int32_t selectfrom, int32_t selectto) {
  // Two pixels in from each side, so text too long for the field is cut before it reaches the
  // border.
  Clip clip({f.x1 + 2, f.y1 + 2, f.x2 - 2, f.y2 - 2});
  // Centres a 15-pixel line and moves it 2 down: a field 22 high gives (22 - 15) / 2 + 2 = 5 below
  // its top.
  const int32_t tx = f.x1 + 5, ty = f.y1 + (f.height() - 15) / 2 + 2;
  XFPRINTCLIP(tx, ty, SHORTSTRING(text), EDITCOLOR);
  // The whole text is already printed; the selected part is covered with a bar and printed again
  // in the title's text colour. selectfrom is included, selectto is not, and equal values select
  // nothing. Both are byte offsets, must lie within the text and must not split a UTF-8 character.
  if (selectto > selectfrom) {
    const SHORTSTRING all(text);
    const SHORTSTRING before(std::string_view(all.c_str(), static_cast<size_t>(selectfrom)));
    const SHORTSTRING chosen(std::string_view(all.c_str() + selectfrom, static_cast<size_t>(selectto - selectfrom)));
    // The selection starts where the text before it ends, so that part is measured in the active
    // font. The bar's right edge takes - 1 because it is inclusive.
    const int32_t sx = tx + XFGETTEXTLENGTH(before);
    DRAWBARCLIP(sx, f.y1 + 3, sx + XFGETTEXTLENGTH(chosen) - 1, f.y2 - 3, EDITSELECTED);
    XFPRINTCLIP(sx, ty, chosen, pack(theme::TITLETEXT));
  }
}

void edit_row(int32_t x, int32_t y, int32_t w) {
  const Rect a{x, y, x + w - 1, y + 21};
  EDITBOX(a.x1, a.y1, a.x2, a.y2);
  // "Calm and " is 9 bytes long, so 9 to 16 selects "legible", up to the end of the text.
  field_text(a, "Calm and legible", 9, 16);
}

void meters(int32_t x, int32_t y, int32_t w) {
  // The three rows show both ends of the range 0 to 100 and a value between them.
  METER(x + 4, x + w - 5, y + 4, 0, 0, 100);
  METER(x + 4, x + w - 5, y + 24, 35, 0, 100);
  METER(x + 4, x + w - 5, y + 44, 100, 0, 100);
}

void edits_card(const Rect& c) {
  const int32_t half = (c.width() - 24) / 2;
  const int32_t left = c.x1 + 8, right = c.x1 + 16 + half;
  label(left, c.y1 + 4, "Plain", 1);
  label(right, c.y1 + 4, "Skinned", 1);
  {
    Look plain(theme::TLOOK::PLAIN);
    edit_row(left, c.y1 + 24, half);
    // EDITROUNDED is shared with other edit boxes, so it is flipped for one row and then put back.
    // Flipping it, not setting it, makes the two plain rows differ whichever value was in force.
    const bool rounded = EDITROUNDED;
    EDITROUNDED = !rounded;
    edit_row(left, c.y1 + 52, half);
    EDITROUNDED = rounded;
    meters(left, c.y1 + 84, half);
  }
  edit_row(right, c.y1 + 24, half);
  EDITBOX(right, c.y1 + 52, right + half - 1, c.y1 + 73);
  meters(right, c.y1 + 84, half);
}

// ------------------------------------------------------ frames and borders

void frames_card(const Rect& c) {
  DRAWWINDOW(c.x1 + 8, c.y1 + 8, c.x1 + 110, c.y1 + 60);
  label(c.x1 + 18, c.y1 + 26, "Raised panel");
  DRAWBORDER(c.x1 + 122, c.y1 + 4, c.x2 - 8, c.y1 + 60, SHORTSTRING("Group frame"));
  label(c.x1 + 134, c.y1 + 28, "An etched frame, broken");
  label(c.x1 + 134, c.y1 + 42, "by its caption");
  DRAWBORDER(c.x1 + 8, c.y1 + 68, c.x1 + 110, c.y1 + 116, SHORTSTRING(""));
  label(c.x1 + 18, c.y1 + 88, "No caption");
  label(c.x1 + 122, c.y1 + 76, "Separator line");
  DRAWBORDERLINE(c.x1 + 122, c.x2 - 8, c.y1 + 96);
  // Light added and taken along outlines: the bevels' raw material.
  ADDLIGHTREC(c.x1 + 122, c.y1 + 104, c.x1 + 180, c.y1 + 116, HILIGHT);
  // These calls change the pixels already there instead of replacing them, so painting the card
  // again without a fresh background would deepen the outlines.
  SUBLIGHTREC(c.x1 + 188, c.y1 + 104, c.x1 + 246, c.y1 + 116, HILIGHT);
  SUBLIGHT(c.x1 + 254, c.y1 + 104, c.x2 - 8, c.y1 + 116, MEDLIGHT);
}

// ---------------------------------------------------------- scroll bars

void scroll_set(const Rect& area) {
  // The 24 pixels held back on the right take the upright bar, 14 wide, and a gap of 10.
  const int32_t x = area.x1, y = area.y1, w = area.width() - 24;
  DRAWMOVEBAR(x, y, x + w - 1, y + 13, 0, 0, 100);
  DRAWMOVEBAR(x, y + 20, x + w - 1, y + 33, 50, 0, 100);
  // The value stands at the end of a very short range; the next bar has an empty range, with
  // minimum and maximum equal.
  DRAWMOVEBAR(x, y + 40, x + w - 1, y + 53, 3, 0, 3);
  DRAWMOVEBAR(x, y + 60, x + w - 1, y + 73, 0, 0, 0);
  // No argument gives the direction: this bar differs from the others by its shape, 14 wide and 74
  // high, level with the four rows beside it.
  DRAWMOVEBAR(area.x2 - 13, y, area.x2, y + 73, 60, 0, 100);
}

void scrollbars_card(const Rect& c) {
  const int32_t half = (c.width() - 24) / 2;
  const int32_t left = c.x1 + 8, right = c.x1 + 16 + half;
  label(left, c.y1 + 4, "Plain", 1);
  label(right, c.y1 + 4, "Skinned", 1);
  {
    Look plain(theme::TLOOK::PLAIN);
    scroll_set({left, c.y1 + 24, left + half - 1, c.y1 + 97});
  }
  scroll_set({right, c.y1 + 24, right + half - 1, c.y1 + 97});
}

// --------------------------------------------------- options and checks

// A check box as the dialogs draw one: the mark, its caption beside it.
void check_box(int32_t x, int32_t y, const char* caption, bool on) {
  gravlin::PUTIMAGETRANSPCLIP(x, y, on ? CHECKBOX_ICON4 : CHECKBOX_ICON3, ICONTRANSPCOLOR);
  XFPRINTCLIP(x + 15, y, SHORTSTRING(caption), TEXTCOLOR);
}

void expander(int32_t x, int32_t y, const char* caption, bool open) {
  gravlin::PUTIMAGETRANSPCLIP(x, y + (open ? 3 : 2), open ? SCROLLER_ICON2 : SCROLLER_ICON1, ICONTRANSPCOLOR);
  // The font is set for this one caption and put back to 0, so the text drawn next is not
  // affected.
  ACTIVEFONT = open ? 2 : 0;
  XFPRINTCLIP(x + 13, y + 2, SHORTSTRING(caption), TEXTCOLOR);
  ACTIVEFONT = 0;
}

void options_card(const Rect& c) {
  const int32_t x = c.x1 + 10, x2 = c.x1 + 10 + (c.width() - 20) / 2;
  DRAWOPTION(x, c.y1 + 8, SHORTSTRING("Option chosen"), true, 0);
  DRAWOPTION(x, c.y1 + 26, SHORTSTRING("Option not chosen"), false, 0);
  DRAWOPTION(x, c.y1 + 44, SHORTSTRING("Bold option"), true, 0x1);
  DRAWOPTION(x, c.y1 + 62, SHORTSTRING("Disabled option"), false, 0x8000);
  check_box(x2, c.y1 + 8, "Check box on", true);
  check_box(x2, c.y1 + 26, "Check box off", false);
  expander(x2, c.y1 + 44, "Group shut", false);
  expander(x2, c.y1 + 62, "Group open", true);
}

// ------------------------------------------------------------- list box

struct ListEntry {
  const char* name;
  const char* size;
  // The address of the image variable, not the image itself: an entry shows whatever the variable
  // holds at the time of drawing, and list_item leaves the icon out while that is null.
  TIMAGE* icon;
};
const ListEntry LISTENTRIES[] = {
    {"..", "", &SD_OPENFOLDER},          {"Documents", "", &SD_DOCS},     {"Pictures", "", &SD_PICS},
    {"readme.txt", "2k", &SD_FILE},      {"sunset.jpg", "184k", &SD_JPEG}, {"scan.tif", "912k", &SD_TIFF},
    {"logo.bmp", "12k", &SD_BITMAP},     {"notes.mvr", "6k", &SD_NATIVE}, {"Archive", "", &SD_CLOSEDFOLDER},
    {"backup.dat", "4096k", &SD_FILE},
};
// Counted from 1, like the n that list_item gets: 5 is "sunset.jpg", at index 4.
constexpr int32_t LISTSELECTED = 5;
constexpr int32_t LISTITEMH = 18;

void list_item(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n) {
  // n must run from 1 to the number of entries; nothing here checks it.
  const ListEntry& e = LISTENTRIES[n - 1];
  const bool selected = n == LISTSELECTED;
  // The bar goes down first, since the icon and both texts are drawn on top of it. The ink changes
  // with it, to stay readable on the selection colour.
  if (selected) DRAWBARCLIP(x1, y1, x2, y2, EDITSELECTED);
  const uint32_t ink = selected ? pack(theme::TITLETEXT) : EDITCOLOR;
  if (*e.icon) gravlin::PUTIMAGECLIP(x1 + 2, y1 + 1, *e.icon);
  XFPRINTCLIP(x1 + 23, y1 + 2, SHORTSTRING(e.name), ink);
  XFPRINTR(x2 - 4, y1 + 2, SHORTSTRING(e.size), ink);
}

void list_card(const Rect& c) {
  // These live for one call only, so each paint starts the list at scroll 0 and no position is
  // kept between paints.
  int16_t scroll = 0, maxscroll = 0;
  DRAWLISTBOX(c.x1 + 8, c.y1 + 8, c.x2 - 8, c.y2 - 8, static_cast<int32_t>(std::size(LISTENTRIES)), list_item,
              LISTITEMH, scroll, maxscroll, 0);
}

// --------------------------------------------------------- wrapped text

constexpr const char* WRAPPEDTEXT =
    "Text wraps at the spaces between words and stays inside its box. Every look of the kit is drawn by "
    "light added to and taken from what lies below, so bevels follow any face colour.";

constexpr const char* SMALLTEXT =
    "Small text for notes and status lines: the same wrapping, the condensed face at ten pixels, still "
    "legible at every depth.";

void text_card(const Rect& c) {
  DRAWTEXTWRAPPED(c.x1 + 8, c.y1 + 6, c.x2 - 8, c.y1 + 66, WRAPPEDTEXT, WINTEXT, 0);
  DRAWBORDERLINE(c.x1 + 8, c.x2 - 8, c.y1 + 72);
  DRAWTEXTWRAPPED(c.x1 + 8, c.y1 + 80, c.x2 - 8, c.y1 + 125, SMALLTEXT, WINTEXT, 0x2);
  DRAWBORDERLINE(c.x1 + 8, c.x2 - 8, c.y1 + 131);
  // The box comes before its text, which is kept 4 pixels in at the sides and 2 at top and bottom,
  // clear of the border.
  EDITBOX(c.x1 + 8, c.y1 + 138, c.x2 - 8, c.y2 - 8);
  DRAWTEXTWRAPPED(c.x1 + 12, c.y1 + 140, c.x2 - 12, c.y2 - 10, "Bold, centred in its box", EDITCOLOR, 0x11);
}

// ------------------------------------------------------------ title bars

constexpr uint32_t ALLBUTTONS = WF_CLOSE | WF_MINIMIZE | WF_MAXIMIZE;

void title(const Rect& r, const char* text, bool active, uint32_t flags, uint8_t icon = 0) {
  DRAWWINDOWTITLE(r.x1, r.y1, r.x2, r.y2, SHORTSTRING(text), active, flags, 0, icon);
}

void titles_card(const Rect& c) {
  // wide and narrow are x positions, not widths: the right edge of the first column and the left
  // edge of the second, 10 pixels further on.
  const int32_t x = c.x1 + 8, wide = c.x1 + 200, narrow = wide + 10;
  {
    Look plain(theme::TLOOK::PLAIN);
    title({x, c.y1 + 6, wide, c.y1 + 33}, "Plain, active", true, ALLBUTTONS, 1);
    title({x, c.y1 + 38, wide, c.y1 + 65}, "Plain, inactive", false, ALLBUTTONS, 2);
    title({x, c.y1 + 70, wide, c.y1 + 97}, "Panel", true, WF_PANEL | WF_CLOSE | WF_MINIMIZE);
    title({narrow, c.y1 + 6, narrow + 90, c.y1 + 33}, "Tool", true, WF_CLOSE);
    title({narrow, c.y1 + 38, narrow + 90, c.y1 + 65}, "Tool", false, WF_CLOSE);
    // A collapsed bar stands upright, 22 wide and 113 high. It reaches down beside the skinned
    // rows, so the bars to its right start at narrow + 30.
    title({narrow, c.y1 + 70, narrow + 21, c.y1 + 182}, "Collapsed", true,
          WF_PANEL | WF_CLOSE | WF_MINIMIZE | WF_COLLAPSEDTITLE);
    title({narrow + 30, c.y1 + 70, narrow + 90, c.y1 + 120}, "Grip", true, WF_SIZEGRIP);
  }
  title({x, c.y1 + 104, wide, c.y1 + 137}, "Skinned, active", true, ALLBUTTONS);
  title({x, c.y1 + 142, wide, c.y1 + 175}, "Skinned, inactive", false, ALLBUTTONS);
  title({narrow + 30, c.y1 + 126, narrow + 90, c.y1 + 152}, "Tool", true, 0);
  title({narrow + 30, c.y1 + 156, narrow + 90, c.y1 + 182}, "Tool", false, 0);
}

// ----------------------------------------------------------------- icons

constexpr TIMAGE* FILEICONS[] = {&SD_FILE,   &SD_BITMAP, &SD_JPEG,   &SD_TIFF,        &SD_NATIVE,
                                 &SD_CLOSEDFOLDER, &SD_OPENFOLDER, &SD_HDD, &SD_DESKTOP, &SD_DOCS,
                                 &SD_PICS,   &SD_MYCOMP, &SD_CD,     &SD_FLOPPY,      &SD_NET,
                                 &SD_WEB};

void icons_card(const Rect& c) {
  const int32_t y = c.y1 + 8;
  DRAWICON(c.x1 + 8, y, ICON_ASK);
  DRAWICONLIGHT(c.x1 + 48, y, ICON_ASK);
  DRAWICONSMALL(c.x1 + 88, y + 8, ICON_ASK);
  // On the desktop colour too: the edges blend with what lies below.
  DRAWBARCLIP(c.x1 + 112, y - 4, c.x1 + 191, y + 35, BACKGROUNDCOLOR);
  DRAWICON(c.x1 + 116, y, ICON_ASK);
  DRAWICONSMALL(c.x1 + 156, y + 8, ICON_ASK);
  // Set once for the three captions and put back below; label would reset it after each one.
  ACTIVEFONT = 2;
  XFPRINTCLIP(c.x1 + 6, y + 36, SHORTSTRING("Full"), WINTEXT);
  XFPRINTCLIP(c.x1 + 46, y + 36, SHORTSTRING("Light"), WINTEXT);
  XFPRINTCLIP(c.x1 + 86, y + 36, SHORTSTRING("Half"), WINTEXT);
  ACTIVEFONT = 0;
  gravlin::PUTIMAGECLIP(c.x1 + 206, y + 2, WINDOWICON1);
  gravlin::PUTIMAGECLIP(c.x1 + 224, y + 2, WINDOWICON2);
  const int32_t fy = y + 54;
  DRAWBARCLIP(c.x1 + 6, fy - 3, c.x2 - 6, fy + 38, EDITBACK);
  // Eight icons to a row, 38 apart, rows 20 apart: i = 9 lands in the second column of the second
  // row. A 17th icon would start at fy + 40, below the strip, which ends at fy + 38. Places follow
  // i, so an image that is null leaves a gap and the rest stay put.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(FILEICONS)); ++i)
    if (*FILEICONS[i]) gravlin::PUTIMAGECLIP(c.x1 + 10 + (i % 8) * 38, fy + (i / 8) * 20, *FILEICONS[i]);
}

// ----------------------------------------------------------------- ramps

void ramps_card(const Rect& c) {
  // One name for each ramp: a ramp beyond these four needs its own, or its entry would be a null
  // pointer handed to label.
  constexpr const char* NAMES[RAMPCOUNT] = {"Active title", "Inactive title", "Cool", "Warm"};
  // Ramps count from 1, names from 0: n = 3 draws at offset 50 and is labelled "Cool".
  for (int32_t n = 1; n <= RAMPCOUNT; ++n) {
    const int32_t y = c.y1 + 6 + (n - 1) * 22;
    DRAWRAMP(c.x1 + 96, y, c.x2 - 8, y + 15, n);
    label(c.x1 + 8, y + 2, NAMES[n - 1]);
  }
}

// -------------------------------------------------------------- textures

void textures_card(const Rect& c) {
  // Five gaps of 8 around four swatches: a width of 320 gives w = 70, with swatches starting at 8,
  // 86, 164 and 242. The 24 pixels left at the bottom hold the names.
  const int32_t w = (c.width() - 40) / 4, y1 = c.y1 + 8, y2 = c.y2 - 24;
  struct Swatch {
    const char* name;
    const char* image;
    int16_t style;
  };
  constexpr Swatch SWATCHES[] = {{"Linen", "LINENTEXTURE", 0},
                                 {"Brushed", "BUTTONTEXTURE", 0},
                                 {"Menu", "MENUTEXTURE", 0},
                                 {"Corner", "WINTEXTURE", 1}};
  // TEXTUREAREA is given no style, so the shared TEXTURESTYLE must be set before each call. The
  // old value is kept here and put back after the loop, so later texture drawing is not changed.
  const int16_t style = TEXTURESTYLE;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t x1 = c.x1 + 8 + i * (w + 8);
    TEXTURESTYLE = SWATCHES[i].style;
    // Without an image the fill is skipped, but the outline and the name are still drawn, so the
    // swatch keeps its place.
    if (TIMAGE t = theme::IMAGE(SWATCHES[i].image)) TEXTUREAREA(x1, y1, x1 + w - 1, y2, t);
    SUBLIGHTREC(x1, y1, x1 + w - 1, y2, MEDLIGHT);
    label(x1, y2 + 4, SWATCHES[i].name);
  }
  TEXTURESTYLE = style;
}

// --------------------------------------------------------------- scripts

// Text is UTF-8: accented Latin, Greek, Cyrillic, arrows and punctuation from
// the font; the last line's emoji is not in it and draws the replacement
// glyph in its place.
constexpr const char* SCRIPTLINES[] = {
    "Grüße, Ça va, Ærø, Łódź, Čeština",
    "Ελληνικά · Кириллица · Українська",
    "← ↑ → ↓  “quoted” — dash…  € ½ ©",
    "Not in the font: 😀",
};

void scripts_card(const Rect& c) {
  int32_t y = c.y1 + 6;
  for (const char* line : SCRIPTLINES) {
    label(c.x1 + 8, y, line);
    y += 16;
  }
}

// A card's inside as a window's user object: clipped to the client area.
template <void (*CONTENTS)(const Rect& client)>
void draw_card(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The four coordinates are what the table's function pointers take; the cards want a Rect. With
  // the card as a template argument each one gets its own plain function, and no state has to be
  // passed along.
  const Rect client{x1, y1, x2, y2};
  Clip inner(client);
  CONTENTS(client);
  // A card that left another font active does not pass it on to whatever is drawn next.
  ACTIVEFONT = 0;
}

constexpr int32_t W = 330;
// The sizes are written by hand and do not follow the contents: one more row in BUTTONLOOKS moves
// the narrow buttons down 25 pixels, and one more script line needs 16, so the numbers here must
// be raised to match.
constexpr TCARD CARDS[] = {
    {"Buttons", W, 368, draw_card<buttons_card>},
    {"Edit boxes and meters", W, 170, draw_card<edits_card>},
    {"Frames and borders", W, 198, draw_card<frames_card>},
    {"Scroll bars", W, 146, draw_card<scrollbars_card>},
    {"Options and check boxes", W, 122, draw_card<options_card>},
    {"List box", W, 232, draw_card<list_card>},
    {"Wrapped text", W, 228, draw_card<text_card>},
    {"Title bars", W, 216, draw_card<titles_card>},
    {"Icons", W, 146, draw_card<icons_card>},
    {"Ramps", W, 140, draw_card<ramps_card>},
    {"Textures", W, 226, draw_card<textures_card>},
    {"Scripts", W, 104, draw_card<scripts_card>},
};

}  // namespace

// The span only points at the table, which is static and constant, so it stays valid for as long
// as the program runs.
std::span<const TCARD> GALLERYCARDS() { return CARDS; }

}  // namespace demo

// Object drawing: a window's frame, background and shown objects, one draw
// routine per object kind, dispatched from the shared visibility walk.
#include <algorithm>
#include <array>
#include <vector>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/windows/windows.h"

namespace desktop {

// Set before the handle is checked, so it also names a window that was then skipped as out of
// range, unused, hidden or minimized.
uint16_t LASTREDRAWEDWINDOW = 0;
// Set by draw_userobject just before it calls the application's draw routine. That routine
// receives only a rectangle, so this is where it can learn which window it is drawing for.
uint16_t LASTREDRAWHANDLE = 0;

namespace {

using gravlin::PACKRGB;
using detail::ClipScope;

uint32_t grey() { return PACKRGB(128, 128, 128); }
uint32_t light_grey() { return PACKRGB(191, 191, 191); }
uint32_t text_colour(uint16_t flags) { return (flags & OF_DISABLED) ? light_grey() : TEXTCOLOR; }
// A BUTTEXT of 0 counts as not set, so the packed colour 0 cannot be chosen for captions through
// it.
uint32_t button_text() { return BUTTEXT != 0 ? BUTTEXT : TEXTCOLOR; }

// One tab header, collected by tab_step during the walk and painted by tab_headers after it. L and
// R are its first and last pixel columns; the next header starts at R + 1.
struct TTABHEADER {
  int32_t L, R;
  SHORTSTRING CAPTION;
  bool SHOWN;
};

// One redraw's state besides the walk's.
struct TDRAW {
  uint16_t H;
  TWINRECORD* W;
  int32_t CX1, CY1, CX2, CY2;
  // Taken once the clip has been narrowed to the window. scroller_header widens the section's clip
  // by a pixel and uses this as the limit it may not pass.
  gravlin::TCLIPRECT WINDOWCLIP;  // the window's rectangle within the target
  // Left column of the next tab header; draw_objects starts it at CX1 + 2 and tab_step moves it
  // on.
  int32_t TABX;
  std::vector<TTABHEADER> TABS;
  // Kept here because the scroller header takes its position from the walk, and draw_object asks
  // it whether a scroller section is open.
  TOBJWALK WALK;
};

// --------------------------------------------------------- shared looks

void dropdown_look(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  EDITBOX(x1, y1, x2, y2);
  BUTTONNOSHADOW(x2 - 15, y1 + 2, x2 - 2, y2 - 2);
  // Each row is one pixel shorter at both ends than the one above, which makes a triangle pointing
  // down.
  gravlin::DRAWHLINECLIP(x2 - 11, x2 - 6, y1 + 8, 0);
  gravlin::DRAWHLINECLIP(x2 - 10, x2 - 7, y1 + 9, 0);
  gravlin::DRAWHLINECLIP(x2 - 9, x2 - 8, y1 + 10, 0);
}

// Spin buttons of the number fields, with their arrows.
void spin_buttons(int32_t y1, int32_t x2, int32_t y2) {
  // The upper button and both arrows sit at fixed distances from y1. Only the lower button reaches
  // down to y2, so a taller field stretches that one alone.
  BUTTONNOSHADOW(x2 - 8, y1 + 2, x2 - 2, y1 + 8);
  gravlin::PUTPIXELCLIP(x2 - 5, y1 + 4, 0);
  gravlin::DRAWHLINECLIP(x2 - 6, x2 - 4, y1 + 5, 0);
  BUTTONNOSHADOW(x2 - 8, y1 + 9, x2 - 2, y2 - 2);
  gravlin::DRAWHLINECLIP(x2 - 6, x2 - 4, y1 + 12, 0);
  gravlin::PUTPIXELCLIP(x2 - 5, y1 + 13, 0);
}

void image_clip(int32_t x, int32_t y, const void* image, uint32_t transparent, bool transp) {
  if (image == nullptr) return;
  if (transp)
    gravlin::PUTIMAGETRANSPCLIP(x, y, image, transparent);
  else
    gravlin::PUTIMAGECLIP(x, y, image);
}

// Pointer offsets of the arrow tests: drawing coordinates are the buffer's
// while a masked redraw runs.
void pointer_offset(const TDRAW& d, int32_t& dx, int32_t& dy) {
  // Adding the window's corner turns buffer coordinates into the pointer's: with the window at X1
  // = 200, an arrow drawn at 10 is tested at 210. In a direct redraw the coordinates already match
  // and the offset is 0.
  dx = gravlin::MASKAREAS != 0 ? d.W->X1 : 0;
  dy = gravlin::MASKAREAS != 0 ? d.W->Y1 : 0;
}

// Draws the arrow under the pointer as pressed while button 1 is down. Only the pointer test takes
// the offset; CLICKED paints at the drawing coordinates.
void held_arrows(const TDRAW& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!mouse::BUTTONDOWN(1) || DISABLEMOVEBARCLICK) return;
  int32_t dx, dy;
  pointer_offset(d, dx, dy);
  // The longer side gives the direction, and a square bar counts as vertical. A bar from (0, 0) to
  // (99, 14) is horizontal, with arrows in columns 0 to 13 and 86 to 99.
  const bool horizontal = y2 - y1 < x2 - x1;
  const std::array<std::array<int32_t, 4>, 2> arrows =
      horizontal ? std::array<std::array<int32_t, 4>, 2>{{{x1, y1, x1 + 13, y2}, {x2 - 13, y1, x2, y2}}}
                 : std::array<std::array<int32_t, 4>, 2>{{{x1, y1, x2, y1 + 13}, {x1, y2 - 13, x2, y2}}};
  for (const auto& a : arrows)
    if (mouse::POINTERINSIDE(a[0] + dx, a[1] + dy, a[2] + dx, a[3] + dy)) CLICKED(a[0], a[1], a[2], a[3]);
}

// BUTTONTXT draws its BF_FRAMED ring unclipped; here the ring is drawn
// clipped after the button, where BUTTONTXT would draw it.
void button_txt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption, uint16_t style) {
  BUTTONTXT(x1, y1, x2, y2, caption, button_text(), static_cast<uint16_t>(style & ~BF_FRAMED));
  if (style & BF_FRAMED) gravlin::RECTANGLECLIP(x1 - 1, y1 - 1, x2 + 1, y2 + 1, 0);
}

// The upper bound is applied last, so it wins if a record holds crossed bounds: 7 with lo 10 and
// hi 5 becomes 10, then 5. std::clamp has no defined result for such bounds.
int16_t clamp16(int16_t v, int16_t lo, int16_t hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

// ------------------------------------------------------- one per kind

using TKINDDRAW = void (*)(TDRAW& d, const TOBJECT& o, TTAILREADER t);

void draw_text(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const uint32_t stored = static_cast<uint32_t>(t.LONGINT());
  const SHORTSTRING text = t.STRG();
  const uint16_t f = o.HEAD.FLAGS;
  // A non-zero WINTEXT overrides the colour stored in every text record.
  const uint32_t colour = WINTEXT != 0 ? WINTEXT : stored;
  // The two low flag bits form a font number from 0 to 3. It is set before the text is measured,
  // so that the alignment below is worked out for the font that is printed.
  ACTIVEFONT = ((f & 0x1) ? 1 : 0) + ((f & 0x2) ? 2 : 0);
  int32_t x = o.X1;
  // X1 is the last column of a right-aligned text and the middle of a centred one. With X1 = 100
  // and a width of 30, flag 0x8 gives x = 71 and flag 0x10 gives x = 85; with both set the shifts
  // add up.
  if (f & 0x8) x = x - XFGETTEXTLENGTH(text) + 1;
  if (f & 0x10) x = x - XFGETTEXTLENGTH(text) / 2;
  if (f & OF_DISABLED)
    XFPRINTSHADOW(x, o.Y1, text, DESKCOLOR);
  else if (f & 0x20)
    XFPRINTSHADOW(x, o.Y1, text, colour);
  else
    XFPRINTCLIP(x, o.Y1, text, colour);
  // The font is a global, and draw_checkbox prints its caption without choosing one, so the text's
  // font must not linger.
  ACTIVEFONT = 0;
}

void draw_textwrapped(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const auto* text = static_cast<const char*>(t.ADDR());
  const uint32_t colour = static_cast<uint32_t>(t.LONGINT());
  if (text != nullptr) DRAWTEXTWRAPPED(o.X1, o.Y1, o.X2, o.Y2, text, colour, o.HEAD.FLAGS);
}

void draw_pushbutton(TDRAW& d, const TOBJECT& o, TTAILREADER t) {
  uint16_t flags = o.HEAD.FLAGS;
  // Fields can only be reached by reading past those before them. Without this read the caption
  // would be taken from the bytes of the address; a plain OBJ_BUTTON record has no such field.
  if (o.HEAD.KIND != OBJ_BUTTON) t.ADDR();  // the action
  const SHORTSTRING caption = t.STRG();
  if (o.HEAD.KIND == OBJ_BUTTONACTIONEX) {
    // The application's routine may change the flags for this drawing. It works on a copy, so the
    // record keeps its own flags and the routine is asked again at each redraw.
    const auto state = t.PROC<TOBJSTATEPROC>();
    uint16_t copy = flags;
    if (state != nullptr) state(copy);
    flags = copy;
  }
  TWINRECORD& w = *d.W;
  if (o.BUTTON == w.ACTIVEOBJ) {
    if (ACTOBJBORDER != 0) {
      const int32_t b = ACTOBJBORDER;
      gravlin::RECTANGLECLIP(o.X1 - b, o.Y1 - b, o.X2 + b, o.Y2 + b, ACTIVEOBJCOLOR);
    }
    const bool buffered = gravlin::MASKAREAS != 0;
    // Stored relative to the window's corner whichever way the redraw runs. A button at 230 in a
    // window at 200 gives 30 directly; in a masked redraw o.X1 is already 30.
    w.ACTIVEBUTTONX = static_cast<int16_t>(buffered ? o.X1 : o.X1 - w.X1);
    w.ACTIVEBUTTONY = static_cast<int16_t>(buffered ? o.Y1 : o.Y1 - w.Y1);
  }
  // Pressed is tested first, so a button that is both pressed and under the pointer gets only the
  // pressed look.
  if (o.BUTTON == w.PRESSEDOBJ)
    flags |= BF_PRESSED;
  else if (o.BUTTON == w.OVEROBJ && MOUSEOVER_HILIGHT)
    flags |= BF_OVER;
  button_txt(o.X1, o.Y1, o.X2, o.Y2, caption, flags);
}

// The variable is read as a single byte, and any non-zero value is on. A null pointer counts as
// off.
bool flag_set(const void* variable) { return variable != nullptr && *static_cast<const uint8_t*>(variable) != 0; }

void draw_buttonswitch(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const void* value = t.ADDR();
  const SHORTSTRING caption = t.STRG();
  button_txt(o.X1, o.Y1, o.X2, o.Y2, caption, o.HEAD.FLAGS);
  if (flag_set(value)) {
    CLICKED(o.X1, o.Y1, o.X2, o.Y2);
    ADDLIGHT(o.X1, o.Y1, o.X2, o.Y2, 32);
  }
}

void draw_buttonswitchimage(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const void* value = t.ADDR();
  const int32_t dx = t.LONGINT(), dy = t.LONGINT();
  const void* image = t.ADDR();
  BUTTONNOSHADOWNOBACK(o.X1, o.Y1, o.X2, o.Y2);
  // The pressed look comes before the image, so the image itself is not lightened.
  // draw_buttonswitch does it the other way round, over a button whose caption is already drawn.
  if (flag_set(value)) {
    CLICKED(o.X1, o.Y1, o.X2, o.Y2);
    ADDLIGHT(o.X1, o.Y1, o.X2, o.Y2, 32);
  }
  image_clip(o.X1 + dx, o.Y1 + dy, image, ICONTRANSPCOLOR, true);
}

// Turns the variable behind an edit box into text. The pointer carries no type, so the flag alone
// decides how many bytes are read and must match the variable. Flags are tried from the top and
// the first match wins; no match, or a null pointer, gives an empty text.
SHORTSTRING edit_text(const void* v, uint16_t f) {
  if (v == nullptr) return {};
  if (f & EF_STRING) {
    // A copy, so the stars never reach the application's variable. They replace the text byte by
    // byte: a two-byte UTF-8 letter shows as two stars.
    SHORTSTRING s = *static_cast<const SHORTSTRING*>(v);
    if (f & EF_PASSWORD)
      for (int32_t i = 0; i < s.size(); ++i) s[i] = '*';
    return s;
  }
  if (f & EF_BYTE) return os::NUM2STR(*static_cast<const uint8_t*>(v));
  if (f & EF_SMALLINT) return os::NUM2STR(*static_cast<const int16_t*>(v));
  if (f & EF_LONGINT) return os::NUM2STR(*static_cast<const int32_t*>(v));
  if (f & EF_REAL) return os::REAL2STR(*static_cast<const float*>(v));
  if (f & EF_REAL2) return os::REAL2STR2(*static_cast<const float*>(v));
  return {};
}

void draw_editbox(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const void* v = t.ADDR();
  const uint16_t f = o.HEAD.FLAGS;
  if (!(f & EF_READONLY)) EDITBOX(o.X1, o.Y1, o.X2, o.Y2);
  ACTIVEFONT = (f & EF_BOLD) ? 1 : 0;
  const SHORTSTRING text = edit_text(v, f);
  // Must follow EDITBOX, whose border lies outside this clip and would be cut off. It holds until
  // the routine returns.
  ClipScope clip(o.X1 + 2, o.Y1 + 2, o.X2 - 5, o.Y2 - 2);
  // What the field holds is data: a line feed in it is no colour swatch.
  if ((f & EF_MULTILINE) && (f & EF_STRING))
    XFPRINTAREA(o.X1 + 6, o.Y1 + 5, o.X2 - 6, o.Y2 - 5, text, text_colour(f), LITERALTEXT);
  else
    XFPRINTCLIP(o.X1 + 6, o.Y1 + 4, text, text_colour(f), LITERALTEXT);
}

// The number fields' text, after the value was clamped and written back.
void number_field(const TOBJECT& o, const SHORTSTRING& text) {
  const uint16_t f = o.HEAD.FLAGS;
  ACTIVEFONT = (f & 0x1) ? 1 : 0;
  ClipScope clip(o.X1 + 2, o.Y1 + 2, o.X2 - 9, o.Y2 - 2);
  // A field with Y2 - Y1 of exactly 17 gets its text one pixel lower: from Y1 = 50 to Y2 = 67 the
  // text starts at 54, for other heights at 53.
  XFPRINTCLIP(o.X1 + 6, o.Y2 - o.Y1 == 17 ? o.Y1 + 4 : o.Y1 + 3, text, text_colour(f));
}

// Drawing has a side effect here: a value outside the bounds is corrected in the application's own
// variable. With bounds 0 and 100, a 130 becomes 100 at the next redraw.
void draw_editinteger(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  auto* v = static_cast<int16_t*>(t.ADDR());
  // Declarators are evaluated in order, so lo takes the first word. Two reads among the arguments
  // of one call would have no fixed order.
  const int16_t lo = t.WORD(), hi = t.WORD();
  EDITBOX(o.X1, o.Y1, o.X2, o.Y2);
  spin_buttons(o.Y1, o.X2, o.Y2);
  // A field without a variable still shows its box and spin buttons, only no number.
  if (v == nullptr) return;
  *v = clamp16(*v, lo, hi);
  number_field(o, os::NUM2STR(*v));
}

void draw_editreal(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  auto* v = static_cast<float*>(t.ADDR());
  const float lo = t.REAL(), hi = t.REAL();
  const int32_t decimals = t.LONGINT();
  EDITBOX(o.X1, o.Y1, o.X2, o.Y2);
  spin_buttons(o.Y1, o.X2, o.Y2);
  if (v == nullptr) return;
  if (*v < lo) *v = lo;
  if (*v > hi) *v = hi;
  number_field(o, os::REAL2STR3(*v, decimals));
}

void draw_meter(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const auto* v = static_cast<const int16_t*>(t.ADDR());
  const int16_t lo = t.WORD(), hi = t.WORD();
  if (v != nullptr) METER(o.X1, o.X2, o.Y1, *v, lo, hi);
}

void draw_image(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const void* image = t.ADDR();
  const uint32_t transparent = static_cast<uint32_t>(t.LONGINT());
  if (image == nullptr) return;
  const uint16_t f = o.HEAD.FLAGS;
  // The decorations follow the image's real size, not the record's X2 and Y2, and are drawn first
  // so that the image covers their inside. For a 32-pixel-wide image at X1 = 10, in columns 10 to
  // 41, the 0x2 frame runs from 9 to 42 and the 0x10 box from 8 to 43.
  const int32_t w = gravlin::IMAGEXSIZE(image), h = gravlin::IMAGEYSIZE(image);
  if (f & 0x8) SUBLIGHT(o.X1 + 2, o.Y1 + 2, o.X1 + w + 1, o.Y1 + h + 1, MEDLIGHT);
  if (f & 0x10) EDITBOX(o.X1 - 2, o.Y1 - 2, o.X1 + w + 1, o.Y1 + h + 1);
  if (f & 0x2) gravlin::RECTANGLECLIP(o.X1 - 1, o.Y1 - 1, o.X1 + w, o.Y1 + h, 0);
  // Always clipped: an image need not fit in its window.
  image_clip(o.X1, o.Y1, image, transparent, (f & 0x1) != 0);
}

void draw_icon(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const void* icon = t.ADDR();
  if (icon == nullptr) return;
  if (o.HEAD.KIND == OBJ_ICON)
    DRAWICON(o.X1, o.Y1, icon);
  else
    DRAWICONSMALL(o.X1, o.Y1, icon);
}

void draw_border(TDRAW&, const TOBJECT& o, TTAILREADER t) { DRAWBORDER(o.X1, o.Y1, o.X2, o.Y2, t.STRG()); }
void draw_borderline(TDRAW&, const TOBJECT& o, TTAILREADER) { DRAWBORDERLINE(o.X1, o.X2, o.Y1); }

void draw_menu(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const void* menu = t.ADDR();
  const auto* chosen = static_cast<const uint16_t*>(t.ADDR());
  if (MENUSELECT != nullptr)
    PUTSKIN_BUTTON(o.X1, o.Y1, o.X2, o.Y2, MENUSELECT, 0xFFFFFFFF);
  else
    dropdown_look(o.X1, o.Y1, o.X2, o.Y2);
  ClipScope clip(o.X1 + 2, o.Y1 + 2, o.X2 - 16, o.Y2 - 2);
  ACTIVEFONT = 0;
  // Items are numbered from 1. A missing variable or a 0 in it shows the first item.
  const uint16_t item = std::max<uint16_t>(1, chosen != nullptr ? *chosen : 1);
  if (menu != nullptr) XFPRINTCLIP(o.X1 + 6, o.Y1 + 4, TABBEDMARKUP(GETMENUOBJECT(item, menu)), TEXTCOLOR);
}

void draw_menuex(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  t.ADDR();  // the menu list
  const void* value = t.ADDR();
  dropdown_look(o.X1, o.Y1, o.X2, o.Y2);
  ClipScope clip(o.X1 + 2, o.Y1 + 2, o.X2 - 16, o.Y2 - 2);
  ACTIVEFONT = 0;
  if (value == nullptr) return;
  // The flags tell which type value points to. With neither set the drop-down stays empty.
  if (o.HEAD.FLAGS & 0x1)
    XFPRINTCLIP(o.X1 + 6, o.Y1 + 4, os::NUM2STR(*static_cast<const int16_t*>(value)), TEXTCOLOR);
  else if (o.HEAD.FLAGS & 0x2)
    XFPRINTCLIP(o.X1 + 6, o.Y1 + 4, *static_cast<const SHORTSTRING*>(value), TEXTCOLOR, LITERALTEXT);
}

// Options that share one variable form a group: the one whose value equals the variable is shown
// as chosen. With a null pointer none is.
bool option_chosen(int16_t value, const void* selected) {
  return selected != nullptr && *static_cast<const int16_t*>(selected) == value;
}

void draw_optionlist(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const int16_t value = t.WORD();
  const void* selected = t.ADDR();
  // The caption is the only read of t left among the arguments, because their order of evaluation
  // is not fixed.
  DRAWOPTION(o.X1, o.Y1, t.STRG(), option_chosen(value, selected), o.HEAD.FLAGS);
}

void draw_optionimage(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const void* image = t.ADDR();
  const int16_t value = t.WORD();
  const void* selected = t.ADDR();
  const uint32_t transparent = static_cast<uint32_t>(t.LONGINT());
  const int32_t dx = t.LONGINT(), dy = t.LONGINT();
  BUTTONNOSHADOWNOBACK(o.X1, o.Y1, o.X2, o.Y2);
  if (option_chosen(value, selected)) CLICKED(o.X1, o.Y1, o.X2, o.Y2);
  // A transparent colour of 0xFFFFFFFF marks an image to be drawn opaque.
  image_clip(o.X1 + dx, o.Y1 + dy, image, transparent, transparent != 0xFFFFFFFF);
}

void draw_optionicon(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const void* icon = t.ADDR();
  const int16_t value = t.WORD();
  const void* selected = t.ADDR();
  const int32_t dx = t.LONGINT(), dy = t.LONGINT();
  BUTTONNOSHADOWNOBACK(o.X1, o.Y1, o.X2, o.Y2);
  if (option_chosen(value, selected)) CLICKED(o.X1, o.Y1, o.X2, o.Y2);
  if (icon != nullptr) DRAWICON(o.X1 + dx, o.Y1 + dy, icon);
}

void draw_checkbox(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const bool on = flag_set(t.ADDR());
  const SHORTSTRING caption = t.STRG();
  const TIMAGE skin = on ? CHECKBOXON : CHECKBOXOFF;
  // A skin replaces the built-in icon and is placed one pixel further up and left.
  if (skin != nullptr)
    gravlin::PUTIMAGECLIP(o.X1 - 1, o.Y1 - 1, skin);
  else
    image_clip(o.X1, o.Y1, on ? CHECKBOX_ICON4 : CHECKBOX_ICON3, ICONTRANSPCOLOR, true);
  if (o.HEAD.FLAGS & OF_DISABLED)
    XFPRINTSHADOW(o.X1 + 15, o.Y1, caption, DESKCOLOR);
  else
    XFPRINTCLIP(o.X1 + 15, o.Y1, caption, TEXTCOLOR);
}

void draw_movebar(TDRAW& d, const TOBJECT& o, TTAILREADER t) {
  const auto* position = static_cast<const int16_t*>(t.ADDR());
  const int16_t third = t.WORD();
  const auto* maximum = static_cast<const int16_t*>(t.ADDR());
  if (position == nullptr || maximum == nullptr) return;
  DRAWMOVEBAR(o.X1, o.Y1, o.X2, o.Y2, *position, third, *maximum);
  // Comes after the bar, because the pressed look goes on top of the arrows just drawn.
  held_arrows(d, o.X1, o.Y1, o.X2, o.Y2);
}

void draw_textfile(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  const void* text = t.ADDR();
  auto* first = static_cast<int16_t*>(t.ADDR());
  auto* last = static_cast<int16_t*>(t.ADDR());
  // A null text is allowed and gives an empty box. The two variables are required, since
  // REDRAWTEXTFILE writes to them: it brings first back into range and stores the largest useful
  // first in last.
  if (first != nullptr && last != nullptr) REDRAWTEXTFILE(o.X1, o.Y1, o.X2, o.Y2, text, *first, *last);
}

void draw_colorselector(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  t.ADDR();     // palette
  t.LONGINT();  // its size
  const auto* red = static_cast<const int16_t*>(t.ADDR());
  const auto* green = static_cast<const int16_t*>(t.ADDR());
  const auto* blue = static_cast<const int16_t*>(t.ADDR());
  dropdown_look(o.X1, o.Y1, o.X2, o.Y2);
  gravlin::RECTANGLECLIP(o.X1 + 3, o.Y1 + 3, o.X2 - 18, o.Y2 - 3, 0);
  if (red == nullptr || green == nullptr || blue == nullptr) return;
  // The mask keeps the table index within 0 to 255 whatever the variables hold: 256 reads entry 0
  // and -1 reads entry 255.
  const uint8_t r = gravlin::GAMMARAMPR[*red & 0xFF], g = gravlin::GAMMARAMPG[*green & 0xFF],
                b = gravlin::GAMMARAMPB[*blue & 0xFF];
  // Only the part inside the clip window is walked; the dithering packer
  // sees each pixel's own position.
  const int32_t xa = std::max(o.X1 + 4, gravlin::MINX), xb = std::min(o.X2 - 19, gravlin::MAXX);
  const int32_t ya = std::max(o.Y1 + 4, gravlin::MINY), yb = std::min(o.Y2 - 4, gravlin::MAXY);
  // The loops count in the globals themselves because PACKHOOKRGB is given no position. Nothing
  // called inside may change them. If the clip leaves no columns or rows, the bounds cross and
  // nothing is drawn.
  for (gravlin::DITHERY = ya; gravlin::DITHERY <= yb; ++gravlin::DITHERY)
    for (gravlin::DITHERX = xa; gravlin::DITHERX <= xb; ++gravlin::DITHERX)
      gravlin::PUTPIXELCLIP(gravlin::DITHERX, gravlin::DITHERY, PACKHOOKRGB(r, g, b));
}

void draw_combobox(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  for (int i = 0; i < 4; ++i) t.WORD();  // cell width and height, columns, rows
  const auto* active = static_cast<const int16_t*>(t.ADDR());
  t.ADDR();  // item count
  const auto item = t.PROC<TOBJCOMBOPROC>();
  dropdown_look(o.X1, o.Y1, o.X2, o.Y2);
  // The application's routine paints the active cell in a rectangle that stops short of the
  // drop-down button, which begins at X2 - 15.
  if (item != nullptr && active != nullptr) item(*active, o.X1 + 2, o.Y1 + 2, o.X2 - 17, o.Y2 - 2);
}

void draw_listbox(TDRAW&, const TOBJECT& o, TTAILREADER t) {
  t.ADDR();  // selected item
  const auto* count = static_cast<const int16_t*>(t.ADDR());
  const auto item = t.PROC<TOBJLISTPROC>();
  t.ADDR();  // selection routine
  const int32_t height = t.LONGINT();
  // The two scroll words live in the record; the list box updates them.
  uint8_t* words = t.AT;
  // A second reader over the same bytes, so that words keeps pointing at the first of them for the
  // writing back below.
  TTAILREADER w{words};
  int16_t scroll = w.WORD(), maxscroll = w.WORD();
  DRAWLISTBOX(o.X1, o.Y1, o.X2, o.Y2, count != nullptr ? *count : 0, item, height, scroll, maxscroll,
              o.HEAD.FLAGS);
  // Converted to unsigned and stored bytewise, low byte first, so the record needs no alignment: a
  // scroll of 300 (0x012C) is stored as 0x2C, 0x01, and -1 as 0xFF, 0xFF.
  const uint16_t s = static_cast<uint16_t>(scroll), m = static_cast<uint16_t>(maxscroll);
  words[0] = static_cast<uint8_t>(s), words[1] = static_cast<uint8_t>(s >> 8);
  words[2] = static_cast<uint8_t>(m), words[3] = static_cast<uint8_t>(m >> 8);
}

void draw_userobject(TDRAW& d, const TOBJECT& o, TTAILREADER t) {
  LASTREDRAWHANDLE = d.H;
  const auto draw = t.PROC<TOBJDRAWPROC>();
  if (draw != nullptr) draw(o.X1, o.Y1, o.X2, o.Y2);
}

// Kinds that draw nothing have no entry.
constexpr std::array<TKINDDRAW, 256> kind_table() {
  // The braces set every entry to null, which draw_object takes as nothing to draw. A new kind
  // without a line here is therefore skipped silently.
  std::array<TKINDDRAW, 256> k{};
  k[OBJ_TEXT] = draw_text;
  k[OBJ_TEXTWRAPPED] = draw_textwrapped;
  k[OBJ_BUTTON] = k[OBJ_BUTTONACTION] = k[OBJ_BUTTONACTIONEX] = k[OBJ_BUTTONACTIONPARAM] = draw_pushbutton;
  k[OBJ_BUTTONSWITCH] = draw_buttonswitch;
  k[OBJ_BUTTONSWITCHIMAGE] = draw_buttonswitchimage;
  k[OBJ_EDITBOX] = draw_editbox;
  k[OBJ_EDITINTEGER] = draw_editinteger;
  k[OBJ_EDITREAL] = draw_editreal;
  k[OBJ_METER] = draw_meter;
  k[OBJ_IMAGE] = draw_image;
  k[OBJ_ICON] = k[OBJ_ICONSMALL] = draw_icon;
  k[OBJ_BORDER] = draw_border;
  k[OBJ_BORDERLINE] = draw_borderline;
  k[OBJ_MENU] = draw_menu;
  k[OBJ_MENUEX] = draw_menuex;
  k[OBJ_OPTIONLIST] = draw_optionlist;
  k[OBJ_OPTIONIMAGE] = draw_optionimage;
  k[OBJ_OPTIONICON] = draw_optionicon;
  k[OBJ_CHECKBOX] = draw_checkbox;
  k[OBJ_MOVEBAR] = k[OBJ_MOVEBAREX] = draw_movebar;
  k[OBJ_TEXTFILE] = draw_textfile;
  k[OBJ_COLORSELECTOR] = draw_colorselector;
  k[OBJ_COMBOBOX] = draw_combobox;
  k[OBJ_LISTBOX] = draw_listbox;
  k[OBJ_USEROBJECT] = draw_userobject;
  return k;
}
constexpr std::array<TKINDDRAW, 256> KINDDRAW = kind_table();

// ------------------------------------------------------ structure steps

void group_frame(const TOBJECT& o) {
  // For a group the disabled flag leaves out the frame and caption altogether instead of greying
  // them.
  if (o.HEAD.FLAGS & OF_DISABLED) return;
  TTAILREADER t = READTAIL(o.REC);
  t.WORD();
  t.ADDR();
  const SHORTSTRING caption = t.STRG();
  gravlin::RECTANGLECLIP(o.X1, o.Y1 + 15, o.X2, o.Y2, grey());
  ACTIVEFONT = 1;
  // The caption bar is as wide as the text plus 5 pixels on either side. With X1 = 10 and a
  // 40-pixel caption it covers 10 to 59 and the text 15 to 54. The frame starts in the row right
  // below it.
  gravlin::DRAWBARCLIP(o.X1, o.Y1, o.X1 + 9 + XFGETTEXTLENGTH(caption), o.Y1 + 14, grey());
  XFPRINTCLIP(o.X1 + 5, o.Y1 + 3, caption, gravlin::GETMAXCOLOR);
  ACTIVEFONT = 0;
}

void tab_step(TDRAW& d, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  t.ADDR();
  const SHORTSTRING caption = t.STRG();
  const uint32_t f = d.W->FLAGS;
  const bool a = (f & WF_TABSTYLEA) != 0, b = (f & WF_TABSTYLEB) != 0;
  ACTIVEFONT = 0;
  // The caption is printed 5 pixels in, which leaves 5 after it: from TABX = 12, a 40-pixel
  // caption gives r = 61, and the next header starts at 62.
  const int32_t r = d.TABX + XFGETTEXTLENGTH(caption) + 9;
  if (!caption.empty() && ((o.PAGE == 1 && !a) || (o.SHOWN && b))) {
    if (TABBACK != nullptr) {
      PUTSKIN_BUTTON(d.CX1 - 1, d.CY1, d.CX2 + 1, d.CY1 + gravlin::IMAGEYSIZE(TABBACK) - 1, TABBACK, TABTRANSP);
    } else {
      SUBLIGHTH(d.CX1, d.CX2, d.CY1 + 16, HILIGHT);
      ADDLIGHTH(d.CX1, d.CX2, d.CY1 + 17, HILIGHT);
    }
  }
  // Without a tab style every page gets a header, except a shown page with an empty caption. With
  // WF_TABSTYLEB only the shown page gets one, if it has a caption. With WF_TABSTYLEA alone there
  // are none.
  if (o.SHOWN ? ((!a || b) && !caption.empty()) : (!a && !b)) {
    d.TABS.push_back({d.TABX, r, caption, o.SHOWN});
    d.TABX = r + 1;
  }
}

void tab_header(const TDRAW& d, const TTABHEADER& t, bool shown) {
  const TIMAGE skin = shown ? TABACTIVE : TABINACTIVE;
  const int32_t cy = d.CY1;
  if (skin != nullptr) {
    PUTSKIN_TITLE(t.L, cy, t.R + TABRELSIZE, skin, TABTRANSP);
  } else if (shown) {
    ADDLIGHT(t.L, cy + 2, t.R, cy + 15, LOLIGHT);
    ADDLIGHTV(t.L, cy + 2, cy + 16, HILIGHT);
    ADDLIGHTH(t.L, t.R, cy + 2, HILIGHT);
    SUBLIGHTV(t.R, cy + 2, cy + 15, HILIGHT);
  } else {
    ADDLIGHTV(t.L, cy + 3, cy + 15, HILIGHT);
    ADDLIGHTH(t.L, t.R, cy + 3, HILIGHT);
    SUBLIGHTV(t.R, cy + 3, cy + 15, HILIGHT);
  }
  // An unskinned hidden tab begins one row lower than the shown one, and its caption moves down
  // with it.
  const int32_t y = (skin == nullptr && !shown) ? cy + 6 : cy + 5;
  XFPRINTCLIP(t.L + 5 + TABTITLEPOS, y, t.CAPTION, WINTEXT);
}

void tab_headers(const TDRAW& d) {
  if (d.TABS.empty()) return;
  // fill_client may leave such a window unfilled, while unskinned headers only lighten and darken
  // the pixels already there, so the strip needs a ground of its own.
  if (d.W->FLAGS & WF_NOBACKFILL) gravlin::DRAWBARCLIP(d.CX1 + 1, d.CY1 + 3, d.CX2 - 1, d.CY1 + 18, WINCOLOR);
  ACTIVEFONT = 0;
  // Hidden tabs go from right to left, so where neighbours overlap the left one lies on top. The
  // shown tab follows last and covers both its neighbours.
  for (auto t = d.TABS.rbegin(); t != d.TABS.rend(); ++t)
    if (!t->SHOWN) tab_header(d, *t, false);
  bool any = false;
  for (const TTABHEADER& t : d.TABS)
    if (t.SHOWN) {
      tab_header(d, t, true);
      any = true;
    }
  // The shown page may have added no header because its caption is empty; the first tab is then
  // drawn as the active one.
  if (!any) tab_header(d, d.TABS.front(), true);
}

void scroller_header(TDRAW& d, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  t.ADDR();
  const SHORTSTRING caption = t.STRG();
  const auto header = t.PROC<TOBJHEADERPROC>();
  const uint16_t f = o.HEAD.FLAGS;
  const int32_t cy = d.WALK.CY, gx1 = d.WALK.GX1, gx2 = d.WALK.GX2;
  // Flag 0x4 leaves out the band and the dots at its right end; the icon and caption are still
  // drawn.
  if (!(f & 0x4)) {
    // The band reaches one pixel left of the section, but not out of the window.
    const int32_t minx = gravlin::MINX;
    // For a section clipped at 50 this allows column 49, unless the window's own clip starts at
    // 50. The old limit is put back after the three strokes that need the extra column, so the
    // section's objects stay inside it.
    gravlin::MINX = std::max(minx - 1, d.WINDOWCLIP.MINX);
    ADDLIGHTH(gx1 - 1, gx2, cy, MEDLIGHT);
    ADDLIGHT(gx1 - 1, cy + 1, gx2, cy + 12, LOLIGHT);
    SUBLIGHTH(gx1 - 1, gx2, cy + 13, MEDLIGHT);
    gravlin::MINX = minx;
    SUBLIGHTV(gx1 + 1, cy + 2, cy + 11, MEDLIGHT);
    ADDLIGHTV(gx1 + 2, cy + 2, cy + 11, MEDLIGHT);
    SUBLIGHTV(gx1 + 3, cy + 2, cy + 11, MEDLIGHT);
    ADDLIGHTV(gx1 + 4, cy + 2, cy + 11, MEDLIGHT);
  }
  if (header != nullptr && (f & 0x1)) {
    SUBLIGHTH(gx2 - 40, gx2 - 16, cy + 1, MEDLIGHT);
    SUBLIGHTV(gx2 - 40, cy + 2, cy + 11, MEDLIGHT);
    ADDLIGHTH(gx2 - 40, gx2 - 15, cy + 12, MEDLIGHT);
    ADDLIGHTV(gx2 - 15, cy + 1, cy + 11, MEDLIGHT);
    header(1, gx2 - 39, cy + 2, gx2 - 16, cy + 10);
  }
  if (!(f & 0x4)) {
    // Distances from gx2 and cy: three dots in the bottom row, two above and one on top, lined up
    // on the right. Each is a darkened pixel with a lightened one diagonally below it, which looks
    // engraved.
    constexpr int32_t dots[6][2] = {{3, 9}, {6, 9}, {9, 9}, {6, 6}, {3, 6}, {3, 3}};
    for (const auto& p : dots) {
      LIGHTENPIXEL(gx2 - p[0], cy + p[1], -HILIGHT);
      LIGHTENPIXEL(gx2 - p[0] + 1, cy + p[1] + 1, HILIGHT);
    }
  }
  if (o.EXPANDED) {
    image_clip(gx1 + 7, cy + 3, SCROLLER_ICON2, ICONTRANSPCOLOR, true);
    ACTIVEFONT = 2;
    XFPRINTCLIP(gx1 + 20, cy + 2, caption, TEXTCOLOR);
    ACTIVEFONT = 0;
  } else {
    image_clip(gx1 + 7, cy + 2, SCROLLER_ICON1, ICONTRANSPCOLOR, true);
    ACTIVEFONT = 0;
    XFPRINTCLIP(gx1 + 20, cy + 2, caption, TEXTCOLOR);
  }
}

void draw_object(TDRAW& d, const TOBJECT& o) {
  // Objects without a button number leave the field alone, so after the walk it holds the last
  // numbered one met.
  if (o.BUTTON != 0) d.W->LASTBUTTONOBJ = static_cast<int16_t>(o.BUTTON);
  // Scrolled out of the section's band: not drawn (the button still counted).
  if (d.WALK.SCROLLERGROUP && (o.Y1 > gravlin::MAXY || o.Y2 < gravlin::MINY)) return;
  const TKINDDRAW draw = KINDDRAW[o.HEAD.KIND];
  // Each routine gets its own reader, placed at the start of the record's tail, and must read the
  // fields in their stored order.
  if (draw != nullptr) draw(d, o, READTAIL(o.REC));
}

void draw_objects(TDRAW& d) {
  // A global that the printing routines see during the walk. REDRAWWINDOWHANDLE sets it back to
  // true at the end, so one window's setting does not reach the next.
  SHOWSHORTCUTS = d.W->WINSHORTCUTS;
  d.TABX = d.CX1 + 2;
  STARTOBJECTWALK(d.WALK, d.W->OBJECTS, d.W->OBJSIZE, d.CX1, d.CY1, d.CX2, d.CY2, {true, true});
  TOBJECT o;
  while (NEXTOBJECT(d.WALK, o)) {
    // Groups, scroller headers and objects are painted as they come. Tab headers are only
    // collected, because their overlap needs an order of its own.
    switch (o.STEP) {
      case TWALKSTEP::SELECTOR: tab_step(d, o); break;
      case TWALKSTEP::GROUP: group_frame(o); break;
      case TWALKSTEP::SCROLLERGROUP: scroller_header(d, o); break;
      case TWALKSTEP::OBJECT: draw_object(d, o); break;
    }
  }
  ENDOBJECTWALK(d.WALK);
}

void fill_client(const TDRAW& d, uint32_t flags) {
  // WF_NOBACKFILL only suppresses the plain fill. A textured window is filled in spite of it,
  // unless WF_PLAINBACK is set too.
  if ((flags & WF_PLAINBACK) || WINTEXTURE == nullptr) {
    if (!(flags & WF_NOBACKFILL)) gravlin::DRAWBARCLIP(d.CX1, d.CY1, d.CX2, d.CY2, WINCOLOR);
  } else {
    TEXTUREAREA(d.CX1, d.CY1, d.CX2, d.CY2, WINTEXTURE);
  }
}

}  // namespace

// The rectangle is passed in instead of taken from WIN[h], because a redraw may run in buffer
// coordinates; only the frame flag comes from the window. A handle out of range is treated as a
// framed window.
void CLIENTRECT(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& cx1, int32_t& cy1, int32_t& cx2,
                int32_t& cy2) {
  if (h >= 1 && h <= MAXWINDOWS && (WIN[h].FLAGS & WF_NOFRAME)) {
    cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
    return;
  }
  cx1 = x1 + WINSIZELEFT + WINFRAME;
  cy1 = y1 + WINSIZETOP + WINCLIENTTOP;
  cx2 = x2 - WINSIZERIGHT - WINFRAME;
  cy2 = y2 - WINSIZEBOTTOM - WINFRAME;
}

void REDRAWWINDOWHANDLE(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  LASTREDRAWEDWINDOW = h;
  if (h < 1 || h > MAXWINDOWS) return;
  TWINRECORD& w = WIN[h];
  if (!w.USED || w.HIDDEN || w.MINIMIZED) return;
  // Whatever the objects say, nothing lands outside the window.
  ClipScope window(x1, y1, x2, y2);
  TDRAW d{};
  d.H = h;
  d.W = &w;
  d.WINDOWCLIP = {gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY};
  CLIENTRECT(h, x1, y1, x2, y2, d.CX1, d.CY1, d.CX2, d.CY2);
  // A panel is drawn with the active look whether or not it is the active window.
  const bool active = h == ACTIVEWINDOW || (w.FLAGS & WF_PANEL) != 0;
  if (w.FLAGS & WF_NOFRAME) {
    if (WINTEXTURE != nullptr)
      TEXTUREAREA(d.CX1, d.CY1, d.CX2, d.CY2, WINTEXTURE);
    else
      gravlin::DRAWBARCLIP(d.CX1, d.CY1, d.CX2, d.CY2, DESKCOLOR);
  } else if (!REDRAWCLIENTONLY) {
    const SHORTSTRING title = w.TITLEPROC != nullptr ? w.TITLEPROC(h) : w.TITLE;
    // The collapsed mark goes into a local copy for this one call; the window's own flags stay as
    // they are.
    const uint32_t flags = w.COLLAPSED ? (w.FLAGS | WF_COLLAPSEDTITLE) : w.FLAGS;
    DRAWWINDOWTITLE(x1, y1, x2, y2, title, active, flags, h, w.WINICON);
  } else {
    fill_client(d, w.FLAGS);
  }
  if (w.OBJECTS != nullptr && !w.COLLAPSED) draw_objects(d);
  // Has to follow the walk, which fills the list of tabs. A collapsed window or one without
  // objects leaves the list empty, and the call then draws nothing.
  tab_headers(d);
  SHOWSHORTCUTS = true;
}

}  // namespace desktop

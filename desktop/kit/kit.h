// The drawing kit: light and shade, colour ramps, skins and textures, icons,
// buttons, value widgets and window title bars. Everything draws into the
// current drawing target (the screen or the off-screen buffer) through
// GRAVLIN's routine slots and presents nothing.
#pragma once

#include <cstdint>
#include <span>

#include "desktop/desktop.h"

namespace desktop {

// -------------------------------------------------------- shading (shading.cpp)

inline constexpr int32_t RAMPCOUNT = 4;     // ramps 1..4
inline constexpr int32_t RAMPENTRIES = 256;

struct TRAMPENTRY {
  uint8_t R, G, B, UNUSED;
};
extern TRAMPENTRY RAMP[RAMPCOUNT][RAMPENTRIES];  // ramp n is RAMP[n - 1]; DRAWRAMPCACHE

// Amounts: positive brightens, negative darkens; clamped to -255..255; 0
// draws nothing. The light routines keep to the clip window; CHANGECOLOR and
// DRAWRAMP ignore it but keep to the drawing target. Runs and areas of any
// size are served.
void ADDLIGHT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount);
void SUBLIGHT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount);
void ADDLIGHTH(int32_t x1, int32_t x2, int32_t y, int32_t amount);
void SUBLIGHTH(int32_t x1, int32_t x2, int32_t y, int32_t amount);
void ADDLIGHTV(int32_t x, int32_t y1, int32_t y2, int32_t amount);
void SUBLIGHTV(int32_t x, int32_t y1, int32_t y2, int32_t amount);
// Neighbouring columns over the same rows in one walk down them: column
// x + i * step (step 1 or -1) changed by changes[i], a signed amount (the
// ADDLIGHTV amount, or minus the SUBLIGHTV amount). The same pixels and
// dither position as ADDLIGHTV / SUBLIGHTV column by column in that order;
// a bevel's edges are drawn this way.
void LIGHTVRUNS(int32_t x, int32_t step, int32_t y1, int32_t y2, std::span<const int32_t> changes);
void ADDLIGHTREC(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount);
void SUBLIGHTREC(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount);
void LIGHTENPIXEL(int32_t x, int32_t y, int32_t amount);
void CHANGECOLOR(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t from1, uint32_t to1, uint32_t from2,
                 uint32_t to2);
// Ramp numbers outside 1..RAMPCOUNT are ignored.
void DRAWRAMPCACHE(int32_t n, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2);
void DRAWRAMP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n);
// The same ramp kept to the clip window as well: the gradient is that of
// the whole rectangle.
void DRAWRAMPCLIP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n);

// The packing hooks with their fallbacks: XPACKRGB / XPACKBUFRGB when
// installed, else the PACKRGB / PACKBUFRGB slots.
uint32_t PACKHOOKRGB(uint8_t r, uint8_t g, uint8_t b);
void PACKHOOKBUFRGB(const void* source, int32_t step, int32_t count, void* target);

// ---------------------------------------------------------- skins (skins.cpp)

// Skins and textures are image blocks of the current depth; a nil block or
// one without width or height draws nothing. Every part is clipped to its
// cell, the clip window and the drawing target.

void PUTSKIN_SMALL(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* skin);
void PUTSKIN_BUTTON(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* skin, uint32_t transp);
void PUTSKIN_TITLE(int32_t x1, int32_t y1, int32_t x2, const void* skin, uint32_t transp);
void PUTSKIN_TITLEH(int32_t x1, int32_t y1, int32_t x2, const void* skin, uint32_t transp);
void PUTSKIN_TITLEV(int32_t x, int32_t y1, int32_t y2, const void* skin, uint32_t transp);
void PUTSKIN_H(int32_t x1, int32_t y, int32_t x2, const void* skin);
void PUTSKIN_V(int32_t x, int32_t y1, int32_t y2, const void* skin);
void TEXTUREAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* texture);
void DRAWWINDOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DRAWBORDER(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption);
void DRAWBORDERLINE(int32_t x1, int32_t x2, int32_t y);

// ---------------------------------------------------------- icons (icons.cpp)

// Window and button icons are BMP files held in memory: width at byte 18,
// height at 22 (positive, rows bottom-up), bit count at 28, pixels from 54
// (32 bits: blue, green, red, alpha; otherwise 24 bits: blue, green, red),
// rows packed without filler. Icons whose sides are not 1..ICONMAXSIDE draw
// nothing. Every pixel is clipped to the clip window and the drawing target.
inline constexpr int32_t ICONMAXSIDE = 4096;
inline constexpr int32_t BMPWIDTHOFFSET = 18, BMPHEIGHTOFFSET = 22, BMPBITSOFFSET = 28, BMPPIXELOFFSET = 54;

// Full size; 32-bit icons blend by their alpha through COMPUTEALPHA_PROC.
void DRAWICON(int32_t x, int32_t y, const void* icon);
// The hover look: every icon channel raised by 32 (at most 255), then blended.
void DRAWICONLIGHT(int32_t x, int32_t y, const void* icon);
// Half size: each screen pixel blends the average of four icon pixels.
void DRAWICONSMALL(int32_t x, int32_t y, const void* icon);

// Include icons: 12 header bytes (width at 3 and height at 5, 16 bits each;
// format byte at 7, which must be 8; transparent colour code at 8), then one
// byte per pixel from the top, 2 bits per channel: red 0-1, green 2-3,
// blue 4-5; a channel value v stands for the level 64 * v + 63.
inline constexpr int32_t INCLUDEICONHEADER = 12;
inline constexpr uint8_t INCLUDEICONFORMAT = 8;

struct TICOHEAD {
  uint8_t RESERVED[3];
  uint16_t WIDTH, HEIGHT;
  uint8_t FORMAT;
  uint32_t TRANSPARENT;  // colour code in the low 6 bits
};
extern TICOHEAD ICOHEAD;           // LOADINCLUDEICON: the header of the last icon passed to it
extern uint32_t ICONTRANSPCOLOR;   // LOADINCLUDEICON: packed transparent colour of the last icon loaded

// A new image block of the current display format; block is nil when the
// format byte is not 8 or a side exceeds ICONMAXSIDE.
void LOADINCLUDEICON(const void* data, void*& block);
// Frees a block made by LOADINCLUDEICON and sets it to nil; nil is left alone.
void RELEASEICON(void*& block);

// ------------------------------------------------------- buttons (buttons.cpp)

// Button flags: the style word of BUTTONTXT, and the object flags of the
// dialog engine's button objects.
inline constexpr uint16_t BF_BOLD = 0x0001;      // caption in font 1, else font 0
inline constexpr uint16_t BF_LEFT = 0x0002;      // caption starts 6 pixels right of X1
inline constexpr uint16_t BF_RIGHT = 0x0004;     // caption ends 5 pixels left of X2 (wins over BF_LEFT)
inline constexpr uint16_t BF_FRAMED = 0x0008;    // black one-pixel frame one pixel outside the button
inline constexpr uint16_t BF_NOSHADOW = 0x0010;  // no drop shadow
inline constexpr uint16_t BF_NOBACK = 0x0020;    // no face: only the bevel over what lies there
inline constexpr uint16_t BF_OVER = 0x0040;      // hover look
inline constexpr uint16_t BF_PRESSED = 0x0080;   // pressed look (wins over BF_OVER, BF_NOBACK, the shadow)
inline constexpr uint16_t OF_DISABLED = 0x8000;  // caption engraved in DESKCOLOR

// The button looks; X1, Y1 - X2, Y2 inclusive. The bevel lightens and darkens
// what lies there; the shadowed looks darken two pixels below and right.
void BUTTONNOSHADOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void BUTTONNOSHADOWOVER(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void BUTTONNOSHADOWCLICKED(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void BUTTONNOSHADOWNOBACK(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void BUTTONNOSHADOWNOBACKOVER(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void BUTTON(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void BUTTONOVER(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void BUTTONNOBACK(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void BUTTONNOBACKOVER(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Sunken and raised frames over a face already drawn: three rings in BUTCOLOR
// and a bevel; the inside is left as it is.
void CLICKED(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void UNCLICKED(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The look chosen by style (BF_ flags) with its caption, clipped to the face.
// Leaves ACTIVEFONT at the caption's font.
void BUTTONTXT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& text, uint32_t colour,
               uint16_t style);

// ------------------------------------------------- value widgets (widgets.cpp)

// Sunken field frame with an EDITBACK inside; the corners may come in any order.
void EDITBOX(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Slider from x1 to x2 with its groove on rows y - 1 .. y + 6 and a 7 x 12
// knob centred at value's place; value may lie outside min .. max.
void METER(int32_t x1, int32_t x2, int32_t y, int16_t value, int16_t min, int16_t max);
// Scroll bar showing pos in min .. max; horizontal when y2 - y1 < x2 - x1.
// Arrows are 14 pixels long unless arrow images are set.
void DRAWMOVEBAR(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t pos, int16_t min, int16_t max);
// Option mark at (x, y) and its caption at x + 14. Flags: 0x1 bold, 0x8000
// disabled. Without mark images a mark is drawn; it never leaves the target.
void DRAWOPTION(int32_t x, int32_t y, const SHORTSTRING& text, bool selected, uint16_t flags);
// Zero-terminated text word-wrapped into the box, 15 rows per line, at most
// TEXTAREALINES lines. Flags: 0x1 font + 1, 0x2 font + 2, 0x10 centred vertically.
void DRAWTEXTWRAPPED(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
                     uint16_t flags);

// Draws list item n (from 1) into its rectangle, selection included.
using TLISTITEMPROC = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n);
inline constexpr uint16_t LB_SCROLLBAR = 0x1;  // scroll bar shown even when everything fits
// Frame, scroll bar and the visible items of a list box. scroll and maxscroll
// are the box's stored words: maxscroll becomes the content height less the
// visible height (saturated to 16 bits) and scroll is clamped into 0 .. maxscroll.
void DRAWLISTBOX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, TLISTITEMPROC itemproc,
                 int32_t itemh, int16_t& scroll, int16_t& maxscroll, uint16_t flags);

// ---------------------------------------------------- title bar (title.cpp)

// Background, frame, title bar with its buttons, icon and image, size grip.
// h = 0 draws without a window record.
void DRAWWINDOWTITLE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& title, bool active,
                     uint32_t flags, uint16_t h, uint8_t icon);

// ------------------------------------------------------ tracking (tracking.cpp)

// The window whose press is being handled; the button tracking judges which
// windows lie above the button against it. Written by the window run loop.
extern uint16_t LASTRUNNINGWINDOW;

// Button tracking: each keeps control until the left button is released (or
// the program is asked to quit, which counts as a release off the button) and
// presents only what it changed. Rectangles are inclusive screen pixels; parts
// outside the screen are neither saved nor drawn.
// A button drawn by the caller: shows the pressed look (skin drawn with
// CLOSESKINTRANSP when given) until release, then restores what was there.
// True when released over the button.
bool CLICKBUTTON(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TIMAGE skin);
// A skinned title-bar control of window h; the zone is measured from the
// window's edges (negative values from the right or bottom one). 1 when
// released over it, else 0.
int32_t CLICKBUTTONSKIN(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TIMAGE& skin);
// Button object n of window h, drawn pressed by the window's redraw while the
// pointer is over it. True when the pointer was over it at its last movement
// before the release. Leaves PRESSEDOBJ at 0.
bool CLICKBUTTONEX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t h, int32_t n);

// Redraws a scroll bar for the application instead of window h's redraw.
using TMOVEBARPROC = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A press on a scroll bar: an arrow steps pos while held, faster and faster;
// the track beside the knob pages by 15; the knob is dragged. pos stays in
// min .. max; nothing happens when pos > max or max <= min. Every change is
// shown through proc, or window h's redraw (its client only with clientonly).
void CLICKEDMOVEBAR(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& pos, int16_t min, int16_t& max,
                    uint16_t h, TMOVEBARPROC proc, bool clientonly);
// A press at (mx, my) on a list box drawn by DRAWLISTBOX: its scroll bar is
// tracked, a press on an item selects it (items from 1); elsewhere sel stays.
void CLICKEDLISTBOX(int32_t mx, int32_t my, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t& sel,
                    int32_t count, int32_t itemh, int16_t& scroll, int16_t& maxscroll, uint16_t flags, uint16_t h);

}  // namespace desktop

namespace desktop {

// ------------------------------------------------ pop-up pickers (pickers.cpp)
// Drop-down pickers under colour selector and combo box objects: small
// frameless windows run by their own loop until a cell is chosen, a press
// falls outside them or the program is asked to quit (which leaves the
// caller's values as they were).

// An external colour dialog: called with the current colour, returns the
// chosen one as a packed 24-bit colour. Nil at start; nothing installs it.
using TCOLORPICKERADDON = uint32_t (*)(uint8_t r, uint8_t g, uint8_t b);
extern TCOLORPICKERADDON SYSTEM_COLORPICKER_ADDON;

inline constexpr int32_t CHOOSECOLOR_COLUMNS = 8, CHOOSECOLOR_ROWS = 8;  // cells shown
inline constexpr int32_t CHOOSECOLOR_CELL = 14;  // cell pitch; neighbours share their outline

// The open colour picker's state, kept after it closes.
extern uint16_t CHOOSECOLOR_HANDLE;
extern const uint8_t* CHOOSECOLOR_PALETTE;  // red, green, blue bytes per entry
extern int32_t CHOOSECOLOR_PALETTESIZE;
extern int16_t *CHOOSECOLOR_R, *CHOOSECOLOR_G, *CHOOSECOLOR_B;  // the caller's colour
extern int16_t CHOOSECOLOR_START;  // first palette row shown
extern int16_t CHOOSECOLOR_END;    // largest CHOOSECOLOR_START: size div 8 - 7

// The item picker's.
using TCOMBOITEMPROC = void (*)(int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
extern uint16_t COMBOBOX_HANDLE;
extern int16_t COMBOBOX_XS, COMBOBOX_YS;  // cell interior
extern int16_t COMBOBOX_CX, COMBOBOX_CY;  // columns and rows shown
extern int16_t COMBOBOX_START;            // first row shown
extern int16_t COMBOBOX_END;              // largest COMBOBOX_START: count div columns - (rows - 1)
extern int16_t* COMBOBOX_ACTIVEITEM;      // the caller's chosen item, from 1
extern int16_t* COMBOBOX_ITEMS;           // the caller's item count
extern TCOMBOITEMPROC COMBOBOX_SHOWITEM;

// The colour picker with its top-left corner at (x, y), moved into the
// desktop area: 8 x 8 palette cells (entries of red, green, blue bytes), a
// scroll bar, and "Other..." (the built-in picker) or, with an add-on,
// "Custom...". r, g, b receive the chosen colour. flags is not used.
void CHOOSECOLOR(int32_t x, int32_t y, const void* palette, int32_t size, int16_t& r, int16_t& g, int16_t& b,
                 uint16_t flags);
// The item picker at (x, y): cx x cy cells of xs x ys pixels, item n drawn by
// showitem(n, interior); opens scrolled so that the active item is in view.
// active receives the chosen item. Without columns or rows, or with a
// negative cell size, nothing opens.
// flags is not used.
void DRAWCOMBOBOX(int32_t x, int32_t y, int32_t xs, int32_t ys, int32_t cx, int32_t cy, int16_t& active,
                  int16_t& count, TCOMBOITEMPROC showitem, uint16_t flags);

}  // namespace desktop

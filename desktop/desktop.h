// The GUI toolkit: text and fonts now; the drawing kit, the window manager,
// the dialog engine and the standard dialogs stand on the same declarations.
#pragma once

#include <cstdint>

#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"

namespace desktop {

using os::SHORTSTRING;

// ------------------------------------------------------------- blend hook

// Blends colour 2 over colour 1; a is the transparency of colour 2 (255 = none
// of it). Text, icons and shading call it for partly covered pixels.
using TCOMPUTEALPHA = void (*)(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a,
                               uint8_t& r, uint8_t& g, uint8_t& b);
extern TCOMPUTEALPHA COMPUTEALPHA_PROC;  // installed by the application; starts at DEFAULTCOMPUTEALPHA
void DEFAULTCOMPUTEALPHA(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a,
                         uint8_t& r, uint8_t& g, uint8_t& b);

// ------------------------------------------------------ fonts (text/fonts.cpp)

inline constexpr int32_t FONTCOUNT = 9;
inline constexpr int32_t GLYPHCOUNT = 224;         // character codes 32 .. 255
inline constexpr int32_t FIRSTGLYPHCODE = 32;
inline constexpr int32_t FONTRECORDBYTES = 8192;   // one font record in a font file
inline constexpr int32_t FONTTABLEBYTES = FONTCOUNT * FONTRECORDBYTES;  // 73728, where the glyph images start
inline constexpr int32_t GLYPHRECORDBYTES = 32;
inline constexpr int32_t FONTRESERVEDBYTES = 1016;
// Glyph metrics beyond this magnitude make a font file invalid: measuring a
// whole string of them must stay within 32 bits.
inline constexpr int32_t GLYPHMETRICLIMIT = 32767;

struct TGLYPHREC {
  int32_t WIDTH, HEIGHT;  // columns and rows of the glyph image
  int32_t DATAOFFSET;     // byte offset of the image within the font's GLYPHDATA
  int32_t ADVANCE;        // pen movement after the glyph, and its measured width
  int32_t XOFFSET;        // image's left column relative to the pen
  int32_t YOFFSET;        // image's top row relative to the text reference row
  int32_t RESERVED[2];    // builder's own: character code, 0
};

// In memory GLYPHDATA is a real pointer; a font file stores a 4-byte field
// there that the loader ignores.
struct TFONTREC {
  TGLYPHREC GLYPHS[GLYPHCOUNT];  // glyph of character code 32 + index
  const uint8_t* GLYPHDATA;      // HEIGHT rows of WIDTH coverage bytes per glyph
  int32_t GLYPHDATASIZE;
  uint8_t RESERVED[FONTRESERVEDBYTES];
};

extern TFONTREC FONT[FONTCOUNT];  // CACHETRUETYPEFONT; all zero before the first load
extern int32_t ACTIVEFONT;        // CACHETRUETYPEFONT (0), the text routines' font bytes, applications

// Loads the nine fonts from a font file (relative to the current folder).
// False, with the table as it was, when the file cannot be read whole or any
// size or glyph image in it falls outside the file.
bool CACHETRUETYPEFONT(const SHORTSTRING& name);
// Takes the fonts from a font file image in memory, which must stay valid while
// the fonts are used; the glyph images are not copied. False, with the table
// as it was, when a size is negative or a glyph image lies outside its font's data.
bool CACHETRUETYPEFONT(const void* image);
// A literal name is a file name, not a memory image.
inline bool CACHETRUETYPEFONT(const char* name) { return CACHETRUETYPEFONT(SHORTSTRING(name)); }
// Glyph images of earlier file loads stay allocated (a copy of an older table
// keeps working); this releases every one of them and empties the table.
void RELEASEFONTCACHE();

// ------------------------------------------------- text output (text/print.cpp)

// Control bytes inside strings: 3 r g b colour, 4 font 3, 5 underline the glyph
// before (when SHOWSHORTCUTS), 6 font 0, 7 font 1, 8 font 2, 9 n [9 m] tab to
// x + n (+ m), 10 r g b colour swatch. Other bytes below 32 draw nothing.
inline constexpr uint8_t TEXT_COLOUR = 3, TEXT_FONT3 = 4, TEXT_SHORTCUT = 5, TEXT_FONT0 = 6, TEXT_FONT1 = 7,
                         TEXT_FONT2 = 8, TEXT_TAB = 9, TEXT_SWATCH = 10;
inline constexpr int32_t TEXTLINEPITCH = 15;   // rows per line of XFPRINTAREA
inline constexpr int32_t TEXTAREALINES = 64;   // lines XFPRINTAREA holds

extern bool SHOWSHORTCUTS;  // the window drawing code, per window; true at start

// Glyph pixels unclipped (kept inside the drawing target); swatches and
// underlines clipped.
void XFPRINT(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
// Every pixel clipped to the clip window.
void XFPRINTCLIP(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
// Clipped, ending at x.
void XFPRINTR(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
// Unclipped, centred on x.
void XFPRINTCENTER(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
// Clipped, over a shadow one pixel down and right, 32 darker per component.
void XFPRINTSHADOW(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
// Turned a quarter clockwise, running down from y; control bytes are not read.
void XFPRINTVERTICAL(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
// Word-wrapped in the box, TEXTLINEPITCH rows per line, clipped to the box.
void XFPRINTAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& s, uint32_t colour);
// Width of s drawn from x; a swatch adds nothing.
int32_t XFGETTEXTLENGTH(const SHORTSTRING& s);
// s, ending in "..." when wider than width.
SHORTSTRING CUTTEXT(const SHORTSTRING& s, int32_t width);

}  // namespace desktop

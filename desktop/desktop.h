// The GUI toolkit: text and fonts now; the drawing kit, the window manager,
// the dialog engine and the standard dialogs stand on the same declarations.
#pragma once

#include <cstdint>
#include <string>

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
// The same from an image of size bytes, checked as strictly as a file: false,
// with the table as it was, when anything in it lies outside those bytes.
bool CACHETRUETYPEFONT(const void* image, size_t size);
// Loads the toolkit's default font, which the library carries built in (the
// same fonts as the movra.fnt the build makes): what every program loads at
// start, wherever it was installed or started from.
bool CACHEDEFAULTFONT();
// A literal name is a file name, not a memory image.
inline bool CACHETRUETYPEFONT(const char* name) { return CACHETRUETYPEFONT(SHORTSTRING(name)); }
// Glyph images of earlier file loads stay allocated (a copy of an older table
// keeps working); this releases every one of them and empties the table.
void RELEASEFONTCACHE();

// ------------------------------------------------- text output (text/print.cpp)

// Text is UTF-8: a valid sequence is one character, any other byte 0x80..0xFF
// the Latin-1 character of that byte (so Latin-1 text reads as before). A
// character the font lacks draws the font's U+FFFD glyph with its advance;
// combining marks (U+0300..U+036F and the like) sit on the character before.
//
// Markup: control bytes inside strings, read by XFPRINT, XFPRINTCLIP,
// XFPRINTR, XFPRINTCENTER, XFPRINTSHADOW, XFPRINTAREA, XFGETTEXTLENGTH and
// CUTTEXT (XFPRINTVERTICAL skips them):
//   3 r g b   the text colour becomes PACKRGB(r, g, b) for the rest
//   4         font 3        6  font 0        7  font 1        8  font 2
//   5         underline the glyph before (when SHOWSHORTCUTS)
//   9 n [9 m] tab: the pen goes to x + n (+ m)
//   10 r g b  a colour swatch, 17 pixels wide (measured as nothing)
// Other bytes below 32 draw nothing. Operand bytes are bytes, not characters.
//
// Text that is data (what a user typed, a file name, a line of a file, a
// list item, a title given by a user) must not be read as markup: the same
// routines with LITERALTEXT as their last argument draw every byte below 32
// as the replacement glyph and read no control byte.
inline constexpr uint8_t TEXT_COLOUR = 3, TEXT_FONT3 = 4, TEXT_SHORTCUT = 5, TEXT_FONT0 = 6, TEXT_FONT1 = 7,
                         TEXT_FONT2 = 8, TEXT_TAB = 9, TEXT_SWATCH = 10;
inline constexpr int32_t TEXTLINEPITCH = 15;   // rows per line of XFPRINTAREA
inline constexpr int32_t TEXTAREALINES = 64;   // lines XFPRINTAREA holds

struct TLITERALTEXT {};
inline constexpr TLITERALTEXT LITERALTEXT{};

extern bool SHOWSHORTCUTS;  // the window drawing code, per window; true at start

// Glyph pixels unclipped (kept inside the drawing target); swatches and
// underlines clipped.
void XFPRINT(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
void XFPRINT(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, TLITERALTEXT);
// Every pixel clipped to the clip window.
void XFPRINTCLIP(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
void XFPRINTCLIP(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, TLITERALTEXT);
// Clipped, ending at x.
void XFPRINTR(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
void XFPRINTR(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, TLITERALTEXT);
// Unclipped, centred on x.
void XFPRINTCENTER(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
void XFPRINTCENTER(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, TLITERALTEXT);
// Clipped, over a shadow one pixel down and right, 32 darker per component.
void XFPRINTSHADOW(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
void XFPRINTSHADOW(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, TLITERALTEXT);
// Turned a quarter clockwise, running down from y; control bytes are not read.
void XFPRINTVERTICAL(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);
// Word-wrapped in the box, TEXTLINEPITCH rows per line, clipped to the box;
// lines break between characters, never inside one.
void XFPRINTAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& s, uint32_t colour);
void XFPRINTAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& s, uint32_t colour,
                 TLITERALTEXT);
// Data made safe to place inside markup: every byte below 32 becomes U+FFFD,
// so the markup routines draw it as the literal form does (for labels the
// toolkit builds around a user's text: a shortcut mark, a font switch).
SHORTSTRING LITERALMARKUP(const SHORTSTRING& s);
// Menu and list item text as markup: literal, except that a TAB moves to the
// next multiple of `stop` pixels from the start (item columns such as
// "*.bmp\tBitmaps" or "New\tCtrl+N"), in the current font, and that byte 5
// right after a character stays its underline mark (an access letter the
// item's owner marked: "N\x05ew").
inline constexpr int32_t ITEMTABSTOP = 48;
SHORTSTRING TABBEDMARKUP(const SHORTSTRING& s, int32_t stop = ITEMTABSTOP);
// True when font (0..8) has a glyph of its own for code (32 and above; codes
// 32..255 always count), so text of it does not draw U+FFFD.
bool HASGLYPH(uint32_t code, int32_t font = 0);
// Width of s drawn from x; a swatch adds nothing.
int32_t XFGETTEXTLENGTH(const SHORTSTRING& s);
int32_t XFGETTEXTLENGTH(const SHORTSTRING& s, TLITERALTEXT);
// s, ending in "..." when wider than width; whole characters are taken off.
SHORTSTRING CUTTEXT(const SHORTSTRING& s, int32_t width);
SHORTSTRING CUTTEXT(const SHORTSTRING& s, int32_t width, TLITERALTEXT);

// ------------------------------------------- the font file (text/fontpath.cpp)

// Full path of the font file `name` for CACHETRUETYPEFONT, whatever the
// working folder: beside the running program, else in the data folder of an
// installed layout beside the program's folder (bin/../share/movrala), else
// in the data folder the framework was installed to. Empty when none holds a
// readable file (a path too long for a short string does not count).
SHORTSTRING FINDFONTFILE(const SHORTSTRING& name = "movra.fnt");

// ------------------------------------------ toolkit settings (desktop.cpp)
// The toolkit's whole configuration. Started by the module initialiser where
// a start value is given, otherwise 0 / false / nil / empty; afterwards the
// application owns them and may change any of them between toolkit calls.
// Colours are packed colours of the current mode; images are image blocks
// (nil = not used); a name ending in TRANSP is the colour skipped when its
// image is drawn transparently.

using TIMAGE = void*;  // an image block: int32 width, int32 height, rows in screen format

inline constexpr int32_t LIGHTENROW = 512;  // bytes per channel value in LIGHTEN
inline constexpr int32_t LIGHTENSIZE = 256 * LIGHTENROW;
// LIGHTEN[v * 512 + d + 256] = v + d clamped to 0..255, for d in -255..255.
extern uint8_t LIGHTEN[LIGHTENSIZE];

extern SHORTSTRING EDITALLOWEDCHARS;  // codes 1..255 at start
extern SHORTSTRING FILEPATH;          // the working folder at start
extern bool SHOWPARTAFTERREDRAW;      // one-shot, true at start
extern int16_t APPFMVIEW;             // 1
extern bool APPFMPREVIEW;
extern uint8_t RAMPR1, RAMPG1, RAMPB1, RAMPR2, RAMPG2, RAMPB2;          // 0,79,90 / 0,146,161
extern uint8_t NRAMPR1, NRAMPG1, NRAMPB1, NRAMPR2, NRAMPG2, NRAMPB2;    // 70s / 127s
extern uint8_t BHR1, BHG1, BHB1, BHR2, BHG2, BHB2;                      // 255,255,191 / 191,191,127
extern bool DISABLEMOVEBARCLICK, CFG_SHADOW, CFG_MENUANIM;               // true
extern int16_t CFG_MENUANIMTYPE;                                         // 1
extern bool SMOOTHMOVE, REDRAWHIGHER;                                    // true
extern uint8_t MINIWINTYPE;                                              // 1
extern int16_t HILIGHT, MEDLIGHT, LOLIGHT;                               // 60, 30, 15 (all sets)
extern int16_t WINHILIGHT, WINMEDLIGHT, WINLOLIGHT, WINHILIGHT2, WINMEDLIGHT2, WINLOLIGHT2;
extern int16_t BUTHILIGHT, BUTMEDLIGHT, BUTLOLIGHT, BUTHILIGHT2, BUTMEDLIGHT2, BUTLOLIGHT2;
extern int16_t BUTSHADOW;       // 16
extern int16_t WINTITLELIGHT;   // 15
extern uint32_t WINTITLECOLOR;  // all bits set
extern SHORTSTRING DEFAULTSTATUSTEXT, STATUSTEXT;  // "Ready."
extern bool ALERT_SOUND, REDRAWWINDOWS_SHOW, MOUSEOVER_HILIGHT;  // true
extern int32_t REPAIREDGE;        // 1
extern int32_t ACTIVEWORKSPACE;   // 1
extern int32_t WORKSPACES;        // 9
extern int32_t DIALOGSTYLE;       // 1
// Read by no toolkit routine; kept for applications.
extern int16_t TABSIZE;           // 6
extern SHORTSTRING FONTNAME;      // "Arial"
extern int16_t FONTSIZE;          // 14
extern int16_t FONTCHARSET;       // 1
extern SHORTSTRING MONTH[12];     // "jan" .. "dec"
extern uint32_t BITS[32];         // 1, 2, 4, ...

// Set by the application (start 0 / nil).
extern uint32_t WINCOLOR, BUTCOLOR, TEXTCOLOR, DESKCOLOR, WINTEXT, BUTTEXT, ACTIVEOBJCOLOR;
extern uint32_t EDITCOLOR, EDITBACK, EDITSELECTED;
extern uint32_t MENUCOLOR, MENUTEXT, MENUTEXTDSB, MENU_OVERCOLOR;
extern int16_t MENUHILIGHT, MENUMEDLIGHT, MENULOLIGHT, MENUHILIGHT2, MENUMEDLIGHT2, MENULOLIGHT2, MENU_ITEMHILIGHT;
extern int16_t BUTSHADOW2, BUTTONHIGHLIGHT;
extern uint32_t BUBBLECOLOR;
extern int16_t FILECOLORR, FILECOLORG, FILECOLORB;
extern int32_t BACKX1, BACKY1, BACKX2, BACKY2;  // the desktop area, inclusive
extern int32_t WMAXX1, WMAXY1, WMAXX2, WMAXY2;  // the rectangle of a maximised window
extern uint32_t BACKGROUNDCOLOR;
extern TIMAGE BACKGROUNDPIC;
extern int32_t WINSIZELEFT, WINSIZETOP, WINSIZERIGHT, WINSIZEBOTTOM;  // extra frame thickness of a skin
extern int32_t WINTITLEPOS;
extern bool WINTITLECENTER;
extern int32_t WINCLOSE_X1, WINCLOSE_Y1, WINCLOSE_X2, WINCLOSE_Y2;  // p >= 0: from X1/Y1; p < 0: from X2+1/Y2+1
extern int32_t WINMIN_X1, WINMIN_Y1, WINMIN_X2, WINMIN_Y2;
extern int32_t WINMAX_X1, WINMAX_Y1, WINMAX_X2, WINMAX_Y2;
extern bool WINCLOSEBUTTON, WINMINBUTTON, WINMAXBUTTON;
extern bool WINTITLEBACKUSE;
extern uint32_t WINTITLEBACK;
extern TIMAGE WINTITLESKIN, WINTITLEDIMSKIN, WINTITLETOOLSKIN, WINTITLETOOLDIMSKIN;
extern int32_t WINTITLELEFT, WINTITLERIGHT, WINTITLETOOLLEFT, WINTITLETOOLRIGHT;
extern TIMAGE WINLEFTSKIN, WINRIGHTSKIN, WINTOPSKIN, WINBOTTOMSKIN, WINBOTTOM2SKIN;
extern TIMAGE CLOSESKIN, CLOSESKIN2, MINSKIN, MINSKIN2, MAXSKIN, MAXSKIN2, DTIPSKIN, DTIPSKIN2;
extern uint32_t CLOSESKINTRANSP, MINSKINTRANSP, MAXSKINTRANSP, DTIPSKINTRANSP;
extern TIMAGE WINDOWICON1, WINDOWICON2;
extern int32_t MOVE_X1, MOVE_Y1, MOVE_X2, MOVE_Y2;
extern int32_t RSL_X1, RSL_Y1, RSL_X2, RSL_Y2, RSR_X1, RSR_Y1, RSR_X2, RSR_Y2;
extern int32_t RST_X1, RST_Y1, RST_X2, RST_Y2, RSB_X1, RSB_Y1, RSB_X2, RSB_Y2;
extern int32_t RSLT_X1, RSLT_Y1, RSLT_X2, RSLT_Y2, RSRT_X1, RSRT_Y1, RSRT_X2, RSRT_Y2;
extern int32_t RSLB_X1, RSLB_Y1, RSLB_X2, RSLB_Y2, RSRB_X1, RSRB_Y1, RSRB_X2, RSRB_Y2;
extern TIMAGE BUTTONSKIN, BUTTONOVERSKIN, BUTTONCLICKEDSKIN;
extern uint32_t BUTTONSKINTRANSP, BUTTONOVERSKINTRANSP, BUTTONCLICKEDSKINTRANSP;
extern TIMAGE BUTTONSMALLSKIN, BUTTONSMALLOVERSKIN, BUTTONSMALLCLICKEDSKIN, EDITBOXSKIN;
extern TIMAGE WINTEXTURE, BUTTONTEXTURE, MENUTEXTURE;
extern int16_t TEXTURESTYLE;  // 1 = corner texture, else tiled
extern TIMAGE TABBACK, TABACTIVE, TABINACTIVE;
extern uint32_t TABTRANSP;
extern int32_t TABRELSIZE, TABTITLEPOS;
extern TIMAGE CHECKBOXON, CHECKBOXOFF, CHECKBOX_ICON1, CHECKBOX_ICON2, CHECKBOX_ICON3, CHECKBOX_ICON4;
extern TIMAGE RADION, RADIOFF, SCROLLER_ICON1, SCROLLER_ICON2, MENU_OVER, MENUSELECT;
extern TIMAGE SCROLLTOP, SCROLLBOTTOM, SCROLLLEFT, SCROLLRIGHT;
extern TIMAGE SCROLLTOPEMPTY, SCROLLBOTTOMEMPTY, SCROLLLEFTEMPTY, SCROLLRIGHTEMPTY, SCROLLHKNOB, SCROLLVKNOB;
extern bool SCROLLNODECOR;
extern TIMAGE SHADOWTR, SHADOWR, SHADOWBR, SHADOWB, SHADOWBL;
extern int32_t SHADOWTRX, SHADOWTRY, SHADOWRX, SHADOWRY, SHADOWBRX, SHADOWBRY, SHADOWBX, SHADOWBY, SHADOWBLX,
    SHADOWBLY;
extern uint8_t SHADOWCR, SHADOWCG, SHADOWCB;
extern TIMAGE ICON_ASK, ICON_ASKTRANSP, ICON_DIR, ICON_DIR2;
extern TIMAGE SD_FILE, SD_BITMAP, SD_JPEG, SD_TIFF, SD_NATIVE, SD_OPENFOLDER, SD_CLOSEDFOLDER, SD_HDD, SD_DESKTOP,
    SD_DOCS, SD_PICS, SD_MYCOMP, SD_CD, SD_FLOPPY, SD_NET, SD_WEB;
extern bool CFG_WINANIM;
extern int16_t CFG_WINANIMTYPE;  // 1 slide, 2 fade, else none
extern uint8_t ACTOBJBORDER;
extern bool EDITROUNDED, MENU_USEBUTTON;
extern bool MINIWINFORCED, HILIGHTFILES;

// Colour hooks; nil until the application installs them (a nil packing hook
// falls back to the PACKRGB / PACKBUFRGB slots).
using TXPACKRGB = uint32_t (*)(uint8_t r, uint8_t g, uint8_t b);
using TXPACKBUFRGB = void (*)(const void* source, int32_t step, int32_t count, void* target);
using THSVTORGB = void (*)(int32_t h, int32_t s, int32_t v, int16_t& r, int16_t& g, int16_t& b);
extern TXPACKRGB XPACKRGB;
extern TXPACKBUFRGB XPACKBUFRGB;
extern THSVTORGB HSV_TO_RGB_PROC;
// Further application hooks (message box, menus, redraw, previews, task bar)
// are declared with the subsystem that calls them.

// -------------------------------------------- window record (windows/table.cpp)

inline constexpr int32_t MAXWINDOWS = 128;
inline constexpr int32_t WINTITLELENGTH = 64;  // characters of a window title
inline constexpr int32_t WINHOTKEYS = 16;

using TWINPROC = void (*)();
using TRESTORESIZEPROC = void (*)(uint16_t handle, int32_t& xsize, int32_t& ysize);
using TTITLEPROC = SHORTSTRING (*)(uint16_t handle);

// Window flags.
inline constexpr uint32_t WF_CLOSE = 0x1, WF_RESIZE = 0x2, WF_MINIMIZE = 0x4, WF_PANEL = 0x8, WF_NOFRAME = 0x10,
                          WF_PLAINBACK = 0x20, WF_FIXED = 0x40, WF_MODAL = 0x80, WF_TABSTYLEA = 0x200,
                          WF_TABSTYLEB = 0x400, WF_NOFOCUS = 0x1000, WF_SIZEGRIP = 0x2000,
                          WF_COLLAPSEDTITLE = 0x4000, WF_MAXIMIZE = 0x8000, WF_NOBACKFILL = 0x10000;

// One window. Lives in memory only, so the fields are ordinary members in the
// record's order; TITLE is cut to WINTITLELENGTH by whoever writes it.
struct TWINRECORD {
  bool USED, MINIMIZED, HIDDEN, COLLAPSED;
  int32_t X1, Y1, X2, Y2;  // outer rectangle, frame and title bar included
  int32_t EXPANDEDWIDTH;
  int16_t MINXSIZE, MINYSIZE, MAXXSIZE, MAXYSIZE;
  int16_t RESERVED1, RESERVED2, RESERVED3, RESERVED4, RESERVED5, RESERVED6;
  bool RESERVED7, RESERVED8;
  uint32_t FLAGS;
  uint8_t GRAVITY;  // 1..n for n open windows; higher is nearer the viewer
  uint8_t WINICON;  // 0 none, 1 WINDOWICON1, 2 WINDOWICON2
  int16_t ACTIVEOBJ, OVEROBJ, PRESSEDOBJ, LASTBUTTONOBJ;
  int16_t ACTIVEBUTTONX, ACTIVEBUTTONY;
  SHORTSTRING TITLE;
  std::string HELPPAGE;  // long string; non-empty shows a help button
  uint16_t OBJSIZE;
  uint16_t WINKIND;
  uint8_t* OBJECTS;  // the object list; nil = none
  TWINPROC CLOSEPROC, MINIMIZEPROC, MOVEPROC;
  TRESTORESIZEPROC RESTORESIZEPROC;
  uint32_t RESERVED9, RESERVED10;
  uint32_t HOTKEYS[WINHOTKEYS];
  int32_t HOTKEYCOUNT;
  uint8_t RESERVED11[4];
  int32_t WORKSPACE;  // 0 = every workspace
  int32_t TITLEWIDTH;
  TIMAGE TITLEIMAGE;
  bool WINSHORTCUTS;
  TTITLEPROC TITLEPROC;
  int16_t RESERVED12[8];
  uint8_t RESERVED13[7];
};

// Indexed 1..MAXWINDOWS by handle; entry 0 is never used.
extern TWINRECORD WIN[MAXWINDOWS + 1];
extern SHORTSTRING WINDISP[MAXWINDOWS + 1];  // task-bar labels, application's

}  // namespace desktop

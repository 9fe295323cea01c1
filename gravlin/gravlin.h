// The graphics library: one SDL display surface drawn into directly at depth
// 8, 15, 16, 24 or 32, through a table of routines bound per depth.
// Colours are packed in the current depth's pixel layout (PACKRGB slot).
// No SDL header is included here; the surface type is only named.
#pragma once

#include <cstdint>

#include "os/os.h"

struct SDL_Surface;

namespace gravlin {

using os::SHORTSTRING;

// ------------------------------------------------------ screen mode (mode.cpp)

struct TSDLCOLOR {
  uint8_t R, G, B, UNUSED;
};
using TPALETTE = uint8_t[768];

extern SDL_Surface* SURFACE;           // SETSCREENMODE
extern TSDLCOLOR* SURFACEPALETTE;      // set by applications; nil = none
extern uint8_t RUNNINGVESAMODE;        // SETSCREENMODE / EXITSCREENMODE
extern uint16_t XRESOLUTION, YRESOLUTION;
extern int32_t GETMAXX, GETMAXY;
extern uint8_t BITSPERPIXEL;           // 8, 15, 16, 24 or 32
extern int32_t USEMMX;                 // module initialiser (processor probe)
extern uint16_t VIDEOMODES;
extern uint8_t LFBPRESENT;             // never set on this platform

inline constexpr int32_t REINIT_TRIES = 10;  // attempts of a replacing SETSCREENMODE

bool SETSCREENMODE(const char* caption, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags,
                   int32_t seventh, bool reinit);
void EXITSCREENMODE();
// SETSCREENMODE flag: the window manager may resize the program's window; the
// pump then reports the new size in APPRESIZEW / APPRESIZEH. SDL's own value,
// which differs between SDL builds.
extern const uint32_t SCREENRESIZABLE;
// Bits per pixel the next SETSCREENMODE asks for; 0 (the start) takes the
// display's own depth. Applications.
extern int32_t SCREENDEPTHREQUEST;
// The caption the window manager shows for the program's window.
void SETCAPTION(const char* caption);
void SETSCREENPALETTE();
void SETSCREENICON(const SHORTSTRING& file);
bool GRAVLIN_INIT();
void GRAVLIN_DONE();
bool INITVESA();
void DETECTMODES();
void SETPALETTE(const TPALETTE palette);
void GETPALETTE(TPALETTE palette);
uint8_t GET_PM_STATE();
uint8_t SET_PM_STATE(uint8_t state);
uint32_t GET_CLOSEST_REFRESH_RATE(uint32_t a, uint16_t b);
void VERTICALRETRACE();  // returns at once: no port access on a desktop

// Adopts a surface of any pixel format as the display surface and runs the
// steps SETSCREENMODE runs after SDL_SetVideoMode (depth, mode globals,
// clipping, routine table, virtual screen, clear, palette, dither tables).
// False, with nothing changed, for a surface below 8 bits per pixel.
// Used by SETSCREENMODE itself, by tests and by embedders.
bool USESURFACE(SDL_Surface* surface);

// Writes the display surface as a BMP file; false when SDL could not.
bool SAVESCREENBMP(const char* path);

// -------------------------------------------------- colour packing (colours.cpp)

extern uint8_t BITS5[256];  // i * 31 / 255 rounded
extern uint8_t BITS6[256];  // i * 63 / 255 rounded
extern uint8_t* BITS5ADDR;
extern uint8_t* BITS6ADDR;
extern int32_t DITHERX, DITHERY;  // set by callers before dithered packing
extern const uint8_t DITHERPATTERNR[256];
extern const uint8_t DITHERPATTERNG[256];
extern const uint8_t (&DITHERPATTERNB)[256];  // the red matrix
extern uint16_t* DITHERR;  // 65536 entries each, depths 8, 15 and 16 only
extern uint16_t* DITHERG;
extern uint16_t* DITHERB;
extern uint16_t* DITHERADDRR;
extern uint16_t* DITHERADDRG;
extern uint16_t* DITHERADDRB;

inline constexpr int32_t DITHERTABLESIZE = 131072;  // bytes per channel table

// Fills DITHERR/G/B (already allocated) for BITSPERPIXEL 8, 15 or 16.
void FILLDITHERTABLES();

uint32_t PACKRGB8(uint8_t r, uint8_t g, uint8_t b);
uint32_t PACKRGB15(uint8_t r, uint8_t g, uint8_t b);
uint32_t PACKRGB16(uint8_t r, uint8_t g, uint8_t b);
uint32_t PACKRGB24(uint8_t r, uint8_t g, uint8_t b);
uint32_t PACKRGB32(uint8_t r, uint8_t g, uint8_t b);
uint32_t PACKRGBDITHER1516(uint8_t r, uint8_t g, uint8_t b);
void UNPACKRGB8(uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b);
void UNPACKRGB15(uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b);
void UNPACKRGB16(uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b);
void UNPACKRGB24(uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b);
void UNPACKRGB32(uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b);
// Component elements (r, g, b at offsets 0, 1, 2) step bytes apart.
void PACKBUFRGB8(const void* source, int32_t step, int32_t count, void* target);
void PACKBUFRGB15(const void* source, int32_t step, int32_t count, void* target);
void PACKBUFRGB16(const void* source, int32_t step, int32_t count, void* target);
void PACKBUFRGB24(const void* source, int32_t step, int32_t count, void* target);
void PACKBUFRGB32(const void* source, int32_t step, int32_t count, void* target);
void PACKBUFRGBDITHER8(const void* source, int32_t step, int32_t count, void* target);
void PACKBUFRGBDITHER1516(const void* source, int32_t step, int32_t count, void* target);
void UNPACKBUFRGB8(const void* source, int32_t count, void* target, int32_t step);
void UNPACKBUFRGB15(const void* source, int32_t count, void* target, int32_t step);
void UNPACKBUFRGB16(const void* source, int32_t count, void* target, int32_t step);
void UNPACKBUFRGB24(const void* source, int32_t count, void* target, int32_t step);
void UNPACKBUFRGB32(const void* source, int32_t count, void* target, int32_t step);

// ------------------------------------------ virtual screen (virtual.cpp)

inline constexpr int32_t ROWTABLECAPACITY = 2048;  // rows held in place; taller surfaces grow the table

extern uint8_t* VIRTUAL;             // the surface's pixel memory
extern uint8_t* VIRTUALADDRESS;      // current drawing target base
extern int32_t BYTESPERSCANLINE;
extern uint8_t** VERTICAL_BUFFER;    // row table: entry y = pixel (0, y) of the target
extern uint8_t** VRBUFF_ADDR;        // same table, as every primitive finds rows through it
extern int32_t VIRTUALSIZE;
extern uint8_t GAMMARAMPR[256], GAMMARAMPG[256], GAMMARAMPB[256];

void INITVIRTUALSCREEN();
void DONEVIRTUALSCREEN();
void CLEARVIRTUAL8(uint32_t colour);
void CLEARVIRTUAL16(uint32_t colour);
void CLEARVIRTUAL24(uint32_t colour);
void CLEARVIRTUAL32(uint32_t colour);
void SHOWVIRTUAL_SDL();
void SHOWVIRTUALPART_SDL(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void SHOWVIRTUALPIXEL_SDL(int32_t x, int32_t y);

// Seam for tests: when set, every presentation hands its SDL rectangle here
// (before SDL_UpdateRect is called), so a test can record what was shown.
using TPRESENTHOOK = void (*)(int32_t x, int32_t y, int32_t w, int32_t h);
extern TPRESENTHOOK PRESENTHOOK;

// --------------------------------------------------- routine table (table.cpp)

using TPACKRGB = uint32_t (*)(uint8_t r, uint8_t g, uint8_t b);
using TUNPACKRGB = void (*)(uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b);
using TPACKBUFRGB = void (*)(const void* source, int32_t step, int32_t count, void* target);
using TUNPACKBUFRGB = void (*)(const void* source, int32_t count, void* target, int32_t step);
using TCLEARVIRTUAL = void (*)(uint32_t colour);
using TPUTPIXEL = void (*)(int32_t x, int32_t y, uint32_t colour);
using TGETPIXEL = uint32_t (*)(int32_t x, int32_t y);
using TDRAWHLINE = void (*)(int32_t x1, int32_t x2, int32_t y, uint32_t colour);
using TDRAWVLINE = void (*)(int32_t x, int32_t y1, int32_t y2, uint32_t colour);
using TDRAWBAR = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
using TPUTIMAGE = void (*)(int32_t x, int32_t y, const void* block);
using TGETIMAGE = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* block);
using TPUTIMAGETRANSP = void (*)(int32_t x, int32_t y, const void* block, uint32_t transparent);
using TPUTSELECTION = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* mask, uint32_t colour1,
                               uint32_t colour2);
using TPUTHLINE = void (*)(int32_t x, int32_t y, const void* line);
using TGETHLINE = void (*)(int32_t x1, int32_t x2, int32_t y, void* line);
using TPUTVLINE = void (*)(int32_t x, int32_t y, const void* line);
using TGETVLINE = void (*)(int32_t x, int32_t y1, int32_t y2, void* line);
using TSCROLLAREA = void (*)(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
using TSHOWVIRTUAL = void (*)();
using TSHOWVIRTUALPART = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
using TSHOWVIRTUALPIXEL = void (*)(int32_t x, int32_t y);

extern uint8_t BYTESPERPIXEL;  // ASSIGNVBEPROCEDURES
extern uint32_t GETMAXCOLOR;   // ASSIGNVBEPROCEDURES

// The slots; ASSIGNVBEPROCEDURES binds every one of them for the depth.
extern TCLEARVIRTUAL CLEARVIRTUAL;
extern TPACKRGB PACKRGB, PACKRGBDITHER;
extern TPACKBUFRGB PACKBUFRGB, PACKBUFRGBDITHER;
extern TUNPACKRGB UNPACKRGB;
extern TUNPACKBUFRGB UNPACKBUFRGB;
extern TPUTPIXEL PUTPIXEL, PUTPIXELCLIP;
extern TGETPIXEL GETPIXEL;
extern TDRAWHLINE DRAWHLINE, DRAWHLINECLIP;
extern TDRAWVLINE DRAWVLINE, DRAWVLINECLIP;
extern TDRAWBAR DRAWBAR, DRAWBARCLIP;
extern TPUTIMAGE PUTIMAGE, PUTIMAGECLIP;
extern TGETIMAGE GETIMAGE;
extern TPUTHLINE PUTHLINE;
extern TGETHLINE GETHLINE;
extern TPUTIMAGETRANSP PUTIMAGETRANSP, PUTIMAGETRANSPCLIP, PUTIMAGETRANSPCLIPXOR;
extern TPUTSELECTION PUTSELECTION;
extern TPUTVLINE PUTVLINE;
extern TGETVLINE GETVLINE;
extern TSCROLLAREA SCROLLAREAH, SCROLLAREAV;
extern TSHOWVIRTUAL SHOWVIRTUAL;
extern TSHOWVIRTUALPART SHOWVIRTUALPART;
extern TSHOWVIRTUALPIXEL SHOWVIRTUALPIXEL;

void ASSIGNVBEPROCEDURES();

// ------------------------------------------ raster primitives (raster.cpp)

inline constexpr int16_t CLIPSTACKCAPACITY = 16;

struct TCLIPRECT {
  int32_t MINX, MINY, MAXX, MAXY;
};

extern int32_t MINX, MINY, MAXX, MAXY;        // the clip window, inclusive
extern TCLIPRECT CLIPSTACK[CLIPSTACKCAPACITY];  // saved windows, oldest first
extern int16_t CLIPSTACKPOS;                  // number of saved windows

void SETCLIPWINDOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void UNSETCLIPWINDOW();

#define GRAVLIN_PRIMITIVES(D)                                                    \
  void PUTPIXEL##D(int32_t x, int32_t y, uint32_t colour);                       \
  void PUTPIXEL##D##CLIP(int32_t x, int32_t y, uint32_t colour);                 \
  uint32_t GETPIXEL##D(int32_t x, int32_t y);                                    \
  void DRAWHLINE##D(int32_t x1, int32_t x2, int32_t y, uint32_t colour);         \
  void DRAWHLINE##D##CLIP(int32_t x1, int32_t x2, int32_t y, uint32_t colour);   \
  void DRAWVLINE##D(int32_t x, int32_t y1, int32_t y2, uint32_t colour);         \
  void DRAWVLINE##D##CLIP(int32_t x, int32_t y1, int32_t y2, uint32_t colour);   \
  void DRAWBAR##D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour); \
  void DRAWBAR##D##CLIP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour); \
  void DRAWBAR##D##MMX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour); \
  void DRAWBAR##D##CLIPMMX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
GRAVLIN_PRIMITIVES(8)
GRAVLIN_PRIMITIVES(16)
GRAVLIN_PRIMITIVES(24)
GRAVLIN_PRIMITIVES(32)
#undef GRAVLIN_PRIMITIVES
void DRAWHLINE16MMX(int32_t x1, int32_t x2, int32_t y, uint32_t colour);
void DRAWHLINE16CLIPMMX(int32_t x1, int32_t x2, int32_t y, uint32_t colour);

// ------------------------------------------------- image blocks (images.cpp)

// Image block: int32 width, int32 height, then the rows in screen format.
inline constexpr int32_t IMAGEHEADER = 8;

int32_t IMAGESIZE(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t IMAGEXSIZE(const void* block);
int32_t IMAGEYSIZE(const void* block);
void GETIMAGECLIP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* block);

#define GRAVLIN_IMAGES(D)                                                                          \
  void GETIMAGE##D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* block);                   \
  void GETIMAGE##D##MMX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* block);              \
  void PUTIMAGE##D(int32_t x, int32_t y, const void* block);                                       \
  void PUTIMAGE##D##MMX(int32_t x, int32_t y, const void* block);                                  \
  void PUTIMAGE##D##CLIP(int32_t x, int32_t y, const void* block);                                 \
  void PUTIMAGE##D##CLIPMMX(int32_t x, int32_t y, const void* block);                              \
  void PUTIMAGETRANSP##D(int32_t x, int32_t y, const void* block, uint32_t transparent);           \
  void PUTIMAGETRANSP##D##CLIP(int32_t x, int32_t y, const void* block, uint32_t transparent);     \
  void PUTIMAGETRANSP##D##CLIPXOR(int32_t x, int32_t y, const void* block, uint32_t transparent);  \
  void PUTSELECTION##D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* mask, uint32_t colour1, \
                       uint32_t colour2);                                                          \
  void PUTHLINE##D(int32_t x, int32_t y, const void* line);                                        \
  void PUTHLINE##D##MMX(int32_t x, int32_t y, const void* line);                                   \
  void GETHLINE##D(int32_t x1, int32_t x2, int32_t y, void* line);                                 \
  void GETHLINE##D##MMX(int32_t x1, int32_t x2, int32_t y, void* line);                            \
  void PUTVLINE##D(int32_t x, int32_t y, const void* line);                                        \
  void GETVLINE##D(int32_t x, int32_t y1, int32_t y2, void* line);
GRAVLIN_IMAGES(8)
GRAVLIN_IMAGES(16)
GRAVLIN_IMAGES(24)
GRAVLIN_IMAGES(32)
#undef GRAVLIN_IMAGES

// ------------------------------ lines, rectangles and ellipses (outlines.cpp)

inline constexpr int32_t STOREDELLIPSECAPACITY = 16384;  // saved pixels of one mode-2 ellipse

using TELLIPSEPOINTS = void (*)(int32_t cx, int32_t cy, int32_t dx, int32_t dy);
extern TELLIPSEPOINTS ELLIPSEDRAWPOINTS;
extern uint32_t SECOLOR;
extern int32_t SEPS;
extern uint32_t* STOREDELLIPSE;

void LINE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void RECTANGLE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void RECTANGLECLIP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void ELLIPSE(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour, uint8_t mode);

// ------------------------------------------ rubber-band outlines (rubber.cpp)

extern uint8_t* STORED1;  // top row, bottom row, left column, right column
extern uint8_t* STORED2;
extern uint8_t* STORED3;
extern uint8_t* STORED4;
extern int32_t PX, PY, PX2, PY2;
extern uint8_t* STOREDLINE;
extern int32_t STOREDLINESIZE;
extern int32_t SLX1, SLY1, SLX2, SLY2;

void SELECTHLINE(int32_t x1, int32_t y, int32_t x2);
void SELECTVLINE(int32_t x, int32_t y1, int32_t y2);
void STORERECTANGLE(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void RESTORERECTANGLE();
void STORELINE(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void SELECTLINE(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void RESTORELINE();
void FINDMINMAXCOORD(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1, int32_t bx2,
                     int32_t by2, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

// ------------------------------- masked off-screen buffer (buffer.cpp)

struct TMASKRECT {
  int32_t X1, Y1, X2, Y2;
};

extern uint8_t* BUFFER;
extern int32_t BUFFERSIZE;
extern int32_t BUFFERXSIZE, BUFFERYSIZE;
extern int32_t OLDBPS;
extern TMASKRECT* MASKLIST;  // visible parts, MASKAREAS entries in use; grows past 128 as needed
extern int32_t MASKAREAS;

using TCOPYBUFFER = void (*)(const uint8_t* source, uint8_t* target, int32_t sourceskip, int32_t targetskip,
                             int32_t rowbytes, int32_t rows);
extern TCOPYBUFFER COPYBUFFERTOSCREEN;

void INITVIRTUALMASK(int32_t width, int32_t height);
void DRAWBAR_MASK(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t b);
void DONEVIRTUALMASK();
void INITVIRTUALBUFFER(int32_t width, int32_t height);
// INITVIRTUALBUFFER without zeroing the buffer, for a caller that draws every
// pixel of it before anything reads or transfers it.
void INITVIRTUALBUFFERUNCLEARED(int32_t width, int32_t height);
void TRANSFERBUFFER(int32_t x, int32_t y);
void COPYBUFFERWITHOUTMASK(int32_t x, int32_t y);
void DONEVIRTUALBUFFER();
// Last column and row of the current drawing target: the off-screen buffer
// while drawing is redirected into it, else the surface.
int32_t TARGETMAXX();
int32_t TARGETMAXY();
void COPYBUFFERTOSCREENSTD(const uint8_t* source, uint8_t* target, int32_t sourceskip, int32_t targetskip,
                           int32_t rowbytes, int32_t rows);
void COPYBUFFERTOSCREENMMX(const uint8_t* source, uint8_t* target, int32_t sourceskip, int32_t targetskip,
                           int32_t rowbytes, int32_t rows);
void SCROLLAREAHSTD(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
void SCROLLAREAHMMX(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
void SCROLLAREAVSTD(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
void SCROLLAREAVMMX(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);

}  // namespace gravlin

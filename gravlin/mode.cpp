// Opening and closing the display mode: the SDL surface, the mode globals,
// the depth-dependent preparations, and the back-end routines SDL needs not.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <string>

#include "gravlin/gravlin.h"
#include "os/web.h"

namespace gravlin {

SDL_Surface* SURFACE;
TSDLCOLOR* SURFACEPALETTE;
uint8_t RUNNINGVESAMODE;
uint16_t XRESOLUTION, YRESOLUTION;
int32_t GETMAXX, GETMAXY;
uint8_t BITSPERPIXEL;
int32_t USEMMX;
uint16_t VIDEOMODES;
uint8_t LFBPRESENT;

namespace {

// Depth rule: 5-5-5 is 15, 5-6-5 is 16, any other 16-bit format counts as 16.
uint8_t depth_of(const SDL_PixelFormat& f) {
  if (f.Rloss == 3 && f.Gloss == 3 && f.Bloss == 3) return 15;
  if (f.Rloss == 3 && f.Gloss == 2 && f.Bloss == 3) return 16;
  return f.BitsPerPixel;
}

// The three tables share one heap block. A dithered row reads each table
// 512 bytes apart per level, so tables at the same offset within a page would
// compete for the same few cache sets; green and blue start 128 and 256 bytes
// further on (about a third less time for a row of changing colours).
constexpr int32_t DITHERSTAGGER = 128;

void free_dither_tables() {
  os::HEAPFREE(DITHERR);
  DITHERG = DITHERB = nullptr;
  DITHERADDRR = DITHERADDRG = DITHERADDRB = nullptr;
}

void build_dither_tables() {
  free_dither_tables();
  if (BITSPERPIXEL > 16) return;
  os::HEAPALLOC(DITHERR, 3 * DITHERTABLESIZE + 3 * DITHERSTAGGER);
  constexpr int32_t next = (DITHERTABLESIZE + DITHERSTAGGER) / sizeof(uint16_t);
  DITHERG = DITHERR + next;
  DITHERB = DITHERG + next;
  DITHERADDRR = DITHERR;
  DITHERADDRG = DITHERG;
  DITHERADDRB = DITHERB;
  FILLDITHERTABLES();
}

// A replacing call that fails has already given up the old surface: no mode
// is left running, and nothing points into the old surface's tables.
void abandon_replaced_mode() {
  free_dither_tables();
  RUNNINGVESAMODE = 0;
}

[[noreturn]] void stop_below_256_colours() {
  os::MESSAGEBOX("This program will need at least 256 color display\r\nto run. Anyway higher resolutions are recommended.");
  SDL_Quit();
  std::exit(1);  // a failure, whatever the status the original gave
}

// SDL's video part on a real display, or the driver the user named in
// SDL_VIDEODRIVER. False, with SDL's error saying why, when none opens.
bool open_video() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas, opened with the mode (os/web.cpp)
#else
  // Display drivers that show a window or a screen. SDL falls back to
  // drivers that draw text art on the terminal (aalib, caca) when these
  // fail: a program run from a script without a display would then write
  // its window as escape codes to standard output and wait for keys there.
  static constexpr const char* DISPLAYDRIVERS[] = {"x11", "wayland", "kmsdrm", "directfb", "fbcon", "dga"};
  // However the program ends, the display connection is closed: an exit
  // that skips SDL_Quit leaves the X library's memory behind.
  static const bool quit_at_exit = std::atexit(SDL_Quit) == 0;
  (void)quit_at_exit;
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen)
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  for (const char* driver : DISPLAYDRIVERS) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    unsetenv("SDL_VIDEODRIVER");
    // Some SDL libraries answer 0 to a later try without starting anything:
    // the video part counts only when it runs the driver asked for.
    char running[32] = "";
    if (started && SDL_WasInit(SDL_INIT_VIDEO) && SDL_VideoDriverName(running, sizeof running) &&
        strcasecmp(running, driver) == 0)
      return true;
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  const char* display = std::getenv("DISPLAY");
  if (display && *display) SDL_SetError("cannot open display %s", display);
  else SDL_SetError("cannot open display (DISPLAY is not set)");
  return false;
#endif
}

// The caption as well-formed UTF-8: each byte that does not belong to a
// whole, shortest-form character becomes "?". The X library leaks the
// memory of a conversion that fails on a malformed title.
std::string well_formed(const char* text) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
  while (*p) {
    const unsigned char c = *p;
    const int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool whole = n > 0;
    uint32_t code = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int i = 1; whole && i < n; ++i) {
      whole = (p[i] & 0xC0) == 0x80;
      code = code << 6 | (p[i] & 0x3F);
    }
    constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (whole && (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) whole = false;
    if (whole) {
      out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
      p += n;
    } else {
      out += '?';
      ++p;
    }
  }
  return out;
}

// Every routine finds row y at y * pitch and writes width * bytes there.
bool rows_fit(const SDL_Surface& s) {
  return s.w >= 0 && s.h >= 0 && int32_t{s.pitch} >= s.w * s.format->BytesPerPixel && (s.h == 0 || s.pixels);
}

// In a web page the program draws into a surface of the page's depth that
// is converted onto the canvas (os/web.cpp).
SDL_Surface* open_video_mode(int32_t width, int32_t height, uint32_t flags) {
#ifdef __EMSCRIPTEN__
  return os::web::OPENCANVAS(width, height, flags);
#else
  return SDL_SetVideoMode(width, height, SCREENDEPTHREQUEST, flags);
#endif
}

}  // namespace

bool USESURFACE(SDL_Surface* surface) {
  if (!surface || !surface->format || surface->format->BitsPerPixel < 8 || !rows_fit(*surface)) return false;
  DONEVIRTUALBUFFER();  // a redirection still in force would outlive the old surface's row length
  SURFACE = surface;
  const uint8_t depth = depth_of(*surface->format);
  XRESOLUTION = static_cast<uint16_t>(surface->w);
  YRESOLUTION = static_cast<uint16_t>(surface->h);
  GETMAXX = surface->w - 1;
  GETMAXY = surface->h - 1;
  BITSPERPIXEL = depth;
  CLIPSTACKPOS = 0;
  MINX = 0;
  MINY = 0;
  MAXX = GETMAXX;
  MAXY = GETMAXY;
  ASSIGNVBEPROCEDURES();
  RUNNINGVESAMODE = 1;
  INITVIRTUALSCREEN();
  CLEARVIRTUAL(0);
  if (BITSPERPIXEL == 8) SETSCREENPALETTE();
  build_dither_tables();
  return true;
}

constinit const uint32_t SCREENRESIZABLE = SDL_RESIZABLE;
constinit int32_t SCREENDEPTHREQUEST = 0;

void SETCAPTION(const char* caption) {
  if (caption) SDL_WM_SetCaption(caption, nullptr);
}

bool SETSCREENMODE(const char* caption, int32_t, int32_t, int32_t width, int32_t height, uint32_t flags, int32_t,
                   bool reinit) {
  if (reinit) DONEVIRTUALSCREEN();
  if (!open_video()) {
    if (reinit) abandon_replaced_mode();
    SURFACE = nullptr;
    os::MESSAGEBOX(SHORTSTRING("Error while creating primary surface: ") + SDL_GetError());
    SDL_Quit();
    return false;
  }
  SURFACE = open_video_mode(width, height, flags);
  for (int32_t tries = 1; !SURFACE && reinit && tries < REINIT_TRIES; ++tries)
    SURFACE = open_video_mode(width, height, flags);
  if (!SURFACE) {
    if (reinit) abandon_replaced_mode();
    os::MESSAGEBOX("Error while creating primary surface.");
    SDL_Quit();
    return false;
  }
  const std::string title = well_formed(caption);
  SDL_WM_SetCaption(title.c_str(), nullptr);
  os::MYWINDOWHANDLE = os::FINDWINDOWHANDLE(title.c_str());
  if (!reinit) os::ADDABOUTDIALOG();
#ifndef __EMSCRIPTEN__  // there every surface "must lock"; the page's own never does
  if (SDL_MUSTLOCK(SURFACE)) {
    if (reinit) abandon_replaced_mode();
    os::MESSAGEBOX("Error while locking primary surface.");
    return false;
  }
#endif
  if (SURFACE->format->BitsPerPixel < 8) stop_below_256_colours();
  if (!USESURFACE(SURFACE)) {  // a surface whose rows cannot be drawn into safely
    if (reinit) abandon_replaced_mode();
    SURFACE = nullptr;
    os::MESSAGEBOX("Error while creating primary surface.");
    SDL_Quit();
    return false;
  }
  // Typed characters reach the key queue from here on (the line editor needs them).
  SDL_EnableUNICODE(1);
  return true;
}

bool SAVESCREENBMP(const char* path) { return SURFACE && path && SDL_SaveBMP(SURFACE, path) == 0; }

void EXITSCREENMODE() {
  if (!RUNNINGVESAMODE) return;
  free_dither_tables();
  DONEVIRTUALSCREEN();
  GRAVLIN_DONE();
  RUNNINGVESAMODE = 0;
}

void SETSCREENPALETTE() {
  if (!SURFACEPALETTE) return;
  if (SDL_SetPalette(SURFACE, SDL_PHYSPAL, reinterpret_cast<SDL_Color*>(SURFACEPALETTE), 0, 256) == 0)
    os::MESSAGEBOX("Error while trying to set color palette.");
  SHOWVIRTUAL();
}

void SETSCREENICON(const SHORTSTRING& file) {
  SDL_Surface* icon = SDL_LoadBMP_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
  SDL_WM_SetIcon(icon, nullptr);
}

bool GRAVLIN_INIT() {
#ifdef __EMSCRIPTEN__
  const bool started = SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) == 0;
#else
  const bool started = SDL_Init(SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE) == 0 && open_video();
#endif
  if (!started) {
    os::MESSAGEBOX(SHORTSTRING("Error while initializing video library: ") + SDL_GetError());
    SDL_Quit();
    return false;
  }
  return true;
}

void GRAVLIN_DONE() {}
bool INITVESA() { return true; }
void DETECTMODES() { VIDEOMODES = 0; }
void SETPALETTE(const TPALETTE) {}
void GETPALETTE(TPALETTE) {}
uint8_t GET_PM_STATE() { return 0; }
uint8_t SET_PM_STATE(uint8_t) { return 0; }
uint32_t GET_CLOSEST_REFRESH_RATE(uint32_t, uint16_t) { return 0; }
void VERTICALRETRACE() {}

}  // namespace gravlin

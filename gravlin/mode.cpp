// Opening and closing the display mode: the SDL surface, the mode globals,
// the depth-dependent preparations, and the back-end routines SDL needs not.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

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

void free_dither_tables() {
  os::HEAPFREE(DITHERB);
  os::HEAPFREE(DITHERG);
  os::HEAPFREE(DITHERR);
  DITHERADDRR = DITHERADDRG = DITHERADDRB = nullptr;
}

void build_dither_tables() {
  free_dither_tables();
  if (BITSPERPIXEL > 16) return;
  os::HEAPALLOC(DITHERR, DITHERTABLESIZE);
  os::HEAPALLOC(DITHERG, DITHERTABLESIZE);
  os::HEAPALLOC(DITHERB, DITHERTABLESIZE);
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

// In a web page the program draws into a surface of the page's depth that
// is converted onto the canvas (os/web.cpp).
SDL_Surface* open_video_mode(int32_t width, int32_t height, uint32_t flags) {
#ifdef __EMSCRIPTEN__
  return os::web::OPENCANVAS(width, height, flags);
#else
  return SDL_SetVideoMode(width, height, 0, flags);
#endif
}

}  // namespace

bool USESURFACE(SDL_Surface* surface) {
  if (!surface || !surface->format || surface->format->BitsPerPixel < 8) return false;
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

bool SETSCREENMODE(const char* caption, int32_t, int32_t, int32_t width, int32_t height, uint32_t flags, int32_t,
                   bool reinit) {
  if (reinit) DONEVIRTUALSCREEN();
  SURFACE = open_video_mode(width, height, flags);
  for (int32_t tries = 1; !SURFACE && reinit && tries < REINIT_TRIES; ++tries)
    SURFACE = open_video_mode(width, height, flags);
  if (!SURFACE) {
    if (reinit) abandon_replaced_mode();
    os::MESSAGEBOX("Error while creating primary surface.");
    SDL_Quit();
    return false;
  }
  SDL_WM_SetCaption(caption, nullptr);
  os::MYWINDOWHANDLE = os::FINDWINDOWHANDLE(caption);
  if (!reinit) os::ADDABOUTDIALOG();
#ifndef __EMSCRIPTEN__  // there every surface "must lock"; the page's own never does
  if (SDL_MUSTLOCK(SURFACE)) {
    if (reinit) abandon_replaced_mode();
    os::MESSAGEBOX("Error while locking primary surface.");
    return false;
  }
#endif
  if (SURFACE->format->BitsPerPixel < 8) stop_below_256_colours();
  const bool opened = USESURFACE(SURFACE);
  // Typed characters reach the key queue from here on (the line editor needs them).
  if (opened) SDL_EnableUNICODE(1);
  return opened;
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
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0) {
    os::MESSAGEBOX(SHORTSTRING("Error while initializing video library: ") + SDL_GetError());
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

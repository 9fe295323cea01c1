// The test screen and the presentation speed measurement.
#include <cstdlib>

#include "desktop/desktop.h"
#include "gravlin/gravlin.h"
#include "os/os.h"
#include "program/vtest.h"

namespace vtest {

SHORTSTRING FBKIND;
uint32_t STARTTIME, NOWTIME;
int32_t FRAMECOUNT;
int32_t FPS;

namespace {

using namespace gravlin;
using desktop::ACTIVEFONT;
using desktop::XFPRINTCLIP;
using os::NUM2STR;

constexpr uint32_t MEASURE_MS = 5000;
constexpr char FONT1_ON = 7;   // text control byte: switch to font 1
constexpr char FONT0_ON = 6;   // text control byte: back to font 0

uint32_t grey(uint8_t level) { return PACKRGB(level, level, level); }

void diagonals() {
  LINE(0, 0, GETMAXX, GETMAXY, grey(127));
  LINE(GETMAXX, 0, 0, GETMAXY, grey(127));
}

// Lines every 10 pixels in grey 127, every 100 in grey 191. The limits are
// taken as 16-bit values, as the loop counters are; the counters themselves
// are wider so that a limit of 65535 still ends the loop.
void grid() {
  const uint32_t fine = grey(127), coarse = grey(191);
  const int32_t maxx = GETMAXX & 0xFFFF, maxy = GETMAXY & 0xFFFF;
  for (int32_t y = 0; y <= maxy; ++y)
    for (int32_t x = 0; x <= maxx; ++x) {
      if (x % 10 == 0) PUTPIXEL(x, y, fine);
      if (y % 10 == 0) PUTPIXEL(x, y, fine);
      if (x % 100 == 0) PUTPIXEL(x, y, coarse);
      if (y % 100 == 0) PUTPIXEL(x, y, coarse);
    }
}

void gradient() {
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      DITHERY = y;
      DITHERX = x;
      const uint8_t r = static_cast<uint8_t>(x), g = static_cast<uint8_t>(y),
                    b = static_cast<uint8_t>(255 - (x + y) / 2);
      PUTPIXELCLIP(x + 10, y + 10, PACKRGB(r, g, b));
      PUTPIXELCLIP(x + 270, y + 10, PACKRGBDITHER(r, g, b));
    }
}

void labels() {
  const uint32_t white = GETMAXCOLOR;
  ACTIVEFONT = 1;
  XFPRINTCLIP(15, 15, "Normal", white);
  XFPRINTCLIP(275, 15, "Dithered", white);
  ACTIVEFONT = 0;
  XFPRINTCLIP(10, 270, "Red", white);
  XFPRINTCLIP(10, 330, "Green", white);
  XFPRINTCLIP(10, 390, "Blue", white);
  XFPRINTCLIP(270, 270, "RGB", white);
}

struct TRAMP {
  bool red, green, blue;      // which components carry the level
  int32_t x, plain_y, dithered_y;
};
constexpr TRAMP RAMPS[] = {
    {true, false, false, 10, 285, 305},   // red
    {false, true, false, 10, 345, 365},   // green
    {false, false, true, 10, 405, 425},   // blue
    {true, true, true, 270, 285, 305},    // grey
};

void ramps() {
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      DITHERY = y;
      DITHERX = x;
      const uint8_t v = static_cast<uint8_t>(255 - x);
      for (const TRAMP& ramp : RAMPS) {
        const uint8_t r = ramp.red ? v : 0, g = ramp.green ? v : 0, b = ramp.blue ? v : 0;
        PUTPIXELCLIP(x + ramp.x, y + ramp.plain_y, PACKRGB(r, g, b));
        PUTPIXELCLIP(x + ramp.x, y + ramp.dithered_y, PACKRGBDITHER(r, g, b));
      }
    }
}

// Alternate lines, a one-pixel checkerboard and alternate columns.
void patterns() {
  const uint32_t white = GETMAXCOLOR;
  for (int32_t y = 0; y < 64; ++y) {
    if (y % 2 == 0) DRAWBARCLIP(540, y + 10, 629, y + 10, white);
    for (int32_t x = 0; x < 90; ++x) {
      if ((x + y) % 2 == 0) PUTPIXELCLIP(x + 540, y + 80, white);
      if (x % 2 == 0) DRAWBARCLIP(x + 540, 150, x + 540, 213, white);
    }
  }
}

void titles_and_mode_lines() {
  const uint32_t white = GETMAXCOLOR;
  ACTIVEFONT = 1;
  XFPRINTCLIP(280, 345, "Graphics Testing Program v1.0 for Movrala", white);
  XFPRINTCLIP(280, 360, "Drawn by GRAVLIN, lettered by DESKTOP", white);
  ACTIVEFONT = 0;
  XFPRINTCLIP(280, 415,
              SHORTSTRING("Resolution: ") + NUM2STR(TESTWIDTH) + "x" + NUM2STR(TESTHEIGHT) + ", " +
                  NUM2STR(BITSPERPIXEL) + "bit",
              white);
  FBKIND = "(hardware)";
  XFPRINTCLIP(280, 430, SHORTSTRING("Framebuffer: ") + NUM2STR(VIRTUALSIZE / 1024) + "kB " + FBKIND, white);
  XFPRINTCLIP(280, 450, "Video speed:", white);
}

// Users attach this picture to bug reports; the end-to-end tests read it too.
void save_screenshot_if_asked() {
  if (const char* path = std::getenv("VTEST_SCREENSHOT"); path && *path) SAVESCREENBMP(path);
}

}  // namespace

void DRAWTESTSCREEN() {
  diagonals();
  grid();
  RECTANGLE(0, 0, GETMAXX, GETMAXY, GETMAXCOLOR);
  SETCLIPWINDOW(1, 1, GETMAXX - 1, GETMAXY - 1);  // never undone: the rest stays inside the frame
  gradient();
  labels();
  ramps();
  patterns();
  titles_and_mode_lines();
}

int32_t FRAMESPERSECOND(int32_t frames) {
  // frames / 5 rounded to the nearest; a quotient never ends in exactly one half.
  return (frames * 2 + 5) / 10;
}

void MEASURESPEED() {
  SHOWVIRTUAL();
  STARTTIME = os::TIMER();
  FRAMECOUNT = 0;
  do {
    SHOWVIRTUAL();
    ++FRAMECOUNT;
    NOWTIME = os::TIMER();
  } while (NOWTIME - STARTTIME < MEASURE_MS);
  FPS = FRAMESPERSECOND(FRAMECOUNT);
  XFPRINTCLIP(350, 450, SHORTSTRING(FONT1_ON) + NUM2STR(FPS) + FONT0_ON + " frames per second", GETMAXCOLOR);
  save_screenshot_if_asked();
  SHOWVIRTUAL();
}

void TESTSCREEN() {
  DRAWTESTSCREEN();
  MEASURESPEED();
}

void COMPUTEALPHA(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a, uint8_t& r,
                  uint8_t& g, uint8_t& b) {
  desktop::DEFAULTCOMPUTEALPHA(r1, g1, b1, r2, g2, b2, a, r, g, b);
}

}  // namespace vtest

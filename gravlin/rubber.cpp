// Rubber-band outlines: dashed rectangles and lines drawn over the screen
// while the pixels under them are kept, so they can be moved or removed
// without redrawing what lies beneath.
#include <climits>
#include <cstdlib>
#include <utility>

#include "gravlin/internal.h"

namespace gravlin {

uint8_t* STORED1;
uint8_t* STORED2;
uint8_t* STORED3;
uint8_t* STORED4;
int32_t PX, PY, PX2, PY2;
uint8_t* STOREDLINE;
int32_t STOREDLINESIZE;
int32_t SLX1, SLY1, SLX2, SLY2;

namespace {

// The dash at screen position v (x along rows, y down columns): four pixels
// in colour 0, four in the brightest colour, fixed to the screen.
uint32_t dash(int32_t v) { return (v & 7) < 4 ? 0 : GETMAXCOLOR; }

bool inside_clip(int32_t x, int32_t y) { return x >= MINX && x <= MAXX && y >= MINY && y <= MAXY; }

// Puts the saved rows back first and the columns last; all four were taken
// before the outline was drawn, so the corners come back as they were.
void put_back_outline() {
  PUTIMAGE(PX, PY, STORED1);
  PUTIMAGE(PX, PY2, STORED2);
  PUTIMAGE(PX, PY, STORED3);
  PUTIMAGE(PX2, PY, STORED4);
}

void release_outline() {
  os::HEAPFREE(STORED1);
  os::HEAPFREE(STORED2);
  os::HEAPFREE(STORED3);
  os::HEAPFREE(STORED4);
}

void present_outline() {
  SHOWVIRTUALPART(PX, PY, PX2, PY);
  SHOWVIRTUALPART(PX, PY2, PX2, PY2);
  SHOWVIRTUALPART(PX, PY, PX, PY2);
  SHOWVIRTUALPART(PX2, PY, PX2, PY2);
}

uint8_t* saved_block(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  uint8_t* block = nullptr;
  os::HEAPALLOC(block, IMAGESIZE(x1, y1, x2, y2));
  GETIMAGE(x1, y1, x2, y2, block);
  return block;
}

// Visits the points of the line from (x1, y1) to (x2, y2) in the order LINE
// draws them, calling visit(step, x, y) with step counted from 1. Widened so
// that lines between far-apart points cannot overflow.
template <class Visit>
void walk_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
  const int64_t dx = std::abs(int64_t{x2} - x1), dy = std::abs(int64_t{y2} - y1);
  int64_t count, d, d_below, d_above, x_below, y_below;
  if (dy <= dx) {
    count = dx + 1, d = 2 * dy - dx, d_below = 2 * dy, d_above = 2 * (dy - dx), x_below = 1, y_below = 0;
  } else {
    count = dy + 1, d = 2 * dx - dy, d_below = 2 * dx, d_above = 2 * (dx - dy), x_below = 0, y_below = 1;
  }
  const int64_t sx = x1 > x2 ? -1 : 1, sy = y1 > y2 ? -1 : 1;
  int64_t x = x1, y = y1;
  for (int64_t step = 1; step <= count; ++step) {
    visit(step, static_cast<int32_t>(x), static_cast<int32_t>(y));
    if (d < 0) {
      d += d_below, x += sx * x_below, y += sy * y_below;
    } else {
      d += d_above, x += sx, y += sy;
    }
  }
}

int64_t line_steps(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t dx = std::abs(int64_t{x2} - x1), dy = std::abs(int64_t{y2} - y1);
  return (dx > dy ? dx : dy) + 1;
}

// Presents the line's bounding box cut to the clip window, if they meet.
void present_line_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 > MAXX || y1 > MAXY || x2 < MINX || y2 < MINY) return;
  SHOWVIRTUALPART(x1 > MINX ? x1 : MINX, y1 > MINY ? y1 : MINY, x2 < MAXX ? x2 : MAXX, y2 < MAXY ? y2 : MAXY);
}

}  // namespace

// Pixels outside the clip window would be dropped anyway: the loop walks
// only the part inside it, so a run to the end of the coordinate range stops.
void SELECTHLINE(int32_t x1, int32_t y, int32_t x2) {
  for (int32_t x = x1 > MINX ? x1 : MINX, last = x2 < MAXX ? x2 : MAXX; x <= last; ++x) PUTPIXELCLIP(x, y, dash(x));
  SHOWVIRTUALPART(x1, y, x2, y);
}

void SELECTVLINE(int32_t x, int32_t y1, int32_t y2) {
  for (int32_t y = y1 > MINY ? y1 : MINY, last = y2 < MAXY ? y2 : MAXY; y <= last; ++y) PUTPIXELCLIP(x, y, dash(y));
  SHOWVIRTUALPART(x, y1, x, y2);
}

void STORERECTANGLE(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 > MAXX || x2 < MINX || y1 > MAXY || y2 < MINY) return;
  if (x1 < MINX) x1 = MINX;
  if (y1 < MINY) y1 = MINY;
  if (x2 > MAXX) x2 = MAXX;
  if (y2 > MAXY) y2 = MAXY;
  if (x1 > x2 || y1 > y2) return;  // an empty clip window meets nothing: the old outline stays
  const bool had_outline = STORED1 != nullptr;
  if (had_outline) {
    put_back_outline();
    release_outline();
  }
  STORED1 = saved_block(x1, y1, x2, y1);
  STORED2 = saved_block(x1, y2, x2, y2);
  STORED3 = saved_block(x1, y1, x1, y2);
  STORED4 = saved_block(x2, y1, x2, y2);
  SELECTHLINE(x1, y1, x2);
  SELECTHLINE(x1, y2, x2);
  SELECTVLINE(x1, y1, y2);
  SELECTVLINE(x2, y1, y2);
  if (had_outline) present_outline();
  PX = x1, PY = y1, PX2 = x2, PY2 = y2;
}

// An outline that no longer meets the clip window stays, with its saved
// pixels, until a later call can put them back.
void RESTORERECTANGLE() {
  if (!STORED1 || !STORED2 || !STORED3 || !STORED4) return;
  if (PX > MAXX || PX2 < MINX || PY > MAXY || PY2 < MINY) return;
  put_back_outline();
  present_outline();
  release_outline();
}

void STORELINE(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  os::HEAPFREE(STOREDLINE);  // a line stored before and never restored
  SLX1 = x1, SLY1 = y1, SLX2 = x2, SLY2 = y2;
  const int32_t bpp = BYTESPERPIXEL;
  const int64_t bytes = line_steps(x1, y1, x2, y2) * bpp;
  STOREDLINESIZE = bytes > INT32_MAX ? 0 : static_cast<int32_t>(bytes);  // too long to keep: nothing is saved
  if (STOREDLINESIZE == 0) return;
  os::HEAPALLOC(STOREDLINE, STOREDLINESIZE);
  // Only pixels inside the clip window are read; the others are never
  // written back.
  walk_line(x1, y1, x2, y2, [bpp](int64_t step, int32_t x, int32_t y) {
    const uint32_t v = inside_clip(x, y) ? GETPIXEL(x, y) : 0;
    std::memcpy(STOREDLINE + (step - 1) * bpp, &v, static_cast<size_t>(bpp));
  });
}

void SELECTLINE(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  walk_line(x1, y1, x2, y2,
            [](int64_t step, int32_t x, int32_t y) { PUTPIXELCLIP(x, y, (step & 4) ? GETMAXCOLOR : 0); });
  present_line_box(x1, y1, x2, y2);
}

void RESTORELINE() {
  if (!STOREDLINE) return;
  const int32_t bpp = BYTESPERPIXEL;
  walk_line(SLX1, SLY1, SLX2, SLY2, [bpp](int64_t step, int32_t x, int32_t y) {
    uint32_t v = 0;
    std::memcpy(&v, STOREDLINE + (step - 1) * bpp, static_cast<size_t>(bpp));
    PUTPIXELCLIP(x, y, v);
  });
  os::HEAPFREE(STOREDLINE);
  STOREDLINESIZE = 0;
  present_line_box(SLX1, SLY1, SLX2, SLY2);
}

void FINDMINMAXCOORD(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1, int32_t bx2,
                     int32_t by2, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  x1 = ax1 < bx1 ? ax1 : bx1;
  y1 = ay1 < by1 ? ay1 : by1;
  x2 = ax2 > bx2 ? ax2 : bx2;
  y2 = ay2 > by2 ? ay2 : by2;
}

}  // namespace gravlin

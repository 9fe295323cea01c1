// The visible-rectangle mask, the off-screen buffer that takes over the row
// table while a covered window is drawn, the copies back through the mask,
// and area scrolling.
#include <cstring>
#include <vector>

#include "gravlin/internal.h"

namespace gravlin {

uint8_t* BUFFER;
int32_t BUFFERSIZE;
int32_t BUFFERXSIZE, BUFFERYSIZE;
int32_t OLDBPS;
int32_t MASKAREAS;
TCOPYBUFFER COPYBUFFERTOSCREEN;

namespace {

// The mask holds MASKCAPACITY rectangles in place and grows past that, so a
// sequence of cuts never writes beyond its store.
inline constexpr int32_t MASKCAPACITY = 128;
TMASKRECT masks_in_place[MASKCAPACITY];
std::vector<TMASKRECT> masks_grown;
int32_t mask_capacity = MASKCAPACITY;

void grow_mask() {
  if (masks_grown.empty()) masks_grown.assign(masks_in_place, masks_in_place + MASKCAPACITY);
  masks_grown.resize(masks_grown.size() * 2);
  MASKLIST = masks_grown.data();
  mask_capacity = static_cast<int32_t>(masks_grown.size());
}

void REMOVEMASKAREA(int32_t n) {
  std::memmove(MASKLIST + n, MASKLIST + n + 1, static_cast<size_t>(MASKAREAS - n - 1) * sizeof(TMASKRECT));
  --MASKAREAS;
}

void ADDMASKAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < x1 || y2 < y1) return;
  if (MASKAREAS == mask_capacity) grow_mask();
  MASKLIST[MASKAREAS++] = {x1, y1, x2, y2};
}

// State saved while drawing goes into the buffer.
struct Redirection {
  bool active = false;
  TCLIPRECT clip{};             // the clip window of the caller
  uint8_t** screen_rows = nullptr;  // the screen's row table
  int32_t rows = 0;                 // entries of it the buffer took over
};
Redirection redirection;
std::vector<uint8_t*> buffer_rows;  // used only for buffers taller than the screen's table

int32_t row_table_size() { return GETMAXY + 1 > ROWTABLECAPACITY ? GETMAXY + 1 : ROWTABLECAPACITY; }

// Row table entries 0 .. rows - 1 (at most the screen's) to the screen's rows.
void fill_screen_rows(int32_t rows) {
  const int32_t last = rows - 1 < GETMAXY ? rows - 1 : GETMAXY;
  for (int32_t y = 0; y <= last; ++y) VERTICAL_BUFFER[y] = VIRTUAL + static_cast<ptrdiff_t>(y) * BYTESPERSCANLINE;
}

}  // namespace

TMASKRECT* MASKLIST = masks_in_place;

int32_t detail::target_maxx() { return redirection.active ? BUFFERXSIZE - 1 : GETMAXX; }
int32_t detail::target_maxy() { return redirection.active ? BUFFERYSIZE - 1 : GETMAXY; }
int32_t TARGETMAXX() { return detail::target_maxx(); }
int32_t TARGETMAXY() { return detail::target_maxy(); }

void INITVIRTUALMASK(int32_t width, int32_t height) {
  BUFFERXSIZE = width;
  BUFFERYSIZE = height;
  MASKAREAS = 0;
  ADDMASKAREA(0, 0, width - 1, height - 1);  // an empty area has nothing visible
}

// Each hit entry is replaced by its remainders, appended at the end; they
// never meet the cut rectangle, so one pass over the list (the count growing
// as remainders arrive) leaves the same list as rescanning after each change.
void DRAWBAR_MASK(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t) {
  if (x2 < 0 || y2 < 0 || x1 >= BUFFERXSIZE || y1 >= BUFFERYSIZE) return;
  if (x2 < x1 || y2 < y1) return;  // an empty rectangle covers nothing
  int32_t i = 0;
  while (i < MASKAREAS) {
    const TMASKRECT a = MASKLIST[i];
    if (x1 > a.X2 || y1 > a.Y2 || x2 < a.X1 || y2 < a.Y1) {
      ++i;
      continue;
    }
    REMOVEMASKAREA(i);
    if (x1 <= a.X1 && y1 <= a.Y1 && x2 >= a.X2 && y2 >= a.Y2) continue;
    const int32_t ix1 = x1 > a.X1 ? x1 : a.X1, iy1 = y1 > a.Y1 ? y1 : a.Y1;
    const int32_t ix2 = x2 < a.X2 ? x2 : a.X2, iy2 = y2 < a.Y2 ? y2 : a.Y2;
    ADDMASKAREA(a.X1, a.Y1, a.X2, iy1 - 1);   // top
    ADDMASKAREA(a.X1, iy1, ix1 - 1, iy2);     // left
    ADDMASKAREA(ix2 + 1, iy1, a.X2, iy2);     // right
    ADDMASKAREA(a.X1, iy2 + 1, a.X2, a.Y2);   // bottom
  }
}

void DONEVIRTUALMASK() { MASKAREAS = 0; }

namespace {

// Drawing goes into a buffer of the given size, and the clip window becomes
// the buffer's rectangle until DONEVIRTUALBUFFER, so clipped drawing at any
// coordinates stays inside the heap block. A buffer still active is ended
// first: nesting would lose the screen's row length. Zeroed unless the
// caller paints all of it itself.
void init_buffer(int32_t width, int32_t height, bool zeroed) {
  if (redirection.active) DONEVIRTUALBUFFER();
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  OLDBPS = BYTESPERSCANLINE;
  BYTESPERSCANLINE = BYTESPERPIXEL * width;
  BUFFERSIZE = width * height * BYTESPERPIXEL;
  os::HEAPALLOC(BUFFER, BUFFERSIZE);
  if (BUFFER && zeroed) std::memset(BUFFER, 0, static_cast<size_t>(BUFFERSIZE));
  VIRTUALADDRESS = BUFFER;

  redirection.active = true;
  redirection.clip = {MINX, MINY, MAXX, MAXY};
  redirection.screen_rows = VERTICAL_BUFFER;
  redirection.rows = height;
  if (height > row_table_size()) {
    buffer_rows.assign(static_cast<size_t>(height), nullptr);
    VERTICAL_BUFFER = VRBUFF_ADDR = buffer_rows.data();
  }
  for (int32_t y = 0; y < height; ++y) VERTICAL_BUFFER[y] = BUFFER + static_cast<ptrdiff_t>(y) * BYTESPERSCANLINE;
  MINX = 0;
  MINY = 0;
  MAXX = width - 1;
  MAXY = height - 1;

  BUFFERXSIZE = width;
  BUFFERYSIZE = height;
  COPYBUFFERTOSCREEN = USEMMX ? COPYBUFFERTOSCREENMMX : COPYBUFFERTOSCREENSTD;
}

}  // namespace

void INITVIRTUALBUFFER(int32_t width, int32_t height) { init_buffer(width, height, true); }
void INITVIRTUALBUFFERUNCLEARED(int32_t width, int32_t height) { init_buffer(width, height, false); }

void TRANSFERBUFFER(int32_t x, int32_t y) {
  const int32_t bpp = BYTESPERPIXEL, bufferrow = BUFFERXSIZE * bpp;
  for (int32_t i = 0; i < MASKAREAS; ++i) {
    const TMASKRECT& a = MASKLIST[i];
    const int32_t rowbytes = (a.X2 - a.X1 + 1) * bpp;
    const uint8_t* source = BUFFER + static_cast<ptrdiff_t>(a.Y1) * bufferrow + a.X1 * bpp;
    uint8_t* target = VIRTUAL + static_cast<ptrdiff_t>(y + a.Y1) * OLDBPS + static_cast<ptrdiff_t>(x + a.X1) * bpp;
    COPYBUFFERTOSCREEN(source, target, bufferrow - rowbytes, OLDBPS - rowbytes, rowbytes, a.Y2 - a.Y1 + 1);
  }
}

void COPYBUFFERWITHOUTMASK(int32_t x, int32_t y) {
  const int32_t rowbytes = BUFFERXSIZE * BYTESPERPIXEL;
  COPYBUFFERTOSCREEN(BUFFER, VIRTUAL + static_cast<ptrdiff_t>(y) * OLDBPS + static_cast<ptrdiff_t>(x) * BYTESPERPIXEL,
                     0, OLDBPS - rowbytes, rowbytes, BUFFERYSIZE);
}

// Without an active buffer there is nothing to end (and OLDBPS is not the
// screen's row length).
void DONEVIRTUALBUFFER() {
  if (!redirection.active) return;
  BYTESPERSCANLINE = OLDBPS;
  os::HEAPFREE(BUFFER);
  VIRTUALADDRESS = VIRTUAL;
  // Only the entries the buffer took over need their screen rows back.
  const bool own_table = VERTICAL_BUFFER != redirection.screen_rows;
  VERTICAL_BUFFER = VRBUFF_ADDR = redirection.screen_rows;
  if (!own_table) fill_screen_rows(redirection.rows);
  MINX = redirection.clip.MINX;
  MINY = redirection.clip.MINY;
  MAXX = redirection.clip.MAXX;
  MAXY = redirection.clip.MAXY;
  redirection.active = false;
}

void COPYBUFFERTOSCREENSTD(const uint8_t* source, uint8_t* target, int32_t sourceskip, int32_t targetskip,
                           int32_t rowbytes, int32_t rows) {
  if (rowbytes <= 0) return;
  for (int32_t r = 0; r < rows; ++r) {
    std::memcpy(target, source, static_cast<size_t>(rowbytes));
    source += rowbytes + sourceskip;
    target += rowbytes + targetskip;
  }
}

// memcpy already moves the widest words available: the same body serves.
void COPYBUFFERTOSCREENMMX(const uint8_t* source, uint8_t* target, int32_t sourceskip, int32_t targetskip,
                           int32_t rowbytes, int32_t rows) {
  COPYBUFFERTOSCREENSTD(source, target, sourceskip, targetskip, rowbytes, rows);
}

// Area scrolling: the rectangle (x1, y1)-(x2, y2), cut to the clip window,
// moves by d pixels inside itself (SCROLLAREAH: right for d > 0, left for
// d < 0; SCROLLAREAV: down for d > 0, up for d < 0). Pixels pushed past the
// rectangle's edge are dropped; the strip left behind keeps what it held.
namespace {

bool clip_area(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  if (x1 < MINX) x1 = MINX;
  if (y1 < MINY) y1 = MINY;
  if (x2 > MAXX) x2 = MAXX;
  if (y2 > MAXY) y2 = MAXY;
  return x1 <= x2 && y1 <= y2;
}

void scroll_h(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d) {
  if (d == 0 || !clip_area(x1, y1, x2, y2)) return;
  const int64_t width = int64_t{x2} - x1 + 1, shift = d < 0 ? -int64_t{d} : d;
  if (shift >= width) return;
  const ptrdiff_t bpp = BYTESPERPIXEL;
  const size_t bytes = static_cast<size_t>((width - shift) * bpp);
  for (int32_t y = y1; y <= y2; ++y) {
    uint8_t* row = VRBUFF_ADDR[y] + x1 * bpp;
    if (d > 0)
      std::memmove(row + shift * bpp, row, bytes);
    else
      std::memmove(row, row + shift * bpp, bytes);
  }
}

void scroll_v(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d) {
  if (d == 0 || !clip_area(x1, y1, x2, y2)) return;
  const int64_t height = int64_t{y2} - y1 + 1, shift = d < 0 ? -int64_t{d} : d;
  if (shift >= height) return;
  const ptrdiff_t xoff = static_cast<ptrdiff_t>(x1) * BYTESPERPIXEL;
  const size_t bytes = static_cast<size_t>(x2 - x1 + 1) * BYTESPERPIXEL;
  const int32_t s = static_cast<int32_t>(shift);
  if (d > 0) {  // downwards: copy from the bottom so no source row is overwritten first
    for (int32_t y = y2; y >= y1 + s; --y) std::memmove(VRBUFF_ADDR[y] + xoff, VRBUFF_ADDR[y - s] + xoff, bytes);
  } else {
    for (int32_t y = y1; y <= y2 - s; ++y) std::memmove(VRBUFF_ADDR[y] + xoff, VRBUFF_ADDR[y + s] + xoff, bytes);
  }
}

}  // namespace

void SCROLLAREAHSTD(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d) { scroll_h(x1, y1, x2, y2, d); }
void SCROLLAREAHMMX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d) { scroll_h(x1, y1, x2, y2, d); }
void SCROLLAREAVSTD(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d) { scroll_v(x1, y1, x2, y2, d); }
void SCROLLAREAVMMX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d) { scroll_v(x1, y1, x2, y2, d); }

}  // namespace gravlin

// The virtual screen: the surface's own pixel memory, addressed through a row
// table, cleared in whole words and presented with SDL_UpdateRect.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "gravlin/internal.h"

namespace gravlin {

uint8_t* VIRTUAL;
uint8_t* VIRTUALADDRESS;
int32_t BYTESPERSCANLINE;
uint8_t** VERTICAL_BUFFER;
uint8_t** VRBUFF_ADDR;
int32_t VIRTUALSIZE;
uint8_t GAMMARAMPR[256], GAMMARAMPG[256], GAMMARAMPB[256];
TPRESENTHOOK PRESENTHOOK;

namespace {

// The row table holds ROWTABLECAPACITY rows in place and grows for taller
// surfaces, so a 2160-row display is addressed like any other.
uint8_t* rows_in_place[ROWTABLECAPACITY];
std::vector<uint8_t*> rows_grown;

uint8_t** row_table_for(int32_t rows) {
  if (rows <= ROWTABLECAPACITY) return rows_in_place;
  rows_grown.assign(static_cast<size_t>(rows), nullptr);
  return rows_grown.data();
}

void present(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (PRESENTHOOK) PRESENTHOOK(x, y, w, h);
  SDL_UpdateRect(SURFACE, x, y, static_cast<Uint32>(w), static_cast<Uint32>(h));
  os::PRESENTED();
}

// Stores the fill word VIRTUALSIZE div 4 times from VIRTUAL: rows and the
// bytes between them alike; the last 1 to 3 bytes of an odd size stay.
void clear_words(uint32_t word) { detail::fill_run_wide<detail::Px32>(VIRTUAL, VIRTUALSIZE / 4, word); }

}  // namespace

void INITVIRTUALSCREEN() {
  for (int i = 0; i < 256; ++i) GAMMARAMPR[i] = GAMMARAMPG[i] = GAMMARAMPB[i] = static_cast<uint8_t>(i);
  VIRTUALADDRESS = static_cast<uint8_t*>(SURFACE->pixels);
  VIRTUAL = VIRTUALADDRESS;
  BYTESPERSCANLINE = SURFACE->pitch;
  VERTICAL_BUFFER = row_table_for(GETMAXY + 1);
  for (int32_t y = 0; y <= GETMAXY; ++y) VERTICAL_BUFFER[y] = VIRTUALADDRESS + static_cast<ptrdiff_t>(y) * BYTESPERSCANLINE;
  VRBUFF_ADDR = VERTICAL_BUFFER;
  VIRTUALSIZE = GETMAXY * BYTESPERSCANLINE + BYTESPERPIXEL * SURFACE->w;
}

void DONEVIRTUALSCREEN() {}

void CLEARVIRTUAL8(uint32_t colour) { clear_words((colour & 0xFF) * 0x01010101u); }
void CLEARVIRTUAL16(uint32_t colour) { clear_words((colour & 0xFFFF) * 0x00010001u); }
void CLEARVIRTUAL32(uint32_t colour) { clear_words(colour); }

// Three-byte pixels do not repeat in a word: fill each row's pixels and
// leave the bytes between rows.
void CLEARVIRTUAL24(uint32_t colour) {
  for (int32_t y = 0; y <= GETMAXY; ++y)
    detail::fill_run_wide<detail::Px24>(VIRTUAL + static_cast<ptrdiff_t>(y) * BYTESPERSCANLINE, GETMAXX + 1, colour);
}

void SHOWVIRTUAL_SDL() { present(0, 0, 0, 0); }

void SHOWVIRTUALPART_SDL(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 > GETMAXX || y1 > GETMAXY || x2 < 0 || y2 < 0) return;
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > GETMAXX) x2 = GETMAXX;
  if (y2 > GETMAXY) y2 = GETMAXY;
  if (x2 < x1 || y2 < y1) return;  // empty or inverted: nothing to show
  present(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

void SHOWVIRTUALPIXEL_SDL(int32_t x, int32_t y) { present(x, y, 1, 1); }

}  // namespace gravlin

// Light and shade: brightening and darkening what is already on the drawing
// target over rectangles, outlines, runs and single pixels; a two-colour
// substitution; horizontal gradients from the cache of colour ramps.
#include <cmath>
#include <cstring>
#include <vector>

#include "desktop/internal.h"
#include "desktop/kit/kit.h"

namespace desktop {

TRAMPENTRY RAMP[RAMPCOUNT][RAMPENTRIES];

uint32_t PACKHOOKRGB(uint8_t r, uint8_t g, uint8_t b) {
  return XPACKRGB ? XPACKRGB(r, g, b) : gravlin::PACKRGB(r, g, b);
}

void PACKHOOKBUFRGB(const void* source, int32_t step, int32_t count, void* target) {
  (XPACKBUFRGB ? XPACKBUFRGB : gravlin::PACKBUFRGB)(source, step, count, target);
}

namespace {

using detail::ROWBUFFERENTRIES;
using detail::TRGBENTRY;

// Row of LIGHTEN for an amount already clamped: entry v * LIGHTENROW is v
// changed by the amount, saturated.
inline const uint8_t* lighten_row(int32_t amount) { return LIGHTEN + amount + 256; }

// 24- and 32-bit pixels hold the channels as whole bytes (blue, green, red):
// when the run would be unpacked and packed by the plain routines of such a
// depth, the bytes are looked up where they lie, which gives the same pixels.
int32_t direct_pixel_bytes() {
  const gravlin::TPACKBUFRGB pack = XPACKBUFRGB ? XPACKBUFRGB : gravlin::PACKBUFRGB;
  if (pack == gravlin::PACKBUFRGB32 && gravlin::UNPACKBUFRGB == gravlin::UNPACKBUFRGB32) return 4;
  if (pack == gravlin::PACKBUFRGB24 && gravlin::UNPACKBUFRGB == gravlin::UNPACKBUFRGB24) return 3;
  return 0;
}

void lighten_bytes(uint8_t* p, int32_t count, int32_t bytes, const uint8_t* table) {
  for (int32_t i = 0; i < count; ++i, p += bytes) {
    p[0] = table[p[0] * LIGHTENROW];
    p[1] = table[p[1] * LIGHTENROW];
    p[2] = table[p[2] * LIGHTENROW];
    if (bytes == 4) p[3] = 0;  // the 32-bit packer leaves the top byte clear
  }
}

// Changes count pixels lying side by side at p; the first is in column
// `column`, and DITHERX is set to each strip's first column before packing
// (or held at `column` when the pixels are a column's, advance = false).
void lighten_pixels(uint8_t* p, int32_t count, int32_t column, bool advance, int32_t amount) {
  const uint8_t* table = lighten_row(amount);
  if (const int32_t bytes = direct_pixel_bytes()) {
    lighten_bytes(p, count, bytes, table);
    return;
  }
  const int32_t bpp = gravlin::BYTESPERPIXEL;
  TRGBENTRY row[ROWBUFFERENTRIES];
  while (count > 0) {
    const int32_t n = std::min(count, ROWBUFFERENTRIES);
    gravlin::UNPACKBUFRGB(p, n, row, sizeof(TRGBENTRY));
    for (int32_t i = 0; i < n; ++i) {
      row[i].R = table[row[i].R * LIGHTENROW];
      row[i].G = table[row[i].G * LIGHTENROW];
      row[i].B = table[row[i].B * LIGHTENROW];
    }
    gravlin::DITHERX = column;
    PACKHOOKBUFRGB(row, sizeof(TRGBENTRY), n, p);
    p += static_cast<ptrdiff_t>(n) * bpp;
    count -= n;
    if (advance) column += n;
  }
}

// The amount is clamped by the callers; 0 is refused before.
void light_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  if (!detail::clip_to_window(x1, y1, x2, y2)) return;
  const int32_t w = x2 - x1 + 1;
  for (int32_t y = y1; y <= y2; ++y) {
    gravlin::DITHERY = y;
    lighten_pixels(detail::pixel_address(x1, y), w, x1, true, amount);
  }
}

// In place in the row; DITHERY stays as the caller left it.
void light_hrun(int32_t x1, int32_t x2, int32_t y, int32_t amount) {
  int32_t y1 = y, y2 = y;
  if (!detail::clip_to_window(x1, y1, x2, y2)) return;
  lighten_pixels(detail::pixel_address(x1, y), x2 - x1 + 1, x1, true, amount);
}

// A column is read out in strips into a line block, changed there and
// written back.
void light_vrun(int32_t x, int32_t y1, int32_t y2, int32_t amount) {
  int32_t x1 = x, x2 = x;
  if (!detail::clip_to_window(x1, y1, x2, y2)) return;
  alignas(4) uint8_t line[gravlin::IMAGEHEADER + ROWBUFFERENTRIES * 4];
  for (int32_t y = y1; y <= y2; y += ROWBUFFERENTRIES) {
    const int32_t last = std::min(y2, y + ROWBUFFERENTRIES - 1);
    gravlin::GETVLINE(x, y, last, line);
    lighten_pixels(line + gravlin::IMAGEHEADER, last - y + 1, x, false, amount);
    gravlin::PUTVLINE(x, y, line);
  }
}

inline constexpr int64_t MAXSUMMEDSKIP = 1 << 16;

// Round to nearest, halves to the even neighbour (the default rounding mode).
inline int32_t round_even(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

template <int B>
void change_colours(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t from1, uint32_t to1, uint32_t from2,
                    uint32_t to2) {
  for (int32_t y = y1; y <= y2; ++y) {
    uint8_t* p = detail::pixel_address(x1, y);
    for (int32_t x = x1; x <= x2; ++x, p += B) {
      uint32_t v = 0;
      std::memcpy(&v, p, B);
      if (v == from1)
        std::memcpy(p, &to1, B);
      else if (v == from2)
        std::memcpy(p, &to2, B);
    }
  }
}

// True when the packing hook is one of the library's plain packers, whose
// colour depends on nothing but the channels.
bool plain_packer() {
  const gravlin::TPACKRGB pack = XPACKRGB ? XPACKRGB : gravlin::PACKRGB;
  for (const gravlin::TPACKRGB plain : {gravlin::PACKRGB8, gravlin::PACKRGB15, gravlin::PACKRGB16,
                                        gravlin::PACKRGB24, gravlin::PACKRGB32})
    if (pack == plain) return true;
  return false;
}

}  // namespace

void ADDLIGHT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  if (amount == 0) return;
  light_rect(x1, y1, x2, y2, detail::clamp_amount(amount));
}

void SUBLIGHT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  if (amount == 0) return;
  light_rect(x1, y1, x2, y2, -detail::clamp_amount(amount));
}

void ADDLIGHTH(int32_t x1, int32_t x2, int32_t y, int32_t amount) {
  if (amount == 0) return;
  light_hrun(x1, x2, y, detail::clamp_amount(amount));
}

void SUBLIGHTH(int32_t x1, int32_t x2, int32_t y, int32_t amount) {
  if (amount == 0) return;
  light_hrun(x1, x2, y, -detail::clamp_amount(amount));
}

void ADDLIGHTV(int32_t x, int32_t y1, int32_t y2, int32_t amount) {
  if (amount == 0) return;
  light_vrun(x, y1, y2, detail::clamp_amount(amount));
}

void SUBLIGHTV(int32_t x, int32_t y1, int32_t y2, int32_t amount) {
  if (amount == 0) return;
  light_vrun(x, y1, y2, -detail::clamp_amount(amount));
}

// The corners lie on a row and a column, so they change twice.
void ADDLIGHTREC(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  ADDLIGHTH(x1, x2, y1, amount);
  ADDLIGHTH(x1, x2, y2, amount);
  ADDLIGHTV(x1, y1, y2, amount);
  ADDLIGHTV(x2, y1, y2, amount);
}

void SUBLIGHTREC(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  SUBLIGHTH(x1, x2, y1, amount);
  SUBLIGHTH(x1, x2, y2, amount);
  SUBLIGHTV(x1, y1, y2, amount);
  SUBLIGHTV(x2, y1, y2, amount);
}

// Packed with the library's PACKRGB, not the hook.
void LIGHTENPIXEL(int32_t x, int32_t y, int32_t amount) {
  if (amount == 0) return;
  int32_t x2 = x, y2 = y;
  if (!detail::clip_to_window(x, y, x2, y2)) return;
  const uint8_t* table = lighten_row(detail::clamp_amount(amount));
  uint8_t r, g, b;
  gravlin::UNPACKRGB(gravlin::GETPIXEL(x, y), r, g, b);
  gravlin::PUTPIXELCLIP(x, y, gravlin::PACKRGB(table[r * LIGHTENROW], table[g * LIGHTENROW], table[b * LIGHTENROW]));
}

// Unclipped by the clip window, but kept inside the drawing target. FROM1 is
// tested first.
void CHANGECOLOR(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t from1, uint32_t to1, uint32_t from2,
                 uint32_t to2) {
  int32_t left = x1, top = y1, right = x2, bottom = y2;
  if (!detail::clip_to_target(left, top, right, bottom)) return;
  switch (gravlin::BYTESPERPIXEL) {
    case 1: change_colours<1>(left, top, right, bottom, from1, to1, from2, to2); break;
    case 2: change_colours<2>(left, top, right, bottom, from1, to1, from2, to2); break;
    case 3: change_colours<3>(left, top, right, bottom, from1, to1, from2, to2); break;
    default: change_colours<4>(left, top, right, bottom, from1, to1, from2, to2); break;
  }
}

// Single-precision running values, stored rounded: entry 255 stays one step
// short of the end colour.
void DRAWRAMPCACHE(int32_t n, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2) {
  if (n < 1 || n > RAMPCOUNT) return;
  const float dr = static_cast<float>(r2 - r1) / 256.0f, dg = static_cast<float>(g2 - g1) / 256.0f,
              db = static_cast<float>(b2 - b1) / 256.0f;
  float r = r1, g = g1, b = b1;
  for (TRAMPENTRY& e : RAMP[n - 1]) {
    e.R = static_cast<uint8_t>(round_even(r));
    e.G = static_cast<uint8_t>(round_even(g));
    e.B = static_cast<uint8_t>(round_even(b));
    r += dr;
    g += dg;
    b += db;
  }
}

// Column x takes ramp entry round(i * 255 / width) for its offset i, summed
// in single precision. Unclipped by the clip window, kept inside the target;
// columns cut off still advance the position, so the gradient stays put.
void DRAWRAMP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n) {
  if (x2 < x1 || n < 1 || n > RAMPCOUNT) return;
  const float step = 255.0f / static_cast<float>(int64_t{x2} - x1 + 1);
  int32_t left = x1, top = y1, right = x2, bottom = y2;
  if (!detail::clip_to_target(left, top, right, bottom)) return;
  const TRAMPENTRY* ramp = RAMP[n - 1];

  // Columns cut off on the left are summed like the drawn ones, unless there
  // are so many that only their product can be afforded.
  float position = 0;
  const int64_t skipped = int64_t{left} - x1;
  if (skipped > MAXSUMMEDSKIP)
    position = static_cast<float>(skipped) * step;
  else
    for (int64_t i = 0; i < skipped; ++i) position += step;
  std::vector<uint8_t> index(static_cast<size_t>(right - left + 1));
  for (uint8_t& i : index) {
    i = static_cast<uint8_t>(std::min(round_even(position), 255));
    position += step;
  }

  if (plain_packer()) {  // one packed row, copied down
    const int32_t bpp = gravlin::BYTESPERPIXEL;
    std::vector<uint8_t> row(index.size() * static_cast<size_t>(bpp));
    for (size_t i = 0; i < index.size(); ++i) {
      const TRAMPENTRY& e = ramp[index[i]];
      const uint32_t c = PACKHOOKRGB(e.R, e.G, e.B);
      std::memcpy(&row[i * static_cast<size_t>(bpp)], &c, static_cast<size_t>(bpp));
    }
    for (int32_t y = top; y <= bottom; ++y) std::memcpy(detail::pixel_address(left, y), row.data(), row.size());
    return;
  }
  // A packing hook may dither: each pixel is packed at its own position.
  for (int32_t y = top; y <= bottom; ++y) {
    gravlin::DITHERY = y;
    for (int32_t x = left; x <= right; ++x) {
      gravlin::DITHERX = x;
      const TRAMPENTRY& e = ramp[index[static_cast<size_t>(x - left)]];
      gravlin::PUTPIXEL(x, y, PACKHOOKRGB(e.R, e.G, e.B));
    }
  }
}

}  // namespace desktop

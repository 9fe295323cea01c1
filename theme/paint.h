// The theme's own painting: images are drawn in true colour with coverage
// (straight alpha) and only then turned into image blocks of the current mode
// or into a 32-bit BMP icon.
#pragma once

#include <cstdint>
#include <vector>

#include "theme/theme.h"

namespace theme::detail {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
inline constexpr Rgba rgba(TRGB c, uint8_t a = 255) { return {c.R, c.G, c.B, a}; }
// c moved toward white (amount > 0) or black (amount < 0), amount in 0..255.
Rgba shade(Rgba c, int amount);
Rgba mix(Rgba a, Rgba b, float t);  // t = 0 gives a

struct Canvas {
  int w, h;
  std::vector<Rgba> px;

  Canvas(int w_, int h_, Rgba fill = {}) : w(w_), h(h_), px(static_cast<size_t>(w_) * static_cast<size_t>(h_), fill) {}
  Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }
  Rgba at(int x, int y) const { return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }

  // c laid over the pixel with coverage 0..1 (outside the canvas: nothing).
  void over(int x, int y, Rgba c, float coverage = 1.0f);
  void set(int x, int y, Rgba c);  // replaces, alpha included
  void fill(int x1, int y1, int x2, int y2, Rgba c);
  void replace(int x1, int y1, int x2, int y2, Rgba c);
  void frame(int x1, int y1, int x2, int y2, Rgba c);
  void hline(int x1, int x2, int y, Rgba c) { fill(x1, y, x2, y, c); }
  void vline(int x, int y1, int y2, Rgba c) { fill(x, y1, x, y2, c); }
  // Rows y1..y2 running from top to bottom colour.
  void vgradient(int x1, int y1, int x2, int y2, Rgba top, Rgba bottom);
  // Anti-aliased shapes; centres and radii in pixels (pixel centres at +0.5).
  void disc(float cx, float cy, float radius, Rgba c);
  void ring(float cx, float cy, float radius, float width, Rgba c);
  void line(float x1, float y1, float x2, float y2, float width, Rgba c);
  // A rounded rectangle's inside (x1..x2, y1..y2 inclusive pixel cells).
  void rounded(int x1, int y1, int x2, int y2, float radius, Rgba c);
  void polygon(const float* xy, int points, Rgba c);
};

// An image block of the current mode. Pixels with alpha 0 become `transparent`
// (a packed colour, usually PACKRGB(TRANSPARENT)); partly covered ones are laid
// over `backdrop`. At 8 and 15 bits the pixels are dithered. An opaque pixel
// that would pack to the transparent colour is moved one step off it.
enum BlockFlags : uint32_t {
  // No pixel may store all bits set: the skin routines take the transparent
  // colour -1 for "none", and an 8-, 16- or 24-bit white has all bits set.
  SOLID = 1,
  // Packed without dithering: the values are read back as numbers (maps).
  UNDITHERED = 2,
};
desktop::TIMAGE to_block(const Canvas& c, uint32_t transparent, TRGB backdrop, uint32_t flags = 0);
int32_t block_bytes(const Canvas& c);
// A 32-bit BMP icon (bottom-up rows, blue green red alpha) on the heap.
void* to_bmp(const Canvas& c, int32_t& bytes);

}  // namespace theme::detail

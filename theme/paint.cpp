/*
 * Draws shapes as per-pixel coverage and converts the finished canvas into image memory. The
 * anti-aliased shapes work out a signed distance or a sample count for each pixel and pass the
 * result to Canvas::over, which does the alpha blending; set and replace overwrite instead. A
 * canvas then goes to to_block, which flattens it over a backdrop and packs it for the current
 * mode, so that mode must be set first, or to to_bmp, which keeps alpha and ignores the mode. Both
 * return a heap block that the caller must free.
 */
#include "theme/paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gravlin/gravlin.h"
#include "os/os.h"

namespace theme::detail {

namespace {

// Clamps before narrowing: a plain cast would wrap 256 to 0.
uint8_t clamp255(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Coverage of a pixel cell by a shape given as a signed distance (negative
// inside): a one-pixel ramp across the edge.
float coverage_of(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

Rgba shade(Rgba c, int amount) {
  auto one = [amount](uint8_t v) {
    // The step is a share of the distance left to white or black: 100 with amount 51 gives 131,
    // with -51 it gives 80.
    return amount >= 0 ? clamp255(v + (255 - v) * amount / 255.0f) : clamp255(v + v * amount / 255.0f);
  };
  return {one(c.r), one(c.g), one(c.b), c.a};
}

Rgba mix(Rgba a, Rgba b, float t) {
  auto one = [t](uint8_t x, uint8_t y) { return clamp255(x + (y - x) * t); };
  return {one(a.r, b.r), one(a.g, b.g), one(a.b, b.b), one(a.a, b.a)};
}

void Canvas::over(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0.0f) return;
  Rgba& p = at(x, y);
  const float ca = c.a / 255.0f * std::min(coverage, 1.0f);
  const float pa = p.a / 255.0f;
  const float oa = ca + pa * (1.0f - ca);
  if (oa <= 0.0f) return;
  // Colours are weighted by alpha, then divided by the result's alpha to stay straight. White at
  // coverage 0.5 over opaque black gives grey 128; over an empty pixel it stays 255 with alpha
  // 128.
  auto one = [&](uint8_t src, uint8_t dst) { return clamp255((src * ca + dst * pa * (1.0f - ca)) / oa); };
  p = {one(c.r, p.r), one(c.g, p.g), one(c.b, p.b), clamp255(oa * 255.0f)};
}

void Canvas::set(int x, int y, Rgba c) {
  if (x >= 0 && y >= 0 && x < w && y < h) at(x, y) = c;
}

void Canvas::fill(int x1, int y1, int x2, int y2, Rgba c) {
  for (int y = std::max(y1, 0); y <= std::min(y2, h - 1); ++y)
    for (int x = std::max(x1, 0); x <= std::min(x2, w - 1); ++x) over(x, y, c);
}

void Canvas::replace(int x1, int y1, int x2, int y2, Rgba c) {
  for (int y = std::max(y1, 0); y <= std::min(y2, h - 1); ++y)
    for (int x = std::max(x1, 0); x <= std::min(x2, w - 1); ++x) at(x, y) = c;
}

void Canvas::frame(int x1, int y1, int x2, int y2, Rgba c) {
  hline(x1, x2, y1, c);
  hline(x1, x2, y2, c);
  // The sides leave out the corner rows, which the horizontal lines have already blended; a
  // translucent colour would otherwise be denser there.
  vline(x1, y1 + 1, y2 - 1, c);
  vline(x2, y1 + 1, y2 - 1, c);
}

void Canvas::vgradient(int x1, int y1, int x2, int y2, Rgba top, Rgba bottom) {
  // The fraction comes from the unclipped rows, so clipping does not shift the colours. A single
  // row takes the top colour and avoids 0/0.
  for (int y = y1; y <= y2; ++y) hline(x1, x2, y, mix(top, bottom, y2 > y1 ? float(y - y1) / float(y2 - y1) : 0.0f));
}

void Canvas::disc(float cx, float cy, float radius, Rgba c) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) over(x, y, c, coverage_of(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius));
}

void Canvas::ring(float cx, float cy, float radius, float width, Rgba c) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The radius is the outer edge: radius 6 and width 2 give a band from 4 to 6, centred on 5.
      const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - (radius - width / 2)) - width / 2;
      over(x, y, c, coverage_of(d));
    }
}

void Canvas::line(float x1, float y1, float x2, float y2, float width, Rgba c) {
  const float dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Clamping the projection to the segment gives round ends; a zero-length line becomes a dot.
      const float t = len2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / len2, 0.0f, 1.0f) : 0.0f;
      over(x, y, c, coverage_of(std::hypot(px - (x1 + t * dx), py - (y1 + t * dy)) - width / 2));
    }
}

void Canvas::rounded(int x1, int y1, int x2, int y2, float radius, Rgba c) {
  // Distance to a rectangle shrunk by the radius, less the radius.
  const float l = x1 + radius, r = x2 + 1 - radius, t = y1 + radius, b = y2 + 1 - radius;
  for (int y = std::max(y1, 0); y <= std::min(y2, h - 1); ++y)
    for (int x = std::max(x1, 0); x <= std::min(x2, w - 1); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Both offsets are 0 inside the shrunk rectangle, so the distance there is -radius; full
      // coverage needs a radius of at least 0.5.
      const float qx = std::max({l - px, 0.0f, px - r}), qy = std::max({t - py, 0.0f, py - b});
      over(x, y, c, coverage_of(std::hypot(qx, qy) - radius));
    }
}

void Canvas::polygon(const float* xy, int points, Rgba c) {
  // 4 x 4 samples per pixel, even-odd rule.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
          bool in = false;
          for (int i = 0, j = points - 1; i < points; j = i++) {
            const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            // The strict comparison counts a shared vertex once and skips horizontal edges, so yj
            // - yi is never 0 in the division.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
          }
          inside += in;
        }
      over(x, y, c, inside / 16.0f);
    }
}

int32_t block_bytes(const Canvas& c) { return gravlin::IMAGEHEADER + c.w * c.h * gravlin::BYTESPERPIXEL; }

desktop::TIMAGE to_block(const Canvas& c, uint32_t transparent, TRGB backdrop, uint32_t flags) {
  void* block = nullptr;
  os::HEAPALLOC(block, block_bytes(c));
  auto* bytes = static_cast<uint8_t*>(block);
  const int32_t w = c.w, h = c.h;
  std::memcpy(bytes, &w, 4);
  std::memcpy(bytes + 4, &h, 4);
  const bool dither = (gravlin::BITSPERPIXEL == 8 || gravlin::BITSPERPIXEL == 15) && !(flags & UNDITHERED);
  const bool solid = flags & SOLID;
  const int bpp = gravlin::BYTESPERPIXEL;
  // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined.
  const uint32_t allset = bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
  // The nearest colour to white below it: the finest step of one channel
  // (green of 5-6-5, blue of 8-8-8), or at 8 bits, where every step is
  // coarse, a pale blue-grey.
  const uint32_t offwhite = bpp == 1 ? 0xDBu : bpp == 2 ? allset ^ 0x20u : allset ^ 1u;
  uint8_t* out = bytes + gravlin::IMAGEHEADER;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, out += bpp) {
      const Rgba p = c.at(x, y);
      uint32_t packed = transparent;
      if (p.a != 0) {
        const float a = p.a / 255.0f;
        auto one = [a](uint8_t v, uint8_t back) { return clamp255(v * a + back * (1.0f - a)); };
        const uint8_t r = one(p.r, backdrop.R), g = one(p.g, backdrop.G), b = one(p.b, backdrop.B);
        // The dither position is relative to the image and must be set before each pack call.
        gravlin::DITHERX = x;
        gravlin::DITHERY = y;
        packed = dither ? gravlin::PACKRGBDITHER(r, g, b) : gravlin::PACKRGB(r, g, b);
        // Tested after packing, since rounding or dithering can land an opaque colour on the
        // transparent value.
        if (packed == transparent) packed ^= 1;
        // A 16-bit white, 0xFFFF, differs from a 32-bit -1 in the test above but would be stored
        // with all bits set; here it becomes 0xFFDF.
        if (solid && packed == allset) packed = offwhite;
      }
      std::memcpy(out, &packed, static_cast<size_t>(bpp));  // the low bytes: little-endian
    }
  return block;
}

void* to_bmp(const Canvas& c, int32_t& bytes) {
  constexpr int32_t HEADERS = 54;
  bytes = HEADERS + c.w * c.h * 4;
  void* file = nullptr;
  os::HEAPALLOC(file, bytes);
  auto* p = static_cast<uint8_t*>(file);
  // Fields not written below stay 0, including compression, where 0 means uncompressed.
  std::memset(p, 0, HEADERS);
  auto put32 = [p](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [p](int at, uint16_t v) {
    p[at] = static_cast<uint8_t>(v);
    p[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  p[0] = 'B';
  p[1] = 'M';
  put32(2, static_cast<uint32_t>(bytes));
  put32(10, HEADERS);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(c.w));
  put32(22, static_cast<uint32_t>(c.h));
  put16(26, 1);
  put16(28, 32);
  put32(34, static_cast<uint32_t>(c.w * c.h * 4));
  uint8_t* out = p + HEADERS;
  // A positive height in the header means the bottom row comes first. Four-byte pixels need no row
  // padding.
  for (int y = c.h - 1; y >= 0; --y)
    for (int x = 0; x < c.w; ++x) {
      const Rgba q = c.at(x, y);
      *out++ = q.b;
      *out++ = q.g;
      *out++ = q.r;
      *out++ = q.a;
    }
  return file;
}

}  // namespace theme::detail

// Icons: BMP icons held in memory drawn at full size, brightened or at half
// size, blended by their alpha; include icons converted into image blocks.
#include <algorithm>
#include <cstdint>

#include "desktop/internal.h"
#include "desktop/kit/kit.h"

namespace desktop {

TICOHEAD ICOHEAD;
uint32_t ICONTRANSPCOLOR;

namespace {

constexpr int32_t LIGHTRAISE = 32;  // the hover look's brightening per channel

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t read32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

struct Icon {
  int32_t w, h;
  int32_t stride;  // bytes per pixel: 4 with alpha, 3 without
  const uint8_t* pixels;
  const uint8_t* at(int32_t storagerow, int32_t column) const {
    return pixels + (static_cast<ptrdiff_t>(storagerow) * w + column) * stride;
  }
};

// False for a nil icon and for sides outside 1..ICONMAXSIDE (a negative
// height would mean rows stored top-down, which icons never are).
bool read_icon(const void* data, Icon& icon) {
  if (!data) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const auto w = static_cast<int32_t>(read32(bytes + BMPWIDTHOFFSET));
  const auto h = static_cast<int32_t>(read32(bytes + BMPHEIGHTOFFSET));
  if (w < 1 || h < 1 || w > ICONMAXSIDE || h > ICONMAXSIDE) return false;
  icon = {w, h, read16(bytes + BMPBITSOFFSET) == 32 ? 4 : 3, bytes + BMPPIXELOFFSET};
  return true;
}

struct Box {
  int64_t x1, y1, x2, y2;  // inclusive
  bool empty() const { return x1 > x2 || y1 > y2; }
};

// The part of the rectangle that is both in the clip window and in the
// drawing target: the only pixels an icon may read or write.
Box visible(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const detail::TargetRect t = detail::target_rect();
  return {std::max({x1, int64_t{gravlin::MINX}, int64_t{t.x1}}), std::max({y1, int64_t{gravlin::MINY}, int64_t{t.y1}}),
          std::min({x2, int64_t{gravlin::MAXX}, int64_t{t.x2}}), std::min({y2, int64_t{gravlin::MAXY}, int64_t{t.y2}})};
}

// The whole-icon rejection: nothing of the icon's full rectangle is visible.
bool rejected(int32_t x, int32_t y, const Icon& icon) {
  return visible(x, y, int64_t{x} + icon.w - 1, int64_t{y} + icon.h - 1).empty();
}

TCOMPUTEALPHA blend_hook() { return COMPUTEALPHA_PROC ? COMPUTEALPHA_PROC : DEFAULTCOMPUTEALPHA; }

struct Colour {
  uint8_t r, g, b, a;
};

// Blue, green, red (and alpha, or opaque without one) as stored.
Colour colour_at(const uint8_t* p, int32_t stride) { return {p[2], p[1], p[0], stride == 4 ? p[3] : uint8_t{255}}; }

Colour raised(Colour c) {
  auto up = [](uint8_t v) { return static_cast<uint8_t>(std::min(255, v + LIGHTRAISE)); };
  return {up(c.r), up(c.g), up(c.b), c.a};
}

// One icon pixel over the screen pixel at (x, y), which lies in the visible
// box. Alpha 0 reads nothing.
void blend_onto(int32_t x, int32_t y, Colour c, TCOMPUTEALPHA blend) {
  if (c.a == 0) return;
  gravlin::DITHERX = x;
  gravlin::DITHERY = y;
  uint8_t sr, sg, sb, r, g, b;
  gravlin::UNPACKRGB(gravlin::GETPIXEL(x, y), sr, sg, sb);
  blend(sr, sg, sb, c.r, c.g, c.b, static_cast<uint8_t>(255 - c.a), r, g, b);
  gravlin::PUTPIXELCLIP(x, y, gravlin::PACKRGBDITHER(r, g, b));
}

void put_opaque(int32_t x, int32_t y, Colour c) {
  gravlin::DITHERX = x;
  gravlin::DITHERY = y;
  gravlin::PUTPIXELCLIP(x, y, gravlin::PACKRGBDITHER(c.r, c.g, c.b));
}

enum class Look { PLAIN, LIGHT };

// Full size, rows walked bottom-up as they are stored. Without alpha the
// plain look writes the colours as they are; everything else blends.
void draw_full(int32_t x, int32_t y, const void* data, Look look) {
  Icon icon;
  if (!read_icon(data, icon) || rejected(x, y, icon)) return;
  const Box v = visible(x, y, int64_t{x} + icon.w - 1, int64_t{y} + icon.h - 1);
  const TCOMPUTEALPHA blend = blend_hook();
  const bool blended = look == Look::LIGHT || icon.stride == 4;
  for (int64_t row = v.y2; row >= v.y1; --row) {
    const auto storagerow = static_cast<int32_t>(int64_t{y} + icon.h - 1 - row);
    const uint8_t* p = icon.at(storagerow, static_cast<int32_t>(v.x1 - x));
    for (int64_t col = v.x1; col <= v.x2; ++col, p += icon.stride) {
      const Colour c = colour_at(p, icon.stride);
      const auto sx = static_cast<int32_t>(col), sy = static_cast<int32_t>(row);
      if (!blended)
        put_opaque(sx, sy, c);
      else
        blend_onto(sx, sy, look == Look::LIGHT ? raised(c) : c, blend);
    }
  }
}

}  // namespace

void DRAWICON(int32_t x, int32_t y, const void* icon) { draw_full(x, y, icon, Look::PLAIN); }

void DRAWICONLIGHT(int32_t x, int32_t y, const void* icon) { draw_full(x, y, icon, Look::LIGHT); }

void DRAWICONSMALL(int32_t x, int32_t y, const void* data) {
  Icon icon;
  if (!read_icon(data, icon) || rejected(x, y, icon)) return;
  const Box v = visible(x, y, int64_t{x} + icon.w / 2 - 1, int64_t{y} + icon.h / 2 - 1);
  const TCOMPUTEALPHA blend = blend_hook();
  auto storage_row = [&](int64_t imagerow) {
    return static_cast<int32_t>(std::clamp<int64_t>(icon.h - 1 - imagerow, 0, icon.h - 1));
  };
  for (int64_t row = v.y2; row >= v.y1; --row) {
    const int64_t sy = row - y;
    const int32_t top = storage_row(2 * sy), bottom = storage_row(2 * sy + 1);
    for (int64_t col = v.x1; col <= v.x2; ++col) {
      const auto left = static_cast<int32_t>(2 * (col - x));
      const int32_t right = std::min(left + 1, icon.w - 1);
      const Colour q[4] = {colour_at(icon.at(top, left), icon.stride), colour_at(icon.at(top, right), icon.stride),
                           colour_at(icon.at(bottom, left), icon.stride),
                           colour_at(icon.at(bottom, right), icon.stride)};
      auto mean = [&q](uint8_t Colour::*channel) {
        return static_cast<uint8_t>((q[0].*channel + q[1].*channel + q[2].*channel + q[3].*channel) >> 2);
      };
      blend_onto(static_cast<int32_t>(col), static_cast<int32_t>(row),
                 {mean(&Colour::r), mean(&Colour::g), mean(&Colour::b), mean(&Colour::a)}, blend);
    }
  }
}

namespace {

uint8_t level(uint32_t code, int shift) { return static_cast<uint8_t>(64 * (code >> shift & 3) + 63); }

uint32_t pack_code(uint32_t code) { return gravlin::PACKRGB(level(code, 0), level(code, 2), level(code, 4)); }

TICOHEAD read_header(const uint8_t* p) {
  return {{p[0], p[1], p[2]}, read16(p + 3), read16(p + 5), p[7], read32(p + 8)};
}

}  // namespace

void LOADINCLUDEICON(const void* data, void*& block) {
  block = nullptr;
  if (!data) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  ICOHEAD = read_header(bytes);
  if (ICOHEAD.FORMAT != INCLUDEICONFORMAT || ICOHEAD.WIDTH > ICONMAXSIDE || ICOHEAD.HEIGHT > ICONMAXSIDE) return;

  const uint32_t pixels = uint32_t{ICOHEAD.WIDTH} * ICOHEAD.HEIGHT;  // up to ICONMAXSIDE squared
  const int32_t bpp = gravlin::BYTESPERPIXEL;
  uint8_t* out = nullptr;
  os::HEAPALLOC(out, static_cast<int32_t>(pixels * static_cast<uint32_t>(bpp)) + gravlin::IMAGEHEADER);
  if (!out) return;
  auto store = [](uint8_t* p, uint32_t v, int32_t n) {
    for (int32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> 8 * i);
  };
  store(out, ICOHEAD.WIDTH, 4);
  store(out + 4, ICOHEAD.HEIGHT, 4);
  ICONTRANSPCOLOR = pack_code(ICOHEAD.TRANSPARENT);

  const uint8_t* source = bytes + INCLUDEICONHEADER;
  uint8_t* target = out + gravlin::IMAGEHEADER;
  for (uint32_t i = 0; i < pixels; ++i, target += bpp) store(target, pack_code(source[i]), bpp);
  block = out;
}

void RELEASEICON(void*& block) {
  if (block) os::HEAPFREE(block);
  block = nullptr;
}

}  // namespace desktop

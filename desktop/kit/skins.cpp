// Skins stretched over any width or height (two ends drawn once, a middle
// slice repeated between them), textures filling areas, and three bevelled
// shapes that need no skin: a raised panel, an etched group frame with its
// caption and an etched separator.
#include <algorithm>
#include <cstdint>

#include "desktop/internal.h"
#include "desktop/kit/kit.h"

namespace desktop {

namespace {

// Skin geometry is worked out in 64 bits: caps and slices reach beyond the
// 32-bit coordinates the caller gave.
struct Rect64 {
  int64_t x1, y1, x2, y2;
  bool empty() const { return x1 > x2 || y1 > y2; }
  Rect64 meet(const Rect64& o) const {
    return {std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2)};
  }
};

// Where anything may be drawn: the clip window inside the drawing target.
Rect64 visible() {
  int32_t x1 = gravlin::MINX, y1 = gravlin::MINY, x2 = gravlin::MAXX, y2 = gravlin::MAXY;
  if (!detail::clip_to_target(x1, y1, x2, y2)) return {0, 0, -1, -1};
  return {x1, y1, x2, y2};
}

int32_t narrow(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
// v + d, held at the ends of the coordinate range.
int32_t off(int32_t v, int64_t d) { return narrow(v + d); }

struct Skin {
  const void* block;
  int64_t w, h;
  bool transparent;
  uint32_t transp;
};

// False for a nil block or one without pixels: such skins draw nothing.
bool skin_of(const void* block, bool transparent, uint32_t transp, Skin& s) {
  if (!block) return false;
  s = {block, gravlin::IMAGEXSIZE(block), gravlin::IMAGEYSIZE(block), transparent, transp};
  return s.w > 0 && s.h > 0;
}

// The skin at (x, y), only inside the cell.
void put(const Rect64& cell, int64_t x, int64_t y, const Skin& s) {
  const Rect64 r = cell.meet(visible());
  if (r.empty()) return;
  const detail::ClipScope clip(narrow(r.x1), narrow(r.y1), narrow(r.x2), narrow(r.y2));
  if (s.transparent)
    gravlin::PUTIMAGETRANSPCLIP(narrow(x), narrow(y), s.block, s.transp);
  else
    gravlin::PUTIMAGECLIP(narrow(x), narrow(y), s.block);
}

// Calls draw(at) for the cells at = start + i * step, i = 0 .. count - 1, that
// meet lo..hi; the others would be clipped away whole.
template <class F>
void each_cell(int64_t start, int64_t step, int64_t count, int64_t lo, int64_t hi, F draw) {
  if (count <= 0 || hi < lo || hi < start) return;
  const int64_t first = lo > start ? (lo - start) / step : 0;
  const int64_t last = std::min((hi - start) / step, count - 1);
  for (int64_t i = first; i <= last; ++i) draw(start + i * step);
}

// The rows a skin repeats to fill a cell taller than itself: those between
// its top and bottom `split` rows, or its middle row when there are none.
struct Band {
  int64_t from, rows;
};
Band middle_band(const Skin& s, int64_t split) {
  if (s.h - 2 * split >= 1) return {split, s.h - 2 * split};
  return {s.h / 2, 1};
}

// A cell of a horizontal stretch, rows cell.y1..cell.y2: a skin of another
// height shows its top `split` rows at the top and the rest bottom-aligned;
// in a cell taller than the skin the rows between repeat its middle band.
void put_fitted(const Rect64& cell, int64_t x, const Skin& s, bool fit, int64_t split) {
  if (!fit) {
    put(cell, x, cell.y1, s);
    return;
  }
  put({cell.x1, cell.y1, cell.x2, std::min(cell.y2, cell.y1 + split - 1)}, x, cell.y1, s);
  // The bottom-aligned skin from its row `split` on: its top rows are the
  // box's top edge, already drawn.
  const int64_t bottom = cell.y2 - s.h + 1;
  put({cell.x1, std::max(cell.y1, bottom) + split, cell.x2, cell.y2}, x, bottom, s);
  const int64_t gap1 = cell.y1 + split, gap2 = std::min(bottom + split - 1, cell.y2);
  if (gap2 < gap1) return;
  const Band band = middle_band(s, split);
  const Rect64 seen = Rect64{cell.x1, gap1, cell.x2, gap2}.meet(visible());
  if (seen.empty()) return;
  each_cell(gap1, band.rows, (gap2 - gap1) / band.rows + 1, seen.y1, seen.y2, [&](int64_t y) {
    put({cell.x1, y, cell.x2, std::min(y + band.rows - 1, gap2)}, x, y - band.from, s);
  });
}

// How a horizontal button-like skin is cut: caps of `cap` columns, the middle
// slice taken from column `slice` onwards and `trim` columns narrower than
// the skin, the two-part fit split after `split` rows.
struct HCut {
  int64_t cap, slice, trim, split;
};

void stretch_h(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Skin& s, const HCut& cut, bool fit) {
  const int64_t l = x1 + cut.cap - 1, r = x2 - cut.cap + 1;
  put_fitted({x1, y1, l, y2}, x1, s, fit, cut.split);
  if (r - l >= 2) {  // at least one column between the caps
    const Rect64 middle{l + 1, y1, r - 1, y2};
    const int64_t step = std::max<int64_t>(1, s.w - cut.trim);
    const Rect64 seen = middle.meet(visible());
    each_cell(l + 1, step, (r - l + 1) / step + 1, seen.x1, seen.x2, [&](int64_t x) {
      if (x < r) put_fitted(middle.meet({x, y1, x + step - 1, y2}), x - cut.slice, s, fit, cut.split);
    });
  }
  put_fitted({r, y1, x2, y2}, x2 - s.w + 1, s, fit, cut.split);
}

// How a title-like skin is cut along its length: a first cap of `cap`
// pixels, a last cap from `back` pixels before the end, the middle slice
// taken from `slice` onwards and `trim` pixels shorter than the skin.
struct TCut {
  int64_t cap, back, slice, trim;
};

// Along x from a1 to a2 with the skin's rows from `across`, or (vertical)
// along y with the skin's columns from `across`.
void stretch_title(int64_t a1, int64_t a2, int64_t across, const Skin& s, const TCut& cut, bool vertical) {
  const int64_t length = vertical ? s.h : s.w, breadth = vertical ? s.w : s.h;
  auto cell = [&](int64_t from, int64_t to) {
    return vertical ? Rect64{across, from, across + breadth - 1, to} : Rect64{from, across, to, across + breadth - 1};
  };
  auto draw = [&](const Rect64& c, int64_t at) {
    if (vertical)
      put(c, across, at, s);
    else
      put(c, at, across, s);
  };
  draw(cell(a1, a1 + cut.cap - 1), a1);
  draw(cell(std::max(a2 - cut.back, a1 + cut.cap), a2), a2 - length + 1);
  const int64_t first = a1 + cut.cap, last = a2 - cut.back - 1;
  if (last - first + 1 <= 0) return;
  const int64_t step = std::max<int64_t>(1, length - cut.trim);
  const Rect64 seen = cell(first, last).meet(visible());
  each_cell(first, step, (last - first + step) / step, vertical ? seen.y1 : seen.x1, vertical ? seen.y2 : seen.x2,
            [&](int64_t at) { draw(cell(at, std::min(at + step - 1, last)), at - cut.slice); });
}

constexpr HCut SMALLCUT{4, 4, 8, 4};
constexpr HCut BUTTONCUT{20, 10, 35, 5};
constexpr TCut TITLECUT{25, 89, 26, 117};
constexpr TCut TITLEHCUT{5, 4, 6, 12};

// The corner texture: its top-left quarter in the corner, its top-right
// quarter repeated along the top, its bottom-left quarter down the left side,
// WINCOLOR elsewhere. A texture one pixel wide (or high) repeats that pixel.
void corner_texture(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Skin& t) {
  const Rect64 area{x1, y1, x2, y2};
  put(area, x1, y1, t);
  const int64_t hw = t.w / 2, hh = t.h / 2;
  int32_t fx1 = narrow(std::min(x1 + hw, x2)), fy1 = narrow(std::min(y1 + hh, y2)), fx2 = narrow(x2), fy2 = narrow(y2);
  if (detail::clip_to_window(fx1, fy1, fx2, fy2)) gravlin::DRAWBAR(fx1, fy1, fx2, fy2, WINCOLOR);
  const Rect64 seen = area.meet(visible());
  if (x2 - x1 + 1 > t.w) {
    const int64_t cw = std::max<int64_t>(hw, 1), bottom = std::min(y1 + hh - 1, y2), start = x1 + t.w;
    each_cell(start, cw, (x2 - start) / cw + 1, seen.x1, seen.x2, [&](int64_t x) {
      put(area.meet({x, y1, x + cw - 1, bottom}), x - hw, y1, t);
    });
  }
  if (y2 - y1 + 1 > t.h) {
    const int64_t ch = std::max<int64_t>(hh, 1), right = std::min(x1 + hw - 1, x2), start = y1 + t.h;
    each_cell(start, ch, (y2 - start) / ch + 1, seen.y1, seen.y2, [&](int64_t y) {
      put(area.meet({x1, y, right, y + ch - 1}), x1, y - hh, t);
    });
  }
}

void tiled_texture(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Skin& t) {
  const Rect64 area{x1, y1, x2, y2};
  const Rect64 seen = area.meet(visible());
  if (seen.empty()) return;
  const detail::ClipScope clip(narrow(seen.x1), narrow(seen.y1), narrow(seen.x2), narrow(seen.y2));
  each_cell(y1, t.h, (y2 - y1) / t.h + 1, seen.y1, seen.y2, [&](int64_t y) {
    each_cell(x1, t.w, (x2 - x1) / t.w + 1, seen.x1, seen.x2,
              [&](int64_t x) { gravlin::PUTIMAGECLIP(narrow(x), narrow(y), t.block); });
  });
}

}  // namespace

// Opaque; no test for an empty rectangle, so both caps show even on one
// narrower than they are.
void PUTSKIN_SMALL(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* skin) {
  Skin s;
  if (!skin_of(skin, false, 0, s)) return;
  stretch_h(x1, y1, x2, y2, s, SMALLCUT, s.h != int64_t{y2} - y1 + 1);
}

void PUTSKIN_BUTTON(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* skin, uint32_t transp) {
  Skin s;
  if (x2 < x1 || y2 < y1 || !skin_of(skin, true, transp, s)) return;
  stretch_h(x1, y1, x2, y2, s, BUTTONCUT, s.h != int64_t{y2} - y1 + 1 && s.h >= 6);
}

void PUTSKIN_TITLE(int32_t x1, int32_t y1, int32_t x2, const void* skin, uint32_t transp) {
  Skin s;
  if (skin_of(skin, true, transp, s)) stretch_title(x1, x2, y1, s, TITLECUT, false);
}

void PUTSKIN_TITLEH(int32_t x1, int32_t y1, int32_t x2, const void* skin, uint32_t transp) {
  Skin s;
  if (skin_of(skin, true, transp, s)) stretch_title(x1, x2, y1, s, TITLEHCUT, false);
}

void PUTSKIN_TITLEV(int32_t x, int32_t y1, int32_t y2, const void* skin, uint32_t transp) {
  Skin s;
  if (skin_of(skin, true, transp, s)) stretch_title(y1, y2, x, s, TITLEHCUT, true);
}

void PUTSKIN_H(int32_t x1, int32_t y, int32_t x2, const void* skin) {
  Skin s;
  if (x2 < x1 || !skin_of(skin, false, 0, s)) return;
  const Rect64 seen = Rect64{x1, y, x2, y + s.h - 1}.meet(visible());
  if (seen.empty()) return;
  const detail::ClipScope clip(narrow(seen.x1), narrow(seen.y1), narrow(seen.x2), narrow(seen.y2));
  const int64_t width = int64_t{x2} - x1 + 1;
  each_cell(x1, s.w, (width + s.w - 1) / s.w, seen.x1, seen.x2,
            [&](int64_t x) { gravlin::PUTIMAGECLIP(narrow(x), y, skin); });
}

void PUTSKIN_V(int32_t x, int32_t y1, int32_t y2, const void* skin) {
  Skin s;
  if (y2 < y1 || !skin_of(skin, false, 0, s)) return;
  const Rect64 seen = Rect64{x, y1, x + s.w - 1, y2}.meet(visible());
  if (seen.empty()) return;
  const detail::ClipScope clip(narrow(seen.x1), narrow(seen.y1), narrow(seen.x2), narrow(seen.y2));
  const int64_t height = int64_t{y2} - y1 + 1;
  each_cell(y1, s.h, (height + s.h - 1) / s.h, seen.y1, seen.y2,
            [&](int64_t y) { gravlin::PUTIMAGECLIP(x, narrow(y), skin); });
}

void TEXTUREAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* texture) {
  Skin t;
  if (x2 < x1 || y2 < y1 || !skin_of(texture, false, 0, t)) return;
  if (TEXTURESTYLE == 1)
    corner_texture(x1, y1, x2, y2, t);
  else
    tiled_texture(x1, y1, x2, y2, t);
}

// The corners receive every pass that covers them.
void DRAWWINDOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
  if (detail::clip_to_window(fx1, fy1, fx2, fy2)) gravlin::DRAWBAR(fx1, fy1, fx2, fy2, DESKCOLOR);
  const int32_t amounts[] = {HILIGHT, MEDLIGHT, LOLIGHT};
  for (int32_t i = 0; i < 3; ++i) ADDLIGHTH(x1, x2, off(y1, i), amounts[i]);
  for (int32_t i = 0; i < 3; ++i) ADDLIGHTV(off(x1, i), y1, y2, amounts[i]);
  for (int32_t i = 0; i < 3; ++i) SUBLIGHTV(off(x2, -i), y1, y2, amounts[i]);
  for (int32_t i = 0; i < 3; ++i) SUBLIGHTH(x1, x2, off(y2, -i), amounts[i]);
}

// The light edge runs one pixel below and right of the dark one; a caption
// breaks both top edges and is printed at (X1 + 15, Y1) in WINTEXT.
void DRAWBORDER(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption) {
  const int32_t a = MEDLIGHT;
  if (caption.size() == 0) {
    ADDLIGHTREC(off(x1, 1), off(y1, 5), x2, y2, a);
    SUBLIGHTREC(x1, off(y1, 4), off(x2, -1), off(y2, -1), a);
    return;
  }
  ACTIVEFONT = 0;
  const int32_t tl = XFGETTEXTLENGTH(caption);
  const int32_t left = off(x1, 1), top = off(y1, 5), dark_top = off(y1, 4), inner_right = off(x2, -1),
                inner_bottom = off(y2, -1);
  ADDLIGHT(left, top, left, y2, a);
  ADDLIGHT(left, y2, x2, y2, a);
  ADDLIGHT(x2, top, x2, y2, a);
  ADDLIGHT(left, top, off(x1, 9), top, a);
  ADDLIGHT(off(off(x1, 21), tl), top, x2, top, a);
  SUBLIGHT(x1, dark_top, x1, inner_bottom, a);
  SUBLIGHT(x1, inner_bottom, inner_right, inner_bottom, a);
  SUBLIGHT(inner_right, dark_top, inner_right, inner_bottom, a);
  SUBLIGHT(x1, dark_top, off(x1, 8), dark_top, a);
  SUBLIGHT(off(off(x1, 20), tl), dark_top, inner_right, dark_top, a);
  XFPRINTCLIP(off(x1, 15), y1, caption, WINTEXT);  // cut at the clip window: a frame may reach past its window
}

void DRAWBORDERLINE(int32_t x1, int32_t x2, int32_t y) {
  SUBLIGHTH(x1, x2, y, MEDLIGHT);
  ADDLIGHTH(x1, x2, off(y, 1), MEDLIGHT);
}

}  // namespace desktop

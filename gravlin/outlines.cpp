// Lines, rectangle outlines and ellipse outlines on top of the raster slots,
// and the dashed save-and-restore ellipse used for interactive outlines.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "gravlin/gravlin.h"
#include "gravlin/internal.h"

namespace gravlin {

TELLIPSEPOINTS ELLIPSEDRAWPOINTS;
uint32_t SECOLOR;
int32_t SEPS;
uint32_t* STOREDELLIPSE;

namespace {

// Exact products of two 32-bit extents (a line's entry jump, huge ellipses).
__extension__ typedef __int128 wide;

// ------------------------------------------------------------------ lines

// One Bresenham line along its major axis m, with the minor axis n. Step i
// (0 <= i <= dm) is at m1 + sm * i on the major axis and n1 + sn * k(i) on the
// minor one, with k(i) = floor((2 dn i + dm) / (2 dm)): the closed form of the
// incremental walk, so a clipped line can start at any step and still visit
// the very pixels the whole line would.
struct LineWalk {
  int64_t m1, n1;  // start point, major and minor coordinate
  int64_t dm, dn;  // extents, dn <= dm
  int sm, sn;      // directions, +1 or -1
};

// Offsets along a direction s from a start c that land within [lo, hi].
void offsets_within(int64_t c, int s, int64_t lo, int64_t hi, int64_t& first, int64_t& last) {
  first = s > 0 ? lo - c : c - hi;
  last = s > 0 ? hi - c : c - lo;
}

// Where a clipped walk begins: the step, its minor offset and the decision
// value the incremental walk holds there.
struct WalkStart {
  int64_t first, last;  // steps inside the clip window; empty when first > last
  int64_t k;            // minor offset of step first
  int64_t d;
};

// Int holds the products of two extents: 64 bits below 2^30, else wider.
template <class Int>
WalkStart clipped_start(const LineWalk& w, int64_t mlo, int64_t mhi, int64_t nlo, int64_t nhi) {
  WalkStart s{1, 0, 0, 0};
  offsets_within(w.m1, w.sm, mlo, mhi, s.first, s.last);
  s.first = std::max<int64_t>(s.first, 0);
  s.last = std::min<int64_t>(s.last, w.dm);
  int64_t klo, khi;
  offsets_within(w.n1, w.sn, nlo, nhi, klo, khi);
  if (klo > w.dn || khi < 0 || klo > khi || s.first > s.last) return {1, 0, 0, 0};
  // k(i) never decreases, so its window [klo, khi] is a range of steps too.
  const Int dm = w.dm, dn = w.dn;
  if (klo > 0) s.first = std::max(s.first, static_cast<int64_t>((2 * dm * klo - dm + 2 * dn - 1) / (2 * dn)));
  if (khi < w.dn) s.last = std::min(s.last, static_cast<int64_t>((2 * dm * (khi + 1) - dm - 1) / (2 * dn)));
  if (s.first > s.last) return {1, 0, 0, 0};
  s.k = w.dm == 0 ? 0 : static_cast<int64_t>((2 * dn * s.first + dm) / (2 * dm));
  s.d = static_cast<int64_t>(2 * dn * (s.first + 1) - dm - 2 * dm * s.k);
  return s;
}

WalkStart walk_start(const LineWalk& w, int64_t mlo, int64_t mhi, int64_t nlo, int64_t nhi) {
  const int64_t m2 = w.m1 + w.sm * w.dm, n2 = w.n1 + w.sn * w.dn;
  const bool whole = mlo <= std::min(w.m1, m2) && std::max(w.m1, m2) <= mhi && nlo <= std::min(w.n1, n2) &&
                     std::max(w.n1, n2) <= nhi;
  if (whole) return {0, w.dm, 0, 2 * w.dn - w.dm};  // the usual case: no division
  if (w.dm < (int64_t{1} << 30)) return clipped_start<int64_t>(w, mlo, mhi, nlo, nhi);
  return clipped_start<wide>(w, mlo, mhi, nlo, nhi);
}

// The walk from a start; plot(m, n) draws one pixel.
template <class Plot>
void walk_steps(const LineWalk& w, const WalkStart& s, Plot plot) {
  const int64_t straight = 2 * w.dn, diagonal = 2 * (w.dn - w.dm);
  int64_t d = s.d;
  int32_t m = static_cast<int32_t>(w.m1 + w.sm * s.first), n = static_cast<int32_t>(w.n1 + w.sn * s.k);
  const int32_t sm = w.sm, sn = w.sn;
  for (int64_t count = s.last - s.first + 1;;) {
    plot(m, n);
    if (--count == 0) break;
    if (d < 0) {
      d += straight;
    } else {
      d += diagonal;
      n += sn;
    }
    m += sm;
  }
}

// The walk written in place: the pointer of the first pixel is taken from
// the row table, then it steps; the rows of a drawing target (the screen or
// the off-screen buffer) lie BYTESPERSCANLINE apart.
// Kept out of line: inlined into LINE with all its siblings, its loop would
// run short of registers.
template <bool XMAJOR, class P>
[[gnu::noinline]] void store_steps(const LineWalk& w, const WalkStart& s, uint32_t colour) {
  const int32_t m = static_cast<int32_t>(w.m1 + w.sm * s.first), n = static_cast<int32_t>(w.n1 + w.sn * s.k);
  uint8_t* p = XMAJOR ? detail::pixel_at<P>(m, n) : detail::pixel_at<P>(n, m);
  const ptrdiff_t across = P::BYTES, down = BYTESPERSCANLINE;
  const ptrdiff_t major = XMAJOR ? w.sm * across : w.sm * down, minor = XMAJOR ? w.sn * down : w.sn * across;
  const int64_t straight = 2 * w.dn, diagonal = 2 * (w.dn - w.dm);
  int64_t d = s.d;
  for (int64_t count = s.last - s.first + 1;;) {
    P::store(p, colour);
    if (--count == 0) break;
    p += major;
    if (d < 0) {
      d += straight;
    } else {
      d += diagonal;
      p += minor;
    }
  }
}

// Every step walked is inside the clip window, so the depth's own clipped
// pixel routine would always pass its test: its store is written in place.
// Any other routine in the slot (a caller's hook) sees every pixel.
template <bool XMAJOR>
void walk_line(const LineWalk& w, uint32_t colour) {
  const WalkStart s = XMAJOR ? walk_start(w, MINX, MAXX, MINY, MAXY) : walk_start(w, MINY, MAXY, MINX, MAXX);
  if (s.first > s.last) return;
  const auto store = [&]<class P>(P) { store_steps<XMAJOR, P>(w, s, colour); };
  const TPUTPIXEL plot = PUTPIXELCLIP;
  if (plot == PUTPIXEL8CLIP) store(detail::Px8{});
  else if (plot == PUTPIXEL16CLIP) store(detail::Px16{});
  else if (plot == PUTPIXEL24CLIP) store(detail::Px24{});
  else if (plot == PUTPIXEL32CLIP) store(detail::Px32{});
  else walk_steps(w, s, [plot, colour](int32_t m, int32_t n) { XMAJOR ? plot(m, n, colour) : plot(n, m, colour); });
}

// ---------------------------------------------------------------- ellipses

// What a mode-2 ellipse saved: only points inside the clip window of that
// call are read and kept (in plotting order), so a point off the screen is
// never read, and the restore walks the same points of the same window.
struct EllipseStore {
  int32_t capacity;  // entries of STOREDELLIPSE
  int32_t used;      // entries saved by the last mode-2 call
  int32_t next;      // entry the current call reads or writes next
  TCLIPRECT window;  // clip window of the saving call
};
EllipseStore store;

bool inside(const TCLIPRECT& r, int32_t x, int32_t y) {
  return r.MINX <= x && x <= r.MAXX && r.MINY <= y && y <= r.MAXY;
}

TCLIPRECT clip_window() { return {MINX, MINY, MAXX, MAXY}; }

// The four mirror points of one step, in plotting order. Points of huge
// ellipses beyond 32 bits lie outside every clip window and are dropped.
struct Mirror {
  int32_t x[4], y[4];
  bool fits[4];
};
Mirror mirror(int32_t cx, int32_t cy, int32_t dx, int32_t dy) {
  const int64_t xs[4] = {int64_t{cx} + dx, int64_t{cx} - dx, int64_t{cx} + dx, int64_t{cx} - dx};
  const int64_t ys[4] = {int64_t{cy} + dy, int64_t{cy} + dy, int64_t{cy} - dy, int64_t{cy} - dy};
  Mirror p{};
  for (int i = 0; i < 4; ++i) {
    p.fits[i] = xs[i] == static_cast<int32_t>(xs[i]) && ys[i] == static_cast<int32_t>(ys[i]);
    p.x[i] = static_cast<int32_t>(xs[i]);
    p.y[i] = static_cast<int32_t>(ys[i]);
  }
  return p;
}

// SEPS counts every visited point; it wraps rather than overflows on
// ellipses of more than 2^31 points.
void count_point() { SEPS = static_cast<int32_t>(static_cast<uint32_t>(SEPS) + 1); }

void ELLIPSEPLOT4(int32_t cx, int32_t cy, int32_t dx, int32_t dy) {
  const Mirror p = mirror(cx, cy, dx, dy);
  for (int i = 0; i < 4; ++i)
    if (p.fits[i]) PUTPIXELCLIP(p.x[i], p.y[i], SECOLOR);
}

// Dashes of four steps in colour 0 and four in GETMAXCOLOR; a point is
// drawn only when its pixel could be saved first.
void ELLIPSEDASH4(int32_t cx, int32_t cy, int32_t dx, int32_t dy) {
  const uint32_t c = static_cast<uint32_t>(SEPS) % 32 < 16 ? 0 : GETMAXCOLOR;
  const Mirror p = mirror(cx, cy, dx, dy);
  bool saved[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (p.fits[i] && inside(store.window, p.x[i], p.y[i]) && store.next < store.capacity) {
      STOREDELLIPSE[store.next++] = GETPIXEL(p.x[i], p.y[i]);
      saved[i] = true;
    }
    count_point();
  }
  for (int i = 0; i < 4; ++i)
    if (saved[i]) PUTPIXELCLIP(p.x[i], p.y[i], c);
}

void ELLIPSERESTORE4(int32_t cx, int32_t cy, int32_t dx, int32_t dy) {
  const Mirror p = mirror(cx, cy, dx, dy);
  for (int i = 0; i < 4; ++i) {
    if (p.fits[i] && inside(store.window, p.x[i], p.y[i]) && store.next < store.used)
      PUTPIXELCLIP(p.x[i], p.y[i], STOREDELLIPSE[store.next++]);
    count_point();
  }
}

void release_store() {
  os::HEAPFREE(STOREDELLIPSE);
  store = {};
}

// A quadrant's points move monotonically, so at most w + h - 1 of its steps
// fall inside a w x h window; an ellipse has at most rx + ry + 1 steps.
int32_t store_entries(int32_t rx, int32_t ry, const TCLIPRECT& window) {
  const int64_t steps = std::abs(int64_t{rx}) + std::abs(int64_t{ry}) + 1;
  const int64_t w = std::max<int64_t>(int64_t{window.MAXX} - window.MINX + 1, 0);
  const int64_t h = std::max<int64_t>(int64_t{window.MAXY} - window.MINY + 1, 0);
  const int64_t needed = 4 * std::min(steps, w + h);
  return static_cast<int32_t>(std::clamp<int64_t>(needed, STOREDELLIPSECAPACITY, INT32_MAX / 4));
}

// A second save replaces the first store rather than leaking it.
void open_store(int32_t rx, int32_t ry) {
  release_store();
  store.window = clip_window();
  store.capacity = store_entries(rx, ry, store.window);
  os::HEAPALLOC(STOREDELLIPSE, store.capacity * 4);
}

// Midpoint stepping over the first quadrant, handing each step to the point
// routine. Int is wide enough for the terms: about 4 r^3.
template <class Int>
void step_ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, TELLIPSEPOINTS points) {
  const Int a2 = Int{rx} * rx, b2 = Int{ry} * ry;
  int32_t x = 0, y = ry;
  Int d = b2 - a2 * ry + a2 / 4;
  Int ddx = 0, ddy = 2 * a2 * ry;
  while (ddx < ddy) {
    points(cx, cy, x, y);
    if (d >= 0) {
      --y;
      ddy -= 2 * a2;
      d -= ddy;
    }
    ++x;
    ddx += 2 * b2;
    d += b2 + ddx;
  }
  d += ((3 * (a2 - b2)) / 2 - (ddx + ddy)) / 2;
  while (y >= 0) {
    points(cx, cy, x, y);
    if (d <= 0) {
      ++x;
      ddx += 2 * b2;
      d += ddx;
    }
    --y;
    ddy -= 2 * a2;
    d += a2 - ddy;
  }
}

// 64 bits hold the terms up to a radius of 2^20; beyond that they need more.
inline constexpr int32_t NARROWRADIUS = 1 << 20;

void present_box(int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
  const int64_t x1 = std::max<int64_t>(int64_t{cx} - rx, MINX), y1 = std::max<int64_t>(int64_t{cy} - ry, MINY);
  const int64_t x2 = std::min<int64_t>(int64_t{cx} + rx, MAXX), y2 = std::min<int64_t>(int64_t{cy} + ry, MAXY);
  if (x1 > x2 || y1 > y2) return;  // the ellipse lies outside the clip window
  SHOWVIRTUALPART(static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2),
                  static_cast<int32_t>(y2));
}

}  // namespace

void LINE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  const int64_t dx = std::abs(int64_t{x2} - x1), dy = std::abs(int64_t{y2} - y1);
  const int sx = x1 > x2 ? -1 : 1, sy = y1 > y2 ? -1 : 1;
  if (dy <= dx)
    walk_line<true>({x1, y1, dx, dy, sx, sy}, colour);
  else
    walk_line<false>({y1, x1, dy, dx, sy, sx}, colour);
}

void RECTANGLE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  DRAWHLINE(x1, x2, y1, colour);
  DRAWHLINE(x1, x2, y2, colour);
  DRAWVLINE(x1, y1, y2, colour);
  DRAWVLINE(x2, y1, y2, colour);
}

void RECTANGLECLIP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  DRAWHLINECLIP(x1, x2, y1, colour);
  DRAWHLINECLIP(x1, x2, y2, colour);
  DRAWVLINECLIP(x1, y1, y2, colour);
  DRAWVLINECLIP(x2, y1, y2, colour);
}

void ELLIPSE(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour, uint8_t mode) {
  if (rx == 0 || ry == 0) return;
  switch (mode) {
    case 1: ELLIPSEDRAWPOINTS = ELLIPSEPLOT4; break;
    case 2:
      ELLIPSEDRAWPOINTS = ELLIPSEDASH4;
      open_store(rx, ry);
      break;
    case 3:
      ELLIPSEDRAWPOINTS = ELLIPSERESTORE4;
      if (!STOREDELLIPSE) return;  // nothing was saved: nothing to put back
      break;
    default: break;  // keeps the previous call's point routine
  }
  if (!ELLIPSEDRAWPOINTS) return;  // no routine chosen yet
  SEPS = 0;
  SECOLOR = colour;
  store.next = 0;
  const int64_t r = std::max(std::abs(int64_t{rx}), std::abs(int64_t{ry}));
  if (r <= NARROWRADIUS)
    step_ellipse<int64_t>(cx, cy, rx, ry, ELLIPSEDRAWPOINTS);
  else
    step_ellipse<wide>(cx, cy, rx, ry, ELLIPSEDRAWPOINTS);
  if (ELLIPSEDRAWPOINTS == ELLIPSEDASH4) store.used = store.next;
  if (mode == 3) release_store();
  if (mode == 2 || mode == 3) present_box(cx, cy, rx, ry);
}

}  // namespace gravlin

// Where windows go: centring a new window clear of the panels, keeping a
// rectangle inside the desktop area, and docking a dragged panel to others.
#include <cstdlib>
#include <utility>

#include "desktop/windows/windows.h"

namespace desktop {

namespace {

inline constexpr int32_t GROWSTEP = 10;  // pixels the free area grows by per step
inline constexpr int32_t DOCKRANGE = 5;  // panels closer than this snap together

struct Rect {
  int32_t l, t, r, b;
};

bool is_panel(uint16_t h) { return (WIN[h].FLAGS & WF_PANEL) != 0; }

bool overlaps(const Rect& a, const TWINRECORD& w) { return a.l <= w.X2 && a.r >= w.X1 && a.t <= w.Y2 && a.b >= w.Y1; }

// Inside the desktop area and over no visible panel.
bool is_free(const Rect& a) {
  if (a.l < BACKX1 || a.r > BACKX2 || a.t < BACKY1 || a.b > BACKY2) return false;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
    if (detail::window_visible(h) && is_panel(h) && overlaps(a, WIN[h])) return false;
  return true;
}

// Moves one side outwards while the area stays free.
void grow(Rect& area, int32_t Rect::*side, int32_t step) {
  for (;;) {
    Rect bigger = area;
    bigger.*side += step;
    if (!is_free(bigger)) return;
    area = bigger;
  }
}

int32_t distance(int32_t a, int32_t b) { return std::abs(a - b); }

// The docking of one panel (a1, b1)-(a2, b2); w and ht are the moving
// rectangle's fixed width and height less one.
void dock_to(const TWINRECORD& p, int32_t w, int32_t ht, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const int32_t a1 = p.X1, b1 = p.Y1, a2 = p.X2, b2 = p.Y2;
  if (distance(y1, b2 + 1) < DOCKRANGE) y1 = b2 + 1, y2 = y1 + ht;  // below it
  if (distance(x1, a2 + 1) < DOCKRANGE) x1 = a2 + 1, x2 = x1 + w;   // right of it
  if (distance(b1 - 1, y2) < DOCKRANGE) y2 = b1 - 1, y1 = y2 - ht;  // above it
  if (distance(a1 - 1, x2) < DOCKRANGE) x2 = a1 - 1, x1 = x2 - w;   // left of it
  if (y1 == b2 + 1 || y2 == b1 - 1) {  // touching at a horizontal edge: line up the sides
    if (distance(a1, x1) < DOCKRANGE) x1 = a1, x2 = x1 + w;
    if (distance(a2, x2) < DOCKRANGE) x2 = a2, x1 = x2 - w;
  }
  if (x1 == a2 + 1 || x2 == a1 - 1) {  // touching at a vertical edge: line up top and bottom
    if (distance(b1, y1) < DOCKRANGE) y1 = b1, y2 = y1 + ht;
    if (distance(b2, y2) < DOCKRANGE) y2 = b2, y1 = y2 - ht;
  }
}

}  // namespace

void CENTERWINDOW(int32_t xsize, int32_t ysize, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const int32_t cx = (BACKX2 - BACKX1 + 1) / 2 + BACKX1;
  const int32_t cy = (BACKY2 - BACKY1 + 1) / 2 + BACKY1;
  Rect area{cx, cy, cx, cy};
  const uint16_t under = WINDOWINSIDE(cx, cy);
  if (under != 0 && is_panel(under)) {
    area.l = cx - xsize / 2;
    area.t = cy - ysize / 2;
    area.r = area.l + xsize - 1;
    area.b = area.t + ysize - 1;
  } else {
    grow(area, &Rect::l, -GROWSTEP);
    grow(area, &Rect::r, GROWSTEP);
    grow(area, &Rect::t, -GROWSTEP);
    grow(area, &Rect::b, GROWSTEP);
  }

  x1 = (area.r - area.l + 1) / 2 + area.l - xsize / 2;
  y1 = (area.b - area.t + 1) / 2 + area.t - ysize / 2;
  if (x1 < BACKX1) x1 = BACKX1;
  if (y1 < BACKY1) y1 = BACKY1;
  x2 = x1 + xsize - 1;
  y2 = y1 + ysize - 1;
  if (x2 > BACKX2) x1 -= x2 - BACKX2, x2 = BACKX2;
  if (y2 > BACKY2) y1 -= y2 - BACKY2, y2 = BACKY2;
  if (x1 < BACKX1) x1 = BACKX1;
  if (y1 < BACKY1) y1 = BACKY1;

  if (CENTERDISTORTION) {  // squeezed into the free area, possibly smaller than asked
    CENTERDISTORTION = false;
    if (x1 < area.l) x1 = area.l + 5;
    if (y1 < area.t) y1 = area.t + 5;
    if (x2 > area.r) x2 = area.r - 5;
    if (y2 > area.b) y2 = area.b - 5;
  }
  CHECK_WIN_COORDS(x1, y1, x2, y2);
}

void CHECK_WIN_COORDS(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 > BACKX2) x1 -= x2 - BACKX2, x2 = BACKX2;
  if (y2 > BACKY2) y1 -= y2 - BACKY2, y2 = BACKY2;
  if (x1 < BACKX1) x2 += BACKX1 - x1, x1 = BACKX1;
  if (y1 < BACKY1) y2 += BACKY1 - y1, y1 = BACKY1;
}

void CHECK_POPUP_COORDS(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  CHECK_WIN_COORDS(x1, y1, x2, y2);
  // Taller or wider than the desktop area: moved back over its edge into the
  // screen, and onto the screen's top left corner when larger than that too.
  const auto into = [](int32_t& a, int32_t& b, int32_t last) {
    if (b > last) a -= b - last, b = last;
    if (a < 0) b -= a, a = 0;
  };
  into(x1, x2, gravlin::GETMAXX);
  into(y1, y2, gravlin::GETMAXY);
}

// Hidden panels attract too; minimized ones, other workspaces' and normal
// windows do not. Each panel works on what the earlier ones left.
void CHECK_WIN_SHIFT(uint16_t h, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const int32_t w = x2 - x1, ht = y2 - y1;
  for (uint16_t i = 1; i <= MAXWINDOWS; ++i) {
    const TWINRECORD& p = WIN[i];
    if (i == h || !p.USED || p.MINIMIZED || !is_panel(i)) continue;
    if (p.WORKSPACE != 0 && p.WORKSPACE != ACTIVEWORKSPACE) continue;
    const bool near = p.X2 >= x1 - DOCKRANGE && p.X1 <= x2 + DOCKRANGE && p.Y2 >= y1 - DOCKRANGE &&
                      p.Y1 <= y2 + DOCKRANGE;
    if (near) dock_to(p, w, ht, x1, y1, x2, y2);
  }
}

}  // namespace desktop

// Arranging the application's windows: tiling, cascading, going to the next
// or previous window, and switching the workspace on show.
#include <cmath>

#include "desktop/windows/windows.h"

namespace desktop {

namespace {

inline constexpr int32_t CASCADESTEP = 10;  // pixels between the corners of the staircase

bool is_panel(uint16_t h) { return (WIN[h].FLAGS & WF_PANEL) != 0; }

// Tiled and cascaded: open windows of a non-zero kind on a shown workspace,
// minimised and hidden ones too.
bool arranged(uint16_t h) {
  const TWINRECORD& w = WIN[h];
  return w.USED && !is_panel(h) && w.WINKIND != 0 && (w.WORKSPACE == 0 || w.WORKSPACE == ACTIVEWORKSPACE);
}

// Cycled through: the arranged ones that are not minimised.
bool cycled(uint16_t h) { return arranged(h) && !WIN[h].MINIMIZED; }

struct Area {
  int32_t l, t, r, b;
};

// The place a window as large as the clip window would get, squeezed into
// the free area around the desktop centre.
Area arrangement_area() {
  Area a{};
  CENTERDISTORTION = true;
  CENTERWINDOW(gravlin::MAXX - gravlin::MINX + 1, gravlin::MAXY - gravlin::MINY + 1, a.l, a.t, a.r, a.b);
  return a;
}

// Window i goes on top and becomes active without the panel and modal tests
// of SETACTIVEWINDOW; nothing is drawn.
void raise(uint16_t i) {
  const uint8_t g = WIN[i].GRAVITY;
  ACTIVEWINDOW = i;
  WIN[i].GRAVITY = static_cast<uint8_t>(FINDHIGHESTGRAVITY() + 1);
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
    if (WIN[h].USED && WIN[h].GRAVITY >= g) --WIN[h].GRAVITY;
}

void keep_minimum_size(TWINRECORD& w) {
  if (w.X2 - w.X1 + 1 < w.MINXSIZE) w.X2 = w.X1 + w.MINXSIZE - 1;
  if (w.Y2 - w.Y1 + 1 < w.MINYSIZE) w.Y2 = w.Y1 + w.MINYSIZE - 1;
}

// A window smaller than its cell along one axis keeps its size there and is
// centred; lo, hi hold the cell's edges less the two-pixel gap.
void fit_axis(int32_t& lo, int32_t& hi, int32_t old_size) {
  const int32_t cell = hi - lo + 1;
  if (cell <= old_size) return;
  hi = lo + old_size - 1;
  const int32_t shift = (cell - old_size) / 2;
  lo += shift;
  hi += shift;
}

// The size the window comes back to. Without a procedure it keeps its size:
// the staircase rectangle reaches xsize and ysize pixels past its corner.
void normal_size(uint16_t h, int32_t& xsize, int32_t& ysize) {
  TWINRECORD& w = WIN[h];
  xsize = w.X2 - w.X1;
  ysize = w.Y2 - w.Y1;
  if (w.RESTORESIZEPROC) w.RESTORESIZEPROC(h, xsize, ysize);
}

// The first cycled window met going from the active one by step (+1 or -1)
// round the table, the active one last.
void cycle(int32_t step) {
  const uint16_t a = ACTIVEWINDOW;
  if (a == 0 || a > MAXWINDOWS || (WIN[a].FLAGS & WF_MODAL)) return;
  int32_t h = a;
  for (int32_t tries = 0; tries < MAXWINDOWS; ++tries) {
    h += step;
    if (h > MAXWINDOWS) h = 1;
    if (h < 1) h = MAXWINDOWS;
    if (cycled(static_cast<uint16_t>(h))) return SETACTIVEWINDOW(static_cast<uint16_t>(h));
  }
}

}  // namespace

void TILE_WINDOWS() {
  int32_t n = 0;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
    if (arranged(h)) ++n;
  if (n < 2) return;

  const auto columns = static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(n))));
  const int32_t rows = columns * columns < n ? columns + 1 : columns;
  const Area a = arrangement_area();
  const int32_t cw = (a.r - a.l + 1) / columns, ch = (a.b - a.t + 1) / rows;

  int32_t k = 0;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    if (!arranged(h)) continue;
    raise(h);
    TWINRECORD& w = WIN[h];
    const int32_t ow = w.X2 - w.X1 + 1, oh = w.Y2 - w.Y1 + 1;
    w.X1 = a.l + (k % columns) * cw;
    w.Y1 = a.t + (k / columns) * ch;
    w.X2 = w.X1 + cw - 3;
    w.Y2 = w.Y1 + ch - 3;
    fit_axis(w.X1, w.X2, ow);
    fit_axis(w.Y1, w.Y2, oh);
    keep_minimum_size(w);
    CHECK_WIN_COORDS(w.X1, w.Y1, w.X2, w.Y2);
    w.MINIMIZED = false;
    ++k;
  }
  REDRAWWINDOWS();
}

void CASCADE_WINDOWS() {
  const Area a = arrangement_area();
  int32_t x = a.l, y = a.t;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    if (!arranged(h)) continue;
    int32_t xsize = 0, ysize = 0;
    normal_size(h, xsize, ysize);
    TWINRECORD& w = WIN[h];
    w.X1 = x, w.Y1 = y, w.X2 = x + xsize, w.Y2 = y + ysize;
    w.MINIMIZED = false;
    if (w.X2 > a.r) w.X2 = a.r;
    if (w.Y2 > a.b) w.Y2 = a.b;
    keep_minimum_size(w);
    CHECK_WIN_COORDS(w.X1, w.Y1, w.X2, w.Y2);
    x += CASCADESTEP;
    y += CASCADESTEP;
    raise(h);
  }
  REDRAWWINDOWS();
}

void NEXT_WINDOW() { cycle(+1); }
void PREVIOUS_WINDOW() { cycle(-1); }

void SETACTIVEWORKSPACE(int32_t n) {
  ACTIVEWORKSPACE = n;
  REDRAWWINDOWS();
  SETACTIVEWINDOW(FINDTOPWINDOW());
}

}  // namespace desktop

// The window table: handing out slots, opening, closing and activating
// windows, stacking order, finding windows and the INSERT coordinate notation.
#include <algorithm>
#include <vector>

#include "desktop/windows/parts.h"
#include "desktop/windows/windows.h"
#include "os/utf8.h"

namespace desktop {

constinit uint16_t ACTIVEWINDOW;
constinit int16_t LASTEMPTYWINDOW;
constinit bool CENTERDISTORTION;

namespace {

bool in_range(uint16_t h) { return h >= 1 && h <= MAXWINDOWS; }
bool is_open(uint16_t h) { return in_range(h) && WIN[h].USED; }
bool is_panel(uint16_t h) { return (WIN[h].FLAGS & WF_PANEL) != 0; }

// The title strip of a window, as presented to show it active or inactive.
void show_title_strip(uint16_t h) {
  const TWINRECORD& w = WIN[h];
  gravlin::SHOWVIRTUALPART(w.X1, w.Y1, w.X2, w.Y1 + WINCLIENTTOP);
}

// Redraws without presenting; the redraw sets the switch back when it draws,
// and so does this when it returns early.
void redraw_unshown(uint16_t h) {
  SHOWPARTAFTERREDRAW = false;
  REDRAWWINDOW(h);
  SHOWPARTAFTERREDRAW = true;
}

// The parts of window h, less its title strip when that changes its look
// (the strip's rows with the frame above it: what being active changes in
// the plain look).
std::vector<detail::TAREA> below_title_strip(uint16_t h, const std::vector<detail::TAREA>& parts, bool strip) {
  if (!strip) return parts;
  const int32_t below = WIN[h].Y1 + WINSIZETOP + WINCLIENTTOP + 1;
  std::vector<detail::TAREA> kept;
  for (detail::TAREA a : parts) {
    a.y1 = std::max(a.y1, below);
    if (a.y1 <= a.y2) kept.push_back(a);
  }
  return kept;
}

bool contains(const TWINRECORD& w, int32_t x, int32_t y) { return w.X1 <= x && x <= w.X2 && w.Y1 <= y && y <= w.Y2; }

// Of the visible windows of one class under the point, the highest gravity,
// the lowest handle among equal ones.
uint16_t window_inside(int32_t x, int32_t y, bool panels) {
  uint16_t best = 0;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    if (!detail::window_visible(h) || is_panel(h) != panels || !contains(WIN[h], x, y)) continue;
    if (best == 0 || WIN[h].GRAVITY > WIN[best].GRAVITY) best = h;
  }
  return best;
}

// One axis of the INSERT notation against the edges lo..hi; worked in 64
// bits so no input overflows on the way.
int32_t convert_coordinate(int32_t lo, int32_t hi, int32_t value) {
  const int64_t half = (int64_t{hi} - lo + 1) / 2;
  int64_t v = value;
  if (v >= 20000) v = v - 30000 + half;
  if (v <= -20000) v = half - (-v - 30000);
  if (v >= 10000) v = v - 10000 + half;
  if (v <= -10000) v = half - (-v - 10000);
  return static_cast<int32_t>(v >= 0 ? v + lo : v + hi + 1);
}

}  // namespace

bool detail::window_visible(uint16_t h) {
  if (!in_range(h)) return false;
  const TWINRECORD& w = WIN[h];
  return w.USED && !w.MINIMIZED && !w.HIDDEN && (w.WORKSPACE == 0 || w.WORKSPACE == ACTIVEWORKSPACE);
}

bool detail::window_above(uint16_t b, uint16_t a) {
  if (is_panel(b) != is_panel(a)) return is_panel(b);
  return WIN[b].GRAVITY > WIN[a].GRAVITY;
}

uint16_t FINDEMPTYWIN() {
  for (int32_t tries = 0; tries < MAXWINDOWS; ++tries) {
    LASTEMPTYWINDOW = static_cast<int16_t>(LASTEMPTYWINDOW + 1);
    if (LASTEMPTYWINDOW > MAXWINDOWS || LASTEMPTYWINDOW < 1) LASTEMPTYWINDOW = 1;
    if (!WIN[LASTEMPTYWINDOW].USED) return static_cast<uint16_t>(LASTEMPTYWINDOW);
  }
  return 0;  // every slot is open; the rotation is back where it started
}

uint16_t OPENWINDOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& title, uint32_t flags) {
  if (!(flags & (WF_NOFRAME | WF_FIXED))) {
    y1 -= WINSIZETOP;
    x1 -= WINSIZELEFT;
    x2 += WINSIZERIGHT;
    y2 += WINSIZEBOTTOM;
  }
  const uint16_t h = FINDEMPTYWIN();
  if (h == 0) return 0;

  const uint8_t gravity = static_cast<uint8_t>(FINDHIGHESTGRAVITY() + 1);
  TWINRECORD& w = WIN[h];
  w.USED = true;
  w.MINIMIZED = w.COLLAPSED = w.HIDDEN = false;
  w.X1 = x1, w.Y1 = y1, w.X2 = x2, w.Y2 = y2;
  w.MINXSIZE = static_cast<int16_t>(WINSIZELEFT + 120 + WINSIZERIGHT);
  w.MINYSIZE = static_cast<int16_t>(WINSIZETOP + 120 + WINSIZEBOTTOM);
  w.MAXXSIZE = static_cast<int16_t>(BACKX2 - BACKX1 + 1);
  w.MAXYSIZE = static_cast<int16_t>(BACKY2 - BACKY1 + 1);
  w.RESERVED5 = w.RESERVED6 = 0;
  // Cut by bytes, but never inside a character.
  w.TITLE = title.view().substr(0, static_cast<size_t>(os::UTF8FLOOR(title.view(), WINTITLELENGTH)));
  w.FLAGS = flags;
  w.GRAVITY = gravity;
  w.ACTIVEOBJ = (flags & (WF_NOFOCUS | WF_PANEL)) ? 0 : 1;
  w.OVEROBJ = w.PRESSEDOBJ = w.LASTBUTTONOBJ = w.ACTIVEBUTTONX = w.ACTIVEBUTTONY = 0;
  w.WINICON = 0;
  w.OBJSIZE = w.WINKIND = 0;
  w.OBJECTS = nullptr;
  w.CLOSEPROC = w.MINIMIZEPROC = w.MOVEPROC = nullptr;
  w.RESTORESIZEPROC = nullptr;  // a stale one would size this window as the last one
  w.RESERVED9 = w.RESERVED10 = 0;
  w.HOTKEYCOUNT = 0;
  for (uint8_t& b : w.RESERVED11) b = 0;
  w.TITLEWIDTH = 0;
  w.TITLEIMAGE = nullptr;
  w.TITLEPROC = nullptr;
  w.WINSHORTCUTS = false;
  w.HELPPAGE.clear();
  w.WORKSPACE = ACTIVEWORKSPACE;

  if (!(flags & WF_PANEL)) {
    const uint16_t old = ACTIVEWINDOW;
    ACTIVEWINDOW = h;
    if (is_open(old)) {  // shown inactive now
      redraw_unshown(old);
      show_title_strip(old);
    }
  }
  return h;
}

void CLOSEWINDOW(uint16_t& handle) {
  // handle may be ACTIVEWINDOW itself: cleared first, so it ends holding the
  // new active window, and the work goes on with a copy.
  const uint16_t h = handle;
  if (!is_open(h)) return;
  handle = 0;
  TWINRECORD& w = WIN[h];
  if (w.OBJECTS) os::HEAPFREE(w.OBJECTS);
  w.HELPPAGE.clear();
  w.USED = false;

  for (uint16_t i = 1; i <= MAXWINDOWS; ++i)
    if (WIN[i].USED && WIN[i].GRAVITY > w.GRAVITY) --WIN[i].GRAVITY;
  w.GRAVITY = 0;

  ACTIVEWINDOW = FINDTOPWINDOW();
  REDRAWWINDOWS_PART(w.X1, w.Y1, w.X2, w.Y2);
  REDRAWWINDOW(ACTIVEWINDOW);
}

void SETACTIVEWINDOW(uint16_t h) {
  if (!is_open(h) || is_panel(h)) return;
  if (is_open(ACTIVEWINDOW) && (WIN[ACTIVEWINDOW].FLAGS & WF_MODAL)) return;

  const uint8_t g = WIN[h].GRAVITY;
  const uint16_t old = ACTIVEWINDOW;
  // What h shows before the raise stays as it is, but for its title strip
  // when it becomes active only now.
  const bool in_parts = detail::may_redraw_in_parts(h);
  std::vector<detail::TAREA> unchanged;
  if (in_parts) unchanged = below_title_strip(h, detail::shown_parts(h), old != h);
  ACTIVEWINDOW = h;
  WIN[h].GRAVITY = static_cast<uint8_t>(FINDHIGHESTGRAVITY() + 1);
  for (uint16_t i = 1; i <= MAXWINDOWS; ++i)
    if (WIN[i].USED && WIN[i].GRAVITY >= g) --WIN[i].GRAVITY;

  const bool old_open = is_open(old);
  if (old_open) {
    if (old != h && detail::may_redraw_in_parts(old))
      detail::redraw_window_except(old, below_title_strip(old, detail::shown_parts(old), true));
    else
      redraw_unshown(old);
  }
  if (in_parts) {
    const std::vector<detail::TAREA> drawn = detail::redraw_window_except(h, unchanged);
    if (old_open) show_title_strip(old);
    for (const detail::TAREA& a : drawn) gravlin::SHOWVIRTUALPART(a.x1, a.y1, a.x2, a.y2);
    return;
  }
  redraw_unshown(h);
  if (old_open) show_title_strip(old);
  const TWINRECORD& w = WIN[h];
  gravlin::SHOWVIRTUALPART(w.X1, w.Y1, w.X2, w.Y2);
}

uint8_t FINDHIGHESTGRAVITY() {
  uint8_t highest = 0;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
    if (WIN[h].USED && WIN[h].GRAVITY > highest) highest = WIN[h].GRAVITY;
  return highest;
}

uint16_t FINDTOPWINDOW() {
  uint8_t best = 0;
  uint16_t top = 0;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
    if (detail::window_visible(h) && !is_panel(h) && WIN[h].GRAVITY > best) best = WIN[h].GRAVITY, top = h;
  return top;
}

uint16_t FINDWINDOW(const SHORTSTRING& title) {
  for (uint16_t h = MAXWINDOWS; h >= 1; --h)
    if (WIN[h].USED && WIN[h].TITLE == title) return h;
  return 0;
}

void FINDMINMAXWINDOW(uint16_t& min, uint16_t& max) {
  min = MAXWINDOWS;
  max = 1;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    if (!WIN[h].USED) continue;
    if (h < min) min = h;
    if (h > max) max = h;
  }
}

// Panels are searched first: they lie over every normal window.
uint16_t WINDOWINSIDE(int32_t x, int32_t y) {
  const uint16_t panel = window_inside(x, y, true);
  return panel ? panel : window_inside(x, y, false);
}

void CONVERTWINCOORDINATES(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& x, int32_t& y) {
  x = convert_coordinate(x1, x2, x);
  y = convert_coordinate(y1, y2, y);
}

}  // namespace desktop

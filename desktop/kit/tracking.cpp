// Tracking presses on buttons, scroll bars and list boxes. Every loop here
// waits in the pump until the left button comes up; a request to quit ends
// it as a cancel, so a program can always be closed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "desktop/internal.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"

namespace desktop {

constinit uint16_t LASTRUNNINGWINDOW = 0;

namespace {

using detail::round_even;
using detail::saturate16;
using detail::saturate32;

constexpr int32_t PRESSEDLOOK_MS = 100;  // a short click still shows its pressed look, before and after release
constexpr int32_t ARROWFIRST_MS = 150;   // the pause after an arrow's first step
// Then one step per this many ms: holding an arrow sleeps between steps
// instead of spinning, and the speed does not depend on how fast the redraw is.
constexpr int32_t ARROWREPEAT_MS = 20;
constexpr int32_t ARROWSTEPLIMIT = 65536;  // beyond any 16-bit range: the step stops growing there
constexpr int32_t WIDEBUTTON = 19;         // a button is wide when x2 - x1 is more than this
constexpr int32_t ARROWLENGTH = 14;
constexpr int32_t TRACKINSET = 15;  // the track as a press sees it starts 15 pixels in from each end
constexpr int32_t PAGESTEP = 15;

bool valid_window(uint16_t h) { return h >= 1 && h <= MAXWINDOWS; }

// ------------------------------------------------------------------ buttons

// The screen under a button, kept while the pressed look covers it. Only the
// part inside the drawing target is kept (and put back).
struct SavedArea {
  int32_t x1, y1, x2, y2;
  void* block = nullptr;

  SavedArea(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2) : x1(ax1), y1(ay1), x2(ax2), y2(ay2) {
    if (!detail::clip_to_target(x1, y1, x2, y2)) return;
    os::HEAPALLOC(block, gravlin::IMAGESIZE(x1, y1, x2, y2));
    gravlin::GETIMAGE(x1, y1, x2, y2, block);
  }
  ~SavedArea() { os::HEAPFREE(block); }
  SavedArea(const SavedArea&) = delete;
  SavedArea& operator=(const SavedArea&) = delete;

  void restore() const {
    if (block) gravlin::PUTIMAGE(x1, y1, block);
  }
};

// The clip window narrowed to a rectangle that never reaches outside the target.
struct ZoneClip {
  bool empty;
  ZoneClip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    empty = !detail::clip_to_target(x1, y1, x2, y2);
    if (!empty) gravlin::SETCLIPWINDOW(x1, y1, x2, y2);
  }
  ~ZoneClip() {
    if (!empty) gravlin::UNSETCLIPWINDOW();
  }
  ZoneClip(const ZoneClip&) = delete;
  ZoneClip& operator=(const ZoneClip&) = delete;
};

// Windows lying above the window being run and over the button are drawn
// again over the pressed look, so it shows only where the button is visible.
// Without an open running window nothing is judged above it.
void repaint_windows_above(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const uint16_t r = LASTRUNNINGWINDOW;
  if (!valid_window(r) || !WIN[r].USED) return;
  for (uint16_t i = 1; i <= MAXWINDOWS; ++i) {
    if (i == r || !detail::window_visible(i) || !detail::window_above(i, r)) continue;
    const TWINRECORD& w = WIN[i];
    if (w.X1 > x2 || w.X2 < x1 || w.Y1 > y2 || w.Y2 < y1) continue;
    SHOWPARTAFTERREDRAW = false;
    REDRAWWINDOW(i);
  }
}

// Shows a pressed look until the release and puts back what was there. True
// when released over the button.
template <class Look>
bool track_pressed_look(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Look&& look) {
  bool released;
  {
    const SavedArea saved(x1, y1, x2, y2);
    if (saved.block) look();
    repaint_windows_above(x1, y1, x2, y2);
    gravlin::SHOWVIRTUALPART(x1, y1, x2, y2);
    os::DELAY(PRESSEDLOOK_MS);
    released = detail::while_held([] {});  // the pressed look stays wherever the pointer goes
    saved.restore();
    gravlin::SHOWVIRTUALPART(x1, y1, x2, y2);
  }
  const bool over = released && mouse::POINTERINSIDE(x1, y1, x2, y2);
  os::DELAY(PRESSEDLOOK_MS);
  return over;
}

// A zone coordinate measured from window w's edges: v >= 0 from the left (top)
// edge, v < 0 from one past the right edge (right) or the bottom edge.
int32_t zone_x(const TWINRECORD& w, int32_t v) {
  const int64_t right = DIALOGSTYLE == 2 ? int64_t{w.X1} + w.TITLEWIDTH : int64_t{w.X2};
  return saturate32(v >= 0 ? int64_t{w.X1} + v : right + 1 + v);
}
int32_t zone_y(const TWINRECORD& w, int32_t v) {
  return saturate32(v >= 0 ? int64_t{w.Y1} + v : int64_t{w.Y2} + 1 + v);
}

// --------------------------------------------------------------- scroll bar

// A scroll bar as a press sees it: positions along its length run from lo to
// hi (x for a horizontal bar, y for a vertical one).
struct Bar {
  int32_t x1, y1, x2, y2;
  bool horizontal;
  int64_t lo() const { return horizontal ? x1 : y1; }
  int64_t hi() const { return horizontal ? x2 : y2; }
  // The pointer lies inside the bar between along-positions a1 and a2.
  bool pointer_within(int64_t a1, int64_t a2) const {
    return horizontal ? mouse::POINTERINSIDE(saturate32(a1), y1, saturate32(a2), y2)
                      : mouse::POINTERINSIDE(x1, saturate32(a1), x2, saturate32(a2));
  }
  int64_t along(int32_t x, int32_t y) const { return horizontal ? x : y; }
};

// pos after a change to v: first held to min, then to max, as the bar's
// maximum may have moved with the last redraw.
void set_position(int16_t& pos, int64_t v, int16_t min, const int16_t& max) {
  if (v < min) v = min;
  if (v > max) v = max;
  pos = static_cast<int16_t>(v);
}

void show_window(uint16_t h) {
  if (!valid_window(h)) return;
  const TWINRECORD& w = WIN[h];
  gravlin::SHOWVIRTUALPART(w.X1, w.Y1, w.X2, w.Y2);
}

}  // namespace

bool CLICKBUTTON(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TIMAGE skin) {
  return track_pressed_look(x1, y1, x2, y2, [&] {
    if (skin) {
      const ZoneClip zone(x1, y1, x2, y2);
      if (!zone.empty) gravlin::PUTIMAGETRANSPCLIP(x1, y1, skin, CLOSESKINTRANSP);
    } else if (BUTTONCLICKEDSKIN && int64_t{x2} - x1 > WIDEBUTTON) {
      PUTSKIN_BUTTON(x1, y1, x2, y2, BUTTONCLICKEDSKIN, BUTTONCLICKEDSKINTRANSP);
    } else {
      CLICKED(x1, y1, x2, y2);
    }
  });
}

int32_t CLICKBUTTONSKIN(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TIMAGE& skin) {
  if (!valid_window(h)) return 0;
  const TWINRECORD& w = WIN[h];
  const int32_t zx1 = zone_x(w, x1), zy1 = zone_y(w, y1), zx2 = zone_x(w, x2), zy2 = zone_y(w, y2);
  return track_pressed_look(zx1, zy1, zx2, zy2, [&] {
    const ZoneClip zone(zx1, zy1, zx2, zy2);
    if (!zone.empty && skin) gravlin::PUTIMAGECLIP(zx1, zy1, skin);
  }) ? 1 : 0;
}

bool CLICKBUTTONEX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t h, int32_t n) {
  if (!valid_window(h)) return false;
  TWINRECORD& w = WIN[h];
  const int16_t button = static_cast<int16_t>(n);
  const auto press = [&](int16_t shown) {
    w.PRESSEDOBJ = shown;
    REDRAWWINDOW(h);
  };
  press(button);
  os::DELAY(PRESSEDLOOK_MS);
  int32_t lastx, lasty;
  mouse::GETCOORDS(lastx, lasty);
  const bool released = detail::while_held([&] {
    int32_t x, y;
    mouse::GETCOORDS(x, y);
    if (x == lastx && y == lasty) return;
    const bool over = x1 <= x && x <= x2 && y1 <= y && y <= y2;
    if (over && w.PRESSEDOBJ != button) press(button);
    if (!over && w.PRESSEDOBJ != 0) press(0);
    lastx = x;
    lasty = y;
  });
  bool result = false;
  if (w.PRESSEDOBJ != 0) {
    press(0);
    result = released;
  }
  os::DELAY(PRESSEDLOOK_MS);
  return result;
}

void CLICKEDMOVEBAR(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& pos, int16_t min, int16_t& max,
                    uint16_t h, TMOVEBARPROC proc, bool clientonly) {
  if (pos > max || max <= min) return;
  const Bar bar{x1, y1, x2, y2, int64_t{y2} - y1 < int64_t{x2} - x1};
  const auto redraw = [&] {
    if (proc) {
      proc(x1, y1, x2, y2);
      return;
    }
    if (clientonly) REDRAWCLIENTONLY = true;
    REDRAWWINDOW(h);
    REDRAWCLIENTONLY = false;
  };
  const auto show_step = [&] {
    SHOWPARTAFTERREDRAW = false;
    redraw();
    if (h != 0) show_window(h);
  };

  int32_t step = 0;
  if (bar.pointer_within(bar.lo(), bar.lo() + ARROWLENGTH - 1)) step = -1;
  else if (bar.pointer_within(bar.hi() - (ARROWLENGTH - 1), bar.hi())) step = +1;
  if (step != 0) {
    os::PROCESSMESSAGESNOWAIT();
    DISABLEMOVEBARCLICK = false;
    const int16_t start = pos;
    bool first = true;
    const bool released = detail::modal_loop(
        [&] {
          set_position(pos, int64_t{pos} + step, min, max);
          if (!first && step > -ARROWSTEPLIMIT && step < ARROWSTEPLIMIT) step += step < 0 ? -1 : 1;
          show_step();
          os::DELAY(first ? ARROWFIRST_MS : ARROWREPEAT_MS);
          first = false;
          return mouse::BUTTONDOWN(1);
        },
        os::PROCESSMESSAGESNOWAIT);
    DISABLEMOVEBARCLICK = true;
    if (!released) pos = start;
    redraw();
    return;
  }

  const int64_t first = bar.lo() + TRACKINSET, last = bar.hi() - TRACKINSET;
  if (!bar.pointer_within(first, last)) return;
  const detail::TKNOBPLACE knob = detail::place_knob(first, last - first + 1, pos, min, max);
  if (bar.pointer_within(first, knob.first - 1)) {
    set_position(pos, int64_t{pos} - PAGESTEP, min, max);
    redraw();
    return;
  }
  if (bar.pointer_within(knob.last + 1, last)) {
    set_position(pos, int64_t{pos} + PAGESTEP, min, max);
    redraw();
    return;
  }

  // The knob follows the pointer's distance from where it was pressed.
  os::PROCESSMESSAGESNOWAIT();
  int32_t sx, sy;
  mouse::GETCOORDS(sx, sy);
  const int16_t start = pos;
  const bool released = detail::while_held([&] {
    int32_t mx, my;
    mouse::GETCOORDS(mx, my);
    const int64_t moved = bar.along(sx, sy) - bar.along(mx, my);
    const int16_t before = pos;
    set_position(pos, int64_t{start} - round_even(knob.perpixel * static_cast<float>(moved)), min, max);
    if (moved == 0 && pos == before) return;  // back on the press column the knob is back at its start too
    DISABLEMOVEBARCLICK = true;
    show_step();
    DISABLEMOVEBARCLICK = false;
  });
  if (!released) {
    pos = start;
    redraw();
  }
}

void CLICKEDLISTBOX(int32_t mx, int32_t my, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t& sel,
                    int32_t count, int32_t itemh, int16_t& scroll, int16_t& maxscroll, uint16_t flags, uint16_t h) {
  int64_t right = x2;
  if ((flags & LB_SCROLLBAR) || maxscroll > 0) {
    if (int64_t{mx} >= right - (ARROWLENGTH - 1))
      CLICKEDMOVEBAR(saturate32(right - (ARROWLENGTH - 1)), y1, x2, y2, scroll, 0, maxscroll, h, nullptr, false);
    right -= TRACKINSET;
  }
  if (itemh <= 0 || count <= 0) return;
  if (mx < int64_t{x1} + 2 || mx > right - 2) return;
  // Item n spans origin + (n - 1) * itemh .. origin + n * itemh - 1.
  const int64_t origin = int64_t{y1} + 2 - scroll;
  if (my < origin) return;
  const int64_t n = (my - origin) / itemh + 1;
  if (n <= count) sel = static_cast<uint16_t>(n);
}

}  // namespace desktop

// Keeping the pointer and the windows in step: the pointer shape that fits
// the spot under it, and the hover highlight of buttons.
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"

namespace desktop {

namespace {

bool is_panel(uint16_t h) { return (WIN[h].FLAGS & WF_PANEL) != 0; }

bool contains(const TWINRECORD& w, int32_t x, int32_t y) { return w.X1 <= x && x <= w.X2 && w.Y1 <= y && y <= w.Y2; }

// The window the pointer is over: a panel before any normal window, then
// the highest gravity, then the higher handle (unlike WINDOWINSIDE, which
// takes the lower one among equal gravities).
uint16_t window_under(int32_t x, int32_t y) {
  uint16_t best = 0;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    if (!detail::window_visible(h) || !contains(WIN[h], x, y)) continue;
    if (best == 0 || (is_panel(h) && !is_panel(best)) ||
        (is_panel(h) == is_panel(best) && WIN[h].GRAVITY >= WIN[best].GRAVITY))
      best = h;
  }
  return best;
}

bool on_desktop(int32_t x, int32_t y) { return BACKX1 <= x && x <= BACKX2 && BACKY1 <= y && y <= BACKY2; }

bool is_button(uint8_t kind) { return kind >= OBJ_BUTTON && kind <= OBJ_BUTTONACTIONPARAM; }

// What the object list says about the spot.
struct Spot {
  uint32_t shape = 0;   // 0: no object asked for one
  int16_t button = 0;   // the button under the pointer, 0 for none
};

// The shown objects under the pointer, in list order: a later shape area
// wins over an earlier one, and so does a later button.
Spot read_objects(uint16_t h, int32_t mx, int32_t my, bool hover) {
  TWINRECORD& w = WIN[h];
  int32_t cx1, cy1, cx2, cy2;
  CLIENTRECT(h, w.X1, w.Y1, w.X2, w.Y2, cx1, cy1, cx2, cy2);
  TOBJWALK walk;
  STARTOBJECTWALK(walk, w.OBJECTS, w.OBJSIZE, cx1, cy1, cx2, cy2, TWALKPOLICY{false, false});
  Spot spot;
  TOBJECT o;
  while (NEXTOBJECT(walk, o)) {
    if (o.STEP != TWALKSTEP::OBJECT) continue;
    if (!(o.X1 <= mx && mx <= o.X2 && o.Y1 <= my && my <= o.Y2)) continue;
    const uint8_t kind = o.HEAD.KIND;
    if (is_button(kind)) {
      if (hover) spot.button = static_cast<int16_t>(o.BUTTON);
    } else if (kind == OBJ_MOUSECURSOR) {
      TTAILREADER t = READTAIL(o.REC);
      if (const auto* shape = static_cast<const uint32_t*>(t.ADDR())) spot.shape = *shape;
    } else if (kind == OBJ_MOUSECURSOR_AREAPROC) {
      TTAILREADER t = READTAIL(o.REC);
      const auto proc = t.PROC<TOBJAREAPROC>();
      if (proc == nullptr) continue;
      LASTREDRAWHANDLE = h;
      if (o.HEAD.FLAGS & 0x1)
        proc(mx - o.X1, my - o.Y1, spot.shape);
      else
        proc(mx, my, spot.shape);
      // A routine that closed the window or gave it a new list ends the walk.
      if (!w.USED || w.OBJECTS != walk.LIST) break;
    }
  }
  return spot;
}

bool within(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// The resize zones of a resizable window's outer rectangle, each later test
// overriding an earlier one; shape is left alone off the zones.
void border_shape(const TWINRECORD& w, int32_t x, int32_t y, uint32_t& shape) {
  const int32_t x1 = w.X1, y1 = w.Y1, x2 = w.X2, y2 = w.Y2;
  if (w.MINXSIZE != w.MAXXSIZE &&
      (within(x, y, x2 - 2, y1 + 3, x2, y2 - 3) || within(x, y, x1, y1 + 3, x1 + 3, y2 - 3)))
    shape = CURSOR_SIZEWE;
  if (w.MINYSIZE != w.MAXYSIZE &&
      (within(x, y, x1 + 3, y2 - 2, x2 - 3, y2) || within(x, y, x1 + 3, y1, x2 - 3, y1 + 3)))
    shape = CURSOR_SIZENS;
  if (within(x, y, x2 - 2, y2 - 2, x2, y2) || within(x, y, x1, y1, x1 + 2, y1 + 2)) shape = CURSOR_SIZENWSE;
  if (within(x, y, x1, y2 - 2, x1 + 2, y2) || within(x, y, x2 - 2, y1, x2, y1 + 2)) shape = CURSOR_SIZENESW;
}

void set_hovered(uint16_t h, int16_t button) {
  if (WIN[h].OVEROBJ == button) return;
  WIN[h].OVEROBJ = button;
  REDRAWWINDOW(h);
}

// Hover tracking off for one call: object drawing and area routines see
// MOUSEOVER_HILIGHT false until it ends.
class HoverOff {
 public:
  explicit HoverOff(bool off) : saved_(MOUSEOVER_HILIGHT) {
    if (off) MOUSEOVER_HILIGHT = false;
  }
  ~HoverOff() { MOUSEOVER_HILIGHT = saved_; }
  HoverOff(const HoverOff&) = delete;
  HoverOff& operator=(const HoverOff&) = delete;

 private:
  bool saved_;
};

}  // namespace

void CHECK_WIN_CURSOR(bool hover) {
  const HoverOff off(!hover);
  hover = MOUSEOVER_HILIGHT;
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  const uint16_t h = on_desktop(mx, my) ? window_under(mx, my) : 0;

  int16_t button = 0;
  if (h == 0 || WIN[h].OBJECTS == nullptr || WIN[h].COLLAPSED) {
    os::SETCURSOR(CURSOR_NORMAL);
  } else {
    Spot spot = read_objects(h, mx, my, hover);
    if (WIN[h].FLAGS & WF_RESIZE) border_shape(WIN[h], mx, my, spot.shape);
    os::SETCURSOR(spot.shape != 0 ? spot.shape : CURSOR_NORMAL);
    button = spot.button;
  }

  if (!hover) return;
  // One redraw per window whose hovered button changed; at most one window
  // keeps a hovered button.
  if (h != 0) set_hovered(h, button);
  for (uint16_t i = 1; i <= MAXWINDOWS; ++i)
    if (i != h && WIN[i].USED && WIN[i].OVEROBJ != 0) set_hovered(i, 0);
}

}  // namespace desktop

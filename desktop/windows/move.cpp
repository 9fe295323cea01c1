// Moving and resizing windows with the pointer, as an outline or live;
// the title double click that maximises and restores; minimising to the task
// bar and collapsing panels.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "desktop/internal.h"
#include "desktop/windows/windows.h"

namespace desktop {

constinit bool MOVEDOUBLECLICK;
constinit int32_t MOVEDOUBLECLICKX, MOVEDOUBLECLICKY;
constinit uint32_t MOVEDOUBLECLICKTIME;

namespace {

void* malloc_block(size_t bytes) { return std::malloc(bytes); }

}  // namespace

constinit detail::TBLOCKALLOC detail::MOVEBLOCKALLOC = malloc_block;

namespace {

using detail::ClipScope;

inline constexpr uint32_t CURSOR_ARROW = 1, CURSOR_RESIZE = 12;

struct Rect {
  int32_t x1, y1, x2, y2;
  bool empty() const { return x2 < x1 || y2 < y1; }
  bool operator==(const Rect&) const = default;
};

Rect rect_of(const TWINRECORD& w) { return {w.X1, w.Y1, w.X2, w.Y2}; }
void set_rect(TWINRECORD& w, const Rect& r) { w.X1 = r.x1, w.Y1 = r.y1, w.X2 = r.x2, w.Y2 = r.y2; }
Rect intersect(const Rect& a, const Rect& b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}
Rect bounding(const Rect& a, const Rect& b) {
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}
Rect maximum_rect() { return {WMAXX1, WMAXY1, WMAXX2, WMAXY2}; }
// What a live drag can change: the desktop area, as far as it is on the screen.
Rect snapshot_area() { return intersect({BACKX1, BACKY1, BACKX2, BACKY2}, {0, 0, gravlin::GETMAXX, gravlin::GETMAXY}); }

bool is_open(uint16_t h) { return h >= 1 && h <= MAXWINDOWS && WIN[h].USED; }
bool is_panel(uint16_t h) { return (WIN[h].FLAGS & WF_PANEL) != 0; }

void present(const Rect& r) {
  if (!r.empty()) gravlin::SHOWVIRTUALPART(r.x1, r.y1, r.x2, r.y2);
}

// ------------------------------------------------------------ drag loop

enum class Outcome : uint8_t { DONE, CANCELLED };

// How a drag ends: the left button released (a held drag), the next left
// press (a drag started from the window menu), or a quit request, which
// cancels it. Each pass waits in the pump for the next event.
class Drag {
 public:
  explicit Drag(bool whileheld) : whileheld_(whileheld), presses_(os::MOUSEPRESSES[1]) {
    if (!whileheld_) mouse::BUTTONNEWPRESS(1);  // the press that started it is not its end
    x_ = os::MOUSEX, y_ = os::MOUSEY;
  }

  // Runs follow(x, y) whenever the pointer moved, and once more on the
  // ending pass when always_at_end; returns how the drag ended.
  template <class Follow>
  Outcome run(Follow follow, bool always_at_end) {
    if (os::APPQUIT) return Outcome::CANCELLED;
    if (whileheld_ && !os::BUTTONISDOWN(1)) return Outcome::DONE;  // already up: no wait
    const bool finished = detail::modal_loop([&] {
      const bool done = whileheld_ ? released() : mouse::BUTTONNEWPRESS(1);
      if (os::APPQUIT) return false;
      const bool moved = os::MOUSEX != x_ || os::MOUSEY != y_;
      x_ = os::MOUSEX, y_ = os::MOUSEY;
      if (moved || (always_at_end && done)) follow(x_, y_);
      return !done;
    });
    return finished && !os::APPQUIT ? Outcome::DONE : Outcome::CANCELLED;
  }

 private:
  // A held drag is over when the button is up, or when it was pressed anew:
  // then it was let go in between, as when a quick click's release and the
  // next press reach the pump together. That press is left to the caller.
  bool released() const { return !os::BUTTONISDOWN(1) || os::MOUSEPRESSES[1] != presses_; }

  bool whileheld_;
  uint32_t presses_;
  int32_t x_, y_;
};

// The press that starts a drag: where the pointer was, and the rectangle.
struct Start {
  int32_t px, py;
  Rect rect;
  uint32_t time;
};

Start start_of(const TWINRECORD& w) { return {os::MOUSEX, os::MOUSEY, rect_of(w), os::TIMER()}; }

// The rectangle moved with the pointer; a panel docks to the others.
Rect moved_rect(uint16_t h, const Start& s, int32_t mx, int32_t my) {
  Rect r{s.rect.x1 + mx - s.px, s.rect.y1 + my - s.py, s.rect.x2 + mx - s.px, s.rect.y2 + my - s.py};
  if (is_panel(h)) CHECK_WIN_SHIFT(h, r.x1, r.y1, r.x2, r.y2);
  return r;
}

// ----------------------------------------------------- owned blocks

// A block from MOVEBLOCKALLOC, freed on every way out; empty when the size
// does not fit an image block or the allocation failed.
class Block {
 public:
  explicit Block(int64_t bytes) {
    if (bytes > 0 && bytes <= INT32_MAX) p_ = detail::MOVEBLOCKALLOC(static_cast<size_t>(bytes));
  }
  ~Block() { std::free(p_); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  void* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  void* p_ = nullptr;
};

int64_t image_bytes(const Rect& r) {
  return (int64_t{r.x2} - r.x1 + 1) * (int64_t{r.y2} - r.y1 + 1) * gravlin::BYTESPERPIXEL + gravlin::IMAGEHEADER;
}

// The window as the next redraw will draw it: a resizable one smaller than
// its minimum grows first, so its picture is sized for what is drawn.
void grow_to_minimum(TWINRECORD& w) {
  if (!(w.FLAGS & WF_RESIZE) || w.COLLAPSED) return;
  if (w.X2 - w.X1 < w.MINXSIZE) w.X2 = w.X1 + w.MINXSIZE - 1;
  if (w.Y2 - w.Y1 < w.MINYSIZE) w.Y2 = w.Y1 + w.MINYSIZE - 1;
}

// The desktop repainted without window h, nothing presented.
void take_out(uint16_t h) {
  TWINRECORD& w = WIN[h];
  w.USED = false;
  REDRAWWINDOWS_SHOW = false;
  REDRAWWINDOWS_PART(w.X1, w.Y1, w.X2, w.Y2);
  REDRAWWINDOWS_SHOW = true;
  w.USED = true;
}

// One live step: the desktop without the window put back over the union of
// the old and the new rectangle, the window drawn at its new place, the
// union presented once.
void live_step(uint16_t h, const Rect& old, const void* snapshot, const Rect& area) {
  TWINRECORD& w = WIN[h];
  grow_to_minimum(w);  // as the redraw would, so the union holds all it draws
  const Rect u = intersect(bounding(old, rect_of(w)), area);
  if (u.empty()) return;
  {
    const ClipScope clip(u.x1, u.y1, u.x2, u.y2);
    gravlin::PUTIMAGECLIP(area.x1, area.y1, snapshot);
  }
  SHOWPARTAFTERREDRAW = false;
  REDRAWWINDOW(h);
  SHOWPARTAFTERREDRAW = true;
  present(u);
}

// ------------------------------------------------------ double click

// Kept rectangles of maximised windows, per slot.
struct Kept {
  bool set;
  Rect rect;
};
std::array<Kept, MAXWINDOWS + 1> kept{};

// A still press on the title: the first of a pair is remembered; the second
// at the same pixel within the time limit maximises or restores a window,
// or collapses or expands a panel.
void double_click(uint16_t h, const Start& s) {
  const bool second = MOVEDOUBLECLICK && s.px == MOVEDOUBLECLICKX && s.py == MOVEDOUBLECLICKY &&
                      s.time - MOVEDOUBLECLICKTIME <= DOUBLECLICKLIMIT_MS;
  if (!second) {
    MOVEDOUBLECLICK = true;
    MOVEDOUBLECLICKX = s.px, MOVEDOUBLECLICKY = s.py;
    MOVEDOUBLECLICKTIME = s.time;
    return;
  }
  MOVEDOUBLECLICK = false;
  const uint32_t flags = WIN[h].FLAGS;
  if (is_panel(h)) {
    if (flags & WF_MINIMIZE) MINIMIZEWINDOW(h);
  } else if (flags & WF_MAXIMIZE) {
    if (detail::is_maximized(h))
      detail::restore_window_size(h);
    else
      detail::maximize_window(h);
  }
}

// After a drag: a window that did not move counts its press towards a
// double click; one that moved (or a cancelled drag) ends any pair.
void after_move(uint16_t h, const Start& s, Outcome outcome) {
  const TWINRECORD& w = WIN[h];
  if (outcome == Outcome::DONE && w.X1 == s.rect.x1 && w.Y1 == s.rect.y1)
    double_click(h, s);
  else
    MOVEDOUBLECLICK = false;
  ANALYZEWINDOWS();
}

// ------------------------------------------------------------ the moves

Outcome outline_move(uint16_t h, bool whileheld, const Start& s) {
  TWINRECORD& w = WIN[h];
  Drag drag(whileheld);
  gravlin::STORERECTANGLE(w.X1, w.Y1, w.X2, w.Y2);
  const Outcome outcome = drag.run(
      [&](int32_t mx, int32_t my) {
        set_rect(w, moved_rect(h, s, mx, my));
        gravlin::STORERECTANGLE(w.X1, w.Y1, w.X2, w.Y2);
      },
      false);
  if (outcome == Outcome::CANCELLED) set_rect(w, s.rect);
  gravlin::RESTORERECTANGLE();
  REDRAWWINDOWS();
  return outcome;
}

// The minimum size rule of a resize; min is at least 1 so no rectangle is
// ever reversed.
void keep_minimum(Rect& r, const TWINRECORD& w, bool keepleft, bool keeptop) {
  const int32_t minx = std::max<int32_t>(w.MINXSIZE, 1), miny = std::max<int32_t>(w.MINYSIZE, 1);
  if (r.x2 - r.x1 + 1 < minx) {
    if (keepleft)
      r.x2 = r.x1 + minx - 1;
    else
      r.x1 = r.x2 - minx + 1;
  }
  if (r.y2 - r.y1 + 1 < miny) {
    if (keeptop)
      r.y2 = r.y1 + miny - 1;
    else
      r.y1 = r.y2 - miny + 1;
  }
}

struct Edges {
  bool left, top, right, bottom, relative;  // kept edges; how the free ones follow
};

// A dimension whose minimum is its maximum cannot change.
Edges locked_edges(const TWINRECORD& w, Edges e) {
  if (w.MINXSIZE == w.MAXXSIZE) e.left = e.right = true;
  if (w.MINYSIZE == w.MAXYSIZE) e.top = e.bottom = true;
  return e;
}

Rect resized_rect(const TWINRECORD& w, const Start& s, const Edges& e, int32_t mx, int32_t my) {
  const Rect& o = s.rect;
  const int32_t dx = mx - s.px, dy = my - s.py;
  Rect r = o;
  if (!e.left) r.x1 = e.relative ? o.x1 + dx : mx;
  if (!e.top) r.y1 = e.relative ? o.y1 + dy : my;
  if (!e.right) r.x2 = e.relative ? o.x2 + dx : mx;
  if (!e.bottom) r.y2 = e.relative ? o.y2 + dy : my;
  keep_minimum(r, w, e.left, e.top);
  return r;
}

void outline_resize(uint16_t h, bool whileheld, const Edges& edges) {
  TWINRECORD& w = WIN[h];
  if (!whileheld) os::SETCURSOR(CURSOR_RESIZE);
  gravlin::STORERECTANGLE(w.X1, w.Y1, w.X2, w.Y2);
  const Edges e = locked_edges(w, edges);
  const Start s = start_of(w);
  Drag drag(whileheld);
  const Outcome outcome = drag.run(
      [&](int32_t mx, int32_t my) {
        set_rect(w, resized_rect(w, s, e, mx, my));
        gravlin::STORERECTANGLE(w.X1, w.Y1, w.X2, w.Y2);
      },
      false);
  if (outcome == Outcome::CANCELLED) set_rect(w, s.rect);
  gravlin::RESTORERECTANGLE();
  os::SETCURSOR(CURSOR_ARROW);
  REDRAWWINDOWS();
}

}  // namespace

void MOVEWINDOW(uint16_t h, bool whileheld) {
  if (!is_open(h) || (WIN[h].FLAGS & WF_FIXED)) return;
  if (SMOOTHMOVE) return MOVEWINDOW_SMOOTH(h, whileheld);
  const Start s = start_of(WIN[h]);
  after_move(h, s, outline_move(h, whileheld, s));
}

void MOVEWINDOW_SMOOTH(uint16_t h, bool whileheld) {
  if (!is_open(h) || (WIN[h].FLAGS & WF_FIXED)) return;
  TWINRECORD& w = WIN[h];
  grow_to_minimum(w);
  const Start s = start_of(w);
  const Rect area = snapshot_area();
  Block snapshot(area.empty() ? 0 : image_bytes(area));
  Block picture(image_bytes(s.rect));
  if (!snapshot || !picture) return after_move(h, s, outline_move(h, whileheld, s));

  take_out(h);
  gravlin::GETIMAGE(area.x1, area.y1, area.x2, area.y2, snapshot.get());
  STOREWINDOWBITMAP = true;
  WINDOWBITMAPHANDLE = h;
  WINDOWBITMAP = picture.get();

  Drag drag(whileheld);
  Rect old = s.rect;
  const Outcome outcome = drag.run(
      [&](int32_t mx, int32_t my) {
        set_rect(w, moved_rect(h, s, mx, my));
        live_step(h, old, snapshot.get(), area);
        old = rect_of(w);
      },
      true);
  if (outcome == Outcome::CANCELLED) {
    set_rect(w, s.rect);
    live_step(h, old, snapshot.get(), area);
  }
  WINDOWBITMAP = nullptr;
  STOREWINDOWBITMAP = false;
  WINDOWBITMAPHANDLE = 0;
  REDRAWWINDOW(h);
  after_move(h, s, outcome);
}

void RESIZEWINDOW(uint16_t h, bool whileheld, bool keepleft, bool keeptop, bool keepright, bool keepbottom,
                  bool relative) {
  if (!is_open(h)) return;
  if (SMOOTHMOVE) return RESIZEWINDOW_SMOOTH(h, whileheld, keepleft, keeptop, keepright, keepbottom, relative);
  outline_resize(h, whileheld, {keepleft, keeptop, keepright, keepbottom, relative});
}

// The cursor is left as the resize set it.
void RESIZEWINDOW_SMOOTH(uint16_t h, bool whileheld, bool keepleft, bool keeptop, bool keepright, bool keepbottom,
                         bool relative) {
  if (!is_open(h)) return;
  TWINRECORD& w = WIN[h];
  const Rect area = snapshot_area();
  Block snapshot(area.empty() ? 0 : image_bytes(area));
  if (!snapshot) return outline_resize(h, whileheld, {keepleft, keeptop, keepright, keepbottom, relative});

  take_out(h);
  gravlin::GETIMAGE(area.x1, area.y1, area.x2, area.y2, snapshot.get());
  if (!whileheld) os::SETCURSOR(CURSOR_RESIZE);
  const Edges e = locked_edges(w, {keepleft, keeptop, keepright, keepbottom, relative});
  const Start s = start_of(w);
  Drag drag(whileheld);
  Rect old = s.rect;
  const Outcome outcome = drag.run(
      [&](int32_t mx, int32_t my) {
        set_rect(w, resized_rect(w, s, e, mx, my));
        live_step(h, old, snapshot.get(), area);
        old = rect_of(w);
      },
      false);
  if (outcome == Outcome::CANCELLED) {
    set_rect(w, s.rect);
    live_step(h, old, snapshot.get(), area);
  }
  REDRAWWINDOW(h);
}

// ------------------------------------------------------ minimise

void MINIMIZEWINDOW(uint16_t h) {
  if (!is_open(h)) return;
  TWINRECORD& w = WIN[h];
  if (is_panel(h)) {
    if (w.COLLAPSED) {
      w.COLLAPSED = false;
      w.X1 = w.X2 - w.EXPANDEDWIDTH;
      CHECK_WIN_COORDS(w.X1, w.Y1, w.X2, w.Y2);
      REDRAWWINDOWS_PART(w.X1, w.Y1, w.X2, w.Y2);
    } else {
      const Rect old = rect_of(w);
      w.COLLAPSED = true;
      w.EXPANDEDWIDTH = w.X2 - w.X1;
      if (w.X1 == BACKX1)
        w.X2 = w.X1 + COLLAPSEDWIDTH - 1;
      else
        w.X1 = w.X2 - (COLLAPSEDWIDTH - 1);
      REDRAWWINDOWS_PART(old.x1, old.y1, old.x2, old.y2);
    }
    return;
  }
  w.MINIMIZED = true;
  REDRAWWINDOWS_PART(w.X1, w.Y1, w.X2, w.Y2);
  ACTIVEWINDOW = 0;
  SETACTIVEWINDOW(FINDTOPWINDOW());
}

void RESTOREMINIMIZED(uint16_t h) {
  if (!is_open(h)) return;
  if (is_panel(h)) return MINIMIZEWINDOW(h);
  TWINRECORD& w = WIN[h];
  w.MINIMIZED = false;
  SETACTIVEWINDOW(h);
  REDRAWWINDOWS_PART(w.X1, w.Y1, w.X2, w.Y2);
}

// ---------------------------------------------------- maximise, restore

bool detail::is_maximized(uint16_t h) { return is_open(h) && rect_of(WIN[h]) == maximum_rect(); }

void detail::maximize_window(uint16_t h) {
  if (!is_open(h)) return;
  TWINRECORD& w = WIN[h];
  kept[h] = {true, rect_of(w)};
  set_rect(w, maximum_rect());
  REDRAWWINDOW(h);
}

void detail::restore_window_size(uint16_t h) {
  if (!is_open(h)) return;
  TWINRECORD& w = WIN[h];
  const Kept k = kept[h];
  kept[h] = {};
  if (!w.RESTORESIZEPROC && k.set) {
    set_rect(w, k.rect);
    REDRAWWINDOWS();
    return;
  }
  int32_t xsize = w.X2 - w.X1 + 1, ysize = w.Y2 - w.Y1 + 1;
  if (w.RESTORESIZEPROC) w.RESTORESIZEPROC(h, xsize, ysize);
  CENTERDISTORTION = true;
  CENTERWINDOW(xsize, ysize, w.X1, w.Y1, w.X2, w.Y2);
  REDRAWWINDOWS();
}

void PLACEWINDOW(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (h < 1 || h > MAXWINDOWS || !WIN[h].USED) return;
  TWINRECORD& w = WIN[h];
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  x2 = std::max(x2, x1 + w.MINXSIZE - 1);
  y2 = std::max(y2, y1 + w.MINYSIZE - 1);
  const int32_t ox1 = w.X1, oy1 = w.Y1, ox2 = w.X2, oy2 = w.Y2;
  w.X1 = x1, w.Y1 = y1, w.X2 = x2, w.Y2 = y2;
  if (!detail::window_visible(h)) return;
  // What the window left, then the window where it is now.
  REDRAWWINDOWS_PART(ox1, oy1, ox2, oy2);
  REDRAWWINDOWS_PART(x1, y1, x2, y2);
}

}  // namespace desktop

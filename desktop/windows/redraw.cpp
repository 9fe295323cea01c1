// The desktop redraw: a window is drawn where it is visible, through a mask
// of the parts that windows above it and the screen and desktop edges leave
// showing; the background around the windows; regions with every window in
// them; drop shadows; the background procedures.
#include <algorithm>
#include <cstring>
#include <vector>

#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/windows/parts.h"
#include "desktop/windows/windows.h"

namespace desktop {

constinit bool DESKTOP_BUSY;
constinit bool REDRAWCLIENTONLY;
constinit uint16_t REDRAWHIGHERHANDLE;
constinit TIMAGE WINDOWBITMAP;
constinit uint16_t WINDOWBITMAPHANDLE;
constinit bool STOREWINDOWBITMAP;
constinit TWINPROC* BACKPROC;
constinit int32_t BACKPROCS;
constinit int16_t DESKTOP_SCROLLING_X, DESKTOP_SCROLLING_Y, DESKTOP_SCROLLING_XOLD, DESKTOP_SCROLLING_YOLD,
    DESKTOP_SCROLLING_XMAX, DESKTOP_SCROLLING_YMAX;

namespace {

using detail::ClipScope;

struct Rect {
  int32_t x1, y1, x2, y2;
  bool empty() const { return x2 < x1 || y2 < y1; }
  bool operator==(const Rect&) const = default;
};

Rect intersect(const Rect& a, const Rect& b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}
bool overlaps(const Rect& a, const Rect& b) { return a.x1 <= b.x2 && a.x2 >= b.x1 && a.y1 <= b.y2 && a.y2 >= b.y1; }
Rect rect_of(const TWINRECORD& w) { return {w.X1, w.Y1, w.X2, w.Y2}; }
Rect desktop_area() { return {BACKX1, BACKY1, BACKX2, BACKY2}; }
Rect screen_area() { return {0, 0, gravlin::GETMAXX, gravlin::GETMAXY}; }
bool is_panel(uint16_t h) { return (WIN[h].FLAGS & WF_PANEL) != 0; }

void present(const Rect& r) { gravlin::SHOWVIRTUALPART(r.x1, r.y1, r.x2, r.y2); }

// The client area of a framed window, relative to its own top-left corner
// (w and ht its outer size); a frameless window is all client.
Rect client_area(uint32_t flags, int32_t w, int32_t ht) {
  if (flags & WF_NOFRAME) return {0, 0, w - 1, ht - 1};
  return {WINSIZELEFT + WINFRAME, WINSIZETOP + WINCLIENTTOP, w - 1 - WINSIZERIGHT - WINFRAME,
          ht - 1 - WINSIZEBOTTOM - WINFRAME};
}

// ------------------------------------------------------- deferred requests
// A redraw asked for while one is drawing (from a routine the drawing calls)
// cannot run inside it: the buffer and the mask are taken. It is queued and
// done when the outermost redraw ends.

enum class Request : uint8_t { WINDOW, WINDOWEX, BACKGROUND, PART, SHADOWS };

struct Deferred {
  Request kind;
  uint16_t h;
  Rect area;
  bool show, clientonly;
  bool operator==(const Deferred&) const = default;
};

// Requests that keep asking for themselves stop after this many rounds.
inline constexpr int32_t DRAINROUNDS = 16;

std::vector<Deferred> deferred;
bool draining = false;

void defer(Request kind, uint16_t h, Rect area = {}) {
  const Deferred d{kind, h, area, SHOWPARTAFTERREDRAW, REDRAWCLIENTONLY};
  if (std::find(deferred.begin(), deferred.end(), d) == deferred.end()) deferred.push_back(d);
}

void run(const Deferred& d) {
  SHOWPARTAFTERREDRAW = d.show;
  REDRAWCLIENTONLY = d.clientonly;
  switch (d.kind) {
    case Request::WINDOW: REDRAWWINDOW(d.h); break;
    case Request::WINDOWEX: REDRAWWINDOWEX(d.h); break;
    case Request::BACKGROUND: REDRAWBACKGROUND(d.area.x1, d.area.y1, d.area.x2, d.area.y2); break;
    case Request::PART: REDRAWWINDOWS_PART(d.area.x1, d.area.y1, d.area.x2, d.area.y2); break;
    case Request::SHADOWS: REDRAWWINDOW_SHADOWS(d.h); break;
  }
}

void drain() {
  if (draining || deferred.empty()) return;
  draining = true;
  const bool clientonly = REDRAWCLIENTONLY;
  for (int32_t round = 0; round < DRAINROUNDS && !deferred.empty(); ++round) {
    std::vector<Deferred> now;
    now.swap(deferred);
    for (const Deferred& d : now) run(d);
  }
  deferred.clear();
  REDRAWCLIENTONLY = clientonly;
  SHOWPARTAFTERREDRAW = true;
  draining = false;
}

// DESKTOP_BUSY for one redraw; its end runs what was asked for meanwhile.
struct BusyScope {
  BusyScope() { DESKTOP_BUSY = true; }
  ~BusyScope() {
    DESKTOP_BUSY = false;
    drain();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

// ------------------------------------------------------------------ masks

// The visible-part mask of an area w x ht, started by its first cut. Cuts are
// in area coordinates.
struct Mask {
  int32_t w, ht;
  bool started = false;
  void cut(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!started) gravlin::INITVIRTUALMASK(w, ht);
    started = true;
    gravlin::DRAWBAR_MASK(x1, y1, x2, y2, 1);
  }
};

// The row of a dialog-style-2 title right of the tab shows the desktop.
void cut_title_tab(uint16_t h, Mask& mask) {
  TWINRECORD& w = WIN[h];
  const SHORTSTRING title = w.TITLEPROC ? w.TITLEPROC(h) : w.TITLE;
  const int32_t span = w.X2 - w.X1;
  // Measured as the title bar draws it: font 1, literally.
  const int32_t font = ACTIVEFONT;
  ACTIVEFONT = 1;
  w.TITLEWIDTH = std::min(XFGETTEXTLENGTH(title, LITERALTEXT) + 60, span);
  ACTIVEFONT = font;
  if (w.TITLEWIDTH >= span) return;
  const int32_t bottom = WINTITLESKIN ? gravlin::IMAGEYSIZE(WINTITLESKIN) - 1 : 17;
  mask.cut(w.TITLEWIDTH + 1, 0, span, bottom);
}

// Everything of the area r (screen coordinates, of size mask.w x mask.ht)
// that lies outside the edges e.
void cut_outside(const Rect& r, const Rect& e, Mask& mask) {
  if (r.x1 < e.x1) mask.cut(-1, 0, e.x1 - r.x1 - 1, mask.ht - 1);
  if (r.y1 < e.y1) mask.cut(0, -1, mask.w - 1, e.y1 - r.y1 - 1);
  if (r.x2 > e.x2) mask.cut(e.x2 - r.x1 + 1, 0, mask.w, mask.ht - 1);
  if (r.y2 > e.y2) mask.cut(0, e.y2 - r.y1 + 1, mask.w - 1, mask.ht);
}

// Where a window can show: the screen for a fixed one, else the part of it
// inside the desktop area.
Rect shown_area(const TWINRECORD& w) {
  const Rect r = intersect(rect_of(w), screen_area());
  return (w.FLAGS & WF_FIXED) ? r : intersect(r, desktop_area());
}

// True when the rectangles cover all of r. Each piece of r left beside the
// first rectangle over it is tried against the ones after that, as the mask
// would split it, but depth first: the first piece nothing covers answers.
// `budget` bounds the pieces tried; an exhausted budget answers false.
bool covered(const Rect& r, const Rect* covers, int32_t n, int32_t& budget) {
  if (--budget < 0) return false;
  for (int32_t k = 0; k < n; ++k) {
    const Rect& c = covers[k];
    if (!overlaps(c, r)) continue;
    const Rect* rest = covers + k + 1;
    const int32_t left = n - k - 1;
    const int32_t y1 = std::max(r.y1, c.y1), y2 = std::min(r.y2, c.y2);
    const Rect pieces[4] = {{r.x1, r.y1, r.x2, c.y1 - 1},
                            {r.x1, y1, c.x1 - 1, y2},
                            {c.x2 + 1, y1, r.x2, y2},
                            {r.x1, c.y2 + 1, r.x2, r.y2}};
    for (const Rect& p : pieces) {
      const Rect q = intersect(p, r);
      if (!q.empty() && !covered(q, rest, left, budget)) return false;
    }
    return true;
  }
  return false;
}

// Pieces a hidden test may try before leaving the answer to the mask.
inline constexpr int32_t COVERBUDGET = 4096;

// What the masks need of the window table, in the order of the stack from
// the top down, kept while one region repaint draws its windows one after
// the other: reading it is far cheaper than the table's large records for
// every window. Drawing that may run application code (objects, a title
// procedure) could change the table: it drops the copy, and the masks read
// the table again from then on.
//
// Windows are found hidden from the top down, each against the windows
// above it that are not hidden themselves: a hidden window lies under
// windows that are above everything it is above, so leaving it out of the
// cuts of the windows below it changes what they show in no pixel, and
// spares them the pieces it would split their masks into.
struct Stacked {
  uint16_t h;
  bool panel;
  uint8_t gravity;
  Rect shown;          // also what the screen and desktop edges leave of it
  bool hidden = false;  // nothing of it shows under the windows above
  int32_t covers = 0;   // the shown windows above it: the first this many of `shown_list`
};

struct StackView {
  std::vector<Stacked> top_down;  // the visible windows
  std::vector<Rect> shown_list;   // the rectangles of the windows not hidden, from the top down
  int32_t at[MAXWINDOWS + 1];     // entry of each visible handle, -1 for the others
  bool valid = true;

  StackView() {
    std::fill(std::begin(at), std::end(at), -1);
    for (uint16_t i = 1; i <= MAXWINDOWS; ++i)
      if (detail::window_visible(i)) top_down.push_back({i, is_panel(i), WIN[i].GRAVITY, shown_area(WIN[i])});
    std::stable_sort(top_down.begin(), top_down.end(), [](const Stacked& a, const Stacked& b) {
      return a.panel != b.panel ? a.panel : a.gravity > b.gravity;
    });
    // Windows of one gravity do not cover each other: each class is tried
    // against the classes above it before any of it joins the list.
    std::vector<Rect> over;
    for (size_t k = 0; k < top_down.size();) {
      size_t end = k;
      while (end < top_down.size() && top_down[end].panel == top_down[k].panel &&
             top_down[end].gravity == top_down[k].gravity)
        ++end;
      const int32_t covers = static_cast<int32_t>(shown_list.size());
      for (size_t i = k; i < end; ++i) {
        Stacked& s = top_down[i];
        at[s.h] = static_cast<int32_t>(i);
        s.covers = covers;
        over.clear();
        for (int32_t c = 0; c < covers; ++c)
          if (overlaps(shown_list[static_cast<size_t>(c)], s.shown)) over.push_back(shown_list[static_cast<size_t>(c)]);
        int32_t budget = COVERBUDGET;
        s.hidden = s.shown.empty() || covered(s.shown, over.data(), static_cast<int32_t>(over.size()), budget);
      }
      for (size_t i = k; i < end; ++i)
        if (!top_down[i].hidden) shown_list.push_back(top_down[i].shown);
      k = end;
    }
  }
  // The redraw itself may grow a window to its minimum size: what was found
  // hidden and what covers what no longer holds.
  void refresh(uint16_t h) {
    for (Stacked& s : top_down)
      if (s.h == h && s.shown != shown_area(WIN[h])) valid = false;
  }
  bool holds(uint16_t h) const { return h <= MAXWINDOWS && at[h] >= 0; }
  const Stacked& of(uint16_t h) const { return top_down[static_cast<size_t>(at[h])]; }
};

StackView* stack_view = nullptr;

// The view for the length of one region repaint; a nested one (a request
// run at the end of a redraw) has its own.
struct StackViewScope {
  StackView view;
  StackView* outer;
  StackViewScope() : outer(stack_view) { stack_view = &view; }
  ~StackViewScope() {
    stack_view = outer;
    if (outer) outer->valid = false;  // the nested repaint ran whatever it ran
  }
  StackViewScope(const StackViewScope&) = delete;
  StackViewScope& operator=(const StackViewScope&) = delete;
};

// A window above covers only what it can show: a fixed window below a
// window cut at the desktop's edge shows beyond that edge. Windows of equal
// gravity do not mask each other: the one drawn last shows.
// The cuts go from the top of the stack down: the highest windows tend to
// take the most, and once nothing is left the rest need not be cut. The
// order changes how the visible part is split into rectangles, not what it
// holds.
void cut_windows_above(uint16_t h, const Rect& r, Mask& mask) {
  auto cut = [&](const Rect& o) {
    mask.cut(o.x1 - r.x1, o.y1 - r.y1, o.x2 - r.x1, o.y2 - r.y1);
    return gravlin::MASKAREAS == 0;
  };
  if (stack_view && stack_view->valid) {
    const bool panel = is_panel(h);
    const uint8_t gravity = WIN[h].GRAVITY;
    for (const Stacked& s : stack_view->top_down) {
      const bool above = s.panel != panel ? s.panel : s.gravity > gravity;
      if (!above) return;  // nor is any below it
      if (s.h != h && !s.shown.empty() && overlaps(s.shown, r) && cut(s.shown)) return;
    }
    return;
  }
  struct Above {
    bool panel;
    uint8_t gravity;
    Rect area;
  };
  Above above[MAXWINDOWS];
  int32_t n = 0;
  for (uint16_t i = 1; i <= MAXWINDOWS; ++i) {
    if (i == h || !overlaps(rect_of(WIN[i]), r) || !detail::window_visible(i) || !detail::window_above(i, h)) continue;
    const Rect o = shown_area(WIN[i]);
    if (!o.empty() && overlaps(o, r)) above[n++] = {is_panel(i), WIN[i].GRAVITY, o};
  }
  std::sort(above, above + n,
            [](const Above& a, const Above& b) { return a.panel != b.panel ? a.panel : a.gravity > b.gravity; });
  for (int32_t k = 0; k < n; ++k)
    if (cut(above[k].area)) return;
}

// The fixed windows skip only the desktop-area cut: the buffer transfer does
// not clip, so the screen's edges are cut for every window.
// With the stack's copy valid, the windows above are its shown ones (the
// hidden cover nothing more), from the top down.
void build_window_mask(uint16_t h, Mask& mask, bool stacked = false) {
  const TWINRECORD& w = WIN[h];
  const Rect r = rect_of(w);
  if (DIALOGSTYLE == 2 && !(w.FLAGS & WF_FIXED)) cut_title_tab(h, mask);
  if (!(w.FLAGS & WF_FIXED)) cut_outside(r, desktop_area(), mask);
  cut_outside(r, screen_area(), mask);
  if (!stacked) return cut_windows_above(h, r, mask);
  const Stacked& s = stack_view->of(h);
  for (int32_t i = 0; i < s.covers; ++i) {
    const Rect& o = stack_view->shown_list[static_cast<size_t>(i)];
    if (!overlaps(o, s.shown)) continue;
    mask.cut(o.x1 - r.x1, o.y1 - r.y1, o.x2 - r.x1, o.y2 - r.y1);
    if (gravlin::MASKAREAS == 0) return;
  }
}

// The frame was not drawn into the buffer: only the client may reach the screen.
void cut_all_but_client(const Rect& c, Mask& mask) {
  mask.cut(0, 0, mask.w - 1, c.y1 - 1);
  mask.cut(0, c.y1, c.x1 - 1, c.y2);
  mask.cut(c.x2 + 1, c.y1, mask.w - 1, c.y2);
  mask.cut(0, c.y2 + 1, mask.w - 1, mask.ht - 1);
}

std::vector<Rect> visible_list() {
  std::vector<Rect> list;
  for (int32_t i = 0; i < gravlin::MASKAREAS; ++i) {
    const gravlin::TMASKRECT& m = gravlin::MASKLIST[i];
    list.push_back({m.X1, m.Y1, m.X2, m.Y2});
  }
  return list;
}

// -------------------------------------------------------- window drawing

// What the screen shows under the window goes into the buffer first, so a
// window that leaves its client unfilled shows the same through the buffer
// as drawn directly, never the buffer's own bytes.
void seed_buffer_from_screen(const Rect& r) {
  const Rect s = intersect(r, screen_area());
  if (s.empty()) return;
  const int32_t bpp = gravlin::BYTESPERPIXEL;
  const size_t bytes = static_cast<size_t>(s.x2 - s.x1 + 1) * static_cast<size_t>(bpp);
  for (int32_t y = s.y1; y <= s.y2; ++y) {
    const uint8_t* from = gravlin::VIRTUAL + static_cast<ptrdiff_t>(y) * gravlin::OLDBPS + ptrdiff_t{s.x1} * bpp;
    uint8_t* to = gravlin::BUFFER + static_cast<ptrdiff_t>(y - r.y1) * gravlin::BYTESPERSCANLINE +
                  ptrdiff_t{s.x1 - r.x1} * bpp;
    std::memcpy(to, from, bytes);
  }
}

// The window's picture at the drawing rectangle d, from the cache when it
// holds this window. Nothing reaches beyond d.
void draw_window_contents(uint16_t h, const Rect& d) {
  const ClipScope clip(d.x1, d.y1, d.x2, d.y2);
  if (h == WINDOWBITMAPHANDLE && !STOREWINDOWBITMAP && WINDOWBITMAP) {
    gravlin::PUTIMAGECLIP(d.x1, d.y1, WINDOWBITMAP);
    return;
  }
  REDRAWWINDOWHANDLE(h, d.x1, d.y1, d.x2, d.y2);
  if (h == WINDOWBITMAPHANDLE && STOREWINDOWBITMAP) {
    if (WINDOWBITMAP) gravlin::GETIMAGE(d.x1, d.y1, d.x2, d.y2, WINDOWBITMAP);
    STOREWINDOWBITMAP = false;
  }
}

bool paints_all_it_shows(uint16_t h);

// The smallest rectangle holding every visible part of the mask (empty when
// nothing shows), in window coordinates.
Rect visible_bounds() {
  Rect b{0, 0, -1, -1};
  for (int32_t i = 0; i < gravlin::MASKAREAS; ++i) {
    const gravlin::TMASKRECT& m = gravlin::MASKLIST[i];
    b = b.empty() ? Rect{m.X1, m.Y1, m.X2, m.Y2}
                  : Rect{std::min(b.x1, m.X1), std::min(b.y1, m.Y1), std::max(b.x2, m.X2), std::max(b.y2, m.Y2)};
  }
  return b;
}

// A window of nothing but its frame and title bar, packed plainly, looks the
// same inside any clip window, and drawing it changes nothing else: where it
// is covered it need not be drawn at all. Objects are drawn whole wherever
// they lie (their drawing may keep state), and the picture cache takes the
// whole window.
bool may_draw_only_what_shows(uint16_t h) {
  return WIN[h].OBJECTS == nullptr && !(h == WINDOWBITMAPHANDLE && WINDOWBITMAP) && detail::plain_packing();
}

// A window whose drawing reaches nothing but its own pixels (no objects, no
// title procedure to call) has nothing to draw where nothing of it shows.
bool draws_nothing_else(uint16_t h) { return may_draw_only_what_shows(h) && WIN[h].TITLEPROC == nullptr; }

// The globals such a window's drawing leaves behind, for the one not drawn:
// its handle as the last redrawn, the font a title ends with, shortcuts on.
void leave_state_as_drawn(uint16_t h, bool clientonly) {
  LASTREDRAWEDWINDOW = h;
  if (!(WIN[h].FLAGS & WF_NOFRAME) && !clientonly) ACTIVEFONT = 0;
  SHOWSHORTCUTS = true;
}

// Up to this many visible rectangles, a window that looks the same in any
// clip window is drawn once into each of them on the screen: cheaper than
// drawing its visible bounds into the buffer and copying them out.
inline constexpr int32_t DIRECTRECTS = 32;

bool draws_straight_to_screen(uint16_t h) {
  return gravlin::MASKAREAS <= DIRECTRECTS && draws_nothing_else(h) && !WIN[h].COLLAPSED;
}

// The clip window is the part itself, whatever the caller's is: the parts
// reach the screen as the buffer's copy would, which no clip window cuts.
struct PartClip {
  gravlin::TCLIPRECT saved{gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY};
  explicit PartClip(const Rect& p) {
    gravlin::MINX = p.x1, gravlin::MINY = p.y1, gravlin::MAXX = p.x2, gravlin::MAXY = p.y2;
  }
  ~PartClip() {
    gravlin::MINX = saved.MINX, gravlin::MINY = saved.MINY, gravlin::MAXX = saved.MAXX, gravlin::MAXY = saved.MAXY;
  }
  PartClip(const PartClip&) = delete;
  PartClip& operator=(const PartClip&) = delete;
};

// A redraw of one window that leaves out parts already showing what it
// would draw there (screen coordinates), and collects the parts it drew.
struct Unchanged {
  uint16_t h;
  const std::vector<detail::TAREA>* parts;
  std::vector<Rect> drawn;  // window coordinates
};
Unchanged* unchanged = nullptr;

// Draws window h onto the screen where the mask lets it show. keep, when
// given, receives the visible parts in window coordinates.
void draw_window(uint16_t h, bool clientonly, std::vector<Rect>* keep = nullptr) {
  const TWINRECORD& w = WIN[h];
  const Rect r = rect_of(w);
  Mask mask{r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
  if (stack_view && !draws_nothing_else(h)) stack_view->valid = false;
  const bool stacked = stack_view && stack_view->valid && stack_view->holds(h);
  // Hidden under the windows above: not drawn, and no mask is built to find
  // that out; the mask's globals are left as an empty mask leaves them.
  if (stacked && stack_view->of(h).hidden && !(unchanged && unchanged->h == h) && draws_nothing_else(h)) {
    gravlin::BUFFERXSIZE = mask.w, gravlin::BUFFERYSIZE = mask.ht;
    gravlin::MASKAREAS = 0;
    leave_state_as_drawn(h, clientonly);
    if (keep) keep->clear();
    return;
  }
  build_window_mask(h, mask, stacked);
  std::vector<Rect> drawn;
  if (unchanged && unchanged->h == h) {
    if (!mask.started) mask.cut(-1, -1, -1, -1);  // starts the mask, cuts nothing
    for (const detail::TAREA& a : *unchanged->parts) mask.cut(a.x1 - r.x1, a.y1 - r.y1, a.x2 - r.x1, a.y2 - r.y1);
    unchanged->drawn = visible_list();
    if (!keep) keep = &drawn;
  }
  if (!mask.started) {
    draw_window_contents(h, r);
    if (keep) *keep = {{0, 0, mask.w - 1, mask.ht - 1}};
    return;
  }
  if (gravlin::MASKAREAS == 0 && draws_nothing_else(h)) {
    leave_state_as_drawn(h, clientonly);
    if (keep) keep->clear();
    gravlin::DONEVIRTUALMASK();
    return;
  }
  if (draws_straight_to_screen(h)) {
    if (clientonly && !(w.FLAGS & WF_NOFRAME)) cut_all_but_client(client_area(w.FLAGS, mask.w, mask.ht), mask);
    const std::vector<Rect> visible = visible_list();
    gravlin::DONEVIRTUALMASK();
    for (const Rect& v : visible) {
      const PartClip part({r.x1 + v.x1, r.y1 + v.y1, r.x1 + v.x2, r.y1 + v.y2});
      draw_window_contents(h, r);
    }
    if (keep) *keep = visible;
    return;
  }
  // A window that paints its whole rectangle leaves no byte of the buffer
  // unwritten: zeroing it first would be work thrown away.
  if (paints_all_it_shows(h))
    gravlin::INITVIRTUALBUFFERUNCLEARED(mask.w, mask.ht);
  else
    gravlin::INITVIRTUALBUFFER(mask.w, mask.ht);
  if (w.FLAGS & WF_NOBACKFILL) seed_buffer_from_screen(r);
  if (may_draw_only_what_shows(h)) {
    const Rect seen = visible_bounds();
    const ClipScope shown(seen.x1, seen.y1, seen.x2, seen.y2);
    draw_window_contents(h, {0, 0, mask.w - 1, mask.ht - 1});
  } else {
    draw_window_contents(h, {0, 0, mask.w - 1, mask.ht - 1});
  }
  if (clientonly && !(w.FLAGS & WF_NOFRAME)) cut_all_but_client(client_area(w.FLAGS, mask.w, mask.ht), mask);
  gravlin::TRANSFERBUFFER(r.x1, r.y1);
  if (keep) *keep = visible_list();
  gravlin::DONEVIRTUALBUFFER();
  gravlin::DONEVIRTUALMASK();
}

// A resizable window smaller than its minimum grows to it, in the record too.
void enforce_minimum_size(TWINRECORD& w) {
  if (!(w.FLAGS & WF_RESIZE) || w.COLLAPSED) return;
  if (w.X2 - w.X1 < w.MINXSIZE) w.X2 = w.X1 + w.MINXSIZE - 1;
  if (w.Y2 - w.Y1 < w.MINYSIZE) w.Y2 = w.Y1 + w.MINYSIZE - 1;
}

// ---------------------------------------------------------- animation

using Block = std::vector<uint8_t>;

Block take_picture(const Rect& r) {
  Block b(static_cast<size_t>(gravlin::IMAGESIZE(r.x1, r.y1, r.x2, r.y2)));
  gravlin::GETIMAGE(r.x1, r.y1, r.x2, r.y2, b.data());
  return b;
}

// Each frame shows the client sliding down from under the title bar, only
// where the window is visible.
void slide_in(const Rect& r, const Block& picture, const std::vector<Rect>& visible) {
  const int32_t ht = r.y2 - r.y1 + 1;
  present({r.x1, r.y1, r.x2, r.y1 + 20});
  const Rect client{r.x1, r.y1 + 21, r.x2, r.y2};
  int32_t y = r.y1 + 21 - (ht - 1);
  const int32_t frames = (ht - 21) / 8;
  for (int32_t f = 0; f < frames; ++f) {
    for (const Rect& v : visible) {
      const Rect part = intersect(client, {r.x1 + v.x1, r.y1 + v.y1, r.x1 + v.x2, r.y1 + v.y2});
      if (part.empty()) continue;
      const ClipScope clip(part.x1, part.y1, part.x2, part.y2);
      gravlin::PUTIMAGECLIP(r.x1, y, picture.data());
    }
    present({r.x1, y, r.x2, y + ht - 1});
    y += 8;
  }
}

// Five frames blending the old picture into the new one, packed row by row
// and written only to the visible parts.
void fade_in(const Rect& r, const Block& before, const Block& after, const std::vector<Rect>& visible) {
  const int32_t w = r.x2 - r.x1 + 1, ht = r.y2 - r.y1 + 1, bpp = gravlin::BYTESPERPIXEL;
  const size_t rowbytes = static_cast<size_t>(w) * static_cast<size_t>(bpp);
  std::vector<uint8_t> old_rgb(static_cast<size_t>(w) * 4), new_rgb(old_rgb.size()), packed(rowbytes);
  const TXPACKBUFRGB pack = XPACKBUFRGB ? XPACKBUFRGB : gravlin::PACKBUFRGB;
  for (int32_t a = 230; a > 0; a -= 50) {
    for (int32_t row = 0; row < ht; ++row) {
      const size_t offset = static_cast<size_t>(gravlin::IMAGEHEADER) + static_cast<size_t>(row) * rowbytes;
      gravlin::UNPACKBUFRGB(before.data() + offset, w, old_rgb.data(), 4);
      gravlin::UNPACKBUFRGB(after.data() + offset, w, new_rgb.data(), 4);
      for (int32_t i = 0; i < w; ++i) {
        uint8_t* o = &old_rgb[static_cast<size_t>(i) * 4];
        const uint8_t* n = &new_rgb[static_cast<size_t>(i) * 4];
        COMPUTEALPHA_PROC(o[0], o[1], o[2], n[0], n[1], n[2], static_cast<uint8_t>(a), o[0], o[1], o[2]);
      }
      gravlin::DITHERX = r.x1;
      gravlin::DITHERY = r.y1 + row;
      pack(old_rgb.data(), 4, w, packed.data());
      uint8_t* screen = gravlin::VRBUFF_ADDR[r.y1 + row];
      for (const Rect& v : visible) {
        if (row < v.y1 || row > v.y2) continue;
        std::memcpy(screen + ptrdiff_t{r.x1 + v.x1} * bpp, packed.data() + ptrdiff_t{v.x1} * bpp,
                    static_cast<size_t>(v.x2 - v.x1 + 1) * static_cast<size_t>(bpp));
      }
    }
    present(r);
  }
}

// ------------------------------------------------------------ background

// The desktop picture tiled on the grid anchored at the desktop area's
// corner, drawn inside the clip window only; or the desktop colour.
void paint_background(const Rect& r) {
  const int32_t tw = gravlin::IMAGEXSIZE(BACKGROUNDPIC) & 0xFFFF, th = gravlin::IMAGEYSIZE(BACKGROUNDPIC) & 0xFFFF;
  if (!BACKGROUNDPIC || tw == 0 || th == 0) {
    gravlin::DRAWBAR(r.x1, r.y1, r.x2, r.y2, BACKGROUNDCOLOR);
    return;
  }
  const ClipScope clip(r.x1, r.y1, r.x2, r.y2);
  const int32_t columns = (BACKX2 - BACKX1 + 1) / tw + 1, rows = (BACKY2 - BACKY1 + 1) / th + 1;
  for (int32_t j = 0; j < rows; ++j) {
    const int32_t y = BACKY1 + j * th;
    if (y > r.y2) break;
    if (y + th - 1 < r.y1) continue;
    for (int32_t i = 0; i < columns; ++i) {
      const int32_t x = BACKX1 + i * tw;
      if (x > r.x2) break;
      if (x + tw - 1 >= r.x1) gravlin::PUTIMAGECLIP(x, y, BACKGROUNDPIC);
    }
  }
}

// The background of a region every visible window in it is repainted over:
// left out wherever a window will paint every pixel it shows, so nothing is
// painted twice. Windows that leave pixels unpainted (no background fill, a
// tab title, a cached picture, a client-only redraw) get the background
// under them as if it were painted everywhere.
bool paints_all_it_shows(uint16_t h) {
  const TWINRECORD& w = WIN[h];
  if (w.FLAGS & WF_NOBACKFILL) return false;
  if (DIALOGSTYLE == 2 && !(w.FLAGS & WF_FIXED)) return false;
  if (h == WINDOWBITMAPHANDLE && WINDOWBITMAP) return false;
  return !REDRAWCLIENTONLY;
}

// With the stack's copy at hand the windows are cut from the top down: a
// window wholly under others then meets nothing left to split.
void paint_background_around_painting_windows(const Rect& r) {
  Mask mask{r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
  auto cut = [&](uint16_t i, const Rect& o) {
    if (paints_all_it_shows(i) && !o.empty() && overlaps(o, r))
      mask.cut(o.x1 - r.x1, o.y1 - r.y1, o.x2 - r.x1, o.y2 - r.y1);
  };
  if (stack_view && stack_view->valid) {
    // A hidden window lies under windows above it: when every window paints
    // all it shows, those are cut already, and its own cut would only split
    // the mask further.
    const bool all_paint = std::all_of(stack_view->top_down.begin(), stack_view->top_down.end(),
                                       [](const Stacked& s) { return paints_all_it_shows(s.h); });
    for (const Stacked& s : stack_view->top_down)
      if (!(all_paint && s.hidden)) cut(s.h, s.shown);
  } else {
    for (uint16_t i = 1; i <= MAXWINDOWS; ++i)
      if (detail::window_visible(i)) cut(i, shown_area(WIN[i]));
  }
  if (!mask.started) return paint_background(r);
  for (const Rect& v : visible_list()) paint_background({r.x1 + v.x1, r.y1 + v.y1, r.x1 + v.x2, r.y1 + v.y2});
  gravlin::DONEVIRTUALMASK();
}

// --------------------------------------------------------------- shadows

// Stored value of pixel (c, r) of an image block in the current depth.
uint32_t block_pixel(const void* block, int32_t c, int32_t r) {
  const int32_t bpp = gravlin::BYTESPERPIXEL;
  const uint8_t* p = static_cast<const uint8_t*>(block) + gravlin::IMAGEHEADER +
                     (static_cast<ptrdiff_t>(r) * gravlin::IMAGEXSIZE(block) + c) * bpp;
  uint32_t v = 0;
  for (int32_t i = 0; i < bpp; ++i) v |= uint32_t{p[i]} << (8 * i);
  return v;
}

uint32_t pack_hook(uint8_t r, uint8_t g, uint8_t b) { return XPACKRGB ? XPACKRGB(r, g, b) : gravlin::PACKRGB(r, g, b); }

// The map's red channel is the shadow colour's transparency per pixel.
void shadow_blend(const void* map, int32_t x, int32_t y) {
  if (!map) return;
  const int32_t mw = gravlin::IMAGEXSIZE(map), mh = gravlin::IMAGEYSIZE(map);
  const int32_t r1 = std::max(0, gravlin::MINY - y), r2 = std::min(mh - 1, gravlin::MAXY - y);
  const int32_t c1 = std::max(0, gravlin::MINX - x), c2 = std::min(mw - 1, gravlin::MAXX - x);
  for (int32_t r = r1; r <= r2; ++r)
    for (int32_t c = c1; c <= c2; ++c) {
      gravlin::DITHERX = c;
      gravlin::DITHERY = r;
      uint8_t sr, sg, sb, ar, ag, ab;
      gravlin::UNPACKRGB(gravlin::GETPIXEL(x + c, y + r), sr, sg, sb);
      gravlin::UNPACKRGB(block_pixel(map, c, r), ar, ag, ab);
      COMPUTEALPHA_PROC(sr, sg, sb, SHADOWCR, SHADOWCG, SHADOWCB, ar, sr, sg, sb);
      gravlin::PUTPIXELCLIP(x + c, y + r, pack_hook(sr, sg, sb));
    }
}

void shadow_of(const TWINRECORD& w) {
  shadow_blend(SHADOWBL, w.X1 + 5, w.Y2 + 1);
  if (SHADOWB && SHADOWBX > 0) {
    const int32_t from = w.X1 + SHADOWBLX + 5;
    const ClipScope clip(from, w.Y2 + 1, w.X2, w.Y2 + SHADOWBY);
    for (int32_t x = from; x <= w.X2; x += SHADOWBX) shadow_blend(SHADOWB, x, w.Y2 + 1);
  }
  shadow_blend(SHADOWBR, w.X2 + 1, w.Y2 + 1);
  shadow_blend(SHADOWTR, w.X2 + 1, w.Y1 + 5);
  if (SHADOWR && SHADOWRY > 0) {
    const int32_t from = w.Y1 + SHADOWTRY + 5;
    const ClipScope clip(w.X2 + 1, from, w.X2 + SHADOWRX, w.Y2);
    for (int32_t y = from; y <= w.Y2; y += SHADOWRY) shadow_blend(SHADOWR, w.X2 + 1, y);
  }
}

}  // namespace

// ----------------------------------------------------------------- redraws

void REDRAWWINDOW(uint16_t h) {
  if (!detail::window_visible(h)) return;
  TWINRECORD& w = WIN[h];
  if (w.X1 > BACKX2 || w.X2 < BACKX1 || w.Y1 > BACKY2 || w.Y2 < BACKY1) return;
  if (DESKTOP_BUSY) return defer(Request::WINDOW, h);
  const Rect before = rect_of(w);
  enforce_minimum_size(w);
  if (stack_view && rect_of(w) != before) stack_view->refresh(h);
  if (w.X2 < w.X1 || w.Y2 < w.Y1) return;

  const BusyScope busy;
  const bool show = SHOWPARTAFTERREDRAW, clientonly = REDRAWCLIENTONLY;
  draw_window(h, clientonly);
  if (show) {
    const Rect r = rect_of(w);
    if (clientonly) {
      const Rect c = client_area(w.FLAGS, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
      present({r.x1 + c.x1, r.y1 + c.y1, r.x1 + c.x2, r.y1 + c.y2});
    } else {
      present(r);
    }
  }
  SHOWPARTAFTERREDRAW = true;
}

// Only windows wholly on the screen are animated: the frames are taken from
// and written to screen rows directly.
void REDRAWWINDOWEX(uint16_t h) {
  if (!CFG_WINANIM) return REDRAWWINDOW(h);
  if (!detail::window_visible(h)) return;
  const TWINRECORD& w = WIN[h];
  const Rect r = rect_of(w);
  if (r.empty() || intersect(r, screen_area()) != r) return REDRAWWINDOW(h);
  if (DESKTOP_BUSY) return defer(Request::WINDOWEX, h);

  const BusyScope busy;
  const int32_t type = CFG_WINANIMTYPE;
  Block before;
  if (type == 2) before = take_picture(r);
  std::vector<Rect> visible;
  draw_window(h, false, &visible);
  const Block after = take_picture(r);
  if (type == 1) slide_in(r, after, visible);
  if (type == 2) fade_in(r, before, after, visible);
  gravlin::PUTIMAGE(r.x1, r.y1, after.data());
  present(r);
  SHOWPARTAFTERREDRAW = true;
}

void REDRAWWINDOWCLIENT(uint16_t h) {
  if (DESKTOP_BUSY) {
    const bool clientonly = REDRAWCLIENTONLY;
    REDRAWCLIENTONLY = true;
    defer(Request::WINDOW, h);
    REDRAWCLIENTONLY = clientonly;
    return;
  }
  REDRAWCLIENTONLY = true;
  REDRAWWINDOW(h);
  REDRAWCLIENTONLY = false;
}

// Painted straight into each part the windows leave visible; the colour
// fill and the tiles stay inside the screen.
void REDRAWBACKGROUND(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (DESKTOP_BUSY) return defer(Request::BACKGROUND, 0, {x1, y1, x2, y2});
  const Rect r = intersect({x1, y1, x2, y2}, screen_area());
  if (r.empty()) return;
  Mask mask{r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
  for (uint16_t i = 1; i <= MAXWINDOWS; ++i) {
    if (!detail::window_visible(i)) continue;
    const Rect o = rect_of(WIN[i]);
    if (overlaps(o, r)) mask.cut(o.x1 - r.x1, o.y1 - r.y1, o.x2 - r.x1, o.y2 - r.y1);
  }
  if (!mask.started) {
    paint_background(r);
  } else {
    for (const Rect& v : visible_list()) paint_background({r.x1 + v.x1, r.y1 + v.y1, r.x1 + v.x2, r.y1 + v.y2});
    gravlin::DONEVIRTUALMASK();
  }
  if (SHOWPARTAFTERREDRAW) present({x1, y1, x2, y2});
  SHOWPARTAFTERREDRAW = true;
}

void REDRAWWINDOWS_PART(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (DESKTOP_BUSY) return defer(Request::PART, 0, {x1, y1, x2, y2});
  const Rect r = intersect(intersect({x1, y1, x2, y2}, desktop_area()), screen_area());
  if (r.empty()) return;

  const StackViewScope view;
  const bool higher = REDRAWHIGHER;
  if (!higher) {
    SHOWPARTAFTERREDRAW = false;
    REDRAWBACKGROUND(r.x1, r.y1, r.x2, r.y2);
    REDRAWHIGHER = true;
  } else {
    paint_background_around_painting_windows(r);
  }
  const uint16_t limit = REDRAWHIGHERHANDLE <= MAXWINDOWS ? REDRAWHIGHERHANDLE : 0;
  const bool limit_is_panel = limit != 0 && is_panel(limit);
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    if (!detail::window_visible(h) || !overlaps(rect_of(WIN[h]), r)) continue;
    if (!higher && !limit_is_panel && (is_panel(h) || WIN[h].GRAVITY > WIN[limit].GRAVITY)) continue;
    SHOWPARTAFTERREDRAW = false;
    REDRAWWINDOW(h);
  }
  if (REDRAWWINDOWS_SHOW) present(r);
}

void REDRAWWINDOWS() { REDRAWWINDOWS_PART(BACKX1, BACKY1, BACKX2, BACKY2); }

void REDRAWWINDOW_SHADOWS(uint16_t h) {
  if (DESKTOP_BUSY) return defer(Request::SHADOWS, h);
  if (h != 0) {
    if (h <= MAXWINDOWS && WIN[h].USED) shadow_of(WIN[h]);
    return;
  }
  for (uint16_t i = 1; i <= MAXWINDOWS; ++i)
    if (detail::window_visible(i)) shadow_of(WIN[i]);
  gravlin::SHOWVIRTUAL();
}

std::vector<detail::TAREA> detail::shown_parts(uint16_t h) {
  if (!detail::window_visible(h)) return {};
  const Rect r = rect_of(WIN[h]);
  if (r.empty()) return {};
  Mask mask{r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
  build_window_mask(h, mask);
  if (!mask.started) return {{r.x1, r.y1, r.x2, r.y2}};
  std::vector<TAREA> parts;
  for (const Rect& v : visible_list()) parts.push_back({r.x1 + v.x1, r.y1 + v.y1, r.x1 + v.x2, r.y1 + v.y2});
  gravlin::DONEVIRTUALMASK();
  return parts;
}

bool detail::may_redraw_in_parts(uint16_t h) {
  return !DESKTOP_BUSY && detail::window_visible(h) && draws_nothing_else(h) && !REDRAWCLIENTONLY &&
         !WIN[h].COLLAPSED && WINTITLESKIN == nullptr;
}

std::vector<detail::TAREA> detail::redraw_window_except(uint16_t h, const std::vector<TAREA>& parts) {
  Unchanged u{h, &parts, {}};
  unchanged = &u;
  SHOWPARTAFTERREDRAW = false;
  REDRAWWINDOW(h);
  SHOWPARTAFTERREDRAW = true;
  unchanged = nullptr;
  const TWINRECORD& w = WIN[h];
  std::vector<TAREA> drawn;
  for (const Rect& d : u.drawn) drawn.push_back({w.X1 + d.x1, w.Y1 + d.y1, w.X1 + d.x2, w.Y1 + d.y2});
  return drawn;
}

// ------------------------------------------------- background procedures

// A procedure may add or remove procedures: the walk goes over the list as it
// stood at the call.
void DESKTOPBACKPROC() {
  if (BACKPROCS <= 0) return;
  const std::vector<TWINPROC> procs(BACKPROC, BACKPROC + BACKPROCS);
  for (const TWINPROC p : procs)
    if (p) p();
}

void ADDBACKPROC(TWINPROC p) {
  if (!p) return;
  const int32_t size = static_cast<int32_t>(sizeof(TWINPROC));
  os::HEAPREALLOC(BACKPROC, BACKPROCS * size, (BACKPROCS + 1) * size);
  BACKPROC[BACKPROCS++] = p;
}

void REMOVEBACKPROC(TWINPROC p) {
  if (!p) return;
  int32_t at = BACKPROCS - 1;
  while (at >= 0 && BACKPROC[at] != p) --at;
  if (at < 0) return;
  std::copy(BACKPROC + at + 1, BACKPROC + BACKPROCS, BACKPROC + at);
  const int32_t size = static_cast<int32_t>(sizeof(TWINPROC));
  --BACKPROCS;
  os::HEAPREALLOC(BACKPROC, (BACKPROCS + 1) * size, BACKPROCS * size);  // freed at 0 entries
}

// ----------------------------------------------------- desktop scrolling

void ANALYZEWINDOWS() {}

namespace {

// Draws the desktop scroll bar and, when its position moved, shifts every
// visible movable window by the difference and repaints the desktop.
void scroll_desktop(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t pos, int16_t& old, int16_t max,
                    bool horizontal) {
  gravlin::DRAWBAR(x1, y1, x2, y2, DESKCOLOR);
  DRAWMOVEBAR(x1, y1, x2, y2, pos, 0, max);
  if (horizontal)
    present({x1, y1 - 1, x2, y2});
  else
    present({x1 - 1, y1, x2, y2});
  if (pos == old) return;
  const int32_t d = old - pos;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    TWINRECORD& w = WIN[h];
    if (!detail::window_visible(h) || (w.FLAGS & WF_FIXED)) continue;
    if (horizontal)
      w.X1 += d, w.X2 += d;
    else
      w.Y1 += d, w.Y2 += d;
  }
  REDRAWWINDOWS();
  old = pos;
}

}  // namespace

void ANALYZEWINDOWS_UPDATEH(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  scroll_desktop(x1, y1, x2, y2, DESKTOP_SCROLLING_X, DESKTOP_SCROLLING_XOLD, DESKTOP_SCROLLING_XMAX, true);
}

void ANALYZEWINDOWS_UPDATEV(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  scroll_desktop(x1, y1, x2, y2, DESKTOP_SCROLLING_Y, DESKTOP_SCROLLING_YOLD, DESKTOP_SCROLLING_YMAX, false);
}

}  // namespace desktop

// Bubble help: the tip for a title-bar control, a window's title or a help
// area of its objects, shown below the pointer until the user does anything.
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"

namespace desktop {

namespace {

constexpr int32_t BUBBLEPAD = 9;       // width beyond the widest line
constexpr int32_t BUBBLETOP = 16;      // height of one line, and the gap below the pointer
constexpr int32_t BUBBLEMARGIN = 8;    // kept free at the screen's right and bottom edges
constexpr int32_t BUBBLESHADOW = 3;    // the shadow's reach past the outline
constexpr int32_t BUBBLETEXTX = 5, BUBBLETEXTY = 4;
constexpr char LINEBREAK = ';';

bool inside(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// The bubble is drawn in font 0 whatever the text asks for.
SHORTSTRING without_font_switches(const SHORTSTRING& text) {
  SHORTSTRING s;
  for (const char c : text.view())
    if (c != static_cast<char>(TEXT_FONT0) && c != static_cast<char>(TEXT_FONT1)) s += c;
  return s;
}

// Calls f with every line of text, and its number from 0.
template <class F> void for_each_line(std::string_view text, F&& f) {
  int32_t n = 0;
  for (;;) {
    const size_t end = text.find(LINEBREAK);
    f(SHORTSTRING(text.substr(0, end)), n++);
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

struct TBUBBLE {
  int32_t X, Y, W, H;          // the outline; the shadow adds BUBBLESHADOW right and below
  int32_t SX1, SY1, SX2, SY2;  // what of it lies on the screen: saved, drawn and presented
};

// Below and right of the pointer, moved left and up to stay BUBBLEMARGIN
// clear of the right and bottom edges, but never past the left or top one.
TBUBBLE place(const SHORTSTRING& text, int32_t mx, int32_t my) {
  TBUBBLE b{};
  int32_t widest = 0, lines = 0;
  for_each_line(text.view(), [&](const SHORTSTRING& line, int32_t) {
    widest = std::max(widest, XFGETTEXTLENGTH(line));
    ++lines;
  });
  b.W = widest + BUBBLEPAD;
  b.H = BUBBLETOP + TEXTLINEPITCH * (lines - 1);
  b.X = mx;
  if (b.X + b.W + BUBBLEMARGIN > gravlin::GETMAXX) b.X = gravlin::GETMAXX - BUBBLEMARGIN - b.W;
  b.Y = my + BUBBLETOP;
  if (b.Y + b.H + BUBBLEMARGIN > gravlin::GETMAXY) b.Y = gravlin::GETMAXY - BUBBLEMARGIN - b.H;
  b.X = std::max(b.X, 0);
  b.Y = std::max(b.Y, 0);
  b.SX1 = b.X, b.SY1 = b.Y, b.SX2 = b.X + b.W + BUBBLESHADOW, b.SY2 = b.Y + b.H + BUBBLESHADOW;
  if (!detail::clip_to_target(b.SX1, b.SY1, b.SX2, b.SY2)) b.SX2 = b.SX1 - 1;
  return b;
}

// Everything is clipped to the saved block, so putting it back leaves no trace.
void draw(const TBUBBLE& b, const SHORTSTRING& text) {
  detail::ClipScope clip(b.SX1, b.SY1, b.SX2, b.SY2);
  gravlin::RECTANGLECLIP(b.X, b.Y, b.X + b.W, b.Y + b.H, BUBBLECOLOR);
  DRAWRAMP(b.X + 1, b.Y + 1, b.X + b.W - 1, b.Y + b.H - 1, 3);
  for_each_line(text.view(), [&](const SHORTSTRING& line, int32_t n) {
    XFPRINTCLIP(b.X + BUBBLETEXTX, b.Y + BUBBLETEXTY + TEXTLINEPITCH * n, line, BUBBLECOLOR);
  });
  SUBLIGHT(b.X + BUBBLESHADOW, b.Y + b.H + 1, b.X + b.W, b.Y + b.H + BUBBLESHADOW, MEDLIGHT);
  SUBLIGHT(b.X + b.W + 1, b.Y + BUBBLESHADOW, b.X + b.W + BUBBLESHADOW, b.Y + b.H + BUBBLESHADOW, MEDLIGHT);
}

// Until the pointer moves, a button is held, a key waits, the application's
// image changed or the program is asked to quit. The key and the button are
// left for the caller.
void wait_for_activity() {
  int32_t ox, oy;
  mouse::GETCOORDS(ox, oy);
  detail::modal_loop([&] {
    int32_t mx, my;
    mouse::GETCOORDS(mx, my);
    DESKTOPBACKPROC();
    const bool done = mx != ox || my != oy || mouse::BUTTONHOLDING(1) || mouse::BUTTONHOLDING(3) ||
                      os::ISKEYPRESSED() || REDRAWCHANGEDIMAGE != 0;
    return !done;
  });
}

void show_bubble(const SHORTSTRING& text) {
  ACTIVEFONT = 0;
  const SHORTSTRING shown = without_font_switches(text);
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  const TBUBBLE b = place(shown, mx, my);
  if (b.SX1 > b.SX2 || b.SY1 > b.SY2) return;
  void* saved = nullptr;
  os::HEAPALLOC(saved, gravlin::IMAGESIZE(b.SX1, b.SY1, b.SX2, b.SY2));
  gravlin::GETIMAGE(b.SX1, b.SY1, b.SX2, b.SY2, saved);
  draw(b, shown);
  gravlin::SHOWVIRTUALPART(b.SX1, b.SY1, b.SX2, b.SY2);

  THREAD_SCREENCHANGED = true;
  wait_for_activity();

  gravlin::PUTIMAGE(b.SX1, b.SY1, saved);
  os::HEAPFREE(saved);
  gravlin::SHOWVIRTUALPART(b.SX1, b.SY1, b.SX2, b.SY2);
  THREAD_SCREENCHANGED = false;
  if (REDRAWCHANGEDIMAGE != 0 && REDRAWCHANGEDIMAGE_PROC != nullptr) REDRAWCHANGEDIMAGE_PROC();
}

// The window the pointer is over: the highest gravity, the higher handle
// among equals, and any panel before any other window.
uint16_t window_under(int32_t mx, int32_t my) {
  uint16_t best = 0;
  const auto rank = [](uint16_t h) {
    return std::array<int32_t, 3>{(WIN[h].FLAGS & WF_PANEL) ? 1 : 0, WIN[h].GRAVITY, h};
  };
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    const TWINRECORD& w = WIN[h];
    if (!detail::window_visible(h) || !inside(mx, my, w.X1, w.Y1, w.X2, w.Y2)) continue;
    if (best == 0 || rank(h) > rank(best)) best = h;
  }
  return best;
}

struct TTITLEZONE {
  bool PRESENT;
  const char* TEXT;
};

// The tip of the title-bar control or title under the pointer, if any. A
// frameless window draws no title bar, so it has none of these.
std::optional<SHORTSTRING> title_bar_tip(uint16_t h, int32_t mx, int32_t my) {
  const TWINRECORD& w = WIN[h];
  if (w.FLAGS & WF_NOFRAME) return std::nullopt;
  if (w.COLLAPSED) {
    // The strip's buttons stack upwards from its bottom.
    const TTITLEZONE zones[] = {{(w.FLAGS & WF_CLOSE) != 0, "Close window"},
                                {(w.FLAGS & WF_MINIMIZE) != 0, "Restore docked window"}};
    int32_t n = w.Y2 - 5;
    for (const TTITLEZONE& z : zones) {
      if (!z.PRESENT) continue;
      if (inside(mx, my, w.X1 + 5, n - 11, w.X1 + 16, n)) return SHORTSTRING(z.TEXT);
      n -= 13;
    }
    if (inside(mx, my, w.X1 + 4, w.Y1 + 3, w.X1 + 17, n)) return w.TITLE;
    return std::nullopt;
  }
  const TTITLEZONE zones[] = {
      {(w.FLAGS & WF_CLOSE) != 0, "Close window"},
      {(w.FLAGS & WF_MAXIMIZE) != 0, detail::is_maximized(h) ? "Restore window" : "Maximize window"},
      {(w.FLAGS & WF_MINIMIZE) != 0, (w.FLAGS & WF_PANEL) ? "Dock window" : "Minimize window"},
      {!w.HELPPAGE.empty(), "Show dialog tip"},
  };
  int32_t n = w.X2 - 5;
  for (const TTITLEZONE& z : zones) {
    if (!z.PRESENT) continue;
    if (inside(mx, my, n - 11, w.Y1 + 5, n, w.Y1 + 16)) return SHORTSTRING(z.TEXT);
    n -= 13;
  }
  if (inside(mx, my, w.X1 + 3, w.Y1 + 4, n, w.Y1 + 17)) return w.TITLEPROC != nullptr ? w.TITLEPROC(h) : w.TITLE;
  return std::nullopt;
}

// The help text of a help record: stored in it, or the string it references.
SHORTSTRING help_text(const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  if (o.HEAD.KIND == OBJ_BUBBLEHELP) return t.STRG();
  const auto* text = static_cast<const SHORTSTRING*>(t.ADDR());
  return text != nullptr ? *text : SHORTSTRING();
}

// One bubble after another for the shown help areas under the pointer, in
// list order; the pointer is read again for each.
void object_tips(uint16_t h) {
  TWINRECORD& w = WIN[h];
  if (w.OBJECTS == nullptr || w.COLLAPSED) return;
  uint8_t* const list = w.OBJECTS;
  const uint16_t size = w.OBJSIZE;
  int32_t cx1, cy1, cx2, cy2;
  CLIENTRECT(h, w.X1, w.Y1, w.X2, w.Y2, cx1, cy1, cx2, cy2);
  TOBJWALK walk;
  STARTOBJECTWALK(walk, list, size, cx1, cy1, cx2, cy2, TWALKPOLICY{false, false});
  TOBJECT o;
  while (NEXTOBJECT(walk, o)) {
    if (o.STEP != TWALKSTEP::OBJECT) continue;
    if (o.HEAD.KIND != OBJ_BUBBLEHELP && o.HEAD.KIND != OBJ_BUBBLEHELPEX) continue;
    if (!mouse::POINTERINSIDE(o.X1, o.Y1, o.X2, o.Y2)) continue;
    show_bubble(help_text(o));
    // What ran while the bubble waited may have closed the window or
    // replaced its list; the walk must not read on in the old one.
    const bool same = w.USED && w.OBJECTS == list && w.OBJSIZE == size;
    if (os::APPQUIT || !same) break;
  }
  ENDOBJECTWALK(walk);
}

}  // namespace

void CHECK_BUBBLE_HELP() {
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  const uint16_t h = window_under(mx, my);
  if (h == 0) return;
  if (const std::optional<SHORTSTRING> tip = title_bar_tip(h, mx, my)) {
    show_bubble(*tip);
    return;
  }
  object_tips(h);
}

}  // namespace desktop

// The click dispatcher of a window: a press is tried on the title-bar
// controls, the border and then the objects in list order, and the hit
// object acts. Some actions run inner loops until the button is released.
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"

namespace desktop {

constinit uint16_t LASTOBJECTCLICKED;
constinit uint16_t LASTEXITPROCHANDLE;
constinit TAPPMESSAGEBOX APPMESSAGEBOX;

namespace {

// What a press on a record leaves the walk to do.
enum class TFLOW : uint8_t {
  GOON,     // next record
  END,      // RUNWINDOW returns
  RESTART,  // back to the start of the walk, the Tab target kept
};

// State of one RUNWINDOW call.
struct TRUN {
  uint16_t H;
  int32_t MX, MY;     // the press the walk tests against
  bool RIGHTHELD;     // at entry: the title bar opens the window menu
  int32_t TARGET;     // Tab target: an edit number, 0 = none
  bool HANDLED;       // something was hit since entry
  bool DEPENDENT;     // inside a dependent-window section
  uint16_t DEPENDENTHANDLE;
  uint8_t* LIST;      // the list being walked, to notice when it goes away
  uint16_t SIZE;
  TOBJWALK* WALK;     // the scroller state of the walk under way
  int32_t CY1;        // client top, for the tab strip
};

bool is_open(uint16_t h) { return h >= 1 && h <= MAXWINDOWS && WIN[h].USED; }

bool inside(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// An application routine or a redraw may close the window or give it a
// new object list: the walk must not read on in the old one.
bool still_walkable(const TRUN& r) {
  const TWINRECORD& w = WIN[r.H];
  return w.USED && w.OBJECTS == r.LIST && w.OBJSIZE == r.SIZE;
}

void redraw(const TRUN& r) { REDRAWWINDOW(r.H); }

void redraw_with_dependent(const TRUN& r) {
  REDRAWWINDOW(r.H);
  if (r.DEPENDENT && is_open(r.DEPENDENTHANDLE)) REDRAWWINDOW(r.DEPENDENTHANDLE);
}

// ------------------------------------------------------- title bar actions

void close_action(uint16_t h) {
  LASTEXITPROCHANDLE = h;
  LASTOBJECTCLICKED = 255;
  if (WIN[h].CLOSEPROC != nullptr) {
    WIN[h].CLOSEPROC();
  } else {
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

// Maximises, or restores a maximised window (through its size routine when
// it has one, else to the rectangle it had before).
void maximize_action(uint16_t h) {
  if (detail::is_maximized(h))
    detail::restore_window_size(h);
  else
    detail::maximize_window(h);
}

void minimize_action(uint16_t h) {
  if (WIN[h].MINIMIZEPROC != nullptr)
    WIN[h].MINIMIZEPROC();
  else
    MINIMIZEWINDOW(h);
}

void help_action(uint16_t h) {
  if (APPMESSAGEBOX != nullptr) APPMESSAGEBOX("?" + WIN[h].HELPPAGE);
}

void drag_action(const TRUN& r) {
  if (r.RIGHTHELD)
    MINIWINMENU(true, r.H);
  else if (WIN[r.H].MOVEPROC != nullptr)
    WIN[r.H].MOVEPROC();
  else
    MOVEWINDOW(r.H, true);
}

// The edges that stay where they are for a press on the border.
struct TKEEP {
  bool LEFT, TOP, RIGHT, BOTTOM;
};

void resize_action(uint16_t h, TKEEP k) { RESIZEWINDOW(h, true, k.LEFT, k.TOP, k.RIGHT, k.BOTTOM, false); }

// The border edge or corner under (x, y), when there is one.
std::optional<TKEEP> border_at(const TWINRECORD& w, int32_t x, int32_t y) {
  if (!inside(x, y, w.X1, w.Y1, w.X2, w.Y2)) return std::nullopt;
  const bool left = x <= w.X1 + 2, right = x >= w.X2 - 2, top = y <= w.Y1 + 2, bottom = y >= w.Y2 - 2;
  if (top && left) return TKEEP{false, false, true, true};
  if (top && right) return TKEEP{true, false, false, true};
  if (top) return TKEEP{true, false, true, true};
  if (bottom && left) return TKEEP{false, true, true, false};
  if (bottom && right) return TKEEP{true, true, false, false};
  if (bottom) return TKEEP{true, true, true, false};
  if (left) return TKEEP{false, true, true, true};
  if (right) return TKEEP{true, true, false, true};
  return std::nullopt;
}

// A title button of the drawn title bar, 12 pixels square.
struct TTITLEBUTTON {
  bool PRESENT;
  TIMAGE SKIN;
  void (*ACTION)(uint16_t h);
};

// The plain title bar: buttons right to left, the drag area, the border and
// the size grip. True when the press was there.
bool plain_title_bar(const TRUN& r) {
  TWINRECORD& w = WIN[r.H];
  const TTITLEBUTTON buttons[] = {
      {(w.FLAGS & WF_CLOSE) != 0, CLOSESKIN2, close_action},
      {(w.FLAGS & WF_MAXIMIZE) != 0, MAXSKIN2, maximize_action},
      {(w.FLAGS & WF_MINIMIZE) != 0, MINSKIN2, minimize_action},
      {!w.HELPPAGE.empty(), DTIPSKIN2, help_action},  // drawn whenever there is a page: so it takes the press
  };
  int32_t bx = w.X2 - 5;
  const int32_t ty1 = w.Y1 + 5, ty2 = w.Y1 + 16;
  for (const TTITLEBUTTON& b : buttons) {
    if (!b.PRESENT) continue;
    if (inside(r.MX, r.MY, bx - 11, ty1, bx, ty2)) {
      if (CLICKBUTTON(bx - 11, ty1, bx, ty2, b.SKIN)) b.ACTION(r.H);
      return true;
    }
    bx -= 13;
  }
  if (!(w.FLAGS & WF_FIXED) && inside(r.MX, r.MY, w.X1 + 4, w.Y1 + 4, bx, w.Y1 + 17)) {
    drag_action(r);
    return true;
  }
  if (!(w.FLAGS & WF_RESIZE)) return false;
  if (const std::optional<TKEEP> keep = border_at(w, r.MX, r.MY)) {
    resize_action(r.H, *keep);
    return true;
  }
  if ((w.FLAGS & WF_SIZEGRIP) && inside(r.MX, r.MY, w.X2 - 9, w.Y2 - 9, w.X2 - 3, w.Y2 - 3)) {
    RESIZEWINDOW(r.H, true, true, true, false, false, true);
    return true;
  }
  return false;
}

// A collapsed panel: its buttons stack upwards in the vertical strip.
bool collapsed_title_bar(const TRUN& r) {
  TWINRECORD& w = WIN[r.H];
  const TTITLEBUTTON buttons[] = {
      {(w.FLAGS & WF_CLOSE) != 0, CLOSESKIN2, close_action},
      {(w.FLAGS & WF_MINIMIZE) != 0, MINSKIN2, minimize_action},
  };
  int32_t by = w.Y2 - 5;
  const int32_t tx1 = w.X1 + 5, tx2 = w.X1 + 16;
  for (const TTITLEBUTTON& b : buttons) {
    if (!b.PRESENT) continue;
    if (inside(r.MX, r.MY, tx1, by - 11, tx2, by)) {
      if (CLICKBUTTON(tx1, by - 11, tx2, by, b.SKIN)) b.ACTION(r.H);
      return true;
    }
    by -= 13;
  }
  if (!(w.FLAGS & WF_FIXED) && inside(r.MX, r.MY, tx1, w.Y1 + 4, tx2, by)) {
    drag_action(r);
    return true;
  }
  return false;
}

// A hot zone of the skinned title bar, measured from the window's edges:
// negative values from the right (the title tab's end in dialog style 2)
// and the bottom.
struct TZONE {
  int32_t X1, Y1, X2, Y2;
};

int32_t zone_x(const TWINRECORD& w, int32_t v) {
  const int32_t right = DIALOGSTYLE == 2 ? w.X1 + w.TITLEWIDTH : w.X2;
  return v >= 0 ? w.X1 + v : right + 1 + v;
}
int32_t zone_y(const TWINRECORD& w, int32_t v) { return v >= 0 ? w.Y1 + v : w.Y2 + 1 + v; }

bool in_zone(const TRUN& r, const TZONE& z) {
  const TWINRECORD& w = WIN[r.H];
  return inside(r.MX, r.MY, zone_x(w, z.X1), zone_y(w, z.Y1), zone_x(w, z.X2), zone_y(w, z.Y2));
}

bool skinned_title_bar(const TRUN& r) {
  TWINRECORD& w = WIN[r.H];
  const TZONE close{WINCLOSE_X1, WINCLOSE_Y1, WINCLOSE_X2, WINCLOSE_Y2};
  if (WINCLOSEBUTTON && (w.FLAGS & WF_CLOSE) && in_zone(r, close)) {
    if (CLICKBUTTONSKIN(r.H, close.X1, close.Y1, close.X2, close.Y2, CLOSESKIN2)) close_action(r.H);
    return true;
  }
  if (WINMINBUTTON && (w.FLAGS & WF_MINIMIZE) && in_zone(r, {WINMIN_X1, WINMIN_Y1, WINMIN_X2, WINMIN_Y2})) {
    minimize_action(r.H);
    return true;
  }
  if (WINMAXBUTTON && (w.FLAGS & WF_MAXIMIZE) && in_zone(r, {WINMAX_X1, WINMAX_Y1, WINMAX_X2, WINMAX_Y2})) {
    maximize_action(r.H);
    return true;
  }
  if (!(w.FLAGS & WF_FIXED) && in_zone(r, {MOVE_X1, MOVE_Y1, MOVE_X2, MOVE_Y2})) {
    drag_action(r);
    return true;
  }
  if (!(w.FLAGS & WF_RESIZE)) return false;
  struct TEDGE {
    TZONE ZONE;
    TKEEP KEEP;
  };
  const TEDGE edges[] = {
      {{RST_X1, RST_Y1, RST_X2, RST_Y2}, {true, false, true, true}},       // top
      {{RSL_X1, RSL_Y1, RSL_X2, RSL_Y2}, {false, true, true, true}},       // left
      {{RSLT_X1, RSLT_Y1, RSLT_X2, RSLT_Y2}, {false, false, true, true}},  // top-left
      {{RSLB_X1, RSLB_Y1, RSLB_X2, RSLB_Y2}, {false, true, true, false}},  // bottom-left
      {{RSR_X1, RSR_Y1, RSR_X2, RSR_Y2}, {true, true, false, true}},       // right
      {{RSRT_X1, RSRT_Y1, RSRT_X2, RSRT_Y2}, {true, false, false, true}},  // top-right
      {{RSRB_X1, RSRB_Y1, RSRB_X2, RSRB_Y2}, {true, true, false, false}},  // bottom-right
      {{RSB_X1, RSB_Y1, RSB_X2, RSB_Y2}, {true, true, true, false}},       // bottom
  };
  for (const TEDGE& e : edges) {
    if (!in_zone(r, e.ZONE)) continue;
    resize_action(r.H, e.KEEP);
    return true;
  }
  return false;
}

// A frameless window has no title bar and no border to press.
bool title_bar_and_border(const TRUN& r) {
  const TWINRECORD& w = WIN[r.H];
  if (w.FLAGS & WF_NOFRAME) return false;
  if (w.COLLAPSED) return WINTITLESKIN == nullptr && collapsed_title_bar(r);
  return WINTITLESKIN != nullptr ? skinned_title_bar(r) : plain_title_bar(r);
}

// ------------------------------------------------------------ record fields

// Fields of a record's tail read in place; the record's address is
// unaligned, so values are copied in and out.
template <class T> T* ref(TTAILREADER& t) { return static_cast<T*>(t.ADDR()); }

int16_t read16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void write16(uint8_t* p, int16_t v) { std::memcpy(p, &v, sizeof v); }

// A boolean variable is a byte: any non-zero value is true.
uint8_t* bool_ref(TTAILREADER& t) { return static_cast<uint8_t*>(t.ADDR()); }

int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// ------------------------------------------------------------- the actions

using TACTION = TFLOW (*)(TRUN& r, const TOBJECT& o);

TFLOW act_button(TRUN& r, const TOBJECT& o) {
  if (CLICKBUTTONEX(o.X1, o.Y1, o.X2, o.Y2, r.H, o.BUTTON)) LASTOBJECTCLICKED = static_cast<uint16_t>(o.NUMBER);
  return TFLOW::END;
}

TFLOW act_buttonaction(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  const auto action = t.PROC<TOBJPROC>();
  if (!CLICKBUTTONEX(o.X1, o.Y1, o.X2, o.Y2, r.H, o.BUTTON)) return TFLOW::GOON;
  if (action != nullptr) action();
  return TFLOW::END;
}

TFLOW act_buttonactionex(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  const auto action = t.PROC<TOBJPROC>();
  t.STRG();
  const auto state = t.PROC<TOBJSTATEPROC>();
  uint16_t flags = o.HEAD.FLAGS;
  if (state != nullptr) {
    state(flags);
    if (!still_walkable(r)) return TFLOW::END;
  }
  if (flags & OF_DISABLED) return TFLOW::GOON;
  if (!CLICKBUTTONEX(o.X1, o.Y1, o.X2, o.Y2, r.H, o.BUTTON)) return TFLOW::GOON;
  if (action != nullptr) action();
  return TFLOW::END;
}

TFLOW act_buttonactionparam(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  const auto action = t.PROC<TOBJPARAMPROC>();
  t.STRG();
  void* first = t.ADDR();
  void* second = t.ADDR();
  if (!CLICKBUTTONEX(o.X1, o.Y1, o.X2, o.Y2, r.H, o.BUTTON)) return TFLOW::GOON;
  if (action != nullptr) action(first, second);
  return TFLOW::END;
}

TFLOW act_switch(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  uint8_t* value = bool_ref(t);
  *value = *value != 0 ? 0 : 1;
  redraw(r);
  return TFLOW::GOON;
}

TFLOW act_checkbox(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  uint8_t* value = bool_ref(t);
  *value = *value == 1 ? 0 : 1;
  redraw(r);
  return TFLOW::GOON;
}

TFLOW act_optionlist(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  const int16_t value = t.WORD();
  *ref<int16_t>(t) = value;
  redraw(r);
  return TFLOW::GOON;
}

TFLOW act_optionpicture(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  t.ADDR();  // the image or icon
  const int16_t value = t.WORD();
  *ref<int16_t>(t) = value;
  redraw_with_dependent(r);
  return TFLOW::GOON;
}

// A press that came while the line editor ran and is still down: the press
// elsewhere that ended the edit (the editor's own press edge has seen it,
// so the pump's count of presses tells).
bool pressed_since(uint32_t presses) { return os::MOUSEPRESSES[1] != presses && mouse::BUTTONHOLDING(1); }

// After an edit object: a press elsewhere ended the edit and is handled by
// a new walk; Tab and Shift+Tab move the edit to the next or previous edit
// record. edited says whether the line editor ran (only then is its Tab
// result this edit's); presses is the pump's count from before it ran.
TFLOW after_edit(TRUN& r, const TOBJECT& o, bool edited, uint32_t presses) {
  if (!edited && mouse::BUTTONDOWN(1)) {
    // Nothing to edit and the press is still down: tried again as the
    // pointer moves, until the release.
    redraw(r);
    if (os::APPQUIT) return TFLOW::END;
    os::PROCESSMESSAGES();
    return mouse::BUTTONDOWN(1) ? TFLOW::RESTART : TFLOW::GOON;
  }
  redraw(r);
  if (!edited) return TFLOW::GOON;
  if (pressed_since(presses)) return TFLOW::RESTART;
  if (TABPRESSED == 1) {
    TABPRESSED = 0;
    r.TARGET = o.EDIT + 1;
    return TFLOW::RESTART;
  }
  if (TABPRESSED == 2 && o.EDIT > 1) {
    TABPRESSED = 0;
    r.TARGET = o.EDIT - 1;
    return TFLOW::RESTART;
  }
  return TFLOW::GOON;
}

// The line editor's rectangle comes as left, right, top, bottom.
struct TEDITRECT {
  int16_t LEFT, RIGHT, TOP, BOTTOM;
};

TEDITRECT edit_rect(int32_t left, int32_t right, int32_t top, int32_t bottom) {
  return {clamp16(left), clamp16(right), clamp16(top), clamp16(bottom)};
}

int32_t edit_integer(const TEDITRECT& e, int32_t value, uint16_t flags) {
  EDITLONGINT(e.LEFT, e.RIGHT, e.TOP, e.BOTTOM, value, EDITCOLOR, EDITBACK, flags);
  return value;
}

// Edits the variable of an edit box by its type; false when nothing was
// edited (read-only, shown only, or no type).
bool edit_variable(void* variable, uint16_t flags, const TEDITRECT& e) {
  if ((flags & EF_READONLY) || variable == nullptr) return false;
  if (flags & EF_STRING) {
    auto* text = static_cast<SHORTSTRING*>(variable);
    SHORTSTRING copy = *text;
    EDITSTRING(e.LEFT, e.RIGHT, e.TOP, e.BOTTOM, copy, EDITCOLOR, EDITBACK, flags);
    *text = copy;
  } else if (flags & EF_BYTE) {
    auto* value = static_cast<uint8_t*>(variable);
    *value = static_cast<uint8_t>(std::clamp<int32_t>(edit_integer(e, *value, flags), 0, 255));
  } else if (flags & EF_SMALLINT) {
    int16_t value;
    std::memcpy(&value, variable, sizeof value);
    value = clamp16(edit_integer(e, value, flags));  // kept in range, never wrapped
    std::memcpy(variable, &value, sizeof value);
  } else if (flags & EF_LONGINT) {
    int32_t value;
    std::memcpy(&value, variable, sizeof value);
    value = edit_integer(e, value, flags);
    std::memcpy(variable, &value, sizeof value);
  } else if (flags & EF_REAL) {
    float value;
    std::memcpy(&value, variable, sizeof value);
    EDITREAL(e.LEFT, e.RIGHT, e.TOP, e.BOTTOM, value, EDITCOLOR, EDITBACK, flags);
    std::memcpy(variable, &value, sizeof value);
  } else {
    return false;
  }
  return true;
}

TFLOW act_editbox(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  void* variable = t.ADDR();
  const uint32_t presses = os::MOUSEPRESSES[1];
  const bool edited = edit_variable(variable, o.HEAD.FLAGS, edit_rect(o.X1 + 5, o.X2 - 5, o.Y1 + 2, o.Y2 - 2));
  if (!still_walkable(r)) return TFLOW::END;
  return after_edit(r, o, edited, presses);
}

// The two spin buttons at the right of an edit integer or edit real: +1,
// -1, or 0 when the press is not on them or not released on them.
struct TSPIN {
  bool ON;     // the press lies on the spin buttons
  int32_t STEP;
};

TSPIN spin(const TRUN& r, const TOBJECT& o) {
  if (!inside(r.MX, r.MY, o.X2 - 8, o.Y1 + 2, o.X2 - 2, o.Y2 - 2)) return {false, 0};
  if (r.MY <= o.Y1 + 8) return {true, CLICKBUTTON(o.X2 - 8, o.Y1 + 2, o.X2 - 2, o.Y1 + 8, nullptr) ? 1 : 0};
  return {true, CLICKBUTTON(o.X2 - 8, o.Y1 + 9, o.X2 - 2, o.Y2 - 2, nullptr) ? -1 : 0};
}

TFLOW act_editinteger(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  auto* variable = ref<int16_t>(t);
  const int16_t minimum = t.WORD(), maximum = t.WORD();
  int32_t value = *variable;
  const uint32_t presses = os::MOUSEPRESSES[1];
  const TSPIN s = spin(r, o);
  if (s.ON)
    value += s.STEP;
  else
    value = edit_integer(edit_rect(o.X1 + 5, o.X2 - 10, o.Y1 + 2, o.Y2 - 2), value, 0);
  // A maximum below the minimum leaves the minimum, as drawing does.
  *variable = static_cast<int16_t>(std::max<int32_t>(std::min<int32_t>(value, maximum), minimum));
  if (!still_walkable(r)) return TFLOW::END;
  return after_edit(r, o, !s.ON, presses);
}

TFLOW act_editreal(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  auto* variable = ref<float>(t);
  const float minimum = t.REAL(), maximum = t.REAL();
  const int32_t decimals = t.LONGINT();
  float value = *variable;
  const uint32_t presses = os::MOUSEPRESSES[1];
  const TSPIN s = spin(r, o);
  if (s.ON) {
    value += static_cast<float>(s.STEP);
  } else {
    const TEDITRECT e = edit_rect(o.X1 + 5, o.X2 - 10, o.Y1 + 2, o.Y2 - 2);
    EDITREAL2(e.LEFT, e.RIGHT, e.TOP, e.BOTTOM, clamp16(decimals), value, EDITCOLOR, EDITBACK, 0);
  }
  if (std::isnan(value)) value = minimum;
  *variable = std::max(std::min(value, maximum), minimum);
  if (!still_walkable(r)) return TFLOW::END;
  return after_edit(r, o, !s.ON, presses);
}

// ---------------------------------------------------------------- the slider

// The meter's value for the pointer at x, rounded and kept in the range;
// nothing when the range is empty or the arithmetic leaves the numbers.
std::optional<int16_t> meter_value(int32_t x, int32_t x1, float w, float a, float b) {
  if (!(b > a) || !(w > 0)) return std::nullopt;
  const float per = (b - a) / w;
  const float v = per * static_cast<float>(x - x1) + a;
  if (!std::isfinite(v)) return std::nullopt;
  return static_cast<int16_t>(std::clamp(std::nearbyint(v), a, b));
}

// The knob's offset from the meter's left end.
std::optional<int32_t> knob_offset(int16_t value, float w, float a, float b) {
  if (!(b > a) || !(w > 0)) return std::nullopt;
  const float percent = (b - a) / 100.0f;
  const float share = (static_cast<float>(value) - a) / percent;
  const float k = (w / 100.0f) * share;
  if (!std::isfinite(k) || std::fabs(k) > 1e9f) return std::nullopt;
  return static_cast<int32_t>(std::nearbyint(k));
}

void show_window(uint16_t h) {
  const TWINRECORD& w = WIN[h];
  gravlin::SHOWVIRTUALPART(w.X1, w.Y1, w.X2, w.Y2);
}

// Drags the knob while the button is held. False when the walk must stop:
// the window went away, or a quit request cancelled the drag (the value is
// then put back).
bool drag_meter(const TRUN& r, const TOBJECT& o, int16_t* value, int16_t before, float w, float a, float b) {
  int32_t lx = r.MX, ly = r.MY;
  bool gone = false;
  const bool released = detail::while_held([&] {
    int32_t x, y;
    mouse::GETCOORDS(x, y);
    if (gone || (x == lx && y == ly)) return;
    lx = x, ly = y;
    if (const std::optional<int16_t> v = meter_value(x, o.X1, w, a, b)) *value = *v;
    SHOWPARTAFTERREDRAW = false;
    redraw(r);
    gone = !still_walkable(r);
    if (!gone) show_window(r.H);
  });
  if (gone) return false;
  if (!released) {
    *value = before;
    redraw(r);
    return false;
  }
  return true;
}

TFLOW act_meter(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  auto* value = ref<int16_t>(t);
  const float a = t.WORD(), b = t.WORD();
  const float w = static_cast<float>(o.X2 - o.X1 + 1);
  const int16_t before = *value;
  os::PROCESSMESSAGESNOWAIT();
  const std::optional<int32_t> k = knob_offset(*value, w, a, b);
  if (!k) return TFLOW::GOON;  // an empty range has nothing to move
  const bool on_knob = o.X1 + *k - 3 <= r.MX && r.MX <= o.X1 + *k + 3;
  if (!on_knob) {
    // The value jumps to the pointer and the knob is taken there, however
    // coarse the steps are.
    if (const std::optional<int16_t> v = meter_value(r.MX, o.X1, w, a, b)) *value = *v;
    redraw(r);
    if (!still_walkable(r)) return TFLOW::END;
    if (!(mouse::POINTERINSIDE(o.X1, o.Y1, o.X2, o.Y2) && mouse::BUTTONDOWN(1))) {
      redraw(r);
      return still_walkable(r) ? TFLOW::GOON : TFLOW::END;
    }
  }
  if (!drag_meter(r, o, value, before, w, a, b)) return TFLOW::END;
  redraw(r);
  return still_walkable(r) ? TFLOW::GOON : TFLOW::END;
}

// ------------------------------------------------------ menus and pickers

bool on_arrow(const TRUN& r, const TOBJECT& o) {
  return inside(r.MX, r.MY, o.X2 - 15, o.Y1 + 2, o.X2 - 2, o.Y2 - 2);
}

// A press on the arrow button acts when released on it; anywhere else on
// the object at once.
bool arrow_rule(const TRUN& r, const TOBJECT& o) {
  if (!on_arrow(r, o)) return true;
  return CLICKBUTTON(o.X2 - 15, o.Y1 + 2, o.X2 - 2, o.Y2 - 2, nullptr);
}

// Runs a drop-down menu of the given width; the chosen item or 0.
uint16_t drop_down(const void* menu, int32_t x, int32_t y, int32_t width, uint16_t mode) {
  uint16_t result = 0;
  MENUXSIZE = clamp16(width);
  EXECUTEMENU(clamp16(x), clamp16(y), menu, result, mode);
  MENUXSIZE = 0;
  return LASTMENUOBJECT;
}

TFLOW act_menu(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  const void* menu = t.ADDR();
  auto* item = ref<uint16_t>(t);
  const bool style2 = DIALOGSTYLE == 2;
  if (!style2 && !arrow_rule(r, o)) return TFLOW::GOON;
  const uint16_t chosen = style2 ? drop_down(menu, o.X1, o.Y2 - 36, o.X2 - o.X1 - 1, 1)
                                 : drop_down(menu, o.X1, o.Y2 + 1, o.X2 - o.X1, 0);
  if (chosen != 0) *item = chosen;
  redraw_with_dependent(r);
  return still_walkable(r) ? TFLOW::GOON : TFLOW::END;
}

// The text of a menu item read as a signed decimal 16-bit number.
std::optional<int16_t> menu_number(const SHORTSTRING& text) {
  std::string_view s = text.view();
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) negative = s[0] == '-', s.remove_prefix(1);
  if (s.empty() || s.size() > 5) return std::nullopt;
  int32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  v = negative ? -v : v;
  if (v < INT16_MIN || v > INT16_MAX) return std::nullopt;
  return static_cast<int16_t>(v);
}

constexpr uint16_t MENUEX_NUMBER = 0x1, MENUEX_TEXT = 0x2, MENUEX_CUTTAB = 0x4;

TFLOW act_menuex(TRUN& r, const TOBJECT& o) {
  const uint16_t flags = o.HEAD.FLAGS;
  TTAILREADER t = READTAIL(o.REC);
  const void* menu = t.ADDR();
  void* value = t.ADDR();
  if (on_arrow(r, o)) {
    if (!CLICKBUTTON(o.X2 - 15, o.Y1 + 2, o.X2 - 2, o.Y2 - 2, nullptr)) return TFLOW::GOON;
    const uint16_t chosen = drop_down(menu, o.X1, o.Y2 + 1, o.X2 - o.X1, 0);
    if (chosen != 0) {
      SHORTSTRING text = GETMENUOBJECT(chosen, menu);
      if (flags & MENUEX_NUMBER) {
        // A text that is no number leaves the value as it was.
        if (const std::optional<int16_t> n = menu_number(text)) std::memcpy(value, &*n, sizeof *n);
      } else if (flags & MENUEX_TEXT) {
        if (flags & MENUEX_CUTTAB) text = text.view().substr(0, text.view().find('\t'));
        *static_cast<SHORTSTRING*>(value) = text;
      }
    }
    redraw(r);
    return still_walkable(r) ? TFLOW::GOON : TFLOW::END;
  }
  const TEDITRECT e = edit_rect(o.X1 + 5, o.X2 - 17, o.Y1 + 2, o.Y2 - 2);
  const uint32_t presses = os::MOUSEPRESSES[1];
  if (flags & MENUEX_NUMBER) {
    int16_t n;
    std::memcpy(&n, value, sizeof n);
    n = clamp16(edit_integer(e, n, 0));
    std::memcpy(value, &n, sizeof n);
  } else if (flags & MENUEX_TEXT) {
    auto* text = static_cast<SHORTSTRING*>(value);
    SHORTSTRING copy = *text;
    EDITSTRING(e.LEFT, e.RIGHT, e.TOP, e.BOTTOM, copy, EDITCOLOR, EDITBACK, flags);
    *text = copy;
  }
  redraw(r);
  if (!still_walkable(r)) return TFLOW::END;
  return pressed_since(presses) ? TFLOW::RESTART : TFLOW::GOON;
}

TFLOW act_movebar(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  auto* position = ref<int16_t>(t);
  const int16_t third = t.WORD();
  auto* maximum = ref<int16_t>(t);
  const auto routine = o.HEAD.KIND == OBJ_MOVEBAREX ? t.PROC<TOBJDRAWPROC>() : nullptr;
  CLICKEDMOVEBAR(o.X1, o.Y1, o.X2, o.Y2, *position, third, *maximum, r.H, routine, false);
  return still_walkable(r) ? TFLOW::GOON : TFLOW::END;
}

TFLOW act_colorselector(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  const void* palette = t.ADDR();
  const int32_t size = t.LONGINT();
  auto* red = ref<int16_t>(t);
  auto* green = ref<int16_t>(t);
  auto* blue = ref<int16_t>(t);
  if (!arrow_rule(r, o)) return TFLOW::GOON;
  CHOOSECOLOR(o.X1, o.Y2 + 1, palette, size, *red, *green, *blue, o.HEAD.FLAGS);
  if (!still_walkable(r)) return TFLOW::END;
  redraw(r);
  return still_walkable(r) ? TFLOW::GOON : TFLOW::END;
}

TFLOW act_combobox(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  const int16_t cellwidth = t.WORD(), cellheight = t.WORD(), columns = t.WORD(), rows = t.WORD();
  auto* active = ref<int16_t>(t);
  auto* count = ref<int16_t>(t);
  const auto item = t.PROC<TOBJCOMBOPROC>();
  if (!arrow_rule(r, o)) return TFLOW::GOON;
  DRAWCOMBOBOX(o.X1, o.Y2 + 1, cellwidth, cellheight, columns, rows, *active, *count, item, o.HEAD.FLAGS);
  if (!still_walkable(r)) return TFLOW::END;
  redraw(r);
  return still_walkable(r) ? TFLOW::GOON : TFLOW::END;
}

// The list box whose scroll bar is being dragged: its scroll words live in
// its record, where its drawing reads them, so every step of the drag is
// written there before the window is redrawn.
struct TLISTSCROLL {
  const TRUN* RUN;
  uint8_t* WORDS;
  int16_t *SCROLL, *MAXSCROLL;
};
TLISTSCROLL LISTSCROLL;

void redraw_scrolled_list(int32_t, int32_t, int32_t, int32_t) {
  const TLISTSCROLL& l = LISTSCROLL;
  if (!still_walkable(*l.RUN)) return;
  write16(l.WORDS, *l.SCROLL);
  redraw(*l.RUN);
  if (!still_walkable(*l.RUN)) return;
  *l.SCROLL = read16(l.WORDS);  // the drawing keeps them in range
  *l.MAXSCROLL = read16(l.WORDS + 2);
}

TFLOW act_listbox(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  auto* selected = ref<int16_t>(t);
  auto* count = ref<int16_t>(t);
  t.ADDR();  // the item routine draws; it is not needed here
  const auto selection = t.PROC<TOBJPROC>();
  const int32_t itemheight = t.LONGINT();
  uint8_t* words = t.AT;
  int16_t scroll = read16(words), maxscroll = read16(words + 2);
  // The scroll bar, where the list box's own press handling would find it.
  const bool bar = ((o.HEAD.FLAGS & LB_SCROLLBAR) || maxscroll > 0) && r.MX >= o.X2 - 13;
  if (bar) {
    LISTSCROLL = {&r, words, &scroll, &maxscroll};
    CLICKEDMOVEBAR(o.X2 - 13, o.Y1, o.X2, o.Y2, scroll, 0, maxscroll, r.H, redraw_scrolled_list, false);
    LISTSCROLL = {};
  } else {
    uint16_t chosen = static_cast<uint16_t>(*selected);
    CLICKEDLISTBOX(r.MX, r.MY, o.X1, o.Y1, o.X2, o.Y2, chosen, count != nullptr ? *count : 0, itemheight, scroll,
                   maxscroll, o.HEAD.FLAGS, r.H);
    *selected = static_cast<int16_t>(chosen);
  }
  if (!still_walkable(r)) return TFLOW::END;
  write16(words, scroll);
  write16(words + 2, maxscroll);
  if (selection != nullptr) {
    selection();
    if (!still_walkable(r)) return TFLOW::END;
  }
  redraw(r);
  return still_walkable(r) ? TFLOW::GOON : TFLOW::END;
}

TFLOW act_dependentwindow(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  const auto* handle = ref<uint16_t>(t);
  r.DEPENDENT = true;
  r.DEPENDENTHANDLE = handle != nullptr ? *handle : 0;
  return TFLOW::GOON;
}

TFLOW act_dependentwindow_end(TRUN& r, const TOBJECT&) {
  r.DEPENDENT = false;
  return TFLOW::GOON;
}

TFLOW act_useraction(TRUN& r, const TOBJECT& o) {
  TTAILREADER t = READTAIL(o.REC);
  const auto action = t.PROC<TOBJACTIONPROC>();
  if (action != nullptr) action(r.MX - o.X1, r.MY - o.Y1);
  return still_walkable(r) ? TFLOW::GOON : TFLOW::END;
}

TFLOW act_nothing(TRUN&, const TOBJECT&) { return TFLOW::GOON; }

// What a press on each kind does; kinds without an entry do nothing, yet
// the press counts as handled.
constexpr std::array<TACTION, 256> ACTIONS = [] {
  std::array<TACTION, 256> a{};
  a.fill(act_nothing);
  a[OBJ_BUTTON] = act_button;
  a[OBJ_BUTTONACTION] = act_buttonaction;
  a[OBJ_BUTTONACTIONEX] = act_buttonactionex;
  a[OBJ_BUTTONACTIONPARAM] = act_buttonactionparam;
  a[OBJ_BUTTONSWITCH] = act_switch;
  a[OBJ_BUTTONSWITCHIMAGE] = act_switch;
  a[OBJ_EDITBOX] = act_editbox;
  a[OBJ_EDITINTEGER] = act_editinteger;
  a[OBJ_EDITREAL] = act_editreal;
  a[OBJ_METER] = act_meter;
  a[OBJ_MENU] = act_menu;
  a[OBJ_MENUEX] = act_menuex;
  a[OBJ_OPTIONLIST] = act_optionlist;
  a[OBJ_OPTIONIMAGE] = act_optionpicture;
  a[OBJ_OPTIONICON] = act_optionpicture;
  a[OBJ_CHECKBOX] = act_checkbox;
  a[OBJ_MOVEBAR] = act_movebar;
  a[OBJ_MOVEBAREX] = act_movebar;
  a[OBJ_COLORSELECTOR] = act_colorselector;
  a[OBJ_COMBOBOX] = act_combobox;
  a[OBJ_DEPENDENTWINDOW] = act_dependentwindow;
  a[OBJ_DEPENDENTWINDOW_END] = act_dependentwindow_end;
  a[OBJ_LISTBOX] = act_listbox;
  a[OBJ_USERACTION] = act_useraction;
  return a;
}();

// -------------------------------------------------------------- the walk

// A tab header: pressing the header of another page shows that page.
// True when the press was on a header, which ends the walk.
bool tab_header(TRUN& r, const TOBJECT& o, int32_t& left) {
  TTAILREADER t = READTAIL(o.REC);
  auto* page = ref<int16_t>(t);
  const SHORTSTRING caption = t.STRG();
  const int32_t font = ACTIVEFONT;
  ACTIVEFONT = 0;
  const int32_t right = left + XFGETTEXTLENGTH(caption) + 9;
  ACTIVEFONT = font;
  const bool headers = !(WIN[r.H].FLAGS & (WF_TABSTYLEA | WF_TABSTYLEB));
  if (headers && inside(r.MX, r.MY, left, r.CY1 + 2, right, r.CY1 + 16)) {
    r.HANDLED = true;
    if (page != nullptr && *page != o.PAGE) {
      *page = static_cast<int16_t>(o.PAGE);
      REDRAWWINDOWEX(r.H);
    }
    return true;
  }
  left = right + 1;
  return false;
}

// A scroller group's header line: the grip dots call the header routine,
// the caption area collapses or expands the group.
TFLOW scroller_group(TRUN& r, const TOBJECT& o) {
  const TOBJWALK& w = *r.WALK;
  TTAILREADER t = READTAIL(o.REC);
  uint8_t* open = bool_ref(t);
  t.STRG();
  const auto header = t.PROC<TOBJHEADERPROC>();
  const int32_t cy = w.CY, gx1 = w.GX1, gx2 = w.GX2;
  if (header != nullptr && inside(r.MX, r.MY, gx2 - 10, cy + 2, gx2 - 2, cy + 10)) {
    r.HANDLED = true;
    header(2, 0, 0, 0, 0);
    if (!still_walkable(r)) return TFLOW::END;
  }
  if (open == nullptr || !inside(r.MX, r.MY, gx1 + 7, cy + 3, gx2 - 45, cy + 12)) return TFLOW::GOON;
  r.HANDLED = true;
  if (*open != 0) {
    *open = 0;
    const int16_t height = static_cast<int16_t>(w.GROUPHEIGHT);
    if (w.S != nullptr && w.F != nullptr && *w.S > *w.F - height) *w.S = static_cast<int16_t>(*w.F - height);
    if (w.S != nullptr && *w.S < 0) *w.S = 0;
  } else {
    *open = 1;
  }
  redraw(r);
  detail::while_held([] {});
  return TFLOW::END;
}

// One walk of the object list with the press at (MX, MY).
TFLOW walk_objects(TRUN& r) {
  TWINRECORD& win = WIN[r.H];
  if (win.OBJECTS == nullptr) return TFLOW::END;
  int32_t cx1, cy1, cx2, cy2;
  CLIENTRECT(r.H, win.X1, win.Y1, win.X2, win.Y2, cx1, cy1, cx2, cy2);
  r.LIST = win.OBJECTS;
  r.SIZE = win.OBJSIZE;
  r.CY1 = cy1;
  r.DEPENDENT = false;
  TOBJWALK walk;
  STARTOBJECTWALK(walk, r.LIST, r.SIZE, cx1, cy1, cx2, cy2, TWALKPOLICY{false, false});
  r.WALK = &walk;
  int32_t tableft = cx1 + 2;
  TOBJECT o;
  while (NEXTOBJECT(walk, o)) {
    LASTRUNNINGWINDOW = r.H;  // an application routine may have run another window
    if (o.STEP == TWALKSTEP::SELECTOR) {
      if (tab_header(r, o, tableft)) return TFLOW::END;
      if (!o.SHOWN) continue;
    } else if (o.STEP == TWALKSTEP::SCROLLERGROUP) {
      const TFLOW f = scroller_group(r, o);
      if (f != TFLOW::GOON) return f;
      continue;
    }
    if (o.EDIT != 0 && r.TARGET != 0) {
      if (o.EDIT == r.TARGET) {
        r.MX = o.X2 - 10, r.MY = o.Y1 + 2;
        r.TARGET = 0;
      } else {
        r.MX = r.MY = -1;
      }
    }
    if (!inside(r.MX, r.MY, o.X1, o.Y1, o.X2, o.Y2) || (o.HEAD.FLAGS & OF_DISABLED)) continue;
    r.HANDLED = true;
    const TFLOW f = o.STEP == TWALKSTEP::OBJECT ? ACTIONS[o.HEAD.KIND](r, o) : TFLOW::GOON;
    if (f != TFLOW::GOON) return f;
  }
  if (!r.HANDLED) {
    // A press on nothing brings the window to the top.
    const uint8_t top = FINDHIGHESTGRAVITY();
    const uint8_t old = win.GRAVITY;
    win.GRAVITY = top;
    for (uint16_t i = 1; i <= MAXWINDOWS; ++i)
      if (i != r.H && WIN[i].USED && WIN[i].GRAVITY >= old) --WIN[i].GRAVITY;
    REDRAWWINDOW(r.H);
  }
  return TFLOW::END;
}

// A spot pressed without the mouse, in screen coordinates.
struct TSPOT {
  int32_t X, Y;
};

// The run of a window; with a spot, the first walk tests that spot whatever
// the pump has meanwhile reported about the pointer.
void run_window(uint16_t h, const TSPOT* spot) {
  os::PROCESSMESSAGESNOWAIT();
  TRUN r{};
  r.H = h;
  r.RIGHTHELD = mouse::BUTTONDOWN(3);
  if (!is_open(h)) return;
  if (h != ACTIVEWINDOW && is_open(ACTIVEWINDOW) && (WIN[ACTIVEWINDOW].FLAGS & WF_MODAL)) return;
  LASTRUNNINGWINDOW = h;
  for (;;) {
    os::PROCESSMESSAGESNOWAIT();
    LASTOBJECTCLICKED = 0;
    mouse::GETCOORDS(r.MX, r.MY);
    if (spot) {
      r.MX = spot->X, r.MY = spot->Y;
      spot = nullptr;  // a walk started again tests the pointer
    }
    if (r.TARGET != 0) {
      // Moving the edit by Tab presses nothing on the way to the target,
      // whatever the pointer rests on.
      r.MX = r.MY = -1;
    } else if (title_bar_and_border(r)) {
      return;
    } else if (WIN[h].COLLAPSED) {
      r.MX = r.MY = -1;  // a collapsed panel shows none of its objects
    }
    if (walk_objects(r) != TFLOW::RESTART) return;
    if (os::APPQUIT || !WIN[h].USED) return;
  }
}

}  // namespace

void RUNWINDOW(uint16_t h) { run_window(h, nullptr); }

void WINDOWFOCUS(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (h < 1 || h > MAXWINDOWS) return;
  const TWINRECORD& w = WIN[h];
  const bool frameless = (w.FLAGS & WF_NOFRAME) != 0;
  const int32_t ox = frameless ? 0 : WINFRAME, oy = frameless ? 0 : WINCLIENTTOP;
  const int32_t iw = frameless ? w.X2 - w.X1 : w.X2 - w.X1 - WINFRAME;
  const int32_t ih = frameless ? w.Y2 - w.Y1 : w.Y2 - w.Y1 - WINFRAME;
  const auto cx = [&](int32_t v) { return v >= 0 ? w.X1 + ox + v : w.X1 + iw + v + 1; };
  const auto cy = [&](int32_t v) { return v >= 0 ? w.Y1 + oy + v : w.Y1 + ih + v + 1; };
  x1 = cx(x1), x2 = cx(x2), y1 = cy(y1), y2 = cy(y2);
  // Reports of the pointer already queued are taken first, so they cannot
  // move the spot; the spot is set for the actions that ask where the
  // pointer is (a button under it triggers at once).
  os::PEEKMESSAGES();
  const int32_t savedx = os::MOUSEX, savedy = os::MOUSEY;
  const TSPOT spot{x1 + (x2 - x1 + 1) / 2, y1 + (y2 - y1 + 1) / 2};
  os::MOUSEX = spot.X;
  os::MOUSEY = spot.Y;
  run_window(h, &spot);
  // Put back unless the pump has reported the pointer since: that report
  // is newer than the saved position.
  if (os::MOUSEX == spot.X && os::MOUSEY == spot.Y) {
    os::MOUSEX = savedx;
    os::MOUSEY = savedy;
  }
}

}  // namespace desktop

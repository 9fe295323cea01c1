// The line editor: a short string edited in place inside a field, with a
// blinking caret, a selection, one level of undo, the clipboard, a context
// menu and a wheel step for numbers; and the number wrappers around it.
#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"

namespace desktop {

int32_t TABPRESSED;
uint32_t EDITENDKEY;

namespace {

constexpr int32_t MAXTEXT = SHORTSTRING::CAPACITY;  // a keystroke is refused at this length
constexpr int32_t PASTELIMIT = 254;                 // a paste stops at this total
constexpr int32_t BANDROWS = 14;                    // the edit band, the caret and one wrapped line
constexpr int32_t CARETROWS = 13;                   // rows below the caret's top one
constexpr uint8_t FIRSTCHAR = 32, LASTCHAR = 255;   // the font's codes

// SDL key symbols the editor acts on.
constexpr uint32_t KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_RETURN = 13, KEY_ESCAPE = 27, KEY_A = 97, KEY_C = 99,
                   KEY_V = 118, KEY_X = 120, KEY_DELETE = 127, KEY_RIGHT = 275, KEY_LEFT = 276, KEY_INSERT = 277,
                   KEY_HOME = 278, KEY_END = 279;

enum class TENDING { EDITING, COMMITTED, ABANDONED };

// One edit. Positions count characters from 1; the caret stands before
// character C; A..B (inclusive) is the selection while SELECTED.
struct TEDIT {
  int32_t X1, X2, Y1, Y2;
  uint32_t COLOUR, BACK;
  uint16_t FLAGS;
  SHORTSTRING WORK, UNDO;
  int32_t C = 1;
  bool SELECTED = false;
  int32_t A = 1, B = 0;
  int32_t DX = 1, DY = 0;  // scroll offsets added to the text origin
  int32_t CX = 0, CY = 0;  // the caret's top pixel, from the last layout
  bool CARETSHOWN = false;
  TENDING ENDING = TENDING::EDITING;
};

int32_t length(const TEDIT& e) { return e.WORK.size(); }

// ---------------------------------------------------------------- text

// Characters below the font's first code have no glyph: they take no room.
int32_t char_width(uint8_t code) {
  return code < FIRSTCHAR ? 0 : FONT[0].GLYPHS[code - FIRSTCHAR].ADVANCE;
}

uint8_t shown_char(const TEDIT& e, int32_t i) { return (e.FLAGS & EF_PASSWORD) ? '*' : e.WORK.byte(i - 1); }

// Removes characters from..to (inclusive, clamped to the text).
void erase(SHORTSTRING& s, int32_t from, int32_t to) {
  from = std::max(from, 1);
  to = std::min(to, s.size());
  if (from > to) return;
  std::string text = s.str();
  text.erase(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  s = text;
}

// Inserts before character at; the caller keeps the result within the capacity.
void insert(SHORTSTRING& s, int32_t at, std::string_view more) {
  std::string text = s.str();
  text.insert(static_cast<size_t>(at - 1), more);
  s = text;
}

void save_undo(TEDIT& e) { e.UNDO = e.WORK; }

void delete_selection(TEDIT& e) {
  erase(e.WORK, e.A, e.B);
  e.C = e.A;
  e.SELECTED = false;
}

// After every action: the caret within the text, the selection ends within
// it, and a selection that covers nothing is no selection.
void settle(TEDIT& e) {
  const int32_t n = length(e);
  e.C = std::clamp(e.C, 1, n + 1);
  if (!e.SELECTED) return;
  e.A = std::max(e.A, 1);
  e.B = std::min(e.B, n);
  if (e.A > e.B) e.SELECTED = false;
}

// ------------------------------------------------------------- numbers

int32_t digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal, or hexadecimal after a leading "$", negated by a leading "-";
// nothing for an empty text, a stray character or a value beyond 32 bits.
std::optional<int32_t> read_longint(std::string_view s) {
  size_t i = 0;
  const bool negative = i < s.size() && s[i] == '-';
  if (negative) ++i;
  int32_t base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == s.size()) return std::nullopt;
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    const int32_t d = digit_value(s[i]);
    if (d < 0 || d >= base) return std::nullopt;
    magnitude = magnitude * base + d;
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// A decimal real with an optional exponent, as a 4-byte real; nothing for
// anything else (names such as "inf" included) or a value beyond its range.
std::optional<float> read_real(std::string_view s) {
  if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
  if (s[0] == '+') {
    s.remove_prefix(1);
    if (s.empty() || s[0] == '-') return std::nullopt;
  }
#ifdef __EMSCRIPTEN__
  // Emscripten's library has no float from_chars; the characters are checked
  // above, so strtof reads the same forms.
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(text.c_str(), &end);
  if (errno == ERANGE || end != text.c_str() + text.size()) return std::nullopt;
#else
  float value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
#endif
  return value;
}

// ------------------------------------------------------------ layout

struct TPEN {
  int32_t X, Y, W;
};

// Where each shown character and the caret go with the current scroll.
struct TLAYOUT {
  std::array<TPEN, MAXTEXT + 1> PEN;  // index = character position
  int32_t CX, CY;
};

void layout(const TEDIT& e, TLAYOUT& l) {
  const bool multiline = e.FLAGS & EF_MULTILINE;
  const int32_t n = length(e);
  int32_t x = e.X1 + e.DX;
  int32_t y = (multiline ? e.Y1 + 3 : e.Y1 + (e.Y2 - e.Y1 + 1) / 2 - 5) + e.DY;
  l.CX = x - 1;
  l.CY = y - 2;
  for (int32_t i = 1; i <= n; ++i) {
    if (i == e.C) l.CX = x - 1, l.CY = y - 2;
    const int32_t w = char_width(shown_char(e, i));
    l.PEN[i] = {x, y, w};
    x += w;
    if (multiline) {
      const int32_t next = i < n ? char_width(shown_char(e, i + 1)) : 0;
      if (x + next > e.X2) x = e.X1 + e.DX, y += BANDROWS;
    }
  }
  if (e.C > n) l.CX = x - 1, l.CY = y - 2;
}

// Scrolls so that the caret lies in the field, in one step: the caret moves
// one pixel per pixel of scroll. In a field too small for it, the left
// (top) edge wins.
void keep_visible(TEDIT& e, TLAYOUT& l) {
  layout(e, l);
  const int32_t dx0 = e.DX, dy0 = e.DY;
  if (e.FLAGS & EF_MULTILINE) {
    int32_t cy = l.CY;
    if (cy + CARETROWS > e.Y2) e.DY -= cy + CARETROWS - e.Y2, cy = e.Y2 - CARETROWS;
    if (cy < e.Y1) e.DY += e.Y1 - cy;
  } else {
    int32_t cx = l.CX;
    if (cx > e.X2) e.DX -= cx - e.X2, cx = e.X2;
    if (cx < e.X1) e.DX += e.X1 - cx;
  }
  if (e.DX != dx0 || e.DY != dy0) layout(e, l);
  e.CX = l.CX;
  e.CY = l.CY;
}

// ------------------------------------------------------------- drawing

struct TAREA {
  int32_t X1, Y1, X2, Y2;
};

// The field with its margin columns, cut to the desktop area; nothing when
// it lies wholly outside.
std::optional<TAREA> field_area(const TEDIT& e) {
  TAREA a{e.X1 - 1, e.Y1, e.X2 + 1, e.Y2};
  if (!detail::clip_to(a.X1, a.Y1, a.X2, a.Y2, {BACKX1, BACKY1, BACKX2, BACKY2})) return std::nullopt;
  return a;
}

bool selected_at(const TEDIT& e, int32_t i) { return e.SELECTED && e.A <= i && i <= e.B; }

// The whole field: background, selection, characters; presented once. The
// characters go out in runs that sit side by side on one line with one
// selection state, each run in one text call: the pen advances exactly as
// it would character by character.
void draw_field(const TEDIT& e, const TLAYOUT& l) {
  const std::optional<TAREA> area = field_area(e);
  if (!area) return;
  {
    detail::ClipScope clip(area->X1, area->Y1, area->X2, area->Y2);
    gravlin::DRAWBARCLIP(e.X1 - 1, e.Y1, e.X2 + 1, e.Y2, e.BACK);
    const int32_t n = length(e);
    for (int32_t first = 1, last; first <= n; first = last + 1) {
      const TPEN& p = l.PEN[first];
      const bool selected = selected_at(e, first);
      SHORTSTRING run;
      int32_t right = p.X;  // one past the run's last cell
      for (last = first;; ++last) {
        const uint8_t ch = shown_char(e, last);
        if (ch >= FIRSTCHAR) run += static_cast<char>(ch);
        right += l.PEN[last].W;
        if (last == n) break;
        const TPEN& next = l.PEN[last + 1];
        if (next.Y != p.Y || next.X != right || selected_at(e, last + 1) != selected) break;
      }
      if (selected && right > p.X) gravlin::DRAWBARCLIP(p.X, p.Y - 2, right - 1, p.Y + 11, EDITSELECTED);
      if (!run.empty()) XFPRINTCLIP(p.X, p.Y, run, e.COLOUR);
    }
  }
  gravlin::SHOWVIRTUALPART(area->X1, area->Y1, area->X2, area->Y2);
}

// The caret line, kept to the field like everything else.
void draw_caret(const TEDIT& e) {
  const std::optional<TAREA> area = field_area(e);
  if (!area) return;
  int32_t x1 = e.CX, y1 = e.CY, x2 = e.CX, y2 = e.CY + CARETROWS;
  if (!detail::clip_to(x1, y1, x2, y2, {area->X1, area->Y1, area->X2, area->Y2})) return;
  {
    detail::ClipScope clip(x1, y1, x2, y2);
    gravlin::DRAWVLINECLIP(x1, y1, y2, 0);
  }
  gravlin::SHOWVIRTUALPART(x1, y1, x2, y2);
}

void redraw(TEDIT& e) {
  TLAYOUT l;
  keep_visible(e, l);
  draw_field(e, l);
}

// The field as the edit leaves it: the shown text unscrolled, in one piece.
void draw_final(const TEDIT& e) {
  const std::optional<TAREA> area = field_area(e);
  if (!area) return;
  SHORTSTRING shown;
  for (int32_t i = 1; i <= length(e); ++i)
    if (const uint8_t ch = shown_char(e, i); ch >= FIRSTCHAR) shown += static_cast<char>(ch);
  {
    detail::ClipScope clip(area->X1, area->Y1, area->X2, area->Y2);
    gravlin::DRAWBARCLIP(e.X1 - 1, e.Y1, e.X2 + 1, e.Y2, e.BACK);
    XFPRINTCLIP(e.X1 + 1, e.Y2 - e.Y1 < 15 ? e.Y1 + 2 : e.Y1 + 1, shown, e.COLOUR);
  }
  gravlin::SHOWVIRTUALPART(area->X1, area->Y1, area->X2, area->Y2);
}

// -------------------------------------------------------------- pointer

bool in_band(const TEDIT& e, int32_t x, int32_t y) {
  return e.X1 <= x && x <= e.X2 && e.Y1 <= y && y <= e.Y1 + BANDROWS - 1;
}

// The caret goes to the character edge nearest the pointer, the text taken as
// one line; a tie goes to the right.
void place_caret(TEDIT& e) {
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  const int32_t px = mx - (e.X1 + e.DX);
  int32_t left = 0;
  for (int32_t i = 1; i <= length(e); ++i) {
    const int32_t right = left + char_width(shown_char(e, i));
    if (left <= px && px <= right) {
      e.C = px - left < right - px ? i : i + 1;
      return;
    }
    left = right;
  }
  e.C = px <= 0 ? 1 : length(e) + 1;
}

// ------------------------------------------------------------ clipboard

// True when the selection went to the clipboard.
bool copy(TEDIT& e) {
  save_undo(e);
  if (!e.SELECTED || !os::OPENCLIPBOARD()) return false;
  const std::string_view text = e.WORK.view().substr(static_cast<size_t>(e.A - 1), static_cast<size_t>(e.B - e.A + 1));
  bool given = false;
  const uint32_t h = os::GLOBALALLOC(static_cast<int32_t>(text.size()) + 1);
  if (void* p = os::GLOBALLOCK(h)) {
    std::memcpy(p, text.data(), text.size());
    static_cast<char*>(p)[text.size()] = 0;
    os::GLOBALUNLOCK(h);
    os::EMPTYCLIPBOARDDATA();
    os::SETCLIPBOARDTEXT(h);  // the block is the clipboard's now
    given = true;
  } else if (h) {
    os::GLOBALFREE(h);
  }
  os::CLOSECLIPBOARD();
  return given;
}

void cut(TEDIT& e) {
  if (copy(e)) delete_selection(e);
}

// Control codes from the clipboard are left out like typed ones.
void paste(TEDIT& e) {
  save_undo(e);
  if (!os::OPENCLIPBOARD()) return;
  if (e.SELECTED) delete_selection(e);
  const uint32_t h = os::GETCLIPBOARDTEXT();
  if (const char* p = static_cast<const char*>(os::GLOBALLOCK(h))) {
    std::string taken;
    for (; *p && static_cast<int32_t>(taken.size()) + length(e) < PASTELIMIT; ++p)
      if (static_cast<uint8_t>(*p) >= FIRSTCHAR) taken += *p;
    insert(e.WORK, e.C, taken);
    e.C += static_cast<int32_t>(taken.size());
    os::GLOBALUNLOCK(h);
  }
  os::CLOSECLIPBOARD();
}

// ----------------------------------------------------------------- keys

void select_all(TEDIT& e) {
  e.SELECTED = true;
  e.A = 1;
  e.B = length(e);
}

void shift_right(TEDIT& e) {
  if (!e.SELECTED) {
    e.SELECTED = true;
    e.A = e.B = e.C;
    if (e.C <= length(e)) ++e.C;
  } else if (e.C <= length(e)) {
    if (e.C == e.A) ++e.A;
    else ++e.B;
    ++e.C;
  }
}

// At the start of the text there is nothing to the left to take in.
void shift_left(TEDIT& e) {
  if (!e.SELECTED) {
    if (e.C <= 1) return;
    e.SELECTED = true;
    --e.C;
    e.A = e.B = e.C;
  } else if (e.C > 1) {
    if (e.C == e.A) --e.A;
    else --e.B;
    --e.C;
  }
}

// Back over the word: the caret ends before the blank that precedes it.
void word_left(TEDIT& e) {
  e.SELECTED = false;
  if (e.C <= 1) return;
  do --e.C;
  while (e.C > 1 && e.WORK[e.C - 1] != ' ');
}

bool allowed(uint8_t ch) { return EDITALLOWEDCHARS.view().find(static_cast<char>(ch)) != std::string_view::npos; }

// Only the font's codes can be typed; a key that carries a control code or
// nothing changes nothing, a refused character still replaces the selection.
void type_character(TEDIT& e, uint32_t unicode) {
  if (unicode < FIRSTCHAR) return;
  save_undo(e);
  if (e.SELECTED) delete_selection(e);
  if (unicode > LASTCHAR) return;
  const auto ch = static_cast<uint8_t>(unicode);
  if (!allowed(ch) || length(e) >= MAXTEXT) return;
  insert(e.WORK, e.C, std::string_view(reinterpret_cast<const char*>(&ch), 1));
  ++e.C;
}

void handle_key(TEDIT& e) {
  uint32_t sym, unicode, modifiers;
  char ch;
  os::GETKEYCODEEXT(sym, unicode, modifiers, ch);
  const bool ctrl = os::ISCTRLPRESSED(), shift = os::ISSHIFTPRESSED();
  switch (sym) {
    case KEY_DELETE:
      save_undo(e);
      if (e.SELECTED) delete_selection(e);
      else erase(e.WORK, e.C, e.C);
      e.SELECTED = false;
      return;
    case KEY_RIGHT:
      if (shift) return shift_right(e);
      if (e.C <= length(e)) ++e.C;
      e.SELECTED = false;
      return;
    case KEY_LEFT:
      if (ctrl) return word_left(e);
      if (shift) return shift_left(e);
      if (e.C > 1) --e.C;
      e.SELECTED = false;
      return;
    case KEY_HOME:
      e.C = 1;
      e.SELECTED = false;
      return;
    case KEY_END:
      e.C = length(e) + 1;
      e.SELECTED = false;
      return;
    case KEY_BACKSPACE:
      save_undo(e);
      e.SELECTED = false;
      if (e.C > 1) {
        erase(e.WORK, e.C - 1, e.C - 1);
        --e.C;
      }
      return;
    case KEY_TAB:
      TABPRESSED = shift ? 2 : 1;
      EDITENDKEY = KEY_TAB;
      e.ENDING = TENDING::COMMITTED;
      return;
    case KEY_RETURN:
      EDITENDKEY = KEY_RETURN;
      e.ENDING = TENDING::COMMITTED;
      return;
    case KEY_ESCAPE:
      EDITENDKEY = KEY_ESCAPE;
      e.ENDING = TENDING::ABANDONED;
      return;
    default:
      break;
  }
  if (sym == KEY_INSERT && ctrl) return static_cast<void>(copy(e));
  if (sym == KEY_INSERT && shift) return paste(e);
  if (ctrl && sym == KEY_A) return select_all(e);
  if (ctrl && sym == KEY_C) return static_cast<void>(copy(e));
  if (ctrl && sym == KEY_V) return paste(e);
  if (ctrl && sym == KEY_X) return cut(e);
  type_character(e, unicode);
}

// ------------------------------------------------------- wheel and caret

// One step per wheel notch on a text that reads as a number; the end of the
// range holds instead of wrapping.
void wheel_step(TEDIT& e, int32_t wheel) {
  const std::optional<int32_t> n = read_longint(e.WORK.view());
  if (!n) return;
  int32_t v = *n;
  if (wheel < 0 && v > INT32_MIN) --v;
  if (wheel > 0 && v < INT32_MAX) ++v;
  e.WORK = os::NUM2STR(v);
}

// The caret blinks with the heartbeat: shown by a line over the text,
// hidden by drawing the field again.
void blink(TEDIT& e) {
  os::APPTIMER = 0;
  if (!e.CARETSHOWN) {
    draw_caret(e);
  } else {
    TLAYOUT l;
    layout(e, l);
    draw_field(e, l);
  }
  e.CARETSHOWN = !e.CARETSHOWN;
}

// ------------------------------------------------------- context menu

constexpr int32_t MENUBYTES = 256;
constexpr uint16_t MENU_UNDO = 1, MENU_COPY = 3, MENU_CUT = 4, MENU_PASTE = 5, MENU_DELETE = 6, MENU_SELECTALL = 8;

void context_menu(TEDIT& e) {
  std::array<uint8_t, MENUBYTES> list{};
  uint8_t* cursor = list.data();
  const uint16_t with_selection = e.SELECTED ? 0 : MI_DISABLED;
  GENERATEMENU(cursor, "Undo", e.WORK == e.UNDO ? MI_DISABLED : 0);
  GENERATEMENU(cursor, "", MI_SEPARATOR);
  GENERATEMENU(cursor, "Copy|Ctrl+C", with_selection);
  GENERATEMENU(cursor, "Cut|Ctrl+X", with_selection);
  GENERATEMENU(cursor, "Paste|Ctrl+V", 0);
  GENERATEMENU(cursor, "Delete|Del", with_selection);
  GENERATEMENU(cursor, "", MI_SEPARATOR);
  GENERATEMENU(cursor, "Select all|Ctrl+A", 0);
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  uint16_t result = 0;
  EXECUTEMENU(static_cast<int16_t>(mx), static_cast<int16_t>(my), list.data(), result, MM_POPUP);
  switch (result) {
    case MENU_COPY: return static_cast<void>(copy(e));
    case MENU_CUT: return cut(e);
    case MENU_PASTE: return paste(e);
    case MENU_UNDO: e.WORK = e.UNDO; break;
    case MENU_DELETE:
      if (e.SELECTED) delete_selection(e);
      break;
    case MENU_SELECTALL: select_all(e); break;
    default: break;
  }
  settle(e);
  place_caret(e);
}

// ------------------------------------------------------------ the loop

// The editor's pump: keys already queued are taken without waiting for
// further input. The wheel belongs to a pass only when that pass pumped,
// since the pump alone resets it.
bool WHEELFRESH = false;
void editor_pump() {
  WHEELFRESH = !os::ISKEYPRESSED();
  if (WHEELFRESH) os::PROCESSMESSAGES();
}

// One pass after a pump; true when something acted on the edit.
bool act(TEDIT& e) {
  if (os::APPTIMER) blink(e);
  if (WHEELFRESH && os::MOUSEWHEEL != 0) {
    wheel_step(e, os::MOUSEWHEEL);
    return true;
  }
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  if (mouse::BUTTONNEWPRESS(1)) {
    if (in_band(e, mx, my)) place_caret(e);
    else e.ENDING = TENDING::COMMITTED;
    return true;
  }
  if (mouse::BUTTONNEWPRESS(3) && in_band(e, mx, my)) {
    context_menu(e);
    return true;
  }
  if (!os::ISKEYPRESSED()) return false;
  handle_key(e);
  return true;
}

// Waits in the pump until something acts on the edit; a quit request
// abandons it, even before any input arrives.
void wait_and_act(TEDIT& e) {
  if (!detail::modal_loop([&] { return !act(e); }, editor_pump)) e.ENDING = TENDING::ABANDONED;
}

TENDING edit(int16_t x1, int16_t x2, int16_t y1, int16_t y2, SHORTSTRING& value, uint32_t colour, uint32_t back,
             uint16_t flags) {
  TABPRESSED = 0;
  EDITENDKEY = 0;
  TEDIT e{};
  e.X1 = x1, e.X2 = x2, e.Y1 = y1, e.Y2 = y2;
  e.COLOUR = colour, e.BACK = back, e.FLAGS = flags;
  e.WORK = e.UNDO = value;
  ACTIVEFONT = 0;
  // Presses made before the edit began are the caller's.
  mouse::BUTTONNEWPRESS(1);
  mouse::BUTTONNEWPRESS(3);
  select_all(e);
  place_caret(e);
  while (e.ENDING == TENDING::EDITING) {
    settle(e);
    redraw(e);
    os::APPTIMER = 0;
    e.CARETSHOWN = false;
    wait_and_act(e);
  }
  draw_final(e);
  if (e.ENDING == TENDING::COMMITTED) value = e.WORK;
  return e.ENDING;
}

// The caller's allowed characters come back however the edit ends.
struct TALLOWEDCHARS {
  SHORTSTRING SAVED = EDITALLOWEDCHARS;
  explicit TALLOWEDCHARS(const char* chars) { EDITALLOWEDCHARS = chars; }
  ~TALLOWEDCHARS() { EDITALLOWEDCHARS = SAVED; }
  TALLOWEDCHARS(const TALLOWEDCHARS&) = delete;
  TALLOWEDCHARS& operator=(const TALLOWEDCHARS&) = delete;
};

// True when the edit committed a text other than the one it started with.
bool changed(int16_t x1, int16_t x2, int16_t y1, int16_t y2, SHORTSTRING& text, uint32_t colour, uint32_t back,
             uint16_t flags) {
  const SHORTSTRING start = text;
  return edit(x1, x2, y1, y2, text, colour, back, flags) == TENDING::COMMITTED && !(text == start);
}

void edit_real(int16_t x1, int16_t x2, int16_t y1, int16_t y2, SHORTSTRING text, float& value, uint32_t colour,
               uint32_t back, uint16_t flags) {
  const TALLOWEDCHARS allowed("0123456789-+.eE");
  if (changed(x1, x2, y1, y2, text, colour, back, flags)) value = read_real(text.view()).value_or(0.0f);
}

}  // namespace

void EDITSTRING(int16_t x1, int16_t x2, int16_t y1, int16_t y2, SHORTSTRING& value, uint32_t colour, uint32_t back,
                uint16_t flags) {
  edit(x1, x2, y1, y2, value, colour, back, flags);
}

void EDITLONGINT(int16_t x1, int16_t x2, int16_t y1, int16_t y2, int32_t& value, uint32_t colour, uint32_t back,
                 uint16_t flags) {
  const TALLOWEDCHARS allowed("0123456789-$");
  SHORTSTRING text = os::NUM2STR(value);
  if (changed(x1, x2, y1, y2, text, colour, back, flags)) value = read_longint(text.view()).value_or(0);
}

void EDITREAL(int16_t x1, int16_t x2, int16_t y1, int16_t y2, float& value, uint32_t colour, uint32_t back,
              uint16_t flags) {
  edit_real(x1, x2, y1, y2, os::REAL2STR(value), value, colour, back, flags);
}

void EDITREAL2(int16_t x1, int16_t x2, int16_t y1, int16_t y2, int16_t decimals, float& value, uint32_t colour,
               uint32_t back, uint16_t flags) {
  edit_real(x1, x2, y1, y2, os::REAL2STR3(value, decimals), value, colour, back, flags);
}

}  // namespace desktop

// The line editor: a short string edited in place inside a field, with a
// blinking caret, a selection, one level of undo, the clipboard, a context
// menu and a wheel step for numbers; and the number wrappers around it. The
// text is UTF-8 and is edited by whole characters (a letter with the
// combining marks on it); it is data, drawn literally.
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
constexpr uint8_t FIRSTCHAR = 32;                   // the first code with a glyph

// SDL key symbols the editor acts on.
constexpr uint32_t KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_RETURN = 13, KEY_ESCAPE = 27, KEY_A = 97, KEY_C = 99,
                   KEY_V = 118, KEY_X = 120, KEY_DELETE = 127, KEY_RIGHT = 275, KEY_LEFT = 276, KEY_INSERT = 277,
                   KEY_HOME = 278, KEY_END = 279;

enum class TENDING { EDITING, COMMITTED, ABANDONED };

// One edit. Positions count characters from 1; the caret stands before
// character C; A..B (inclusive) is the selection while SELECTED. WORK holds
// the bytes; MAP says where each character starts in them.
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
  uint32_t SURROGATE = 0;  // the first half of a character typed as a UTF-16 pair
  // MAP.START[i] is the byte offset of character i (1..N), START[N + 1] the length.
  struct {
    int32_t N = 0;
    std::array<int16_t, MAXTEXT + 2> START{};
  } MAP;
};

// Finds the characters of WORK anew; every change of WORK calls it.
void map_characters(TEDIT& e) {
  const std::string_view s = e.WORK.view();
  int32_t n = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(s.size()); i = os::UTF8NEXTLETTER(s, i))
    e.MAP.START[static_cast<size_t>(++n)] = static_cast<int16_t>(i);
  e.MAP.N = n;
  e.MAP.START[static_cast<size_t>(n + 1)] = static_cast<int16_t>(s.size());
}

int32_t length(const TEDIT& e) { return e.MAP.N; }

// Bytes of characters from..to (inclusive, within 1..length).
std::string_view characters(const TEDIT& e, int32_t from, int32_t to) {
  const int32_t a = e.MAP.START[static_cast<size_t>(from)], b = e.MAP.START[static_cast<size_t>(to + 1)];
  return e.WORK.view().substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
}

// ---------------------------------------------------------------- text

// What character i looks like in the field: itself, or one mask per
// character in a password field.
std::string_view shown_char(const TEDIT& e, int32_t i) {
  return (e.FLAGS & EF_PASSWORD) ? std::string_view("*") : characters(e, i, i);
}

// The text is data: a control byte in it shows as the replacement glyph.
int32_t char_width(std::string_view shown) { return XFGETTEXTLENGTH(SHORTSTRING(shown), LITERALTEXT); }

void set_work(TEDIT& e, const SHORTSTRING& text) {
  e.WORK = text;
  map_characters(e);
}

// Removes characters from..to (inclusive, clamped to the text).
void erase(TEDIT& e, int32_t from, int32_t to) {
  from = std::max(from, 1);
  to = std::min(to, length(e));
  if (from > to) return;
  std::string text = e.WORK.str();
  const int32_t a = e.MAP.START[static_cast<size_t>(from)], b = e.MAP.START[static_cast<size_t>(to + 1)];
  text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
  set_work(e, text);
}

// Inserts before character at; the caller keeps the result within the
// capacity. Returns the characters the text gained.
int32_t insert(TEDIT& e, int32_t at, std::string_view more) {
  const int32_t before = length(e);
  std::string text = e.WORK.str();
  text.insert(static_cast<size_t>(e.MAP.START[static_cast<size_t>(at)]), more);
  set_work(e, text);
  return length(e) - before;
}

void save_undo(TEDIT& e) { e.UNDO = e.WORK; }

void delete_selection(TEDIT& e) {
  erase(e, e.A, e.B);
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
        run += shown_char(e, last);
        right += l.PEN[last].W;
        if (last == n) break;
        const TPEN& next = l.PEN[last + 1];
        if (next.Y != p.Y || next.X != right || selected_at(e, last + 1) != selected) break;
      }
      if (selected && right > p.X) gravlin::DRAWBARCLIP(p.X, p.Y - 2, right - 1, p.Y + 11, EDITSELECTED);
      if (!run.empty()) XFPRINTCLIP(p.X, p.Y, run, e.COLOUR, LITERALTEXT);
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
  for (int32_t i = 1; i <= length(e); ++i) shown += shown_char(e, i);
  {
    detail::ClipScope clip(area->X1, area->Y1, area->X2, area->Y2);
    gravlin::DRAWBARCLIP(e.X1 - 1, e.Y1, e.X2 + 1, e.Y2, e.BACK);
    XFPRINTCLIP(e.X1 + 1, e.Y2 - e.Y1 < 15 ? e.Y1 + 2 : e.Y1 + 1, shown, e.COLOUR, LITERALTEXT);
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
  const std::string_view text = characters(e, e.A, e.B);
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

// Inserts pasted text at the caret: control codes are left out like typed
// ones, and the paste stops before a character that would pass the limit.
void insert_pasted(TEDIT& e, const char* p) {
  std::string clean;
  for (; *p && static_cast<int32_t>(clean.size()) + e.WORK.size() < PASTELIMIT + 4; ++p)
    if (static_cast<uint8_t>(*p) >= FIRSTCHAR) clean += *p;
  const int32_t room = std::max(0, PASTELIMIT - e.WORK.size());
  const std::string_view taken(clean.data(), static_cast<size_t>(os::UTF8FLOOR(clean, std::min<int32_t>(room, static_cast<int32_t>(clean.size())))));
  e.C += insert(e, e.C, taken);
}

// A paste that brings nothing (an empty clipboard, an owner that does not
// answer) leaves the selection as it was.
void paste(TEDIT& e) {
  save_undo(e);
  if (!os::OPENCLIPBOARD()) return;
  const uint32_t h = os::GETCLIPBOARDTEXT();
  if (const char* p = static_cast<const char*>(os::GLOBALLOCK(h))) {
    if (e.SELECTED) delete_selection(e);
    insert_pasted(e, p);
    os::GLOBALUNLOCK(h);
  }
  os::CLOSECLIPBOARD();
}

// The middle button pastes the text last selected in any program where it
// is pressed, as X programs do; the selection stays.
void paste_selected(TEDIT& e) {
  const std::optional<std::string> text = os::GETCLIPBOARDSTRING(os::TSELECTION::PRIMARY);
  if (!text) return;
  save_undo(e);
  place_caret(e);
  e.SELECTED = false;
  insert_pasted(e, text->c_str());
}

// A selection the user makes is offered to other programs' middle buttons.
// The whole text selected when the edit begins is not: clicking into a field
// must not take away what the user selected elsewhere.
void offer_selection(const TEDIT& e) {
  if (!e.SELECTED || e.A > e.B || e.B > length(e) || (e.FLAGS & EF_PASSWORD)) return;
  os::SETCLIPBOARDSTRING(characters(e, e.A, e.B), os::TSELECTION::PRIMARY);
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
  while (e.C > 1 && characters(e, e.C, e.C) != " ");
}

// A character is allowed when the list holds it as a character (its UTF-8
// form, or its Latin-1 byte as older lists have it), or holds every byte of
// its UTF-8 form (the default list, bytes 1..255, allows everything).
bool allowed(uint32_t code, std::string_view utf8) {
  const std::string_view list = EDITALLOWEDCHARS.view();
  for (int32_t i = 0; i < static_cast<int32_t>(list.size()); i = os::UTF8NEXT(list, i))
    if (os::UTF8DECODE(list, i).CODE == code) return true;
  return std::all_of(utf8.begin(), utf8.end(), [&](char b) { return list.find(b) != std::string_view::npos; });
}

// Characters the font has can be typed, as UTF-8; a key that carries a
// control code or nothing changes nothing, a refused character still
// replaces the selection. The key value is UTF-16: the halves of a pair come
// as two keys.
void type_character(TEDIT& e, uint32_t unicode) {
  const uint32_t code = os::UTF16COMBINE(unicode, e.SURROGATE);
  if (code < FIRSTCHAR) return;
  save_undo(e);
  if (e.SELECTED) delete_selection(e);
  if (!HASGLYPH(code, 0)) return;
  char bytes[4];
  const std::string_view utf8(bytes, static_cast<size_t>(os::UTF8ENCODE(code, bytes)));
  if (!allowed(code, utf8) || e.WORK.size() + static_cast<int32_t>(utf8.size()) > MAXTEXT) return;
  e.C += insert(e, e.C, utf8);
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
      else erase(e, e.C, e.C);
      e.SELECTED = false;
      return;
    case KEY_RIGHT:
      if (shift) {
        shift_right(e);
        return offer_selection(e);
      }
      if (e.C <= length(e)) ++e.C;
      e.SELECTED = false;
      return;
    case KEY_LEFT:
      if (ctrl) return word_left(e);
      if (shift) {
        shift_left(e);
        return offer_selection(e);
      }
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
        erase(e, e.C - 1, e.C - 1);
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
  if (ctrl && sym == KEY_A) {
    select_all(e);
    return offer_selection(e);
  }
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
  set_work(e, os::NUM2STR(v));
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
    case MENU_UNDO: set_work(e, e.UNDO); break;
    case MENU_DELETE:
      if (e.SELECTED) delete_selection(e);
      break;
    case MENU_SELECTALL:
      select_all(e);
      settle(e);
      offer_selection(e);
      break;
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
  if (mouse::BUTTONNEWPRESS(2) && in_band(e, mx, my)) {
    paste_selected(e);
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
  set_work(e, value);
  e.UNDO = value;
  ACTIVEFONT = 0;
  // Presses made before the edit began are the caller's.
  mouse::BUTTONNEWPRESS(1);
  mouse::BUTTONNEWPRESS(2);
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

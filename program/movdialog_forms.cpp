// --forms: labelled fields one under the other (text, password, a choice of
// values, a date, a list), Tab moving between them; OK prints their values
// joined by --separator, in the order given.
#include <algorithm>

#include "desktop/desktop.h"
#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "program/movdialog_calendar.h"
#include "program/movdialog_dialog.h"

namespace movdialog {

using namespace desktop;

namespace {

using K = TOPTIONS::TFORMFIELD::TKIND;

constexpr uint32_t KEY_TAB = 9, KEY_RETURN = 13, KEY_ENTER = 271, KEY_ESCAPE = 27, KEY_SPACE = 32, KEY_UP = 273,
                   KEY_DOWN = 274;  // the key numbers GETKEYCODE gives
constexpr int32_t LINEH = 17, GAP = 8, ROWH = 18, LISTROWS = 4, LEFT = 7, FIELDRIGHT = -8;

struct TFIELD {
  K KIND;
  std::string LABEL;
  SHORTSTRING TEXT;                           // an entry's or a password's
  std::vector<std::string> VALUES;            // a combo's
  std::vector<std::string> HEADERS;           // a list's columns
  std::vector<std::vector<std::string>> ROWS; // a list's rows
  int32_t CHOSEN = -1;                        // a combo's value, a list's row; -1: none
  TMONTHVIEW VIEW;                            // a calendar's
  int32_t Y1 = 0, Y2 = 0;                     // client rows of its control
};

std::vector<TFIELD> FIELDS;
size_t FOCUS = 0;  // a field, or past the fields the button of the row ringed
const std::vector<TANSWER>* ROW = nullptr;
uint16_t WINDOW = 0;
int32_t CONTROLX = 0;  // where the controls start, right of the labels

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    const size_t bar = text.find('|', at);
    parts.push_back(text.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) return parts;
    at = bar + 1;
  }
}

// The nth --combo-values (or list values) belongs to the nth such field.
std::vector<std::string> nth_values(const std::vector<std::string>& given, size_t n) {
  return n < given.size() && !given[n].empty() ? split(given[n]) : std::vector<std::string>{};
}

int32_t control_height(const TFIELD& f) {
  if (f.KIND == K::CALENDAR) return MONTHVIEWHEIGHT;
  if (f.KIND == K::LIST) return LISTROWS * ROWH + 4 + (f.HEADERS.empty() ? 0 : ROWH);
  return LINEH;
}

bool edits(const TFIELD& f) { return f.KIND == K::ENTRY || f.KIND == K::PASSWORD; }

// The client's top left corner on the screen.
void client_origin(int32_t& x, int32_t& y) {
  const TWINRECORD& w = WIN[WINDOW];
  const bool frameless = (w.FLAGS & WF_NOFRAME) != 0;
  x = w.X1 + (frameless ? 0 : WINFRAME);
  y = w.Y1 + (frameless ? 0 : WINCLIENTTOP);
}

// The screen column of a client position counted from the right (-1 is
// the last), as the object lists read negative positions.
int32_t from_right(int32_t v) {
  const TWINRECORD& w = WIN[WINDOW];
  const bool frameless = (w.FLAGS & WF_NOFRAME) != 0;
  return w.X1 + (frameless ? w.X2 - w.X1 : w.X2 - w.X1 - WINFRAME) + v + 1;
}

TFIELD* field_at_row(int32_t y) {
  for (TFIELD& f : FIELDS)
    if (y >= f.Y1 && y <= f.Y2) return &f;
  return nullptr;
}

// Combos and lists: one drawing routine for all, found by their rows.
void draw_field(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t ox, oy;
  client_origin(ox, oy);
  TFIELD* f = field_at_row(y1 - oy);
  if (f == nullptr) return;
  const bool focused = FOCUS < FIELDS.size() && &FIELDS[FOCUS] == f;
  if (f->KIND == K::COMBO) {
    BUTTONTXT(x1, y1, x2, y2, SHORTSTRING(f->CHOSEN >= 0 ? SAFELINE(f->VALUES[static_cast<size_t>(f->CHOSEN)]) : ""),
              TEXTCOLOR, 0);
    ACTIVEFONT = 0;
    XFPRINTR(x2 - 5, y1 + 3, "v", TEXTCOLOR);
  } else {
    EDITBOX(x1, y1, x2, y2);
    int32_t y = y1 + 2;
    const auto columns = std::max<size_t>(1, f->HEADERS.size());
    const int32_t cw = (x2 - x1 - 4) / static_cast<int32_t>(columns);
    if (!f->HEADERS.empty()) {
      ACTIVEFONT = 1;
      for (size_t c = 0; c < f->HEADERS.size(); ++c)
        XFPRINTCLIP(x1 + 4 + static_cast<int32_t>(c) * cw, y + 3, SHORTSTRING(SAFELINE(f->HEADERS[c])), TEXTCOLOR);
      ACTIVEFONT = 0;
      y += ROWH;
    }
    // The chosen row stays in view.
    const int32_t first = std::max(0, f->CHOSEN - LISTROWS + 1);
    for (int32_t r = first; r < first + LISTROWS && r < static_cast<int32_t>(f->ROWS.size()); ++r, y += ROWH) {
      const bool chosen = r == f->CHOSEN;
      if (chosen) gravlin::DRAWBARCLIP(x1 + 2, y, x2 - 2, y + ROWH - 1, EDITSELECTED);
      const auto& row = f->ROWS[static_cast<size_t>(r)];
      for (size_t c = 0; c < row.size(); ++c)
        XFPRINTCLIP(x1 + 4 + static_cast<int32_t>(c) * cw, y + 3, SHORTSTRING(SAFELINE(row[c])),
                    chosen ? gravlin::PACKRGB(255, 255, 255) : EDITCOLOR);
    }
  }
  if (focused) gravlin::RECTANGLECLIP(x1 - 2, y1 - 2, x2 + 2, y2 + 2, EDITSELECTED);  // the focus mark
}

void choose_from_menu(TFIELD& f) {
  if (f.VALUES.empty()) return;
  std::vector<uint8_t> menu((f.VALUES.size() + 2) * (SHORTSTRING::CAPACITY + 16), 0);
  uint8_t* cursor = menu.data();
  for (const std::string& v : f.VALUES) GENERATEMENU(cursor, SHORTSTRING(SAFELINE(v)), 0);
  int32_t ox, oy;
  client_origin(ox, oy);
  uint16_t item = 0;
  EXECUTEMENU(static_cast<int16_t>(ox + CONTROLX), static_cast<int16_t>(oy + f.Y2 + 1), menu.data(), item, MM_POPUP);
  if (item >= 1 && item <= f.VALUES.size()) f.CHOSEN = item - 1;
}

// A key for the focused combo, list or calendar.
bool field_key(TFIELD& f, uint32_t key) {
  if (f.KIND == K::CALENDAR) return MONTHVIEWKEY(f.VIEW, key);
  const auto count = static_cast<int32_t>(f.KIND == K::COMBO ? f.VALUES.size() : f.ROWS.size());
  if (count == 0) return false;
  if (key == KEY_DOWN) f.CHOSEN = std::min(count - 1, f.CHOSEN + 1);
  else if (key == KEY_UP) f.CHOSEN = std::max(0, f.CHOSEN - 1);
  else if (key == KEY_SPACE && f.KIND == K::LIST) f.CHOSEN = std::max(0, f.CHOSEN);
  else if (key == KEY_SPACE) choose_from_menu(f);
  else return false;
  return true;
}

std::string value_of(const TFIELD& f, const TOPTIONS& o) {
  switch (f.KIND) {
    case K::ENTRY:
    case K::PASSWORD: return f.TEXT.str();
    case K::COMBO: return f.CHOSEN >= 0 ? f.VALUES[static_cast<size_t>(f.CHOSEN)] : " ";  // a space for none
    case K::CALENDAR: return FORMATDATE(f.VIEW.DATE, o.DATEFORMAT);
    case K::LIST: {  // the chosen row's cells run together
      if (f.CHOSEN < 0) return "";
      std::string s;
      for (const std::string& cell : f.ROWS[static_cast<size_t>(f.CHOSEN)]) s += cell;
      return s;
    }
  }
  return "";
}

// Lays the fields out under the text; their controls' rows are kept.
std::vector<TFIELD> make_fields(const TOPTIONS& o, int32_t top) {
  std::vector<TFIELD> fields;
  size_t combos = 0, lists = 0;
  for (const TOPTIONS::TFORMFIELD& given : o.FORMFIELDS) {
    TFIELD f;
    f.KIND = given.KIND;
    f.LABEL = given.LABEL;
    if (f.KIND == K::COMBO) f.VALUES = nth_values(o.COMBOVALUES, combos++);
    if (f.KIND == K::CALENDAR) f.VIEW.DATE = TODAY();
    if (f.KIND == K::LIST) {
      std::vector<std::string> headers = nth_values(o.COLUMNVALUES, lists);
      const std::vector<std::string> cells = nth_values(o.LISTVALUES, lists++);
      const size_t columns = std::max<size_t>(1, headers.size());
      for (size_t at = 0; at < cells.size(); at += columns) {
        std::vector<std::string> row(cells.begin() + static_cast<std::ptrdiff_t>(at),
                                     cells.begin() + static_cast<std::ptrdiff_t>(std::min(at + columns, cells.size())));
        row.resize(columns);
        f.ROWS.push_back(std::move(row));
      }
      if (o.SHOWHEADER) f.HEADERS = headers.empty() ? std::vector<std::string>{""} : headers;
    }
    f.Y1 = top;
    f.Y2 = top + control_height(f) - 1;
    top = f.Y2 + 1 + GAP;
    fields.push_back(std::move(f));
  }
  return fields;
}

// The focus moves to field i, or past the fields to a button of the row
// (the toolkit's focus ring); a calendar among other fields shows it.
void set_focus(size_t i) {
  FOCUS = i;
  for (TFIELD& f : FIELDS) f.VIEW.MARKED = i < FIELDS.size() && &f == &FIELDS[i] && FIELDS.size() > 1;
  if (WINDOW != 0 && ROW != nullptr)
    WIN[WINDOW].ACTIVEOBJ = i < FIELDS.size() ? 0 : (*ROW)[i - FIELDS.size()].BUTTON;
}

// The button the focus rests on, if any.
const TANSWER* ringed() { return FOCUS < FIELDS.size() || ROW == nullptr ? nullptr : &(*ROW)[FOCUS - FIELDS.size()]; }

enum class TSTEP { GOON, OK, CANCEL, QUIT, ANSWERED };

// A press in the window: a field takes the focus (a combo opens its
// values, a list row is chosen), anything else goes to the toolkit.
TSTEP press(const std::vector<TANSWER>& row, TANSWER& answer) {
  int32_t ox, oy;
  client_origin(ox, oy);
  const int32_t x = os::MOUSEX - ox, y = os::MOUSEY - oy;
  TFIELD* f = x >= CONTROLX ? field_at_row(y) : nullptr;
  if (f != nullptr) {
    set_focus(static_cast<size_t>(f - FIELDS.data()));
    if (f->KIND == K::COMBO) {
      REDRAWWINDOW(WINDOW);
      choose_from_menu(*f);
    } else if (f->KIND == K::LIST) {
      const int32_t r = (y - f->Y1 - 2 - (f->HEADERS.empty() ? 0 : ROWH)) / ROWH;
      const int32_t first = std::max(0, f->CHOSEN - LISTROWS + 1);
      if (r >= 0 && first + r < static_cast<int32_t>(f->ROWS.size())) f->CHOSEN = first + r;
    }
    if (f->KIND != K::CALENDAR) {
      REDRAWWINDOW(WINDOW);
      return TSTEP::GOON;  // an edit field is edited by the loop
    }
  }
  LASTOBJECTCLICKED = 0;
  RUNWINDOW(WINDOW);
  if (os::APPQUIT) return TSTEP::QUIT;
  if (const auto a = ANSWEROF(WINDOW, row)) {
    answer = *a;
    return TSTEP::ANSWERED;
  }
  return TSTEP::GOON;
}

// Tab and Shift+Tab; a list reached this way chooses its first row, as
// the keyboard's row is always a chosen one.
void move_focus(bool back) {
  const size_t n = FIELDS.size() + (ROW != nullptr ? ROW->size() : 0);
  set_focus(back ? (FOCUS + n - 1) % n : (FOCUS + 1) % n);
  if (FOCUS >= FIELDS.size()) return;
  TFIELD& f = FIELDS[FOCUS];
  if (f.KIND == K::LIST && f.CHOSEN < 0 && !f.ROWS.empty()) f.CHOSEN = 0;
}

// The focused text field, edited until Tab, Return, Escape or a press
// elsewhere.
TSTEP edit(TFIELD& f) {
  int32_t ox, oy;
  client_origin(ox, oy);
  const int32_t x1 = ox + CONTROLX, x2 = from_right(FIELDRIGHT);
  EDITENDKEY = 0;
  TABPRESSED = 0;
  SHORTSTRING copy = f.TEXT;
  EDITSTRING(static_cast<int16_t>(x1 + 5), static_cast<int16_t>(x2 - 5), static_cast<int16_t>(oy + f.Y1 + 2),
             static_cast<int16_t>(oy + f.Y2 - 2), copy, EDITCOLOR, EDITBACK,
             f.KIND == K::PASSWORD ? EF_PASSWORD : 0);
  const uint32_t end = EDITENDKEY;
  const int32_t tab = TABPRESSED;
  TABPRESSED = 0;
  if (end != KEY_ESCAPE) f.TEXT = copy;
  if (os::APPQUIT) return TSTEP::QUIT;
  if (end == KEY_TAB) move_focus(tab == 2);
  REDRAWWINDOW(WINDOW);
  if (end == KEY_RETURN) return TSTEP::OK;
  if (end == KEY_ESCAPE) return TSTEP::CANCEL;
  return TSTEP::GOON;
}

}  // namespace

int RUNFORMS(const TOPTIONS& o, const TTIMEOUT& timer, std::string& output) {
  TDISPLAY display;
  if (!display.load_font()) return STATUS_ERROR;
  int32_t labels = 0;
  for (const TOPTIONS::TFORMFIELD& f : o.FORMFIELDS) labels = std::max(labels, TEXTWIDTH(SAFELINE(f.LABEL)));
  CONTROLX = LEFT + labels + 10;
  const int32_t width =
      std::min(1000, std::max({o.WIDTH, ROWWIDTH(o) + 30, CONTROLX + MONTHVIEWWIDTH + 8 + 2 * WINFRAME, 320}));
  const TTEXTBLOCK lines = DIALOGTEXT(o.TEXT, width - 22);
  FIELDS = make_fields(o, BELOWTEXT(lines.HEIGHT));
  set_focus(0);
  const int32_t height = std::max(FIELDS.back().Y2 + 1 + BUTTONROOM(), o.HEIGHT);
  if (!display.open(TITLEOF(o), width, height)) return STATUS_ERROR;
  WINDOW = OPENDIALOGWINDOW(o, width, height);
  if (WINDOW == 0) return STATUS_ERROR;
  struct TCLOSE {
    ~TCLOSE() { CLOSEWINDOW(WINDOW); }
  } closing;
  RESETMONTHVIEWS();
  INSERT_START();
  INSERTTEXT(lines, LEFT, 9);
  for (TFIELD& f : FIELDS) {
    INSERT_TEXT(LEFT, f.Y1 + 2, SHORTSTRING(SAFELINE(f.LABEL)), TEXTCOLOR, 0);
    if (edits(f))
      INSERT_EDITBOX(CONTROLX, f.Y1, FIELDRIGHT, f.Y2, &f.TEXT, EF_STRING | (f.KIND == K::PASSWORD ? EF_PASSWORD : 0));
    else if (f.KIND == K::CALENDAR)
      INSERT_MONTHVIEW(WINDOW, f.VIEW, CONTROLX, f.Y1);
    else
      INSERT_USEROBJECT(CONTROLX, f.Y1, FIELDRIGHT, f.Y2, draw_field);
  }
  const std::vector<TANSWER> row = INSERTOKCANCEL(o);
  ROW = &row;
  struct TFORGET {
    ~TFORGET() { ROW = nullptr; }
  } forget;
  INSERT_FINISH(WINDOW);
  REDRAWWINDOWS();
  TSTEP step = TSTEP::GOON;
  TANSWER answer;
  while (step == TSTEP::GOON) {
    if (FOCUS < FIELDS.size() && edits(FIELDS[FOCUS])) {
      TFIELD& f = FIELDS[FOCUS];
      step = edit(f);
      // Without its keys only a press ends an edit (the editor has taken
      // its edge): it is handled as any press, released or not.
      if (step == TSTEP::GOON && EDITENDKEY == 0) step = press(row, answer);
      continue;
    }
    os::PROCESSMESSAGES();
    if (os::APPQUIT) step = TSTEP::QUIT;
    while (step == TSTEP::GOON && os::ISKEYPRESSED()) {
      const uint32_t key = os::GETKEYCODE();
      const TANSWER* button = ringed();
      if (button && (key == KEY_RETURN || key == KEY_ENTER || key == KEY_SPACE)) {
        answer = *button;
        step = TSTEP::ANSWERED;
      } else if (key == KEY_RETURN || key == KEY_ENTER) step = TSTEP::OK;
      else if (key == KEY_ESCAPE) step = TSTEP::CANCEL;
      else if (key == KEY_TAB) move_focus(os::ISSHIFTPRESSED());
      else if (button || !field_key(FIELDS[FOCUS], key)) continue;
      REDRAWWINDOW(WINDOW);
      if (FOCUS < FIELDS.size() && edits(FIELDS[FOCUS])) break;  // the loop edits it
    }
    if (step == TSTEP::GOON && mouse::BUTTONNEWPRESS(1) && WINDOWINSIDE(os::MOUSEX, os::MOUSEY) == WINDOW)
      step = press(row, answer);
  }
  if (step == TSTEP::ANSWERED) {
    if (answer.STATUS != STATUS_OK) {
      if (!answer.PRINTS.empty()) output = answer.PRINTS + "\n";
      return answer.STATUS;
    }
    step = TSTEP::OK;
  }
  if (step == TSTEP::QUIT) return QUITSTATUS(timer);
  if (step == TSTEP::CANCEL) return STATUS_CANCEL;
  for (size_t i = 0; i < FIELDS.size(); ++i) output += (i > 0 ? o.SEPARATOR : "") + value_of(FIELDS[i], o);
  output += "\n";
  return STATUS_OK;
}

}  // namespace movdialog

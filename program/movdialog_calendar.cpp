// --calendar, and the month view --forms uses for its dates: day cells drawn
// as one object, the month stepped by buttons and keys.
#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>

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

// ---------------------------------------------------------- the month view

namespace {

// Shows one month as a grid of seven columns and six rows, lets the mouse and the keys move the
// chosen day, and runs a dialog that prints that day. The caller's DATE is the one state: drawing
// reads it to pick both the month and the highlighted cell, while day presses, stepping buttons
// and keys write it and the window is then redrawn. Each inserted view takes the next slot of
// VIEWS, and its slot number picks the template instances that draw it and take its presses. Slots
// are reset before a dialog inserts its views.
constexpr int32_t CELLW = 26, CELLH = 17, HEADH = 22, NAMESH = 18, STEPW = 20;
constexpr uint32_t KEY_UP = 273, KEY_DOWN = 274, KEY_RIGHT = 275, KEY_LEFT = 276, KEY_HOME = 278, KEY_END = 279,
                   KEY_PAGEUP = 280, KEY_PAGEDOWN = 281;  // the key numbers GETKEYCODE gives
constexpr const char* MONTHS[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
constexpr const char* WEEKDAYS[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// A dialog holds a few month views: the toolkit's routines take no
// parameter, so each view has routines of its own, by its slot.
constexpr size_t SLOTS = MONTHVIEWS;
// VIEW points at the caller's object and does not own it, so that object must outlive the window
// whose routines use the slot.
struct TSLOT {
  TMONTHVIEW* VIEW = nullptr;
  uint16_t WINDOW = 0;
  std::chrono::steady_clock::time_point LASTPRESS{};
  TDATE LASTDAY{};
};
std::array<TSLOT, SLOTS> VIEWS;
size_t USEDSLOTS = 0;

// The day in the grid's cell (row, column), and whether it lies in the
// month shown.
TDATE cell_day(const TDATE& shown, int32_t row, int32_t column, bool& inside) {
  const TDATE first{shown.YEAR, shown.MONTH, 1};
  // Counts days from the 1st, with column 0 as Sunday. If the 1st is a Wednesday (3), row 0 column
  // 0 gives -3, three days before it, and row 1 column 0 gives 4, the 5th. The largest offset a
  // month needs is 6 + 30 = 36, so 42 cells hold it.
  const int32_t offset = row * 7 + column - WEEKDAY(first);
  inside = offset >= 0 && offset < DAYSINMONTH(shown.YEAR, shown.MONTH);
  return ADDDAYS(first, offset);
}

template <size_t N> void draw_title(int32_t x1, int32_t y1, int32_t x2, int32_t) {
  const TDATE& d = VIEWS[N].VIEW->DATE;
  ACTIVEFONT = 1;
  XFPRINTCENTER((x1 + x2) / 2, y1 + 4, SHORTSTRING(std::string(MONTHS[d.MONTH - 1]) + " " + std::to_string(d.YEAR)),
                TEXTCOLOR);
  // The font is shared state: without this, text drawn later would come out in the title's font.
  ACTIVEFONT = 0;
}

template <size_t N> void draw_days(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const TDATE& d = VIEWS[N].VIEW->DATE;
  EDITBOX(x1, y1, x2, y2);
  for (int32_t c = 0; c < 7; ++c)
    XFPRINTCENTER(x1 + 1 + c * CELLW + CELLW / 2, y1 + 3, SHORTSTRING(WEEKDAYS[c]), TEXTCOLOR);
  gravlin::DRAWBARCLIP(x1 + 3, y1 + NAMESH - 1, x2 - 3, y1 + NAMESH - 1, TEXTCOLOR);
  const uint32_t white = gravlin::PACKRGB(255, 255, 255), grey = gravlin::PACKRGB(160, 160, 160);
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t c = 0; c < 7; ++c) {
      bool inside = false;
      const TDATE day = cell_day(d, r, c, inside);
      const int32_t cx = x1 + 1 + c * CELLW, cy = y1 + NAMESH + r * CELLH;
      const bool chosen = day == d;
      if (chosen) gravlin::DRAWBARCLIP(cx + 1, cy, cx + CELLW - 2, cy + CELLH - 2, EDITSELECTED);
      XFPRINTCENTER(cx + CELLW / 2, cy + 2, SHORTSTRING(std::to_string(day.DAY)),
                    chosen ? white : inside ? EDITCOLOR : grey);
    }
  // The frame lies two pixels outside the grid. The stepping buttons end four pixels above the
  // grid's top edge, so it clears them.
  if (VIEWS[N].VIEW->MARKED) gravlin::RECTANGLECLIP(x1 - 2, y1 - 2, x2 + 2, y2 + 2, EDITSELECTED);
}

// A press on a day chooses it; a second press on it soon after accepts.
template <size_t N> void press_days(int32_t x, int32_t y) {
  TSLOT& s = VIEWS[N];
  if (y < NAMESH) return;
  // x and y count from the grid's corner: x 60, y 40 gives column 59 / 26 = 2 and row 22 / 17 = 1.
  // The clamp gives presses on the border to the nearest cell.
  const int32_t c = std::clamp((x - 1) / CELLW, 0, 6), r = std::clamp((y - NAMESH) / CELLH, 0, 5);
  bool inside = false;
  const TDATE day = cell_day(s.VIEW->DATE, r, c, inside);
  const auto now = std::chrono::steady_clock::now();
  // Days are compared, not cells. A press on a grey day turns the grid to that day's month, so the
  // same spot then holds another day and a second press there only chooses.
  if (day == s.LASTDAY && now - s.LASTPRESS < std::chrono::milliseconds(DOUBLECLICKLIMIT_MS)) s.VIEW->ACCEPTED = true;
  s.LASTDAY = day;
  s.LASTPRESS = now;
  s.VIEW->DATE = day;
  REDRAWWINDOW(s.WINDOW);
}

// The stepping buttons: first is the view's slot, second the months.
void step(void* first, void* second) {
  TSLOT& s = *static_cast<TSLOT*>(first);
  s.VIEW->DATE = ADDMONTHS(s.VIEW->DATE, *static_cast<const int32_t*>(second));
  REDRAWWINDOW(s.WINDOW);
}

// The buttons keep pointers to these entries, so they need static storage; they are not const
// because the parameter is a plain void pointer.
int32_t STEPS[4] = {-12, -1, 1, 12};

// Expands to one function pointer per slot, so the tables below follow SLOTS without being edited.
template <size_t... N> constexpr auto title_procs(std::index_sequence<N...>) {
  return std::array<TOBJDRAWPROC, SLOTS>{draw_title<N>...};
}
template <size_t... N> constexpr auto day_procs(std::index_sequence<N...>) {
  return std::array<TOBJDRAWPROC, SLOTS>{draw_days<N>...};
}
template <size_t... N> constexpr auto press_procs(std::index_sequence<N...>) {
  return std::array<TOBJACTIONPROC, SLOTS>{press_days<N>...};
}
constexpr auto TITLEPROCS = title_procs(std::make_index_sequence<SLOTS>());
constexpr auto DAYPROCS = day_procs(std::make_index_sequence<SLOTS>());
constexpr auto PRESSPROCS = press_procs(std::make_index_sequence<SLOTS>());

}  // namespace

// Only the count goes back; old entries stay until overwritten. Call it once the earlier dialog's
// window is done with, since the next insertion takes over slot 0 and the routines tied to it.
void RESETMONTHVIEWS() { USEDSLOTS = 0; }

// Call between INSERT_START and INSERT_FINISH. With all slots taken it returns false and inserts
// nothing.
bool INSERT_MONTHVIEW(uint16_t h, TMONTHVIEW& v, int32_t x, int32_t y) {
  if (USEDSLOTS >= SLOTS) return false;
  const size_t n = USEDSLOTS++;
  // Empties the last press too, so one from an earlier dialog cannot pair with the first press
  // here.
  VIEWS[n] = {&v, h, {}, {}};
  const int32_t right = x + MONTHVIEWWIDTH - 1;
  INSERT_BUTTONACTIONPARAM(x, y, x + STEPW - 1, y + HEADH - 4, "<<", step, &VIEWS[n], &STEPS[0], 0);
  INSERT_BUTTONACTIONPARAM(x + STEPW + 2, y, x + 2 * STEPW + 1, y + HEADH - 4, "<", step, &VIEWS[n], &STEPS[1], 0);
  INSERT_USEROBJECT(x + 2 * STEPW + 4, y, right - 2 * STEPW - 4, y + HEADH - 4, TITLEPROCS[n]);
  INSERT_BUTTONACTIONPARAM(right - 2 * STEPW - 1, y, right - STEPW - 2, y + HEADH - 4, ">", step, &VIEWS[n], &STEPS[2],
                           0);
  INSERT_BUTTONACTIONPARAM(right - STEPW + 1, y, right, y + HEADH - 4, ">>", step, &VIEWS[n], &STEPS[3], 0);
  INSERT_USEROBJECT(x, y + HEADH, right, y + MONTHVIEWHEIGHT - 1, DAYPROCS[n]);
  // Same rectangle as the drawn grid, so press_days can use the drawing's cell sizes.
  INSERT_USERACTION(x, y + HEADH, right, y + MONTHVIEWHEIGHT - 1, PRESSPROCS[n]);
  return true;
}

// Changes the date only; on true the caller has to redraw.
bool MONTHVIEWKEY(TMONTHVIEW& v, uint32_t key) {
  TDATE& d = v.DATE;
  // Months per page key: Shift makes it a whole year.
  const int32_t year = os::ISSHIFTPRESSED() ? 12 : 1;
  switch (key) {
    case KEY_LEFT: d = ADDDAYS(d, -1); break;
    case KEY_RIGHT: d = ADDDAYS(d, 1); break;
    case KEY_UP: d = ADDDAYS(d, -7); break;
    case KEY_DOWN: d = ADDDAYS(d, 7); break;
    case KEY_PAGEUP: d = ADDMONTHS(d, -year); break;
    case KEY_PAGEDOWN: d = ADDMONTHS(d, year); break;
    case KEY_HOME: d.DAY = 1; break;
    case KEY_END: d.DAY = DAYSINMONTH(d.YEAR, d.MONTH); break;
    default: return false;
  }
  return true;
}

// ------------------------------------------------------------ --calendar

int RUNCALENDAR(const TOPTIONS& o, const TTIMEOUT& timer, std::string& output) {
  constexpr uint32_t KEY_RETURN = 13, KEY_ENTER = 271, KEY_ESCAPE = 27;
  TDISPLAY display;
  // The font comes first because the text is laid out, and the window sized from it, before the
  // display opens.
  if (!display.load_font()) return STATUS_ERROR;
  const int32_t width = std::max({o.WIDTH, ROWWIDTH(o) + 30, MONTHVIEWWIDTH + 2 * 7 + 2 * WINFRAME});
  const TTEXTBLOCK lines =
      DIALOGTEXT(o.TEXT.empty() ? "Select a date from below." : o.TEXT, width - 22);
  const int32_t top = BELOWTEXT(lines.HEIGHT);
  const int32_t height = std::max(top + MONTHVIEWHEIGHT + BUTTONROOM(), o.HEIGHT);
  if (!display.open(TITLEOF(o), width, height)) return STATUS_ERROR;
  TMONTHVIEW view{STARTDATE(o).value_or(TODAY())};
  const uint16_t h = OPENDIALOGWINDOW(o, width, height);
  if (h == 0) return STATUS_ERROR;
  // Declared after view and display, so on every return the window closes before they are
  // destroyed.
  struct TCLOSE {
    uint16_t H;
    ~TCLOSE() { CLOSEWINDOW(H); }
  } closing{h};
  RESETMONTHVIEWS();
  INSERT_START();
  INSERTTEXT(lines, 7, 9);
  // The width chosen above leaves at least 7 pixels on either side.
  const int32_t left = (width - 2 * WINFRAME - MONTHVIEWWIDTH) / 2;
  INSERT_MONTHVIEW(h, view, left, top);
  const std::vector<TANSWER> row = INSERTOKCANCEL(o);
  INSERT_FINISH(h);
  REDRAWWINDOWS();
  const auto ok = [&] {
    output = FORMATDATE(view.DATE, o.DATEFORMAT) + "\n";
    return STATUS_OK;
  };
  // An OK button prints the date; another button prints its own text, if it has one, and gives its
  // own status.
  const auto answer = [&](const TANSWER& b) {
    if (b.STATUS == STATUS_OK) return ok();
    if (!b.PRINTS.empty()) output = b.PRINTS + "\n";
    return b.STATUS;
  };
  TBUTTONFOCUS focus;
  for (;;) {
    os::PROCESSMESSAGES();
    if (os::APPQUIT) return QUITSTATUS(timer);
    while (os::ISKEYPRESSED()) {
      uint32_t key, unicode, modifiers;
      char ch;
      os::GETKEYCODEEXT(key, unicode, modifiers, ch);
      // Order matters: focus movement takes its keys first, then a ringed button gets Return,
      // Enter or Space, and only without a ring does Return accept the date or an arrow move the
      // day.
      if (focus.move(h, row, key, modifiers)) continue;
      if (const TANSWER* b = focus.ringed(row); b && (key == KEY_RETURN || key == KEY_ENTER || key == ' '))
        return answer(*b);
      if (key == KEY_RETURN || key == KEY_ENTER) return ok();
      if (key == KEY_ESCAPE) return STATUS_CANCEL;
      if (!focus.ringed(row) && MONTHVIEWKEY(view, key)) REDRAWWINDOW(h);
    }
    if (mouse::BUTTONNEWPRESS(1) && WINDOWINSIDE(os::MOUSEX, os::MOUSEY) == h) {
      focus.reset(h);
      // Cleared so that an object left from an earlier press is not taken for this one's.
      LASTOBJECTCLICKED = 0;
      RUNWINDOW(h);
      if (os::APPQUIT) return QUITSTATUS(timer);
      // press_days sets this while RUNWINDOW handles the press, so it can only be tested
      // afterwards.
      if (view.ACCEPTED) return ok();
      if (const auto a = ANSWEROF(h, row)) return answer(*a);
    }
  }
}

}  // namespace movdialog

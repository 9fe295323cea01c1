// --list: rows of columns from the arguments or standard input, one row
// chosen (or several, or ticked ones), the chosen rows' column printed.
#include <algorithm>
#include <charconv>

#include "desktop/desktop.h"
#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "os/os.h"
#include "program/movdialog.h"
#include "program/movdialog_list.h"

namespace movdialog {

using namespace desktop;

namespace {

// Only the letters A to Z are lowered and nothing is trimmed, so "True" ticks a row while " TRUE"
// or "1" does not.
bool is_true(std::string_view cell) {
  std::string s(cell);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s == "true";
}

// The column --print-column names (from 1); 0: every shown column.
int32_t print_column(const TLISTMODEL& l, const std::string& text) {
  if (text == "ALL" || text == "all") return 0;
  int32_t n = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be the number: with 4 columns "3" gives 3, while "3x", "0" and "7" fall
  // through to the default. That default is column 2 for a check or radio list, since column 1
  // holds the box.
  if (fault == std::errc() && end == text.data() + text.size() && n >= 1 && n <= static_cast<int32_t>(l.HEADERS.size()))
    return n;
  return l.KIND == TLISTMODEL::TKIND::PLAIN ? 1 : 2;
}

}  // namespace

TLISTMODEL MAKELIST(const TOPTIONS& o, const std::vector<std::string>& cells) {
  TLISTMODEL l;
  l.HEADERS = o.COLUMNS;
  // One unnamed column stands in when none was given; with n = 0 the row loop below would never
  // advance.
  if (l.HEADERS.empty()) l.HEADERS.emplace_back();
  // CHECKLIST wins when both list options are set.
  l.KIND = o.CHECKLIST ? TLISTMODEL::TKIND::CHECK : o.RADIOLIST ? TLISTMODEL::TKIND::RADIO : TLISTMODEL::TKIND::PLAIN;
  l.MULTIPLE = o.MULTIPLE;
  const size_t n = l.HEADERS.size();
  // With 2 columns and 5 cells the rows start at 0, 2 and 4; the last slice is cut to one cell by
  // std::min and padded by resize, so later code can index row[c] for each header.
  for (size_t at = 0; at < cells.size(); at += n) {
    std::vector<std::string> row(cells.begin() + static_cast<std::ptrdiff_t>(at),
                                 cells.begin() + static_cast<std::ptrdiff_t>(std::min(at + n, cells.size())));
    row.resize(n);
    l.ROWS.push_back(std::move(row));
  }
  // MARKED keeps one entry per row, and LISTTOGGLE, LISTANSWER and draw_row index it by row number
  // on that footing.
  l.MARKED.assign(l.ROWS.size(), false);
  if (l.KIND != TLISTMODEL::TKIND::PLAIN)
    for (size_t r = 0; r < l.ROWS.size(); ++r) {
      l.MARKED[r] = is_true(l.ROWS[r][0]);
      if (l.KIND == TLISTMODEL::TKIND::RADIO && l.MARKED[r])  // the last TRUE wins, one at most
        std::fill(l.MARKED.begin(), l.MARKED.begin() + static_cast<std::ptrdiff_t>(r), false);
    }
  // A number that does not parse or is outside 1..n is dropped without a message.
  for (const std::string& h : o.HIDECOLUMNS) {
    int32_t c = 0;
    const auto [end, fault] = std::from_chars(h.data(), h.data() + h.size(), c);
    if (fault == std::errc() && end == h.data() + h.size() && c >= 1 && c <= static_cast<int32_t>(n))
      l.HIDDEN.push_back(c);
  }
  // Has to come last, since print_column reads HEADERS and KIND.
  l.PRINTCOLUMN = print_column(l, o.PRINTCOLUMN);
  return l;
}

bool LISTSHOWN(const TLISTMODEL& l, int32_t column) {
  return std::find(l.HIDDEN.begin(), l.HIDDEN.end(), column) == l.HIDDEN.end();
}

// A radio row that is already on stays on. A plain list without MULTIPLE is left alone, because
// there the cursor itself is the choice.
void LISTTOGGLE(TLISTMODEL& l, int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(l.ROWS.size())) return;
  const auto r = static_cast<size_t>(row);
  switch (l.KIND) {
    case TLISTMODEL::TKIND::RADIO:
      std::fill(l.MARKED.begin(), l.MARKED.end(), false);
      l.MARKED[r] = true;
      break;
    case TLISTMODEL::TKIND::CHECK: l.MARKED[r] = !l.MARKED[r]; break;
    case TLISTMODEL::TKIND::PLAIN:
      if (l.MULTIPLE) l.MARKED[r] = !l.MARKED[r];
      break;
  }
}

// Rows come out in list order, not in the order they were ticked. For a check list with
// PRINTCOLUMN 0 and separator "|", the ticked rows {TRUE, a, b} and {TRUE, c, d} give "a|b|c|d".
// With nothing ticked, a check or radio list gives an empty string.
std::string LISTANSWER(const TLISTMODEL& l, const std::string& separator) {
  std::vector<size_t> chosen;
  for (size_t r = 0; r < l.ROWS.size(); ++r)
    if (l.MARKED[r]) chosen.push_back(r);
  // A plain list answers with the row under the cursor when none is marked.
  if (l.KIND == TLISTMODEL::TKIND::PLAIN && chosen.empty() && l.CURSOR >= 0 &&
      l.CURSOR < static_cast<int32_t>(l.ROWS.size()))
    chosen.push_back(static_cast<size_t>(l.CURSOR));
  const size_t first = l.KIND == TLISTMODEL::TKIND::PLAIN ? 0 : 1;
  std::string s;
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (i > 0) s += separator;
    const std::vector<std::string>& row = l.ROWS[chosen[i]];
    if (l.PRINTCOLUMN > 0) {
      s += row[static_cast<size_t>(l.PRINTCOLUMN - 1)];
      continue;
    }
    for (size_t c = first; c < row.size(); ++c) s += (c > first ? separator : "") + row[c];
  }
  return s;
}

// ------------------------------------------------------------ the window

namespace {

// Sizes are in pixels; COLUMNLEAST and COLUMNMOST bound the text columns, CHECKROOM is the least
// width of the box column.
constexpr int32_t ROWHEIGHT = 18, CHECKROOM = 20, COLUMNLEAST = 40, COLUMNMOST = 260, HEADERHEIGHT = 18;
constexpr uint32_t KEY_UP = 273, KEY_DOWN = 274, KEY_HOME = 278, KEY_END = 279, KEY_PAGEUP = 280,
                   KEY_PAGEDOWN = 281, KEY_SPACE = 32;  // the key numbers GETKEYCODE gives

// The caller's model, borrowed and not owned. LISTSIZE sets it, so LISTSIZE must run before the
// other window functions, and the model must outlive their use.
TLISTMODEL* LIST = nullptr;
std::vector<int32_t> WIDTHS;  // per column; 0 when hidden
int16_t SCROLL = 0, MAXSCROLL = 0;
int32_t BOX[4] = {0, 0, 0, 0};  // the list box as last drawn, screen pixels
bool HEADER = true;
uint16_t WINDOW = 0;  // the dialog's, which the scroll bar redraws

// Measures the text after the same SAFELINE and SHORTSTRING conversion that drawing applies, so
// widths match what is shown. ACTIVEFONT is shared state and is put back to 0 afterwards.
int32_t measure(std::string_view s, int32_t font) {
  ACTIVEFONT = font;
  const int32_t w = XFGETTEXTLENGTH(SHORTSTRING(SAFELINE(s)));
  ACTIVEFONT = 0;
  return w;
}

// The first column of a check or radio list is its box.
bool box_column(size_t c) { return c == 0 && LIST->KIND != TLISTMODEL::TKIND::PLAIN; }

void draw_row(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n) {
  // Rows are numbered from 1 here, while ROWS, MARKED and CURSOR count from 0.
  const auto r = static_cast<size_t>(n - 1);
  const bool cursor = n - 1 == LIST->CURSOR;
  // A filled bar means chosen: the marked rows of a MULTIPLE plain list, or the cursor's row of a
  // single-choice one. Check and radio rows are not filled, as their box shows the state.
  const bool selected = LIST->KIND == TLISTMODEL::TKIND::PLAIN && (LIST->MULTIPLE ? LIST->MARKED[r] : cursor);
  if (selected) gravlin::DRAWBARCLIP(x1, y1, x2, y2, EDITSELECTED);
  if (cursor && !selected) gravlin::RECTANGLECLIP(x1, y1, x2, y2, EDITSELECTED);  // the keyboard's row
  const uint32_t ink = selected ? gravlin::PACKRGB(255, 255, 255) : EDITCOLOR;
  int32_t x = x1 + 4;
  for (size_t c = 0; c < LIST->ROWS[r].size(); ++c) {
    if (WIDTHS[c] == 0) continue;
    if (box_column(c)) {
      // Centres the 10 pixel box in the row: when y2 - y1 is 18 it starts 4 pixels below y1.
      const int32_t top = y1 + (y2 - y1 - 10) / 2;
      gravlin::RECTANGLECLIP(x, top, x + 10, top + 10, EDITCOLOR);
      if (LIST->MARKED[r]) gravlin::DRAWBARCLIP(x + 3, top + 3, x + 7, top + 7, EDITCOLOR);
    } else {
      XFPRINTCLIP(x, y1 + 3, SHORTSTRING(SAFELINE(LIST->ROWS[r][c])), ink);
    }
    x += WIDTHS[c];
  }
}

void draw_list(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Kept for press_list, visible_rows, follow_cursor and LISTCELL, which work from where the box
  // was last drawn.
  BOX[0] = x1, BOX[1] = y1, BOX[2] = x2, BOX[3] = y2;
  DRAWLISTBOX(x1, y1, x2, y2, static_cast<int32_t>(LIST->ROWS.size()), draw_row, ROWHEIGHT, SCROLL, MAXSCROLL, 0);
}

void draw_header(int32_t x1, int32_t y1, int32_t, int32_t) {
  // Steps through the same WIDTHS as draw_row, which keeps the captions over their columns.
  int32_t x = x1 + 5;
  ACTIVEFONT = 1;
  for (size_t c = 0; c < LIST->HEADERS.size(); ++c) {
    if (WIDTHS[c] == 0) continue;
    XFPRINTCLIP(x, y1 + 3, SHORTSTRING(SAFELINE(LIST->HEADERS[c])), TEXTCOLOR);
    x += WIDTHS[c];
  }
  ACTIVEFONT = 0;
}

// The 3 pixels are the frame's, as in LISTSIZE: a difference of 219 gives 216 / 18 = 12 rows. The
// minimum of 1 keeps the page keys moving in a very low box.
int32_t visible_rows() { return std::max<int32_t>(1, (BOX[3] - BOX[1] - 3) / ROWHEIGHT); }

// Scrolls so the cursor's row is in the box.
void follow_cursor() {
  // Scrolls by the least that is needed: with 216 pixels shown and SCROLL 0, row 12 ends at 234,
  // so SCROLL becomes 18. A row already in view leaves it unchanged. The cap at INT16_MAX keeps
  // the cast from wrapping.
  const int32_t top = LIST->CURSOR * ROWHEIGHT, bottom = top + ROWHEIGHT;
  const int32_t shown = BOX[3] - BOX[1] - 3;
  if (top < SCROLL) SCROLL = static_cast<int16_t>(std::min<int32_t>(top, INT16_MAX));
  else if (bottom > SCROLL + shown) SCROLL = static_cast<int16_t>(std::min<int32_t>(bottom - shown, INT16_MAX));
}

// A second press on the same row this soon after the first is a double
// click, which accepts the dialog.
constexpr uint32_t DOUBLECLICK_MS = 400;
uint32_t LASTPRESSTIME = 0;
int32_t LASTPRESSROW = -1;
bool ACCEPTED = false;

// x and y are relative to the box, hence the added corner. A press on the scroll bar's 14 pixels
// at the right, or on no row (chosen stays 0), forgets the last row, so it cannot be half of a
// double click.
void press_list(int32_t x, int32_t y) {
  uint16_t chosen = 0;
  CLICKEDLISTBOX(BOX[0] + x, BOX[1] + y, BOX[0], BOX[1], BOX[2], BOX[3], chosen,
                 static_cast<int32_t>(LIST->ROWS.size()), ROWHEIGHT, SCROLL, MAXSCROLL, 0, WINDOW);
  const bool on_row = x < BOX[2] - BOX[0] - 14 && chosen >= 1;
  if (!on_row) {
    LASTPRESSROW = -1;
    return;
  }
  const uint32_t now = os::TIMER();
  // The subtraction is unsigned, so it still gives the elapsed time when the 32-bit count wraps
  // between the presses.
  const bool twice = LASTPRESSROW == chosen - 1 && now - LASTPRESSTIME < DOUBLECLICK_MS;
  // Cleared after a double click, so a third quick press starts a new pair.
  LASTPRESSROW = twice ? -1 : chosen - 1;
  LASTPRESSTIME = now;
  LIST->CURSOR = chosen - 1;
  ACCEPTED = ACCEPTED || twice;
  // A press ticks a box, or marks a row of a --multiple list.
  if (LIST->KIND != TLISTMODEL::TKIND::PLAIN || LIST->MULTIPLE) LISTTOGGLE(*LIST, LIST->CURSOR);
}

}  // namespace

// Binds the model for the functions below, then works out column widths and the box size.
// INSERT_LIST comes next and registers the drawing and press callbacks, which read LIST, WIDTHS
// and SCROLL as left here.
TLISTSIZE LISTSIZE(TLISTMODEL& l, const TOPTIONS& o) {
  LIST = &l;
  HEADER = !o.HIDEHEADER;
  WIDTHS.assign(l.HEADERS.size(), 0);
  for (size_t c = 0; c < l.HEADERS.size(); ++c) {
    if (!LISTSHOWN(l, static_cast<int32_t>(c + 1))) continue;
    if (box_column(c)) {
      WIDTHS[c] = std::max(CHECKROOM, measure(l.HEADERS[c], 1) + 12);
      continue;
    }
    int32_t w = HEADER ? measure(l.HEADERS[c], 1) : 0;
    // Rows past the first 2000 are not measured, which bounds the work; a longer cell further down
    // does not widen its column.
    for (size_t r = 0; r < l.ROWS.size() && r < 2000; ++r) w = std::max(w, measure(l.ROWS[r][c], 0));
    // A text of 100 gives 116, one of 10 is raised to 40 and one of 300 is held at 260.
    WIDTHS[c] = std::clamp(w + 16, COLUMNLEAST, COLUMNMOST);
  }
  int32_t sum = 0;
  for (int32_t w : WIDTHS) sum += w;
  TLISTSIZE s;
  s.WIDTH = sum + 4 + 14;  // the frame and the scroll bar
  // Between 4 and 12 rows are shown: 30 rows with a header give 12 * 18 + 3 + 18 = 237.
  const auto rows = static_cast<int32_t>(std::clamp<size_t>(l.ROWS.size(), 4, 12));
  s.HEIGHT = rows * ROWHEIGHT + 3 + (HEADER ? HEADERHEIGHT : 0);
  SCROLL = 0, MAXSCROLL = 0;
  return s;
}

void INSERT_LIST(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  WINDOW = h;
  if (HEADER) {
    INSERT_USEROBJECT(x1, y1, x2, y1 + HEADERHEIGHT - 1, draw_header);
    y1 += HEADERHEIGHT;
  }
  // Drawing and presses get the same rectangle, so press_list can add its coordinates to BOX.
  INSERT_USEROBJECT(x1, y1, x2, y2, draw_list);
  INSERT_USERACTION(x1, y1, x2, y2, press_list);
}

bool LISTACCEPTED() { return ACCEPTED; }

// The printed column, or the first one shown after the box for ALL; the
// editor is laid over the cursor's cell of it, inside the box's rows.
bool LISTCELL(TLISTCELL& cell) {
  if (LIST->CURSOR < 0 || LIST->CURSOR >= static_cast<int32_t>(LIST->ROWS.size())) return false;
  size_t column = LIST->PRINTCOLUMN > 0 ? static_cast<size_t>(LIST->PRINTCOLUMN - 1) : 0;
  if (LIST->PRINTCOLUMN == 0)
    while (column < WIDTHS.size() && (WIDTHS[column] == 0 || box_column(column))) ++column;
  // A printed column that is hidden or is the box has no text on screen to edit.
  if (column >= WIDTHS.size() || WIDTHS[column] == 0 || box_column(column)) return false;
  // Must come before the position is computed, because it may change SCROLL.
  follow_cursor();
  int32_t x = BOX[0] + 2;
  for (size_t c = 0; c < column; ++c) x += WIDTHS[c];
  const int32_t top = BOX[1] + 2 + LIST->CURSOR * ROWHEIGHT - SCROLL;
  const int32_t right = BOX[2] - 2 - (MAXSCROLL > 0 ? 15 : 0);
  cell.X1 = x, cell.Y1 = top, cell.X2 = std::min(x + WIDTHS[column] - 1, right), cell.Y2 = top + ROWHEIGHT - 1;
  cell.COLUMN = static_cast<int32_t>(column);
  cell.TEXT = LIST->ROWS[static_cast<size_t>(LIST->CURSOR)][column];
  // False as well when the column begins beyond the right edge.
  return cell.X2 > cell.X1;
}

// Writes to the cursor's row as it is now, so the cursor must not move between LISTCELL and this
// call. The text goes into the caller's model, where LISTANSWER reads it.
void LISTSETCELL(const TLISTCELL& cell, const std::string& text) {
  if (LIST->CURSOR < 0 || LIST->CURSOR >= static_cast<int32_t>(LIST->ROWS.size())) return;
  LIST->ROWS[static_cast<size_t>(LIST->CURSOR)][static_cast<size_t>(cell.COLUMN)] = text;
}

bool LISTKEY(uint32_t key) {
  const auto last = static_cast<int32_t>(LIST->ROWS.size()) - 1;
  int32_t& c = LIST->CURSOR;
  switch (key) {
    case KEY_UP: c = std::max(0, c - 1); break;
    case KEY_DOWN: c = std::min(last, c + 1); break;
    case KEY_HOME: c = 0; break;
    case KEY_END: c = last; break;
    case KEY_PAGEUP: c = std::max(0, c - visible_rows()); break;
    case KEY_PAGEDOWN: c = std::min(last, c + visible_rows()); break;
    case KEY_SPACE: LISTTOGGLE(*LIST, c); break;
    // Other keys leave the cursor and the scrolling untouched, for the caller to handle.
    default: return false;
  }
  follow_cursor();
  return true;
}

}  // namespace movdialog

// The pop-up pickers: a palette grid for colour selectors and a grid of
// application-drawn cells for combo boxes. Each is a frameless window of
// objects run by a loop of its own; the drawing and press routines it
// installs find their state in module globals, because the dialog engine
// calls them without arguments of their own.
#include <algorithm>
#include <cstdint>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"

namespace desktop {

constinit TCOLORPICKERADDON SYSTEM_COLORPICKER_ADDON;

constinit uint16_t CHOOSECOLOR_HANDLE;
constinit const uint8_t* CHOOSECOLOR_PALETTE;
constinit int32_t CHOOSECOLOR_PALETTESIZE;
constinit int16_t *CHOOSECOLOR_R, *CHOOSECOLOR_G, *CHOOSECOLOR_B;
constinit int16_t CHOOSECOLOR_START;
constinit int16_t CHOOSECOLOR_END;

constinit uint16_t COMBOBOX_HANDLE;
constinit int16_t COMBOBOX_XS, COMBOBOX_YS;
constinit int16_t COMBOBOX_CX, COMBOBOX_CY;
constinit int16_t COMBOBOX_START;
constinit int16_t COMBOBOX_END;
constinit int16_t* COMBOBOX_ACTIVEITEM;
constinit int16_t* COMBOBOX_ITEMS;
constinit TCOMBOITEMPROC COMBOBOX_SHOWITEM;

namespace {

constexpr uint32_t BLACK = 0;
constexpr uint32_t PICKERFLAGS = WF_NOFRAME | WF_FIXED | WF_MODAL;
constexpr uint32_t PANELPICKERFLAGS = WF_PANEL | WF_NOFRAME | WF_FIXED;

bool is_open(uint16_t h) { return h >= 1 && h <= MAXWINDOWS && WIN[h].USED; }

using detail::saturate16;
using detail::saturate32;

// Any part of the rectangle inside the clip window and the drawing target.
bool visible(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return detail::clip_to_window(x1, y1, x2, y2); }

// A cell filled with one colour pixel by pixel, so that a dithering packer
// sees each pixel's screen position. Only what the clip window shows.
void fill_cell(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t r, uint8_t g, uint8_t b) {
  if (!detail::clip_to_window(x1, y1, x2, y2)) return;
  const uint8_t gr = gravlin::GAMMARAMPR[r], gg = gravlin::GAMMARAMPG[g], gb = gravlin::GAMMARAMPB[b];
  for (int32_t y = y1; y <= y2; ++y) {
    gravlin::DITHERY = y;
    for (int32_t x = x1; x <= x2; ++x) {
      gravlin::DITHERX = x;
      gravlin::PUTPIXEL(x, y, PACKHOOKRGB(gr, gg, gb));
    }
  }
}

// The cell under a press relative to a grid's corner, counted from the top
// left cell shown; the black lines between cells belong to none.
struct TCELL {
  int32_t COLUMN, ROW;
};
bool cell_at(int32_t x, int32_t y, int32_t pitchx, int32_t pitchy, int32_t columns, int32_t rows, TCELL& c) {
  if (x <= 0 || y <= 0 || x % pitchx == 0 || y % pitchy == 0) return false;
  c = {x / pitchx, y / pitchy};
  return c.COLUMN < columns && c.ROW < rows;
}

// The picker window at the rectangle, kept inside the desktop area and the
// screen; 0 when the window table is full.
uint16_t open_picker(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t flags) {
  CHECK_POPUP_COORDS(x1, y1, x2, y2);
  const uint16_t h = OPENWINDOW(x1, y1, x2, y2, "", flags);
  if (h != 0) WIN[h].ACTIVEOBJ = 0;
  return h;
}

// The picker's loop: each pass waits in the pump; a new press inside the
// window is run there, one elsewhere closes it, and so does a quit request,
// as a cancel. The press routines close the window when a cell is chosen.
// Escape closes it as a cancel and Return as keeping the choice shown: the
// caller's values are changed only by a chosen cell, so both leave them.
void run_picker(uint16_t& handle, bool backproc) {
  mouse::BUTTONNEWPRESS(1);  // the press that opened the picker is the caller's
  const bool ended = detail::modal_loop([&] {
    if (backproc) DESKTOPBACKPROC();
    CHECK_WIN_CURSOR(true);
    if (detail::take_answer_key() != detail::TANSWERKEY::NONE) {
      CLOSEWINDOW(handle);
      return false;
    }
    if (!mouse::BUTTONNEWPRESS(1)) return true;
    int32_t mx, my;
    mouse::GETCOORDS(mx, my);
    const TWINRECORD& w = WIN[handle];
    if (mx < w.X1 || mx > w.X2 || my < w.Y1 || my > w.Y2) {
      CLOSEWINDOW(handle);
      return false;
    }
    RUNWINDOW(handle);
    return is_open(handle);
  });
  if (!ended) CLOSEWINDOW(handle);
}

// ------------------------------------------------------------ colour picker

const uint8_t* palette_entry(int32_t i) { return CHOOSECOLOR_PALETTE + static_cast<ptrdiff_t>(i) * 3; }

bool is_callers_colour(const uint8_t* e) {
  return *CHOOSECOLOR_R == e[0] && *CHOOSECOLOR_G == e[1] && *CHOOSECOLOR_B == e[2];
}

void colour_grid(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  BUTTONNOSHADOWNOBACK(x1, y1, x2, y2);
  int32_t i = CHOOSECOLOR_START * CHOOSECOLOR_COLUMNS;
  for (int32_t row = 0; row < CHOOSECOLOR_ROWS; ++row) {
    const int32_t y = y1 + 4 + row * CHOOSECOLOR_CELL;
    for (int32_t column = 0; column < CHOOSECOLOR_COLUMNS; ++column, ++i) {
      const int32_t x = x1 + 4 + column * CHOOSECOLOR_CELL;
      gravlin::RECTANGLECLIP(x, y, x + CHOOSECOLOR_CELL, y + CHOOSECOLOR_CELL, BLACK);
      if (i < 0 || i >= CHOOSECOLOR_PALETTESIZE) continue;
      const uint8_t* e = palette_entry(i);
      fill_cell(x + 1, y + 1, x + CHOOSECOLOR_CELL - 1, y + CHOOSECOLOR_CELL - 1, e[0], e[1], e[2]);
      if (is_callers_colour(e)) BUTTONNOSHADOWNOBACK(x + 1, y + 1, x + CHOOSECOLOR_CELL - 1, y + CHOOSECOLOR_CELL - 1);
    }
  }
}

void colour_cell(int32_t x, int32_t y) {
  TCELL c;
  if (!cell_at(x, y, CHOOSECOLOR_CELL, CHOOSECOLOR_CELL, CHOOSECOLOR_COLUMNS, CHOOSECOLOR_ROWS, c)) return;
  const int32_t i = (CHOOSECOLOR_START + c.ROW) * CHOOSECOLOR_COLUMNS + c.COLUMN;
  if (i < 0 || i >= CHOOSECOLOR_PALETTESIZE) return;
  const uint8_t* e = palette_entry(i);
  *CHOOSECOLOR_R = e[0], *CHOOSECOLOR_G = e[1], *CHOOSECOLOR_B = e[2];
  CLOSEWINDOW(CHOOSECOLOR_HANDLE);
}

// "Other...": the built-in picker; the grid stays open when it brought no
// new colour.
void other_colour() {
  const int16_t r = *CHOOSECOLOR_R, g = *CHOOSECOLOR_G, b = *CHOOSECOLOR_B;
  SYSTEM_COLORPICKER();
  if (*CHOOSECOLOR_R != r || *CHOOSECOLOR_G != g || *CHOOSECOLOR_B != b)
    CLOSEWINDOW(CHOOSECOLOR_HANDLE);
  else
    REDRAWWINDOW(CHOOSECOLOR_HANDLE);
}

// "Custom...": the application's colour dialog.
void custom_colour() {
  const uint32_t c = SYSTEM_COLORPICKER_ADDON(static_cast<uint8_t>(*CHOOSECOLOR_R),
                                              static_cast<uint8_t>(*CHOOSECOLOR_G),
                                              static_cast<uint8_t>(*CHOOSECOLOR_B));
  uint8_t r, g, b;
  gravlin::UNPACKRGB24(c, r, g, b);
  *CHOOSECOLOR_R = r, *CHOOSECOLOR_G = g, *CHOOSECOLOR_B = b;
  CLOSEWINDOW(CHOOSECOLOR_HANDLE);
}

// --------------------------------------------------------------- item picker

int32_t combo_count() { return COMBOBOX_ITEMS != nullptr ? *COMBOBOX_ITEMS : 0; }

void combo_grid(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  BUTTONNOSHADOWNOBACK(x1, y1, x2, y2);
  if (COMBOBOX_CY <= 0 || COMBOBOX_CX <= 0) return;
  const int32_t xs = COMBOBOX_XS, ys = COMBOBOX_YS, count = combo_count();
  for (int32_t row = 0; row < COMBOBOX_CY; ++row) {
    const int32_t y = y1 + 4 + row * (ys + 1);
    for (int32_t column = 0; column < COMBOBOX_CX; ++column) {
      const int32_t x = x1 + 4 + column * (xs + 1);
      if (!visible(x, y, x + xs + 1, y + ys + 1)) continue;
      gravlin::RECTANGLECLIP(x, y, x + xs + 1, y + ys + 1, BLACK);
      const int64_t i = (int64_t{COMBOBOX_START} + row) * COMBOBOX_CX + column;
      if (i < 0 || i >= count) continue;
      const int32_t n = static_cast<int32_t>(i + 1);
      if (COMBOBOX_SHOWITEM != nullptr) {
        // The application draws into its cell and nowhere else.
        detail::ClipScope cell(x + 1, y + 1, x + xs, y + ys);
        COMBOBOX_SHOWITEM(n, x + 1, y + 1, x + xs, y + ys);
      }
      if (COMBOBOX_ACTIVEITEM != nullptr && *COMBOBOX_ACTIVEITEM == n) BUTTONNOSHADOWNOBACK(x + 1, y + 1, x + xs, y + ys);
    }
  }
}

void combo_cell(int32_t x, int32_t y) {
  TCELL c;
  if (!cell_at(x, y, COMBOBOX_XS + 1, COMBOBOX_YS + 1, COMBOBOX_CX, COMBOBOX_CY, c)) return;
  const int64_t i = (int64_t{COMBOBOX_START} + c.ROW) * COMBOBOX_CX + c.COLUMN;
  if (i < 0 || i >= combo_count()) return;
  *COMBOBOX_ACTIVEITEM = static_cast<int16_t>(i + 1);
  CLOSEWINDOW(COMBOBOX_HANDLE);
}

// The first row shown: the active item's row a little above the middle,
// within 0 .. COMBOBOX_END, and never below the active row, so the active
// item is in view (with one row too).
int16_t initial_start(int32_t active, int32_t columns, int32_t rows) {
  if (active < 1) return 0;
  const int32_t row = (active - 1) / columns;  // from 0
  int32_t start = std::min(row + 1 - rows / 2, row);
  start = std::min<int32_t>(start, COMBOBOX_END);
  return saturate16(std::max(start, 0));
}

}  // namespace

void CHOOSECOLOR(int32_t x, int32_t y, const void* palette, int32_t size, int16_t& r, int16_t& g, int16_t& b,
                 uint16_t) {
  if (is_open(CHOOSECOLOR_HANDLE)) return;  // one at a time: its state is module-wide
  const bool in_panel = is_open(LASTRUNNINGWINDOW) && (WIN[LASTRUNNINGWINDOW].FLAGS & WF_PANEL);
  const uint16_t h = open_picker(x, y, saturate32(int64_t{x} + 135), saturate32(int64_t{y} + 141),
                                 in_panel ? PANELPICKERFLAGS : PICKERFLAGS);
  if (h == 0) return;
  CHOOSECOLOR_HANDLE = h;
  CHOOSECOLOR_PALETTE = static_cast<const uint8_t*>(palette);
  CHOOSECOLOR_PALETTESIZE = palette != nullptr ? std::max(size, 0) : 0;
  CHOOSECOLOR_START = 0;
  CHOOSECOLOR_END = saturate16(CHOOSECOLOR_PALETTESIZE / CHOOSECOLOR_COLUMNS - (CHOOSECOLOR_ROWS - 1));
  CHOOSECOLOR_R = &r, CHOOSECOLOR_G = &g, CHOOSECOLOR_B = &b;

  INSERT_START();
  INSERT_USEROBJECT(0, 0, -1, -1, colour_grid);
  INSERT_USERACTION(4, 4, -20, -26, colour_cell);
  INSERT_MOVEBAR(-18, 4, -5, -26, CHOOSECOLOR_START, 0, CHOOSECOLOR_END);
  INSERT_BORDERLINE(0, -1, -24);
  if (SYSTEM_COLORPICKER_ADDON == nullptr)
    INSERT_BUTTONACTION(4, -21, 74, -4, "Other...", other_colour, 0);
  else
    INSERT_BUTTONACTION(4, -21, 74, -4, "Custom...", custom_colour, 0);
  INSERT_BUBBLEHELP(4, -21, 74, -4, "Choose custom color");
  INSERT_FINISH(h);
  REDRAWWINDOWEX(h);

  run_picker(CHOOSECOLOR_HANDLE, true);
}

void DRAWCOMBOBOX(int32_t x, int32_t y, int32_t xs, int32_t ys, int32_t cx, int32_t cy, int16_t& active,
                  int16_t& count, TCOMBOITEMPROC showitem, uint16_t) {
  if (cx <= 0 || cy <= 0 || xs < 0 || ys < 0) return;  // no cell to show or choose
  if (is_open(COMBOBOX_HANDLE)) return;
  const int16_t xs16 = saturate16(xs), ys16 = saturate16(ys), cx16 = saturate16(cx), cy16 = saturate16(cy);
  const uint16_t h = open_picker(x, y, saturate32(int64_t{x} + int64_t{cx16} * (xs16 + 1) + 23),
                                 saturate32(int64_t{y} + int64_t{cy16} * (ys16 + 1) + 8), PICKERFLAGS);
  if (h == 0) return;
  COMBOBOX_HANDLE = h;
  COMBOBOX_XS = xs16, COMBOBOX_YS = ys16, COMBOBOX_CX = cx16, COMBOBOX_CY = cy16;
  COMBOBOX_END = saturate16(count / cx16 - (cy16 - 1));
  COMBOBOX_START = initial_start(active, cx16, cy16);
  COMBOBOX_ACTIVEITEM = &active;
  COMBOBOX_ITEMS = &count;
  COMBOBOX_SHOWITEM = showitem;

  INSERT_START();
  INSERT_USEROBJECT(0, 0, -1, -1, combo_grid);
  INSERT_USERACTION(4, 4, -20, -5, combo_cell);
  INSERT_MOVEBAR(-18, 4, -5, -5, COMBOBOX_START, 0, COMBOBOX_END);
  INSERT_FINISH(h);
  REDRAWWINDOWEX(h);

  run_picker(COMBOBOX_HANDLE, false);
}

}  // namespace desktop

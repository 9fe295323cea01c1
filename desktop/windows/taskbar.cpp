// The task bar along the bottom of the screen (status texts, a button per
// window), its presses, and the window menu.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/windows/windows.h"

namespace desktop {

constinit SHORTSTRING STATUS2TEXT;
constinit TWINPROC SHOWMINIWINDOWS_OTHER;

namespace {

using detail::ClipScope;

// The bar's layout from the screen's right edge R and bottom row G.
inline constexpr int32_t BARROWS = 19;
inline constexpr int32_t LEFTEND = 99, LEFTTEXTX = 5, LEFTTEXTWIDTH = 95;
inline constexpr int32_t MIDDLEX = 106;    // the first button, or the status text
inline constexpr int32_t FIXEDPART = 432;  // what the sections other than the middle take
inline constexpr int32_t BUTTONWIDTH = 100;
inline constexpr int32_t MINBUTTONWIDTH = 5;  // narrower, a button's bevel would turn inside out

int32_t bar_top() { return gravlin::GETMAXY - (BARROWS - 1); }

bool is_open(uint16_t h) { return h >= 1 && h <= MAXWINDOWS && WIN[h].USED; }
bool is_panel(uint16_t h) { return (WIN[h].FLAGS & WF_PANEL) != 0; }

// Open non-panel windows of the active workspace, minimised or not, in
// handle order.
bool has_button(uint16_t h) {
  const TWINRECORD& w = WIN[h];
  return w.USED && !is_panel(h) && (w.WORKSPACE == 0 || w.WORKSPACE == ACTIVEWORKSPACE);
}

int32_t button_count() {
  int32_t n = 0;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) n += has_button(h);
  return n;
}

// Text drawn only inside the box (and the screen): what does not fit on a
// narrow screen is left out.
void print_in(int32_t x1, int32_t x2, int32_t x, const SHORTSTRING& text, int32_t width) {
  const int32_t right = std::min(x2, gravlin::GETMAXX);
  const int32_t top = std::max(bar_top(), 0);
  if (x1 > right || width <= 0 || top > gravlin::GETMAXY) return;
  const ClipScope clip(x1, top, right, gravlin::GETMAXY);
  XFPRINTCLIP(x, gravlin::GETMAXY - 13, CUTTEXT(text, width, LITERALTEXT), TEXTCOLOR, LITERALTEXT);
}

// The title as a button shows it: control bytes dropped, a trailing
// "@suffix" cut together with the character before it, the application's
// label in front.
SHORTSTRING button_label(uint16_t h) {
  const TWINRECORD& w = WIN[h];
  const SHORTSTRING title = w.TITLEPROC ? w.TITLEPROC(h) : w.TITLE;
  std::string label;
  for (const char c : title.view())
    if (static_cast<uint8_t>(c) >= 32) label += c;
  const size_t at = label.rfind('@');
  if (at != std::string::npos) label.erase(at == 0 ? 0 : at - 1);
  if (!WINDISP[h].empty()) label = WINDISP[h].str() + " " + label;
  return SHORTSTRING(label);
}

// A raised bevel, or a sunk one for the active window.
void button_frame(int32_t x, int32_t bw, bool active) {
  const int32_t g = gravlin::GETMAXY;
  const auto raise_h = active ? SUBLIGHTH : ADDLIGHTH;
  const auto raise_v = active ? SUBLIGHTV : ADDLIGHTV;
  const auto sink_h = active ? ADDLIGHTH : SUBLIGHTH;
  const auto sink_v = active ? ADDLIGHTV : SUBLIGHTV;
  raise_v(x, g - 16, g - 1, HILIGHT);
  raise_h(x, x + bw - 3, g - 16, HILIGHT);
  raise_h(x + 1, x + bw - 4, g - 15, LOLIGHT);
  raise_v(x + 1, active ? g - 13 : g - 15, g - 2, LOLIGHT);
  sink_v(x + bw - 3, g - 16, g - 1, HILIGHT);
  sink_h(x, x + bw - 3, g - 1, HILIGHT);
  sink_v(x + bw - 4, g - 15, g - 2, LOLIGHT);
  sink_h(x + 1, x + bw - 4, g - 2, LOLIGHT);
}

void draw_buttons(int32_t n) {
  const int32_t bw = detail::taskbar_button_width(n);
  if (bw == 0) return;
  int32_t x = MIDDLEX;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    if (!has_button(h)) continue;
    button_frame(x, bw, h == ACTIVEWINDOW);
    print_in(x, x + bw - 3, x + 6, button_label(h), bw - 15);
    x += bw;
  }
}

// The window of the task bar button under the pointer; 0 for none.
uint16_t button_under_pointer() {
  const int32_t n = button_count();
  const int32_t bw = detail::taskbar_button_width(n);
  if (bw == 0) return 0;
  const int32_t g = gravlin::GETMAXY;
  int32_t x = MIDDLEX;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    if (!has_button(h)) continue;
    if (mouse::POINTERINSIDE(x, g - 17, x + bw - 3, g)) return h;
    x += bw;
  }
  return 0;
}

// ------------------------------------------------------- window menu

enum Item : uint16_t { RESTORE = 1, MOVE, RESIZE, MINIMIZE, MAXIMIZE, MOVETO, SEPARATOR, CLOSE };
inline constexpr uint16_t WORKSPACEBASE = 100;
inline constexpr int32_t MENUBYTES = 4096;  // room for the main list and the workspace list

uint16_t chosen_from_menu(uint16_t h) {
  const TWINRECORD& w = WIN[h];
  const bool minimized = w.MINIMIZED, maximized = detail::is_maximized(h);
  const auto flag_if = [](bool plain, uint16_t otherwise) { return plain ? uint16_t{0} : otherwise; };

  std::array<uint8_t, MENUBYTES> block{};
  uint8_t* sub = block.data() + MENUBYTES / 2;
  uint8_t* const sublist = sub;
  if (w.WORKSPACE != 0) {
    const int32_t count = std::clamp(WORKSPACES, 0, 99);
    for (int32_t k = 1; k <= count; ++k) GENERATEMENU(sub, "Workspace " + std::to_string(k), 0);
  } else {
    GENERATEMENU(sub, "none", MI_DISABLED);
  }

  uint8_t* cursor = block.data();
  const bool restorable = minimized || ((w.FLAGS & WF_MAXIMIZE) && maximized);
  GENERATEMENU(cursor, "Restore", restorable ? MI_BOLD : MI_DISABLED);
  GENERATEMENU(cursor, "Move", flag_if(!minimized, MI_DISABLED));
  GENERATEMENU(cursor, "Resize", flag_if((w.FLAGS & WF_RESIZE) && !minimized, MI_DISABLED));
  GENERATEMENU(cursor, "Minimize", flag_if((w.FLAGS & WF_MINIMIZE) && !minimized, MI_DISABLED));
  GENERATEMENU(cursor, "Maximize", flag_if((w.FLAGS & WF_MAXIMIZE) && !minimized && !maximized, MI_DISABLED));
  GENERATEMENU(cursor, "Move to", MI_SUBMENU);
  GENERATESUBMENU(cursor, sublist, WORKSPACEBASE);
  GENERATEMENU(cursor, "", MI_SEPARATOR);
  GENERATEMENU(cursor, "Close", (w.FLAGS & WF_CLOSE) ? (minimized ? 0 : MI_BOLD) : MI_DISABLED);

  uint16_t result = 0;
  EXECUTEMENU(static_cast<int16_t>(os::MOUSEX), static_cast<int16_t>(os::MOUSEY), block.data(), result, MM_POPUP);
  return result;
}

void act_on(uint16_t h, uint16_t chosen) {
  TWINRECORD& w = WIN[h];
  if (!w.USED) return;  // the menu's own loop may have let the window go
  switch (chosen) {
    case RESTORE:
      if (w.MINIMIZED)
        RESTOREMINIMIZED(h);
      else
        detail::restore_window_size(h);
      return;
    case MOVE: return MOVEWINDOW(h, false);
    case RESIZE: return RESIZEWINDOW(h, false, true, true, false, false, false);
    case MINIMIZE: return MINIMIZEWINDOW(h);
    case MAXIMIZE: return detail::maximize_window(h);
    case CLOSE:
      LASTRUNNINGWINDOW = LASTEXITPROCHANDLE = h;
      if (w.CLOSEPROC) return w.CLOSEPROC();
      {
        uint16_t closing = h;
        CLOSEWINDOW(closing);
      }
      return;
    default: break;
  }
  if (chosen > WORKSPACEBASE && chosen < 2 * WORKSPACEBASE) {
    w.WORKSPACE = chosen - WORKSPACEBASE;
    REDRAWWINDOWS();
    SETACTIVEWINDOW(FINDTOPWINDOW());
  }
}

void window_menu(uint16_t h) { act_on(h, chosen_from_menu(h)); }

}  // namespace

int32_t detail::taskbar_button_width(int32_t n) {
  const int32_t room = gravlin::GETMAXX - FIXEDPART;
  if (n <= 0 || room <= 0) return 0;
  const int32_t bw = int64_t{n} * BUTTONWIDTH > room ? room / n : BUTTONWIDTH;
  return bw >= MINBUTTONWIDTH ? bw : 0;
}

// Everything is cut to the screen, so a screen narrower or lower than the
// bar's fixed part gets what fits.
void SHOWMINIWINDOWS() {
  const int32_t g = gravlin::GETMAXY, r = gravlin::GETMAXX, top = bar_top();
  if (g < 0 || r < 0) return;
  {
    const ClipScope clip(0, std::max(top, 0), r, g);
    gravlin::DRAWHLINECLIP(0, r, top, 0);
    gravlin::DRAWBARCLIP(0, top + 1, r, g, DESKCOLOR);
    ADDLIGHTH(0, r, top + 1, MEDLIGHT);
    SUBLIGHTH(0, r, g, MEDLIGHT);

    ACTIVEFONT = 0;
    print_in(0, LEFTEND, LEFTTEXTX, STATUS2TEXT, LEFTTEXTWIDTH);

    SUBLIGHTV(LEFTEND + 1, g - 17, g - 1, MEDLIGHT);
    ADDLIGHTV(LEFTEND + 2, g - 17, g - 1, MEDLIGHT);
    if (r - 317 > LEFTEND + 2) {  // the right section's groove, where it clears the left one
      SUBLIGHTV(r - 317, g - 17, g - 1, MEDLIGHT);
      ADDLIGHTV(r - 316, g - 17, g - 1, MEDLIGHT);
    }

    const int32_t n = button_count();
    if (MINIWINTYPE == 1 || (MINIWINTYPE == 2 && n == 0))
      print_in(MIDDLEX, r - 326, MIDDLEX, STATUSTEXT, r - FIXEDPART);
    else if (MINIWINTYPE == 2)
      draw_buttons(n);
  }
  if (SHOWMINIWINDOWS_OTHER) SHOWMINIWINDOWS_OTHER();
  const int32_t x0 = REPAIREDGE == 0 ? LEFTEND + 1 : 0;
  if (x0 <= r) gravlin::SHOWVIRTUALPART(x0, std::max(top, 0), r, g);
}

void MINIWINMENU(bool fromwindow, uint16_t h) {
  if (h != 0) {
    if (is_open(h) && WIN[h].WINKIND != 0) window_menu(h);
    return;
  }
  if (MINIWINTYPE != 2) return;  // only that style has buttons
  const uint16_t under = button_under_pointer();
  if (under == 0) return;
  if (fromwindow) return window_menu(under);
  if (WIN[under].MINIMIZED)
    RESTOREMINIMIZED(under);
  else
    SETACTIVEWINDOW(under);
}

}  // namespace desktop

// The demo as a small desktop: the task bar, the window manager's settings,
// the windows' part in arranging, and the "Window" menu that tiles,
// cascades, cycles and switches the workspaces.
#include <functional>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "os/os.h"
#include "program/demo.h"

namespace demo {

namespace {

using namespace desktop;

enum Item : uint16_t { TILE = 1, CASCADE, NEXT, PREVIOUS, SEPARATOR1, MOVELIVE, SEPARATOR2, WORKSPACE };
constexpr uint16_t WORKSPACEBASE = 300;  // clear of the other menus' sub-menu bases

uint8_t window_menu[512], workspace_menu[512];

// Rebuilt whenever what it shows changes: the move switch's tick, the
// workspace on show in bold.
void build_window_menu() {
  uint8_t* c = workspace_menu;
  for (int32_t k = 1; k <= WORKSPACES && k <= 9; ++k)
    GENERATEMENU(c, "Workspace " + std::to_string(k), k == ACTIVEWORKSPACE ? MI_BOLD : 0);
  c = window_menu;
  GENERATEMENU(c, "Tile", 0);
  GENERATEMENU(c, "Cascade", 0);
  GENERATEMENU(c, "Next window", 0);
  GENERATEMENU(c, "Previous window", 0);
  GENERATEMENU(c, "", MI_SEPARATOR);
  GENERATEMENUCHECK(c, "Move live", SMOOTHMOVE, 0);
  GENERATEMENU(c, "", MI_SEPARATOR);
  GENERATEMENU(c, "Workspace", MI_SUBMENU);
  GENERATESUBMENU(c, workspace_menu, WORKSPACEBASE);
}

bool is_panel(uint16_t h) { return (WIN[h].FLAGS & WF_PANEL) != 0; }

// The size a window that has no size routine of its own goes back to: the
// one it had when it joined the arrangement.
struct TSIZE {
  int32_t X, Y;
};
TSIZE opened_size[MAXWINDOWS + 1];

void opened_size_of(uint16_t h, int32_t& xsize, int32_t& ysize) {
  xsize = opened_size[h].X;
  ysize = opened_size[h].Y;
}

// What a task bar press or a menu command changed beyond the windows'
// places: the window that came back from the bar, the one now active.
struct TSTATE {
  std::vector<bool> MINIMIZED;
  uint16_t ACTIVE;
};
TSTATE state_now() {
  TSTATE s{std::vector<bool>(MAXWINDOWS + 1), ACTIVEWINDOW};
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) s.MINIMIZED[h] = WIN[h].USED && WIN[h].MINIMIZED;
  return s;
}

void tell_state(const TSTATE& before) {
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
    if (before.MINIMIZED[h] && WIN[h].USED && !WIN[h].MINIMIZED) REPORT(std::string("restored: ") + WIN[h].TITLE.c_str());
  if (ACTIVEWINDOW != before.ACTIVE && ACTIVEWINDOW != 0)
    REPORT(std::string("active: ") + WIN[ACTIVEWINDOW].TITLE.c_str());
}

// Runs a window manager command with its own presentations held back: the
// desktop is shown once, whole, with its shadows and the task bar. A menu
// command runs inside the menu bar's press, which tells the new places.
void run_command(const std::function<void()>& command, bool tell_places) {
  const TSTATE before = state_now();
  REDRAWWINDOWS_SHOW = false;
  if (tell_places)
    TELLCHANGES(command);
  else
    command();
  REDRAWWINDOWS_SHOW = true;
  tell_state(before);
  PAINTDESKTOP(true);
}

int32_t arranged_count() {
  int32_t n = 0;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    const TWINRECORD& w = WIN[h];
    n += w.USED && !is_panel(h) && w.WINKIND != 0 && (w.WORKSPACE == 0 || w.WORKSPACE == ACTIVEWORKSPACE);
  }
  return n;
}

}  // namespace

void SETUPWINDOWMANAGER() {
  os::CURSORSHAPES = 1;
  MINIWINTYPE = 2;
  BACKY2 = gravlin::GETMAXY - TASKBARHEIGHT;
  WMAXX1 = BACKX1;
  WMAXY1 = BACKY1 + MENUBARHEIGHT;
  WMAXX2 = BACKX2;
  WMAXY2 = BACKY2;
  build_window_menu();
}

void MAKEARRANGEABLE() {
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    TWINRECORD& w = WIN[h];
    if (!w.USED) continue;
    if (is_panel(h)) {
      w.WORKSPACE = 0;  // the menu bar and the window list stay on every workspace
      continue;
    }
    w.WINKIND = 1;
    opened_size[h] = {w.X2 - w.X1 + 1, w.Y2 - w.Y1 + 1};
    if (!w.RESTORESIZEPROC) {
      w.RESTORESIZEPROC = opened_size_of;
      continue;
    }
    // A gallery card (it has its own size routine) draws a fixed picture:
    // it may grow, never shrink below what it draws.
    w.FLAGS |= WF_RESIZE;
    w.MINXSIZE = static_cast<int16_t>(w.X2 - w.X1 + 1);
    w.MINYSIZE = static_cast<int16_t>(w.Y2 - w.Y1 + 1);
  }
}

void SHOWTASKBAR() {
  if (MINIWINTYPE == 2) SHOWMINIWINDOWS();
}

bool PRESSTASKBAR(int32_t, int32_t y) {
  if (MINIWINTYPE != 2 || y <= BACKY2) return false;
  run_command([] { MINIWINMENU(false, 0); }, true);
  return true;
}

uint8_t* WINDOWMENU() {
  if (window_menu[0] == 0 && window_menu[1] == 0) build_window_menu();
  return window_menu;
}

std::string WINDOWMENUITEM(uint16_t item) {
  if (item > WORKSPACEBASE) return GETMENUOBJECT(static_cast<uint16_t>(item - WORKSPACEBASE), workspace_menu).c_str();
  const std::string name = GETMENUOBJECT(item, window_menu).c_str();
  return name.substr(0, name.find('|'));
}

void WINDOWMENUACT(uint16_t item) {
  switch (item) {
    case TILE:
      REPORT("tiled: " + std::to_string(arranged_count()) + " windows");
      run_command(TILE_WINDOWS, false);
      break;
    case CASCADE:
      REPORT("cascaded: " + std::to_string(arranged_count()) + " windows");
      run_command(CASCADE_WINDOWS, false);
      break;
    case NEXT: run_command(NEXT_WINDOW, false); break;
    case PREVIOUS: run_command(PREVIOUS_WINDOW, false); break;
    case MOVELIVE:
      SMOOTHMOVE = !SMOOTHMOVE;
      REPORT(SMOOTHMOVE ? "moving: live" : "moving: as outline");
      break;
    default:
      if (item > WORKSPACEBASE && item <= WORKSPACEBASE + 9) {
        const int32_t n = item - WORKSPACEBASE;
        REPORT("workspace: " + std::to_string(n));
        run_command([n] { SETACTIVEWORKSPACE(n); }, false);
      }
      break;
  }
  build_window_menu();
}

}  // namespace demo

// The desktop: the gallery's cards as overlapping windows, a panel listing
// them, shadows under every normal window, and raising on a press.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "program/demo.h"

namespace demo {

TREPORTPROC REPORTPROC = nullptr;

void REPORT(const std::string& line) {
  if (REPORTPROC) return REPORTPROC(line);
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

namespace {

using namespace desktop;

constexpr uint32_t CARDFLAGS = WF_CLOSE | WF_MINIMIZE | WF_MAXIMIZE;

// Where each card's window starts, bottom to top; several hang over the
// desktop's edges.
struct TPLACE {
  const char* TITLE;
  int32_t X1, Y1;
};
constexpr TPLACE LAYOUT[] = {
    {"Textures", -48, 572},
    {"Ramps", 742, 560},
    {"Wrapped text", 590, 600},
    {"Frames and borders", 270, 520},
    {"Edit boxes and meters", 40, 440},
    {"Icons", 660, 250},
    {"Title bars", 636, 30},
    {"List box", 400, 300},
    {"Options and check boxes", 330, 190},
    {"Scroll bars", 300, 60},
    {"Buttons", 14, 30},
    {"Scripts", 258, 636},
};

constexpr int32_t READMEX = 120, READMEY = 300, WIDGETSX = 250, WIDGETSY = 110, FORMX = 490, FORMY = 330;

// The panel: one row per window, the active one's row pressed.
constexpr const char* LISTTITLE = "Windows";
constexpr int32_t LISTX2 = DEFAULTWIDTH - 9, LISTY1 = 286, LISTWIDTH = 170;
constexpr int32_t ROWPITCH = 20, ROWHEIGHT = 17, ROWINSET = 5;

std::vector<std::string> listed;  // the window list's rows, by title
uint16_t listhandle = 0;

bool is_panel(uint16_t h) { return (WIN[h].FLAGS & WF_PANEL) != 0; }

void tell(const char* what, const std::string& title, const std::string& detail = {}) {
  std::string line(what);
  line.append(": ").append(title).append(detail);
  REPORT(line);
}


void draw_window_list(int32_t x1, int32_t y1, int32_t x2, int32_t) {
  int32_t y = y1 + ROWINSET;
  for (const std::string& title : listed) {
    const uint16_t h = WINDOWNAMED(title.c_str());
    uint16_t style = BF_LEFT | BF_NOSHADOW;
    if (h != 0 && h == ACTIVEWINDOW) style |= BF_PRESSED;
    if (h == 0) style |= OF_DISABLED;
    BUTTONTXT(x1 + ROWINSET, y, x2 - ROWINSET, y + ROWHEIGHT - 1, SHORTSTRING(title), BUTTEXT, style);
    y += ROWPITCH;
  }
  ACTIVEFONT = 0;
}

// The row of the window list at (x, y) of its client area; -1 for none.
int32_t list_row(int32_t x, int32_t y) {
  const TWINRECORD& w = WIN[listhandle];
  int32_t cx1, cy1, cx2, cy2;
  CLIENTRECT(listhandle, w.X1, w.Y1, w.X2, w.Y2, cx1, cy1, cx2, cy2);
  if (x < ROWINSET || x > cx2 - cx1 - ROWINSET || y < ROWINSET) return -1;
  const int32_t row = (y - ROWINSET) / ROWPITCH;
  if ((y - ROWINSET) % ROWPITCH >= ROWHEIGHT || row >= static_cast<int32_t>(listed.size())) return -1;
  return row;
}

// A press on the window list, run by the dialog engine: the row's window
// comes to the top.
void press_window_list(int32_t x, int32_t y) {
  const int32_t row = list_row(x, y);
  if (row >= 0) RAISEWINDOW(WINDOWNAMED(listed[static_cast<size_t>(row)].c_str()));
}

// The size a card's window goes back to from the maximised rectangle.
void card_size(uint16_t h, int32_t& xsize, int32_t& ysize) {
  for (const TCARD& c : GALLERYCARDS())
    if (WIN[h].TITLE == SHORTSTRING(c.TITLE)) {
      xsize = c.WIDTH;
      ysize = c.HEIGHT;
      return;
    }
  xsize = WIN[h].X2 - WIN[h].X1 + 1;
  ysize = WIN[h].Y2 - WIN[h].Y1 + 1;
}

// A window whose outer rectangle is x1, y1 .. x1 + w - 1, y1 + h - 1.
uint16_t open_outer(const char* title, int32_t x1, int32_t y1, int32_t w, int32_t h, uint32_t flags) {
  return OPENWINDOW(x1 + WINSIZELEFT, y1 + WINSIZETOP, x1 + w - 1 - WINSIZERIGHT, y1 + h - 1 - WINSIZEBOTTOM,
                    SHORTSTRING(title), flags);
}

void open_card(const TCARD& card, int32_t x1, int32_t y1) {
  const uint16_t h = open_outer(card.TITLE, x1, y1, card.WIDTH, card.HEIGHT, CARDFLAGS);
  if (h == 0) return;
  WIN[h].RESTORESIZEPROC = card_size;  // the maximise button needs it
  INSERT_START();
  INSERT_USEROBJECT(0, 0, -1, -1, card.DRAW);
  INSERT_FINISH(h);
  listed.emplace_back(card.TITLE);
}

void open_window_list() {
  const int32_t height = WINCLIENTTOP + 2 * WINFRAME + 2 * ROWINSET +
                         static_cast<int32_t>(listed.size()) * ROWPITCH + WINSIZETOP + WINSIZEBOTTOM;
  listhandle = open_outer(LISTTITLE, LISTX2 - LISTWIDTH + 1, LISTY1, LISTWIDTH, height, WF_PANEL | WF_MINIMIZE);
  if (listhandle == 0) return;
  INSERT_START();
  INSERT_USEROBJECT(0, 0, -1, -1, draw_window_list);
  INSERT_USERACTION(0, 0, -1, -1, press_window_list);
  INSERT_FINISH(listhandle);
}

// Visible windows in the order they are stacked, bottom first.
std::vector<uint16_t> stacking() {
  std::vector<uint16_t> order;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
    if (detail::window_visible(h)) order.push_back(h);
  std::stable_sort(order.begin(), order.end(), [](uint16_t a, uint16_t b) { return detail::window_above(b, a); });
  return order;
}

}  // namespace

uint16_t WINDOWNAMED(const char* title) { return FINDWINDOW(SHORTSTRING(title)); }

uint16_t OPENCLIENT(const char* title, int32_t x1, int32_t y1, int32_t clientwidth, int32_t clientheight,
                    uint32_t flags) {
  return open_outer(title, x1, y1, clientwidth + WINSIZELEFT + WINSIZERIGHT + 2 * WINFRAME,
                    clientheight + WINSIZETOP + WINSIZEBOTTOM + WINCLIENTTOP + WINFRAME, flags);
}

void OPENDESKTOP(const std::string& readme) {
  listed.clear();
  for (const TPLACE& p : LAYOUT)
    for (const TCARD& c : GALLERYCARDS())
      if (std::string(c.TITLE) == p.TITLE) open_card(c, p.X1, p.Y1);
  const std::vector<std::string> places = readme.empty() ? READMEPLACES() : std::vector<std::string>{readme};
  if (OPENREADME(READMEX, READMEY, places)) listed.emplace_back("Read me");
  if (OPENWIDGETS(WIDGETSX, WIDGETSY)) listed.emplace_back("Widgets");
  if (OPENFORM(FORMX, FORMY)) listed.emplace_back("Form");
  open_window_list();
  OPENMENUBAR();
  MAKEARRANGEABLE();
  CLEARWATCHES();
  WATCHWIDGETS();
  WATCHFORM();
}

void CLOSEDESKTOP() {
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    uint16_t handle = h;
    if (WIN[h].USED) CLOSEWINDOW(handle);
  }
  listed.clear();
  listhandle = 0;
  RELEASEREADME();
}

void PAINTDESKTOP(bool show) {
  gravlin::DRAWBAR(BACKX1, BACKY1, BACKX2, BACKY2, BACKGROUNDCOLOR);
  for (uint16_t h : stacking()) {
    SHOWPARTAFTERREDRAW = false;
    REDRAWWINDOW(h);
    if (!is_panel(h)) REDRAWWINDOW_SHADOWS(h);
  }
  SHOWPARTAFTERREDRAW = true;
  if (show) {
    SHOWTASKBAR();  // last: the shadows of windows over the bottom edge fall under it
    gravlin::SHOWVIRTUAL();
  }
}

bool RAISEWINDOW(uint16_t h) {
  if (h == 0 || h > MAXWINDOWS || !WIN[h].USED || is_panel(h)) return false;
  // A window of another workspace is fetched to the one on show.
  const bool fetched = WIN[h].WORKSPACE != 0 && WIN[h].WORKSPACE != ACTIVEWORKSPACE;
  if (fetched) WIN[h].WORKSPACE = ACTIVEWORKSPACE;
  if (WIN[h].MINIMIZED) {
    SHOWPARTAFTERREDRAW = false;
    RESTOREMINIMIZED(h);  // back from the task bar first
    tell("restored", WIN[h].TITLE.c_str());
  } else if (!fetched && h == ACTIVEWINDOW && h == FINDTOPWINDOW()) {
    return false;
  }
  SETACTIVEWINDOW(h);
  if (ACTIVEWINDOW != h) return false;  // a modal window keeps the top
  PAINTDESKTOP(true);
  tell("raised", WIN[h].TITLE.c_str());
  return true;
}

namespace {

// What the desktop's picture depends on besides the windows' insides.
struct TPLACEMENT {
  bool USED, MINIMIZED, HIDDEN, COLLAPSED;
  int32_t X1, Y1, X2, Y2;
  uint8_t GRAVITY;
  bool operator==(const TPLACEMENT&) const = default;
};
std::vector<TPLACEMENT> placements() {
  std::vector<TPLACEMENT> p;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    const TWINRECORD& w = WIN[h];
    p.push_back({w.USED, w.MINIMIZED, w.HIDDEN, w.COLLAPSED, w.X1, w.Y1, w.X2, w.Y2, w.GRAVITY});
  }
  return p;
}

bool maximised(const TPLACEMENT& p) { return p.X1 == WMAXX1 && p.Y1 == WMAXY1 && p.X2 == WMAXX2 && p.Y2 == WMAXY2; }

std::vector<std::string> titles() {
  std::vector<std::string> t;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) t.emplace_back(WIN[h].USED ? WIN[h].TITLE.c_str() : "");
  return t;
}

// What the user did to windows: closed, minimised or restored, rolled up or
// down, moved, resized.
void report_placements(const std::vector<TPLACEMENT>& before, const std::vector<std::string>& names) {
  const std::vector<TPLACEMENT> after = placements();
  for (size_t i = 0; i < after.size(); ++i) {
    const TPLACEMENT &b = before[i], &a = after[i];
    if (!b.USED) continue;
    if (!a.USED) {
      tell("closed", names[i]);
      continue;
    }
    if (a.MINIMIZED && !b.MINIMIZED) tell("minimised", names[i]);  // RAISEWINDOW tells the way back
    if (a.COLLAPSED != b.COLLAPSED) tell(a.COLLAPSED ? "rolled up" : "rolled down", names[i]);
    const int32_t w = a.X2 - a.X1 + 1, h = a.Y2 - a.Y1 + 1;
    const std::string where = " to " + std::to_string(a.X1) + "," + std::to_string(a.Y1) + " " + std::to_string(w) +
                              "x" + std::to_string(h);
    if (maximised(a) != maximised(b)) {
      tell(maximised(a) ? "maximised" : "restored", names[i], where);
    } else if (w != b.X2 - b.X1 + 1 || h != b.Y2 - b.Y1 + 1) {
      tell("resized", names[i], where);
    } else if (a.X1 != b.X1 || a.Y1 != b.Y1) {
      tell("moved", names[i], " to " + std::to_string(a.X1) + "," + std::to_string(a.Y1));
    }
  }
}

}  // namespace

void TELLCHANGES(const std::function<void()>& action) {
  const std::vector<TPLACEMENT> before = placements();
  const std::vector<std::string> names = titles();
  action();
  report_placements(before, names);
  REPORTCHANGES();
  if (placements() != before) PAINTDESKTOP(true);
}

void PRESSAT(int32_t x, int32_t y) {
  if (PRESSTASKBAR(x, y)) return;
  const uint16_t h = WINDOWINSIDE(x, y);
  if (h == 0) return;
  RAISEWINDOW(h);
  TELLCHANGES([h] { RUNWINDOW(h); });
  SHOWTASKBAR();  // the active window's button, a button of a window closed
}

}  // namespace demo

// The "Choose directory" dialog: the folder tree with a path field, "Go",
// "OK" and "Cancel", optionally beside a panel the application draws.
#include <algorithm>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/windows/windows.h"

namespace desktop {

// Runs the folder choice as a modal loop around the shared folder tree: the window is declared
// once, then each turn of the loop makes one pass over keys, wheel and presses until a pass gives
// a nonzero result. The buttons do not end the loop themselves. Their callbacks run inside
// RUNWINDOW and leave a code in DM_ACTION, which the pass reads straight afterwards. DM_DIR ties
// the parts together: the path field edits it, the state of "OK" follows it, and an accept returns
// it. The tree has to be opened before the controls are declared, because they are handed its
// history menu.
void APP_DM_OK() { DM_ACTION = 1; }
void APP_DM_CANCEL() { DM_ACTION = 2; }
void APP_DM_FLAG(uint16_t& flags) { flags = DM_DIR.empty() ? BF_BOLD | OF_DISABLED : BF_BOLD; }

namespace {

constexpr int32_t WHEELSTEP = 16;
constexpr uint16_t MENUEX_TEXT = 0x2;
constexpr uint32_t SHAPE_BUSY = 3;

// What the dialog was opened with, for the loop.
struct TDMDIALOG {
  TDMDRAWPROC PANELDRAW;
  int16_t *PANELPOS, *PANELLAST;
  // Both pointers are needed, since the panel's move bar and the wheel dereference the two
  // together.
  bool PANELSCROLLS() const { return PANELPOS != nullptr && PANELLAST != nullptr; }
};

void declare_narrow() {
  INSERT_MENUEX(2, 3, -23, 20, BROWSEPATHMENU, &DM_DIR, MENUEX_TEXT);
  INSERT_BUTTONACTION(-20, 3, -3, 20, "Go", VIEW_DIRECTORY, 0);
  INSERT_USEROBJECT(2, 23, -19, -27, UPDATE_DIRECTORIES);
  INSERT_USERACTION(2, 23, -19, -27, CLICKED_DIRECTORIES);
  INSERT_MOVEBAR(-16, 23, -3, -27, DM_POS, 0, DM_LAST);
}

void declare_wide(const TDMDIALOG& d, TDMNOTIFY notify, TDMPROC options) {
  INSERT_MENUEX(2, 3, 180, 20, BROWSEPATHMENU, &DM_DIR, MENUEX_TEXT);
  INSERT_BUTTONACTION(183, 3, 200, 20, "Go", VIEW_DIRECTORY, 0);
  INSERT_USEROBJECT(2, 23, 184, -27, UPDATE_DIRECTORIES);
  INSERT_USERACTION(2, 23, 184, -27, CLICKED_DIRECTORIES);
  INSERT_MOVEBAR(187, 23, 200, -27, DM_POS, 0, DM_LAST);
  // A scrolling panel stops at -18 to leave the strip from -16 to -3 for its move bar; otherwise
  // it takes that strip too.
  const int32_t right = d.PANELSCROLLS() ? -18 : -3;
  INSERT_USEROBJECT(205, 3, right, -27, d.PANELDRAW);
  INSERT_USERACTION(205, 3, right, -27, notify);
  if (d.PANELSCROLLS()) INSERT_MOVEBAR(-16, 3, -3, -27, *d.PANELPOS, 0, *d.PANELLAST);
  if (options != nullptr) INSERT_BUTTONACTION(2, -20, 62, -3, "Options", options, 0);
}

void declare_common() {
  INSERT_BORDERLINE(0, -1, -24);
  INSERT_BUTTONACTIONEX(-142, -20, -82, -3, detail::chooser_label(CHOOSEROKLABEL, "OK"), APP_DM_OK, APP_DM_FLAG);
  INSERT_BUTTONACTION(-79, -20, -19, -3, detail::chooser_label(CHOOSERCANCELLABEL, "Cancel"), APP_DM_CANCEL, 0);
}

// A wheel notch moves the offset by 16 pixels, kept within 0 .. last.
void scroll(int16_t& pos, int16_t last, int32_t wheel) {
  // Worked in 32 bits and limited before narrowing: from 40, one notch up gives 24 and one down
  // 56. The limit at 0 comes last, so a negative last still yields 0.
  int32_t p = pos - WHEELSTEP * wheel;
  p = std::min<int32_t>(p, last);
  pos = static_cast<int16_t>(std::max(p, 0));
}

// One pass after the pump: 1 accepted, 2 cancelled, 0 go on.
int16_t pass(const TDMDIALOG& d) {
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  DESKTOPBACKPROC();
  CHECK_WIN_CURSOR(true);
  // A window that has gone counts as a cancel, tested before any input is applied to it.
  if (!WIN[DM_HANDLE].USED) return 2;
  // Escape cancels; Return is OK while OK is enabled (a folder is named).
  if (os::ISKEYPRESSED()) {
    const detail::TANSWERKEY key = detail::answer_key(os::GETKEYCODE());
    if (key == detail::TANSWERKEY::CANCEL) return 2;
    return key == detail::TANSWERKEY::ACCEPT && !DM_DIR.empty() ? 1 : 0;
  }
  if (os::MOUSEWHEEL != 0) {
    // 205 is the panel's left edge in declare_wide, so a pointer right of it scrolls the panel and
    // any other position scrolls the tree.
    if (d.PANELSCROLLS() && mx > WIN[DM_HANDLE].X1 + WINSIZELEFT + 205)
      scroll(*d.PANELPOS, *d.PANELLAST, os::MOUSEWHEEL);
    else
      scroll(DM_POS, DM_LAST, os::MOUSEWHEEL);
    REDRAWWINDOW(DM_HANDLE);
    return 0;
  }
  if (mouse::BUTTONNEWPRESS(1)) {
    const uint16_t h = WINDOWINSIDE(mx, my);
    if (h == 0 || h != ACTIVEWINDOW) return 0;
    // Cleared first, so that a code found after RUNWINDOW can only come from this press.
    DM_ACTION = 0;
    RUNWINDOW(h);
    if (DM_ACTION == 1 || DM_ACTION == 2) return DM_ACTION;
    if (!WIN[DM_HANDLE].USED) return 2;
  }
  return 0;
}

}  // namespace

void APP_DIRECTORYMANAGER(SHORTSTRING& dir, const SHORTSTRING& add, int32_t panelwidth, TDMDRAWPROC paneldraw,
                          TDMNOTIFY notify, TDMPROC options, int16_t* panelpos, int16_t* panellast, int32_t) {
  const TDMDIALOG d{paneldraw, panelpos, panellast};
  const bool wide = paneldraw != nullptr;
  int32_t height = wide ? 420 : 280;
  // "#" becomes an empty path, so no folder is searched for below, and its height of 240 replaces
  // that of either layout.
  if (dir == "#") {
    dir = "";
    height = 240;
  }
  DM_NOTIFY = notify;
  APP_DM_OPENTREE();
  DM_DIR = dir;
  DM_ADD = add;
  DM_POS = DM_LAST = DM_ACTION = 0;
  DM_ACTIVE = 0;

  int32_t x1, y1, x2, y2;
  CENTERWINDOW(wide ? panelwidth + 210 : 260, height, x1, y1, x2, y2);
  DM_HANDLE = detail::OPENDIALOGWINDOW(x1, y1, x2, y2, "Choose directory", WF_RESIZE | WF_SIZEGRIP);
  if (DM_HANDLE == 0) {  // the window table is full: nothing was chosen
    APP_DM_CLOSETREE();
    dir = "";
    return;
  }
  TWINRECORD& w = WIN[DM_HANDLE];
  w.MINXSIZE = static_cast<int16_t>(wide ? 240 : 160);
  w.MINYSIZE = 180;
  w.ACTIVEOBJ = 0;
  INSERT_START();
  if (wide)
    declare_wide(d, notify, options);
  else
    declare_narrow();
  declare_common();
  INSERT_FINISH(DM_HANDLE);
  REDRAWWINDOWEX(DM_HANDLE);
  if (!dir.empty()) {
    os::SETCURSOR(SHAPE_BUSY);
    APP_DM_FINDDIR(dir, true);
  }

  // Presses made before the dialog opened were its caller's.
  mouse::BUTTONNEWPRESS(1);
  int16_t result = 0;
  const bool ended = detail::modal_loop([&] {
    result = pass(d);
    return result == 0;
  });
  // A loop that did not end by a pass, or a result of 2, gives the empty path.
  dir = ended && result == 1 ? DM_DIR : SHORTSTRING();

  uint16_t handle = DM_HANDLE;  // DM_HANDLE keeps naming the closed window
  CLOSEWINDOW(handle);
  APP_DM_CLOSETREE();
}

}  // namespace desktop

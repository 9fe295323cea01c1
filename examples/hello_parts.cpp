// The smallest complete application of the framework: one window asks for a
// text. OK prints the text and ends the program with status 0; closing the
// window (its close button, the window manager's, or Escape) ends it with
// status 1 and prints nothing.
#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "theme/theme.h"

namespace {

constexpr uint32_t KEY_ESCAPE = 27;

// The window's objects keep the addresses of these, so they live as long as
// the window does.
desktop::SHORTSTRING text = "Hello";
bool accepted = false;

void ACCEPT() { accepted = true; }

// Object coordinates count from the window's client area; negative ones from
// its right or bottom edge, so the field and the button follow the size.
uint16_t open_window() {
  int32_t x1, y1, x2, y2;
  desktop::CENTERWINDOW(300, 110, x1, y1, x2, y2);
  const uint16_t h = desktop::OPENWINDOW(x1, y1, x2, y2, "Hello", desktop::WF_CLOSE);
  if (h == 0) return 0;
  desktop::INSERT_START();
  desktop::INSERT_TEXT(7, 9, "Type a text and press OK:", desktop::TEXTCOLOR, 0);
  desktop::INSERT_EDITBOX(7, 27, -8, 44, &text, desktop::EF_STRING);
  desktop::INSERT_BUTTONACTION(-78, -21, -18, -4, "OK", ACCEPT, 0);
  desktop::INSERT_FINISH(h);
  return h;
}

// One pass of the loop: waits for input, hands a new left press over the
// window to the toolkit (which tracks the button or runs the line editor),
// and reads the keys. False once the program should end.
bool event_pass(uint16_t h) {
  os::PROCESSMESSAGES();
  if (os::APPQUIT) return false;
  if (mouse::BUTTONNEWPRESS(1) && desktop::WINDOWINSIDE(os::MOUSEX, os::MOUSEY) == h) desktop::RUNWINDOW(h);
  if (accepted || !desktop::WIN[h].USED) return false;  // OK, or its close button
  while (os::ISKEYPRESSED())
    if (os::GETKEYCODE() == KEY_ESCAPE) return false;
  return true;
}

}  // namespace

int main() {
  // The font file lies beside the program or in the framework's data folder.
  if (!desktop::CACHETRUETYPEFONT(desktop::FINDFONTFILE())) {
    std::fprintf(stderr, "hello: cannot find the font file movra.fnt\n");
    return 2;
  }
  if (!gravlin::SETSCREENMODE("Hello", 0, 0, 480, 270, 0, 0, false)) {  // it has told the user why
    desktop::RELEASEFONTCACHE();
    return 2;
  }
  theme::APPLY();
  uint16_t h = open_window();
  desktop::REDRAWWINDOWS();  // the desktop and the window, presented
  while (h != 0 && event_pass(h)) {
  }
  if (accepted) std::printf("%s\n", text.c_str());
  desktop::CLOSEWINDOW(h);  // nothing when its close button has closed it
  desktop::RELEASEFONTCACHE();
  theme::RELEASE();
  gravlin::EXITSCREENMODE();
  return accepted ? 0 : 1;
}

// A check program of the framework as installed: it opens a display, applies
// the default theme, loads the font file from wherever the finder sees it and
// shows one window with a text until the window is closed or Escape pressed.
#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "os/os.h"
#include "theme/theme.h"

int main() {
  if (!gravlin::SETSCREENMODE("hello", 0, 0, 480, 240, 0, 0, false)) return 1;
  theme::APPLY();
  const desktop::SHORTSTRING font = desktop::FINDFONTFILE();
  if (!desktop::CACHETRUETYPEFONT(font)) {
    std::fprintf(stderr, "hello: cannot find the font file movra.fnt\n");
    gravlin::EXITSCREENMODE();
    return 1;
  }
  int32_t x1, y1, x2, y2;
  desktop::CENTERWINDOW(300, 120, x1, y1, x2, y2);
  uint16_t window = desktop::OPENWINDOW(x1, y1, x2, y2, "Hello", desktop::WF_CLOSE);
  desktop::REDRAWWINDOWS();
  desktop::XFPRINT(x1 + 20, y1 + 50, "Hello from the installed framework.", desktop::WINTEXT);
  gravlin::SHOWVIRTUAL();
  bool running = true;
  while (running) {
    os::PROCESSMESSAGES();
    if (os::APPQUIT) running = false;
    while (os::ISKEYPRESSED())
      if (os::GETKEYCODE() == 27) running = false;
  }
  desktop::CLOSEWINDOW(window);
  theme::RELEASE();
  gravlin::EXITSCREENMODE();
  return 0;
}

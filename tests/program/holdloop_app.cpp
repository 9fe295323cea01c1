// A polling application as its author writes one: it waits for a press with
// the pump, then drags while the button query says "held". Each phase is
// reported on standard output so the test can follow it.
#include <cstdio>

#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"

namespace {
void say(const char* what) {
  std::puts(what);
  std::fflush(stdout);
}
}  // namespace

int main() {
  if (!gravlin::GRAVLIN_INIT()) return 2;
  if (!gravlin::SETSCREENMODE("holdloop", 0, 0, 200, 150, 0, 0, false)) return 2;
  gravlin::SHOWVIRTUAL();
  say("ready");
  for (int round = 0; round < 2 && !os::APPQUIT; ++round) {
    while (!os::MOUSELEFT && !os::APPQUIT) os::PROCESSMESSAGES();
    say("pressed");
    int drags = 0;
    while (mouse::BUTTONHOLDING(1)) {
      ++drags;
      os::DELAY(2);
    }
    say(drags > 0 ? "released after dragging" : "released");
  }
  gravlin::EXITSCREENMODE();
  return 0;
}

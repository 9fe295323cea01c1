// Button queries for polling loops: an immediate answer when the pointer or
// the button asked about changed, otherwise at most one "held" per 30 ms;
// and the press edge, read from the pump's press counts.
#include "mouse/mouse.h"

#include "os/os.h"

namespace mouse {

int32_t OLDMOUSEX, OLDMOUSEY;
int32_t OLDBUTTON;
uint32_t OLDTIMER;
uint32_t PRESSESSEEN[4];

void GETCOORDS(int32_t& x, int32_t& y) {
  x = os::MOUSEX;
  y = os::MOUSEY;
}

bool BUTTONHOLDING(int32_t button) {
  os::PEEKMESSAGES();
  return os::REPORTBUTTON(button);
}

bool BUTTONDOWN(int32_t button) {
  os::PEEKMESSAGES();
  return os::BUTTONISDOWN(button);
}

bool BUTTONPRESSED(int32_t button) {
  os::PEEKMESSAGES();
  bool result = false;
  const uint32_t now = os::TIMER();
  if (os::MOUSEX != OLDMOUSEX || os::MOUSEY != OLDMOUSEY || button != OLDBUTTON) {
    result = BUTTONHOLDING(button);
    OLDMOUSEX = os::MOUSEX;
    OLDMOUSEY = os::MOUSEY;
    OLDBUTTON = button;
  } else if (now - OLDTIMER >= BUTTONREPEAT_MS) {
    result = BUTTONHOLDING(button);
    OLDTIMER = now;
  }
  return result;
}

// A press that ended before anyone asked is old news: it is taken without
// being reported, so it cannot act later wherever the pointer is by then.
bool BUTTONNEWPRESS(int32_t button) {
  os::PEEKMESSAGES();
  if (button < 1 || button > 3) return false;
  if (os::MOUSEPRESSES[button] == PRESSESSEEN[button]) return false;
  PRESSESSEEN[button] = os::MOUSEPRESSES[button];
  return BUTTONHOLDING(button);
}

bool POINTERINSIDE(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t x, y;
  GETCOORDS(x, y);
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

void GETMOUSESTATUS_CACHE(int32_t& x, int32_t& y, int32_t& left, int32_t& right) {
  if (!os::MOUSECACHE) {
    x = os::MOUSEX;
    y = os::MOUSEY;
    left = BUTTONHOLDING(1);
    right = BUTTONHOLDING(3);
    return;
  }
  const os::TMOUSECACHEENTRY first = os::MOUSECACHE[0];
  x = first.X;
  y = first.Y;
  left = first.LEFT;
  right = first.RIGHT;
  --os::MOUSECACHESIZE;
  const int32_t entry = static_cast<int32_t>(sizeof(os::TMOUSECACHEENTRY));
  if (os::MOUSECACHESIZE == 0) {
    os::HEAPFREE(os::MOUSECACHE);
    return;
  }
  os::MOVEMEMORY(os::MOUSECACHE + 1, os::MOUSECACHE, os::MOUSECACHESIZE * entry);
  os::HEAPREALLOC(os::MOUSECACHE, (os::MOUSECACHESIZE + 1) * entry, os::MOUSECACHESIZE * entry);
}

void RESET_MOUSE_CACHE() {
  os::MOUSECACHESIZE = 0;
  os::HEAPFREE(os::MOUSECACHE);
}

}  // namespace mouse

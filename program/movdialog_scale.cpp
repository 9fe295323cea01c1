// --scale: the slider, its keys and its pointer.
#include <algorithm>
#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "program/movdialog_scale.h"

namespace movdialog {

using namespace desktop;

// Keeps a bounded value and lets both the pointer and the keys move it. INSERT_SCALE stores the
// model's address in SCALE and registers the drawing and press routines. Drawing also records the
// knob's travel in TRACK, which the press routine then uses to turn a pointer position into a
// value, so drawing has to come first. Keys go through SCALESTEP instead, and either way a changed
// value passes through changed().
TSCALEMODEL MAKESCALE(const TOPTIONS& o) {
  TSCALEMODEL s;
  s.MIN = o.MINVALUE;
  s.MAX = o.MAXVALUE;
  s.STEP = std::max(1, o.STEP);
  s.VALUE = std::clamp(o.VALUE, s.MIN, s.MAX);
  s.PARTIAL = o.PRINTPARTIAL;
  s.SHOWVALUE = !o.HIDEVALUE;
  return s;
}

bool SCALESTEP(TSCALEMODEL& s, int32_t steps) {
  // Worked out in 64 bits, because the huge step counts of Home and End times STEP would overflow
  // 32.
  const int64_t moved = int64_t{s.VALUE} + int64_t{steps} * s.STEP;
  const auto v = static_cast<int32_t>(std::clamp<int64_t>(moved, s.MIN, s.MAX));
  if (v == s.VALUE) return false;
  s.VALUE = v;
  return true;
}

namespace {

constexpr uint32_t KEY_LEFT = 276, KEY_RIGHT = 275, KEY_UP = 273, KEY_DOWN = 274, KEY_HOME = 278, KEY_END = 279,
                   KEY_PAGEUP = 280, KEY_PAGEDOWN = 281;  // the key numbers GETKEYCODE gives
constexpr int32_t KNOB = 10, VALUEROOM = 50, PAGE = 10;

TSCALEMODEL* SCALE = nullptr;
int32_t TRACK[2] = {0, 0};  // the knob's centre at MIN and at MAX, screen pixels

// Flushed at once, since output to a pipe is otherwise buffered and the reader would get the
// values late.
void changed() {
  if (SCALE->PARTIAL) {
    std::printf("%d\n", SCALE->VALUE);
    std::fflush(stdout);
  }
}

void draw_scale(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t right = SCALE->SHOWVALUE ? x2 - VALUEROOM : x2;
  TRACK[0] = x1 + KNOB / 2, TRACK[1] = right - KNOB / 2;
  const int32_t mid = (y1 + y2) / 2;
  gravlin::DRAWBARCLIP(TRACK[0], mid - 2, TRACK[1], mid + 1, EDITBACK);
  gravlin::RECTANGLECLIP(TRACK[0], mid - 2, TRACK[1], mid + 1, TEXTCOLOR);
  const int64_t span = std::max(1, SCALE->MAX - SCALE->MIN);
  // With TRACK 25 to 265, a range of 0 to 100 and VALUE 25, the knob's centre is at 25 + 25 * 240
  // / 100 = 85.
  const auto at = static_cast<int32_t>(TRACK[0] + (int64_t{SCALE->VALUE} - SCALE->MIN) * (TRACK[1] - TRACK[0]) / span);
  gravlin::DRAWBARCLIP(TRACK[0], mid - 1, at, mid, EDITSELECTED);
  gravlin::DRAWBARCLIP(at - KNOB / 2, y1 + 1, at + KNOB / 2, y2 - 1, BUTCOLOR);
  gravlin::RECTANGLECLIP(at - KNOB / 2, y1 + 1, at + KNOB / 2, y2 - 1, TEXTCOLOR);
  if (SCALE->SHOWVALUE) XFPRINTR(x2 - 4, mid - 6, SHORTSTRING(std::to_string(SCALE->VALUE)), TEXTCOLOR);
}

// The value nearest the pointer's x, on a whole step from MIN.
int32_t value_at(int32_t x) {
  const int64_t width = std::max(1, TRACK[1] - TRACK[0]);
  const int64_t raw = SCALE->MIN + (int64_t{std::clamp(x, TRACK[0], TRACK[1])} - TRACK[0]) *
                                       (int64_t{SCALE->MAX} - SCALE->MIN) / width;
  // Adding half a step rounds to the nearest: with MIN 0 and STEP 30, 44 gives 30 and 45 gives 60.
  // A last step past MAX is cut to MAX below.
  const int64_t steps = (raw - SCALE->MIN + SCALE->STEP / 2) / SCALE->STEP;
  return static_cast<int32_t>(std::min<int64_t>(SCALE->MIN + steps * SCALE->STEP, SCALE->MAX));
}

// The knob follows the pointer until the button is released.
void press_scale(int32_t, int32_t) {
  // The body runs before the button is tested, so even a short click moves the knob.
  do {
    const int32_t v = value_at(os::MOUSEX);
    if (v != SCALE->VALUE) {
      SCALE->VALUE = v;
      changed();
      REDRAWWINDOWS();
    }
    os::PROCESSMESSAGES();
  } while (mouse::BUTTONDOWN(1) && !os::APPQUIT);
}

}  // namespace

// The model is held by address, so it must outlive the slider, and a second call redirects the
// keys and drawing to the new model.
void INSERT_SCALE(TSCALEMODEL& s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  SCALE = &s;
  INSERT_USEROBJECT(x1, y1, x2, y2, draw_scale);
  INSERT_USERACTION(x1, y1, x2, y2, press_scale);
}

bool SCALEKEY(uint32_t key) {
  int32_t steps = 0;
  switch (key) {
    case KEY_LEFT:
    case KEY_DOWN: steps = -1; break;
    case KEY_RIGHT:
    case KEY_UP: steps = 1; break;
    case KEY_PAGEDOWN: steps = -PAGE; break;
    case KEY_PAGEUP: steps = PAGE; break;
    case KEY_HOME: steps = INT32_MIN / 2; break;
    case KEY_END: steps = INT32_MAX / 2; break;
    default: return false;
  }
  if (SCALESTEP(*SCALE, steps)) changed();
  // A slider key counts as handled even when the value was already at its end. Redrawing is left
  // to the caller.
  return true;
}

}  // namespace movdialog

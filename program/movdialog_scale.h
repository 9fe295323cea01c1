// movdialog's --scale: a value chosen on a slider (movdialog_scale.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "program/movdialog.h"

namespace movdialog {

// The slider's value within its range, moved by whole steps.
struct TSCALEMODEL {
  int32_t VALUE = 0, MIN = 0, MAX = 100, STEP = 1;
  bool PARTIAL = false;  // --print-partial: each new value printed at once
  bool SHOWVALUE = true;
};
TSCALEMODEL MAKESCALE(const TOPTIONS& o);
// Moves the value by steps (negative: down), kept in the range. True when
// it changed.
bool SCALESTEP(TSCALEMODEL& s, int32_t steps);

// Inserts the slider into the window's list; it keeps s until the dialog ends.
void INSERT_SCALE(TSCALEMODEL& s, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The arrows step, the page keys step by ten, Home and End go to the ends.
bool SCALEKEY(uint32_t key);

}  // namespace movdialog

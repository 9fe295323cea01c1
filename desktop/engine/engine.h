// The dialog engine: window object lists, object drawing, the run loop,
// menus and the line editor.
#pragma once

#include "desktop/kit/kit.h"

namespace desktop {

// ------------------------------------------------ object drawing (draw.cpp)

// Paints window h whole (frame, title bar, background, its shown objects and
// tab strip) at the outer rectangle x1, y1 - x2, y2 of the current drawing
// target. Presents nothing.
void REDRAWWINDOWHANDLE(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
extern uint16_t LASTREDRAWEDWINDOW;  // REDRAWWINDOWHANDLE: the window being drawn, 0 = none

}  // namespace desktop

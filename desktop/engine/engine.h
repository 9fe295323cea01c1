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

namespace desktop {

// ------------------------------------------------------ run loop (runloop.cpp)

extern uint16_t LASTOBJECTCLICKED;   // RUNWINDOW: object number of the button released on itself, 255 = closed, else 0
extern uint16_t LASTRUNNINGWINDOW;   // RUNWINDOW: the window whose press is being handled
extern uint16_t LASTEXITPROCHANDLE;  // RUNWINDOW: the window whose close button was released on itself
// Shows a message for the application; nil until it installs one. A title
// bar's help button hands it "?" followed by the window's help page.
using TAPPMESSAGEBOX = void (*)(const std::string& text);
extern TAPPMESSAGEBOX APPMESSAGEBOX;

// Handles one new press of the left button over window h: the title-bar
// controls, the border, then the objects in list order. Inner interactions
// run until the button is released or the edit ends; the outcome is in the
// application's variables and LASTOBJECTCLICKED. Does nothing while another
// window is active and modal.
void RUNWINDOW(uint16_t h);
// Presses the centre of a rectangle of window h without the mouse: the
// values are client positions (negative ones from the right or bottom).
void WINDOWFOCUS(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace desktop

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

// ------------------------------------------- running menus (menus.cpp)

inline constexpr uint16_t MM_POPUP = 0x0001;  // EXECUTEMENU mode: the pop-up look; clear, the drop-down look

// Hooks polled while a menu waits: clearing keep closes the menu with 0.
using TMENUHOOK = void (*)(int32_t x, int32_t y, bool& keep);
// Called when the pointer rests on item n of list.
using TMENUBUBBLEHOOK = void (*)(int32_t n, const void* list);
using TMENUREDRAWPROC = void (*)();

extern uint16_t LASTMENUOBJECT;        // result of the last menu that closed; 0 while one runs
extern int16_t LASTMENUSCROLLSTART;    // scroll position of the last menu that closed
extern const void* LASTMENUSCROLLDATA; // ... and its list
// The parent menu's geometry while a sub-menu runs (read by CHECK_ITEM).
extern int32_t CALLBACK_X1, CALLBACK_X2, CALLBACK_Y1, CALLBACK_Y2, CALLBACK_MINY, CALLBACK_MAXY;
extern TMENUHOOK MENU_MAIN_CALLBACK;          // the application's, polled while a menu waits
extern TMENUHOOK MENU_MOUSE_CALLBACK;         // polled while the pointer is outside the menu
extern TMENUBUBBLEHOOK MENU_BUBBLEHELP_CALLBACK;
extern bool THREAD_SCREENCHANGED;      // true while a menu (or a bubble) owns part of the screen
extern uint16_t REDRAWCHANGEDIMAGE;    // the application: its image behind the menu changed; closes the menu
extern TMENUREDRAWPROC REDRAWCHANGEDIMAGE_PROC;  // called after such a close has restored the screen

// Runs the menu of list with its top-left corner at (x, y), moved to fit the
// desktop area; waits in the pump until it closes. result (and
// LASTMENUOBJECT) is the chosen item's number, base + number for an item of a
// sub-menu, 0 for none. Every way out restores the pixels the menu covered
// and frees its window slot and blocks.
void EXECUTEMENU(int16_t x, int16_t y, const void* list, uint16_t& result, uint16_t mode);
// A sub-menu's pointer test: keep := false when (x, y) is over the parent
// menu (CALLBACK_X1..X2, CALLBACK_MINY..MAXY) but not on the row that opened
// it (CALLBACK_Y1..Y2).
void CHECK_ITEM(int32_t x, int32_t y, bool& keep);

// ------------------------------------------------ line editor (editor.cpp)

// How the last edit ended: 0, or 1 with Tab and 2 with Shift and Tab (the
// run loop moves the focus on it and clears it).
extern int32_t TABPRESSED;

// Edits value in place inside the field x1..x2, y1..y2 (both x first) until
// Enter, Tab, Shift+Tab or a left press outside the edit band (the field's
// first 14 rows) commits the text to value, or Escape or a quit request
// abandons it, leaving value as it was. Typed characters must lie in
// EDITALLOWEDCHARS and in the font's codes 32..255. Flags: EF_PASSWORD shows
// "*" for every character, EF_MULTILINE wraps the text and scrolls it
// vertically. Draws only inside the field (one column more on either side)
// and the desktop area, and presents what it changed.
void EDITSTRING(int16_t x1, int16_t x2, int16_t y1, int16_t y2, SHORTSTRING& value, uint32_t colour, uint32_t back,
                uint16_t flags);
// The number wrappers edit the value's text with EDITALLOWEDCHARS narrowed to
// the number's characters (the caller's set is put back). A committed text
// that changed is read back; one that is no number (or out of range) gives 0.
// An abandoned or unchanged edit leaves the value exactly as it was.
// Integers: decimal, a leading "-" negates, a leading "$" reads hexadecimal.
void EDITLONGINT(int16_t x1, int16_t x2, int16_t y1, int16_t y2, int32_t& value, uint32_t colour, uint32_t back,
                 uint16_t flags);
// Reals shown with one decimal; read as decimal with an optional exponent.
void EDITREAL(int16_t x1, int16_t x2, int16_t y1, int16_t y2, float& value, uint32_t colour, uint32_t back,
              uint16_t flags);
// Reals shown with REAL2STR3(value, decimals).
void EDITREAL2(int16_t x1, int16_t x2, int16_t y1, int16_t y2, int16_t decimals, float& value, uint32_t colour,
               uint32_t back, uint16_t flags);

}  // namespace desktop

namespace desktop {

// ------------------------------------------------------ run loop (runloop.cpp)

extern uint16_t LASTOBJECTCLICKED;   // RUNWINDOW: object number of the button released on itself, 255 = closed, else 0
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

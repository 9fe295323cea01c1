// The window manager: the window table, placement and the desktop redraw.
#pragma once

#include "desktop/kit/kit.h"

namespace desktop {

// ------------------------------------------------ window table (windows/table.cpp)

// Frame geometry shared by every routine that finds a window's client area:
// the frame is WINFRAME pixels on every side plus the WINSIZE extras, and the
// client starts WINCLIENTTOP + WINSIZETOP rows below Y1 (the title bar is the
// strip Y1 .. Y1 + WINCLIENTTOP).
inline constexpr int32_t WINFRAME = 3;
inline constexpr int32_t WINCLIENTTOP = 19;

extern uint16_t ACTIVEWINDOW;     // OPENWINDOW, SETACTIVEWINDOW, CLOSEWINDOW, minimizing
extern int16_t LASTEMPTYWINDOW;   // FINDEMPTYWIN
extern bool CENTERDISTORTION;     // the application; CENTERWINDOW clears it

namespace detail {
// Visible: open, neither minimized nor hidden, on every or the active workspace.
bool window_visible(uint16_t h);
// Window b lies above window a: a panel over a normal window, or the same
// class and a greater gravity.
bool window_above(uint16_t b, uint16_t a);
}  // namespace detail

// The next free slot in rotation; 0 when all slots are in use.
uint16_t FINDEMPTYWIN();
// Opens a window on top of the others around the client-sized rectangle; 0
// (nothing changed) when the table is full. The new window is not drawn; the
// window it takes the activation from is redrawn as inactive.
uint16_t OPENWINDOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& title, uint32_t flags);
// Closes window h, repaints what it covered, activates the top window and
// sets h to 0. A handle that is 0, out of range or not open changes nothing.
void CLOSEWINDOW(uint16_t& h);
void SETACTIVEWINDOW(uint16_t h);
uint8_t FINDHIGHESTGRAVITY();
uint16_t FINDTOPWINDOW();
uint16_t FINDWINDOW(const SHORTSTRING& title);
void FINDMINMAXWINDOW(uint16_t& min, uint16_t& max);
uint16_t WINDOWINSIDE(int32_t x, int32_t y);
// Turns an object coordinate pair written in the INSERT notation (negative:
// from the right or bottom edge; 10000 + d, -(10000 + d), 30000 + d: from the
// centre) into coordinates of the rectangle x1..x2, y1..y2.
void CONVERTWINCOORDINATES(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& x, int32_t& y);

// --------------------------------------------- placement (windows/placement.cpp)

// Where a window of the given outer size goes: centred in the desktop area,
// clear of panels where that is possible.
void CENTERWINDOW(int32_t xsize, int32_t ysize, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// Puts the corners in order and slides the rectangle back inside the desktop
// area without changing its size.
void CHECK_WIN_COORDS(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// CHECK_WIN_COORDS for a pop-up: kept inside the desktop area where it fits
// there, and inside the screen whenever it fits the screen: one larger than
// the desktop area may cover a task bar, but never leaves the screen.
void CHECK_POPUP_COORDS(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// Docks panel h, proposed at the rectangle, against the other panels within
// 5 pixels: edge to edge, then lined up with them.
void CHECK_WIN_SHIFT(uint16_t h, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

// ----------------------------------------------- desktop redraw (windows/redraw.cpp)

extern bool DESKTOP_BUSY;          // a window redraw is running
extern bool REDRAWCLIENTONLY;      // the application / REDRAWWINDOWCLIENT: next redraw repaints the client only
extern uint16_t REDRAWHIGHERHANDLE;  // the application, with REDRAWHIGHER
extern TIMAGE WINDOWBITMAP;        // picture cache of one window; window moves
extern uint16_t WINDOWBITMAPHANDLE;
extern bool STOREWINDOWBITMAP;
extern TWINPROC* BACKPROC;         // ADDBACKPROC, REMOVEBACKPROC
extern int32_t BACKPROCS;
extern int16_t DESKTOP_SCROLLING_X, DESKTOP_SCROLLING_Y, DESKTOP_SCROLLING_XOLD, DESKTOP_SCROLLING_YOLD,
    DESKTOP_SCROLLING_XMAX, DESKTOP_SCROLLING_YMAX;

// Repaints window h where it is visible (covered parts and parts outside the
// desktop area are left alone) and presents it unless SHOWPARTAFTERREDRAW was
// cleared. Asked for while another redraw runs, it is done when that ends.
void REDRAWWINDOW(uint16_t h);
// The same, with the opening animation when CFG_WINANIM is set.
void REDRAWWINDOWEX(uint16_t h);
void REDRAWWINDOWCLIENT(uint16_t h);
void REDRAWBACKGROUND(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void REDRAWWINDOWS_PART(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void REDRAWWINDOWS();
// Drop shadow of window h; h = 0: of every visible window, then the whole
// screen is presented.
void REDRAWWINDOW_SHADOWS(uint16_t h);
void DESKTOPBACKPROC();
void ADDBACKPROC(TWINPROC p);
void REMOVEBACKPROC(TWINPROC p);
// Called after a window move; changes nothing.
void ANALYZEWINDOWS();
// The desktop scroll bars in the rectangle: drawn at DESKTOP_SCROLLING_X (Y);
// when that moved since the last call, the movable windows follow.
void ANALYZEWINDOWS_UPDATEH(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void ANALYZEWINDOWS_UPDATEV(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// ---------------------- move, resize, minimise (windows/move.cpp, windows/taskbar.cpp)

inline constexpr int32_t COLLAPSEDWIDTH = 22;          // a collapsed panel's strip
inline constexpr uint32_t DOUBLECLICKLIMIT_MS = 500;   // a later second title press starts anew

extern bool MOVEDOUBLECLICK;                  // a still title press waits for its second press
extern int32_t MOVEDOUBLECLICKX, MOVEDOUBLECLICKY;  // ... where it was
extern uint32_t MOVEDOUBLECLICKTIME;          // ... and when (TIMER)

// Drags window h with the pointer: as an outline, or live with SMOOTHMOVE.
// whileheld: until the left button is released; otherwise until the next
// left press. A quit request cancels the drag: the window goes back. A
// still press counts towards a title double click (maximise / restore, or
// collapse a panel). Windows with WF_FIXED do not move.
void MOVEWINDOW(uint16_t h, bool whileheld);
// The live drag: per step only the union of the old and the new rectangle
// is repainted, from a snapshot of the desktop and a picture of the window.
// Falls back to the outline when either block cannot be had.
void MOVEWINDOW_SMOOTH(uint16_t h, bool whileheld);
// Resizes window h with the pointer; the keep flags name the edges that
// stay, relative moves the free edges by the pointer's movement instead of
// putting them at the pointer. The window keeps MINXSIZE x MINYSIZE; a
// dimension whose minimum equals its maximum does not change.
void RESIZEWINDOW(uint16_t h, bool whileheld, bool keepleft, bool keeptop, bool keepright, bool keepbottom,
                  bool relative);
void RESIZEWINDOW_SMOOTH(uint16_t h, bool whileheld, bool keepleft, bool keeptop, bool keepright, bool keepbottom,
                         bool relative);
// A normal window goes to the task bar; a panel collapses to a strip or
// expands back.
// Puts window h at the outer rectangle x1, y1 - x2, y2 (corners in any
// order), no smaller than its minimum size, and repaints where it was and
// where it is. The program's own window follows a resized screen this way.
void PLACEWINDOW(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MINIMIZEWINDOW(uint16_t h);
void RESTOREMINIMIZED(uint16_t h);

extern SHORTSTRING STATUS2TEXT;        // the task bar's left section
extern TWINPROC SHOWMINIWINDOWS_OTHER; // called after the task bar is drawn, to draw into it

// Draws and presents the task bar along the bottom 19 rows of the screen.
void SHOWMINIWINDOWS();
// The window menu of h (only windows of a non-zero kind have one); h = 0: a
// press on the task bar, which restores or activates the window of the
// button under the pointer, or with fromwindow opens that window's menu.
void MINIWINMENU(bool fromwindow, uint16_t h);

namespace detail {
// The task bar's button width for n buttons on a screen GETMAXX wide; 0 when
// no button fits.
int32_t taskbar_button_width(int32_t n);
// Window h takes the maximise rectangle; its rectangle before is kept for
// restoring.
void maximize_window(uint16_t h);
// Window h back from the maximise rectangle: to the size RESTORESIZEPROC
// gives, centred; without one to the rectangle kept when it was maximised,
// or its current size centred where none was kept.
void restore_window_size(uint16_t h);
bool is_maximized(uint16_t h);
// Where the live drags get their blocks (released with free); nil when one
// cannot be had (tests set it to see the fallback).
using TBLOCKALLOC = void* (*)(size_t bytes);
extern TBLOCKALLOC MOVEBLOCKALLOC;
}  // namespace detail

}  // namespace desktop

namespace desktop {

// ---------------- arrangement and pointer tracking (windows/arrange.cpp, windows/pointer.cpp)
// Only windows of a non-zero WINKIND take part in arranging and cycling;
// panels and kind-0 windows (the message and query dialogs) stay put.

// The arranged windows in a grid over the free area around the desktop
// centre, the highest handle active and on top; fewer than two: nothing.
void TILE_WINDOWS();
// The arranged windows in a staircase from the area's top-left corner, each
// at the size RESTORESIZEPROC gives (its current size when it has none).
void CASCADE_WINDOWS();
// Activates the next (previous) open, not minimised window of a non-zero
// kind after (before) ACTIVEWINDOW in handle order, going round; nothing
// while the active window is modal or there is none.
void NEXT_WINDOW();
void PREVIOUS_WINDOW();
// Shows workspace n: the desktop is redrawn with the windows of n and of
// every workspace, and the top one of them becomes active.
void SETACTIVEWORKSPACE(int32_t n);

// Pointer shapes the tracking asks for.
inline constexpr uint32_t CURSOR_NORMAL = 1, CURSOR_SIZEWE = 9, CURSOR_SIZENS = 10, CURSOR_SIZENESW = 11,
                          CURSOR_SIZENWSE = 12;

// Once per loop pass: asks for the pointer shape that fits the spot under
// the pointer (a resize border, an object's own shape, or the normal one)
// and, with hover, keeps OVEROBJ on the button under the pointer, redrawing
// a window only when its hovered button changes. Without hover OVEROBJ and
// the screen are left alone.
void CHECK_WIN_CURSOR(bool hover);

}  // namespace desktop

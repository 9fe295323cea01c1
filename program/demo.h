// The demo program: a small desktop of overlapping windows drawn with the
// toolkit in the default theme.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

inline constexpr const char* CAPTION = "Movrala Demo";
inline constexpr int32_t DEFAULTWIDTH = 1024, DEFAULTHEIGHT = 768;

struct TOPTIONS {
  int32_t WIDTH = DEFAULTWIDTH, HEIGHT = DEFAULTHEIGHT;
  bool SIZEGIVEN = false;  // --size was given: a size the display refuses is the caller's error
  std::string SCREENSHOT;  // BMP written once the desktop is drawn; empty = none
  std::string README;      // the file "Read me" shows; empty = the README found by READMEPLACES
};

// Reads --size WxH, --screenshot FILE and --readme FILE; false with the
// reason in `error`.
bool PARSEARGUMENTS(int argc, const char* const* argv, TOPTIONS& options, std::string& error);

// ------------------------------------------------ gallery (demo_gallery.cpp)

// One group of the kit's looks: the window it lives in (outer size) and the
// routine that draws its inside, given the client rectangle.
using TCARDDRAW = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
struct TCARD {
  const char* TITLE;
  int32_t WIDTH, HEIGHT;
  TCARDDRAW DRAW;
};
std::span<const TCARD> GALLERYCARDS();

// ------------------------------------------------ desktop (demo_desktop.cpp)

// Opens every window of the start layout, bottom to top (the theme must be
// applied and the fonts loaded); nothing is drawn yet. "Read me" shows the
// readme file when one is named, else the first README of READMEPLACES.
void OPENDESKTOP(const std::string& readme = {});
// Closes every window that is still open.
void CLOSEDESKTOP();
// Paints the desktop whole: background, then every visible window from the
// bottom up, each followed by its shadow, so a shadow falls only on what
// lies below its window. Presents the screen when show is set.
void PAINTDESKTOP(bool show);
// Brings window h to the top (back from the task bar when minimised, to the
// workspace on show from another) and
// shows the desktop with it there; a window already on top, a panel or a
// closed handle change nothing. True when the stacking changed.
bool RAISEWINDOW(uint16_t h);
// A new press of the left button at (x, y): raises the window under it and
// runs it (the dialog engine handles the press), tells what changed and
// shows the desktop anew when windows moved, closed or changed their order.
// A press on a row of the window list raises the window of that row.
void PRESSAT(int32_t x, int32_t y);
// The handle of the open window of that title, 0 when none.
uint16_t WINDOWNAMED(const char* title);
// Opens a window whose outer rectangle starts at (x1, y1) around a client
// area of the given size; 0 when the table is full.
uint16_t OPENCLIENT(const char* title, int32_t x1, int32_t y1, int32_t clientwidth, int32_t clientheight,
                    uint32_t flags);
// Runs action and tells every change of a window's place it made, as a
// press does; shows the desktop anew when any window changed its place.
void TELLCHANGES(const std::function<void()>& action);

// ------------------------------------------------ widgets (demo_widgets.cpp)

// "Widgets": every kind of window object, on four tab pages.
inline constexpr int32_t WIDGETSWIDTH = 600, WIDGETSHEIGHT = 330;  // client area
inline constexpr int16_t WIDGETSPAGES = 4;
uint16_t OPENWIDGETS(int32_t x1, int32_t y1);
// The tab page the window shows at its next redraw, 1..WIDGETSPAGES.
void SHOWWIDGETSPAGE(int16_t page);

// "Read me": the README in the text viewer, from the first of the places
// that holds a readable file; without one the window says so.
inline constexpr int32_t READMEWIDTH = 480, READMEHEIGHT = 300;  // client area
// Beside the program, in the installed data folder, in the source folder.
std::vector<std::string> READMEPLACES();
uint16_t OPENREADME(int32_t x1, int32_t y1, const std::vector<std::string>& places);
bool READMESHOWN();  // the last OPENREADME found a file
void RELEASEREADME();
// UTF-8 as the fonts can show it: Latin-1 characters as their byte, dashes,
// quotes, the ellipsis and the arrow as their plain look, anything else "?";
// bytes that are no UTF-8 stay as they are.
std::string LATIN1TEXT(std::string_view utf8);

// Every change the user makes is told as one line; the default hook writes
// it to standard output at once.
using TREPORTPROC = void (*)(const std::string& line);
extern TREPORTPROC REPORTPROC;
void REPORT(const std::string& line);

// ---------------------------------------- form and menu bar (demo_form.cpp)

inline constexpr int32_t FORMWIDTH = 340, FORMHEIGHT = 280;  // client area
inline constexpr int32_t MENUBARHEIGHT = 22;
// "Form": fields of every type in Tab order on one page, check boxes,
// options, a slider and a drop-down on the other, OK and Cancel.
uint16_t OPENFORM(int32_t x1, int32_t y1);
void WATCHFORM();  // every value of the form, reported when it changes
// The menu bar along the top of the screen: Desktop, Windows, Widgets, Dialogs,
// Window, File.
uint16_t OPENMENUBAR();
extern bool QUITREQUESTED;  // "Quit" was chosen

// A value told as "NAME: value" whenever what show gives differs from the
// last time REPORTCHANGES looked.
void WATCHVALUE(const std::string& name, std::function<std::string()> show);
void REPORTCHANGES();
void CLEARWATCHES();
void WATCHWIDGETS();

// ------------------------------------- window menu (demo_windows_menu.cpp)

inline constexpr int32_t TASKBARHEIGHT = 19;  // the strip the task bar draws at the bottom
// The window manager's settings for the demo: the task bar with a button
// per window and the desktop area above it, the maximise rectangle below
// the menu bar, the real pointer shapes. After the theme, before the
// desktop opens.
void SETUPWINDOWMANAGER();
// Every open normal window takes part in arranging and lives on the
// workspace shown; the panels show on every workspace. The gallery cards
// grow from their drawn size at their edges.
void MAKEARRANGEABLE();
// Draws and presents the task bar when the desktop has one.
void SHOWTASKBAR();
// A press at (x, y) on the task bar: its button's window comes back or to
// the top. False when (x, y) is not on the task bar.
bool PRESSTASKBAR(int32_t x, int32_t y);
// The "Window" menu of the menu bar, the name of its item and what the
// item does.
uint8_t* WINDOWMENU();
std::string WINDOWMENUITEM(uint16_t item);
void WINDOWMENUACT(uint16_t item);

// ------------------------------------------------------ run (demo_run.cpp)

int RUN(int argc, const char* const* argv);

// --------------------------------------------------- dialogs (demo_dialogs.cpp)

// The "Dialogs" menu: each question dialog, a batch run, the colour picker
// and the item picker; every answer is told as one line.
inline constexpr int32_t DIALOGSMENUSIZE = 512;
extern uint8_t DIALOGSMENU[DIALOGSMENUSIZE];
void BUILDDIALOGSMENU();
void DIALOGCHOSEN(uint16_t item);  // an item of DIALOGSMENU, from 1

// The batch run: BATCHSTEPS steps, one every BATCHSTEPMS, each part of
// BATCHPARTSTEPS steps one line of the log whose last line counts on.
inline constexpr int32_t BATCHSTEPS = 600, BATCHPARTSTEPS = 10, BATCHSTEPMS = 4, BATCHWIDTH = 360;
void STARTBATCH();  // nothing while one runs
void BATCHSTEP();   // the background procedure
// Steps are due: the loop must not sleep in the pump until the heartbeat.
bool BACKGROUNDBUSY();
// The event loop's wait: the pump, or a short nap while steps are due.
void WAITFOREVENTS();

// Where the pickers open, their palette and their items.
inline constexpr int32_t PICKERX = 440, PICKERY = 300;
inline constexpr int32_t PICKERPALETTESIZE = 128;  // a row of greys, then rows of hues
inline constexpr int32_t COMBOCELLWIDTH = 140, COMBOCELLHEIGHT = 18, COMBOROWS = 6;
inline constexpr const char* COMBOITEMS[] = {"Amsterdam", "Berlin", "Lisbon", "London", "Madrid", "Oslo",
                                             "Paris",     "Prague", "Rome",   "Vienna", "Warsaw", "Zurich"};

// Bubble help: once the pointer has rested for BUBBLESIGNALS of the
// heartbeat's bubble signals on a help area, its tip is shown. Called once
// per pass of the event loop.
inline constexpr int32_t BUBBLESIGNALS = 2;
void WATCHBUBBLES();
// A shown help area of the window under (x, y) holds the point.
bool HELPAREAAT(int32_t x, int32_t y);

// ------------------------------------------------------ files (demo_files.cpp)

// The "File" menu: Open (plain view), Open with preview (advanced view),
// Save as, Choose folder. Each result is told as "open: PATH", "save as:
// PATH", "folder: PATH" or "cancelled"; an opened text file is shown in
// "Read me". Save as writes nothing.
inline constexpr int32_t FILEMENUSIZE = 256;
extern uint8_t FILEMENU[FILEMENUSIZE];
void BUILDFILEMENU();
void FILECHOSEN(uint16_t item);  // an item of FILEMENU, from 1
bool ISFOLDER(const std::string& path);
// A regular file with no NUL byte in its first 4 KiB.
bool ISTEXTFILE(const std::string& path);

}  // namespace demo

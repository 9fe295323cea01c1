// The standard dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/kit/kit.h"

namespace desktop {

// ------------------------------------------------- the dialog as the display
// Set, the file chooser, the folder chooser and the batch window open as the
// program's own window: frameless, fixed and covering the display, for a
// program whose display is that one dialog. The windows they open over
// themselves stay framed.
extern bool DIALOGSFILLDISPLAY;

// --------------------------------------------------- text viewer (viewer.cpp)

// A text block: a 32-bit length (the file's bytes + 4, this field
// included), then the file's bytes unchanged.
inline constexpr int32_t TEXTBLOCKHEADER = 4;
// Files beyond this many bytes are not loaded.
inline constexpr int32_t TEXTFILELIMIT = 16 * 1024 * 1024;
inline constexpr int32_t TEXTLINEHEIGHT = 15;
inline constexpr int32_t TEXTTABWIDTH = 8;     // columns between tab stops
inline constexpr char TEXTCONTROLMARK = '?';   // shown for other bytes below 32

// Reads the regular file name whole into a new block. False, with text nil,
// when it is not a regular file, cannot be read or is larger than
// TEXTFILELIMIT.
bool LOADTEXTFILE(const SHORTSTRING& name, void*& text);
void RELEASETEXTFILE(void*& text);
// The viewer shows a text's first TEXTFILELINECAP lines. The scroll
// variables are 16-bit: up to 32767 pixel rows of scrolling they count pixel
// rows; beyond, one step of them is TEXTSCROLLUNIT pixel rows (at most 115
// at the cap), so a box at least 130 rows high brings every line into view.
inline constexpr int32_t TEXTFILELINECAP = 250000;
// Lines of a block as the viewer counts them (LF ends a line, a last line
// without LF counts), at most TEXTFILELINECAP; 0 for a nil or empty block.
int32_t TEXTFILELINES(const void* text);
// Pixel rows per step of the scroll variables for a text of this many lines
// in a box of usable height usable (1 while the range fits in 16 bits).
int32_t TEXTSCROLLUNIT(int32_t lines, int32_t usable);
// The keys and the wheel of the first text-file box in window h: Up and Down
// move a line, Page Up and Page Down a box less one line, Home and End go to
// either end; a wheel notch (> 0 up) moves three lines. The window is redrawn
// when the text moved; true when h has such a box and the key is one of
// these (or the wheel turned).
bool TEXTFILEKEY(uint16_t h, uint32_t key);
bool TEXTFILEWHEEL(uint16_t h, int32_t wheel);
// Line n (from 0) as the viewer shows it: CR dropped, TABs expanded, other
// control bytes replaced by TEXTCONTROLMARK, cut after 255 characters.
SHORTSTRING TEXTFILELINE(const void* text, int32_t n);
// The box with its text scrolled by first steps (pixel rows while the text
// fits the 16-bit range, TEXTSCROLLUNIT rows beyond); first is limited to the
// text, last becomes the largest useful first. Clipped to the box.
void REDRAWTEXTFILE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* text, int16_t& first,
                    int16_t& last);

// -------------------------------------------------- query dialogs (query.cpp)

// Lines a QUERY or QUERY4 text shows at most; further lines are left out.
inline constexpr int32_t QUERYLINES = 16;

// Modal questions in a window titled "Message", centred on the desktop; each
// waits until a button is clicked or its key (Y, N, A, C) pressed, and
// QUERY, QUERY2 and QUERY3 take Escape as their last button (No or Cancel);
// each closes its window before it returns. A quit request ends a dialog with its last
// answer (No or Cancel), so the program can always be closed.
// Yes (true) / No; each ";" in text ends a line.
bool QUERY(const SHORTSTRING& text);
// Yes 1 / No 2 / Cancel 3; text is one line.
uint8_t QUERY2(const SHORTSTRING& text);
// Yes 1 / No 2 / No to all 3 / Cancel 4; text is one line.
uint8_t QUERY3(const SHORTSTRING& text);
// Buttons 1 to 3 with the callers' labels, chosen by click only. The part of
// a label after its first ";" is the button's bubble help; a first label
// beginning with "#" shows the rest on a disabled button.
uint8_t QUERY4(const SHORTSTRING& text, const SHORTSTRING& label1, const SHORTSTRING& label2,
               const SHORTSTRING& label3);
// A message with one OK button, in the same window; Return, Escape, "o"
// and a quit request close it too. Each ";" in text ends a line.
void NOTICE(const SHORTSTRING& text);

// ------- folder tree and directory manager (foldertree.cpp, dirmanager.cpp)

inline constexpr int32_t DM_MAXROWS = 4096;       // rows the row array holds
inline constexpr int32_t DM_NAMELENGTH = 64;      // characters of a row's shown name
inline constexpr int32_t DM_ROWHEIGHT = 16;
inline constexpr int32_t BROWSEPATHCOUNT = 10;    // folders the history keeps
inline constexpr int32_t BROWSEPATHMENUSIZE = 2610;

// One row of the folder tree. DIRPATH is always the folder's whole path: a
// folder whose path would not fit is given no row. DIRNAME is the shown
// text (control bytes shown as '?', cut to DM_NAMELENGTH); DIRFULLNAME is
// the name whole, which sorting uses.
struct TDIRENTRY {
  SHORTSTRING DIRNAME;
  SHORTSTRING DIRPATH;   // empty: the row stands for no folder
  int32_t DIRLEVEL;      // 0 top level; a child has its parent's level + 1
  TIMAGE DIRICON;        // nil: the open or closed folder image
  bool DIRCHILDREN;      // shows an expand box
  bool DIROPEN;          // its subfolders follow it
  SHORTSTRING DIRFULLNAME;
};

using TDMNOTIFY = void (*)(int32_t x, int32_t y);
using TDMDRAWPROC = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
using TDMPROC = void (*)();

// Row i (from 1) is DM_DIRS[i - 1].
extern TDIRENTRY* DM_DIRS;
extern int32_t DM_DIRSTOTAL;
extern SHORTSTRING DM_DIR;     // the folder chosen or typed
extern SHORTSTRING DM_ADD;     // appended to a clicked row's path
extern int32_t DM_ACTIVE;      // the selected row, 0 = none
extern int16_t DM_POS, DM_LAST;  // scroll offset in pixels and its largest value
extern int16_t DM_ACTION;      // the dialog's buttons: 0 none, 1 OK, 2 Cancel
extern uint16_t DM_HANDLE;     // the window that holds the tree
// Told of choices: (-1, -1) a folder was chosen or "Go" pressed, (-3, -3) a
// row without a path was chosen, (-2, -2) such a row was asked to expand.
extern TDMNOTIFY DM_NOTIFY;
extern int32_t DM_X1, DM_Y1, DM_X2, DM_Y2, DM_XSIZE, DM_YSIZE;  // the tree as last drawn, window-relative
extern SHORTSTRING BROWSEPATH[BROWSEPATHCOUNT];  // oldest first, empty entries at the end
extern uint8_t* BROWSEPATHMENU;  // the history as a menu list
extern SHORTSTRING FORCED_DM_DIRECTORY, FORCED_DM_PATH;  // an extra top-level row
extern TIMAGE FORCED_DM_ICON;
extern SHORTSTRING FORCED_DM_EXTERNALDIR;  // a top-level row without a path that only notifies
extern TIMAGE FORCED_DM_EXTERNALICON;

// Empties the row list and makes the first default rows: the "Computer"
// heading, "Home" and the user's folders that exist (os::GETUSERFOLDERS).
void APP_ADDDEFAULTDIRS();
// Takes the row array and the history menu block, and makes every default
// row: those of APP_ADDDEFAULTDIRS, "File system" ("/"), the mounted
// volumes (os::GETVOLUMES) and the forced rows.
void APP_DM_OPENTREE();
// Releases what APP_DM_OPENTREE took.
void APP_DM_CLOSETREE();
// The tree's user object and user action.
void UPDATE_DIRECTORIES(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void CLICKED_DIRECTORIES(int32_t x, int32_t y);
// Shows and selects the folder path, as deep as the tree can reveal it.
void APP_DM_FINDDIR(const SHORTSTRING& path, bool redraw);
void VIEW_DIRECTORY();
// Adds a folder to the history (no twins that differ only in case) and
// rebuilds the history menu.
void APP_DM_ADDHISTORY(const SHORTSTRING& path);
void APP_DM_OK();
void APP_DM_CANCEL();
void APP_DM_FLAG(uint16_t& flags);

// Runs the "Choose directory" dialog. dir: the folder shown first (empty or
// "#" = none; "#" also makes the window lower); on return the chosen folder,
// empty after a cancel (Cancel, Escape, or a quit request). A paneldraw
// routine selects the wide layout with the application's panel.
void APP_DIRECTORYMANAGER(SHORTSTRING& dir, const SHORTSTRING& add, int32_t panelwidth, TDMDRAWPROC paneldraw,
                          TDMNOTIFY notify, TDMPROC options, int16_t* panelpos, int16_t* panellast,
                          int32_t unused);

// ------------------------------------------- file manager (filemanager.cpp)

inline constexpr int32_t FM_MAXFILES = 2048;     // entries the list has room for at first; it grows
inline constexpr int32_t FM_LISTLIMIT = 32767;   // entries a list holds: MAXFILE and SELECTEDFILE are 16-bit
inline constexpr int32_t FM_NAMELENGTH = 64;     // characters of ENTRYNAME and DISPLAYNAME
inline constexpr int32_t FM_ROWHEIGHT = 16;
inline constexpr int32_t USEDPATHCOUNT = 10;     // folders the history keeps
inline constexpr int32_t FM_MENUSIZE = 1024;     // bytes of FILEMASK and DISKMENU

// What a name led to when it was listed (the link itself for a link): an
// entry is deleted or renamed only while its name still leads to the same.
struct TENTRYID {
  uint64_t DEVICE, INODE;
  uint32_t TYPE;      // the file type bits of its mode
  int64_t SIZE;
  int64_t MTIMENS;    // modification time in nanoseconds
  bool operator==(const TENTRYID&) const = default;
};

inline constexpr uint8_t FM_NOLINK = 0, FM_LINK = 1, FM_LINKBROKEN = 2;  // a link to nothing or to itself

// One row of the list. ENTRYNAME and DISPLAYNAME are cut to FM_NAMELENGTH
// and only shown or asked about; every file operation and every accepted
// name uses FULLNAME, the name whole. ENTRYSIZE is the size saturated to 32
// bits (-1 for a folder); FULLSIZE and ISFOLDER are what is meant. An entry
// that is not ADDRESSABLE (its path would not fit a short string) is shown
// but cannot be deleted, renamed, opened or accepted. A link is listed as
// what it leads to and marked; deleting or renaming it acts on the link.
struct TFILEENTRY {
  SHORTSTRING ENTRYNAME;
  SHORTSTRING DISPLAYNAME;  // control bytes shown as '?'
  int32_t ENTRYSIZE;
  uint32_t ENTRYTIME;       // packed date-time
  int32_t MARKED;
  SHORTSTRING FULLNAME;
  int64_t FULLSIZE;
  bool ISFOLDER;
  bool ADDRESSABLE;
  TENTRYID ID;
  uint8_t LINK;             // FM_NOLINK, FM_LINK or FM_LINKBROKEN
  SHORTSTRING LINKTARGET;   // a link's target as shown (control bytes as '?')
};

struct TIMAGEPREVIEWINFO {
  int32_t WIDTH, HEIGHT;    // -1: nothing to show
  int32_t DPI;
  int32_t FLAG;
};
using TIMAGEPREVIEWHANDLER = void (*)(const SHORTSTRING& path, int32_t maxwidth, int32_t maxheight, void*& image,
                                     TIMAGEPREVIEWINFO& info);

extern SHORTSTRING FILENAME;       // the name field; after a cancel empty
// The file and folder choosers' OK and Cancel texts; empty: "OK", "Cancel".
// A text wider than its button is cut.
extern SHORTSTRING CHOOSEROKLABEL, CHOOSERCANCELLABEL;
// Entry i (from 1) is FILES[i - 1]; nil while no dialog runs. FINDFILES
// makes it when it is nil and makes it larger as a folder needs; an array
// the caller set is taken to hold FM_MAXFILES entries.
extern TFILEENTRY* FILES;
extern int32_t FILESNOTSHOWN;      // entries the last listing left out past FM_LISTLIMIT
extern SHORTSTRING FINDFILESERROR; // why the last listing could not read its folder; empty when it could
extern int16_t MAXFILE, SELECTEDFILE, FIRSTFILE, LASTFILE, FILESDISPLAYED;
// Items "mask<TAB>description", filled by the caller; while it holds no
// item the dialog offers every file ("*"). A FILEMASKOBJ naming no item is
// taken as the first.
extern uint8_t FILEMASK[FM_MENUSIZE];
extern uint16_t FILEMASKOBJ, LASTFILEMASKOBJ;
extern int16_t LASTFIRSTFILE;
extern uint16_t LASTFILEMASK;
extern SHORTSTRING USEDPATH[USEDPATHCOUNT];  // oldest first, empty entries at the end
extern uint16_t APPFMHANDLE;
extern SHORTSTRING APPFMSTR;       // the rename and new-folder field
extern int16_t XFM, YFM, XFM2, YFM2;  // the dialog's rectangle when it last closed
// MULTIPLEFILES: files are marked (TFILEENTRY::MARKED). Only a dialog run
// with allowmultiple marks them, by Ctrl and a press or Ctrl+Space; after
// an accept with marks FILES and MAXFILE stay for the caller, who reads the
// marked entries and calls FREEFILES.
extern bool MULTIPLEFILES, ALLOWMULTIPLEFILES, SELECTFILE_DOUBLECLICK;
extern void* IMAGEPREVIEW;
extern TIMAGEPREVIEWINFO IMAGEPREVIEWINFO;
extern int32_t IMAGEPREVIEWSELECTED;
extern TIMAGEPREVIEWHANDLER IMAGEPREVIEWHANDLER;
extern int32_t* WAITMESSAGES;
extern uint8_t DISKMENU[FM_MENUSIZE];
extern uint16_t DISKMENUOBJ;

// Runs the file chooser on FILEPATH. On return FILEPATH is the folder shown
// and FILENAME the chosen name, empty after Cancel, Escape, the close button
// or a quit request. A FILEPATH that cannot be entered is shown as it is,
// with the reason in the list. Return in the rename and new-folder windows
// is OK and Escape Cancel; a failed change is told through APPMESSAGEBOX,
// or NOTICE when none is installed.
void APP_FILEMANAGER(const SHORTSTRING& caption, bool allowmultiple);
// Lists FILEPATH: ".." (below the root), the folders, then the files of the
// chosen mask, each group sorted by name without case.
void FINDFILES();
// Frees the list FINDFILES made (the dialog does as it closes).
void FREEFILES();
void SORTFILES(int16_t first, int16_t last);
void ADDUSEDPATH(const SHORTSTRING& path);
void UPDATEFILES(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void SELECTFILE(int32_t x, int32_t y);
void SELECTFILE_DIR(int32_t a, int32_t b);
void SWITCHVIEW();
void UPDATEOPTIONALVIEW(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// ----------------------------- file manager operations (filemanager_ops.cpp)

// A single entry name as typed: not empty, not "." or "..", no "/", NUL or
// control byte (below 32 or 127).
bool VALIDENTRYNAME(std::string_view name);
// Each is one system call on whole paths and never acts on anything else:
// the rename never replaces an existing target, the folder removal removes
// an empty folder only. False on failure.
bool RENAMENOREPLACE(const std::string& from, const std::string& to);
bool MAKEFOLDER(const std::string& path);
bool REMOVEEMPTYFOLDER(const std::string& path);
bool DELETEFILEENTRY(const std::string& path);

}  // namespace desktop

namespace desktop {

// --------------------------------------------------- batch window (batch.cpp)
// A modal log window for a long operation. It has no loop of its own: the
// application's loop hands presses to RUNWINDOW. Only one exists at a time.

inline constexpr int32_t BATCHLINES = 512;           // lines the log holds; older ones are dropped
inline constexpr int32_t BATCHENTRYBYTES = 256;      // one short string: length byte and 255 characters
inline constexpr int32_t BATCHTEXTBYTES = BATCHLINES * BATCHENTRYBYTES;
inline constexpr int32_t BATCHLINEPITCH = 12;        // rows between log lines
inline constexpr int32_t BATCHVISIBLELINES = 12;     // lines the log area is laid out for
inline constexpr int32_t BATCHHEIGHT = 205;          // outer height of the window

extern uint16_t BATCH_HANDLE;   // 0 when no batch window is open
extern uint8_t* BATCH_TEXT;     // the log, entries 1..512 of BATCHENTRYBYTES; nil while closed
extern int32_t BATCH_TEXTS;     // lines in use; entry BATCH_TEXTS is the newest
extern int16_t BATCH_POS;       // scroll offset in pixels
extern int16_t BATCH_LAST;      // the offset that shows the newest line at the bottom
extern bool BATCH_FINISHED;     // the batch has ended; "OK" is enabled

// Opens the window (outer width width, centred), titled caption; a
// non-empty text is a status line under the log. A batch window still open
// is closed first.
void BATCH_INIT(int32_t width, const SHORTSTRING& caption, const SHORTSTRING& text);
// Appends a line and scrolls to it.
void BATCH_INSERT(const SHORTSTRING& line);
// Replaces the newest line (appends it while there is none); the scroll
// position stays.
void BATCH_UPDATE(const SHORTSTRING& line);
// Marks the batch finished: title "Finished...", "OK" enabled.
void BATCH_DONE();
// While set, BATCH_INSERT, BATCH_UPDATE and BATCH_DONE only store: a caller
// taking many lines at once redraws the window (REDRAWWINDOW(BATCH_HANDLE))
// at its own pace rather than once per line.
extern bool BATCH_DEFERREDRAW;
// Closes the window and frees the log: "OK" and the close button.
void BATCH_DONE2();
// The log area's drawing routine.
void BATCH_CLIENTAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// "OK"'s state: bold when finished, else disabled.
void BATCH_DONE_FLAG(uint16_t& flags);
// INSERT, UPDATE and DONE do nothing while no window is open (the user may
// have closed it); a quit request closes the window as its close button does.

// --------------------------------------------------- colour picker (colour.cpp)

inline constexpr int32_t COLORPICKERSIZE = 136;   // the square, bevel included
inline constexpr int32_t COLORFIELDSIZE = 128;    // the field of hues, inset 4
inline constexpr int32_t COLORPICKERGRIP = 30;    // pointer distance from the top-left corner

// The field of hues drawn next to the pointer, waiting for one left press:
// inside the field it stores the colour of the pixel under the pointer
// through CHOOSECOLOR_R, _G, _B; elsewhere, or on a quit request, nothing
// changes. Converts with HSV_TO_RGB_PROC, or DEFAULTHSVTORGB while that is
// nil; results are taken as 0..255.
void SYSTEM_COLORPICKER();
// The conversion used while no HSV_TO_RGB_PROC is installed: hue,
// saturation and value on a scale of 0..255 to red, green, blue 0..255.
void DEFAULTHSVTORGB(int32_t h, int32_t s, int32_t v, int16_t& r, int16_t& g, int16_t& b);

}  // namespace desktop

// The dialog engine: window object lists, object drawing, the run loop,
// menus and the line editor.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "desktop/kit/kit.h"

namespace desktop {

// ------------------------------------------------ object lists (objects.cpp)

// Every address stored in an object tail or a menu list takes this many
// bytes: a whole pointer of this platform. All tail sizes, tail offsets and
// caption limits below are derived from it; the rest of a record keeps its
// fixed layout, written and read field by field, little-endian, unaligned.
inline constexpr int32_t ADDRBYTES = static_cast<int32_t>(sizeof(void*));

inline constexpr int32_t OBJHEADER = 20;            // kind, tail size, four coordinates, flags
inline constexpr int32_t OBJLISTCAPACITY = 32768;   // the pending list, terminator included
inline constexpr int32_t OBJLISTLIMIT = 65535;      // a window's list (OBJSIZE is 16-bit)
inline constexpr int32_t OBJTAILLIMIT = 255;        // the tail size is one byte
inline constexpr int32_t INSERTERRORCODE = 79;      // exit code of a list overflow

// Object kinds.
inline constexpr uint8_t OBJ_END = 0, OBJ_TEXT = 1, OBJ_TEXTWRAPPED = 2, OBJ_BUTTON = 3, OBJ_BUTTONACTION = 4,
                         OBJ_BUTTONACTIONEX = 5, OBJ_BUTTONACTIONPARAM = 6, OBJ_BUTTONSWITCH = 7,
                         OBJ_BUTTONSWITCHIMAGE = 8, OBJ_EDITBOX = 9, OBJ_EDITINTEGER = 10, OBJ_EDITREAL = 11,
                         OBJ_METER = 12, OBJ_IMAGE = 13, OBJ_ICON = 14, OBJ_ICONSMALL = 15, OBJ_BORDER = 16,
                         OBJ_BORDERLINE = 17, OBJ_MENU = 18, OBJ_MENUEX = 19, OBJ_OPTIONLIST = 20,
                         OBJ_OPTIONIMAGE = 21, OBJ_OPTIONICON = 22, OBJ_CHECKBOX = 23, OBJ_MOVEBAR = 24,
                         OBJ_MOVEBAREX = 25, OBJ_TEXTFILE = 26, OBJ_SELECTOR = 27, OBJ_GROUP = 28,
                         OBJ_GROUP_END = 29, OBJ_GROUPEX = 30, OBJ_GROUPEX_END = 31, OBJ_MOUSECURSOR = 32,
                         OBJ_MOUSECURSOR_AREAPROC = 33, OBJ_BUBBLEHELP = 34, OBJ_BUBBLEHELPEX = 35,
                         OBJ_COLORSELECTOR = 36, OBJ_COMBOBOX = 37, OBJ_DEPENDENTWINDOW = 38,
                         OBJ_DEPENDENTWINDOW_END = 39, OBJ_LISTBOX = 40, OBJ_SCROLLER = 41,
                         OBJ_SCROLLER_GROUP = 42, OBJ_SCROLLER_END = 43, OBJ_CLIPAREA = 44,
                         OBJ_CLIPAREAEND = 45, OBJ_USERACTION = 252, OBJ_USEROBJECT = 253;

// The edit box flags (OF_DISABLED, common to every kind, is the kit's).
inline constexpr uint16_t EF_BOLD = 0x1, EF_SMALLINT = 0x10, EF_LONGINT = 0x20, EF_REAL = 0x40, EF_REAL2 = 0x80,
                          EF_STRING = 0x100, EF_BYTE = 0x200, EF_READONLY = 0x400, EF_PASSWORD = 0x800,
                          EF_MULTILINE = 0x1000;

// Fixed tail bytes of each kind: the whole tail, or the part besides the
// caption for kinds that carry one. A caption may have at most
// OBJTAILLIMIT - fixed - 1 characters (its length byte is the 1).
namespace tail {
inline constexpr int32_t A = ADDRBYTES;
inline constexpr int32_t TEXT = 4, TEXTWRAPPED = A + 4, BUTTON = 0, BUTTONACTION = A, BUTTONACTIONEX = 2 * A,
                         BUTTONACTIONPARAM = 3 * A, BUTTONSWITCH = A, BUTTONSWITCHIMAGE = A + 8 + A, EDITBOX = A,
                         EDITINTEGER = A + 4, EDITREAL = A + 12, METER = A + 4, IMAGE = A + 4, ICON = A, BORDER = 0,
                         BORDERLINE = 0, MENU = 2 * A, MENUEX = 2 * A, OPTIONLIST = 2 + A,
                         OPTIONIMAGE = A + 2 + A + 12, OPTIONICON = A + 2 + A + 8, CHECKBOX = A, MOVEBAR = A + 2 + A,
                         MOVEBAREX = A + 2 + A + A, TEXTFILE = 3 * A, SELECTOR = A, GROUP = 2 + A, MOUSECURSOR = A,
                         AREAPROC = A, BUBBLEHELP = 0, BUBBLEHELPEX = A, COLORSELECTOR = A + 4 + 3 * A,
                         COMBOBOX = 8 + 3 * A, DEPENDENTWINDOW = A, LISTBOX = 4 * A + 4 + 4, SCROLLER = 2 * A,
                         SCROLLER_GROUP = 2 * A, USERACTION = A, USEROBJECT = A;
// Longest caption that still lets a kind's tail size fit in its byte.
constexpr int32_t captionlimit(int32_t fixed) { return OBJTAILLIMIT - fixed - 1; }
}  // namespace tail

// The routines objects call.
using TOBJPROC = void (*)();                                  // button actions, list box selection
using TOBJSTATEPROC = void (*)(uint16_t& flags);              // extended button state
using TOBJPARAMPROC = void (*)(void* first, void* second);    // parameter button action
using TOBJAREAPROC = void (*)(int32_t x, int32_t y, uint32_t& shape);  // pointer shape of an area
using TOBJACTIONPROC = void (*)(int32_t x, int32_t y);        // user action (press relative to the area)
using TOBJDRAWPROC = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);  // user object, move bar redraw
using TOBJCOMBOPROC = void (*)(int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
using TOBJLISTPROC = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n);
using TOBJHEADERPROC = void (*)(int32_t mode, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The pending list and the open scroller's remembered values.
extern uint8_t* TEMPDATA;
extern uint8_t* TEMPOFS;
extern int32_t TEMPPOS;
extern int16_t* INSERT_SCROLLER_START;
extern int16_t* INSERT_SCROLLER_FINISH;
extern int32_t INSERT_SCROLLER_X2, INSERT_SCROLLER_Y1, INSERT_SCROLLER_Y2;
// The I-beam pointer shape the edit fields' pointer areas reference.
extern uint32_t CRVIBEAM;

void INSERT_START();
// Ends the pending list and gives it to window h (a list it already had is
// freed).
void INSERT_FINISH(uint16_t h);
// Appends the pending objects to window h's list (or gives them to it, when
// it has none).
void INSERT_FINISH_ADD(uint16_t h);
void INSERT_HELPPAGE(uint16_t h, const std::string& page);
void INSERT_HOTKEY(uint16_t h, uint32_t code);

// Serialisers: each appends at TEMPPOS. Anything that would pass the pending
// list's capacity stops the program through INSERT_ERROR.
void INSERT_BYTE(uint8_t value);
void INSERT_WORD(uint16_t value);
void INSERT_LONGINT(int32_t value);
void INSERT_REAL(float value);
void INSERT_ADDR(const void* variable);
void INSERT_AREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void INSERT_STRG(const SHORTSTRING& text);
[[noreturn]] void INSERT_ERROR();

// An INSERT coordinate moved by d pixels in its own notation: a value
// measured from the left, the right or the centre stays so, stopping at the
// last value of that notation instead of turning into another one.
int32_t SHIFTWINCOORDINATE(int32_t v, int32_t d);

// Object routines; coordinates in INSERT notation.
void INSERT_TEXT(int32_t x, int32_t y, const SHORTSTRING& text, uint32_t colour, uint16_t flags);
void INSERT_TEXTWRAPPED(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
                        uint16_t flags);
void INSERT_BUTTON(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption, uint16_t flags);
void INSERT_BUTTONACTION(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption,
                         TOBJPROC action, uint16_t flags);
void INSERT_BUTTONACTIONEX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption,
                           TOBJPROC action, TOBJSTATEPROC state);
void INSERT_BUTTONACTIONPARAM(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption,
                              TOBJPARAMPROC action, void* first, void* second, uint16_t flags);
void INSERT_BUTTONSWITCH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption,
                         const SHORTSTRING& help, bool& value, uint16_t flags);
void INSERT_BUTTONSWITCHIMAGE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx, int32_t dy,
                              const void* image, const SHORTSTRING& help, bool& value, uint16_t flags);
void INSERT_EDITBOX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* variable, uint16_t flags);
void INSERT_EDITINTEGER(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& value, int16_t minimum,
                        int16_t maximum, uint16_t flags);
void INSERT_EDITREAL(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float& value, float minimum, float maximum,
                     int32_t decimals, uint16_t flags);
void INSERT_METER(int32_t x1, int32_t x2, int32_t y, int16_t& value, int16_t minimum, int16_t maximum);
void INSERT_IMAGE(int32_t x, int32_t y, const void* image, uint32_t transparent, uint16_t flags);
void INSERT_ICON(int32_t x, int32_t y, const void* icon);
void INSERT_ICONSMALL(int32_t x, int32_t y, const void* icon);
void INSERT_ICONGROUP(int32_t x, int32_t y, const void* icon, int16_t group, int16_t& variable);
void INSERT_ICONSMALLGROUP(int32_t x, int32_t y, const void* icon, int16_t group, int16_t& variable);
void INSERT_BORDER(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption);
void INSERT_BORDERLINE(int32_t x1, int32_t x2, int32_t y);
void INSERT_MENU(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* menu, uint16_t& item);
void INSERT_MENUEX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* menu, void* value, uint16_t flags);
void INSERT_OPTIONLIST(int32_t x, int32_t y, const SHORTSTRING& caption, int16_t value, int16_t& selected,
                       uint16_t flags);
void INSERT_OPTIONIMAGE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx, int32_t dy, const void* image,
                        const SHORTSTRING& help, int16_t value, int16_t& selected, uint32_t transparent);
void INSERT_OPTIONICON(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx, int32_t dy, const void* icon,
                       const SHORTSTRING& help, int16_t value, int16_t& selected);
void INSERT_CHECKBOX(int32_t x, int32_t y, bool& value, const SHORTSTRING& caption, uint16_t flags);
void INSERT_MOVEBAR(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& position, int16_t third,
                    int16_t& maximum);
void INSERT_MOVEBAREX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& position, int16_t third,
                      int16_t& maximum, TOBJDRAWPROC redraw);
void INSERT_TEXTFILE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* text, int16_t& first,
                     int16_t& maximum, uint16_t flags);
void INSERT_SELECTOR(const SHORTSTRING& caption, int16_t& page);
void INSERT_GROUP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption, int16_t group,
                  int16_t& variable, uint16_t flags);
void INSERT_GROUP_END();
void INSERT_GROUPEX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption, int16_t group,
                    int16_t& variable, uint16_t flags);
void INSERT_GROUPEX_END();
void INSERT_MOUSECURSOR(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t& shape);
void INSERT_MOUSECURSOR_AREAPROC(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TOBJAREAPROC proc,
                                 uint16_t flags);
void INSERT_BUBBLEHELP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& text);
void INSERT_BUBBLEHELPEX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, SHORTSTRING& text);
void INSERT_COLORSELECTOR(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* palette, int32_t size,
                          int16_t& red, int16_t& green, int16_t& blue, uint16_t flags);
void INSERT_COMBOBOX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cellwidth, int32_t cellheight,
                     int32_t columns, int32_t rows, int16_t& active, int16_t& count, TOBJCOMBOPROC item,
                     uint16_t flags);
void INSERT_DEPENDENTWINDOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t& handle);
void INSERT_DEPENDENTWINDOW_END();
void INSERT_LISTBOX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& selected, int16_t& count,
                    TOBJLISTPROC item, TOBJPROC selection, int32_t itemheight, uint16_t flags);
void INSERT_SCROLLER(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& position, int16_t& extent,
                     uint16_t flags);
void INSERT_SCROLLER_GROUP(int32_t height, const SHORTSTRING& caption, bool& open, TOBJHEADERPROC header,
                           uint16_t flags);
void INSERT_SCROLLER_END();
void INSERT_CLIPAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void INSERT_CLIPAREAEND();
void INSERT_USERACTION(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TOBJACTIONPROC action);
void INSERT_USEROBJECT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TOBJDRAWPROC draw);

// Reading a record: the header's fields and a cursor over the tail that
// takes the fields in the order they were written.
struct TOBJHEADER {
  uint8_t KIND, TAILSIZE;
  int32_t X1, Y1, X2, Y2;
  uint16_t FLAGS;
};
TOBJHEADER READOBJHEADER(const uint8_t* record);

struct TTAILREADER {
  uint8_t* AT;  // the next field
  uint8_t BYTE();
  int16_t WORD();
  int32_t LONGINT();
  float REAL();
  void* ADDR();
  SHORTSTRING STRG();
  template <class P> P PROC() {
    static_assert(sizeof(P) == ADDRBYTES);
    const uintptr_t a = reinterpret_cast<uintptr_t>(ADDR());
    static_assert(sizeof(a) == sizeof(P));
    P p;
    std::memcpy(&p, &a, sizeof p);
    return p;
  }
};
inline TTAILREADER READTAIL(uint8_t* record) { return {record + OBJHEADER}; }

// ------------------------------------------- the visibility walk (walk.cpp)

// One walk over a window's list, shared by drawing, the run loop, bubble
// help and pointer tracking: tab pages, both group kinds and scroller
// sections hide and move records the same way for all of them. Drawing
// alone narrows the clip window and writes the scroller extents back.
struct TWALKPOLICY {
  bool CLIP;    // clip areas and scrollers narrow the clip window
  bool EXTENT;  // a scroller's extent variable receives its largest position
};

// What NEXTOBJECT hands back.
enum class TWALKSTEP : uint8_t {
  SELECTOR,       // a tab page starts; PAGE, SHOWN
  GROUP,          // a shown group (kind 28 or 30) whose frame is due
  SCROLLERGROUP,  // a scroller group header at CY; EXPANDED
  OBJECT,         // a shown record; BUTTON and EDIT numbers set for those kinds
};

struct TOBJECT {
  TWALKSTEP STEP;
  uint8_t* REC;                 // the record
  TOBJHEADER HEAD;              // as stored
  int32_t X1, Y1, X2, Y2;       // converted, moved into a scroller's content
  int32_t NUMBER;               // object number, every record counted
  int32_t BUTTON, EDIT;         // button / edit number, 0 for other kinds
  int32_t PAGE;                 // SELECTOR: its page number
  bool SHOWN;                   // SELECTOR: its page is the one shown
  bool EXPANDED;                // SCROLLERGROUP: open
};

struct TOBJWALK {
  TWALKPOLICY POLICY;
  uint8_t* LIST;
  int32_t SIZE;                 // bytes of the list; the walk never reads past it
  int32_t POS;                  // offset of the next record
  int32_t CX1, CY1, CX2, CY2;   // client rectangle
  int32_t NUMBER, BUTTONS, EDITS;
  int32_t SELECTORS;
  bool HIDDENPAGE, HIDDENGROUP, HIDDENGROUPEX;
  // scroller section
  bool SCROLLER;
  int16_t* S;                   // scroll position
  int16_t* F;                   // content extent
  int32_t CY, GX1, GX2;
  bool SCROLLERGROUP;           // a scroller group is open
  bool EXPANDED;                // ... and is expanded
  int32_t GROUPHEIGHT;          // its content height
  bool PENDINGHEADER;           // the header step still has to move CY
  int16_t CLIPDEPTH;            // clip stack depth at the start
};

// Starts a walk of list (size bytes) in the client rectangle.
void STARTOBJECTWALK(TOBJWALK& w, uint8_t* list, int32_t size, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2,
                     TWALKPOLICY policy);
// The next step; false at the end of the list (the clip stack is then back
// at the depth the walk found).
bool NEXTOBJECT(TOBJWALK& w, TOBJECT& o);
// Ends a walk early or late: the clip stack goes back to the depth it had.
void ENDOBJECTWALK(TOBJWALK& w);

// ------------------------------------------------ object drawing (draw.cpp)

extern uint16_t LASTREDRAWEDWINDOW;  // the handle of the last REDRAWWINDOWHANDLE call
extern uint16_t LASTREDRAWHANDLE;    // the window whose user object is being drawn

// Client rectangle of window h drawn at the outer rectangle x1..y2.
void CLIENTRECT(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& cx1, int32_t& cy1, int32_t& cx2,
                int32_t& cy2);

// Paints window h whole (frame, title bar, background, its shown objects and
// tab strip) at the outer rectangle x1, y1 - x2, y2 of the current drawing
// target. Presents nothing; nothing is drawn outside that rectangle.
void REDRAWWINDOWHANDLE(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// ---------------------------------------------- menu lists (menulist.cpp)

inline constexpr uint16_t MI_BOLD = 0x0001, MI_SUBMENU = 0x0002, MI_SEPARATOR = 0x0004, MI_DISABLED = 0x0080;
inline constexpr uint16_t MENUEND = 0xFFFF;
inline constexpr int32_t MENUSUBRECORD = ADDRBYTES + 2;  // sub-list address and base

extern int16_t MENUXSIZE, MENUYSIZE;  // the next menu's width and height when not 0

// cursor holds the address where the next item goes; every call leaves the
// list terminated.
void GENERATEMENU(uint8_t*& cursor, const SHORTSTRING& text, uint16_t flags);
void GENERATESUBMENU(uint8_t*& cursor, const void* sublist, uint16_t base);
void GENERATEMENUCHECK(uint8_t*& cursor, const SHORTSTRING& text, bool on, uint16_t flags);
void GENERATEMENUDYN(void* p, uint8_t*& cursor, const SHORTSTRING& text, uint16_t flags);
// Item n's stored text; "#" and the sub-menu record for a sub-menu item;
// empty when there is no item n.
SHORTSTRING GETMENUOBJECT(uint16_t n, const void* list);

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
// Asked about every key an open menu does not use itself (all but Return,
// Escape, Up and Down), with the character it typed (SDL's 16-bit Unicode
// value, 0 for none) and the menu's list: a true result with item n (from 1)
// acts as Return on item n would (a sub-menu item opens its menu); false
// leaves the key without effect. Nil at start; the application layer
// installs one for its items' mnemonic letters.
using TMENUKEYHOOK = bool (*)(uint32_t key, uint32_t unicode, const void* list, int32_t& item);
extern TMENUKEYHOOK MENU_KEY_CALLBACK;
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
// The key that ended the last edit: 13 Return, 27 Escape, 9 Tab (either
// way); 0 when a press outside the field or a quit request ended it.
extern uint32_t EDITENDKEY;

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

namespace desktop {

// ------------------------------------------------- bubble help (bubble.cpp)

// Shows the tip for what lies under the pointer: a title-bar control, the
// title, or each shown help area (OBJ_BUBBLEHELP, OBJ_BUBBLEHELPEX) in list
// order. A bubble stays until the pointer moves, a button is held, a key
// waits, REDRAWCHANGEDIMAGE is raised or the program is asked to quit; the
// screen under it is then put back exactly. Lines of a tip are separated by
// ";"; its font switches are dropped from a copy of the text.
void CHECK_BUBBLE_HELP();

}  // namespace desktop

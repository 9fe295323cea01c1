// The platform layer: input state from SDL's event queue, the heartbeat,
// clock services, pointer shapes, system services, files, strings and memory.
// Only os/ talks to SDL's event queue; no SDL header is included here.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/shortstring.h"

union SDL_Event;

namespace os {

// ---------------------------------------------------------------- event pump

struct TKEYENTRY {
  uint32_t KEYSYM;     // SDL 1.2 key symbol
  uint32_t UNICODE;    // 16-bit Unicode value, zero-extended
  uint32_t MODIFIERS;  // SDL modifier mask
  char CHARACTER;      // low byte of UNICODE
};

struct TMOUSECACHEENTRY {
  int32_t X, Y, LEFT, RIGHT;
};

inline constexpr int32_t KEYBUFFERCAPACITY = 1024;
inline constexpr int32_t MOUSECACHECAPACITY = 1024;

// Private SDL user event types posted and handled by the pump.
inline constexpr uint8_t EVENT_WHEEL = 26;      // SDL_USEREVENT + 2, code = +1 / -1
inline constexpr uint8_t EVENT_TICK = 27;       // SDL_USEREVENT + 3
inline constexpr uint8_t EVENT_BUBBLE = 28;     // SDL_USEREVENT + 4

inline constexpr uint32_t HEARTBEAT_MS = 250;

// Written by the pump only (except where noted); read by everyone.
extern int32_t MOUSEX, MOUSEY;
extern int32_t MOUSELEFT, MOUSEMIDDLE, MOUSERIGHT;
extern int32_t MOUSEWHEEL;                 // reset to 0 at every PROCESSMESSAGES
// Presses of buttons 1..3 handled so far, per button (index = button number;
// 0 unused); they only grow, wrapping at 32 bits. The mouse module's press
// edge compares them with what it saw last.
extern uint32_t MOUSEPRESSES[4];
extern TKEYENTRY* KEYBUFFER;               // nil when empty; GETKEYCODEEXT removes
extern int32_t KEYBUFFERSIZE;
// Keys the pump has put in KEYBUFFER so far; only grows, wrapping at 32 bits
// (a loop tells by it that keys came while it was busy).
extern uint32_t KEYPRESSES;
extern uint32_t KEYCURRENTMODIFIER;        // pump and key fetches
// The modifier keys held now (SDL's bits), from every key press and release
// the pump handles: a click with Ctrl held reads it here, while
// KEYCURRENTMODIFIER tells the modifiers of the last key press. The pump.
extern uint32_t KEYHELDMODIFIER;
extern int32_t APPQUIT;
extern int32_t APPRESIZEW, APPRESIZEH;
extern int32_t APPRESIZE;                  // cleared by readers
using TRESIZECALLBACK = void (*)(int32_t width, int32_t height);
extern TRESIZECALLBACK VIDEORESIZECALLBACK;  // SETRESIZECALLBACK
extern int32_t APPTIMER;                   // cleared by consumers
extern void* APPTIMERID;
extern int32_t APPBUBBLEHELP;              // cleared by RESETBUBBLEHELP
extern std::atomic<uint32_t> APPBUBBLEHELPCOUNT;  // timer thread and RESETBUBBLEHELP
extern int32_t MOUSECACHING;               // set by callers
extern TMOUSECACHEENTRY* MOUSECACHE;       // consumed by the mouse module
extern int32_t MOUSECACHESIZE;
extern int32_t APPPALETTECHANGED;          // raised by applications, cleared by readers
extern SHORTSTRING MYPATH;                 // OS module initialiser

// Exported for callers' sake; nothing sets them, but for APPDROPFILES and
// APPDROPDATA, which a file drop sets (see DRAGACCEPTFILES).
extern int32_t CTRLPRESSED, SHIFTPRESSED, ALTPRESSED, LEFTSHIFTPRESSED, RIGHTSHIFTPRESSED;
extern int32_t APPDISPLAYCHANGED, APPFONTCHANGED, APPDEVICECHANGE, APPDROPFILES;
extern SHORTSTRING APPDEVICENAME;
extern void* APPDROPDATA;

using TTIMERCALLBACK = uint32_t (*)(uint32_t interval, void* param);

// Where SDL shows its window on an X server, the pump sleeps on the X
// connection and on a wake pipe, so it wakes when input comes (or the
// heartbeat ticks) and otherwise once every five seconds; elsewhere it waits in SDL_WaitEvent. The environment
// variable MOVRALA_PUMP=sdl-wait makes it wait in SDL_WaitEvent everywhere
// (for comparisons).
void PROCESSMESSAGES();
void PROCESSMESSAGESNOWAIT();
// Thread-safe: posts an event into SDL's queue and wakes a sleeping pump;
// false when SDL's queue is full. Any thread may call these; nothing else of
// the layer may be called off the main thread.
bool POSTEVENT(const SDL_Event& event);
// Also safe in a signal handler.
void WAKEPUMP();
// Called after each update of the display: SDL 1.2's compatibility library
// holds back a picture that follows the last within a frame until it is
// pumped again, so the sleeping pump then looks once more a frame later.
void PRESENTED();
// Times the pump has woken from its sleep on the X connection (for tests and
// measurements; a wait in SDL_WaitEvent is not counted).
extern std::atomic<uint32_t> PUMPWAKES;
// Takes what is waiting, like PROCESSMESSAGESNOWAIT, but inside the current
// pump call: a press taken since that call began and not yet reported by a
// query still reads as held after its release has come, until the next pump
// call or the next query. The button queries look through it, so a tap is
// seen by whichever query comes first.
void PEEKMESSAGES();
// A button's state as its events say, a tap's kept-back release counted: for
// loops that wait for the release (button 1 left, 2 middle, 3 right).
bool BUTTONISDOWN(int32_t button);
// The held state a button query answers with (the button's flag). Reporting
// a press lets its release clear at once, pump call or not; a tap whose
// release was kept back is seen by this answer and then ends.
bool REPORTBUTTON(int32_t button);
void* SETTIMER(int32_t interval, TTIMERCALLBACK callback, void* param);
void STOPTIMER(void* id);
uint32_t CoreTimer(uint32_t interval, void* param);
void RESETBUBBLEHELP();
bool ISKEYPRESSED();
void GETKEYCODEEXT(uint32_t& sym, uint32_t& unicode, uint32_t& modifiers, char& ch);
uint32_t GETKEYCODE();
bool ISCTRLPRESSED();
bool ISSHIFTPRESSED();
bool ISALTPRESSED();
void SETRESIZECALLBACK(TRESIZECALLBACK callback);
uint32_t TIMER();
void DELAY(int32_t ms);
void GETTIME(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths);
void GETDATE(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& weekday);

// Runs the module initialiser again from a program path (argv[0]); the
// initialiser itself runs before main with the real argument vector.
void OS_INIT(const char* programpath);

// ------------------------------------------------------ seams for test drivers
// Scripted input. When EVENTFEEDER is set and SDL's queue is empty, the pump
// calls it before it would block; it pushes the next scripted events with
// SDL_PushEvent. If the queue is still empty afterwards the pump calls
// PUMPSTALLED instead of blocking (default: a message and abort), so a loop
// that waits for input the script never gives fails instead of hanging.
using TEVENTFEEDER = void (*)();
using TPUMPSTALLED = void (*)();
extern TEVENTFEEDER EVENTFEEDER;
extern TPUMPSTALLED PUMPSTALLED;
// Controllable clock: when set, TIMER and DELAY use them instead of SDL.
using TTIMERSOURCE = uint32_t (*)();
using TDELAYSINK = void (*)(int32_t ms);
extern TTIMERSOURCE TIMERSOURCE;
extern TDELAYSINK DELAYSINK;
// Handles one event exactly as the pump does (used by the pump and by tests).
void HANDLEEVENT(const SDL_Event& event);

// ------------------------------------------------------------- cursor shapes

extern uint32_t ACTIVECURSOR;
extern void* ACTIVECURSORDATA;
extern void* NORMALCURSORDATA;
extern int32_t CURSORLOCKED;
// Off (0) at start: the pointer keeps SDL's arrow and ACTIVECURSOR stays 0.
// An application sets it to have the shapes asked for shown (the normal
// one, 2 I-beam, 3 busy, 9 to 12 the resize directions, 21 cross hairs;
// any other number shows the normal one); ACTIVECURSOR then holds the number
// of the shape shown, and requests made while CURSORLOCKED is set are ignored.
extern int32_t CURSORSHAPES;

void SETCURSOR(uint32_t shape);
void SETCURSOR_LOCK();
void SETCURSOR_UNLOCK();

// ----------------------------------------------------------- system services

extern int32_t DEBUGGED;
extern uint32_t MYWINDOWHANDLE;

// When set, message boxes go here instead of the alert program: for a
// program that reports on standard error itself, and for the alert program,
// which must not start itself. error: MESSAGEBOXERROR's box.
using TMESSAGESINK = void (*)(bool error, const SHORTSTRING& text);
extern TMESSAGESINK MESSAGESINK;
void MESSAGEBOX(const SHORTSTRING& text);
void MESSAGEBOXERROR(const SHORTSTRING& text);
int32_t MESSAGEBOXQUERY(const SHORTSTRING& caption, const std::string& text);
int32_t MESSAGEBOXQUERYWARN(const SHORTSTRING& caption, const std::string& text);

SHORTSTRING GETUSERNAME();
SHORTSTRING GETUSERDIR();
void GETSYSTEMDIRS(SHORTSTRING& desktop, SHORTSTRING& second, SHORTSTRING& documents, SHORTSTRING& pictures);
SHORTSTRING GETTEMPPATH();
SHORTSTRING GETSYSTEMPATH();
void GETOSDIRECTORY(SHORTSTRING& path);
SHORTSTRING GETOSVERSION();
SHORTSTRING GETWINDOWMANAGER();
SHORTSTRING GETLASTOSERROR();
int32_t GETNUMBEROFPROCESSORS();
int32_t GETPAGESIZE();
int32_t GETCPUUSAGE();
void GETPROCESSORARCHITECTURE(int32_t& a, int32_t& b, int32_t& c);
void GETRESOLUTION(int32_t& width, int32_t& height, int32_t& bitsperpixel);
int32_t GETSCREENRESOLUTION(int32_t& width, int32_t& height, int32_t& bitsperpixel);
void GETWORKAREA(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

// ---------------------------------------------------- places (places.cpp)

struct TPLACE {
  SHORTSTRING NAME, PATH;
};
// The user's folders that exist, named as users know them (Desktop,
// Documents, Downloads, Music, Pictures, Videos), where the XDG user-dirs
// settings ($XDG_CONFIG_HOME or ~/.config, user-dirs.dirs) put them, else in
// HOME under those names. None without HOME.
std::vector<TPLACE> GETUSERFOLDERS();

// Mounted volumes: file systems of real devices (sources under /dev/, not a
// snap's squashfs), network shares, and whatever is mounted under /media or
// /run/media; no proc, sysfs, tmpfs, overlay and the like. A device mounted
// again (a bind mount) counts once. Drive numbers are their places in the
// table, from 0; at most MAXVOLUMES.
inline constexpr int32_t DRIVE_UNKNOWN = 0, DRIVE_REMOVABLE = 2, DRIVE_FIXED = 3, DRIVE_REMOTE = 4, DRIVE_CDROM = 5;
inline constexpr int32_t MAXVOLUMES = 32;
struct TVOLUME {
  std::string DEVICE, MOUNTPOINT, TYPE;
  int32_t KIND;  // one of the DRIVE_ kinds
};
extern const char* MOUNTSPATH;  // the mounts table read: /proc/self/mounts; tests point it at a fixture
// The volumes a table in the mounts format lists, of the mount points that
// usable accepts (every one without it).
std::vector<TVOLUME> READVOLUMES(std::string_view table,
                                 const std::function<bool(const std::string&)>& usable = nullptr);
// The volumes of MOUNTSPATH whose mount point is a folder a short string holds.
std::vector<TVOLUME> GETVOLUMES();
uint32_t GETDRIVES();                       // bit i: drive i is mounted
int64_t GETVOLUMESIZE(int32_t drive);       // bytes; 0 for no such drive
SHORTSTRING GETVOLUMENAME(int32_t drive);   // its mount point; empty for no such drive
int32_t GETDRIVETYPE(int32_t drive);        // DRIVE_UNKNOWN for no such drive

// Add-ons: handles index a table (0 = not loaded).
uint32_t LOAD_DLL(const char* path);
uint32_t LOAD_DLL(const SHORTSTRING& path);
bool FREE_DLL(uint32_t& handle);
void* GETPROCADDR(uint32_t handle, const char* name);

void DEBUGLOG(const std::string& text);

// The clipboard: the X server's CLIPBOARD selection while SDL shows its window
// on one; elsewhere (no display, SDL's dummy driver) it never opens.
// OPENCLIPBOARD is 1 when it is there. GETCLIPBOARDTEXT (and GETCLIPBOARDDATA)
// gives a block holding the text as UTF-8 and a 0 byte, or 0 when there is
// none; the block stays the clipboard's and is freed by CLOSECLIPBOARD.
// SETCLIPBOARDTEXT (and SETCLIPBOARDDATA) takes the text from a block up to
// its 0 byte and frees the block. EMPTYCLIPBOARDDATA has nothing to do.
int32_t OPENCLIPBOARD();
void CLOSECLIPBOARD();
void EMPTYCLIPBOARDDATA();
uint32_t GETCLIPBOARDDATA();
uint32_t GETCLIPBOARDTEXT();
void SETCLIPBOARDDATA(uint32_t data);
void SETCLIPBOARDTEXT(uint32_t data);

// The same clipboard for C++ callers, text as std::string, and the X
// selection of the text last selected (PRIMARY), which the middle button pastes.
enum class TSELECTION { CLIPBOARD, PRIMARY };
// How long a paste waits for the owning program to answer (and, for a large
// text, for each of its pieces); one that does not answer gives nothing.
inline constexpr int32_t CLIPBOARDWAIT_MS = 1000;
bool CLIPBOARDAVAILABLE();
// The selection's text as UTF-8 (text in another encoding is converted);
// nothing when no program owns it, the owner has no text or does not answer.
std::optional<std::string> GETCLIPBOARDSTRING(TSELECTION which = TSELECTION::CLIPBOARD);
// Offers the text (UTF-8; bytes that are not UTF-8 are taken as Latin-1) to
// every program until another one takes the selection or this one ends. The
// program answers other programs' requests whenever it pumps events. False
// when there is no clipboard or the server did not give us the selection.
bool SETCLIPBOARDSTRING(std::string_view text, TSELECTION which = TSELECTION::CLIPBOARD);

// Dropped files, where SDL shows its window on an X server. After
// DRAGACCEPTFILES the window takes files dropped by other programs; a drop
// raises APPDROPFILES, points APPDROPDATA at it and posts EVENT_DROP, so the
// pump call returns and hands the paths to the callback, if one is set.
// DRAGENUMFILES(APPDROPDATA) counts the files, DRAGQUERYFILE gives one path
// (cut to 255 bytes; DROPPEDFILES gives them whole), DRAGFINISH lets the drop
// go and clears APPDROPFILES and APPDROPDATA. A newer drop replaces one not
// yet finished. Without an X window nothing is ever dropped.
inline constexpr uint8_t EVENT_DROP = 29;  // SDL_USEREVENT + 5
using TDROPCALLBACK = std::function<void(const std::vector<std::string>& paths)>;
void DRAGACCEPTFILES();
void SETDROPCALLBACK(TDROPCALLBACK callback);
std::vector<std::string> DROPPEDFILES(void* drop);
int32_t DRAGENUMFILES(void* drop);
SHORTSTRING DRAGQUERYFILE(void* drop, int32_t index);
void DRAGFINISH(void* drop);

// Services this platform does not offer; each returns its "nothing" value.
void SETDESKTOPWALLPAPER(const SHORTSTRING& path);
void GETDESKTOPWALLPAPER(SHORTSTRING& path);
void MAXIMIZEMAINWINDOW(const char* name);
uint32_t FINDWINDOWHANDLE(const char* name);
void ADDABOUTDIALOG();
void REGISTRYCREATEKEY(uint32_t root, const char* key, const char* name, const SHORTSTRING& value);
void REGISTRYCREATEKEYEX(uint32_t root, const SHORTSTRING& key, const SHORTSTRING& name, const SHORTSTRING& value);
void REGISTRYCHECKKEY(uint32_t root, const SHORTSTRING& key);
void REGISTRYQUERYVALUE(uint32_t root, const SHORTSTRING& key, const SHORTSTRING& name);
bool REGISTRYDELETEKEY(uint32_t root, const SHORTSTRING& key);

// ------------------------------------------------ threads and programs

// CREATETHREAD runs routine(parameter) on a new thread and returns its
// handle (never 0), or 0 when no thread could be started; value is unused.
// JOINTHREAD waits for the thread to end and forgets its handle; false for a
// handle that is not a running or unjoined thread.
//
// What may run off the main thread: computing, memory (HEAPALLOC/HEAPFREE),
// files and strings, EXECUTE, and posting an event to SDL's queue (which wakes
// the pump). Nothing that draws (gravlin, the toolkit), touches the window
// table, the object lists or the input state (the pump, keys, mouse) may run
// there: those belong to the main thread alone.
using TTHREADROUTINE = void (*)(void* parameter);
uint32_t CREATETHREAD(void* routine, void* parameter, uint32_t value);
bool JOINTHREAD(uint32_t handle);
void DISABLETHREADLIBRARYCALLS(uint32_t value);

// EXECUTE starts a program with no shell: the command's first word is the
// program (searched on PATH), the other words its arguments; words are split
// at blanks, and single or double quotes keep blanks inside one. Nothing else
// is interpreted (no ";", "$(...)", "*" or redirection). It returns at once
// unless value holds EXECUTE_WAIT; the result is false when the program could
// not be started, or, when waited for, when it did not exit with status 0.
inline constexpr uint32_t EXECUTE_WAIT = 1;
bool EXECUTE(const SHORTSTRING& command, uint32_t value);

// ---------------------------------------------------- files, dates, strings

struct TFINDREC {
  SHORTSTRING NAME;
  int32_t SIZE;
  uint32_t TIME;  // packed date-time
  uint32_t ATTR;  // 3 file, 5 folder
  void* SEARCHDATA;
};

struct TDATETIME {
  uint16_t DTYEAR, DTMONTH, DTDAY, DTHOUR, DTMINUTE, DTSECOND;
};

inline constexpr uint32_t FIND_ALL = 1, FIND_FILES = 2, FIND_FOLDERS = 4;
inline constexpr int32_t FINDERROR_NONE = 0, FINDERROR_NOMORE = 18, FINDERROR_NOTFOUND = 3,
                         FINDERROR_NOFOLDER = 8;

extern int32_t FINDERROR;
extern int32_t ADDRIGHTMARK;

// The search's rule for a mask's last part: "*" any run, "?" one
// character, anything else itself; case counts.
bool MATCHESMASK(std::string_view pattern, std::string_view name);
// A modification time (seconds since the epoch) in the packed date-time
// form, local time, clamped to the years the form holds.
uint32_t PACKEDFILETIME(int64_t seconds);

void FINDFIRSTFILE(const SHORTSTRING& mask, uint32_t flags, TFINDREC& f);
void FINDNEXTFILE(TFINDREC& f);
void FINDCLOSEFILE(TFINDREC& f);

bool FILEEXISTS(const SHORTSTRING& path);
bool FILEDELETE(const SHORTSTRING& path);
void RECURSIVEMKDIR(const SHORTSTRING& path);
bool REMOVEDIRECTORY(const SHORTSTRING& path);
void CREATESYMBOLICLINK(const SHORTSTRING& target, const SHORTSTRING& link);

void PACKTIME(const TDATETIME& dt, uint32_t& packed);
void UNPACKTIME(uint32_t packed, TDATETIME& dt);

SHORTSTRING NUM2STR(int32_t n);
SHORTSTRING XNUM2STR(int32_t n);
SHORTSTRING BOOL2STR(bool b);
SHORTSTRING REAL2STR(float x);
SHORTSTRING REAL2STR2(float x);
SHORTSTRING REAL2STR3(float x, int32_t decimals);
SHORTSTRING HEX(const void* data, uint8_t size);
int32_t STR2NUM(const SHORTSTRING& text);

SHORTSTRING UP(const SHORTSTRING& s);
SHORTSTRING DOWNCASE(const SHORTSTRING& s);
int32_t BACKPOS(char c, const SHORTSTRING& s);
int32_t BACKQUERY(const SHORTSTRING& chars, const SHORTSTRING& s);
SHORTSTRING DOUBLESLASH(const SHORTSTRING& s);
SHORTSTRING ADDLEFTSTR(const SHORTSTRING& s, uint8_t width, char c);
SHORTSTRING ADDRIGHTSTR(const SHORTSTRING& s, uint8_t width, char c);
SHORTSTRING PCHAR2STR(const char* p);
std::string PCHAR2ANSI(const char* p);
std::string ENCODE(const std::string& text, const std::string& key);
std::string DECODE(const std::string& text, const std::string& key);

void SWAPBYTE(uint8_t& a, uint8_t& b);
void SWAPINTEGER(int16_t& a, int16_t& b);
void SWAPLONGINT(int32_t& a, int32_t& b);
void SORT2INTEGERS(int16_t& a, int16_t& b);
void SORT2LONGINTS(int32_t& a, int32_t& b);

// -------------------------------------------------------------------- memory

// Block sizes grow by their own remainder modulo 4 (5 -> 6, 6 -> 8, 7 -> 10).
// An allocation that cannot be satisfied ends the program with a message
// rather than hand a caller nil to write through.
void HEAPALLOC(void*& p, int32_t size);
void HEAPFREE(void*& p);
void HEAPREALLOC(void*& p, int32_t oldsize, int32_t newsize);

template <class T> void HEAPALLOC(T*& p, int32_t size) {
  void* v = p;
  HEAPALLOC(v, size);
  p = static_cast<T*>(v);
}
template <class T> void HEAPFREE(T*& p) {
  void* v = p;
  HEAPFREE(v);
  p = static_cast<T*>(v);
}
template <class T> void HEAPREALLOC(T*& p, int32_t oldsize, int32_t newsize) {
  void* v = p;
  HEAPREALLOC(v, oldsize, newsize);
  p = static_cast<T*>(v);
}

struct TMEMSTATUS {
  uint32_t LENGTH;
  uint32_t MEMORYLOAD;
  uint32_t TOTALHEAP;  // filled
  uint32_t FREEHEAP;   // filled
  uint32_t TOTALPAGEFILE, AVAILPAGEFILE, TOTALVIRTUAL, AVAILVIRTUAL;
};

// Handles are indices into a table of blocks: a 32-bit value cannot hold an
// address here. 0 means no block.
uint32_t GLOBALALLOC(int32_t size);
uint32_t GLOBALALLOCFIXED(int32_t size);
void* GLOBALLOCK(uint32_t handle);
bool GLOBALUNLOCK(uint32_t handle);
uint32_t GLOBALFREE(uint32_t handle);
void* VIRTUALALLOC(int32_t size);
bool VIRTUALFREE(void* p);
void GLOBALMEMORYSTATUS(TMEMSTATUS& status);

// Memory routine slots; source first, destination second for moves.
using TMOVEMEMORY = void (*)(const void* source, void* destination, int32_t count);
using TZEROMEMORY = void (*)(void* block, int32_t count);
using TFILLMEMORY = void (*)(void* block, int32_t count, uint8_t value);
using TFILLMEMORYWORD = void (*)(void* block, int32_t count, uint16_t value);
using TFILLMEMORYDWORD = void (*)(void* block, int32_t count, uint32_t value);
extern TMOVEMEMORY MOVEMEMORY;
extern TZEROMEMORY ZEROMEMORY;
extern TFILLMEMORY FILLMEMORY;
extern TFILLMEMORYWORD FILLMEMORYWORD;
extern TFILLMEMORYDWORD FILLMEMORYDWORD;

void MOVEMEMORY_OS(const void* source, void* destination, int32_t count);
void MOVEMEMORY_RTL(const void* source, void* destination, int32_t count);
void MOVEMEMORY_OPT(const void* source, void* destination, int32_t count);
void MOVEMEMORY_MMX(const void* source, void* destination, int32_t count);
void ZEROMEMORY_OS(void* block, int32_t count);
void ZEROMEMORY_RTL(void* block, int32_t count);
void ZEROMEMORY_OPT(void* block, int32_t count);
void ZEROMEMORY_MMX(void* block, int32_t count);
void FILLMEMORY_OS(void* block, int32_t count, uint8_t value);
void FILLMEMORY_RTL(void* block, int32_t count, uint8_t value);
void FILLMEMORY_OPT(void* block, int32_t count, uint8_t value);
void FILLMEMORY_MMX(void* block, int32_t count, uint8_t value);
void FILLMEMORYWORD_RTL(void* block, int32_t count, uint16_t value);
void FILLMEMORYDWORD_RTL(void* block, int32_t count, uint32_t value);

}  // namespace os

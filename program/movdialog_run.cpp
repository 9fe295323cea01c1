// movdialog's dialogs: the display, the windows in the toolkit's standard
// look, and the loops that turn clicks and keys into the exit status.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "os/utf8.h"
#include "program/movdialog.h"
#include "program/movdialog_dialog.h"
#include "program/movdialog_list.h"
#include "program/movdialog_progress.h"
#include "program/movdialog_markup.h"
#include "program/movdialog_scale.h"
#include "program/movdialog_textedit.h"
#include "theme/theme.h"

namespace movdialog {

using namespace desktop;

namespace {

constexpr uint32_t KEY_TAB = SDLK_TAB, KEY_RETURN = SDLK_RETURN, KEY_ENTER = SDLK_KP_ENTER, KEY_ESCAPE = SDLK_ESCAPE,
                   KEY_Y = 'y', KEY_N = 'n';
constexpr int32_t NATURALWIDTH = 420; // widest text line before wrapping, without --width

// ------------------------------------------------ what ended a line edit
// The line editor takes Return and Escape itself; which of them ended an
// edit is read from the keys as they reach SDL's queue. The first of the two
// since the edit began is the one the editor acted on.
std::atomic<uint32_t> FIRSTENDKEY{0};

int key_watch(const SDL_Event* event) {
  if (event->type == SDL_KEYDOWN) {
    const uint32_t sym = event->key.keysym.sym;
    if (sym == KEY_RETURN || sym == KEY_ENTER || sym == KEY_ESCAPE) {
      uint32_t none = 0;
      FIRSTENDKEY.compare_exchange_strong(none, sym);
    }
  }
  return 1;
}

}  // namespace

// ------------------------------------------------------------- --timeout
// Runs out by posting a quit request, which ends every inner loop of the
// toolkit (the line editor, button tracking) as well as ours.
class TTIMEOUT {
 public:
  explicit TTIMEOUT(int32_t seconds) {
    if (seconds <= 0) return;
    thread_ = std::thread([this, seconds] {
      std::unique_lock lock(mutex_);
      if (changed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stopped_; })) return;
      expired_ = true;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      os::POSTEVENT(quit);
    });
  }
  ~TTIMEOUT() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  TTIMEOUT(const TTIMEOUT&) = delete;
  TTIMEOUT& operator=(const TTIMEOUT&) = delete;
  bool expired() const { return expired_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
  std::atomic<bool> expired_{false};
  std::thread thread_;
};

namespace {

// ----------------------------------------------------- SIGTERM and SIGINT
// SDL turns them into a quit request, which would end the dialog as a close
// does (status 1). A script that sends one expects the signal's own exit: the
// dialog ends as for a quit, the display is closed, then the signal is
// raised again with its default action.
std::atomic<int> ENDINGSIGNAL{0};
std::atomic<bool> SIGNALTOSDL{false};  // SDL is running: hand the signal on to it
struct sigaction SDLONINT, SDLONTERM;

void on_ending_signal(int sig) {
  ENDINGSIGNAL = sig;
  if (!SIGNALTOSDL) return;
  const struct sigaction& sdl = sig == SIGINT ? SDLONINT : SDLONTERM;
  // The signal may have come to another thread than the sleeping pump's.
  if (!(sdl.sa_flags & SA_SIGINFO) && sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN) {
    sdl.sa_handler(sig);
    os::WAKEPUMP();
    return;
  }
  SDL_Event quit{};  // SDL's own handler does no more than this
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  os::WAKEPUMP();
}

void catch_ending_signals() {
  struct sigaction ours {};
  ours.sa_handler = on_ending_signal;
  sigemptyset(&ours.sa_mask);
  SIGNALTOSDL = true;
  sigaction(SIGINT, &ours, &SDLONINT);
  sigaction(SIGTERM, &ours, &SDLONTERM);
}

// After the display is gone: a signal that ended the dialog ends the process.
void reraise_ending_signal() {
  const int sig = ENDINGSIGNAL.load();
  if (sig == 0) return;
  std::fflush(stdout);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// ------------------------------------------------------------ the display

// The dialog is the program's window: the display is exactly the dialog's
// client area, and the window manager's frame and caption are the only ones.
// Sizes are given as a framed window's outer size (the toolkit's dialogs
// are laid out that way); the frame is taken off here.
constexpr int32_t client_width(int32_t outer) { return outer - 2 * WINFRAME; }
constexpr int32_t client_height(int32_t outer) { return outer - WINCLIENTTOP - WINFRAME; }

// --width and --height: the least size of the window (0: as the contents need).
struct TREQUESTED {
  int32_t WIDTH = 0, HEIGHT = 0;
};
TREQUESTED REQUESTED;

// The font, a display just as large as the dialog and the theme; the
// destructor takes it all down again.
class TSCREEN {
 public:
  // The font first: the dialog's size comes from its texts.
  bool load_font() {
    if (!CACHEDEFAULTFONT()) {
      std::fprintf(stderr, "movdialog: the built-in font does not load\n");
      return false;
    }
    font_ = true;
    ACTIVEFONT = 0;
    return true;
  }
  // A display for a dialog of this outer size; least: the size its pop-ups
  // need (the dialog then grows to it).
  bool open(const std::string& caption, int32_t width, int32_t height, int32_t leastwidth = 0,
            int32_t leastheight = 0) {
    const std::string shown = SAFELINE(caption);
    // Opens centred on the screen, unless the user placed SDL's window.
    setenv("SDL_VIDEO_CENTERED", "1", 0);
    if (!gravlin::SETSCREENMODE(shown.c_str(), 0, 0, std::max({client_width(width), leastwidth, REQUESTED.WIDTH}),
                                std::max({client_height(height), leastheight, REQUESTED.HEIGHT}), 0, 0, false))
      return false;  // it has said why
    screen_ = true;
    catch_ending_signals();
    theme::APPLY();
    ACTOBJBORDER = 1;  // the button with the keyboard focus is ringed
    DIALOGSFILLDISPLAY = true;
    SDL_SetEventFilter(key_watch);
    return true;
  }
  ~TSCREEN() {
    if (screen_) {
      SDL_SetEventFilter(nullptr);
      DIALOGSFILLDISPLAY = false;
      theme::RELEASE();
      SIGNALTOSDL = false;
      gravlin::EXITSCREENMODE();
    }
    if (font_) RELEASEFONTCACHE();
  }

 private:
  bool font_ = false, screen_ = false;
};

// A text made safe (SAFELINE) and cut to a short string, on a character
// boundary.
SHORTSTRING short_text(std::string_view text) {
  const std::string safe = SAFELINE(text);
  return SHORTSTRING(safe.substr(0, static_cast<size_t>(os::UTF8FLOOR(safe, SHORTSTRING::CAPACITY))));
}

int32_t text_width(std::string_view s) {
  ACTIVEFONT = 0;
  return XFGETTEXTLENGTH(SHORTSTRING(s));
}

// The text with its markup, as lines no wider than width (movdialog_styled.cpp).
TTEXTBLOCK layout_text(const std::string& text, int32_t width, const TTEXTSHOW& show = {}) {
  return LAYOUTTEXT(text, width, show);
}

// --------------------------------------------------------------- dialogs

// A button of a dialog's row and what it answers.
struct TANSWERBUTTON {
  int32_t OBJECT = 0;
  int16_t BUTTON = 0;  // its number among the window's buttons (the focus ring's ACTIVEOBJ)
  int STATUS = STATUS_CANCEL;
  std::string PRINTS;  // an extra button prints its text
};

// One open dialog: its window, and the object numbers of its answers.
struct TDIALOG {
  uint16_t H = 0;
  int32_t OKOBJECT = 0, CANCELOBJECT = 0;  // 0: the dialog has no such button
  std::vector<TANSWERBUTTON> BUTTONS;      // every button of the row
  std::optional<int> RETURNSTATUS = STATUS_OK;  // what Return answers; none: nothing
  bool QUESTIONKEYS = false;               // y and n answer too
  bool EDITS = false;                      // its field runs the line editor
  bool OKWAITS = false;                    // OK is enabled by the --checkbox only
  bool (*KEYS)(uint32_t key) = nullptr;    // takes the keys of the dialog's own object first
  bool (*ACCEPTED)() = nullptr;            // its own object has answered OK (a double click)
  // What Tab reaches besides the buttons: the fields (the first and the last,
  // as client rectangles), or one object ringed while it has the focus (a
  // list, a slider, the --checkbox).
  enum class TOWN { NONE, FIELDS, OBJECT } OWN = TOWN::NONE;
  std::array<int32_t, 4> FIRSTFIELD{}, LASTFIELD{};
};

// Where the keyboard focus is: -1 the dialog's own object (or nothing, in a
// dialog with none), else the button of that index in the row.
int32_t FOCUSAT = -1;

// The ring round the dialog's own object while it has the focus; inserted
// before the object, two pixels round it.
bool OWNFOCUSED = false;
void draw_focus_ring(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (OWNFOCUSED) gravlin::RECTANGLECLIP(x1, y1, x2, y2, ACTIVEOBJCOLOR);
}
void insert_focus_ring(TDIALOG& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  INSERT_USEROBJECT(x1 - 2, y1 - 2, x2 + 2, y2 + 2, draw_focus_ring);
  d.OWN = TDIALOG::TOWN::OBJECT;
  OWNFOCUSED = true;  // it has the focus first
}

// The text of the extra button that answered, printed as the answer.
std::string EXTRACHOSEN;

// The number of the object inserted last: objects count from 1 in list
// order, and some INSERT routines add more than one record (an edit box its
// pointer area, a text file its scroll bar).
int32_t last_object() {
  int32_t n = 0;
  for (int32_t at = 0; at < TEMPPOS; at += OBJHEADER + READOBJHEADER(TEMPDATA + at).TAILSIZE) ++n;
  return n;
}

// The number of the last button inserted, counted as the run loop counts
// buttons for the keyboard focus.
int16_t last_button() {
  int16_t n = 0;
  for (int32_t at = 0; at < TEMPPOS; at += OBJHEADER + READOBJHEADER(TEMPDATA + at).TAILSIZE) {
    const uint8_t kind = READOBJHEADER(TEMPDATA + at).KIND;
    if (kind >= OBJ_BUTTON && kind <= OBJ_BUTTONACTIONPARAM) ++n;
  }
  return n;
}

// A row's buttons, left to right: what they say and answer. The extra
// buttons come first, then the dialog's own.
struct TROWBUTTON {
  std::string LABEL;
  int STATUS;
  bool BOLD = false;
  bool EXTRA = false;
};

constexpr int32_t BUTTONGAP = 4;

int32_t button_extent(const TROWBUTTON& b, int32_t least) {
  ACTIVEFONT = 1;
  const int32_t w = XFGETTEXTLENGTH(SHORTSTRING(SAFELINE(b.LABEL)));
  ACTIVEFONT = 0;
  return std::max(least, w + 16);
}

int32_t row_width(const std::vector<TROWBUTTON>& row, int32_t least) {
  int32_t w = 0;
  for (const TROWBUTTON& b : row) w += button_extent(b, least) + BUTTONGAP;
  return row.empty() ? 0 : w - BUTTONGAP;
}

std::vector<TROWBUTTON> extra_buttons(const TOPTIONS& o) {
  std::vector<TROWBUTTON> row;
  for (const std::string& label : o.EXTRABUTTONS) row.push_back({label, STATUS_CANCEL, false, true});
  return row;
}

// OK and Cancel as --ok-label and --cancel-label name them, after the extras.
std::vector<TROWBUTTON> ok_cancel_row(const TOPTIONS& o, bool cancel) {
  std::vector<TROWBUTTON> row = extra_buttons(o);
  if (cancel) row.push_back({o.CANCELLABEL.empty() ? "Cancel" : o.CANCELLABEL, STATUS_CANCEL});
  row.push_back({o.OKLABEL.empty() ? "OK" : o.OKLABEL, STATUS_OK, true});
  return row;
}

// Inserts the row from x1 (client positions; negative ones from the right)
// with buttons least wide, and notes what each answers.
void insert_row(TDIALOG& d, const std::vector<TROWBUTTON>& row, int32_t x1, int32_t y1, int32_t y2, int32_t least) {
  for (const TROWBUTTON& b : row) {
    const int32_t e = button_extent(b, least);
    INSERT_BUTTON(x1, y1, x1 + e, y2, SHORTSTRING(SAFELINE(b.LABEL)), b.BOLD ? BF_BOLD : 0);
    const int32_t n = last_object();
    d.BUTTONS.push_back({n, last_button(), b.STATUS, b.EXTRA ? b.LABEL : std::string()});
    if (!b.EXTRA && b.STATUS == STATUS_OK) d.OKOBJECT = n;
    if (!b.EXTRA && b.STATUS == STATUS_CANCEL) d.CANCELOBJECT = n;
    x1 += e + BUTTONGAP;
  }
}

// The row ending 18 pixels from the right edge, as the toolkit's dialogs
// place OK.
void insert_row_right(TDIALOG& d, const std::vector<TROWBUTTON>& row, int32_t y1, int32_t y2) {
  constexpr int32_t LEAST = 60, RIGHT = -18;
  insert_row(d, row, RIGHT - row_width(row, LEAST), y1, y2, LEAST);
}

bool any_window_open() {
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
    if (WIN[h].USED) return true;
  return false;
}

// The first window is the dialog: frameless over the whole display, which
// TSCREEN made its size (width and height are then only what it was opened
// for). One opened over it (a question the dialog asks) is framed and centred.
// No button has the focus ring at first: Return is the bold button's until
// Tab moves the ring.
uint16_t open_window(int32_t width, int32_t height, const std::string& title, uint32_t flags) {
  uint16_t h;
  if (!any_window_open()) {
    h = OPENWINDOW(0, 0, gravlin::GETMAXX, gravlin::GETMAXY, SAFELINE(title), WF_NOFRAME | WF_FIXED);
  } else {
    int32_t x1, y1, x2, y2;
    CENTERWINDOW(width + WINSIZELEFT + WINSIZERIGHT, height + WINSIZETOP + WINSIZEBOTTOM, x1, y1, x2, y2);
    h = OPENWINDOW(x1, y1, x2, y2, SAFELINE(title), flags | WF_MODAL);
  }
  if (h != 0) WIN[h].ACTIVEOBJ = 0;
  FOCUSAT = -1;
  OWNFOCUSED = false;
  return h;
}

void insert_lines(const TTEXTBLOCK& lines, int32_t x, int32_t y) { INSERT_TEXTBLOCK(x, y, lines); }

std::string default_title(TMODE m) {
  switch (m) {
    case TMODE::QUESTION: return "Question";
    case TMODE::INFO: return "Information";
    case TMODE::WARNING: return "Warning";
    case TMODE::ERROR: return "Error";
    case TMODE::ENTRY: return "Add a new entry";
    case TMODE::PROGRESS: return "Progress";
    case TMODE::TEXTINFO: return "Text View";
    case TMODE::COLOR: return "Select a colour";
    case TMODE::PASSWORD: return "Password";
    case TMODE::LIST: return "Select items from the list";
    case TMODE::SCALE: return "Adjust the scale value";
    case TMODE::CALENDAR: return "Calendar selection";
    case TMODE::FORMS: return "Forms dialog";
    case TMODE::NOTIFICATION: return "Notification";
    case TMODE::FILE: break;  // by its kind: see file_title
    case TMODE::NONE: break;
  }
  return "";
}

std::string file_title(const TOPTIONS& o) {
  return o.DIRECTORY ? "Choose directory" : o.SAVE ? "Save file" : "Select a file";
}

std::string title_of(const TOPTIONS& o) {
  if (!o.TITLE.empty()) return o.TITLE;
  return o.MODE == TMODE::FILE ? file_title(o) : default_title(o.MODE);
}

// The message dialogs: the kind's icon at the top left, the text beside it,
// the buttons under both at the right.
struct TMESSAGELAYOUT {
  TTEXTBLOCK LINES;
  std::vector<TROWBUTTON> ROW;
  int32_t WIDTH, HEIGHT;  // outer, as TSCREEN and open_window take it
  int32_t TEXTTOP, ROWTOP;
};

constexpr int32_t QUESTIONBUTTON = 58, MESSAGEBUTTON = 60;  // least button extents
constexpr int32_t ICONAT = 12, ICONSIZE = 32, TEXTLEFT = 56, EDGE = 12, BUTTONHEIGHT = 18;

// Yes and No (with --default-cancel No is bold; --switch leaves only the
// extras), or OK.
std::vector<TROWBUTTON> message_row(const TOPTIONS& o) {
  if (o.MODE != TMODE::QUESTION) return ok_cancel_row(o, false);
  std::vector<TROWBUTTON> row = extra_buttons(o);
  if (o.SWITCH) return row;
  row.push_back({o.OKLABEL.empty() ? "Yes" : o.OKLABEL, STATUS_OK, !o.DEFAULTCANCEL});
  row.push_back({o.CANCELLABEL.empty() ? "No" : o.CANCELLABEL, STATUS_CANCEL, o.DEFAULTCANCEL});
  return row;
}

TIMAGE message_icon(const TOPTIONS& o) {
  switch (ICONOF(o)) {
    case TICON::INFO: return theme::IMAGE("ICON_INFO");
    case TICON::WARNING: return theme::IMAGE("ICON_WARNING");
    case TICON::ERROR: return theme::IMAGE("ICON_ERROR");
    case TICON::PASSWORD: return theme::IMAGE("ICON_PASSWORD");
    case TICON::QUESTION: break;
  }
  return ICON_ASK;
}

int32_t least_button(const TOPTIONS& o) { return o.MODE == TMODE::QUESTION ? QUESTIONBUTTON : MESSAGEBUTTON; }

// Sizes the dialog around lines and row; a text of one or two lines is
// centred beside the icon.
void place_message(TMESSAGELAYOUT& l, int32_t least) {
  constexpr int32_t LEASTWIDTH = 220;
  const int32_t h = std::max(l.LINES.HEIGHT, TEXTLINEHEIGHT);  // no text: as high as a line
  l.TEXTTOP = ICONAT + std::max(0, (ICONSIZE - h) / 2) + 2;
  l.ROWTOP = std::max(ICONAT + ICONSIZE, l.TEXTTOP + h) + EDGE;
  const int32_t width =
      std::max({TEXTLEFT + l.LINES.WIDTH + EDGE + 4, 2 * EDGE + row_width(l.ROW, least), LEASTWIDTH});
  l.WIDTH = width + 2 * WINFRAME;
  l.HEIGHT = l.ROWTOP + BUTTONHEIGHT + EDGE + WINCLIENTTOP + WINFRAME;
}

TMESSAGELAYOUT message_layout(const TOPTIONS& o) {
  TMESSAGELAYOUT l;
  l.ROW = message_row(o);
  // With --width the lines fill the dialog's width (place_message's sides).
  const int32_t sides = TEXTLEFT + EDGE + 4 + 2 * WINFRAME;
  l.LINES = layout_text(o.TEXT, o.WIDTH > 0 ? std::max(o.WIDTH - sides, 40) : NATURALWIDTH, TEXTSHOWOF(o));
  place_message(l, least_button(o));
  return l;
}

TDIALOG build_message(const TOPTIONS& o, const TMESSAGELAYOUT& l) {
  TDIALOG d;
  d.H = open_window(l.WIDTH, l.HEIGHT, title_of(o), WF_CLOSE);
  if (d.H == 0) return d;
  WIN[d.H].ACTIVEOBJ = 0;
  const int32_t least = least_button(o);
  INSERT_START();
  // From the right edge, so a --width or a pop-up's frame moves the row along.
  insert_row(d, l.ROW, -EDGE - row_width(l.ROW, least), l.ROWTOP, l.ROWTOP + BUTTONHEIGHT - 1, least);
  if (o.MODE == TMODE::QUESTION) {
    d.QUESTIONKEYS = !o.SWITCH;
    d.RETURNSTATUS = o.SWITCH ? std::nullopt : std::optional<int>(o.DEFAULTCANCEL ? STATUS_CANCEL : STATUS_OK);
  }
  INSERT_ICON(ICONAT, ICONAT, message_icon(o));
  insert_lines(l.LINES, TEXTLEFT, l.TEXTTOP);
  INSERT_FINISH(d.H);
  return d;
}

// The entry and password dialogs: the prompt, the fields (each under its
// label, if any), OK and Cancel at the bottom right. Tab moves between the
// fields.
SHORTSTRING ENTRYVALUE;  // the field's variable; the password's
SHORTSTRING USERVALUE;   // --password --username: the user name

struct TFIELD {
  std::string LABEL;
  SHORTSTRING* VALUE;
  bool HIDDEN;
};

std::vector<TFIELD> fields_of(const TOPTIONS& o) {
  if (o.MODE != TMODE::PASSWORD) return {{"", &ENTRYVALUE, o.HIDETEXT}};
  if (!o.USERNAME) return {{"", &ENTRYVALUE, true}};
  return {{"Username:", &USERVALUE, false}, {"Password:", &ENTRYVALUE, true}};
}

// Where the fields start under a text of this height.
constexpr int32_t FIELDTOP(int32_t textheight) { return textheight == 0 ? 9 : 12 + textheight; }
constexpr int32_t FIELDHEIGHT = 17, FIELDGAP = 8, LABELROOM = TEXTLINEHEIGHT + 2;

// Where the fields end: the first field starts at top.
int32_t fields_bottom(const std::vector<TFIELD>& fields, int32_t top) {
  for (const TFIELD& f : fields) top += (f.LABEL.empty() ? 0 : LABELROOM) + FIELDHEIGHT + FIELDGAP;
  return top - FIELDGAP;
}

TDIALOG build_entry(const TOPTIONS& o, const TTEXTBLOCK& lines, int32_t width, int32_t height) {
  TDIALOG d;
  d.H = open_window(width, height, title_of(o), WF_CLOSE);
  if (d.H == 0) return d;
  d.EDITS = true;
  INSERT_START();
  insert_lines(lines, 7, 9);
  int32_t y = FIELDTOP(lines.HEIGHT);
  d.OWN = TDIALOG::TOWN::FIELDS;
  bool first = true;
  for (const TFIELD& f : fields_of(o)) {
    if (!f.LABEL.empty()) {
      INSERT_TEXT(7, y + 1, SHORTSTRING(f.LABEL), TEXTCOLOR, 0);
      y += LABELROOM;
    }
    INSERT_EDITBOX(7, y, -8, y + FIELDHEIGHT, f.VALUE, EF_STRING | (f.HIDDEN ? EF_PASSWORD : 0));
    d.LASTFIELD = {7, y, -8, y + FIELDHEIGHT};
    if (first) d.FIRSTFIELD = d.LASTFIELD;
    first = false;
    y += FIELDHEIGHT + FIELDGAP;
  }
  insert_row_right(d, ok_cancel_row(o, true), -21, -4);
  INSERT_FINISH(d.H);
  return d;
}

// The text viewer with OK.
void* TEXTBLOCK = nullptr;
int16_t TEXTFIRST = 0, TEXTLAST = 0;
bool TEXTCHECKED = false;  // the --checkbox
bool OKPRESSED = false;    // the OK that waits for it was pressed

void press_ok() { OKPRESSED = true; }
void ok_state(uint16_t& flags) {
  flags |= BF_BOLD;
  if (!TEXTCHECKED) flags |= OF_DISABLED;
}

// The row at the bottom right, OK last, enabled only as state says: it asks
// each time it is drawn or pressed.
void insert_row_waiting_ok(TDIALOG& d, std::vector<TROWBUTTON> row, TOBJSTATEPROC state) {
  constexpr int32_t LEAST = 60, RIGHT = -18, TOP = -21, BOTTOM = -4;
  const TROWBUTTON ok = row.back();
  row.pop_back();
  const int32_t e = button_extent(ok, LEAST);
  insert_row(d, row, RIGHT - e - BUTTONGAP - row_width(row, LEAST), TOP, BOTTOM, LEAST);
  INSERT_BUTTONACTIONEX(RIGHT - e, TOP, RIGHT, BOTTOM, SHORTSTRING(SAFELINE(ok.LABEL)), press_ok, state);
  d.OKOBJECT = last_object();
  d.BUTTONS.push_back({d.OKOBJECT, last_button(), STATUS_OK, ""});
  d.OKWAITS = true;
}

TDIALOG build_textinfo(const TOPTIONS& o, int32_t width, int32_t height) {
  TDIALOG d;
  d.H = open_window(width, height, title_of(o), WF_CLOSE);
  if (d.H == 0) return d;
  INSERT_START();
  const bool box = !o.CHECKBOX.empty();
  INSERT_TEXTFILE(7, 7, -8, box ? -52 : -30, TEXTBLOCK, TEXTFIRST, TEXTLAST, 0);
  std::vector<TROWBUTTON> row = ok_cancel_row(o, box || !o.CANCELLABEL.empty());
  if (box) {
    const SHORTSTRING label(SAFELINE(o.CHECKBOX));
    insert_focus_ring(d, 7, -44, 7 + 18 + text_width(label.view()), -30);
    INSERT_CHECKBOX(7, -44, TEXTCHECKED, label, 0);
    insert_row_waiting_ok(d, row, ok_state);
  } else {
    insert_row_right(d, row, -21, -4);
  }
  INSERT_FINISH(d.H);
  return d;
}

// The colour dialog: the colour selector (its arrow opens the palette grid
// with the picker behind "Other..."), the colour as text, OK and Cancel.
struct TCOLORSTATE {
  int16_t R = 0, G = 0, B = 0;
  std::vector<uint8_t> PALETTE;  // red, green, blue per entry
};
TCOLORSTATE COLOR;

// Eight rows of eight: greys, then eight hues from light to dark.
std::vector<uint8_t> make_palette() {
  constexpr uint8_t HUES[8][3] = {{230, 40, 40},  {240, 140, 30}, {240, 220, 40}, {60, 180, 60},
                                  {40, 190, 200}, {50, 90, 220},  {140, 70, 200}, {220, 60, 170}};
  constexpr int32_t SHADES[7] = {160, 100, 50, 0, -50, -100, -150};  // towards white (+) or black (-)
  std::vector<uint8_t> p;
  for (int32_t i = 0; i < 8; ++i)
    for (int32_t c = 0; c < 3; ++c) p.push_back(static_cast<uint8_t>(i * 255 / 7));
  for (int32_t shade : SHADES)
    for (const auto& hue : HUES)
      for (int32_t c = 0; c < 3; ++c) {
        const int32_t v = hue[c];
        p.push_back(static_cast<uint8_t>(shade >= 0 ? v + (255 - v) * shade / 255 : v * (255 + shade) / 255));
      }
  return p;
}

void draw_colortext(int32_t x1, int32_t y1, int32_t, int32_t) {
  ACTIVEFONT = 0;
  XFPRINTCLIP(x1, y1 + 3, SHORTSTRING(COLORTEXT({COLOR.R, COLOR.G, COLOR.B})), TEXTCOLOR);
}

// Space or Down on the selector opens the palette grid, as a press on its
// arrow does.
uint16_t COLORDIALOG = 0;
bool color_key(uint32_t key) {
  if (key != ' ' && key != SDLK_DOWN) return false;
  WINDOWFOCUS(COLORDIALOG, 134, 9, 148, 29);
  return true;
}

TDIALOG build_color(const TOPTIONS& o, int32_t width, int32_t height) {
  TDIALOG d;
  d.H = open_window(width, height, title_of(o), WF_CLOSE);
  if (d.H == 0) return d;
  COLORDIALOG = d.H;
  d.KEYS = color_key;
  INSERT_START();
  INSERT_TEXT(7, 12, "Colour:", TEXTCOLOR, 0);
  insert_focus_ring(d, 60, 9, 150, 29);
  INSERT_COLORSELECTOR(60, 9, 150, 29, COLOR.PALETTE.data(), static_cast<int32_t>(COLOR.PALETTE.size() / 3),
                       COLOR.R, COLOR.G, COLOR.B, 0);
  INSERT_USEROBJECT(160, 9, -8, 29, draw_colortext);
  insert_row_right(d, ok_cancel_row(o, true), -21, -4);
  INSERT_FINISH(d.H);
  return d;
}

// ------------------------------------------------------------ the loop

struct TRUNSTATE {
  const TTIMEOUT* TIMER;
};

int quit_status(const TRUNSTATE& s) { return s.TIMER->expired() ? STATUS_TIMEOUT : STATUS_CANCEL; }

// The answer a finished RUNWINDOW gave, if any.
std::optional<int> answer_of_run(const TDIALOG& d, uint32_t endkey) {
  if (!WIN[d.H].USED) return STATUS_CANCEL;  // its close button
  if (d.OKWAITS && OKPRESSED) return STATUS_OK;
  if (d.ACCEPTED && d.ACCEPTED()) return STATUS_OK;
  for (const TANSWERBUTTON& b : d.BUTTONS)
    if (LASTOBJECTCLICKED == b.OBJECT) {
      EXTRACHOSEN = b.PRINTS;
      return b.STATUS;
    }
  if (d.EDITS && (endkey == KEY_RETURN || endkey == KEY_ENTER)) return STATUS_OK;
  if (d.EDITS && endkey == KEY_ESCAPE) return STATUS_CANCEL;
  return std::nullopt;
}

// The button the keyboard focus rests on, if any.
const TANSWERBUTTON* focused_button(const TDIALOG& d) {
  for (const TANSWERBUTTON& b : d.BUTTONS)
    if (b.BUTTON != 0 && b.BUTTON == WIN[d.H].ACTIVEOBJ) return &b;
  return nullptr;
}

// Puts the focus ring on button at (or, at -1, on the dialog's own object).
void set_focus(const TDIALOG& d, int32_t at) {
  FOCUSAT = at;
  WIN[d.H].ACTIVEOBJ = at >= 0 ? d.BUTTONS[static_cast<size_t>(at)].BUTTON : 0;
  OWNFOCUSED = at < 0 && d.OWN == TDIALOG::TOWN::OBJECT;
  REDRAWWINDOW(d.H);
}

// After a run of the window: an edit the user left by Tab goes on to the
// first button, by Shift+Tab (from the first field) to the last.
void after_edit(const TDIALOG& d) {
  if (EDITENDKEY != KEY_TAB || d.BUTTONS.empty()) return;
  const bool back = TABPRESSED == 2;
  TABPRESSED = 0;
  set_focus(d, back ? static_cast<int32_t>(d.BUTTONS.size()) - 1 : 0);
}

std::optional<int> run_window(const TDIALOG& d, const TRUNSTATE& s, const int32_t* field = nullptr);

// Tab and Shift+Tab: the dialog's own object, then the buttons in turn, and
// round (a dialog without one goes round the buttons from none). Reaching
// the fields edits them; the edit may answer.
std::optional<int> move_focus(const TDIALOG& d, const TRUNSTATE& s, bool back) {
  const auto n = static_cast<int32_t>(d.BUTTONS.size());
  if (n == 0) return std::nullopt;
  const bool own = d.OWN != TDIALOG::TOWN::NONE;
  int32_t at = FOCUSAT;
  if (back) at = at < 0 ? n - 1 : at == 0 && own ? -1 : (at + n - 1) % n;
  else at = at < 0 ? 0 : at == n - 1 && own ? -1 : (at + 1) % n;
  set_focus(d, at);
  if (at >= 0 || d.OWN != TDIALOG::TOWN::FIELDS) return std::nullopt;
  const std::optional<int> a = run_window(d, s, back ? d.LASTFIELD.data() : d.FIRSTFIELD.data());
  if (!a) after_edit(d);
  return a;
}

std::optional<int> answer_of_key(const TDIALOG& d, uint32_t key) {
  const TANSWERBUTTON* focused = focused_button(d);
  if (focused && (key == KEY_RETURN || key == KEY_ENTER || key == ' ')) {  // the button with the ring
    if (d.OKWAITS && focused->OBJECT == d.OKOBJECT && !TEXTCHECKED) return std::nullopt;
    EXTRACHOSEN = focused->PRINTS;
    return focused->STATUS;
  }
  if (key == KEY_RETURN || key == KEY_ENTER) {  // the bold button
    if (d.OKWAITS && !TEXTCHECKED) return std::nullopt;
    return d.RETURNSTATUS;
  }
  if (key == KEY_ESCAPE) return STATUS_CANCEL;
  if (d.QUESTIONKEYS && key == KEY_Y) return STATUS_OK;
  if (d.QUESTIONKEYS && key == KEY_N) return STATUS_CANCEL;
  return std::nullopt;
}

// RUNWINDOW on the dialog and what came of it; with a field rectangle,
// the field is pressed without the mouse (the opening edit).
std::optional<int> run_window(const TDIALOG& d, const TRUNSTATE& s, const int32_t* field) {
  FIRSTENDKEY = 0;
  LASTOBJECTCLICKED = 0;
  OKPRESSED = false;
  EDITENDKEY = 0;
  if (field) WINDOWFOCUS(d.H, field[0], field[1], field[2], field[3]);
  else RUNWINDOW(d.H);
  if (os::APPQUIT) return quit_status(s);
  return answer_of_run(d, FIRSTENDKEY.load());
}

// Waits for the answer: presses go to the toolkit, Return and Escape (and y
// and n for a question) answer at once, a quit request is a close or the
// timeout.
int dialog_loop(const TDIALOG& d, const TRUNSTATE& s) {
  for (;;) {
    os::PROCESSMESSAGES();
    if (os::APPQUIT) return quit_status(s);
    if (os::MOUSEWHEEL != 0 && WINDOWINSIDE(os::MOUSEX, os::MOUSEY) == d.H) TEXTFILEWHEEL(d.H, os::MOUSEWHEEL);
    while (os::ISKEYPRESSED()) {
      uint32_t key, unicode, modifiers;
      char ch;
      os::GETKEYCODEEXT(key, unicode, modifiers, ch);
      if (key == KEY_TAB) {
        if (const auto a = move_focus(d, s, (modifiers & KMOD_SHIFT) != 0)) return *a;
        continue;
      }
      if (key == ' ' && d.OKWAITS && FOCUSAT < 0) {  // Space ticks the --checkbox
        TEXTCHECKED = !TEXTCHECKED;
        REDRAWWINDOWS();
        continue;
      }
      if (TEXTFILEKEY(d.H, key)) continue;  // the viewer's scrolling keys
      if (d.KEYS && FOCUSAT < 0 && d.KEYS(key)) {
        REDRAWWINDOWS();
        continue;
      }
      if (const auto a = answer_of_key(d, key)) return *a;
    }
    if (mouse::BUTTONNEWPRESS(1) && WINDOWINSIDE(os::MOUSEX, os::MOUSEY) == d.H) {
      if (FOCUSAT >= 0) set_focus(d, -1);  // a press takes the keyboard back to the dialog's own object
      if (const auto a = run_window(d, s)) return *a;
      after_edit(d);
    }
  }
}

// The dialog's window, opened and later closed whatever way the run ends.
struct TOPENED {
  TDIALOG D;
  ~TOPENED() { CLOSEWINDOW(D.H); }
};

int run_message(const TOPTIONS& o, const TTIMEOUT& timer) {
  TSCREEN screen;
  if (!screen.load_font()) return STATUS_ERROR;
  const TMESSAGELAYOUT l = message_layout(o);
  if (!screen.open(title_of(o), l.WIDTH, l.HEIGHT)) return STATUS_ERROR;
  TOPENED w{build_message(o, l)};
  if (w.D.H == 0) return STATUS_ERROR;
  REDRAWWINDOWS();
  return dialog_loop(w.D, {&timer});
}

int run_entry(const TOPTIONS& o, const TTIMEOUT& timer, std::string& output) {
  constexpr int32_t NATURAL = 340, SIDES = 22;
  TSCREEN screen;
  if (!screen.load_font()) return STATUS_ERROR;
  const int32_t width = o.WIDTH > 0 ? std::max(o.WIDTH, 160) : NATURAL;
  const bool password = o.MODE == TMODE::PASSWORD;
  const std::string prompt = password && o.TEXT.empty() ? "Type your password" : o.TEXT;
  const TTEXTBLOCK lines = layout_text(prompt, width - SIDES);
  const std::vector<TFIELD> fields = fields_of(o);
  const int32_t height =
      std::max(fields_bottom(fields, FIELDTOP(lines.HEIGHT)) + 1 + 10 + 21 + 4 + WINCLIENTTOP + WINFRAME, o.HEIGHT);
  ENTRYVALUE = password ? "" : SAFELINE(o.ENTRYTEXT);
  USERVALUE = "";
  // The line editor's context menu (eight rows) must open whole inside the window.
  constexpr int32_t EDITMENUROOM = 144;
  if (!screen.open(title_of(o), width, height, 0, EDITMENUROOM)) return STATUS_ERROR;
  TOPENED w{build_entry(o, lines, width, height)};
  if (w.D.H == 0) return STATUS_ERROR;
  REDRAWWINDOWS();
  const TRUNSTATE s{&timer};
  const int32_t top = FIELDTOP(lines.HEIGHT) + (fields.front().LABEL.empty() ? 0 : LABELROOM);
  const int32_t field[4] = {7, top, -8, top + FIELDHEIGHT};
  std::optional<int> a = run_window(w.D, s, field);  // the first field has the focus at once
  if (!a) after_edit(w.D);
  const int status = a ? *a : dialog_loop(w.D, s);
  if (status == STATUS_OK) output = (password && o.USERNAME ? USERVALUE.str() + "|" : "") + ENTRYVALUE.str() + "\n";
  return status;
}

// --editable: the text as its block holds it, in the text area; OK prints
// it as edited, byte for byte.
int run_textedit(const TOPTIONS& o, const TTIMEOUT& timer, int32_t width, int32_t height, std::string& output) {
  TTEXTEDIT edit;
  if (TEXTBLOCK != nullptr) {
    uint32_t length = 0;
    std::memcpy(&length, TEXTBLOCK, sizeof length);
    if (length > TEXTBLOCKHEADER) edit.TEXT.assign(static_cast<const char*>(TEXTBLOCK) + TEXTBLOCKHEADER, length - TEXTBLOCKHEADER);
  }
  edit.OPENED = catch_ending_signals;
  edit.QUITSTATUS = [&timer] { return quit_status({&timer}); };
  const int status = RUNTEXTEDIT(o, title_of(o), width, height, edit);
  if (status == STATUS_OK) output = edit.TEXT;
  EXTRACHOSEN = edit.EXTRA;
  return status;
}

int run_textinfo(const TOPTIONS& o, const TTIMEOUT& timer, std::string& output) {
  const int32_t width = o.WIDTH > 0 ? std::max(o.WIDTH, 160) : 480;
  const int32_t height = o.HEIGHT > 0 ? std::max(o.HEIGHT, 100) : 360;
  if (o.EDITABLE) return run_textedit(o, timer, width, height, output);
  TSCREEN screen;
  if (!screen.load_font() || !screen.open(title_of(o), width, height)) return STATUS_ERROR;
  TOPENED w{build_textinfo(o, width, height)};
  if (w.D.H == 0) return STATUS_ERROR;
  REDRAWWINDOWS();
  return dialog_loop(w.D, {&timer});
}

int run_color(const TOPTIONS& o, const TTIMEOUT& timer, std::string& output) {
  // Room below and beside the dialog for the palette grid and the picker.
  constexpr int32_t LEASTWIDTH = 320, LEASTHEIGHT = 300;
  const int32_t width = o.WIDTH > 0 ? std::max(o.WIDTH, 260) : 280;
  const int32_t height = o.HEIGHT > 0 ? std::max(o.HEIGHT, 90) : 90;
  const TRGB8 start = o.COLOR.value_or(TRGB8{255, 255, 255});
  COLOR.R = static_cast<int16_t>(start.R), COLOR.G = static_cast<int16_t>(start.G),
  COLOR.B = static_cast<int16_t>(start.B);
  COLOR.PALETTE = make_palette();
  TSCREEN screen;
  if (!screen.load_font() || !screen.open(title_of(o), width, height, LEASTWIDTH, LEASTHEIGHT)) return STATUS_ERROR;
  TOPENED w{build_color(o, width, height)};
  if (w.D.H == 0) return STATUS_ERROR;
  REDRAWWINDOWS();
  const int status = dialog_loop(w.D, {&timer});
  if (status == STATUS_OK) output = COLORTEXT({COLOR.R, COLOR.G, COLOR.B}) + "\n";
  return status;
}

// --list --editable: F2 edits the cursor row's printed cell in a line
// editor laid over it; Escape drops the change, Return or anything else that
// ends the edit keeps it.
constexpr uint32_t KEY_F2 = SDLK_F2;
SHORTSTRING CELLVALUE;
uint16_t LISTWINDOW = 0;

void edit_list_cell() {
  TLISTCELL cell;
  if (!LISTCELL(cell)) return;
  REDRAWWINDOW(LISTWINDOW);  // the cell scrolled into view
  CELLVALUE = short_text(cell.TEXT);
  uint16_t h = OPENWINDOW(cell.X1, cell.Y1, cell.X2, cell.Y2, "", WF_NOFRAME);
  if (h == 0) return;
  INSERT_START();
  INSERT_EDITBOX(0, 0, -1, -1, &CELLVALUE, EF_STRING);
  INSERT_FINISH(h);
  REDRAWWINDOW(h);
  FIRSTENDKEY = 0;
  WINDOWFOCUS(h, 0, 0, -1, -1);
  const bool keep = !os::APPQUIT && FIRSTENDKEY.load() != KEY_ESCAPE;
  CLOSEWINDOW(h);
  SETACTIVEWINDOW(LISTWINDOW);
  if (keep) LISTSETCELL(cell, CELLVALUE.str());
}

bool editable_list_key(uint32_t key) {
  if (key != KEY_F2) return LISTKEY(key);
  edit_list_cell();
  return true;
}

// The list dialog: the text, the list box (movdialog_list.cpp), the row
// of buttons.
int run_list(const TOPTIONS& o, const TTIMEOUT& timer, std::string& output) {
  TSCREEN screen;
  if (!screen.load_font()) return STATUS_ERROR;
  TLISTMODEL list = MAKELIST(o, o.CELLS);
  const TLISTSIZE box = LISTSIZE(list, o);
  const std::vector<TROWBUTTON> row = ok_cancel_row(o, true);
  const int32_t least = std::max({box.WIDTH + 14, row_width(row, 60) + 30, 300});
  const int32_t width = std::min(std::max(o.WIDTH, least), 1000);
  const TTEXTBLOCK lines = layout_text(o.TEXT, width - 22);
  const int32_t top = FIELDTOP(lines.HEIGHT);
  const int32_t height = std::max(top + box.HEIGHT + 8 + 21 + 4 + WINCLIENTTOP + WINFRAME, o.HEIGHT);
  if (!screen.open(title_of(o), width, height)) return STATUS_ERROR;
  TOPENED w{};
  w.D.H = open_window(width, height, title_of(o), WF_CLOSE);
  if (w.D.H == 0) return STATUS_ERROR;
  w.D.KEYS = o.EDITABLE ? editable_list_key : LISTKEY;
  w.D.ACCEPTED = LISTACCEPTED;
  LISTWINDOW = w.D.H;
  INSERT_START();
  insert_lines(lines, 7, 9);
  insert_focus_ring(w.D, 7, top, -8, -30);
  INSERT_LIST(w.D.H, 7, top, -8, -30);
  insert_row_right(w.D, row, -21, -4);
  INSERT_FINISH(w.D.H);
  REDRAWWINDOWS();
  const int status = dialog_loop(w.D, {&timer});
  if (status == STATUS_OK) output = LISTANSWER(list, o.SEPARATOR) + "\n";
  return status;
}

// The scale dialog: the text, the slider (movdialog_scale.cpp), OK and
// Cancel.
int run_scale(const TOPTIONS& o, const TTIMEOUT& timer, std::string& output) {
  constexpr int32_t SLIDERHEIGHT = 20;
  TSCREEN screen;
  if (!screen.load_font()) return STATUS_ERROR;
  TSCALEMODEL scale = MAKESCALE(o);
  const std::vector<TROWBUTTON> row = ok_cancel_row(o, true);
  const int32_t width = std::max({o.WIDTH, row_width(row, 60) + 30, 300});
  const TTEXTBLOCK lines = layout_text(o.TEXT.empty() ? "Adjust the slider value" : o.TEXT, width - 22);
  const int32_t top = FIELDTOP(lines.HEIGHT);
  const int32_t height = std::max(top + SLIDERHEIGHT + 12 + 21 + 4 + WINCLIENTTOP + WINFRAME, o.HEIGHT);
  if (!screen.open(title_of(o), width, height)) return STATUS_ERROR;
  TOPENED w{};
  w.D.H = open_window(width, height, title_of(o), WF_CLOSE);
  if (w.D.H == 0) return STATUS_ERROR;
  w.D.KEYS = SCALEKEY;
  INSERT_START();
  insert_lines(lines, 7, 9);
  insert_focus_ring(w.D, 7, top, -8, top + SLIDERHEIGHT - 1);
  INSERT_SCALE(scale, 7, top, -8, top + SLIDERHEIGHT - 1);
  insert_row_right(w.D, row, -21, -4);
  INSERT_FINISH(w.D.H);
  REDRAWWINDOWS();
  const int status = dialog_loop(w.D, {&timer});
  if (status == STATUS_OK) output = std::to_string(scale.VALUE) + "\n";
  return status;
}

// ------------------------------------------------------ --file-selection
// The toolkit's chooser dialogs, opened again until their answer names what
// was asked for: a folder typed or double-clicked in the file chooser is
// opened, and a name that cannot be taken leaves the dialog up.

constexpr int32_t CHOOSERWIDTH = 301, CHOOSERHEIGHT = 283;  // the file chooser's least outer size
constexpr int32_t TREEWIDTH = 200;                          // its advanced view's extra width
constexpr int32_t FOLDERSWIDTH = 260, FOLDERSHEIGHT = 280;  // the folder chooser

// The --file-filter choices, the first one chosen, or every file. The
// chooser lists by one pattern at a time: a filter of several patterns
// offers each of them under its name.
void offer_files(const std::vector<std::string>& filters) {
  std::fill(std::begin(FILEMASK), std::end(FILEMASK), uint8_t{0});
  uint8_t* cursor = FILEMASK;
  uint8_t* const end = FILEMASK + FM_MENUSIZE - SHORTSTRING::CAPACITY - 8;
  // A TAB in a menu item moves the description to the next 48-pixel column.
  for (const std::string& text : filters) {
    const TFILEFILTER f = PARSEFILTER(text);
    for (const std::string& pattern : f.PATTERNS) {
      const std::string item = SAFELINE(pattern) + "\t" + SAFELINE(f.NAME);
      if (cursor < end && pattern.find('/') == std::string::npos && item.size() <= SHORTSTRING::CAPACITY)
        GENERATEMENU(cursor, SHORTSTRING(item), 0);
    }
  }
  if (cursor == FILEMASK) GENERATEMENU(cursor, "*\tAll files", 0);
  FILEMASKOBJ = 1;
}

// Asks before an existing file is replaced, in the message dialogs' look:
// the whole path, Yes and No (y, n, Return, Escape); the dialog status.
int ask_replace(const std::string& path, const TRUNSTATE& s) {
  TOPTIONS q;
  q.MODE = TMODE::QUESTION;
  q.TITLE = "Message";
  TMESSAGELAYOUT l;
  l.LINES = PLAINBLOCK(REPLACEQUESTION(path, NATURALWIDTH, text_width));
  l.ROW = message_row(q);
  place_message(l, QUESTIONBUTTON);
  TOPENED w{build_message(q, l)};
  if (w.D.H == 0) return STATUS_CANCEL;
  REDRAWWINDOWS();
  return dialog_loop(w.D, s);
}

// The files a --multiple choice marked, as absolute paths in the list's
// order; the chooser's list is freed. None when it was no multiple choice.
std::vector<std::string> marked_files() {
  std::vector<std::string> paths;
  if (!MULTIPLEFILES) return paths;
  for (int32_t i = 0; FILES != nullptr && i < MAXFILE; ++i)
    if (FILES[i].MARKED != 0) {
      const TCHOICE c = RESOLVECHOICE(FILEPATH.str(), FILES[i].FULLNAME.str());
      if (c.KIND == TCHOICE::TKIND::FILE) paths.push_back(c.PATH);
    }
  FREEFILES();
  MULTIPLEFILES = false;
  return paths;
}

int run_file(const TOPTIONS& o, const TTIMEOUT& timer, std::string& output) {
  const TFILESTART start = FILESTART(o.FILENAME, o.SAVE, false);
  if (!start.OK) return STATUS_ERROR;
  // The chooser covers the display, wide enough for its advanced view's tree
  // (--width and --height make it larger).
  TSCREEN screen;
  if (!screen.load_font() || !screen.open(title_of(o), CHOOSERWIDTH + TREEWIDTH, CHOOSERHEIGHT)) return STATUS_ERROR;
  offer_files(o.FILEFILTERS);
  FILEPATH = SHORTSTRING(start.FOLDER);
  FILENAME = SHORTSTRING(start.NAME);
  REDRAWWINDOWS();
  const TRUNSTATE s{&timer};
  const SHORTSTRING caption(SAFELINE(title_of(o)));
  for (;;) {
    APP_FILEMANAGER(caption, o.MULTIPLE && !o.SAVE);
    if (const std::vector<std::string> marked = marked_files(); !marked.empty()) {
      for (size_t i = 0; i < marked.size(); ++i) output += (i > 0 ? o.SEPARATOR : "") + marked[i];
      output += "\n";
      return STATUS_OK;
    }
    if (os::APPQUIT) return quit_status(s);
    if (FILENAME.empty()) return STATUS_CANCEL;
    const TCHOICE c = RESOLVECHOICE(FILEPATH.str(), FILENAME.str());
    using K = TCHOICE::TKIND;
    if (c.KIND == K::FOLDER) {
      if (c.PATH.size() <= SHORTSTRING::CAPACITY) FILEPATH = SHORTSTRING(c.PATH);
      FILENAME = "";
      continue;
    }
    bool taken = c.KIND == K::NEWFILE ? o.SAVE : c.KIND == K::FILE && (!o.SAVE || ask_replace(c.PATH, s) == STATUS_OK);
    if (os::APPQUIT) return quit_status(s);  // also ends the question, with No
    if (taken) {
      output = c.PATH + "\n";
      return STATUS_OK;
    }
  }
}

int run_directory(const TOPTIONS& o, const TTIMEOUT& timer, std::string& output) {
  const TFILESTART start = FILESTART(o.FILENAME, false, true);
  if (!start.OK) return STATUS_ERROR;
  TSCREEN screen;
  if (!screen.load_font() || !screen.open(title_of(o), FOLDERSWIDTH, FOLDERSHEIGHT)) return STATUS_ERROR;
  REDRAWWINDOWS();
  const TRUNSTATE s{&timer};
  for (;;) {
    SHORTSTRING dir(start.FOLDER);
    APP_DIRECTORYMANAGER(dir, "", 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    if (os::APPQUIT) return quit_status(s);
    if (dir.empty()) return STATUS_CANCEL;
    // A typed folder may be relative (to the one shown first) or missing.
    const TCHOICE c = RESOLVECHOICE(start.FOLDER, dir.str());
    if (c.KIND == TCHOICE::TKIND::FOLDER) {
      output = c.PATH + "\n";
      return STATUS_OK;
    }
  }
}

// ------------------------------------------------------------ --progress
// The text and the bar (movdialog_progress.cpp) over the row of buttons;
// the script's lines are taken as they come, and drawn at most once a frame.

constexpr uint8_t EVENT_INPUT = SDL_NUMEVENTS - 1;
constexpr auto FRAME = std::chrono::milliseconds(16);       // the screen's pace
constexpr auto PULSEFRAME = std::chrono::milliseconds(40);  // the pulsing block's

// Wakes the main loop's pump from the reader thread; false when the event
// could not be posted (SDL's queue is full).
bool wake_pump() {
  SDL_Event e{};
  e.type = EVENT_INPUT;
  return os::POSTEVENT(e);
}

TPROGRESSMODEL* SHOWNPROGRESS = nullptr;  // what OK asks for its state

void progress_ok_state(uint16_t& flags) {
  flags |= BF_BOLD;
  if (!PROGRESSDONE(*SHOWNPROGRESS)) flags |= OF_DISABLED;
}

// zenity's --auto-kill: the script that runs the dialog is sent a hang-up.
// An orphaned dialog's parent is the system's first process, which is
// never signalled.
void kill_parent() {
  const pid_t parent = ::getppid();
  if (parent > 1) ::kill(parent, SIGHUP);
}

int progress_loop(const TOPTIONS& o, const TDIALOG& d, TPROGRESSMODEL& p, TPROGRESSINPUT& input,
                  const TRUNSTATE& s) {
  using Clock = std::chrono::steady_clock;
  bool changed = false;
  Clock::time_point drawn{}, pulsed = Clock::now();
  std::deque<std::string> lines;
  for (;;) {
    if (!p.ENDED) {
      const bool ended = input.take(lines);
      for (const std::string& line : lines) changed = PROGRESSINPUT(p, line) || changed;
      if (o.AUTOCLOSE && p.PERCENT >= 100) return STATUS_OK;
      if (ended) {
        PROGRESSEND(p);
        if (o.AUTOCLOSE) return STATUS_OK;
        changed = true;
      }
    }
    const bool pulsing = p.PULSATE && !p.ENDED;
    Clock::time_point now = Clock::now();
    if (pulsing && now - pulsed >= PULSEFRAME) {
      PROGRESSPULSE(p);
      pulsed = now;
      changed = true;
    }
    if (changed && now - drawn >= FRAME) {
      REDRAWWINDOW(d.H);
      drawn = now;
      changed = false;
    }
    if (changed || pulsing) {  // more to show soon: look at the input again then
      os::PROCESSMESSAGESNOWAIT();
      const Clock::time_point next = changed ? drawn + FRAME : pulsed + PULSEFRAME;
      std::this_thread::sleep_for(std::max(Clock::duration::zero(), next - Clock::now()));
    } else if (input.waiting() && !p.ENDED) {
      // Input came since it was taken, and its wake-up may be gone already:
      // a redraw can take waiting events from SDL's queue.
      os::PROCESSMESSAGESNOWAIT();
    } else {
      os::PROCESSMESSAGES();
    }
    if (os::APPQUIT) return quit_status(s);
    while (os::ISKEYPRESSED()) {
      uint32_t key, unicode, modifiers;
      char ch;
      os::GETKEYCODEEXT(key, unicode, modifiers, ch);
      if (key == KEY_TAB) {  // round the buttons: the dialog has no object of its own to type into
        move_focus(d, s, (modifiers & KMOD_SHIFT) != 0);
        continue;
      }
      if (key == KEY_ESCAPE) return STATUS_CANCEL;
      const TANSWERBUTTON* focused = focused_button(d);
      if (focused && (key == KEY_RETURN || key == KEY_ENTER || key == ' ')) {
        if (focused->OBJECT == d.OKOBJECT && !PROGRESSDONE(p)) continue;  // OK still disabled
        if (o.AUTOKILL && focused->OBJECT == d.CANCELOBJECT) kill_parent();
        EXTRACHOSEN = focused->PRINTS;
        return focused->STATUS;
      }
      if ((key == KEY_RETURN || key == KEY_ENTER) && PROGRESSDONE(p)) return STATUS_OK;
    }
    if (mouse::BUTTONNEWPRESS(1) && WINDOWINSIDE(os::MOUSEX, os::MOUSEY) == d.H) {
      if (changed) {  // the press acts on what the window shows
        REDRAWWINDOW(d.H);
        drawn = Clock::now();
        changed = false;
      }
      if (const auto a = run_window(d, s)) {
        if (o.AUTOKILL && d.CANCELOBJECT != 0 && LASTOBJECTCLICKED == d.CANCELOBJECT) kill_parent();
        return *a;
      }
    }
  }
}

int run_progress(const TOPTIONS& o, const TTIMEOUT& timer) {
  constexpr int32_t NATURAL = 340, SIDES = 22;
  TSCREEN screen;
  if (!screen.load_font()) return STATUS_ERROR;
  TPROGRESSMODEL p = MAKEPROGRESS(o);
  const std::vector<TROWBUTTON> row = ok_cancel_row(o, !o.NOCANCEL);
  const int32_t width = std::max({o.WIDTH, row_width(row, 60) + 30, o.WIDTH > 0 ? 200 : NATURAL});
  const auto lines = std::max<int32_t>(1, static_cast<int32_t>(PROGRESSLINES(p.TEXT, width - SIDES).size()));
  const int32_t top = 9, bottom = top + lines * TEXTLINEHEIGHT + 4 + PROGRESSBARHEIGHT - 1;
  const int32_t height = std::max(bottom + 1 + 12 + 21 + 4 + WINCLIENTTOP + WINFRAME, o.HEIGHT);
  if (!screen.open(title_of(o), width, height)) return STATUS_ERROR;
  TOPENED w{};
  w.D.H = open_window(width, height, title_of(o), WF_CLOSE);
  if (w.D.H == 0) return STATUS_ERROR;
  SHOWNPROGRESS = &p;
  INSERT_START();
  INSERT_PROGRESS(p, lines, 7, top, -8, bottom);
  insert_row_waiting_ok(w.D, row, progress_ok_state);
  INSERT_FINISH(w.D.H);
  REDRAWWINDOWS();
  TPROGRESSINPUT input(wake_pump);
  return progress_loop(o, w.D, p, input, {&timer});
}

// Standard input whole; false when it is larger than a file may be.
bool read_input(std::string& all) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    all.append(buffer, static_cast<size_t>(n));
    if (all.size() > static_cast<size_t>(TEXTFILELIMIT)) return false;
  }
}

// Standard input as a text block the viewer shows (--text-info without
// --filename).
bool read_input_text(void*& text) {
  std::string all;
  if (!read_input(all)) return false;
  const auto size = static_cast<int32_t>(all.size());
  os::HEAPALLOC(text, size + TEXTBLOCKHEADER);
  if (text == nullptr) return false;
  const uint32_t length = static_cast<uint32_t>(size) + TEXTBLOCKHEADER;
  std::memcpy(text, &length, sizeof length);
  std::memcpy(static_cast<char*>(text) + TEXTBLOCKHEADER, all.data(), all.size());
  return true;
}

}  // namespace

// ------------------------------------ for the dialogs of other files
// (movdialog_dialog.h)

struct TDISPLAY::TIMPL {
  TSCREEN SCREEN;
  bool CORNER = false;  // opened by open_corner, taken down here
  ~TIMPL() {
    if (!CORNER) return;
    theme::RELEASE();
    gravlin::EXITSCREENMODE();
    // The window goes with the video system: a program that shows one
    // notice after another (--listen) shows none between them.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};
TDISPLAY::TDISPLAY() : impl_(std::make_unique<TIMPL>()) {}
TDISPLAY::~TDISPLAY() = default;
bool TDISPLAY::load_font() { return impl_->SCREEN.load_font(); }
bool TDISPLAY::open(const std::string& caption, int32_t width, int32_t height) {
  return impl_->SCREEN.open(caption, width, height);
}
bool TDISPLAY::open_corner(const std::string& caption, int32_t width, int32_t height, int32_t gap) {
  // The desktop's size is known once the video system runs, before a window
  // is made; the window's place is read when it is made.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    const SDL_VideoInfo* v = SDL_GetVideoInfo();
    if (v != nullptr && v->current_w > width) {
      const std::string at = std::to_string(v->current_w - width - gap) + "," + std::to_string(gap);
      setenv("SDL_VIDEO_WINDOW_POS", at.c_str(), 1);
    }
  }
  const std::string shown = SAFELINE(caption);
  if (!gravlin::SETSCREENMODE(shown.c_str(), 0, 0, width, height, 0, 0, false)) return false;
  impl_->CORNER = true;
  theme::APPLY();
  return true;
}

void WAITFORPRESS(uint16_t h, int32_t seconds) {
  const TTIMEOUT timer(seconds);
  for (;;) {
    os::PROCESSMESSAGES();
    if (os::APPQUIT) return;
    while (os::ISKEYPRESSED())
      if (os::GETKEYCODE() == KEY_ESCAPE) return;
    if (mouse::BUTTONNEWPRESS(1) && WINDOWINSIDE(os::MOUSEX, os::MOUSEY) == h) return;
  }
}

TTEXTBLOCK DIALOGTEXT(const std::string& text, int32_t width) { return layout_text(text, width); }
int32_t TEXTWIDTH(std::string_view s) { return text_width(s); }
void INSERTTEXT(const TTEXTBLOCK& text, int32_t x, int32_t y) { insert_lines(text, x, y); }
int32_t BELOWTEXT(int32_t textheight) { return FIELDTOP(textheight); }
std::string TITLEOF(const TOPTIONS& o) { return title_of(o); }
uint16_t OPENDIALOGWINDOW(const TOPTIONS& o, int32_t width, int32_t height) {
  return open_window(width, height, title_of(o), WF_CLOSE);
}
int32_t BUTTONROOM() { return 8 + 21 + 4 + WINCLIENTTOP + WINFRAME; }
int32_t ROWWIDTH(const TOPTIONS& o) { return row_width(ok_cancel_row(o, true), 60); }

std::vector<TANSWER> INSERTOKCANCEL(const TOPTIONS& o) {
  TDIALOG d;
  insert_row_right(d, ok_cancel_row(o, true), -21, -4);
  std::vector<TANSWER> row;
  for (const TANSWERBUTTON& b : d.BUTTONS) row.push_back({b.OBJECT, b.STATUS, b.PRINTS, b.BUTTON});
  return row;
}

std::optional<TANSWER> ANSWEROF(uint16_t h, const std::vector<TANSWER>& row) {
  if (!WIN[h].USED) return TANSWER{0, STATUS_CANCEL, ""};
  for (const TANSWER& b : row)
    if (LASTOBJECTCLICKED == b.OBJECT) return b;
  return std::nullopt;
}

int QUITSTATUS(const TTIMEOUT& timer) { return quit_status({&timer}); }

bool TBUTTONFOCUS::move(uint16_t h, const std::vector<TANSWER>& row, uint32_t key, uint32_t modifiers) {
  const auto n = static_cast<int32_t>(row.size());
  if (key != KEY_TAB || n == 0) return false;
  if ((modifiers & KMOD_SHIFT) != 0) AT = AT < 0 ? n - 1 : AT - 1;
  else AT = AT == n - 1 ? -1 : AT + 1;
  WIN[h].ACTIVEOBJ = AT >= 0 ? row[static_cast<size_t>(AT)].BUTTON : 0;
  REDRAWWINDOW(h);
  return true;
}

void TBUTTONFOCUS::reset(uint16_t h) {
  if (AT < 0) return;
  AT = -1;
  WIN[h].ACTIVEOBJ = 0;
  REDRAWWINDOW(h);
}

const TANSWER* TBUTTONFOCUS::ringed(const std::vector<TANSWER>& row) const {
  return AT >= 0 && AT < static_cast<int32_t>(row.size()) ? &row[static_cast<size_t>(AT)] : nullptr;
}

int RUNDIALOG(const TOPTIONS& o) {
  const TTIMEOUT timer(o.TIMEOUT);
  CHOOSEROKLABEL = short_text(o.OKLABEL);
  CHOOSERCANCELLABEL = short_text(o.CANCELLABEL);
  REQUESTED = {o.WIDTH, o.HEIGHT};
  std::string output;
  int status = STATUS_ERROR;
  switch (o.MODE) {
    case TMODE::QUESTION:
    case TMODE::INFO:
    case TMODE::WARNING:
    case TMODE::ERROR: status = run_message(o, timer); break;
    case TMODE::ENTRY:
    case TMODE::PASSWORD: status = run_entry(o, timer, output); break;
    case TMODE::TEXTINFO: status = run_textinfo(o, timer, output); break;
    case TMODE::COLOR: status = run_color(o, timer, output); break;
    case TMODE::LIST: status = run_list(o, timer, output); break;
    case TMODE::SCALE: status = run_scale(o, timer, output); break;
    case TMODE::PROGRESS: status = run_progress(o, timer); break;
    case TMODE::CALENDAR: status = RUNCALENDAR(o, timer, output); break;
    case TMODE::FORMS: status = RUNFORMS(o, timer, output); break;
    case TMODE::NOTIFICATION: status = RUNNOTIFICATION(o); break;
    case TMODE::FILE: status = o.DIRECTORY ? run_directory(o, timer, output) : run_file(o, timer, output); break;
    default: break;
  }
  if (status == STATUS_CANCEL && !EXTRACHOSEN.empty()) output = EXTRACHOSEN + "\n";
  std::fputs(output.c_str(), stdout);
  std::fflush(stdout);
  return status;
}

// On SDL 1.2's compatibility library the window would be presented through
// OpenGL, which loads the system's whole GL stack (some 85 MB resident with
// Mesa's software rasteriser) to show a dialog of a few hundred pixels; its
// software renderer, without a texture under the window, shows the same
// pixels. The classic library reads neither setting; a user's own wins.
namespace {
void present_in_software() {
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}
}  // namespace

int RUN(int argc, const char* const* argv) {
  present_in_software();
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  TPARSED p = PARSEOPTIONS(args);
  if (!p.OK) {
    std::fprintf(stderr, "movdialog: %s\nTry movdialog --help.\n", p.ERROR.c_str());
    return STATUS_ERROR;
  }
  if (p.OPTIONS.HELP) {
    std::fputs(HELPTEXT().c_str(), stdout);
    return STATUS_OK;
  }
  if (p.OPTIONS.MODE == TMODE::LIST && p.OPTIONS.CELLS.empty()) {
    // Without cells as arguments, each line of standard input is one.
    std::string text;
    if (!read_input(text)) {
      std::fprintf(stderr, "movdialog: standard input is more than %d bytes\n", TEXTFILELIMIT);
      return STATUS_ERROR;
    }
    const std::string_view all = text;
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find('\n', at);
      if (end == std::string_view::npos) end = all.size();
      std::string_view cell = all.substr(at, end - at);
      if (!cell.empty() && cell.back() == '\r') cell.remove_suffix(1);
      p.OPTIONS.CELLS.emplace_back(cell);
      at = end + 1;
    }
  }
  if (p.OPTIONS.MODE == TMODE::TEXTINFO && p.OPTIONS.FILENAME.empty()) {
    if (!read_input_text(TEXTBLOCK)) {
      std::fprintf(stderr, "movdialog: standard input is more than %d bytes\n", TEXTFILELIMIT);
      return STATUS_ERROR;
    }
  } else if (p.OPTIONS.MODE == TMODE::TEXTINFO) {
    const std::string& name = p.OPTIONS.FILENAME;
    if (name.size() > SHORTSTRING::CAPACITY || !LOADTEXTFILE(SHORTSTRING(name), TEXTBLOCK)) {
      std::fprintf(stderr, "movdialog: cannot read the file \"%s\"\n", p.OPTIONS.FILENAME.c_str());
      return STATUS_ERROR;
    }
  }
  if (p.OPTIONS.MODE == TMODE::FILE) {
    const TFILESTART start = FILESTART(p.OPTIONS.FILENAME, p.OPTIONS.SAVE, p.OPTIONS.DIRECTORY);
    if (!start.OK) {
      std::fprintf(stderr, "movdialog: %s\n", start.ERROR.c_str());
      return STATUS_ERROR;
    }
  }
  const int status = RUNDIALOG(p.OPTIONS);
  RELEASETEXTFILE(TEXTBLOCK);
  reraise_ending_signal();
  return status;
}

}  // namespace movdialog

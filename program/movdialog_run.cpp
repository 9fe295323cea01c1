// movdialog's dialogs: the display, the windows in the toolkit's standard
// look, and the loops that turn clicks and keys into the exit status.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "program/movdialog.h"
#include "theme/theme.h"

namespace movdialog {

using namespace desktop;

namespace {

constexpr uint32_t KEY_RETURN = SDLK_RETURN, KEY_ENTER = SDLK_KP_ENTER, KEY_ESCAPE = SDLK_ESCAPE, KEY_Y = 'y',
                   KEY_N = 'n';
constexpr int32_t MARGIN = 12;        // desktop around the dialog
constexpr int32_t FRAMEROOM = 16;     // room for a skin's thicker frame
constexpr int32_t NATURALWIDTH = 420; // widest text line before wrapping, without --width
constexpr int32_t MAXLINES = 40;      // text lines a dialog shows; more end in "..."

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
      SDL_PushEvent(&quit);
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

// ------------------------------------------------------------ the display

// The font, a display just large enough for the dialog and the theme; the
// destructor takes it all down again.
class TSCREEN {
 public:
  // The font first: the dialog's size comes from its texts.
  bool load_font() {
    const SHORTSTRING font = FINDFONTFILE();
    if (font.empty() || !CACHETRUETYPEFONT(font)) {
      std::fprintf(stderr, "movdialog: cannot find the font file movra.fnt\n");
      return false;
    }
    font_ = true;
    ACTIVEFONT = 0;
    return true;
  }
  // A display for a dialog of this size; least: room the dialog's pop-ups
  // need around it.
  bool open(const std::string& caption, int32_t width, int32_t height, int32_t leastwidth = 0,
            int32_t leastheight = 0) {
    const std::string shown = SAFELINE(caption);
    if (!gravlin::SETSCREENMODE(shown.c_str(), 0, 0, std::max(width + 2 * MARGIN + FRAMEROOM, leastwidth),
                                std::max(height + 2 * MARGIN + FRAMEROOM, leastheight), 0, 0, false))
      return false;  // it has said why
    screen_ = true;
    theme::APPLY();
    SDL_SetEventFilter(key_watch);
    return true;
  }
  ~TSCREEN() {
    if (screen_) {
      SDL_SetEventFilter(nullptr);
      theme::RELEASE();
      gravlin::EXITSCREENMODE();
    }
    if (font_) RELEASEFONTCACHE();
  }

 private:
  bool font_ = false, screen_ = false;
};

int32_t text_width(std::string_view s) {
  ACTIVEFONT = 0;
  return XFGETTEXTLENGTH(SHORTSTRING(s));
}

// The text as lines no wider than width, at most MAXLINES of them.
std::vector<std::string> layout_text(const std::string& text, int32_t width) {
  if (text.empty()) return {};
  std::vector<std::string> lines = WRAPLINES(SPLITLINES(text), width, text_width);
  if (static_cast<int32_t>(lines.size()) > MAXLINES) {
    lines.resize(MAXLINES);
    lines.back() = "...";
  }
  return lines;
}

int32_t widest(const std::vector<std::string>& lines) {
  int32_t w = 0;
  for (const std::string& l : lines) w = std::max(w, text_width(l));
  return w;
}

// --------------------------------------------------------------- dialogs

// One open dialog: its window, and the object numbers of its answers.
struct TDIALOG {
  uint16_t H = 0;
  int32_t OKOBJECT = 0, CANCELOBJECT = 0;  // 0: the dialog has no such button
  bool QUESTIONKEYS = false;               // y and n answer too
  bool EDITS = false;                      // its field runs the line editor
};

// The number of the object inserted last: objects count from 1 in list
// order, and some INSERT routines add more than one record (an edit box its
// pointer area, a text file its scroll bar).
int32_t last_object() {
  int32_t n = 0;
  for (int32_t at = 0; at < TEMPPOS; at += OBJHEADER + READOBJHEADER(TEMPDATA + at).TAILSIZE) ++n;
  return n;
}

uint16_t open_window(int32_t width, int32_t height, const std::string& title, uint32_t flags) {
  int32_t x1, y1, x2, y2;
  CENTERWINDOW(width, height, x1, y1, x2, y2);
  return OPENWINDOW(x1, y1, x2, y2, SAFELINE(title), flags);
}

void insert_lines(const std::vector<std::string>& lines, int32_t x, int32_t y) {
  for (size_t i = 0; i < lines.size(); ++i) {
    INSERT_TEXT(x, y + TEXTLINEHEIGHT * static_cast<int32_t>(i), SHORTSTRING(lines[i]), TEXTCOLOR, 0);
  }
}

std::string default_title(TMODE m) {
  switch (m) {
    case TMODE::QUESTION: return "Question";
    case TMODE::INFO: return "Information";
    case TMODE::WARNING: return "Warning";
    case TMODE::ERROR: return "Error";
    case TMODE::ENTRY: return "Add a new entry";
    case TMODE::PROGRESS: return "Progress";
    case TMODE::TEXTINFO: return "Text";
    case TMODE::COLOR: return "Select a colour";
    case TMODE::NONE: break;
  }
  return "";
}

std::string title_of(const TOPTIONS& o) { return o.TITLE.empty() ? default_title(o.MODE) : o.TITLE; }

// The message dialogs in the look of the toolkit's query boxes: the question
// icon at the top left, the text beside it, the buttons centred under it.
struct TMESSAGELAYOUT {
  std::vector<std::string> LINES;
  int32_t WIDTH, HEIGHT;
};

TMESSAGELAYOUT message_layout(const TOPTIONS& o) {
  constexpr int32_t SIDES = 55, LEAST = 180;
  TMESSAGELAYOUT l;
  l.LINES = layout_text(o.TEXT, o.WIDTH > 0 ? std::max(o.WIDTH - SIDES, 40) : NATURALWIDTH);
  if (l.LINES.empty()) l.LINES.emplace_back();
  const auto n = static_cast<int32_t>(l.LINES.size());
  l.WIDTH = std::max({widest(l.LINES) + SIDES, LEAST, o.WIDTH});
  l.HEIGHT = std::max(57 + TEXTLINEHEIGHT * n, o.HEIGHT);
  return l;
}

TDIALOG build_message(const TOPTIONS& o, const TMESSAGELAYOUT& l) {
  TDIALOG d;
  d.H = open_window(l.WIDTH, l.HEIGHT, title_of(o), WF_CLOSE);
  if (d.H == 0) return d;
  WIN[d.H].ACTIVEOBJ = 0;
  const int32_t h = l.WIDTH / 2, top = l.HEIGHT - 43, bottom = l.HEIGHT - 26;
  INSERT_START();
  if (o.MODE == TMODE::QUESTION) {
    INSERT_BUTTON(h - 60, top, h - 2, bottom, "Yes", BF_BOLD);
    d.OKOBJECT = last_object();
    INSERT_BUTTON(h + 2, top, h + 60, bottom, "No", 0);
    d.CANCELOBJECT = last_object();
    d.QUESTIONKEYS = true;
  } else {
    INSERT_BUTTON(h - 30, top, h + 30, bottom, "OK", BF_BOLD);
    d.OKOBJECT = last_object();
  }
  INSERT_ICON(5, 5, ICON_ASK);
  insert_lines(l.LINES, 40, 12);
  INSERT_FINISH(d.H);
  return d;
}

// The entry dialog: the prompt, the field, OK and Cancel at the bottom right.
struct TENTRYSTATE {
  SHORTSTRING VALUE;
};
TENTRYSTATE ENTRY;

constexpr int32_t FIELDTOP(int32_t lines) { return lines == 0 ? 9 : 12 + TEXTLINEHEIGHT * lines; }

TDIALOG build_entry(const TOPTIONS& o, const std::vector<std::string>& lines, int32_t width, int32_t height) {
  TDIALOG d;
  d.H = open_window(width, height, title_of(o), WF_CLOSE);
  if (d.H == 0) return d;
  d.EDITS = true;
  INSERT_START();
  insert_lines(lines, 7, 9);
  const int32_t top = FIELDTOP(static_cast<int32_t>(lines.size()));
  INSERT_EDITBOX(7, top, -8, top + 17, &ENTRY.VALUE, EF_STRING | (o.HIDETEXT ? EF_PASSWORD : 0));
  INSERT_BUTTON(-78, -21, -18, -4, "OK", BF_BOLD);
  d.OKOBJECT = last_object();
  INSERT_BUTTON(-142, -21, -82, -4, "Cancel", 0);
  d.CANCELOBJECT = last_object();
  INSERT_FINISH(d.H);
  return d;
}

// The text viewer with OK.
void* TEXTBLOCK = nullptr;
int16_t TEXTFIRST = 0, TEXTLAST = 0;

TDIALOG build_textinfo(const TOPTIONS& o, int32_t width, int32_t height) {
  TDIALOG d;
  d.H = open_window(width, height, title_of(o), WF_CLOSE);
  if (d.H == 0) return d;
  INSERT_START();
  INSERT_TEXTFILE(7, 7, -8, -30, TEXTBLOCK, TEXTFIRST, TEXTLAST, 0);
  INSERT_BUTTON(-78, -21, -18, -4, "OK", BF_BOLD);
  d.OKOBJECT = last_object();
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

TDIALOG build_color(const TOPTIONS& o, int32_t width, int32_t height) {
  TDIALOG d;
  d.H = open_window(width, height, title_of(o), WF_CLOSE);
  if (d.H == 0) return d;
  INSERT_START();
  INSERT_TEXT(7, 12, "Colour:", TEXTCOLOR, 0);
  INSERT_COLORSELECTOR(60, 9, 150, 29, COLOR.PALETTE.data(), static_cast<int32_t>(COLOR.PALETTE.size() / 3),
                       COLOR.R, COLOR.G, COLOR.B, 0);
  INSERT_USEROBJECT(160, 9, -8, 29, draw_colortext);
  INSERT_BUTTON(-78, -21, -18, -4, "OK", BF_BOLD);
  d.OKOBJECT = last_object();
  INSERT_BUTTON(-142, -21, -82, -4, "Cancel", 0);
  d.CANCELOBJECT = last_object();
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
  if (d.OKOBJECT != 0 && LASTOBJECTCLICKED == d.OKOBJECT) return STATUS_OK;
  if (d.CANCELOBJECT != 0 && LASTOBJECTCLICKED == d.CANCELOBJECT) return STATUS_CANCEL;
  if (d.EDITS && (endkey == KEY_RETURN || endkey == KEY_ENTER)) return STATUS_OK;
  if (d.EDITS && endkey == KEY_ESCAPE) return STATUS_CANCEL;
  return std::nullopt;
}

std::optional<int> answer_of_key(const TDIALOG& d, uint32_t key) {
  if (key == KEY_RETURN || key == KEY_ENTER) return d.OKOBJECT != 0 ? STATUS_OK : STATUS_CANCEL;
  if (key == KEY_ESCAPE) return STATUS_CANCEL;
  if (d.QUESTIONKEYS && key == KEY_Y) return STATUS_OK;
  if (d.QUESTIONKEYS && key == KEY_N) return STATUS_CANCEL;
  return std::nullopt;
}

// RUNWINDOW on the dialog and what came of it; with a field rectangle,
// the field is pressed without the mouse (the opening edit).
std::optional<int> run_window(const TDIALOG& d, const TRUNSTATE& s, const int32_t* field = nullptr) {
  FIRSTENDKEY = 0;
  LASTOBJECTCLICKED = 0;
  if (field) WINDOWFOCUS(d.H, field[0], field[1], field[2], field[3]);
  else RUNWINDOW(d.H);
  if (os::APPQUIT) return quit_status(s);
  return answer_of_run(d, FIRSTENDKEY.load());
}

// Waits for the answer: presses go to the toolkit, Return and Escape (and y
// and n for a question) answer at once, a quit request is a close or the
// timeout. extra, when set, runs after every pass and may answer too.
int dialog_loop(const TDIALOG& d, const TRUNSTATE& s, const std::function<std::optional<int>()>& extra = {}) {
  for (;;) {
    os::PROCESSMESSAGES();
    if (os::APPQUIT) return quit_status(s);
    while (os::ISKEYPRESSED())
      if (const auto a = answer_of_key(d, os::GETKEYCODE())) return *a;
    if (mouse::BUTTONNEWPRESS(1) && WINDOWINSIDE(os::MOUSEX, os::MOUSEY) == d.H)
      if (const auto a = run_window(d, s)) return *a;
    if (extra)
      if (const auto a = extra()) return *a;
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
  const std::vector<std::string> lines = layout_text(o.TEXT, width - SIDES);
  const int32_t n = static_cast<int32_t>(lines.size());
  const int32_t height = std::max(FIELDTOP(n) + 18 + 10 + 21 + 4 + WINCLIENTTOP + WINFRAME, o.HEIGHT);
  ENTRY.VALUE = SAFELINE(o.ENTRYTEXT);
  if (!screen.open(title_of(o), width, height)) return STATUS_ERROR;
  TOPENED w{build_entry(o, lines, width, height)};
  if (w.D.H == 0) return STATUS_ERROR;
  REDRAWWINDOWS();
  const TRUNSTATE s{&timer};
  const int32_t field[4] = {7, FIELDTOP(n), -8, FIELDTOP(n) + 17};
  std::optional<int> a = run_window(w.D, s, field);  // the field has the focus at once
  const int status = a ? *a : dialog_loop(w.D, s);
  if (status == STATUS_OK) output = ENTRY.VALUE.str() + "\n";
  return status;
}

int run_textinfo(const TOPTIONS& o, const TTIMEOUT& timer) {
  const int32_t width = o.WIDTH > 0 ? std::max(o.WIDTH, 160) : 480;
  const int32_t height = o.HEIGHT > 0 ? std::max(o.HEIGHT, 100) : 360;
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

}  // namespace

namespace {
// Modes whose toolkit pieces this build lacks.
bool available(TMODE m) { return m != TMODE::PROGRESS; }
}  // namespace

int RUNDIALOG(const TOPTIONS& o) {
  const TTIMEOUT timer(o.TIMEOUT);
  std::string output;
  int status = STATUS_ERROR;
  switch (o.MODE) {
    case TMODE::QUESTION:
    case TMODE::INFO:
    case TMODE::WARNING:
    case TMODE::ERROR: status = run_message(o, timer); break;
    case TMODE::ENTRY: status = run_entry(o, timer, output); break;
    case TMODE::TEXTINFO: status = run_textinfo(o, timer); break;
    case TMODE::COLOR: status = run_color(o, timer, output); break;
    default: break;
  }
  std::fputs(output.c_str(), stdout);
  std::fflush(stdout);
  return status;
}

int RUN(int argc, const char* const* argv) {
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  const TPARSED p = PARSEOPTIONS(args);
  if (!p.OK) {
    std::fprintf(stderr, "movdialog: %s\nTry movdialog --help.\n", p.ERROR.c_str());
    return STATUS_ERROR;
  }
  if (p.OPTIONS.HELP) {
    std::fputs(HELPTEXT().c_str(), stdout);
    return STATUS_OK;
  }
  if (!available(p.OPTIONS.MODE)) {
    std::fprintf(stderr, "movdialog: this dialog is not available in this build\n");
    return STATUS_ERROR;
  }
  if (p.OPTIONS.MODE == TMODE::TEXTINFO) {
    const std::string& name = p.OPTIONS.FILENAME;
    if (name.size() > SHORTSTRING::CAPACITY || !LOADTEXTFILE(SHORTSTRING(name), TEXTBLOCK)) {
      std::fprintf(stderr, "movdialog: cannot read the file \"%s\"\n", p.OPTIONS.FILENAME.c_str());
      return STATUS_ERROR;
    }
  }
  const int status = RUNDIALOG(p.OPTIONS);
  RELEASETEXTFILE(TEXTBLOCK);
  return status;
}

}  // namespace movdialog

// The modal question dialogs: a text beside the question icon, a row of
// answer buttons, and a wait loop that ends when one of them is chosen.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/windows/windows.h"

namespace desktop {

namespace {

constexpr int32_t TEXTMARGIN = 55;    // icon column and right margin around the widest line
constexpr int32_t ROWMARGIN = 10;     // the window is this much wider than its button row at least
constexpr int32_t TEXTX = 40;
constexpr int32_t MAXBUTTONS = 4;
constexpr char LINEBREAK = ';';
constexpr char DISABLEDMARK = '#';

// A button's extent measured from half the window's width, and the key that
// chooses it as well (0: none).
struct TQUERYBUTTON {
  int32_t FROM, TO;
  uint32_t KEY;
};

constexpr TQUERYBUTTON YESNO[] = {{-60, -2, 'y'}, {2, 60, 'n'}};
constexpr TQUERYBUTTON YESNOCANCEL[] = {{-94, -34, 'y'}, {-30, 30, 'n'}, {34, 94, 'c'}};
constexpr TQUERYBUTTON YESNOALLCANCEL[] = {{-127, -67, 'y'}, {-62, -2, 'n'}, {2, 62, 'a'}, {67, 127, 'c'}};
constexpr TQUERYBUTTON THREELABELS[] = {{-95, -35, 0}, {-30, 30, 0}, {35, 95, 0}};
constexpr TQUERYBUTTON ONLYOK[] = {{-30, 30, 'o'}};

// One dialog as it is laid out and run. Answers are button numbers from 1;
// the last button is the one a quit request chooses (No or Cancel).
struct TQUERY {
  std::span<const TQUERYBUTTON> BUTTONS;
  std::array<SHORTSTRING, MAXBUTTONS> LABELS, HELPS;
  bool FIRSTDISABLED = false;
  bool BUBBLES = true;   // the wait loop shows bubble help
  bool MULTILINE = true; // ";" ends a line; else the text is one line, ";" included
  bool ESCAPE = true;    // Escape chooses the last button (No or Cancel)
  bool RETURN = false;   // Return chooses the first button (a message's OK)
  std::array<SHORTSTRING, QUERYLINES> LINES;
  int32_t LINECOUNT = 0;
  uint32_t TEXTCOLOUR = 0;
  int32_t W = 0, HEIGHT = 0;
  int32_t TEXTY = 0, BUTTONY1 = 0, BUTTONY2 = 0;
};

// A ";" ends a line; one at the very end adds no empty line. Lines past the
// last one the layout holds are left out.
void split_lines(TQUERY& q, std::string_view text) {
  q.LINECOUNT = 0;
  for (;;) {
    const size_t end = text.find(LINEBREAK);
    if (q.LINECOUNT < QUERYLINES) q.LINES[q.LINECOUNT++] = SHORTSTRING(text.substr(0, end));
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
    if (text.empty()) return;
  }
}

// Window size, text rows and button row in font 0. The window is never
// narrower than its button row, so no button reaches past its sides.
void lay_out(TQUERY& q, const SHORTSTRING& text) {
  ACTIVEFONT = 0;
  if (q.MULTILINE) {
    split_lines(q, text.view());
    q.HEIGHT = 57 + TEXTLINEPITCH * q.LINECOUNT;
    q.TEXTY = 12;
    q.BUTTONY1 = 14 + TEXTLINEPITCH * q.LINECOUNT;
    q.BUTTONY2 = 31 + TEXTLINEPITCH * q.LINECOUNT;
    q.TEXTCOLOUR = TEXTCOLOR;
  } else {
    q.LINES[0] = text;
    q.LINECOUNT = 1;
    q.HEIGHT = 74;
    q.TEXTY = 13;
    q.BUTTONY1 = 31;
    q.BUTTONY2 = 48;
    q.TEXTCOLOUR = 0;
  }
  int32_t widest = 0;
  for (int32_t i = 0; i < q.LINECOUNT; ++i) widest = std::max(widest, XFGETTEXTLENGTH(q.LINES[i]));
  const int32_t row = q.BUTTONS.back().TO - q.BUTTONS.front().FROM + 1;
  q.W = std::max(widest + TEXTMARGIN, row + ROWMARGIN);
}

void insert_objects(const TQUERY& q) {
  const int32_t half = q.W / 2;
  INSERT_START();
  for (size_t i = 0; i < q.BUTTONS.size(); ++i) {
    const TQUERYBUTTON& b = q.BUTTONS[i];
    const uint16_t flags = (i == 0 && q.FIRSTDISABLED) ? OF_DISABLED : 0;
    INSERT_BUTTON(half + b.FROM, q.BUTTONY1, half + b.TO, q.BUTTONY2, q.LABELS[i], flags);
  }
  for (size_t i = 0; i < q.BUTTONS.size(); ++i) {
    const TQUERYBUTTON& b = q.BUTTONS[i];
    if (!q.HELPS[i].empty()) INSERT_BUBBLEHELP(half + b.FROM, q.BUTTONY1, half + b.TO, q.BUTTONY2, q.HELPS[i]);
  }
  INSERT_ICON(5, 5, ICON_ASK);
  for (int32_t i = 0; i < q.LINECOUNT; ++i)
    INSERT_TEXT(TEXTX, q.TEXTY + TEXTLINEPITCH * i, q.LINES[i], q.TEXTCOLOUR, 0);
}

// State of the wait loop. The bubble counter measures how long the pointer
// has rested: it starts again when the pointer moves or a bubble was shown,
// so a tip appears after about a second at rest.
struct TWAIT {
  uint16_t H;
  uint8_t ANSWER;
  int32_t RESTX, RESTY;
  bool RESTART;
};

void before_pump(TWAIT& w) {
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  if (w.RESTART || mx != w.RESTX || my != w.RESTY) {
    os::RESETBUBBLEHELP();
    w.RESTX = mx, w.RESTY = my;
    w.RESTART = false;
  }
  CHECK_WIN_CURSOR(true);
}

// A dialog whose window the program closed while it waited ends as a
// cancel; the handle is forgotten, as its slot may be taken again.
bool still_open(TWAIT& w) {
  if (WIN[w.H].USED) return true;
  w.H = 0;
  return false;
}

// One pass after the pump; false once an answer is chosen.
bool wait_pass(const TQUERY& q, TWAIT& w) {
  if (q.BUBBLES && os::APPBUBBLEHELP) {
    CHECK_BUBBLE_HELP();
    w.RESTART = true;
    // The press or key that closed the bubble is handled in this pass:
    // waiting in the pump first would lose a click released meanwhile.
    if (os::APPQUIT) return true;
  }
  DESKTOPBACKPROC();
  if (!still_open(w)) return false;
  const auto buttons = static_cast<uint16_t>(q.BUTTONS.size());
  if (mouse::BUTTONNEWPRESS(1)) {
    RUNWINDOW(w.H);
    if (!still_open(w)) return false;
    if (LASTOBJECTCLICKED >= 1 && LASTOBJECTCLICKED <= buttons) {
      w.ANSWER = static_cast<uint8_t>(LASTOBJECTCLICKED);
      return false;
    }
  }
  // Keys that answer nothing are dropped, so none is left for the program.
  if (os::ISKEYPRESSED()) {
    const uint32_t key = os::GETKEYCODE();
    if (q.ESCAPE && detail::answer_key(key) == detail::TANSWERKEY::CANCEL) {
      w.ANSWER = static_cast<uint8_t>(buttons);
      return false;
    }
    if (q.RETURN && detail::answer_key(key) == detail::TANSWERKEY::ACCEPT) {
      w.ANSWER = 1;
      return false;
    }
    for (uint16_t i = 0; i < buttons; ++i) {
      if (q.BUTTONS[i].KEY == 0 || q.BUTTONS[i].KEY != key) continue;
      w.ANSWER = static_cast<uint8_t>(i + 1);
      return false;
    }
  }
  return true;
}

// Opens, runs and closes the dialog; the answer's button number.
uint8_t run(TQUERY& q, const SHORTSTRING& text) {
  const uint32_t cursor = os::CURSORLOCKED ? os::ACTIVECURSOR : 0;
  if (os::CURSORLOCKED) os::SETCURSOR_UNLOCK();
  os::SETCURSOR(1);

  lay_out(q, text);
  const auto cancel = static_cast<uint8_t>(q.BUTTONS.size());
  int32_t x1, y1, x2, y2;
  CENTERWINDOW(q.W, q.HEIGHT, x1, y1, x2, y2);
  const uint16_t h = OPENWINDOW(x1, y1, x2, y2, "Message", 0);
  TWAIT w{h, cancel, 0, 0, true};
  if (h != 0) {
    WIN[h].ACTIVEOBJ = 0;  // no button starts with the keyboard focus
    insert_objects(q);
    INSERT_FINISH(h);
    REDRAWWINDOWEX(h);
    // Presses made before the dialog was shown are not answers.
    mouse::BUTTONNEWPRESS(1);
    before_pump(w);
    detail::modal_loop([&] {
      if (!wait_pass(q, w)) return false;
      before_pump(w);
      return true;
    });
    CLOSEWINDOW(w.H);
  }

  if (cursor != 0) {
    os::SETCURSOR(cursor);
    os::SETCURSOR_LOCK();
  }
  return w.ANSWER;
}

// A QUERY4 label: the part before the first ";" goes on the button, the
// rest is its bubble help.
void split_label(const SHORTSTRING& label, SHORTSTRING& caption, SHORTSTRING& help) {
  const std::string_view s = label.view();
  const size_t at = s.find(LINEBREAK);
  caption = s.substr(0, at);
  help = at == std::string_view::npos ? std::string_view() : s.substr(at + 1);
}

}  // namespace

bool QUERY(const SHORTSTRING& text) {
  TQUERY q;
  q.BUTTONS = YESNO;
  q.LABELS = {"Yes", "No"};
  return run(q, text) == 1;
}

uint8_t QUERY2(const SHORTSTRING& text) {
  TQUERY q;
  q.BUTTONS = YESNOCANCEL;
  q.LABELS = {"Yes", "No", "Cancel"};
  q.MULTILINE = false;
  return run(q, text);
}

uint8_t QUERY3(const SHORTSTRING& text) {
  TQUERY q;
  q.BUTTONS = YESNOALLCANCEL;
  q.LABELS = {"Yes", "No", "No to all", "Cancel"};
  q.MULTILINE = false;
  q.BUBBLES = false;
  return run(q, text);
}

void NOTICE(const SHORTSTRING& text) {
  TQUERY q;
  q.BUTTONS = ONLYOK;
  q.LABELS = {"OK"};
  q.RETURN = true;
  run(q, text);
}

uint8_t QUERY4(const SHORTSTRING& text, const SHORTSTRING& label1, const SHORTSTRING& label2,
               const SHORTSTRING& label3) {
  TQUERY q;
  q.BUTTONS = THREELABELS;
  q.ESCAPE = false;  // the caller's buttons: none is known to be a cancel
  const SHORTSTRING* labels[] = {&label1, &label2, &label3};
  for (int i = 0; i < 3; ++i) split_label(*labels[i], q.LABELS[i], q.HELPS[i]);
  if (!q.LABELS[0].empty() && q.LABELS[0][0] == DISABLEDMARK) {
    q.LABELS[0] = q.LABELS[0].view().substr(1);
    q.FIRSTDISABLED = true;
  }
  return run(q, text);
}

}  // namespace desktop

// The pieces of movdialog_run.cpp that the dialogs kept in files of their own
// (calendar, forms, notification) build with: the display, texts laid out,
// the row of buttons and how a press or key answers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program/movdialog.h"
#include "program/movdialog_markup.h"

namespace movdialog {

class TTIMEOUT;  // --timeout's clock (movdialog_run.cpp)

// The font, the display and the theme of one dialog, taken down again when
// it goes.
class TDISPLAY {
 public:
  TDISPLAY();
  ~TDISPLAY();
  TDISPLAY(const TDISPLAY&) = delete;
  TDISPLAY& operator=(const TDISPLAY&) = delete;
  bool load_font();  // first: sizes come from the texts
  bool open(const std::string& caption, int32_t width, int32_t height);
  // A display of exactly this size in the screen's top right corner, gap
  // pixels from its edges.
  bool open_corner(const std::string& caption, int32_t width, int32_t height, int32_t gap);

 private:
  struct TIMPL;
  std::unique_ptr<TIMPL> impl_;
};

// The text, its markup read, broken into lines no wider than width.
TTEXTBLOCK DIALOGTEXT(const std::string& text, int32_t width);
int32_t TEXTWIDTH(std::string_view s);
// Inserts the text's lines from (x, y), one under the other.
void INSERTTEXT(const TTEXTBLOCK& text, int32_t x, int32_t y);
// Where what follows a text this many pixels high starts.
int32_t BELOWTEXT(int32_t textheight);
// The dialog's title: --title or the mode's own.
std::string TITLEOF(const TOPTIONS& o);
// Opens the dialog's window of this outer size, centred; 0 when it could not.
uint16_t OPENDIALOGWINDOW(const TOPTIONS& o, int32_t width, int32_t height);
// The height the row of buttons takes at the bottom, frame included.
int32_t BUTTONROOM();

// The row of --extra-button buttons, Cancel and OK at the bottom right, as
// the other dialogs have it; ROWWIDTH is its width.
struct TANSWER {
  int32_t OBJECT = 0;
  int STATUS = STATUS_CANCEL;
  std::string PRINTS;  // what an extra button prints
  int16_t BUTTON = 0;  // its number among the window's buttons (the focus ring's)
};
int32_t ROWWIDTH(const TOPTIONS& o);
std::vector<TANSWER> INSERTOKCANCEL(const TOPTIONS& o);
// The answer of the button LASTOBJECTCLICKED names, after a RUNWINDOW on h
// (a closed window is Cancel).
std::optional<TANSWER> ANSWEROF(uint16_t h, const std::vector<TANSWER>& row);
// Waits for a press on window h or Escape, at most seconds (0: no limit),
// or a quit request.
void WAITFORPRESS(uint16_t h, int32_t seconds);
// What a quit request answers: the timeout's status once it ran out, else
// Cancel.
int QUITSTATUS(const TTIMEOUT& timer);
// The keyboard focus of a dialog with one object of its own and a row of
// buttons: Tab and Shift+Tab go from the object (AT -1) round the buttons
// and back, the ringed button drawn with the toolkit's focus ring.
struct TBUTTONFOCUS {
  int32_t AT = -1;
  // True when the key moved the focus (Tab, Shift+Tab).
  bool move(uint16_t h, const std::vector<TANSWER>& row, uint32_t key, uint32_t modifiers);
  // The focus back on the dialog's own object (a press on it).
  void reset(uint16_t h);
  // The ringed button, none while the object has the focus.
  const TANSWER* ringed(const std::vector<TANSWER>& row) const;
};

// The modes of their own files; each returns the exit status and sets what
// is printed.
int RUNCALENDAR(const TOPTIONS& o, const TTIMEOUT& timer, std::string& output);
int RUNFORMS(const TOPTIONS& o, const TTIMEOUT& timer, std::string& output);
int RUNNOTIFICATION(const TOPTIONS& o);

}  // namespace movdialog

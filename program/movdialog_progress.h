// movdialog's --progress: standard input read while the dialog runs, the
// text above the bar and the bar itself (movdialog_progress.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "program/movdialog.h"

namespace movdialog {

// What the dialog shows: the text "#" lines set, the bar's percentage, the
// moving block of --pulsate, and whether the input has ended.
struct TPROGRESSMODEL {
  std::string TEXT;
  int32_t PERCENT = 0;
  bool PULSATE = false;
  int32_t PHASE = 0;  // the pulsing block's step
  bool ENDED = false;
};
TPROGRESSMODEL MAKEPROGRESS(const TOPTIONS& o);
// One line of input: "#text" sets the text, a number the percentage. True
// when what is shown changed.
bool PROGRESSINPUT(TPROGRESSMODEL& p, std::string_view line);
// The end of the input: a pulsing bar stops full.
void PROGRESSEND(TPROGRESSMODEL& p);
// OK is enabled at 100% and once the input has ended.
inline bool PROGRESSDONE(const TPROGRESSMODEL& p) { return p.PERCENT >= 100 || p.ENDED; }
// Moves the pulsing block one step.
inline void PROGRESSPULSE(TPROGRESSMODEL& p) { ++p.PHASE; }

// The text above the bar as it is drawn: the words of its markup, without
// their styles, broken to width.
std::vector<std::string> PROGRESSLINES(const std::string& text, int32_t width);
// Inserts the text (lines rows high) and the bar under it into the window's
// list; they keep p until the dialog ends.
void INSERT_PROGRESS(TPROGRESSMODEL& p, int32_t lines, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The bar's height under the text.
inline constexpr int32_t PROGRESSBARHEIGHT = 20;

// Standard input, read on a thread of its own so the dialog answers while the
// script is busy; the lines are handed over in batches and each batch wakes
// the event pump.
struct TINPUTQUEUE;
class TPROGRESSINPUT {
 public:
  // wake posts the event that wakes the main loop's pump; false when it
  // could not (the event queue is full).
  explicit TPROGRESSINPUT(bool (*wake)());
  ~TPROGRESSINPUT();
  TPROGRESSINPUT(const TPROGRESSINPUT&) = delete;
  TPROGRESSINPUT& operator=(const TPROGRESSINPUT&) = delete;
  // The lines that came since the last call, into lines; true once the input
  // has ended (and every line has been taken).
  bool take(std::deque<std::string>& lines);
  // Input came since it was taken last, and its wake-up may be gone already.
  bool waiting() const;

 private:
  std::shared_ptr<TINPUTQUEUE> queue_;
};

}  // namespace movdialog

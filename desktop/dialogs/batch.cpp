// The batch window: a modal log of a long operation's steps with the
// newest line at the bottom, a scroll bar to look back, and "OK", which is
// enabled once the batch has ended. It lives in the application's own loop.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"

namespace desktop {

constinit uint16_t BATCH_HANDLE;
constinit uint8_t* BATCH_TEXT;
constinit int32_t BATCH_TEXTS;
constinit int16_t BATCH_POS;
constinit int16_t BATCH_LAST;
constinit bool BATCH_FINISHED;
constinit bool BATCH_DEFERREDRAW;

namespace {

constexpr uint32_t BATCHFLAGS = WF_CLOSE | WF_MODAL | WF_SIZEGRIP;
constexpr int32_t LINEINSET = 7;     // text from the log area's left edge
constexpr int32_t BOTTOMLINE = 16;   // the newest line's y above the area's bottom
// Lines further above the area than this cannot reach it with any font.
constexpr int32_t DRAWMARGIN = 64;

// The window is ours only while its slot still runs our close routine: an
// application that closed it through a copy of the handle leaves the slot
// to someone else.
bool window_ours() {
  return BATCH_HANDLE >= 1 && BATCH_HANDLE <= MAXWINDOWS && WIN[BATCH_HANDLE].USED &&
         WIN[BATCH_HANDLE].CLOSEPROC == BATCH_DONE2;
}
bool batch_open() { return window_ours() && BATCH_TEXT != nullptr; }

// Whatever is left of a window that is gone: the log is freed.
void drop_stale() {
  if (BATCH_TEXT != nullptr) os::HEAPFREE(BATCH_TEXT);
  BATCH_HANDLE = 0;
}

// Open and still wanted: a quit request closes the window as its close
// button would, so the batch sees BATCH_HANDLE = 0 and may stop.
bool batch_running() {
  if (!batch_open()) {
    drop_stale();
    return false;
  }
  if (os::APPQUIT) {
    BATCH_DONE2();
    return false;
  }
  return true;
}

void redraw_batch() {
  if (!BATCH_DEFERREDRAW) REDRAWWINDOW(BATCH_HANDLE);
}

uint8_t* entry(int32_t n) { return BATCH_TEXT + static_cast<ptrdiff_t>(n - 1) * BATCHENTRYBYTES; }

void store(int32_t n, const SHORTSTRING& line) {
  uint8_t* e = entry(n);
  e[0] = static_cast<uint8_t>(line.size());
  std::memcpy(e + 1, line.data(), static_cast<size_t>(line.size()));
}

SHORTSTRING line_at(int32_t n) {
  const uint8_t* e = entry(n);
  return SHORTSTRING(std::string_view(reinterpret_cast<const char*>(e + 1), e[0]));
}


}  // namespace

void BATCH_INIT(int32_t width, const SHORTSTRING& caption, const SHORTSTRING& text) {
  if (batch_open())
    BATCH_DONE2();
  else
    drop_stale();
  os::HEAPALLOC(BATCH_TEXT, BATCHTEXTBYTES);
  if (BATCH_TEXT == nullptr) return;
  BATCH_TEXTS = 0;
  BATCH_FINISHED = false;
  BATCH_POS = 0;
  BATCH_LAST = 0;

  int32_t x1, y1, x2, y2;
  CENTERWINDOW(width, BATCHHEIGHT, x1, y1, x2, y2);
  BATCH_HANDLE = detail::OPENDIALOGWINDOW(x1, y1, x2, y2, caption, BATCHFLAGS);
  if (BATCH_HANDLE == 0) {  // the window table is full
    drop_stale();
    return;
  }
  WIN[BATCH_HANDLE].CLOSEPROC = BATCH_DONE2;

  INSERT_START();
  INSERT_USEROBJECT(2, 2, -18, -28, BATCH_CLIENTAREA);
  INSERT_MOVEBAR(-16, 2, -3, -27, BATCH_POS, 0, BATCH_LAST);
  INSERT_BORDERLINE(0, -1, -24);
  INSERT_BUTTONACTIONEX(-78, -20, -18, -3, "OK", BATCH_DONE2, BATCH_DONE_FLAG);
  if (!text.empty()) INSERT_TEXT(5, -16, text, TEXTCOLOR, 0);
  INSERT_FINISH(BATCH_HANDLE);
  REDRAWWINDOW(BATCH_HANDLE);
}

void BATCH_INSERT(const SHORTSTRING& line) {
  if (!batch_running()) return;
  if (BATCH_TEXTS < BATCHLINES) {
    ++BATCH_TEXTS;
  } else {
    std::memmove(entry(1), entry(2), static_cast<size_t>(BATCHLINES - 1) * BATCHENTRYBYTES);
  }
  store(BATCH_TEXTS, line);
  BATCH_LAST = detail::saturate16((BATCH_TEXTS - BATCHVISIBLELINES) * BATCHLINEPITCH);
  BATCH_POS = std::max<int16_t>(BATCH_LAST, 0);
  redraw_batch();
}

void BATCH_UPDATE(const SHORTSTRING& line) {
  if (!batch_running()) return;
  if (BATCH_TEXTS == 0) {
    // No newest line to replace yet: it becomes the first.
    BATCH_INSERT(line);
    return;
  }
  store(BATCH_TEXTS, line);
  redraw_batch();
}

void BATCH_DONE() {
  if (!batch_running()) return;
  BATCH_FINISHED = true;
  WIN[BATCH_HANDLE].TITLE = "Finished...";
  redraw_batch();
}

void BATCH_DONE2() {
  if (window_ours())
    CLOSEWINDOW(BATCH_HANDLE);
  else
    BATCH_HANDLE = 0;
  if (BATCH_TEXT != nullptr) os::HEAPFREE(BATCH_TEXT);
}

void BATCH_CLIENTAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  EDITBOX(x1, y1, x2, y2);
  if (BATCH_TEXT == nullptr) return;
  detail::ClipScope clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  int32_t y = y2 - BOTTOMLINE;
  if (BATCH_POS <= BATCH_LAST) y += BATCH_LAST - BATCH_POS;
  for (int32_t n = BATCH_TEXTS; n >= 1; --n, y -= BATCHLINEPITCH) {
    if (y < gravlin::MINY - DRAWMARGIN) break;
    if (y > gravlin::MAXY) continue;
    XFPRINTCLIP(x1 + LINEINSET, y, line_at(n), TEXTCOLOR);
  }
}

void BATCH_DONE_FLAG(uint16_t& flags) { flags = BATCH_FINISHED ? BF_BOLD : OF_DISABLED; }

}  // namespace desktop

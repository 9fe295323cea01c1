// --progress: the lines a script writes, read on a thread of their own, and
// the text and bar they set.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "program/movdialog_markup.h"
#include "program/movdialog_progress.h"

namespace movdialog {

using namespace desktop;

std::vector<std::string> PROGRESSLINES(const std::string& text, int32_t width) {
  std::vector<std::string> plain;
  for (const TTEXTLINE& line : TEXTLINES(text, true)) plain.push_back(PLAINTEXT(line));
  return WRAPLINES(plain, width, [](std::string_view s) {
    ACTIVEFONT = 0;
    return XFGETTEXTLENGTH(SHORTSTRING(s));
  });
}

TPROGRESSMODEL MAKEPROGRESS(const TOPTIONS& o) {
  TPROGRESSMODEL p;
  p.TEXT = o.TEXT.empty() ? "Running..." : o.TEXT;
  p.PERCENT = std::clamp(o.PERCENTAGE, 0, 100);
  p.PULSATE = o.PULSATE;
  return p;
}

bool PROGRESSINPUT(TPROGRESSMODEL& p, std::string_view line) {
  const TPROGRESSLINE l = PARSEPROGRESSLINE(line);
  if (l.KIND == TPROGRESSLINE::TKIND::TEXT) {
    if (l.TEXT == p.TEXT) return false;
    p.TEXT = l.TEXT;
    return true;
  }
  if (l.KIND != TPROGRESSLINE::TKIND::PERCENT || l.PERCENT == p.PERCENT) return false;
  p.PERCENT = l.PERCENT;
  return true;
}

void PROGRESSEND(TPROGRESSMODEL& p) {
  p.ENDED = true;
  if (p.PULSATE) p.PERCENT = 100;
}

// ------------------------------------------------------------ the window

namespace {

constexpr int32_t PULSESTEPS = 40;  // steps of the block from one end to the other

TPROGRESSMODEL* PROGRESS = nullptr;
int32_t LINES = 1;

int32_t measure(std::string_view s) {
  ACTIVEFONT = 0;
  return XFGETTEXTLENGTH(SHORTSTRING(s));
}

void draw_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  EDITBOX(x1, y1, x2, y2);
  const int32_t inside = x2 - x1 - 3;
  const TPROGRESSMODEL& p = *PROGRESS;
  if (p.PULSATE && !p.ENDED) {
    // A block a fifth of the bar wide, going to and fro.
    const int32_t block = std::max(8, inside / 5), room = std::max(1, inside - block);
    const int32_t step = p.PHASE % (2 * PULSESTEPS);
    const int32_t at = (step < PULSESTEPS ? step : 2 * PULSESTEPS - step) * room / PULSESTEPS;
    gravlin::DRAWBARCLIP(x1 + 2 + at, y1 + 2, x1 + 1 + at + block, y2 - 2, EDITSELECTED);
    return;
  }
  const int32_t fill = inside * p.PERCENT / 100, edge = x1 + 1 + fill;
  if (fill > 0) gravlin::DRAWBARCLIP(x1 + 2, y1 + 2, edge, y2 - 2, EDITSELECTED);
  // The figure in the field's colours: light on the filled part, dark beside it.
  const SHORTSTRING percent(std::to_string(p.PERCENT) + "%");
  const int32_t tx = (x1 + x2) / 2 - measure(percent.view()) / 2, ty = (y1 + y2) / 2 - 6;
  gravlin::SETCLIPWINDOW(x1, y1, edge, y2);
  XFPRINTCLIP(tx, ty, percent, EDITBACK);
  gravlin::UNSETCLIPWINDOW();
  gravlin::SETCLIPWINDOW(edge + 1, y1, x2, y2);
  XFPRINTCLIP(tx, ty, percent, EDITCOLOR);
  gravlin::UNSETCLIPWINDOW();
}

void draw_text(int32_t x1, int32_t y1, int32_t x2, int32_t) {
  std::vector<std::string> lines = PROGRESSLINES(PROGRESS->TEXT, x2 - x1 + 1);
  if (static_cast<int32_t>(lines.size()) > LINES) {
    lines.resize(static_cast<size_t>(LINES));
    lines.back() += "...";
  }
  for (size_t i = 0; i < lines.size(); ++i)
    XFPRINTCLIP(x1, y1 + TEXTLINEHEIGHT * static_cast<int32_t>(i), SHORTSTRING(lines[i]), TEXTCOLOR);
}

}  // namespace

void INSERT_PROGRESS(TPROGRESSMODEL& p, int32_t lines, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  PROGRESS = &p;
  LINES = std::max(1, lines);
  const int32_t bar = y2 - PROGRESSBARHEIGHT + 1;
  INSERT_USEROBJECT(x1, y1, x2, bar - 4, draw_text);
  INSERT_USEROBJECT(x1, bar, x2, y2, draw_bar);
}

// ------------------------------------------------------------- the input
// The reader splits lines outside the lock and hands them over in batches;
// the main loop takes them all at once and redraws at most once a frame.

namespace {

constexpr size_t READBYTES = 64 * 1024;
// A line is cut here and the rest of it, up to its line feed, dropped: no
// line shows more than 255 characters, and a stream without line feeds must
// not grow without end.
constexpr size_t LINEBYTES = 4096;
// Lines waiting for the main loop; past this the reader waits (and so does
// the script's pipe) rather than queueing without end.
constexpr size_t QUEUEDLINES = 16384;

}  // namespace

struct TINPUTQUEUE {
  explicit TINPUTQUEUE(bool (*wake)()) : WAKEPUMP(wake) {}
  bool (*const WAKEPUMP)();
  std::mutex MUTEX;
  std::condition_variable ROOM;  // the main loop took lines, or the dialog ended
  std::deque<std::string> LINES;
  bool ENDED = false;
  std::atomic<bool> STOPPED{false};    // the dialog is gone: wake no pump, read no more
  std::atomic<bool> WAKEPOSTED{false}; // a wake-up is on its way: post no other

  // Held while a wake-up is being posted: once stop() has it, no thread
  // touches the event queue again, which the display's closing takes down.
  std::mutex POSTING;

  // One wake-up in the event queue at a time, so a flood of input cannot fill
  // it and lose the last one.
  bool wake() {
    std::lock_guard posting(POSTING);
    if (STOPPED || WAKEPOSTED.exchange(true)) return true;
    if (WAKEPUMP()) return true;
    WAKEPOSTED = false;
    return false;
  }
  // False once the dialog has gone.
  bool hand_over(std::vector<std::string>& lines, bool ended) {
    {
      std::unique_lock lock(MUTEX);
      ROOM.wait(lock, [&] { return STOPPED || LINES.size() < QUEUEDLINES; });
      if (STOPPED) return false;
      for (std::string& l : lines) LINES.push_back(std::move(l));
      ENDED = ended;
    }
    lines.clear();
    // The wake-up must arrive (the last one above all): keep trying while
    // the event queue is full.
    while (!wake()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
  }
  void stop() {
    {
      std::scoped_lock lock(MUTEX, POSTING);
      STOPPED = true;
    }
    ROOM.notify_all();
  }
};

// The thread owns its share of the queue: it may still be blocked in read()
// when the dialog has ended, and then simply ends with the process.
TPROGRESSINPUT::TPROGRESSINPUT(bool (*wake)()) : queue_(std::make_shared<TINPUTQUEUE>(wake)) {
  std::thread([q = queue_] {
    std::vector<char> buffer(READBYTES);
    std::vector<std::string> lines;
    std::string pending;
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      const char *at = buffer.data(), *end = at + n;
      while (at < end) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        const char* stop = lf != nullptr ? lf : end;
        pending.append(at, std::min(LINEBYTES - pending.size(), static_cast<size_t>(stop - at)));
        if (lf == nullptr) break;
        lines.push_back(std::move(pending));
        pending.clear();
        at = lf + 1;
      }
      if (!lines.empty() && !q->hand_over(lines, false)) return;
    }
    if (!pending.empty()) lines.push_back(std::move(pending));
    q->hand_over(lines, true);
  }).detach();
}

TPROGRESSINPUT::~TPROGRESSINPUT() { queue_->stop(); }

bool TPROGRESSINPUT::take(std::deque<std::string>& lines) {
  bool ended;
  lines.clear();
  {
    std::lock_guard lock(queue_->MUTEX);
    lines.swap(queue_->LINES);
    ended = queue_->ENDED;
    queue_->WAKEPOSTED = false;  // input handed over from now on wakes the pump again
  }
  queue_->ROOM.notify_one();
  return ended;
}

bool TPROGRESSINPUT::waiting() const { return queue_->WAKEPOSTED; }

}  // namespace movdialog

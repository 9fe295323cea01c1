// The text viewer: a file loaded whole into a block, shown split into lines
// in a scrolling read-only box.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/windows/windows.h"

namespace desktop {

namespace {

std::string_view block_text(const void* text) {
  if (text == nullptr) return {};
  uint32_t length;
  std::memcpy(&length, text, sizeof length);
  if (length < TEXTBLOCKHEADER) return {};
  return {static_cast<const char*>(text) + TEXTBLOCKHEADER, length - TEXTBLOCKHEADER};
}

// Reads exactly n bytes; false on an error or an early end.
bool read_all(int fd, char* to, size_t n) {
  while (n > 0) {
    const ssize_t got = ::read(fd, to, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

// A line as shown: TABs become spaces to the next stop (counted in
// characters, a UTF-8 sequence being one), other bytes below 32 a visible
// mark; a line longer than a short string is cut at a character boundary.
SHORTSTRING shown_line(std::string_view raw) {
  std::string line;
  int32_t column = 0;
  for (const char c : raw) {
    if (line.size() > static_cast<size_t>(SHORTSTRING::CAPACITY)) break;
    const auto b = static_cast<uint8_t>(c);
    if (b == 13) continue;
    if (b == 9) {
      const int32_t stop = (column / TEXTTABWIDTH + 1) * TEXTTABWIDTH;
      for (; column < stop; ++column) line += ' ';
      continue;
    }
    line += b < 32 ? TEXTCONTROLMARK : c;
    if ((b & 0xC0) != 0x80) ++column;
  }
  return SHORTSTRING(line);
}

// Calls f(line's bytes) for each line in order until f returns false.
template <class F> void each_line(std::string_view s, F f) {
  size_t at = 0;
  while (at < s.size()) {
    const size_t lf = s.find('\n', at);
    const size_t end = lf == std::string_view::npos ? s.size() : lf;
    if (!f(s.substr(at, end - at))) return;
    at = end + 1;
  }
}

// The scroll range of a text in a box: its pixel rows beyond the usable
// height, the pixel rows of one step of the 16-bit variables, and the largest
// useful first (negative for a text shorter than the box).
struct scroll_range {
  int64_t pixels;
  int32_t unit;
  int16_t last;
};

scroll_range range_of(int32_t lines, int32_t usable) {
  const int64_t pixels = int64_t{lines} * TEXTLINEHEIGHT - usable;
  const int32_t unit = TEXTSCROLLUNIT(lines, usable);
  const int64_t last = unit == 1 ? std::max<int64_t>(pixels, INT16_MIN) : (pixels + unit - 1) / unit;
  return {pixels, unit, static_cast<int16_t>(last)};
}

}  // namespace

bool LOADTEXTFILE(const SHORTSTRING& name, void*& text) {
  text = nullptr;
  // Non-blocking, so a FIFO or a device does not stop the program at open.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && st.st_size <= TEXTFILELIMIT;
  if (ok) {
    const auto n = static_cast<int32_t>(st.st_size);
    os::HEAPALLOC(text, n + TEXTBLOCKHEADER);
    ok = text != nullptr;
    if (ok) {
      const uint32_t length = static_cast<uint32_t>(n) + TEXTBLOCKHEADER;
      std::memcpy(text, &length, sizeof length);
      ok = read_all(fd, static_cast<char*>(text) + TEXTBLOCKHEADER, static_cast<size_t>(n));
    }
    if (!ok && text != nullptr) os::HEAPFREE(text);
  }
  ::close(fd);
  return ok;
}

void RELEASETEXTFILE(void*& text) { os::HEAPFREE(text); }

int32_t TEXTFILELINES(const void* text) {
  const std::string_view s = block_text(text);
  if (s.empty()) return 0;
  const auto n = static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) + (s.back() != '\n' ? 1 : 0);
  return static_cast<int32_t>(std::min<size_t>(n, TEXTFILELINECAP));
}

int32_t TEXTSCROLLUNIT(int32_t lines, int32_t usable) {
  const int64_t range = int64_t{lines} * TEXTLINEHEIGHT - usable;
  return range <= INT16_MAX ? 1 : static_cast<int32_t>((range + INT16_MAX - 1) / INT16_MAX);
}

SHORTSTRING TEXTFILELINE(const void* text, int32_t n) {
  SHORTSTRING found;
  int32_t k = 0;
  each_line(block_text(text), [&](std::string_view raw) {
    if (k++ < n) return true;
    found = shown_line(raw);
    return false;
  });
  return found;
}

void REDRAWTEXTFILE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* text, int16_t& first,
                    int16_t& last) {
  if (SCROLLVKNOB != nullptr) x2 -= gravlin::IMAGEXSIZE(SCROLLVKNOB) - 14;
  EDITBOX(x1, y1, x2 - 16, y2);
  gravlin::RECTANGLECLIP(x1 + 1, y1 + 1, x2 - 17, y2 - 1, 0);
  detail::ClipScope clip(x1 + 2, y1 + 2, x2 - 18, y2 - 2);

  const int32_t lines = TEXTFILELINES(text);
  const int32_t usable = (y2 - 3) - (y1 + 3);
  const scroll_range r = range_of(lines, usable);
  if (first > r.last) first = r.last;
  if (first < 0) first = 0;
  last = r.last;

  ACTIVEFONT = 0;
  // The rows scrolled away: the steps' pixels, the last step only as far as
  // the end of the text.
  const int64_t offset = std::min<int64_t>(int64_t{first} * r.unit, std::max<int64_t>(r.pixels, 0));
  const int32_t tx = x1 + 7;
  const int64_t top = y1 + 5 - offset;
  int64_t k = 0;
  each_line(block_text(text), [&](std::string_view raw) {
    if (k >= lines) return false;  // past the cap
    const int64_t y = top + k++ * TEXTLINEHEIGHT;
    if (y >= y2) return false;
    if (y >= y1 - TEXTLINEHEIGHT)
      XFPRINTCLIP(tx, static_cast<int32_t>(y), shown_line(raw), WINTEXT, LITERALTEXT);
    return true;
  });
}

namespace {

// The first text-file box of window h: its rectangle and variables.
struct text_box {
  int32_t Y1, Y2;
  const void* TEXT;
  int16_t *FIRST, *LAST;
};

std::optional<text_box> find_text_box(uint16_t h) {
  if (h < 1 || h > MAXWINDOWS || !WIN[h].USED || WIN[h].OBJECTS == nullptr) return std::nullopt;
  TWINRECORD& w = WIN[h];
  int32_t cx1, cy1, cx2, cy2;
  CLIENTRECT(h, w.X1, w.Y1, w.X2, w.Y2, cx1, cy1, cx2, cy2);
  TOBJWALK walk;
  STARTOBJECTWALK(walk, w.OBJECTS, w.OBJSIZE, cx1, cy1, cx2, cy2, TWALKPOLICY{false, false});
  std::optional<text_box> found;
  TOBJECT o;
  while (!found && NEXTOBJECT(walk, o)) {
    if (o.STEP != TWALKSTEP::OBJECT || o.HEAD.KIND != OBJ_TEXTFILE) continue;
    TTAILREADER t = READTAIL(o.REC);
    const void* text = t.ADDR();
    auto* first = static_cast<int16_t*>(t.ADDR());
    auto* last = static_cast<int16_t*>(t.ADDR());
    if (first != nullptr && last != nullptr) found = text_box{o.Y1, o.Y2, text, first, last};
  }
  ENDOBJECTWALK(walk);
  return found;
}

// Moves the box by pixels rows (at least one step either way; the whole text
// for INT64 limits) and redraws its window when it moved.
bool scroll_box(uint16_t h, const text_box& b, int64_t pixels) {
  const scroll_range r = range_of(TEXTFILELINES(b.TEXT), (b.Y2 - 3) - (b.Y1 + 3));
  int64_t steps = pixels / r.unit;
  if (steps == 0) steps = pixels < 0 ? -1 : 1;
  const int64_t moved = std::clamp<int64_t>(int64_t{*b.FIRST} + steps, 0, std::max<int32_t>(r.last, 0));
  if (moved == *b.FIRST) return true;
  *b.FIRST = static_cast<int16_t>(moved);
  REDRAWWINDOW(h);
  return true;
}

constexpr uint32_t KEY_UP = 273, KEY_DOWN = 274, KEY_HOME = 278, KEY_END = 279, KEY_PAGEUP = 280,
                   KEY_PAGEDOWN = 281;
constexpr int64_t WHOLE = INT64_MAX / 4;  // beyond any text
constexpr int32_t WHEELLINES = 3;

}  // namespace

bool TEXTFILEKEY(uint16_t h, uint32_t key) {
  const std::optional<text_box> b = find_text_box(h);
  if (!b) return false;
  const int64_t page = std::max(TEXTLINEHEIGHT, (b->Y2 - 3) - (b->Y1 + 3) - TEXTLINEHEIGHT);
  switch (key) {
    case KEY_UP: return scroll_box(h, *b, -TEXTLINEHEIGHT);
    case KEY_DOWN: return scroll_box(h, *b, TEXTLINEHEIGHT);
    case KEY_PAGEUP: return scroll_box(h, *b, -page);
    case KEY_PAGEDOWN: return scroll_box(h, *b, page);
    case KEY_HOME: return scroll_box(h, *b, -WHOLE);
    case KEY_END: return scroll_box(h, *b, WHOLE);
    default: return false;
  }
}

bool TEXTFILEWHEEL(uint16_t h, int32_t wheel) {
  if (wheel == 0) return false;
  const std::optional<text_box> b = find_text_box(h);
  return b && scroll_box(h, *b, -int64_t{wheel} * WHEELLINES * TEXTLINEHEIGHT);
}

}  // namespace desktop

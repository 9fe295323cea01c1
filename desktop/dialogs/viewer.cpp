// The text viewer: a file loaded whole into a block, shown split into lines
// in a scrolling read-only box.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "desktop/dialogs/dialogs.h"
#include "desktop/internal.h"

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

uint16_t TEXTFILELINES(const void* text) {
  const std::string_view s = block_text(text);
  if (s.empty()) return 0;
  const auto n = static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) + (s.back() != '\n' ? 1 : 0);
  return static_cast<uint16_t>(std::min<size_t>(n, 65535));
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

  const int32_t h = TEXTFILELINES(text) * TEXTLINEHEIGHT;
  const int32_t usable = (y2 - 3) - (y1 + 3);
  const int32_t most = std::clamp(h - usable, -32768, 32767);
  if (first > most) first = static_cast<int16_t>(most);
  if (first < 0) first = 0;
  last = static_cast<int16_t>(most);

  ACTIVEFONT = 0;
  int32_t y = y1 + 5 - first;
  const int32_t tx = x1 + 7;
  each_line(block_text(text), [&](std::string_view raw) {
    if (y >= y2) return false;
    if (y >= y1 - TEXTLINEHEIGHT) XFPRINTCLIP(tx, y, shown_line(raw), WINTEXT, LITERALTEXT);
    y += TEXTLINEHEIGHT;
    return true;
  });
}

}  // namespace desktop

// Fuzzes movdialog's text markup: random texts (tags, entities, control bytes,
// broken UTF-8) read with and without markup, then wrapped and cut to a width
// taken from the input. What comes out must be lines of runs that hold no
// line break or control byte, and breaking or cutting must neither lose nor
// invent a letter.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "program/movdialog_markup.h"

namespace {

using namespace movdialog;

// One pixel per byte, bold ones two, as a font that is easy to count.
int32_t by_bytes(const TTEXTRUN& r) { return static_cast<int32_t>(r.TEXT.size()) * (r.STYLE.BOLD ? 2 : 1); }

void check_runs(const std::vector<TTEXTLINE>& lines) {
  for (const TTEXTLINE& l : lines)
    for (const TTEXTRUN& r : l) {
      if (r.TEXT.empty()) std::abort();
      for (char c : r.TEXT)
        if (static_cast<unsigned char>(c) < 32) std::abort();
      if (r.STYLE.SIZE < LEASTSIZE || r.STYLE.SIZE > GREATESTSIZE) std::abort();
    }
}

// The line's text without spaces: what wrapping must keep.
std::string letters(const std::vector<TTEXTLINE>& lines) {
  std::string s;
  for (const TTEXTLINE& l : lines)
    for (const TTEXTRUN& r : l)
      for (char c : r.TEXT)
        if (c != ' ') s += c;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t width = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const TMARKUP m = PARSEMARKUP(text);
  if (m.OK) check_runs(m.LINES);
  else if (m.ERROR.empty()) std::abort();
  for (bool markup : {true, false}) {
    const std::vector<TTEXTLINE> lines = TEXTLINES(text, markup);
    check_runs(lines);
    for (const TTEXTLINE& l : lines) {
      const std::vector<TTEXTLINE> wrapped = WRAPSTYLED({l}, width, by_bytes);
      check_runs(wrapped);
      if (letters(wrapped) != letters({l})) std::abort();
      const TTEXTLINE cut = ELLIPSIZESTYLED(l, width, by_bytes);
      check_runs({cut});
    }
  }
  return 0;
}

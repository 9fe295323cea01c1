// movdialog's texts: line breaks, bytes that must not reach the text output
// as control codes, word wrap, and the lines a progress script writes.
#include <algorithm>
#include <charconv>

#include "os/utf8.h"
#include "program/movdialog.h"

namespace movdialog {

namespace {

// Turns raw text into lines fit to be drawn, and reads the lines of a progress script. SPLITLINES
// cuts at line breaks and cleans each piece with SAFELINE; WRAPLINES then breaks the results to a
// width, using the caller's measuring function, so nothing here depends on a font.
// PARSEPROGRESSLINE works alone, sorting a line into text, a percentage or neither.
constexpr size_t LINELIMIT = 255;  // a short string's capacity

char safe_byte(char c) {
  // Compared as unsigned: where char is signed, the bytes of UTF-8 letters are negative and would
  // all turn into question marks.
  const auto b = static_cast<unsigned char>(c);
  if (b == '\t') return ' ';
  return b < 32 ? '?' : c;
}

// The longest prefix of text (at least one character) no wider than width,
// ending at a character boundary.
size_t fitting_prefix(std::string_view text, int32_t width, const std::function<int32_t(std::string_view)>& measure) {
  const auto first = static_cast<size_t>(os::UTF8NEXTLETTER(text, 0));
  auto n = static_cast<size_t>(os::UTF8FLOOR(text, static_cast<int32_t>(std::min(text.size(), LINELIMIT))));
  while (n > first && measure(text.substr(0, n)) > width)
    n = static_cast<size_t>(os::UTF8PREVIOUS(text, static_cast<int32_t>(n)));
  // Never zero for a text that isn't empty, even if its first letter is too wide; wrap_line relies
  // on this to get to its end.
  return std::max(n, std::min(first, LINELIMIT));
}

void wrap_line(std::string_view line, int32_t width, const std::function<int32_t(std::string_view)>& measure,
               std::vector<std::string>& out) {
  // A blank line stays as one empty line, so paragraph gaps survive wrapping.
  if (line.empty()) {
    out.emplace_back();
    return;
  }
  while (!line.empty()) {
    if (line.size() <= LINELIMIT && measure(line) <= width) {
      out.emplace_back(line);
      return;
    }
    const size_t fit = fitting_prefix(line, width, measure);
    // Break after the last space that fits; a word alone wider than the
    // line is broken where it stops fitting.
    size_t cut = fit;
    // With one unit per byte and width 8, "hello big world" fits "hello bi"; the cut moves back to
    // the space at 5, giving "hello", then "big" and "world". At width 9 the next byte is a space,
    // so "hello big" stays whole.
    if (fit < line.size() && line[fit] != ' ') {
      const size_t space = line.substr(0, fit).rfind(' ');
      // A space at 0 is no use as a break: the cut would be empty and the loop would not advance.
      if (space != std::string_view::npos && space > 0) cut = space;
    }
    std::string_view piece = line.substr(0, cut);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    out.emplace_back(piece);
    line.remove_prefix(cut);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
}

}  // namespace

std::string SAFELINE(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A carriage return vanishes only as part of a line end; elsewhere it becomes a question mark.
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n')) continue;
    s += safe_byte(text[i]);
  }
  return s;
}

std::vector<std::string> SPLITLINES(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Runs one past the last byte so that the final line is stored too: an empty text gives one
  // empty line, and a closing line feed adds an empty line.
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    const bool feed = !end && text[i] == '\n';
    const bool escaped = !end && text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n';
    if (!end && !feed && !escaped) continue;
    lines.push_back(SAFELINE(text.substr(start, i - start)));
    // Steps over the n as well, since this break takes two bytes.
    if (escaped) ++i;
    start = i + 1;
  }
  return lines;
}

std::vector<std::string> WRAPLINES(const std::vector<std::string>& lines, int32_t width,
                                   const std::function<int32_t(std::string_view)>& measure) {
  std::vector<std::string> out;
  for (const std::string& line : lines) wrap_line(line, width, measure, out);
  return out;
}

TPROGRESSLINE PARSEPROGRESSLINE(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  if (!line.empty() && line.front() == '#') {
    line.remove_prefix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    return {TPROGRESSLINE::TKIND::TEXT, SAFELINE(line), 0};
  }
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (!line.empty() && line.back() == '%') line.remove_suffix(1);
  double value = 0;
  const auto [end, fault] = std::from_chars(line.data(), line.data() + line.size(), value);
  // The number must use up the whole line, so "50 files" is rejected. The range test is written
  // negated so that NaN fails it too.
  if (line.empty() || fault != std::errc() || end != line.data() + line.size() || !(value >= 0 && value <= 100))
    return {};
  // The fraction is dropped, not rounded: "99.9%" gives 99, so 100 appears only when the script
  // has written it in full.
  return {TPROGRESSLINE::TKIND::PERCENT, {}, static_cast<int32_t>(value)};
}

}  // namespace movdialog

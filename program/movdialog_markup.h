// movdialog's styled texts: the markup scripts put into --text (bold,
// italics, sizes, colours and the entities), parsed into runs of one style,
// broken into lines and drawn with the toolkit's fonts. Every dialog's text
// goes through here, so each mode shows markup the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/movdialog.h"

namespace movdialog {

struct TTEXTSTYLE {
  bool BOLD = false, ITALIC = false, MONO = false, STRIKE = false;
  int8_t UNDERLINE = 0;  // lines under the text: 0, 1 or 2
  int8_t SIZE = 0;       // steps larger than the normal text; negative: smaller
  int8_t RISE = 0;       // 1: raised (superscript), -1: lowered (subscript)
  std::optional<TRGB8> FOREGROUND, BACKGROUND;  // none: the dialog's text colour, no background
  bool operator==(const TTEXTSTYLE&) const = default;
};
inline constexpr int8_t LEASTSIZE = -3, GREATESTSIZE = 4;

// Text of one style; TEXT holds no line break and no byte below 32.
struct TTEXTRUN {
  std::string TEXT;
  TTEXTSTYLE STYLE;
  bool operator==(const TTEXTRUN&) const = default;
};
using TTEXTLINE = std::vector<TTEXTRUN>;  // no runs: an empty line

struct TMARKUP {
  bool OK = false;
  std::vector<TTEXTLINE> LINES;
  std::string ERROR;  // the reason, when not OK
};

// The lines of text with its markup read: the tags b, i, u, s, tt, big,
// small, sub, sup and span (foreground, background, weight, style, size,
// underline, strikethrough, font and more), nested; the entities &lt; &gt;
// &amp; &quot; &apos; &#N; &#xH; and comments. Lines break as SPLITLINES
// breaks them (also at an entity &#10;). Not OK for text that is not well
// formed: an unknown tag or attribute, a value not understood, a tag left
// open or closed out of turn, a lone "&" or "<", bytes that are not UTF-8.
TMARKUP PARSEMARKUP(std::string_view text);

// The lines a dialog shows: the markup read, or (without markup, or when it
// is not well formed) the text itself, each line one run of the plain style.
std::vector<TTEXTLINE> TEXTLINES(std::string_view text, bool markup);

// The line's text without its styles.
std::string PLAINTEXT(const TTEXTLINE& line);

// Measures a piece of a run: its text drawn in its style.
using TRUNMEASURE = std::function<int32_t(const TTEXTRUN&)>;

// Each line broken at spaces into lines no wider than width, the styles
// kept; a word wider than that is broken between characters (never inside
// one with its combining marks).
std::vector<TTEXTLINE> WRAPSTYLED(const std::vector<TTEXTLINE>& lines, int32_t width, const TRUNMEASURE& measure);
// The line cut to width, ending in "…" in the style of the text before it,
// when it is wider; else the line as it is.
TTEXTLINE ELLIPSIZESTYLED(const TTEXTLINE& line, int32_t width, const TRUNMEASURE& measure);

// ----------------------------------------- drawing (movdialog_styled.cpp)

// How a dialog's text is shown.
struct TTEXTSHOW {
  bool MARKUP = true;     // read the markup (--no-markup: the text as it is)
  bool WRAP = true;       // break lines at the width (--no-wrap: the window widens)
  bool ELLIPSIZE = false; // cut lines at the width with "…" (--ellipsize)
};
// What a dialog of these options shows.
TTEXTSHOW TEXTSHOWOF(const TOPTIONS& o);

// Unwrapped lines stop here: no screen shows a wider dialog.
inline constexpr int32_t WIDESTTEXT = 4096;
inline constexpr int32_t MOSTTEXTLINES = 40;  // more end in a line "..."

// A text laid out for a dialog, its size in pixels.
struct TTEXTBLOCK {
  std::vector<TTEXTLINE> LINES;
  int32_t WIDTH = 0, HEIGHT = 0;
  bool empty() const { return LINES.empty(); }
};
// text broken (or cut) to width as show says; no text: no lines, size 0.
TTEXTBLOCK LAYOUTTEXT(std::string_view text, int32_t width, const TTEXTSHOW& show);
// Plain lines as they are (already safe for the text output).
TTEXTBLOCK PLAINBLOCK(const std::vector<std::string>& lines);

// Width and height of one line in pixels (an empty line is as high as a line
// of the plain text).
int32_t STYLEDWIDTH(const TTEXTRUN& run);
int32_t LINEWIDTH(const TTEXTLINE& line);
int32_t LINEHEIGHT(const TTEXTLINE& line);

// Draws the block with its top left at (x, y), clipped to the clip window;
// colour: the text's colour where the markup gives none.
void DRAWTEXTBLOCK(int32_t x, int32_t y, const TTEXTBLOCK& block, uint32_t colour);

// Inserts the block as an object of the window being built (client position
// x, y), drawn in the window's text colour. A window keeps it as long as
// the next TEXTSLOTS blocks inserted leave it.
inline constexpr int32_t TEXTSLOTS = 16;
void INSERT_TEXTBLOCK(int32_t x, int32_t y, const TTEXTBLOCK& block);

}  // namespace movdialog

// movdialog's styled texts drawn: each style's font of the toolkit's nine,
// the slant, lines and colours the fonts do not carry, and the dialog
// objects that show a laid-out text.
#include <algorithm>
#include <array>
#include <utility>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "gravlin/gravlin.h"
#include "os/utf8.h"
#include "program/movdialog_markup.h"

namespace movdialog {

using namespace desktop;

namespace {

// The fonts' roles: 0 text, 1 bold text, 2 small, 3 monospaced, 4 large,
// 5..8 bold headings growing in size.
constexpr int32_t TEXTFONT = 0, BOLDFONT = 1, SMALLFONT = 2, MONOFONT = 3, LARGEFONT = 4, FIRSTHEADING = 5,
                  LASTHEADING = 8;
constexpr int32_t RISE = 3;        // pixels a superscript is raised, a subscript lowered
constexpr int32_t SLANT = 4;       // an italic leans one pixel right every SLANT rows
constexpr int32_t ITALICROOM = 3;  // what an italic line's last letters lean past its width
constexpr size_t PIECEBYTES = 240; // text drawn in pieces a short string holds

// Which font a style is drawn in, and whether its boldness is drawn twice
// (the font has no bold of its size).
struct TFACE {
  int32_t FONT;
  bool DOUBLED;
};

TFACE face_of(const TTEXTSTYLE& s) {
  if (s.MONO) return {MONOFONT, s.BOLD};
  if (s.SIZE < 0 || s.RISE != 0) return {SMALLFONT, s.BOLD};
  if (s.SIZE == 0) return {s.BOLD ? BOLDFONT : TEXTFONT, false};
  if (!s.BOLD) return {LARGEFONT, false};
  return {std::min(FIRSTHEADING + s.SIZE - 1, LASTHEADING), false};
}

// The last row of a glyph below y (the text reference row is y + 9), or
// none when the font lacks it.
std::optional<int32_t> glyph_bottom(int32_t font, char c) {
  const TGLYPHREC& g = FONT[font].GLYPHS[static_cast<unsigned char>(c) - FIRSTGLYPHCODE];
  if (g.HEIGHT <= 0) return std::nullopt;
  return 9 + g.YOFFSET + g.HEIGHT - 1;
}
std::optional<int32_t> glyph_top(int32_t font, char c) {
  const TGLYPHREC& g = FONT[font].GLYPHS[static_cast<unsigned char>(c) - FIRSTGLYPHCODE];
  if (g.HEIGHT <= 0) return std::nullopt;
  return 9 + g.YOFFSET;
}

// A font's rows below y: its baseline (the last row of a capital), the
// lowest row of its descenders and the top of a small letter.
struct TROWS {
  int32_t BASE, DESCENT, XTOP;
};
TROWS rows_of(int32_t font) {
  TROWS r{9, 9, 4};
  if (const auto b = glyph_bottom(font, 'H')) r.BASE = *b;
  r.DESCENT = r.BASE;
  for (char c : {'g', 'j', 'p', 'q', 'y'})
    if (const auto b = glyph_bottom(font, c)) r.DESCENT = std::max(r.DESCENT, *b);
  if (const auto t = glyph_top(font, 'x')) r.XTOP = *t;
  return r;
}

// A font's line height: the plain line's, or for a taller font as much room
// under its descenders as the plain text has.
int32_t pitch_of(int32_t font) {
  if (font <= MONOFONT) return TEXTLINEHEIGHT;
  const TROWS plain = rows_of(TEXTFONT), r = rows_of(font);
  return std::max(TEXTLINEHEIGHT, r.DESCENT + 1 + TEXTLINEHEIGHT - (plain.DESCENT + 1));
}

// The pieces of a run's text drawn one short string at a time, cut at
// character boundaries.
template <class F>
void each_piece(std::string_view t, F&& f) {
  while (!t.empty()) {
    size_t n = t.size();
    if (n > PIECEBYTES) n = static_cast<size_t>(os::UTF8FLOOR(t, static_cast<int32_t>(PIECEBYTES)));
    f(SHORTSTRING(t.substr(0, n)));
    t.remove_prefix(n);
  }
}

int32_t text_width(std::string_view t, int32_t font) {
  int32_t w = 0;
  each_piece(t, [&](const SHORTSTRING& s) {
    ACTIVEFONT = font;
    w += XFGETTEXTLENGTH(s, LITERALTEXT);
  });
  ACTIVEFONT = TEXTFONT;
  return w;
}

struct TCLIP {
  TCLIP(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { gravlin::SETCLIPWINDOW(x1, y1, x2, y2); }
  ~TCLIP() { gravlin::UNSETCLIPWINDOW(); }
  TCLIP(const TCLIP&) = delete;
  TCLIP& operator=(const TCLIP&) = delete;
};

void print(int32_t x, int32_t y, std::string_view t, int32_t font, uint32_t colour) {
  each_piece(t, [&](const SHORTSTRING& s) {
    ACTIVEFONT = font;
    XFPRINTCLIP(x, y, s, colour, LITERALTEXT);
    ACTIVEFONT = font;
    x += XFGETTEXTLENGTH(s, LITERALTEXT);
  });
  ACTIVEFONT = TEXTFONT;
}

// The run's letters, leaning right for an italic: the rows are drawn in
// bands, each shifted one pixel more than the band below it, the baseline's
// band not at all.
void print_run(int32_t x, int32_t y, const TTEXTRUN& run, const TFACE& face, uint32_t colour) {
  const auto once = [&](int32_t at) {
    print(at, y, run.TEXT, face.FONT, colour);
    if (face.DOUBLED) print(at + 1, y, run.TEXT, face.FONT, colour);
  };
  if (!run.STYLE.ITALIC) {
    once(x);
    return;
  }
  const TROWS r = rows_of(face.FONT);
  const int32_t top = y - 4, bottom = y + r.DESCENT + 4;  // past every glyph of the font
  const int32_t base = y + r.BASE;
  const auto shift_of = [base](int32_t row) {
    const int32_t d = base - row;
    return d >= 0 ? d / SLANT : -((SLANT - 1 - d) / SLANT);
  };
  for (int32_t band = top; band <= bottom;) {
    const int32_t shift = shift_of(band);
    int32_t to = band;
    while (to < bottom && shift_of(to + 1) == shift) ++to;
    const TCLIP clip(gravlin::MINX, band, gravlin::MAXX, to);
    once(x + shift);
    band = to + 1;
  }
}

uint32_t packed(const TRGB8& c) {
  return gravlin::PACKRGB(static_cast<uint8_t>(c.R), static_cast<uint8_t>(c.G), static_cast<uint8_t>(c.B));
}

// A line's rows: its baseline below the line's top, and its height.
struct TLINEROWS {
  int32_t BASE, HEIGHT;
};
int32_t raised(const TTEXTRUN& r) { return r.STYLE.RISE * RISE; }
TLINEROWS line_rows(const TTEXTLINE& line) {
  if (line.empty()) return {rows_of(TEXTFONT).BASE, TEXTLINEHEIGHT};
  int32_t base = 0;
  for (const TTEXTRUN& r : line) base = std::max(base, rows_of(face_of(r.STYLE).FONT).BASE + raised(r));
  int32_t height = 0;
  for (const TTEXTRUN& r : line) {
    const int32_t f = face_of(r.STYLE).FONT;
    height = std::max(height, base - rows_of(f).BASE - raised(r) + pitch_of(f));
  }
  return {base, height};
}

void draw_line(int32_t x, int32_t y, const TTEXTLINE& line, uint32_t colour) {
  const TLINEROWS rows = line_rows(line);
  for (const TTEXTRUN& r : line) {
    const TFACE face = face_of(r.STYLE);
    const int32_t w = STYLEDWIDTH(r);
    const TROWS fr = rows_of(face.FONT);
    const int32_t top = y + rows.BASE - fr.BASE - raised(r);
    // A background is as high as its own font's line, not the whole line's.
    if (r.STYLE.BACKGROUND && w > 0)
      gravlin::DRAWBARCLIP(x, top, x + w - 1, top + pitch_of(face.FONT) - 1, packed(*r.STYLE.BACKGROUND));
    const uint32_t c = r.STYLE.FOREGROUND ? packed(*r.STYLE.FOREGROUND) : colour;
    print_run(x, top, r, face, c);
    if (w > 0) {
      for (int32_t u = 0; u < r.STYLE.UNDERLINE; ++u) gravlin::DRAWHLINECLIP(x, x + w - 1, top + fr.BASE + 2 + 2 * u, c);
      if (r.STYLE.STRIKE) gravlin::DRAWHLINECLIP(x, x + w - 1, top + (fr.XTOP + fr.BASE + 1) / 2, c);
    }
    x += w;
  }
}

// The blocks the dialog objects show: a ring of slots, each with its own
// drawing routine (an object carries a routine, not data).
std::array<TTEXTBLOCK, TEXTSLOTS> SHOWNBLOCKS;
int32_t NEXTSLOT = 0;

template <size_t N>
void draw_slot(int32_t x1, int32_t y1, int32_t, int32_t) {
  DRAWTEXTBLOCK(x1, y1, SHOWNBLOCKS[N], WINTEXT != 0 ? WINTEXT : TEXTCOLOR);
}

template <size_t... N>
constexpr std::array<TOBJDRAWPROC, sizeof...(N)> slot_routines(std::index_sequence<N...>) {
  return {draw_slot<N>...};
}
constexpr auto SLOTDRAW = slot_routines(std::make_index_sequence<TEXTSLOTS>());

}  // namespace

TTEXTSHOW TEXTSHOWOF(const TOPTIONS& o) { return {!o.NOMARKUP, !o.NOWRAP, o.ELLIPSIZE}; }

int32_t STYLEDWIDTH(const TTEXTRUN& run) {
  const TFACE face = face_of(run.STYLE);
  const int32_t w = text_width(run.TEXT, face.FONT);
  return w + (face.DOUBLED && w > 0 ? 1 : 0);
}

int32_t LINEWIDTH(const TTEXTLINE& line) {
  int32_t w = 0;
  for (const TTEXTRUN& r : line) w += STYLEDWIDTH(r);
  if (!line.empty() && line.back().STYLE.ITALIC) w += ITALICROOM;
  return w;
}

int32_t LINEHEIGHT(const TTEXTLINE& line) { return line_rows(line).HEIGHT; }

TTEXTBLOCK LAYOUTTEXT(std::string_view text, int32_t width, const TTEXTSHOW& show) {
  TTEXTBLOCK b;
  if (text.empty()) return b;
  // Lines past the last one shown are not laid out at all.
  std::vector<TTEXTLINE> lines;
  for (const TTEXTLINE& l : TEXTLINES(text, show.MARKUP)) {
    if (static_cast<int32_t>(lines.size()) > MOSTTEXTLINES) break;
    if (show.ELLIPSIZE || !show.WRAP) {
      lines.push_back(ELLIPSIZESTYLED(l, show.ELLIPSIZE ? width : WIDESTTEXT, STYLEDWIDTH));
    } else {
      for (TTEXTLINE& piece : WRAPSTYLED({l}, width, STYLEDWIDTH)) lines.push_back(std::move(piece));
    }
  }
  if (static_cast<int32_t>(lines.size()) > MOSTTEXTLINES) {
    lines.resize(MOSTTEXTLINES);
    lines.back() = {{"...", {}}};
  }
  b.LINES = std::move(lines);
  for (const TTEXTLINE& l : b.LINES) {
    b.WIDTH = std::max(b.WIDTH, LINEWIDTH(l));
    b.HEIGHT += LINEHEIGHT(l);
  }
  return b;
}

TTEXTBLOCK PLAINBLOCK(const std::vector<std::string>& lines) {
  TTEXTBLOCK b;
  for (const std::string& s : lines) {
    b.LINES.emplace_back();
    if (!s.empty()) b.LINES.back().push_back({s, {}});
    b.WIDTH = std::max(b.WIDTH, LINEWIDTH(b.LINES.back()));
    b.HEIGHT += LINEHEIGHT(b.LINES.back());
  }
  return b;
}

void DRAWTEXTBLOCK(int32_t x, int32_t y, const TTEXTBLOCK& block, uint32_t colour) {
  for (const TTEXTLINE& l : block.LINES) {
    draw_line(x, y, l, colour);
    y += LINEHEIGHT(l);
  }
  ACTIVEFONT = TEXTFONT;
}

void INSERT_TEXTBLOCK(int32_t x, int32_t y, const TTEXTBLOCK& block) {
  if (block.empty()) return;
  const int32_t slot = NEXTSLOT;
  NEXTSLOT = (NEXTSLOT + 1) % TEXTSLOTS;
  SHOWNBLOCKS[static_cast<size_t>(slot)] = block;
  INSERT_USEROBJECT(x, y, x + block.WIDTH + 1, y + block.HEIGHT - 1, SLOTDRAW[static_cast<size_t>(slot)]);
}

}  // namespace movdialog

// Value widgets: the edit field frame, the slider, the scroll bar, the option
// mark, word-wrapped text and the list box. Knob places are computed in
// single precision and rounded halves to even, which decides the pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/kit/kit.h"

namespace desktop {

namespace {

using detail::round_even;
using detail::saturate16;
using detail::saturate32;

using gravlin::MAXX;
using gravlin::MAXY;
using gravlin::MINX;
using gravlin::MINY;

constexpr uint32_t NOTRANSPARENCY = 0xFFFFFFFFu;  // the -1 that skin routines take for "no transparent colour"
constexpr int32_t ARROWLENGTH = 14;
constexpr int32_t GRIPMINIMUM = 16;  // a knob wider than this gets grip grooves

// --------------------------------------------------------------- scroll bar

// The track between the arrows and where its knob lies; a knob that does not
// slide fills the track and leaves no empty part.
struct Track {
  int64_t first, last;
  detail::TKNOBPLACE knob;
  bool slides;
};

Track layout_track(int64_t first, int64_t last, int32_t pos, int32_t min, int32_t max) {
  if (pos > max || min == max) return {first, last, {first, std::max(first, last), 0.0f}, false};
  const int64_t t = last - first + 1;
  if (t < 2) return {first, last, {first, first, 0.0f}, true};  // no room to slide: the knob stays at the start
  return {first, last, detail::place_knob(first, t, pos, min, max), true};
}

void draw_horizontal_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pos, int32_t min, int32_t max) {
  int64_t l, r;
  if (SCROLLLEFT) {
    gravlin::PUTIMAGECLIP(x1, y1, SCROLLLEFT);
    l = int64_t{x1} + gravlin::IMAGEXSIZE(SCROLLLEFT);
  } else {
    BUTTONNOSHADOWNOBACK(x1, y1, x1 + 13, y2);
    for (int32_t i = 0; i < 4; ++i) gravlin::DRAWVLINECLIP(x1 + 5 + i, y1 + 6 - i, y2 - 6 + i, 0);
    l = int64_t{x1} + ARROWLENGTH;
  }
  if (SCROLLRIGHT) {
    r = int64_t{x2} - gravlin::IMAGEXSIZE(SCROLLRIGHT);
    gravlin::PUTIMAGECLIP(saturate32(r + 1), y1, SCROLLRIGHT);
  } else {
    BUTTONNOSHADOWNOBACK(x2 - 13, y1, x2, y2);
    for (int32_t i = 0; i < 4; ++i) gravlin::DRAWVLINECLIP(x2 - 5 - i, y1 + 6 - i, y2 - 6 + i, 0);
    r = int64_t{x2} - ARROWLENGTH;
  }

  const Track track = layout_track(l, r, pos, min, max);
  const int32_t L = saturate32(track.first), R = saturate32(track.last);
  const int32_t kl = saturate32(track.knob.first), kr = saturate32(track.knob.last);
  if (track.slides) {
    const int32_t before = saturate32(track.knob.first - 1), after = saturate32(track.knob.last + 1);
    if (SCROLLLEFTEMPTY) {
      if (L <= before) PUTSKIN_H(L, y1, before, SCROLLLEFTEMPTY);
    } else {
      if (L <= before) {
        SUBLIGHTH(L, before, y1, 75);
        SUBLIGHT(L, y1 + 1, before, y2 - 1, 50);
      }
      if (L <= R) ADDLIGHTH(L, R, y2, 25);  // the whole track's bottom row
      if (L <= before) ADDLIGHTH(L, before, y2, 25);
    }
    if (after <= R) {
      if (SCROLLRIGHTEMPTY) {
        PUTSKIN_H(after, y1, R, SCROLLRIGHTEMPTY);
      } else {
        SUBLIGHTH(after, R, y1, 75);
        SUBLIGHT(after, y1 + 1, R, y2 - 1, 50);
        ADDLIGHTH(after, R, y2, 25);
      }
    }
  }

  if (SCROLLHKNOB)
    PUTSKIN_TITLEH(saturate32(track.knob.first - 1), y1, saturate32(track.knob.last + 1), SCROLLHKNOB,
                   NOTRANSPARENCY);
  else
    BUTTONNOSHADOWNOBACK(kl, y1, kr, y2);

  if (track.knob.last - track.knob.first > GRIPMINIMUM && !SCROLLNODECOR) {
    const int32_t m = saturate32(track.knob.first + (track.knob.last - track.knob.first) / 2);
    for (const int32_t groove : {m - 3, m, m + 3}) {
      SUBLIGHTV(groove, y1 + 4, y2 - 4, HILIGHT);
      ADDLIGHTV(groove + 1, y1 + 4, y2 - 4, HILIGHT);
    }
  }
}

void draw_vertical_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pos, int32_t min, int32_t max) {
  int64_t top, bottom;
  if (SCROLLTOP) {
    gravlin::PUTIMAGECLIP(x1, y1, SCROLLTOP);
    top = int64_t{y1} + gravlin::IMAGEYSIZE(SCROLLTOP);
  } else {
    BUTTONNOSHADOWNOBACK(x1, y1, x2, y1 + 13);
    for (int32_t i = 0; i < 4; ++i) gravlin::DRAWHLINECLIP(x1 + 6 - i, x2 - 6 + i, y1 + 5 + i, 0);
    top = int64_t{y1} + ARROWLENGTH;
  }
  if (SCROLLBOTTOM) {
    bottom = int64_t{y2} - gravlin::IMAGEYSIZE(SCROLLBOTTOM);
    gravlin::PUTIMAGECLIP(x1, saturate32(bottom + 1), SCROLLBOTTOM);
  } else {
    BUTTONNOSHADOWNOBACK(x1, y2 - 13, x2, y2);
    for (int32_t i = 0; i < 4; ++i) gravlin::DRAWHLINECLIP(x1 + 6 - i, x2 - 6 + i, y2 - 5 - i, 0);
    bottom = int64_t{y2} - ARROWLENGTH;
  }

  const Track track = layout_track(top, bottom, pos, min, max);
  const int32_t T = saturate32(track.first), B = saturate32(track.last);
  const int32_t kt = saturate32(track.knob.first), kb = saturate32(track.knob.last);
  if (track.slides) {
    const auto empty_part = [&](int32_t from, int32_t to, const void* skin) {
      if (from > to) return;
      if (skin) {
        PUTSKIN_V(x1, from, to, skin);
        return;
      }
      SUBLIGHTV(x1, from, to, 75);
      SUBLIGHT(x1 + 1, from, x2 - 1, to, 50);
      ADDLIGHTV(x2, from, to, 25);
    };
    empty_part(T, saturate32(track.knob.first - 1), SCROLLTOPEMPTY);
    empty_part(saturate32(track.knob.last + 1), B, SCROLLBOTTOMEMPTY);
  }

  if (SCROLLVKNOB)
    PUTSKIN_TITLEV(x1, saturate32(track.knob.first - 1), saturate32(track.knob.last + 1), SCROLLVKNOB,
                   NOTRANSPARENCY);
  else
    BUTTONNOSHADOWNOBACK(x1, kt, x2, kb);

  if (track.knob.last - track.knob.first > GRIPMINIMUM && !SCROLLNODECOR) {
    const int32_t m = saturate32(track.knob.first + (track.knob.last - track.knob.first) / 2);
    const int32_t right = SCROLLVKNOB ? saturate32(int64_t{x1} + gravlin::IMAGEXSIZE(SCROLLVKNOB) - 1) : x2;
    for (const int32_t groove : {m - 3, m, m + 3}) {
      SUBLIGHTH(x1 + 4, right - 4, groove, HILIGHT);
      ADDLIGHTH(x1 + 4, right - 4, groove + 1, HILIGHT);
    }
  }
}

// ------------------------------------------------------------- option mark

// Rows of a round mark ten pixels across (the size of the mark icons), as
// first and last column.
struct Span {
  int32_t row, first, last;
};
constexpr Span MARKDISC[] = {{0, 3, 6}, {1, 1, 8}, {2, 1, 8}, {3, 0, 9}, {4, 0, 9},
                             {5, 0, 9}, {6, 0, 9}, {7, 1, 8}, {8, 1, 8}, {9, 3, 6}};
constexpr Span MARKWELL[] = {{1, 3, 6}, {2, 2, 7}, {3, 1, 8}, {4, 1, 8}, {5, 1, 8}, {6, 1, 8}, {7, 2, 7}, {8, 3, 6}};
constexpr Span MARKDOT[] = {{3, 4, 5}, {4, 3, 6}, {5, 3, 6}, {6, 4, 5}};

// The colour the drawn mark's ring and dot take: the window text colour, or
// black or white, whichever stands out, when that would vanish in the well.
uint32_t mark_ink() {
  if (WINTEXT != EDITBACK) return WINTEXT;
  uint8_t r, g, b;
  gravlin::UNPACKRGB(EDITBACK, r, g, b);
  const bool light = 299 * r + 587 * g + 114 * b >= 128 * 1000;
  return light ? PACKHOOKRGB(0, 0, 0) : PACKHOOKRGB(255, 255, 255);
}

void fill_spans(int32_t x, int32_t y, const auto& spans, uint32_t colour) {
  for (const Span& s : spans) gravlin::DRAWHLINECLIP(x + s.first, x + s.last, y + s.row, colour);
}

// The plain look of an option mark: a ring around an EDITBACK well, with a
// dot when selected.
void draw_plain_mark(int32_t x, int32_t y, bool selected) {
  const uint32_t ink = mark_ink();
  fill_spans(x, y, MARKDISC, ink);
  fill_spans(x, y, MARKWELL, EDITBACK);
  if (selected) fill_spans(x, y, MARKDOT, ink);
}

// ------------------------------------------------------------ wrapped text

// Lines of wrapped text and the font each one starts in, which a font byte in
// an earlier line may have changed.
struct WrappedLines {
  SHORTSTRING line[TEXTAREALINES];
  int32_t font[TEXTAREALINES];
  int32_t count = 1;
};

int32_t width_in(int32_t font, const SHORTSTRING& s) {
  ACTIVEFONT = font;
  return XFGETTEXTLENGTH(s);
}

int32_t last_space(const SHORTSTRING& s) {
  for (int32_t i = s.size() - 1; i >= 0; --i)
    if (s[i] == ' ') return i;
  return -1;
}

// Breaks text by the rule the text area uses: at the last space of a line
// that grows too wide (or too long for a short string), inside a word that has
// none; a line takes at least one byte. The rest is dropped once the last line
// is full.
void wrap(std::string_view text, int64_t width, int32_t font, WrappedLines& out) {
  int32_t current = 0;
  out.line[0] = SHORTSTRING();
  out.font[0] = font;
  for (size_t i = 0; i < text.size(); ++i) {
    const char b = text[i];
    SHORTSTRING& line = out.line[current];
    const bool room = line.size() < SHORTSTRING::CAPACITY;
    if (line.empty() || (room && width_in(out.font[current], line + b) <= width)) {
      line += b;
      continue;
    }
    SHORTSTRING next = b == ' ' ? SHORTSTRING() : SHORTSTRING(b);  // a space that does not fit is the break
    const int32_t space = last_space(line);
    if (space >= 0) {
      next = SHORTSTRING(line.view().substr(static_cast<size_t>(space) + 1));
      line.resize(space);
    }
    if (current + 1 == TEXTAREALINES) break;
    width_in(out.font[current], line);  // leaves the font the line ends in
    out.font[current + 1] = ACTIVEFONT;
    out.line[++current] = next;
    if (space >= 0) --i;  // b is tried again after the moved word
  }
  out.count = current + 1;
}

// --------------------------------------------------------------- list box

// The offset of pointer tests: drawing into a masked window buffer
// uses coordinates relative to that window.
void pointer_offset(int32_t& dx, int32_t& dy) {
  dx = dy = 0;
  if (gravlin::MASKAREAS == 0 || LASTREDRAWEDWINDOW < 1 || LASTREDRAWEDWINDOW > MAXWINDOWS) return;
  dx = WIN[LASTREDRAWEDWINDOW].X1;
  dy = WIN[LASTREDRAWEDWINDOW].Y1;
}

void press_held_arrows(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (DISABLEMOVEBARCLICK || !mouse::BUTTONDOWN(1)) return;
  int32_t dx, dy;
  pointer_offset(dx, dy);
  const auto held = [&](int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2) {
    if (mouse::POINTERINSIDE(saturate32(int64_t{ax1} + dx), saturate32(int64_t{ay1} + dy),
                             saturate32(int64_t{ax2} + dx), saturate32(int64_t{ay2} + dy)))
      CLICKED(ax1, ay1, ax2, ay2);
  };
  held(x1, y1, x2, y1 + 13);
  held(x1, y2 - 13, x2, y2);
}

// Calls the item routine for the items that meet rows top .. bottom, found by
// arithmetic so a long list costs only its visible rows.
void draw_items(int32_t x1, int32_t x2, int32_t top, int32_t bottom, int32_t count, TLISTITEMPROC itemproc,
                int32_t itemh, int32_t scroll) {
  if (!itemproc || itemh <= 0 || count <= 0) return;  // items of no height meet no row
  const int64_t origin = int64_t{top} - scroll;        // item 1's top
  // Item n spans origin + (n - 1) * itemh .. origin + n * itemh - 1.
  const int64_t first = std::max<int64_t>(1, (int64_t{top} - origin) / itemh + 1);
  if (int64_t{bottom} < origin) return;
  const int64_t last = std::min<int64_t>(count, (int64_t{bottom} - origin) / itemh + 1);
  for (int64_t n = first; n <= last; ++n) {
    const int64_t y = origin + (n - 1) * itemh;
    itemproc(x1, saturate32(y), x2, saturate32(y + itemh - 1), static_cast<int32_t>(n));
  }
}

}  // namespace

void EDITBOX(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < MINX || x1 > MAXX || y2 < MINY || y1 > MAXY) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (EDITBOXSKIN) {
    PUTSKIN_BUTTON(x1, y1, x2, y2, EDITBOXSKIN, NOTRANSPARENCY);
    return;
  }
  if (EDITROUNDED) {
    gravlin::DRAWHLINECLIP(x1 + 1, x2 - 1, y1, DESKCOLOR);
    gravlin::DRAWHLINECLIP(x1 + 1, x2 - 1, y2, DESKCOLOR);
    gravlin::DRAWVLINECLIP(x1, y1 + 1, y2 - 1, DESKCOLOR);
    gravlin::DRAWVLINECLIP(x2, y1 + 1, y2 - 1, DESKCOLOR);
    SUBLIGHTH(x1 + 1, x2 - 1, y1, HILIGHT);
    SUBLIGHTV(x1, y1 + 1, y2 - 1, HILIGHT);
    ADDLIGHTV(x2, y1 + 1, y2 - 1, HILIGHT);
    ADDLIGHTH(x1 + 1, x2 - 1, y2, HILIGHT);
  } else {
    gravlin::RECTANGLECLIP(x1, y1, x2, y2, DESKCOLOR);
    SUBLIGHTH(x1, x2 - 1, y1, HILIGHT);
    SUBLIGHTV(x1, y1, y2 - 1, HILIGHT);
    ADDLIGHTV(x2, y1, y2, HILIGHT);
    ADDLIGHTH(x1, x2, y2, HILIGHT);
  }
  gravlin::RECTANGLECLIP(x1 + 1, y1 + 1, x2 - 1, y2 - 1, DESKCOLOR);
  gravlin::DRAWBARCLIP(x1 + 2, y1 + 2, x2 - 2, y2 - 2, EDITBACK);
}

void METER(int32_t x1, int32_t x2, int32_t y, int16_t value, int16_t min, int16_t max) {
  int16_t h = 0;  // an empty range keeps the knob at the start
  if (max != min) {
    float p = static_cast<float>(max - min) / 100.0f;
    p = static_cast<float>(value - min) / p;
    float w = static_cast<float>(int64_t{x2} - x1 + 1) / 100.0f;
    w = w * p;
    h = saturate16(round_even(w));
  }
  SUBLIGHTH(x1 - 1, x2 + 1, y - 1, MEDLIGHT);
  SUBLIGHTV(x1 - 1, y - 1, y + 6, MEDLIGHT);
  ADDLIGHTH(x1 - 1, x2 + 1, y + 6, MEDLIGHT);
  ADDLIGHTV(x2 + 1, y - 1, y + 6, MEDLIGHT);
  gravlin::RECTANGLECLIP(x1, y, x2, y + 5, 0);
  const int32_t centre = saturate32(int64_t{x1} + h);
  BUTTON(centre - 3, y - 3, centre + 3, y + 8);
}

void DRAWMOVEBAR(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t pos, int16_t min, int16_t max) {
  if (pos > max) pos = max;
  if (pos < min) pos = min;
  if (int64_t{y2} - y1 < int64_t{x2} - x1)
    draw_horizontal_bar(x1, y1, x2, y2, pos, min, max);
  else
    draw_vertical_bar(x1, y1, x2, y2, pos, min, max);
}

void DRAWOPTION(int32_t x, int32_t y, const SHORTSTRING& text, bool selected, uint16_t flags) {
  {
    // The marks are placed without regard to the target's edges; they are cut
    // to it so they never reach outside its memory.
    const detail::TargetRect t = detail::target_rect();
    const detail::ClipScope inside(t.x1, t.y1, t.x2, t.y2);
    const TIMAGE opaque = selected ? RADION : RADIOFF;
    const TIMAGE icon = selected ? CHECKBOX_ICON2 : CHECKBOX_ICON1;
    if (opaque)
      gravlin::PUTIMAGECLIP(x - 1, y - 1, opaque);
    else if (icon)
      gravlin::PUTIMAGETRANSPCLIP(x, y, icon, ICONTRANSPCOLOR);
    else
      draw_plain_mark(x, y, selected);
  }
  ACTIVEFONT = (flags & 0x1) ? 1 : 0;
  if (flags & 0x8000)
    XFPRINTSHADOW(x + 14, y, text, DESKCOLOR);
  else
    XFPRINTCLIP(x + 14, y, text, WINTEXT);  // cut at the clip window like the mark
}

void DRAWTEXTWRAPPED(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
                     uint16_t flags) {
  const int32_t font = ((flags & 0x1) ? 1 : 0) + ((flags & 0x2) ? 2 : 0);
  WrappedLines lines;
  wrap(text ? std::string_view(text) : std::string_view(), int64_t{x2} - x1 + 1, font, lines);
  int64_t y = y1;
  if (flags & 0x10) y = int64_t{y1} + (int64_t{y2} - y1 + 1) / 2 - 7 * int64_t{lines.count};
  {
    const detail::ClipScope box(x1, y1, x2, y2);
    for (int32_t k = 0; k < lines.count; ++k, y += TEXTLINEPITCH) {
      ACTIVEFONT = lines.font[k];
      XFPRINTCLIP(x1, saturate32(y), lines.line[k], colour);
    }
  }
  ACTIVEFONT = 0;
}

void DRAWLISTBOX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, TLISTITEMPROC itemproc,
                 int32_t itemh, int16_t& scroll, int16_t& maxscroll, uint16_t flags) {
  // Content height less the visible rows y1 + 2 .. y2 - 2; a list too long
  // for 16 bits still scrolls, as far as 16 bits reach.
  maxscroll = saturate16(int64_t{count} * itemh - (int64_t{y2} - y1 - 3));
  if (scroll > maxscroll) scroll = maxscroll;
  if (scroll < 0) scroll = 0;
  if ((flags & LB_SCROLLBAR) || maxscroll > 0) {
    DRAWMOVEBAR(x2 - 13, y1, x2, y2, scroll, 0, maxscroll);
    press_held_arrows(x2 - 13, y1, x2, y2);
    x2 -= 15;
  }
  EDITBOX(x1, y1, x2, y2);
  {
    const detail::TargetRect t = detail::target_rect();
    const detail::ClipScope inside(t.x1, t.y1, t.x2, t.y2);
    gravlin::RECTANGLECLIP(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 0);  // black inner ring
  }
  const detail::ClipScope items(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  draw_items(x1 + 2, x2 - 2, y1 + 2, y2 - 2, count, itemproc, itemh, scroll);
}

}  // namespace desktop

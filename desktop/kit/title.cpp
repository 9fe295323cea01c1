// The window title bar: background, frame, title strip with its text and
// buttons, icon and image, size grip, in the plain or the skinned look.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "desktop/internal.h"
#include "desktop/kit/kit.h"

namespace desktop {

namespace {

using gravlin::DRAWBARCLIP;
using gravlin::DRAWHLINECLIP;
using gravlin::DRAWVLINECLIP;
using gravlin::LINE;
using gravlin::PUTPIXELCLIP;
using gravlin::RECTANGLECLIP;

constexpr uint32_t OPAQUE = 0xFFFFFFFF;  // no skin pixel has this colour: the skins are drawn whole
constexpr int32_t TOOLTITLEWIDTH = 120;  // narrower title bars take the tool skins
constexpr int32_t IMAGERESERVE = 18;     // room kept for the title image right of the text
constexpr int32_t FAR = 1 << 28;         // beyond this no window rectangle is meant

// The record of window h, or nil when the title is drawn without one.
const TWINRECORD* record_of(uint16_t h) { return h >= 1 && h <= MAXWINDOWS ? &WIN[h] : nullptr; }

// A skin position: p >= 0 counts from the near edge, p < 0 from the far one.
int32_t placed(int32_t p, int32_t nearedge, int32_t faredge) { return p >= 0 ? nearedge + p : faredge + 1 + p; }

struct Rect {
  int32_t x1, y1, x2, y2;
};

void put_image(int32_t x, int32_t y, TIMAGE image) {
  if (image) gravlin::PUTIMAGECLIP(x, y, image);
}

void put_transparent(int32_t x, int32_t y, TIMAGE image, uint32_t transparent) {
  if (image) gravlin::PUTIMAGETRANSPCLIP(x, y, image, transparent);
}

void put_title_skin(int32_t x1, int32_t y1, int32_t x2, TIMAGE skin) {
  if (skin) PUTSKIN_TITLE(x1, y1, x2, skin, OPAQUE);
}

// ------------------------------------------------------------- background

void fill_background(const Rect& r, uint32_t flags) {
  if (!(flags & WF_PLAINBACK) && WINTEXTURE) {
    TEXTUREAREA(r.x1, r.y1, r.x2, r.y2, WINTEXTURE);
    return;
  }
  if (!(flags & WF_NOBACKFILL)) {
    DRAWBARCLIP(r.x1, r.y1, r.x2, r.y2, WINCOLOR);
    return;
  }
  // Only the frame: the content is drawn over by the window itself.
  DRAWBARCLIP(r.x1, r.y1, r.x2, r.y1 + 21, WINCOLOR);
  DRAWBARCLIP(r.x1, r.y1 + 22, r.x1 + 3, r.y2 - 4, WINCOLOR);
  DRAWBARCLIP(r.x2 - 3, r.y1 + 22, r.x2, r.y2 - 4, WINCOLOR);
  DRAWBARCLIP(r.x1, r.y2 - 3, r.x2, r.y2, WINCOLOR);
}

// ------------------------------------------------------------------ frame

// Bottom row of the title strip's outline: the whole inside for a
// collapsed panel.
int32_t strip_bottom(const Rect& r, uint32_t flags) { return flags & WF_COLLAPSEDTITLE ? r.y2 - 3 : r.y1 + 18; }

// The bevel's part on rows b1..b2: three light rows and columns on the top
// and left, three shaded on the bottom and right, in that order.
void bevel_rows(const Rect& r, int32_t b1, int32_t b2) {
  const int32_t raise[3] = {WINHILIGHT, WINMEDLIGHT, WINLOLIGHT};
  const int32_t sink[3] = {WINHILIGHT2, WINMEDLIGHT2, WINLOLIGHT2};
  auto in_band = [b1, b2](int32_t y) { return y >= b1 && y <= b2; };
  for (int32_t i = 0; i < 3; ++i)
    if (in_band(r.y1 + i)) ADDLIGHTH(r.x1, r.x2, r.y1 + i, raise[i]);
  LIGHTVRUNS(r.x1, 1, b1, b2, raise);  // the three columns in one walk down the rows
  for (int32_t i = 0; i < 3; ++i)
    if (in_band(r.y2 - i)) SUBLIGHTH(r.x1, r.x2, r.y2 - i, sink[i]);
  const int32_t darken[3] = {-detail::clamp_amount(sink[0]), -detail::clamp_amount(sink[1]),
                             -detail::clamp_amount(sink[2])};
  LIGHTVRUNS(r.x2, -1, b1, b2, darken);
}

void title_outline(const Rect& r, uint32_t flags) {
  const int32_t bottom = strip_bottom(r, flags);
  SUBLIGHTH(r.x1 + 3, r.x2 - 3, r.y1 + 3, WINTITLELIGHT);
  SUBLIGHTV(r.x1 + 3, r.y1 + 3, bottom, WINTITLELIGHT);
  ADDLIGHTV(r.x2 - 3, r.y1 + 3, bottom, WINTITLELIGHT);
  ADDLIGHTH(r.x1 + 3, r.x2 - 3, bottom, WINTITLELIGHT);
}

void plain_frame(const Rect& r, uint32_t flags) {
  bevel_rows(r, r.y1, r.y2);
  title_outline(r, flags);
}

// Rows a band of the plain background holds: the bevel is laid on them while
// they are still in the cache.
constexpr int32_t BANDROWS = 32;

bool plain_colour_fill(uint32_t flags) {
  return ((flags & WF_PLAINBACK) || !WINTEXTURE) && !(flags & WF_NOBACKFILL);
}

// The window colour on rows b1..b2 except inside `strip` (left to the title
// strip, which covers every pixel of it).
void fill_rows_around(const Rect& r, int32_t b1, int32_t b2, const Rect& strip) {
  if (strip.x2 < strip.x1 || strip.y2 < strip.y1 || strip.y1 > b2 || strip.y2 < b1)
    return DRAWBARCLIP(r.x1, b1, r.x2, b2, WINCOLOR);
  const int32_t s1 = std::max(b1, strip.y1), s2 = std::min(b2, strip.y2);
  if (b1 < s1) DRAWBARCLIP(r.x1, b1, r.x2, s1 - 1, WINCOLOR);
  DRAWBARCLIP(r.x1, s1, strip.x1 - 1, s2, WINCOLOR);
  DRAWBARCLIP(strip.x2 + 1, s1, r.x2, s2, WINCOLOR);
  if (s2 < b2) DRAWBARCLIP(r.x1, s2 + 1, r.x2, b2, WINCOLOR);
}

// The window colour and the plain bevel on rows y1..y2, band by band; bands
// outside the clip window would draw nothing and are not walked.
void plain_rows(const Rect& r, int32_t y1, int32_t y2, const Rect& strip) {
  y1 = std::max(y1, gravlin::MINY);
  y2 = std::min(y2, gravlin::MAXY);
  for (int32_t b1 = y1; b1 <= y2; b1 += BANDROWS) {
    const int32_t b2 = std::min(y2, b1 + BANDROWS - 1);
    fill_rows_around(r, b1, b2, strip);
    bevel_rows(r, b1, b2);
  }
}

// The rows below the title strip and above the bottom bevel that can be
// copied from the first of them: with the library's bars and plain packing
// the fill and the light give every such row the same pixels. The first is
// drawn with its band, and every step that sets the dither column runs on
// it as on the copied rows: the column left is the one of drawing every row.
// Empty when nothing would be saved.
struct Copied {
  int32_t from, first, last;  // row `from` is copied to rows first..last
  int32_t x1, x2;
};

Copied copied_rows(const Rect& r, uint32_t flags) {
  Copied c{0, 0, -1, 0, -1};
  if (!detail::plain_packing() || !detail::library_bars()) return c;
  int32_t x1 = r.x1, y1 = std::max(r.y1 + 3, strip_bottom(r, flags) + 1), x2 = r.x2, y2 = r.y2 - 3;
  if (!detail::clip_to_window(x1, y1, x2, y2) || y2 <= y1) return c;
  return {y1, y1 + 1, y2, x1, x2};
}

// The window colour and the plain bevel band by band: every pixel receives
// the same fill and light in the same order as from fill_background and
// plain_frame one after the other. Rows that all come out alike are drawn
// once and copied. The fill leaves out `strip`, which the title strip
// covers whole right after (empty when it does not).
void plain_background_and_frame(const Rect& r, uint32_t flags, const Rect& strip) {
  const Copied c = copied_rows(r, flags);
  if (c.last < c.first) {
    plain_rows(r, r.y1, r.y2, strip);
  } else {
    plain_rows(r, r.y1, c.from, strip);
    const size_t bytes = static_cast<size_t>(c.x2 - c.x1 + 1) * gravlin::BYTESPERPIXEL;
    const uint8_t* from = detail::pixel_address(c.x1, c.from);
    for (int32_t y = c.first; y <= c.last; ++y) std::memcpy(detail::pixel_address(c.x1, y), from, bytes);
    plain_rows(r, c.last + 1, r.y2, strip);
  }
  title_outline(r, flags);
}

// Only the buttons the window has and the look answers to (the run loop's
// hot zones ask the same), so nothing is drawn that a press would not work;
// a collapsed window has no hot zones in this look.
void button_skins(const Rect& r, uint32_t flags) {
  if (flags & WF_COLLAPSEDTITLE) return;
  if (WINCLOSEBUTTON && (flags & WF_CLOSE))
    put_image(placed(WINCLOSE_X1, r.x1, r.x2), placed(WINCLOSE_Y1, r.y1, r.y2), CLOSESKIN);
  if (WINMAXBUTTON && (flags & WF_MAXIMIZE))
    put_image(placed(WINMAX_X1, r.x1, r.x2), placed(WINMAX_Y1, r.y1, r.y2), MAXSKIN);
  if (WINMINBUTTON && (flags & WF_MINIMIZE))
    put_image(placed(WINMIN_X1, r.x1, r.x2), placed(WINMIN_Y1, r.y1, r.y2), MINSKIN);
}

void skinned_frame(const Rect& r, uint32_t flags) {
  const int32_t th = gravlin::IMAGEYSIZE(WINTITLESKIN), toph = gravlin::IMAGEYSIZE(WINTOPSKIN),
                bh = gravlin::IMAGEYSIZE(WINBOTTOMSKIN);
  put_title_skin(r.x1, r.y1 + th, r.x2, WINTOPSKIN);
  button_skins(r, flags);
  if (WINLEFTSKIN) PUTSKIN_V(r.x1, r.y1 + th + toph, r.y2 - bh, WINLEFTSKIN);
  if (WINRIGHTSKIN)
    PUTSKIN_V(r.x2 - gravlin::IMAGEXSIZE(WINRIGHTSKIN) + 1, r.y1 + th + toph, r.y2 - bh, WINRIGHTSKIN);
  if ((flags & WF_SIZEGRIP) && WINBOTTOM2SKIN)
    put_title_skin(r.x1, r.y2 - gravlin::IMAGEYSIZE(WINBOTTOM2SKIN) + 1, r.x2, WINBOTTOM2SKIN);
  else
    put_title_skin(r.x1, r.y2 - bh + 1, r.x2, WINBOTTOMSKIN);
}

// ---------------------------------------------------------- title strip

// The span the title text may take, inclusive.
struct Span {
  int32_t start, end;
};

// The title skin of the look, when the theme has one; false leaves the
// plain strip to be drawn.
bool title_skin(const Rect& r, bool active, uint32_t flags, Span& span) {
  TIMAGE full = active ? WINTITLESKIN : WINTITLEDIMSKIN, tool = active ? WINTITLETOOLSKIN : WINTITLETOOLDIMSKIN;
  if (!full) return false;
  if (r.x2 - r.x1 + 1 < TOOLTITLEWIDTH && tool) {
    PUTSKIN_TITLE(r.x1, r.y1, r.x2, tool, OPAQUE);
    span = {r.x1 + WINTITLETOOLLEFT, r.x2 - WINTITLETOOLRIGHT};
  } else {
    PUTSKIN_TITLE(r.x1, r.y1, r.x2, full, OPAQUE);
    if (active) button_skins(r, flags);
    span = {r.x1 + WINTITLELEFT, r.x2 - WINTITLERIGHT};
  }
  return true;
}

// The plain title strip's rectangle; empty when the background shows through.
Rect strip_area(const Rect& r, uint32_t flags) {
  if (WINTITLELIGHT < 0) return {0, 0, -1, -1};
  const int32_t inset = WINTITLELIGHT > 0 ? 4 : 3;
  const int32_t y2 = flags & WF_COLLAPSEDTITLE ? r.y2 - inset : r.y1 + 21 - inset;
  return {r.x1 + inset, r.y1 + inset, r.x2 - inset, y2};
}

void plain_strip(const Rect& r, bool active, uint32_t flags) {
  const Rect s = strip_area(r, flags);
  if (s.x2 < s.x1 || s.y2 < s.y1) return;
  if (flags & WF_PANEL)
    DRAWBARCLIP(s.x1, s.y1, s.x2, s.y2, gravlin::PACKRGB(RAMPR1, RAMPG1, RAMPB1));
  else
    DRAWRAMPCLIP(s.x1, s.y1, s.x2, s.y2, active ? 1 : 2);
}

// ----------------------------------------------------------- title buttons

// A plain title button: its skin drawn transparently, or a bevelled face
// that the glyph is drawn on.
bool skinned_button(int32_t x, int32_t y, TIMAGE skin, uint32_t transparent) {
  if (!skin) return false;
  put_transparent(x, y, skin, transparent);
  return true;
}

void cross(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  LINE(left, top, right, bottom, TEXTCOLOR);
  LINE(right, top, left, bottom, TEXTCOLOR);
}

bool is_maximized(const Rect& r) {
  return (r.x1 == WMAXX1 && r.y1 == WMAXY1 && r.x2 == WMAXX2 && r.y2 == WMAXY2) ||
         (r.x1 == 0 && r.y1 == 0 && r.x2 == BACKX2 - BACKX1 && r.y2 == BACKY2 - BACKY1);
}

// The buttons of a collapsed panel stack up from the bottom; its title runs
// down the strip.
void collapsed_panel(const Rect& r, uint32_t flags, const SHORTSTRING& title) {
  int32_t yb = r.y2 - 5;
  if (flags & WF_CLOSE) {
    if (!skinned_button(r.x1 + 5, yb - 11, CLOSESKIN, CLOSESKINTRANSP)) {
      BUTTONNOSHADOW(r.x1 + 5, yb - 11, r.x2 - 5, yb);
      cross(r.x1 + 8, yb - 8, r.x2 - 8, yb - 3);
    }
    yb -= 13;
  }
  if (flags & WF_MINIMIZE) {
    if (!skinned_button(r.x1 + 5, yb - 11, MINSKIN, MINSKINTRANSP)) {
      BUTTONNOSHADOW(r.x1 + 5, yb - 11, r.x2 - 5, yb);
      DRAWVLINECLIP(r.x1 + 9, yb - 6, yb - 5, TEXTCOLOR);
      DRAWVLINECLIP(r.x1 + 10, yb - 7, yb - 4, TEXTCOLOR);
      DRAWVLINECLIP(r.x1 + 11, yb - 8, yb - 3, TEXTCOLOR);
    }
    yb -= 13;
  }
  ACTIVEFONT = 1;
  const SHORTSTRING cut = CUTTEXT(title, yb - (r.y1 + 8) + 1, LITERALTEXT);
  ACTIVEFONT = 1;
  XFPRINTVERTICAL(r.x2 - 6, r.y1 + 8, cut, WINTITLECOLOR);
  ACTIVEFONT = 0;
}

// Draws the title buttons from the right and gives the right end of the
// text span.
int32_t title_buttons(const Rect& r, uint32_t flags, const TWINRECORD* w) {
  const int32_t top = r.y1 + 5, bottom = r.y1 + 16;
  int32_t xr = r.x2 - 5;
  // A plain face and its sign lie inside the button's box: where the clip
  // window leaves none of it, the library's bars and plain packing change no
  // pixel and no dither position there, so nothing is drawn. Each part of a
  // covered window drawn on its own would otherwise walk every button.
  const bool unseen_skipped = detail::library_bars() && detail::plain_packing() && !BUTTONSKIN && !BUTTONTEXTURE;
  auto unseen = [&] {
    return unseen_skipped &&
           (xr < gravlin::MINX || xr - 11 > gravlin::MAXX || bottom < gravlin::MINY || top > gravlin::MAXY);
  };
  auto face = [&](TIMAGE skin, uint32_t transparent) {
    if (skinned_button(xr - 11, top, skin, transparent)) return false;
    if (unseen()) return false;
    BUTTONNOSHADOW(xr - 11, top, xr, bottom);
    return true;
  };
  const int32_t y = r.y1;
  if (flags & WF_CLOSE) {
    if (face(CLOSESKIN, CLOSESKINTRANSP)) cross(xr - 8, y + 8, xr - 3, y + 13);
    xr -= 13;
  }
  if (flags & WF_MAXIMIZE) {
    if (face(MAXSKIN, MAXSKINTRANSP)) {
      if (is_maximized(r)) {  // the restore sign: two overlapping frames
        RECTANGLECLIP(xr - 6, y + 8, xr - 3, y + 11, TEXTCOLOR);
        RECTANGLECLIP(xr - 8, y + 10, xr - 5, y + 13, TEXTCOLOR);
      } else {
        RECTANGLECLIP(xr - 8, y + 8, xr - 3, y + 13, TEXTCOLOR);
        DRAWHLINECLIP(xr - 7, xr - 4, y + 9, TEXTCOLOR);
      }
    }
    xr -= 13;
  }
  if (flags & WF_MINIMIZE) {
    if (face(MINSKIN, MINSKINTRANSP)) {
      if (flags & WF_PANEL) {
        DRAWVLINECLIP(xr - 6, y + 8, y + 13, TEXTCOLOR);
        DRAWVLINECLIP(xr - 5, y + 9, y + 12, TEXTCOLOR);
        DRAWVLINECLIP(xr - 4, y + 10, y + 11, TEXTCOLOR);
      } else {
        DRAWHLINECLIP(xr - 8, xr - 3, y + 13, TEXTCOLOR);
      }
    }
    xr -= 13;
  }
  if (w && !w->HELPPAGE.empty()) {
    if (face(DTIPSKIN, DTIPSKINTRANSP)) {  // a question mark
      PUTPIXELCLIP(xr - 8, y + 8, TEXTCOLOR);
      DRAWHLINECLIP(xr - 7, xr - 5, y + 7, TEXTCOLOR);
      DRAWVLINECLIP(xr - 4, y + 8, y + 9, TEXTCOLOR);
      PUTPIXELCLIP(xr - 5, y + 10, TEXTCOLOR);
      DRAWVLINECLIP(xr - 6, y + 11, y + 12, TEXTCOLOR);
      PUTPIXELCLIP(xr - 6, y + 14, TEXTCOLOR);
    }
    xr -= 13;
  }
  return xr - 2;
}

// The left end of the plain look's text span, after the window icon.
int32_t text_start(const Rect& r, uint8_t icon) {
  int32_t x1 = r.x1;
  if (icon != 0 && DIALOGSTYLE == 1) {
    put_image(r.x1 + 5, r.y1 + 5, icon == 1 ? WINDOWICON1 : icon == 2 ? WINDOWICON2 : nullptr);
    x1 += 12;
  } else if (DIALOGSTYLE == 2) {
    x1 += 8;
  }
  return x1 + 8;
}

// -------------------------------------------------------------- title text

// The title image goes after the text, or into room kept at the right of
// the span when the text would leave too little.
void title_image(const Rect& r, const SHORTSTRING& title, const TWINRECORD* w, Span& span) {
  if (!w || !w->TITLEIMAGE) return;
  ACTIVEFONT = 1;
  const int32_t tl = XFGETTEXTLENGTH(title, LITERALTEXT);
  const int32_t y = r.y1 + 5 + WINTITLEPOS;
  if (span.end - span.start + 1 - IMAGERESERVE < tl) {
    span.end -= IMAGERESERVE;
    put_image(span.end + 4, y, w->TITLEIMAGE);
  } else {
    put_image(span.start + tl + 3, y, w->TITLEIMAGE);
  }
}

// What a window's title bar drew last: the title cut to its span, and the
// text's pixels, so that the repaints that draw the same title over the same
// skin again copy it.
struct TitleCache {
  SHORTSTRING title, cut;
  int32_t width = -1;
  uint32_t fonts = 0;
  int32_t cut_length = 0;
  detail::TextMemo text;
};

TitleCache* title_cache(const TWINRECORD* w) {
  static std::vector<TitleCache> caches;
  if (!w) return nullptr;
  if (caches.empty()) caches.resize(MAXWINDOWS + 1);
  return &caches[static_cast<size_t>(w - WIN)];
}

// The title cut to width in font 1 and the cut's length.
void cut_title(const SHORTSTRING& title, int32_t width, TitleCache* cache, SHORTSTRING& cut, int32_t& length) {
  if (cache && cache->width == width && cache->fonts == detail::font_generation() && cache->title == title) {
    cut = cache->cut;
    length = cache->cut_length;
    return;
  }
  ACTIVEFONT = 1;
  cut = CUTTEXT(title, width, LITERALTEXT);
  ACTIVEFONT = 1;
  length = XFGETTEXTLENGTH(cut, LITERALTEXT);
  if (cache) *cache = {title, cut, width, detail::font_generation(), length, std::move(cache->text)};
}

void title_text(const Rect& r, const SHORTSTRING& title, const Span& span, const TWINRECORD* w) {
  const int32_t width = span.end - span.start + 1;
  const int32_t y = r.y1 + 6 + WINTITLEPOS;
  TitleCache* cache = title_cache(w);
  SHORTSTRING cut;
  int32_t length = 0;
  cut_title(title, width, cache, cut, length);
  int32_t x = span.start;
  if (WINTITLECENTER) {
    const int32_t centre = span.start + width / 2;
    if (WINTITLEBACKUSE) {
      const int32_t half = length / 2 + 4;
      if (centre + half > centre - half)
        DRAWBARCLIP(centre - half, r.y1 + 4 + WINTITLEPOS, centre + half, r.y1 + 16 + WINTITLEPOS, WINTITLEBACK);
    }
    x = centre - length / 2;
  }
  ACTIVEFONT = 1;
  if (cache) cache->text.print(x, y, cut, WINTITLECOLOR);
  else XFPRINTCLIP(x, y, cut, WINTITLECOLOR, LITERALTEXT);
  ACTIVEFONT = 0;
}

// --------------------------------------------------------------- size grip

void engraved_dot(int32_t x, int32_t y) {
  LIGHTENPIXEL(x, y, -HILIGHT);
  LIGHTENPIXEL(x + 1, y + 1, HILIGHT);
}

void size_grip(int32_t x2, int32_t y2) {
  const int32_t gx = x2 - (WINSIZERIGHT + 5), gy = y2 - (WINSIZEBOTTOM + 5);
  struct Step {
    int32_t dx, dy;
  };
  // A triangle of dots three pixels apart, its right angle in the corner.
  static constexpr Step DOTS[] = {{0, 0},  {-3, 0},  {-6, 0},  {-9, 0},  {0, -3},
                                  {0, -6}, {0, -9},  {-3, -3}, {-6, -3}, {-3, -6}};
  for (const Step& d : DOTS) engraved_dot(gx + d.dx, gy + d.dy);
}

bool beyond_reach(int32_t v) { return std::abs(int64_t{v}) > FAR; }

}  // namespace

void DRAWWINDOWTITLE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& title, bool active,
                     uint32_t flags, uint16_t h, uint8_t icon) {
  if (x2 < x1 || y2 < y1 || beyond_reach(x1) || beyond_reach(y1) || beyond_reach(x2) || beyond_reach(y2)) {
    ACTIVEFONT = 0;  // as after any title
    return;
  }
  // Every part clips to the drawing target as well as to the caller's clip
  // window, and to the window's own rectangle: on a window smaller than its
  // fixed parts (buttons, grip) they are cut rather than drawn beside it.
  const detail::TargetRect t = detail::target_rect();
  const detail::ClipScope inside(t.x1, t.y1, t.x2, t.y2);
  const detail::ClipScope own(x1, y1, x2, y2);
  const TWINRECORD* w = record_of(h);
  const Rect frame{x1, y1, x2, y2};

  Rect bar = frame;
  if (DIALOGSTYLE == 2 && w && w->TITLEWIDTH != 0 && !beyond_reach(w->TITLEWIDTH)) bar.x2 = x1 + w->TITLEWIDTH;

  if (!WINLEFTSKIN && plain_colour_fill(flags)) {
    // The plain strip (no title skin) covers all of its rectangle: no fill
    // goes under it, as long as the bars are the library's own.
    const bool strip_covers =
        !(active ? WINTITLESKIN : WINTITLEDIMSKIN) && detail::library_bars() && detail::plain_packing();
    plain_background_and_frame(frame, flags, strip_covers ? strip_area(bar, flags) : Rect{0, 0, -1, -1});
  } else {
    fill_background(frame, flags);
    if (WINLEFTSKIN)
      skinned_frame(frame, flags);
    else
      plain_frame(frame, flags);
  }

  Span span;
  if (!title_skin(bar, active, flags, span)) {
    plain_strip(bar, active, flags);
    if (flags & WF_COLLAPSEDTITLE) {
      collapsed_panel(bar, flags, title);
      return;
    }
    span.end = title_buttons(bar, flags, w);
    span.start = text_start(bar, icon);
  }
  title_image(bar, title, w, span);
  title_text(bar, title, span, w);

  // The grip belongs to the window's corner, wherever the title bar ends.
  if ((flags & WF_SIZEGRIP) && !WINBOTTOM2SKIN) size_grip(frame.x2, frame.y2);
}

}  // namespace desktop

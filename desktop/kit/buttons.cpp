// Push buttons: a face (plain colour, texture or skin) whose edges are then
// lightened and darkened in place, so the bevel follows whatever colour lies
// under it; a drop shadow darkens the background below and to the right.
#include <algorithm>
#include <array>
#include <cstdint>

#include "desktop/internal.h"
#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"

namespace desktop {

namespace {

// A skinned button is narrow below this width less one (X2 - X1 < 20).
constexpr int64_t NARROWLIMIT = 20;

bool narrow(int32_t x1, int32_t x2) { return int64_t{x2} - x1 < NARROWLIMIT; }

// The skins of one look: the stretched wide skin with its transparent colour,
// and the small skin of narrow buttons.
struct SkinSet {
  TIMAGE wide;
  uint32_t transp;
  TIMAGE small;
};

SkinSet normal_skins() { return {BUTTONSKIN, BUTTONSKINTRANSP, BUTTONSMALLSKIN}; }
SkinSet over_skins() { return {BUTTONOVERSKIN, BUTTONOVERSKINTRANSP, BUTTONSMALLOVERSKIN}; }
SkinSet clicked_skins() { return {BUTTONCLICKEDSKIN, BUTTONCLICKEDSKINTRANSP, BUTTONSMALLCLICKEDSKIN}; }

// Draws the button with its skin; false when the look has none for this
// width, and the plain face and bevel are to be drawn instead. The small skin
// is only used by a look that has a wide one.
bool draw_skin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SkinSet& skins) {
  if (!skins.wide) return false;
  if (narrow(x1, x2)) {
    if (!skins.small) return false;
    PUTSKIN_SMALL(x1, y1, x2, y2, skins.small);
    return true;
  }
  PUTSKIN_BUTTON(x1, y1, x2, y2, skins.wide, skins.transp);
  return true;
}

void draw_face(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (BUTTONTEXTURE)
    TEXTUREAREA(x1, y1, x2, y2, BUTTONTEXTURE);
  else
    gravlin::DRAWBARCLIP(x1, y1, x2, y2, BUTCOLOR);
  ADDLIGHT(x1, y1, x2, y2, BUTTONHIGHLIGHT);
}

// One bevel: the light amounts of the lines of the top and left sides and of
// the right and bottom sides, outer line first. A raised bevel lightens the
// top and left and darkens the right and bottom; a sunken one the reverse.
struct Bevel {
  int32_t lines;  // 2 or 3 per side
  std::array<int32_t, 3> top_left, bottom_right;
  bool raised;
};

Bevel full_bevel(bool raised) {
  return {3, {BUTHILIGHT, BUTMEDLIGHT, BUTLOLIGHT}, {BUTHILIGHT2, BUTMEDLIGHT2, BUTLOLIGHT2}, raised};
}
Bevel over_bevel() { return {2, {BUTMEDLIGHT, BUTLOLIGHT, 0}, {BUTMEDLIGHT2, BUTLOLIGHT2, 0}, true}; }
// The frames over an existing face pair the sets the other way round.
Bevel frame_bevel(bool raised) {
  if (raised) return full_bevel(true);
  return {3, {BUTHILIGHT2, BUTMEDLIGHT2, BUTLOLIGHT2}, {BUTHILIGHT, BUTMEDLIGHT, BUTLOLIGHT}, false};
}

// Sides in the order top, left, right, bottom; every row spans X1..X2 and
// every column Y1..Y2, so each corner is shaded by a row and a column.
void draw_bevel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Bevel& b) {
  const auto row = b.raised ? ADDLIGHTH : SUBLIGHTH;
  const auto column = b.raised ? ADDLIGHTV : SUBLIGHTV;
  const auto far_row = b.raised ? SUBLIGHTH : ADDLIGHTH;
  const auto far_column = b.raised ? SUBLIGHTV : ADDLIGHTV;
  for (int32_t i = 0; i < b.lines; ++i) row(x1, x2, y1 + i, b.top_left[i]);
  for (int32_t i = 0; i < b.lines; ++i) column(x1 + i, y1, y2, b.top_left[i]);
  for (int32_t i = 0; i < b.lines; ++i) far_column(x2 - i, y1, y2, b.bottom_right[i]);
  for (int32_t i = 0; i < b.lines; ++i) far_row(x1, x2, y2 - i, b.bottom_right[i]);
}

// Two pixels deep below and right, leaving the outermost corner untouched.
void drop_shadow(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  SUBLIGHTH(x1 + 2, x2, y2 + 1, BUTSHADOW);
  SUBLIGHTH(x1 + 3, x2 + 1, y2 + 2, BUTSHADOW2);
  SUBLIGHTV(x2 + 1, y1 + 2, y2 + 1, BUTSHADOW);
  SUBLIGHTV(x2 + 2, y1 + 3, y2 + 1, BUTSHADOW2);
}

// A rectangle outline drawn past the clip window but never past the drawing
// target: each side is cut to the target before the unclipped slots draw it.
void target_outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  const detail::TargetRect t = detail::target_rect();
  const auto hline = [&](int32_t y) {
    if (y < t.y1 || y > t.y2) return;
    const int32_t a = std::max(x1, t.x1), b = std::min(x2, t.x2);
    if (a <= b) gravlin::DRAWHLINE(a, b, y, colour);
  };
  const auto vline = [&](int32_t x) {
    if (x < t.x1 || x > t.x2) return;
    const int32_t a = std::max(y1, t.y1), b = std::min(y2, t.y2);
    if (a <= b) gravlin::DRAWVLINE(x, a, b, colour);
  };
  hline(y1);
  hline(y2);
  vline(x1);
  vline(x2);
}

// The outer three rings of a face in the button colour; clipped to the clip
// window (and the target) or, for the raised frame, to the target only.
void frame_rings(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool clipped) {
  if (clipped) {
    const detail::TargetRect t = detail::target_rect();
    const detail::ClipScope inside_target(t.x1, t.y1, t.x2, t.y2);
    for (int32_t i = 0; i < 3; ++i) gravlin::RECTANGLECLIP(x1 + i, y1 + i, x2 - i, y2 - i, BUTCOLOR);
  } else {
    for (int32_t i = 0; i < 3; ++i) target_outline(x1 + i, y1 + i, x2 - i, y2 - i, BUTCOLOR);
  }
}

}  // namespace

void BUTTONNOSHADOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (draw_skin(x1, y1, x2, y2, normal_skins())) return;
  draw_face(x1, y1, x2, y2);
  draw_bevel(x1, y1, x2, y2, full_bevel(true));
}

void BUTTONNOSHADOWOVER(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (draw_skin(x1, y1, x2, y2, over_skins())) return;
  draw_face(x1, y1, x2, y2);
  draw_bevel(x1, y1, x2, y2, over_bevel());
}

void BUTTONNOSHADOWCLICKED(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (draw_skin(x1, y1, x2, y2, clicked_skins())) return;
  draw_face(x1, y1, x2, y2);
  draw_bevel(x1, y1, x2, y2, full_bevel(false));
}

void BUTTONNOSHADOWNOBACK(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_bevel(x1, y1, x2, y2, full_bevel(true));
}

void BUTTONNOSHADOWNOBACKOVER(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_bevel(x1, y1, x2, y2, over_bevel());
}

// Without skins a wide button has no shadow in its normal look and gains one
// when hovered; with skins the other way round.
void BUTTON(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  BUTTONNOSHADOW(x1, y1, x2, y2);
  if (!BUTTONSKIN && !narrow(x1, x2)) return;
  drop_shadow(x1, y1, x2, y2);
}

void BUTTONOVER(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  BUTTONNOSHADOWOVER(x1, y1, x2, y2);
  if (BUTTONOVERSKIN && !narrow(x1, x2)) return;
  drop_shadow(x1, y1, x2, y2);
}

void BUTTONNOBACK(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  BUTTONNOSHADOWNOBACK(x1, y1, x2, y2);
  drop_shadow(x1, y1, x2, y2);
}

void BUTTONNOBACKOVER(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  BUTTONNOSHADOWNOBACKOVER(x1, y1, x2, y2);
  drop_shadow(x1, y1, x2, y2);
}

void CLICKED(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  frame_rings(x1, y1, x2, y2, true);
  draw_bevel(x1, y1, x2, y2, frame_bevel(false));
}

void UNCLICKED(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  frame_rings(x1, y1, x2, y2, false);
  draw_bevel(x1, y1, x2, y2, frame_bevel(true));
}

namespace {

using Look = void (*)(int32_t, int32_t, int32_t, int32_t);

// Indexed [shadow][over][noback]; the pressed look wins over all three.
constexpr Look LOOKS[2][2][2] = {
    {{BUTTONNOSHADOW, BUTTONNOSHADOWNOBACK}, {BUTTONNOSHADOWOVER, BUTTONNOSHADOWNOBACKOVER}},
    {{BUTTON, BUTTONNOBACK}, {BUTTONOVER, BUTTONNOBACKOVER}},
};

Look look_of(uint16_t style) {
  if (style & BF_PRESSED) return BUTTONNOSHADOWCLICKED;
  return LOOKS[(style & BF_NOSHADOW) ? 0 : 1][(style & BF_OVER) ? 1 : 0][(style & BF_NOBACK) ? 1 : 0];
}

struct Pen {
  int16_t x, y;
};

// Centred on the button, or at its left or right edge; the pen is held in
// 16 bits.
Pen caption_pen(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t length, uint16_t style) {
  int64_t x = x1 + (int64_t{x2} - x1 + 1) / 2 - length / 2;
  const int64_t y = y1 + (int64_t{y2} - y1 + 1) / 2 - 5;
  if (style & BF_LEFT) x = int64_t{x1} + 6;
  if (style & BF_RIGHT) x = int64_t{x2} - 5 - length;
  return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

}  // namespace

void BUTTONTXT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& text, uint32_t colour,
               uint16_t style) {
  look_of(style)(x1, y1, x2, y2);
  if (style & BF_FRAMED) target_outline(x1 - 1, y1 - 1, x2 + 1, y2 + 1, 0);
  ACTIVEFONT = (style & BF_BOLD) ? 1 : 0;
  const Pen pen = caption_pen(x1, y1, x2, y2, XFGETTEXTLENGTH(text), style);
  const detail::ClipScope face(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  if (style & OF_DISABLED)
    XFPRINTSHADOW(pen.x, pen.y, text, DESKCOLOR);
  else
    XFPRINTCLIP(pen.x, pen.y, text, colour);
}

}  // namespace desktop

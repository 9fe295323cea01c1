// Every skin, icon and texture of the theme, drawn in code.
#include "theme/images.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "gravlin/gravlin.h"
#include "theme/paint.h"

namespace theme::detail {

namespace {

// Long skins: the skin routines repeat the middle part cell by cell, so a wide
// middle means few cells per window or button.
constexpr int SKINW = 320;

constexpr Rgba OUTLINE{104, 112, 122, 255};     // edges of controls
constexpr Rgba FRAMELINE{86, 94, 104, 255};     // outer edge of a skinned window
constexpr Rgba TRACK{200, 205, 211, 255};       // empty scroll bar track
constexpr Rgba WHITE{255, 255, 255, 255};
constexpr Rgba FOLDER{234, 192, 96, 255};
constexpr Rgba FOLDERLINE{168, 124, 40, 255};

// Gathers the finished images: each add method converts a canvas with to_block and appends one
// entry with its name and size. The registry is held by reference, so the entries land in the
// caller's vector in call order.
struct Builder {
  std::vector<TIMAGEENTRY>& registry;
  // Packed once from TRANSPARENT and handed to each to_block call, so the images share one key
  // colour. Builder b{registry} leaves it to this default.
  uint32_t transparent = gravlin::PACKRGB(TRANSPARENT.R, TRANSPARENT.G, TRANSPARENT.B);

  void add(const char* name, const Canvas& c, TRGB backdrop) {
    registry.push_back({name, to_block(c, transparent, backdrop), block_bytes(c)});
  }
  // For skins the toolkit draws with -1 as their transparent colour.
  void add_solid(const char* name, const Canvas& c, TRGB backdrop) {
    // Differs from add only in the SOLID flag; a skin has to be registered through the method that
    // matches how the toolkit draws it.
    registry.push_back({name, to_block(c, transparent, backdrop, SOLID), block_bytes(c)});
  }
  // Shadow maps: the red channel is read back as the shadow's transparency.
  void add_map(const char* name, const Canvas& c) {
    // The grey levels are data here, not a picture, so dithering them would change the shadow's
    // strength from pixel to pixel. shadow_map sets each pixel fully opaque.
    registry.push_back({name, to_block(c, transparent, {255, 255, 255}, UNDITHERED), block_bytes(c)});
  }
};

// ------------------------------------------------------------ window skins

struct TitleColours {
  // The two ends of the vertical gradient, and the colour of the outline around it.
  Rgba top, bottom, edge;
};
constexpr TitleColours ACTIVETITLE{{96, 152, 194, 255}, {40, 98, 142, 255}, {24, 54, 80, 255}};
constexpr TitleColours DIMTITLEC{{170, 176, 184, 255}, {118, 126, 136, 255}, {84, 90, 98, 255}};
constexpr TitleColours TOOLTITLE{{120, 170, 206, 255}, {70, 126, 168, 255}, {30, 66, 96, 255}};
constexpr TitleColours TOOLDIMTITLE{{184, 189, 196, 255}, {136, 143, 152, 255}, {90, 96, 104, 255}};

Canvas title_skin(const TitleColours& t) {
  Canvas c(SKINW, TITLEH);
  c.vgradient(0, 0, c.w - 1, c.h - 1, t.top, t.bottom);
  // Row 1, because the frame drawn next takes row 0 and the two outer columns.
  c.hline(1, c.w - 2, 1, shade(t.top, 70));  // a soft light along the top
  c.frame(0, 0, c.w - 1, c.h + 4, t.edge);    // open at the bottom: the frame goes on below
  // Drawn after the frame so that the dark closing line runs the full width, over the ends of the
  // frame's side lines too.
  c.hline(0, c.w - 1, c.h - 1, shade(t.bottom, -50));
  return c;
}

// The frame's left and right columns, top to bottom edge; the top and bottom
// skins repeat them at their ends so the corners meet.
Rgba left_column(int x) {
  // Counted from the outside in: the frame line at x = 0, a light line at x = 1, then plain window
  // face up to SIDEW.
  const Rgba face = rgba(WINDOWFACE);
  return x == 0 ? FRAMELINE : x == 1 ? shade(face, 150) : face;
}
// Mirrors left_column, with the frame line at the outer end, x = SIDEW - 1. The line inside it is
// darker than the face instead of lighter, so the window looks lit from the left.
Rgba right_column(int x) {
  const Rgba face = rgba(WINDOWFACE);
  return x == SIDEW - 1 ? FRAMELINE : x == SIDEW - 2 ? shade(face, -40) : face;
}

// All rows are the same, so the skin can be repeated down a window of any height without a seam.
Canvas side_skin(bool left) {
  Canvas c(SIDEW, 8);
  for (int x = 0; x < SIDEW; ++x) c.vline(x, 0, c.h - 1, left ? left_column(x) : right_column(x));
  return c;
}

Canvas top_skin() {
  Canvas c(SKINW, TOPH, rgba(WINDOWFACE));
  // The light line goes in first; the columns painted below then replace both its ends, so it
  // shows only between the two side frames.
  c.hline(1, c.w - 2, 0, shade(rgba(WINDOWFACE), 150));
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < SIDEW; ++x) c.set(x, y, left_column(x));
    for (int x = 0; x < SIDEW; ++x) c.set(c.w - SIDEW + x, y, right_column(x));
  }
  return c;
}

// Works in the opposite order to top_skin: the columns come first and the two bottom lines go over
// them, so the frame line closes the window across its full width.
Canvas bottom_skin() {
  Canvas c(SKINW, BOTTOMH, rgba(WINDOWFACE));
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < SIDEW; ++x) c.set(x, y, left_column(x));
    for (int x = 0; x < SIDEW; ++x) c.set(c.w - SIDEW + x, y, right_column(x));
  }
  // Stops one pixel short at both ends to leave the outer frame line of the side columns whole.
  c.hline(1, c.w - 2, c.h - 2, shade(rgba(WINDOWFACE), -40));
  c.hline(0, c.w - 1, c.h - 1, FRAMELINE);
  return c;
}

enum class Glyph { Close, Maximize, Minimize };

// A title button over the title's own rows, so it can be drawn opaque.
Canvas title_button(const Canvas& title, Glyph glyph, bool pressed) {
  Canvas c(TITLEBUTTON, TITLEBUTTON);
  // The title's gradient runs only downwards, so one column is enough to colour a whole row;
  // column 40 is well clear of the frame at the ends. The rows read start at TITLEBUTTONY, so the
  // button must fit inside TITLEH from there.
  for (int y = 0; y < c.h; ++y) c.replace(0, y, c.w - 1, y, title.at(40, TITLEBUTTONY + y));
  // Black at low opacity darkens a pressed button, white at low opacity lightens a raised one. The
  // title's gradient stays visible through both.
  c.rounded(0, 0, c.w - 1, c.h - 1, 3.5f, pressed ? Rgba{0, 0, 0, 70} : Rgba{255, 255, 255, 46});
  // Edge: a light rim around the button.
  Canvas rim(c.w, c.h);
  // This canvas and the next serve only as masks. Subtracting the smaller shape's coverage from
  // the larger one's leaves a ring about one pixel wide that follows the rounded corners.
  rim.rounded(0, 0, c.w - 1, c.h - 1, 3.5f, {255, 255, 255, 255});
  Canvas inner(c.w, c.h);
  inner.rounded(1, 1, c.w - 2, c.h - 2, 2.5f, {255, 255, 255, 255});
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Inside the button both coverages are 255, so the difference is 0 and the pixel is left
      // alone. On the straight edge it is 255 - 0, which gives the full rim colour; corner pixels
      // get a fraction and stay smooth.
      const int edge = rim.at(x, y).a - inner.at(x, y).a;
      if (edge > 0) c.over(x, y, {255, 255, 255, 110}, edge / 255.0f);
    }
  const Rgba ink{255, 255, 255, 235};
  // The glyphs use fixed coordinates between 4 and 11 and do not scale, so a change of TITLEBUTTON
  // means placing them again.
  switch (glyph) {
    case Glyph::Close:
      c.line(5.0f, 5.0f, 11.0f, 11.0f, 1.6f, ink);
      c.line(11.0f, 5.0f, 5.0f, 11.0f, 1.6f, ink);
      break;
    case Glyph::Maximize:
      c.frame(4, 4, 11, 11, ink);
      // Doubles the frame's top line, so the box reads as a small window with a title bar.
      c.hline(4, 11, 5, ink);
      break;
    case Glyph::Minimize:
      c.fill(4, 10, 11, 11, ink);
      break;
  }
  return c;
}

// ------------------------------------------------------------ button skins

enum class Press { Normal, Over, Clicked };

// Flat in the middle rows and columns: the skin routines repeat those.
Canvas button_skin(int w, int h, Press p, float radius) {
  Canvas c(w, h);
  // The state sets the base tone: darker when clicked, lighter under the pointer. The row shading
  // below is applied on top of this tone.
  const Rgba face = p == Press::Clicked ? shade(rgba(BUTTONFACE), -22) : p == Press::Over ? shade(rgba(BUTTONFACE), 40)
                                                                                            : rgba(BUTTONFACE);
  const Rgba edge = p == Press::Over ? rgba(ACCENT) : OUTLINE;
  c.rounded(0, 0, w - 1, h - 1, radius, edge);
  Canvas body(w, h);
  // Only the alpha of this canvas is used, as the coverage of the face. It is inset by one pixel
  // with a radius smaller by one, which leaves an even outline of the edge colour.
  body.rounded(1, 1, w - 2, h - 2, radius - 1, WHITE);
  for (int y = 0; y < h; ++y) {
    Rgba row = face;
    if (p != Press::Clicked) {
      // A highlight that fades downwards: row 1 is lightened by 72, row 4 by 18, and row 5 is the
      // plain face. Row 0 would get 90, but the mask hides it behind the edge.
      if (y <= 4) row = shade(face, 90 - 18 * y);
      // The shade grows towards the bottom. With h = 64, row 59 gets -8 and row 62 gets -32. Below
      // a height of 10 this band would overlap the highlight and win, because it is tested second.
      if (y >= h - 5) row = shade(face, -8 * (y - (h - 6)));
    } else if (y <= 3) {
      // A clicked button has only a shadow under its top edge, -36 in row 1 and -12 in row 3, and
      // no shading at the bottom, so it looks pressed in.
      row = shade(face, -12 * (4 - y));
    }
    for (int x = 0; x < w; ++x) c.over(x, y, row, body.at(x, y).a / 255.0f);
  }
  return c;
}

// Tall: the skin routine shows its top rows at the top and its bottom part
// bottom-aligned, so a box taller than the skin would show a gap; list boxes
// and file lists are tall.
Canvas edit_skin() {
  // Starts from the window face so that the pixels outside the rounded corners already have the
  // colour of the surface around the box.
  Canvas c(96, 480, rgba(WINDOWFACE));
  c.rounded(0, 0, c.w - 1, c.h - 1, 2.5f, OUTLINE);
  c.rounded(1, 1, c.w - 2, c.h - 2, 1.5f, rgba(FIELD));
  c.hline(2, c.w - 3, 1, {214, 218, 224, 255});  // the field sits a little below the face
  c.vline(1, 2, c.h - 3, {232, 235, 239, 255});
  return c;
}

// ------------------------------------------------------------ scroll bars

Canvas track(bool horizontal) {
  // Eight pixels along the bar, where every column (or row) is the same, and SCROLLSIZE across it.
  Canvas c(horizontal ? 8 : SCROLLSIZE, horizontal ? SCROLLSIZE : 8, TRACK);
  // The dark line goes on the top or left side and the light one opposite, which makes the track
  // look sunken, the reverse of a raised button.
  const Rgba dark = shade(TRACK, -30), light = shade(TRACK, 70);
  if (horizontal) {
    c.hline(0, c.w - 1, 0, dark);
    c.hline(0, c.w - 1, c.h - 1, light);
  } else {
    c.vline(0, 0, c.h - 1, dark);
    c.vline(c.w - 1, 0, c.h - 1, light);
  }
  return c;
}

// Arrow pointing (dx, dy): one of (-1, 0), (1, 0), (0, -1), (0, 1).
Canvas arrow(int dx, int dy) {
  // The button is laid over an opaque track colour, so its rounded corners show the track and not
  // a hole.
  Canvas c(SCROLLSIZE, SCROLLSIZE, TRACK);
  Canvas b = button_skin(SCROLLSIZE, SCROLLSIZE, Press::Normal, 3.0f);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) c.over(x, y, b.at(x, y));
  const float m = SCROLLSIZE / 2.0f, s = 3.2f;
  float tri[6];
  // A non-zero dx selects the horizontal arrow and dy is then ignored; with dx = 0 the sign of dy
  // decides.
  if (dx != 0) {
    // The tip lies s from the centre and the base 0.8 s on the other side. For dx = 1 that is m +
    // 3.2 and m - 2.56, so the arrow points right; dx = -1 swaps the sides.
    const float tip = m + dx * s, base = m - dx * s * 0.8f;
    const float v[6] = {tip, m, base, m - s, base, m + s};
    std::copy(v, v + 6, tri);
  } else {
    const float tip = m + dy * s, base = m - dy * s * 0.8f;
    const float v[6] = {m, tip, m - s, base, m + s, base};
    std::copy(v, v + 6, tri);
  }
  c.polygon(tri, 3, rgba(INK, 220));
  return c;
}

Canvas knob(bool horizontal) {
  const int w = horizontal ? 32 : SCROLLSIZE, h = horizontal ? SCROLLSIZE : 32;
  Canvas c(w, h, TRACK);
  c.rounded(0, 0, w - 1, h - 1, 3.5f, OUTLINE);
  Canvas body(w, h);
  body.rounded(1, 1, w - 2, h - 2, 2.5f, WHITE);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Shading depends only on the position across the bar, so the knob is even along its length
      // and its middle can be repeated.
      const int across = horizontal ? y : x, size = horizontal ? h : w;
      // From the top or left edge: 50 at pixel 1, 30 at pixel 2, then an even 10, and -16 in the
      // last three. Pixel 0 is outside the body mask and keeps the outline.
      const Rgba face = shade(rgba(BUTTONFACE), across <= 2 ? 70 - 20 * across : across >= size - 3 ? -16 : 10);
      c.over(x, y, face, body.at(x, y).a / 255.0f);
    }
  return c;
}

// ---------------------------------------------------------- control icons

Canvas option_mark(bool on) {
  Canvas c(12, 12);
  // The discs share one centre and are painted from large to small, so each leaves a ring of the
  // one before it; the outline is one pixel wide.
  c.disc(6.0f, 6.0f, 5.6f, OUTLINE);
  c.disc(6.0f, 6.0f, 4.6f, rgba(FIELD));
  if (on) c.disc(6.0f, 6.0f, 2.6f, rgba(ACCENT));
  return c;
}

Canvas check_mark(bool on) {
  Canvas c(12, 12);
  c.rounded(0, 0, 11, 11, 2.0f, OUTLINE);
  c.rounded(1, 1, 10, 10, 1.0f, rgba(FIELD));
  if (on) {
    // The two strokes meet at (5.0, 8.6); move both ends together or the tick comes apart.
    c.line(2.8f, 6.2f, 5.0f, 8.6f, 1.7f, rgba(ACCENT));
    c.line(5.0f, 8.6f, 9.2f, 3.4f, 1.7f, rgba(ACCENT));
  }
  return c;
}

Canvas expander(bool open) {
  Canvas c(9, 9);
  // Open points down and closed points right, both in the same 9 by 9 square, so the mark does not
  // jump when it is toggled.
  if (open) {
    const float v[6] = {1.0f, 2.5f, 8.0f, 2.5f, 4.5f, 7.0f};
    c.polygon(v, 3, rgba(INK, 200));
  } else {
    const float v[6] = {2.5f, 1.0f, 7.0f, 4.5f, 2.5f, 8.0f};
    c.polygon(v, 3, rgba(INK, 200));
  }
  return c;
}

Canvas window_icon(bool document) {
  Canvas c(12, 12, rgba(ACCENT));
  if (document) {
    const float page[10] = {2.5f, 1.0f, 7.5f, 1.0f, 10.0f, 3.5f, 10.0f, 11.0f, 2.5f, 11.0f};
    c.polygon(page, 5, WHITE);
    c.hline(4, 8, 5, rgba(ACCENT, 180));
    c.hline(4, 8, 7, rgba(ACCENT, 180));
    c.hline(4, 7, 9, rgba(ACCENT, 180));
  } else {
    c.frame(1, 1, 10, 10, WHITE);
    // Together with the frame's top line this gives a white title bar three rows high; the fill
    // below it is faint, so the accent colour shows through as the window's content.
    c.fill(1, 2, 10, 3, WHITE);
    c.fill(2, 4, 9, 9, {255, 255, 255, 70});
  }
  return c;
}

// ------------------------------------------------------------- file icons

void page(Canvas& c) {
  // The sheet is a filled outline shape with a smaller white one over it, both with the top right
  // corner cut off. The fold is then drawn into that cut.
  const float outline[10] = {2.5f, 0.5f, 10.5f, 0.5f, 14.0f, 4.0f, 14.0f, 15.5f, 2.5f, 15.5f};
  c.polygon(outline, 5, OUTLINE);
  const float inside[10] = {3.5f, 1.5f, 10.0f, 1.5f, 13.0f, 4.5f, 13.0f, 14.5f, 3.5f, 14.5f};
  c.polygon(inside, 5, WHITE);
  const float fold[6] = {10.0f, 1.0f, 10.0f, 4.5f, 13.5f, 4.5f};
  c.polygon(fold, 3, {206, 212, 220, 255});
}

void folder(Canvas& c, bool open) {
  c.rounded(1, 2, 7, 5, 1.0f, FOLDERLINE);
  c.rounded(1, 4, 15, 14, 1.0f, FOLDERLINE);
  // This fill also covers the line that the body's outline left across the tab at row 4, so tab
  // and body become one shape. It must follow both outlines.
  c.fill(2, 3, 6, 5, shade(FOLDER, 30));
  c.fill(2, 5, 14, 13, FOLDER);
  if (open) {
    // The open folder's front is a slanted flap over the body, again a dark shape with a lighter
    // one inside it.
    const float front[8] = {3.5f, 8.0f, 16.0f, 8.0f, 14.0f, 14.5f, 1.0f, 14.5f};
    c.polygon(front, 4, FOLDERLINE);
    const float inner[8] = {4.2f, 9.0f, 14.6f, 9.0f, 13.2f, 13.6f, 2.4f, 13.6f};
    c.polygon(inner, 4, shade(FOLDER, 45));
  } else {
    c.hline(2, 14, 6, shade(FOLDER, 55));
  }
}

void monitor(Canvas& c, Rgba screen) {
  c.rounded(0, 1, 15, 11, 1.5f, {70, 76, 86, 255});
  c.fill(2, 3, 13, 9, screen);
  c.fill(6, 12, 9, 13, {110, 116, 126, 255});
  c.fill(3, 14, 12, 14, {90, 96, 106, 255});
}

Canvas file_icon(int kind) {
  // The background is an opaque FIELD, the same colour build_images passes as the backdrop for
  // these icons.
  Canvas c(16, 16, rgba(FIELD));
  switch (kind) {
    case 0:  // plain file
      page(c);
      // The last line of text is shorter, ending at column 9 instead of 11, like the end of a
      // paragraph.
      for (int y : {6, 8, 10, 12}) c.hline(5, y == 12 ? 9 : 11, y, {150, 158, 168, 255});
      break;
    case 1:  // bitmap
      page(c);
      // Nine cells of 2 by 2 pixels in a checker pattern, covering columns 5 to 10 and rows 7 to
      // 12 of the sheet.
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
          c.fill(5 + 2 * x, 7 + 2 * y, 6 + 2 * x, 8 + 2 * y,
                 (x + y) % 2 ? Rgba{200, 80, 70, 255} : Rgba{70, 130, 190, 255});
      break;
    case 2: {  // photograph
      page(c);
      c.fill(4, 6, 12, 13, {150, 196, 230, 255});
      // The fourth point repeats the first, so the hill is a triangle.
      const float hill[8] = {4.0f, 14.0f, 8.0f, 8.5f, 13.0f, 14.0f, 4.0f, 14.0f};
      c.polygon(hill, 4, {70, 140, 80, 255});
      c.disc(10.5f, 8.0f, 1.4f, {250, 220, 90, 255});
      break;
    }
    case 3:  // tiff: colour bars
      page(c);
      c.fill(5, 6, 6, 13, {210, 70, 60, 255});
      c.fill(7, 6, 8, 13, {80, 170, 80, 255});
      c.fill(9, 6, 10, 13, {60, 110, 200, 255});
      break;
    case 4: {  // the framework's own documents
      page(c);
      const float diamond[8] = {8.5f, 5.5f, 12.0f, 9.5f, 8.5f, 13.5f, 5.0f, 9.5f};
      c.polygon(diamond, 4, rgba(ACCENT));
      break;
    }
    case 5: folder(c, false); break;
    case 6: folder(c, true); break;
    case 7:  // hard disk
      c.rounded(0, 4, 15, 12, 2.0f, {90, 96, 106, 255});
      c.rounded(1, 5, 14, 11, 1.0f, {186, 192, 200, 255});
      c.hline(3, 9, 8, {120, 126, 136, 255});
      c.disc(12.5f, 8.5f, 1.2f, {80, 200, 90, 255});
      break;
    case 8: monitor(c, rgba(DESKTOP)); break;  // desktop
    case 9:                                    // documents
      folder(c, false);
      c.fill(5, 8, 11, 12, WHITE);
      c.hline(6, 10, 9, {150, 158, 168, 255});
      c.hline(6, 9, 11, {150, 158, 168, 255});
      break;
    case 10:  // pictures
      folder(c, false);
      c.fill(5, 8, 11, 12, {150, 196, 230, 255});
      c.fill(5, 11, 11, 12, {70, 140, 80, 255});
      break;
    case 11: monitor(c, {120, 170, 210, 255}); break;  // the computer
    case 12:                                           // CD
      c.disc(8.0f, 8.0f, 7.5f, {150, 156, 166, 255});
      c.disc(8.0f, 8.0f, 6.6f, {214, 220, 232, 255});
      // The sheen sits off centre towards the top left. The hub is painted after it and covers the
      // part that reaches the middle.
      c.disc(6.5f, 6.0f, 3.0f, {236, 226, 246, 255});
      c.disc(8.0f, 8.0f, 2.2f, {150, 156, 166, 255});
      c.disc(8.0f, 8.0f, 1.3f, WHITE);
      break;
    case 13:  // floppy
      c.rounded(1, 1, 14, 14, 1.0f, {40, 56, 90, 255});
      c.fill(4, 1, 11, 5, {190, 196, 206, 255});
      c.fill(9, 2, 10, 4, {40, 56, 90, 255});
      c.fill(3, 8, 12, 14, WHITE);
      break;
    case 14:  // network
      c.rounded(0, 1, 7, 6, 1.0f, {70, 76, 86, 255});
      c.fill(1, 2, 6, 5, {120, 170, 210, 255});
      c.rounded(8, 9, 15, 14, 1.0f, {70, 76, 86, 255});
      c.fill(9, 10, 14, 13, {120, 170, 210, 255});
      c.line(4.0f, 7.0f, 4.0f, 11.5f, 1.0f, {70, 76, 86, 255});
      c.line(4.0f, 11.5f, 8.0f, 11.5f, 1.0f, {70, 76, 86, 255});
      break;
    // Takes SD_WEB, index 15, and also any other number without a case of its own.
    default:  // web: a globe
      c.disc(8.0f, 8.0f, 7.3f, {40, 90, 150, 255});
      c.disc(8.0f, 8.0f, 6.4f, {90, 150, 210, 255});
      c.ring(8.0f, 8.0f, 6.4f, 1.0f, {220, 236, 250, 200});
      c.line(1.5f, 8.0f, 14.5f, 8.0f, 1.0f, {220, 236, 250, 200});
      c.line(8.0f, 1.5f, 8.0f, 14.5f, 1.0f, {220, 236, 250, 200});
      for (float cx : {5.0f, 11.0f}) c.line(cx, 2.5f, cx, 13.5f, 0.8f, {220, 236, 250, 140});
      break;
  }
  return c;
}

// ---------------------------------------------------------- the ask icon

// The message icons' round badge: a dark rim and a face lighter towards the top.
Canvas badge(TRGB rim, TRGB light, TRGB dark) {
  Canvas c(32, 32);
  // Lies one pixel lower than the rim, so only a thin crescent of it remains visible at the bottom
  // once the rim is painted.
  c.disc(16.0f, 17.0f, 15.0f, {0, 0, 0, 50});  // soft drop shadow
  c.disc(16.0f, 16.0f, 15.0f, rgba(rim));
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Distance from the pixel's centre, hence the 0.5, to the centre of the badge.
      const float d = std::hypot(x + 0.5f - 16.0f, y + 0.5f - 16.0f);
      // The face fades out over its last pixel: at d = 13.4 the coverage is 0.6, and below 13 it
      // is 1. Its rows give a mix factor between about 0.08 and 0.98, so the gradient stays within
      // its two colours.
      if (d < 14.0f) c.over(x, y, mix(rgba(light), rgba(dark), (y + 0.5f) / 30.0f), std::min(1.0f, 14.0f - d));
    }
  return c;
}

Canvas ask_icon() {
  Canvas c = badge({30, 76, 112}, ACCENTLIGHT, ACCENT);
  const Rgba ink{255, 255, 255, 255};
  // The hook of the question mark: an arc, then a short stem.
  constexpr int STEPS = 24;
  const float cx = 16.0f, cy = 12.5f, r = 5.0f;
  // With y growing downwards, rising angles run clockwise on screen. The arc starts at 198
  // degrees, on the left just above the centre, passes over the top and the right side, and ends
  // at 441 degrees, almost straight below the centre. Each of the 24 pieces spans about 10
  // degrees.
  const float from = std::numbers::pi_v<float> * 1.1f, to = std::numbers::pi_v<float> * 2.45f;
  for (int i = 0; i < STEPS; ++i) {
    const float a1 = from + (to - from) * i / STEPS, a2 = from + (to - from) * (i + 1) / STEPS;
    c.line(cx + r * std::cos(a1), cy + r * std::sin(a1), cx + r * std::cos(a2), cy + r * std::sin(a2), 3.0f, ink);
  }
  // Starts exactly where the arc ended, so the hook and the stem join.
  c.line(cx + r * std::cos(to), cy + r * std::sin(to), 16.0f, 20.0f, 3.0f, ink);
  c.disc(16.0f, 24.5f, 2.0f, ink);
  return c;
}

// Information: the letter i on the blue badge.
Canvas info_icon() {
  Canvas c = badge({30, 76, 112}, ACCENTLIGHT, ACCENT);
  const Rgba ink{255, 255, 255, 255};
  c.disc(16.0f, 9.0f, 2.2f, ink);
  c.line(16.0f, 14.0f, 16.0f, 24.0f, 3.4f, ink);
  c.line(13.0f, 14.0f, 16.0f, 14.0f, 1.6f, ink);  // the serifs
  c.line(12.5f, 24.5f, 19.5f, 24.5f, 1.6f, ink);
  return c;
}

// Warning: an exclamation mark on an amber triangle with rounded corners.
Canvas warning_icon() {
  Canvas c(32, 32);
  const float shadow[] = {16.0f, 3.0f, 31.0f, 30.0f, 1.0f, 30.0f};
  c.polygon(shadow, 3, {0, 0, 0, 50});
  const float rim[] = {16.0f, 1.5f, 30.5f, 28.5f, 1.5f, 28.5f};
  c.polygon(rim, 3, {150, 96, 10, 255});
  for (int y = 0; y < c.h; ++y)  // the face inside the rim, lighter towards the top
    for (int x = 0; x < c.w; ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      // Widens by half a pixel on each side per row, starting from a tip at 4.5, slightly inside
      // the rim's tip.
      const float half = (fy - 4.5f) * 0.5f;  // the face's half width at this row
      // The 0.6 keeps the face clear of the rim's slanted sides. The first row with any face is y
      // = 7: half is 1.5, and the two pixels 0.5 from the axis get a coverage of 0.4. The last is
      // y = 26, cut off level without a fade.
      if (fy < 4.5f || fy > 26.8f || std::abs(fx - 16.0f) > half - 0.6f) continue;
      c.over(x, y, mix(Rgba{255, 220, 90, 255}, Rgba{236, 160, 20, 255}, (fy - 4.0f) / 23.0f),
             std::min(1.0f, half - 0.6f - std::abs(fx - 16.0f)));
    }
  const Rgba ink{40, 30, 10, 255};
  c.line(16.0f, 10.5f, 16.0f, 19.5f, 3.2f, ink);
  c.disc(16.0f, 23.5f, 1.9f, ink);
  return c;
}

// Error: a white cross on the red badge.
Canvas error_icon() {
  Canvas c = badge({120, 20, 20}, {236, 98, 86}, {190, 34, 30});
  const Rgba ink{255, 255, 255, 255};
  c.line(10.5f, 10.5f, 21.5f, 21.5f, 3.4f, ink);
  c.line(21.5f, 10.5f, 10.5f, 21.5f, 3.4f, ink);
  return c;
}

// A password: a padlock on the blue badge.
Canvas password_icon() {
  Canvas c = badge({30, 76, 112}, ACCENTLIGHT, ACCENT);
  const Rgba ink{255, 255, 255, 255};
  constexpr int STEPS = 16;  // the shackle, a half ring over the body
  for (int i = 0; i < STEPS; ++i) {
    // From 180 to 360 degrees, which on screen is the upper half of the ring, from (11.5, 13) over
    // the top to (20.5, 13).
    const float a1 = std::numbers::pi_v<float> * (1.0f + static_cast<float>(i) / STEPS);
    const float a2 = std::numbers::pi_v<float> * (1.0f + static_cast<float>(i + 1) / STEPS);
    c.line(16.0f + 4.5f * std::cos(a1), 13.0f + 4.5f * std::sin(a1), 16.0f + 4.5f * std::cos(a2),
           13.0f + 4.5f * std::sin(a2), 2.2f, ink);
  }
  // The two legs carry the ends of the half ring down to row 15, where the body begins.
  c.line(11.5f, 13.0f, 11.5f, 15.0f, 2.2f, ink);
  c.line(20.5f, 13.0f, 20.5f, 15.0f, 2.2f, ink);
  c.rounded(9, 15, 22, 25, 2.0f, ink);
  c.disc(16.0f, 19.5f, 1.6f, rgba(ACCENT));  // the key hole
  c.line(16.0f, 19.5f, 16.0f, 22.5f, 1.2f, rgba(ACCENT));
  return c;
}

// -------------------------------------------------------------- shadows

// A soft shadow SHADOWDEPTH pixels deep below and right of a window. Each map
// pixel is grey: its level is the shadow colour's transparency there (255 =
// none), for the opacity the function gives at that pixel.
Canvas shadow_map(int w, int h, float (*opacity)(float x, float y)) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The opacity is sampled at the pixel's centre and inverted: 0.45 gives 255 * 0.55, rounded
      // to 140, and 0 gives 255. The function must stay within 0 to 1, or the level would not fit
      // the byte.
      const uint8_t a = static_cast<uint8_t>(std::lround(255.0f * (1.0f - opacity(x + 0.5f, y + 0.5f))));
      c.set(x, y, {a, a, a, 255});
    }
  return c;
}

constexpr float SHADOWDARK = 0.45f;  // opacity next to the window
// Falls smoothly from SHADOWDARK at the window to nothing at SHADOWDEPTH; half way out it is about
// 0.16, or level 214. The test at the start also keeps pow from getting a negative base, which the
// corner's diagonal distances would otherwise cause.
float falloff(float d) { return d >= SHADOWDEPTH ? 0.0f : SHADOWDARK * std::pow(1.0f - d / SHADOWDEPTH, 1.5f); }
// The unused parameter is there to match the function type shadow_map takes. As the result does
// not change along the edge, the tile repeats without a seam.
float edge_bottom(float, float y) { return falloff(y); }
float edge_right(float x, float) { return falloff(x); }
// The far ends fade in over the depth, so the shadow starts softly.
float corner_bottom_left(float x, float y) { return falloff(y) * std::min(1.0f, x / SHADOWDEPTH); }
float corner_top_right(float x, float y) { return falloff(x) * std::min(1.0f, y / SHADOWDEPTH); }
// Uses the distance from the window's corner, so the shadow bends round it, and close to either
// side it agrees with the edge tile it joins.
float corner_bottom_right(float x, float y) { return falloff(std::hypot(x, y)); }

// --------------------------------------------------------------- textures

uint32_t hash(uint32_t x, uint32_t y) {
  // Unsigned arithmetic, so the products wrap round by definition. The result depends only on x
  // and y, which makes the textures come out the same on each run.
  uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// A fine linen weave: faint threads both ways and a little grain.
Canvas linen(TRGB base, int strength) {
  // The size is a multiple of 4, the spacing of the threads, so the weave continues across the
  // tile borders.
  Canvas c(64, 64);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Grain from -2 to 2. With a strength of 1 the threads bring d to between -3 and 3, a shade
      // of at most 12 either way, and they cancel where a light and a dark one cross.
      int d = static_cast<int>(hash(x, y) % 5) - 2;
      if (y % 4 == 0) d += strength;
      if (x % 4 == 2) d -= strength;
      c.set(x, y, shade(rgba(base), d * 4));
    }
  return c;
}

// Light falling into the top-left corner; the bottom-right quarter is the
// plain face, the top-right quarter changes only downwards and the bottom-left
// only across, so the corner style repeats them seamlessly.
Canvas corner_light() {
  Canvas c(96, 96);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Both terms reach 0 at pixel 48, half the canvas, and stay there, which is what makes the
      // far quarters plain.
      const float fx = std::max(0.0f, 1.0f - x / 48.0f), fy = std::max(0.0f, 1.0f - y / 48.0f);
      // Taking the larger square instead of the sum keeps the corner from getting brighter than
      // 70. At x = 24 with y past 48 the light is 70 * 0.25, rounded to 18.
      c.set(x, y, shade(rgba(WINDOWFACE), static_cast<int>(std::lround(70.0f * std::max(fx * fx, fy * fy)))));
    }
  return c;
}

Canvas brushed() {
  Canvas c(64, 32);
  for (int y = 0; y < c.h; ++y) {
    // The fixed first argument gives one tone from -3 to 3 for the whole row, which makes the
    // streaks; the per-pixel grain adds only -1 to 1. Together the shade stays within 21 either
    // way.
    const int row = static_cast<int>(hash(7, y) % 7) - 3;
    for (int x = 0; x < c.w; ++x) c.set(x, y, shade(rgba(BUTTONFACE), (row * 2 + static_cast<int>(hash(x, y) % 3) - 1) * 3));
  }
  return c;
}

}  // namespace

// Rebuilds the whole registry, so a repeated call does not add the names twice. The size of the
// ask icon is also returned through askbytes.
void build_images(std::vector<TIMAGEENTRY>& registry, int32_t& askbytes) {
  registry.clear();
  Builder b{registry};

  // Kept in a variable because the title buttons below copy their background rows from it.
  const Canvas active = title_skin(ACTIVETITLE);
  b.add_solid("WINTITLESKIN", active, DESKTOP);
  b.add_solid("WINTITLEDIMSKIN", title_skin(DIMTITLEC), DESKTOP);
  b.add_solid("WINTITLETOOLSKIN", title_skin(TOOLTITLE), DESKTOP);
  b.add_solid("WINTITLETOOLDIMSKIN", title_skin(TOOLDIMTITLE), DESKTOP);
  b.add_solid("WINTOPSKIN", top_skin(), WINDOWFACE);
  b.add_solid("WINBOTTOMSKIN", bottom_skin(), WINDOWFACE);
  b.add("WINLEFTSKIN", side_skin(true), WINDOWFACE);
  b.add("WINRIGHTSKIN", side_skin(false), WINDOWFACE);
  b.add("CLOSESKIN", title_button(active, Glyph::Close, false), ACCENT);
  b.add("CLOSESKIN2", title_button(active, Glyph::Close, true), ACCENT);
  b.add("MAXSKIN", title_button(active, Glyph::Maximize, false), ACCENT);
  b.add("MAXSKIN2", title_button(active, Glyph::Maximize, true), ACCENT);
  b.add("MINSKIN", title_button(active, Glyph::Minimize, false), ACCENT);
  b.add("MINSKIN2", title_button(active, Glyph::Minimize, true), ACCENT);

  b.add("BUTTONSKIN", button_skin(96, 64, Press::Normal, 3.5f), WINDOWFACE);
  b.add("BUTTONOVERSKIN", button_skin(96, 64, Press::Over, 3.5f), WINDOWFACE);
  b.add("BUTTONCLICKEDSKIN", button_skin(96, 64, Press::Clicked, 3.5f), WINDOWFACE);
  // Small skins are drawn opaque: their corners carry the window face.
  auto small = [](Press p) {
    Canvas c(12, 32, rgba(WINDOWFACE));
    const Canvas s = button_skin(12, 32, p, 2.5f);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) c.over(x, y, s.at(x, y));
    return c;
  };
  b.add("BUTTONSMALLSKIN", small(Press::Normal), WINDOWFACE);
  b.add("BUTTONSMALLOVERSKIN", small(Press::Over), WINDOWFACE);
  b.add("BUTTONSMALLCLICKEDSKIN", small(Press::Clicked), WINDOWFACE);
  b.add_solid("EDITBOXSKIN", edit_skin(), WINDOWFACE);

  b.add("SCROLLLEFT", arrow(-1, 0), WINDOWFACE);
  b.add("SCROLLRIGHT", arrow(1, 0), WINDOWFACE);
  b.add("SCROLLTOP", arrow(0, -1), WINDOWFACE);
  b.add("SCROLLBOTTOM", arrow(0, 1), WINDOWFACE);
  b.add("SCROLLLEFTEMPTY", track(true), WINDOWFACE);
  b.add("SCROLLRIGHTEMPTY", track(true), WINDOWFACE);
  b.add("SCROLLTOPEMPTY", track(false), WINDOWFACE);
  b.add("SCROLLBOTTOMEMPTY", track(false), WINDOWFACE);
  b.add_solid("SCROLLHKNOB", knob(true), WINDOWFACE);
  b.add_solid("SCROLLVKNOB", knob(false), WINDOWFACE);

  // Corner maps are SHADOWDEPTH square. The edge maps have that depth only away from the window
  // and are SHADOWTILE long in the direction in which they repeat.
  b.add_map("SHADOWBL", shadow_map(SHADOWDEPTH, SHADOWDEPTH, corner_bottom_left));
  b.add_map("SHADOWB", shadow_map(SHADOWTILE, SHADOWDEPTH, edge_bottom));
  b.add_map("SHADOWBR", shadow_map(SHADOWDEPTH, SHADOWDEPTH, corner_bottom_right));
  b.add_map("SHADOWTR", shadow_map(SHADOWDEPTH, SHADOWDEPTH, corner_top_right));
  b.add_map("SHADOWR", shadow_map(SHADOWDEPTH, SHADOWTILE, edge_right));

  b.add("WINTEXTURE", corner_light(), WINDOWFACE);
  b.add("LINENTEXTURE", linen(WINDOWFACE, 1), WINDOWFACE);
  b.add("MENUTEXTURE", linen(MENUFACE, 1), MENUFACE);
  b.add("BUTTONTEXTURE", brushed(), BUTTONFACE);

  b.add("CHECKBOX_ICON1", option_mark(false), WINDOWFACE);
  b.add("CHECKBOX_ICON2", option_mark(true), WINDOWFACE);
  b.add("CHECKBOX_ICON3", check_mark(false), WINDOWFACE);
  b.add("CHECKBOX_ICON4", check_mark(true), WINDOWFACE);
  b.add("SCROLLER_ICON1", expander(false), WINDOWFACE);
  b.add("SCROLLER_ICON2", expander(true), WINDOWFACE);
  b.add("WINDOWICON1", window_icon(false), ACCENT);
  b.add("WINDOWICON2", window_icon(true), ACCENT);

  // The position of a name is the kind passed to file_icon, so this order and the cases there must
  // change together: index 5 is the closed folder in both. A name added at the end without a new
  // case would get the globe.
  constexpr const char* FILEICONS[] = {"SD_FILE",    "SD_BITMAP", "SD_JPEG",   "SD_TIFF",  "SD_NATIVE", "SD_CLOSEDFOLDER",
                                       "SD_OPENFOLDER", "SD_HDD", "SD_DESKTOP", "SD_DOCS", "SD_PICS",   "SD_MYCOMP",
                                       "SD_CD",      "SD_FLOPPY", "SD_NET",    "SD_WEB"};
  for (int i = 0; i < static_cast<int>(std::size(FILEICONS)); ++i) b.add(FILEICONS[i], file_icon(i), FIELD);

  // The message icons go through to_bmp instead of to_block. The size is known only once to_bmp
  // has written it to askbytes, so the entry starts with 0 and the next line fills it in.
  registry.push_back({"ICON_ASK", to_bmp(ask_icon(), askbytes), 0});
  registry.back().BYTES = askbytes;
  // Pairs each remaining message icon with the function that paints it, so a new one needs only a
  // row here.
  const struct {
    const char* name;
    Canvas (*paint)();
  } messageicons[] = {{"ICON_INFO", info_icon},
                      {"ICON_WARNING", warning_icon},
                      {"ICON_ERROR", error_icon},
                      {"ICON_PASSWORD", password_icon}};
  for (const auto& m : messageicons) {
    int32_t bytes = 0;
    // A separate statement, so that bytes is set before the entry below reads it.
    void* icon = to_bmp(m.paint(), bytes);
    registry.push_back({m.name, icon, bytes});
  }
}

}  // namespace theme::detail

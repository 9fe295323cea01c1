// The drawing kit in the default theme against cairo drawing the same shapes
// on an image surface of the same pixel format, in the same run, at 16 and 32
// bits: the demo's whole gallery, one 1920-pixel shaded run, a 400 x 300
// textured panel and a row of captioned buttons. cairo lightens with a
// translucent white or black laid over (its way of shading), fills gradients
// with a linear pattern, tiles with a repeating pattern and writes text with
// its own font machinery in the same face and size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support.h"
#include "desktop/desktop.h"
#include "desktop/internal.h"
#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "program/demo.h"
#include "theme/theme.h"

namespace {

using namespace desktop;

constexpr int GALLERYW = 1024, GALLERYH = 768;
constexpr int RUNW = 1920;
constexpr int PANELW = 400, PANELH = 300;
constexpr int BUTTONS = 8, BUTTONW = 90, BUTTONH = 22;
constexpr const char* CAPTIONS[BUTTONS] = {"OK", "Cancel", "Apply", "Help", "Open", "Save", "Close", "Retry"};

// Our side: a surface of the depth with the theme applied and the fonts loaded.
// The theme's packing and blending hooks belong to this depth: they are put
// back as they were when the surface goes, so a later benchmark at another
// depth does not pack through them.
struct Ours {
  std::unique_ptr<benchsupport::BenchSurface> surface;
  TXPACKRGB pack = XPACKRGB;
  TXPACKBUFRGB packbuf = XPACKBUFRGB;
  TCOMPUTEALPHA blend = COMPUTEALPHA_PROC;
  THSVTORGB hsv = HSV_TO_RGB_PROC;
  Ours(int depth, int w, int h) : surface(std::make_unique<benchsupport::BenchSurface>(depth, w, h)) {
    theme::APPLY();
    if (FONT[0].GLYPHDATA == nullptr) CACHETRUETYPEFONT(SHORTSTRING(MOVRALA_FONT_FILE));
  }
  ~Ours() {
    theme::RELEASE();
    XPACKRGB = pack;
    XPACKBUFRGB = packbuf;
    COMPUTEALPHA_PROC = blend;
    HSV_TO_RGB_PROC = hsv;
  }
};

// cairo's side: an image surface of the same format.
struct Cairo {
  cairo_surface_t* surface;
  cairo_t* cr;
  Cairo(int depth, int w, int h)
      : surface(cairo_image_surface_create(depth == 16 ? CAIRO_FORMAT_RGB16_565 : CAIRO_FORMAT_RGB24, w, h)),
        cr(cairo_create(surface)) {
    cairo_select_font_face(cr, "DejaVu Sans Condensed", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);  // rectangles on whole pixels, as ours
  }
  ~Cairo() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

void rgb(cairo_t* cr, theme::TRGB c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, alpha);
}

void box(cairo_t* cr, double x1, double y1, double x2, double y2) {
  cairo_rectangle(cr, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
  cairo_fill(cr);
}

// Light added along a run: translucent white (amount > 0) or black over it.
void light(cairo_t* cr, double x1, double y1, double x2, double y2, int amount) {
  cairo_set_source_rgba(cr, amount > 0 ? 1 : 0, amount > 0 ? 1 : 0, amount > 0 ? 1 : 0, std::abs(amount) / 255.0);
  box(cr, x1, y1, x2, y2);
}

void text(cairo_t* cr, double x, double y, const char* s, theme::TRGB c = theme::INK) {
  rgb(cr, c);
  cairo_move_to(cr, x, y + 10);
  cairo_show_text(cr, s);
}

// A plain button as ours draws it: face, three light lines on each side, caption.
void cairo_button(cairo_t* cr, int x1, int y1, int x2, int y2, const char* caption) {
  rgb(cr, theme::BUTTONFACE);
  box(cr, x1, y1, x2, y2);
  const int amounts[3] = {60, 30, 15};
  for (int i = 0; i < 3; ++i) {
    light(cr, x1, y1 + i, x2, y1 + i, amounts[i]);
    light(cr, x1 + i, y1, x1 + i, y2, amounts[i]);
    light(cr, x2 - i, y1, x2 - i, y2, -amounts[i]);
    light(cr, x1, y2 - i, x2, y2 - i, -amounts[i]);
  }
  cairo_text_extents_t e;
  cairo_text_extents(cr, caption, &e);
  text(cr, x1 + (x2 - x1 + 1 - e.x_advance) / 2, y1 + (y2 - y1 + 1) / 2 - 5, caption);
}

void cairo_gradient(cairo_t* cr, int x1, int y1, int x2, int y2, theme::TRGB from, theme::TRGB to) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x1, 0, x2 + 1, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, from.R / 255.0, from.G / 255.0, from.B / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, to.R / 255.0, to.G / 255.0, to.B / 255.0);
  cairo_set_source(cr, p);
  box(cr, x1, y1, x2, y2);
  cairo_pattern_destroy(p);
}

// The texture as a cairo image of the same format, from the theme's block.
cairo_surface_t* cairo_texture(int depth, const void* block) {
  const int w = gravlin::IMAGEXSIZE(block), h = gravlin::IMAGEYSIZE(block);
  cairo_surface_t* s = cairo_image_surface_create(depth == 16 ? CAIRO_FORMAT_RGB16_565 : CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(s);
  const int bpp = depth == 16 ? 2 : 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s),
                static_cast<const uint8_t*>(block) + gravlin::IMAGEHEADER + y * w * bpp, static_cast<size_t>(w * bpp));
  cairo_surface_mark_dirty(s);
  return s;
}

void cairo_tile(cairo_t* cr, cairo_surface_t* texture, int x1, int y1, int x2, int y2) {
  cairo_pattern_t* p = cairo_pattern_create_for_surface(texture);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -x1, -y1);
  cairo_pattern_set_matrix(p, &m);
  cairo_set_source(cr, p);
  box(cr, x1, y1, x2, y2);
  cairo_pattern_destroy(p);
}

// An icon-like image with alpha: a disc on a clear ground.
cairo_surface_t* translucent_disc(int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 0.9);
  cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0 - 0.5, 0, 6.2832);
  cairo_fill(cr);
  cairo_destroy(cr);
  return s;
}

// The gallery as the demo first laid it out: three columns of cards on the
// desktop, each card a window frame with its title around its contents.
struct Card {
  const demo::TCARD* card;
  int X1, Y1, X2, Y2;
};
std::vector<Card> gallery_grid() {
  std::vector<Card> cards;
  int column = 0, y = 8;
  for (const demo::TCARD& c : demo::GALLERYCARDS()) {
    if (y + c.HEIGHT > GALLERYH) column += 1, y = 8;
    const int x = 8 + column * 338;
    cards.push_back({&c, x, y, x + c.WIDTH - 1, y + c.HEIGHT - 1});
    y += c.HEIGHT + 9;
  }
  return cards;
}

void draw_gallery(const std::vector<Card>& cards) {
  gravlin::DRAWBAR(0, 0, GALLERYW - 1, GALLERYH - 1, BACKGROUNDCOLOR);
  for (const Card& c : cards) {
    DRAWWINDOWTITLE(c.X1, c.Y1, c.X2, c.Y2, SHORTSTRING(c.card->TITLE), true, 0, 0, 0);
    c.card->DRAW(c.X1 + 3 + WINSIZELEFT, c.Y1 + 19 + WINSIZETOP, c.X2 - 3 - WINSIZERIGHT, c.Y2 - 3 - WINSIZEBOTTOM);
  }
}

// The gallery's shapes in cairo: cards with their title strips and bevels,
// the buttons with captions, fields, scroll bars, marks, list rows, text lines,
// ramps, textured swatches and icons, in the demo's places and numbers.
void cairo_gallery(cairo_t* cr, cairo_surface_t* texture, cairo_surface_t* icon, cairo_surface_t* button,
                   cairo_surface_t* ask) {
  rgb(cr, theme::DESKTOP);
  box(cr, 0, 0, GALLERYW - 1, GALLERYH - 1);
  for (const Card& c : gallery_grid()) {
    // The window face with light in its top-left corner, the title strip and
    // its three buttons, the frame's edges.
    rgb(cr, theme::WINDOWFACE);
    box(cr, c.X1, c.Y1, c.X2, c.Y2);
    cairo_gradient(cr, c.X1, c.Y1, c.X1 + 47, c.Y2, theme::FIELD, theme::WINDOWFACE);
    cairo_gradient(cr, c.X1, c.Y1, c.X2, c.Y1 + 21, theme::ACCENT, theme::ACCENTLIGHT);
    text(cr, c.X1 + 8, c.Y1 + 6, c.card->TITLE, theme::TITLETEXT);
    for (int b = 0; b < 3; ++b) {
      cairo_set_source_surface(cr, button, c.X2 - 55 + 18 * b, c.Y1 + 3);
      cairo_paint(cr);
    }
    for (int i = 0; i < 2; ++i) {
      light(cr, c.X1 + i, c.Y1, c.X1 + i, c.Y2, 60);
      light(cr, c.X2 - i, c.Y1, c.X2 - i, c.Y2, -60);
      light(cr, c.X1, c.Y2 - i, c.X2, c.Y2 - i, -60);
    }
  }
  // The question icon five times, blended by its alpha.
  for (int i = 0; i < 5; ++i) {
    cairo_set_source_surface(cr, ask, 692 + 40 * i, 264);
    cairo_paint(cr);
  }
  // Buttons: two columns of twelve, and the narrow ones.
  for (int col = 0; col < 2; ++col)
    for (int i = 0; i < 12; ++i) {
      const int x = 20 + col * 160, y = 60 + 25 * i;
      cairo_button(cr, x, y, x + 150, y + 19, "Normal");
    }
  for (int i = 0; i < 10; ++i) cairo_button(cr, 20 + 26 * i, 362, 35 + 26 * i, 350 + 27, "");
  // Fields and meters.
  for (int i = 0; i < 3; ++i) {
    rgb(cr, theme::PANELGREY);
    box(cr, 20, 430 + 28 * i, 170, 451 + 28 * i);
    rgb(cr, theme::FIELD);
    box(cr, 22, 432 + 28 * i, 168, 449 + 28 * i);
    text(cr, 26, 435 + 28 * i, "Calm and legible");
  }
  for (int i = 0; i < 6; ++i) cairo_button(cr, 30 + 40 * i, 500, 36 + 40 * i, 511, "");
  // Scroll bars: tracks and knobs.
  for (int i = 0; i < 10; ++i) {
    light(cr, 360 + 160 * (i % 2), 56 + 20 * (i / 2), 500 + 160 * (i % 2), 69 + 20 * (i / 2), -50);
    cairo_button(cr, 380 + 160 * (i % 2), 56 + 20 * (i / 2), 420 + 160 * (i % 2), 69 + 20 * (i / 2), "");
  }
  // Option marks and captions.
  for (int i = 0; i < 8; ++i) {
    rgb(cr, theme::ACCENT);
    cairo_arc(cr, 366 + 160 * (i / 4), 196 + 18 * (i % 4), 5.5, 0, 6.2832);
    cairo_fill(cr);
    text(cr, 376 + 160 * (i / 4), 190 + 18 * (i % 4), "Option chosen");
  }
  // List rows with icons, wrapped text lines.
  for (int i = 0; i < 10; ++i) {
    cairo_set_source_surface(cr, icon, 362, 326 + 18 * i);
    cairo_paint(cr);
    text(cr, 385, 328 + 18 * i, "readme.txt");
  }
  for (int i = 0; i < 6; ++i) text(cr, 362, 566 + 15 * i, "Text wraps at the spaces between words and stays");
  // Title bars, icons, ramps and swatches.
  for (int i = 0; i < 9; ++i) cairo_gradient(cr, 700, 40 + 20 * i, 880, 58 + 20 * i, theme::ACCENT, theme::ACCENTLIGHT);
  for (int i = 0; i < 22; ++i) {
    cairo_set_source_surface(cr, icon, 700 + 38 * (i % 8), 260 + 24 * (i / 8));
    cairo_paint(cr);
  }
  for (int n = 0; n < RAMPCOUNT; ++n)
    cairo_gradient(cr, 784, 416 + 22 * n, 1001, 431 + 22 * n, theme::RAMPS[n].FROM, theme::RAMPS[n].TO);
  for (int i = 0; i < 4; ++i) cairo_tile(cr, texture, 696 + 78 * i, 566, 765 + 78 * i, 730);
  for (int i = 0; i < 30; ++i) text(cr, 20 + 340 * (i % 3), 600 + 5 * (i / 3), "Label");
  cairo_surface_flush(cairo_get_target(cr));
}

// GROUP/DEPTH/WHO, built step by step (GCC 12 misreads a chain of + here).
std::string name(const char* group, int depth, const char* who) {
  std::string s(group);
  s += '/';
  s += std::to_string(depth);
  s += '/';
  s += who;
  return s;
}

void register_depth(int depth) {

  benchmark::RegisterBenchmark(name("kit_gallery_1024x768", depth, "ours").c_str(), [depth](benchmark::State& state) {
    Ours ours(depth, GALLERYW, GALLERYH);
    const std::vector<Card> cards = gallery_grid();
    for (auto _ : state) draw_gallery(cards);
  });
  benchmark::RegisterBenchmark(name("kit_gallery_1024x768", depth, "cairo").c_str(), [depth](benchmark::State& state) {
    Ours ours(depth, 64, 64);  // the theme's texture, in the format
    Cairo c(depth, GALLERYW, GALLERYH);
    cairo_surface_t* texture = cairo_texture(depth, theme::IMAGE("LINENTEXTURE"));
    cairo_surface_t* icon = translucent_disc(16);
    cairo_surface_t* button = translucent_disc(16);
    cairo_surface_t* ask = translucent_disc(32);
    for (auto _ : state) cairo_gallery(c.cr, texture, icon, button, ask);
    cairo_surface_destroy(ask);
    cairo_surface_destroy(button);
    cairo_surface_destroy(icon);
    cairo_surface_destroy(texture);
  });

  benchmark::RegisterBenchmark(name("kit_shaded_run_1920", depth, "ours").c_str(), [depth](benchmark::State& state) {
    Ours ours(depth, RUNW, 4);
    gravlin::DRAWBAR(0, 0, RUNW - 1, 3, WINCOLOR);
    for (auto _ : state) ADDLIGHTH(0, RUNW - 1, 1, MEDLIGHT);
  });
  benchmark::RegisterBenchmark(name("kit_shaded_run_1920", depth, "cairo").c_str(), [depth](benchmark::State& state) {
    Cairo c(depth, RUNW, 4);
    rgb(c.cr, theme::WINDOWFACE);
    box(c.cr, 0, 0, RUNW - 1, 3);
    for (auto _ : state) {
      light(c.cr, 0, 1, RUNW - 1, 1, 30);
      cairo_surface_flush(c.surface);
    }
  });

  benchmark::RegisterBenchmark(name("kit_textured_panel_400x300", depth, "ours").c_str(), [depth](benchmark::State& state) {
    Ours ours(depth, PANELW, PANELH);
    const TIMAGE texture = theme::IMAGE("LINENTEXTURE");
    TEXTURESTYLE = 0;  // tiled
    for (auto _ : state) TEXTUREAREA(0, 0, PANELW - 1, PANELH - 1, texture);
  });
  benchmark::RegisterBenchmark(name("kit_textured_panel_400x300", depth, "cairo").c_str(), [depth](benchmark::State& state) {
    Ours ours(depth, 64, 64);
    Cairo c(depth, PANELW, PANELH);
    cairo_surface_t* texture = cairo_texture(depth, theme::IMAGE("LINENTEXTURE"));
    for (auto _ : state) {
      cairo_tile(c.cr, texture, 0, 0, PANELW - 1, PANELH - 1);
      cairo_surface_flush(c.surface);
    }
    cairo_surface_destroy(texture);
  });

  constexpr int ROWW = BUTTONS * (BUTTONW + 6);
  benchmark::RegisterBenchmark(name("kit_button_row", depth, "ours").c_str(), [depth](benchmark::State& state) {
    Ours ours(depth, ROWW, BUTTONH + 8);
    theme::USELOOK(theme::TLOOK::PLAIN);
    gravlin::DRAWBAR(0, 0, ROWW - 1, BUTTONH + 7, WINCOLOR);
    for (auto _ : state)
      for (int i = 0; i < BUTTONS; ++i)
        BUTTONTXT(2 + i * (BUTTONW + 6), 2, 1 + i * (BUTTONW + 6) + BUTTONW, 1 + BUTTONH,
                  SHORTSTRING(CAPTIONS[i]), BUTTEXT, BF_NOSHADOW);
  });
  benchmark::RegisterBenchmark(name("kit_button_row", depth, "cairo").c_str(), [depth](benchmark::State& state) {
    Cairo c(depth, ROWW, BUTTONH + 8);
    for (auto _ : state) {
      for (int i = 0; i < BUTTONS; ++i)
        cairo_button(c.cr, 2 + i * (BUTTONW + 6), 2, 1 + i * (BUTTONW + 6) + BUTTONW, 1 + BUTTONH, CAPTIONS[i]);
      cairo_surface_flush(c.surface);
    }
  });
}

// ------------------------------------------------------------ title bars

// One skinned title bar of a window, 480 pixels wide, and its text alone.
// The bar: through the window's record (its text remembered from the last
// repaint) against the same bar drawn without a record, which draws its text
// afresh as every repaint did before. The text: the remembered line against
// XFPRINTCLIP of the same cut title at the same place; both start from the
// skin put back under the text, and restore_only is that alone.
constexpr int TITLEX1 = 20, TITLEY1 = 20, TITLEX2 = 499, TITLEY2 = 219;
constexpr const char* TITLE = "Quarterly report \xE2\x80\x94 draft 3 (shared).txt";
constexpr uint16_t TITLEWINDOW = 1;

void title_bar(uint16_t h) {
  DRAWWINDOWTITLE(TITLEX1, TITLEY1, TITLEX2, TITLEY2, SHORTSTRING(TITLE), true, WF_CLOSE | WF_MINIMIZE | WF_MAXIMIZE, h,
                  0);
}

void register_titles(int depth) {
  const std::string bar = "Skinned title bar/" + std::to_string(depth) + "bpp";
  for (const uint16_t h : {TITLEWINDOW, uint16_t{0}}) {
    benchmark::RegisterBenchmark((bar + (h ? "/ours" : "/drawn_afresh")).c_str(), [depth, h](benchmark::State& state) {
      Ours ours(depth, 640, 240);
      WIN[TITLEWINDOW] = TWINRECORD{};
      for (auto _ : state) {
        title_bar(h);
        benchmark::ClobberMemory();
      }
    });
  }
  const std::string text = "Skinned title text/" + std::to_string(depth) + "bpp";
  enum class Way { REMEMBERED, PLAIN, NONE };
  for (const auto& [name, way] : {std::pair{"ours", Way::REMEMBERED}, std::pair{"XFPRINTCLIP", Way::PLAIN},
                                  std::pair{"restore_only", Way::NONE}}) {
    benchmark::RegisterBenchmark((text + "/" + name).c_str(), [depth, way](benchmark::State& state) {
      Ours ours(depth, 640, 240);
      DRAWWINDOWTITLE(TITLEX1, TITLEY1, TITLEX2, TITLEY2, "", true, WF_CLOSE | WF_MINIMIZE | WF_MAXIMIZE, 0, 0);
      // The strip the text lies on, put back before every drawing.
      const int32_t x1 = TITLEX1 + WINTITLELEFT, y1 = TITLEY1, x2 = TITLEX2 - WINTITLERIGHT, y2 = TITLEY1 + 21;
      std::vector<uint8_t> strip(static_cast<size_t>(gravlin::IMAGESIZE(x1, y1, x2, y2)));
      gravlin::GETIMAGE(x1, y1, x2, y2, strip.data());
      ACTIVEFONT = 1;
      const SHORTSTRING cut = CUTTEXT(SHORTSTRING(TITLE), x2 - x1 + 1, LITERALTEXT);
      detail::TextMemo memo;
      for (auto _ : state) {
        gravlin::PUTIMAGE(x1, y1, strip.data());
        ACTIVEFONT = 1;
        if (way == Way::REMEMBERED) memo.print(x1, TITLEY1 + 6 + WINTITLEPOS, cut, WINTITLECOLOR);
        else if (way == Way::PLAIN) XFPRINTCLIP(x1, TITLEY1 + 6 + WINTITLEPOS, cut, WINTITLECOLOR, LITERALTEXT);
        benchmark::ClobberMemory();
      }
      ACTIVEFONT = 0;
    });
  }
}

const bool registered = [] {
  register_depth(16);
  register_depth(32);
  register_titles(16);
  register_titles(32);
  return true;
}();

}  // namespace

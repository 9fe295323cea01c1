// The desktop redraw: a full repaint of a 1920 x 1080 desktop with 20
// overlapping windows against the same frames, fills and titles painted back
// to front with cairo on an image surface of the same size and format, and
// against one memset of the screen; one window covered by five others against
// the same window drawn with nothing above it; both also against our own
// drawing without any masks.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/support.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"

namespace {

using benchsupport::BenchSurface;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kWindows = 20;

struct Colour {
  uint8_t r, g, b;
};
constexpr Colour kWindow{192, 188, 180}, kDesk{40, 90, 130}, kText{255, 255, 255}, kRampFrom{0, 79, 90},
    kRampTo{0, 146, 161};

struct WindowBox {
  int x1, y1, x2, y2;
  std::string title;
};

// count windows of 300..700 x 200..500 (at 1920 x 1080; scaled with the
// screen) scattered over a width x height desktop, from the bottom of the
// stack to the top; the first twenty are the same whatever the count.
std::vector<WindowBox> scattered_windows(int count = kWindows, int width = kWidth, int height = kHeight) {
  std::mt19937 rng(2024);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<WindowBox> boxes;
  for (int i = 0; i < count; ++i) {
    const int w = pick(300, 700) * width / kWidth, h = pick(200, 500) * height / kHeight;
    const int x = pick(0, width - w), y = pick(0, height - h);
    boxes.push_back({x, y, x + w - 1, y + h - 1, "Window " + std::to_string(i + 1)});
  }
  return boxes;
}

// The boxes that show at least one pixel with the later ones above them.
std::vector<WindowBox> visible_only(const std::vector<WindowBox>& boxes) {
  std::vector<WindowBox> shown;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const WindowBox& b = boxes[i];
    gravlin::INITVIRTUALMASK(b.x2 - b.x1 + 1, b.y2 - b.y1 + 1);
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const WindowBox& a = boxes[j];
      gravlin::DRAWBAR_MASK(a.x1 - b.x1, a.y1 - b.y1, a.x2 - b.x1, a.y2 - b.y1, 1);
    }
    if (gravlin::MASKAREAS > 0) shown.push_back(b);
    gravlin::DONEVIRTUALMASK();
  }
  return shown;
}

void clear_table() {
  using namespace desktop;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
    WIN[h].USED = false;
    WIN[h].GRAVITY = 0;
  }
  ACTIVEWINDOW = 0;
  LASTEMPTYWINDOW = 0;
}

// The toolkit's desktop with the windows open in stacking order; nothing is
// presented while measuring.
void open_desktop(const std::vector<WindowBox>& boxes, int width = kWidth, int height = kHeight) {
  using namespace desktop;
  clear_table();
  BACKX1 = 0, BACKY1 = 0, BACKX2 = width - 1, BACKY2 = height - 1;
  WINCOLOR = gravlin::PACKRGB(kWindow.r, kWindow.g, kWindow.b);
  BUTCOLOR = WINCOLOR;
  BACKGROUNDCOLOR = DESKCOLOR = gravlin::PACKRGB(kDesk.r, kDesk.g, kDesk.b);
  TEXTCOLOR = gravlin::PACKRGB(0, 0, 0);
  DRAWRAMPCACHE(1, kRampFrom.r, kRampFrom.g, kRampFrom.b, kRampTo.r, kRampTo.g, kRampTo.b);
  DRAWRAMPCACHE(2, 100, 100, 100, 160, 160, 160);
  for (const WindowBox& b : boxes) OPENWINDOW(b.x1, b.y1, b.x2, b.y2, b.title, WF_CLOSE | WF_MINIMIZE);
  REDRAWWINDOWS_SHOW = false;
  SHOWPARTAFTERREDRAW = false;
}

// The font may be loaded already by the kit's benchmarks.
bool load_fonts() {
  static const bool loaded = desktop::FONT[0].GLYPHDATA != nullptr || desktop::CACHETRUETYPEFONT(MOVRALA_FONT_FILE);
  return loaded;
}

void count_screen(benchmark::State& state, int depth, int width = kWidth, int height = kHeight) {
  const int bytes = depth == 32 ? 4 : 2;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * bytes);
}

// ---------------------------------------------------------------- cairo

void fill(cairo_t* cr, double x, double y, double w, double h) {
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// The plain window look: background, a three-pixel bevel lit on the top and
// left and shaded on the bottom and right, the engraved title outline, the
// title ramp, two title buttons with their signs and the bold title text.
void cairo_window(cairo_t* cr, const WindowBox& b, bool active) {
  const double x = b.x1, y = b.y1, w = b.x2 - b.x1 + 1, h = b.y2 - b.y1 + 1;
  cairo_set_source_rgb(cr, kWindow.r / 255.0, kWindow.g / 255.0, kWindow.b / 255.0);
  fill(cr, x, y, w, h);
  const double light[3] = {60 / 255.0, 30 / 255.0, 15 / 255.0};
  for (int i = 0; i < 3; ++i) {
    cairo_set_source_rgba(cr, 1, 1, 1, light[i]);
    fill(cr, x, y + i, w, 1);
    fill(cr, x + i, y, 1, h);
    cairo_set_source_rgba(cr, 0, 0, 0, light[i]);
    fill(cr, x, y + h - 1 - i, w, 1);
    fill(cr, x + w - 1 - i, y, 1, h);
  }
  cairo_set_source_rgba(cr, 0, 0, 0, 15 / 255.0);
  fill(cr, x + 3, y + 3, w - 6, 1);
  fill(cr, x + 3, y + 3, 1, 16);
  cairo_set_source_rgba(cr, 1, 1, 1, 15 / 255.0);
  fill(cr, x + w - 4, y + 3, 1, 16);
  fill(cr, x + 3, y + 18, w - 6, 1);

  cairo_pattern_t* ramp = cairo_pattern_create_linear(x + 4, 0, x + w - 4, 0);
  const Colour from = active ? kRampFrom : Colour{100, 100, 100}, to = active ? kRampTo : Colour{160, 160, 160};
  cairo_pattern_add_color_stop_rgb(ramp, 0, from.r / 255.0, from.g / 255.0, from.b / 255.0);
  cairo_pattern_add_color_stop_rgb(ramp, 1, to.r / 255.0, to.g / 255.0, to.b / 255.0);
  cairo_set_source(cr, ramp);
  fill(cr, x + 4, y + 4, w - 8, 14);
  cairo_pattern_destroy(ramp);

  for (int k = 0; k < 2; ++k) {
    const double bx = x + w - 17 - 13 * k, by = y + 5;
    cairo_set_source_rgb(cr, kWindow.r / 255.0, kWindow.g / 255.0, kWindow.b / 255.0);
    fill(cr, bx, by, 12, 12);
    cairo_set_source_rgba(cr, 1, 1, 1, 60 / 255.0);
    fill(cr, bx, by, 12, 1);
    fill(cr, bx, by, 1, 12);
    cairo_set_source_rgba(cr, 0, 0, 0, 60 / 255.0);
    fill(cr, bx, by + 11, 12, 1);
    fill(cr, bx + 11, by, 1, 12);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    if (k == 0) {
      cairo_move_to(cr, bx + 3.5, by + 3.5);
      cairo_line_to(cr, bx + 8.5, by + 8.5);
      cairo_move_to(cr, bx + 8.5, by + 3.5);
      cairo_line_to(cr, bx + 3.5, by + 8.5);
      cairo_stroke(cr);
    } else {
      fill(cr, bx + 3, by + 8, 6, 1);
    }
  }
  cairo_set_source_rgb(cr, kText.r / 255.0, kText.g / 255.0, kText.b / 255.0);
  cairo_move_to(cr, x + 8, y + 15);
  cairo_show_text(cr, b.title.c_str());
}

void register_full_repaint(int depth) {
  const std::string g = "Full repaint 20 windows 1920x1080/" + std::to_string(depth) + "bpp";
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth](benchmark::State& state) {
    if (!load_fonts()) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    open_desktop(scattered_windows());
    for (auto _ : state) {
      desktop::REDRAWWINDOWS();
      benchmark::ClobberMemory();
    }
    count_screen(state, depth);
    clear_table();
  });
  benchmark::RegisterBenchmark((g + "/cairo").c_str(), [depth](benchmark::State& state) {
    const cairo_format_t format = depth == 32 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_RGB16_565;
    cairo_surface_t* surface = cairo_image_surface_create(format, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12);
    const std::vector<WindowBox> boxes = scattered_windows();
    for (auto _ : state) {
      cairo_set_source_rgb(cr, kDesk.r / 255.0, kDesk.g / 255.0, kDesk.b / 255.0);
      fill(cr, 0, 0, kWidth, kHeight);
      for (size_t i = 0; i < boxes.size(); ++i) cairo_window(cr, boxes[i], i + 1 == boxes.size());
      cairo_surface_flush(surface);
      benchmark::ClobberMemory();
    }
    count_screen(state, depth);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  });
  // Our own drawing of the same windows back to front with no masks: what
  // the occlusion work adds to the drawing itself.
  benchmark::RegisterBenchmark((g + "/our_drawing_back_to_front").c_str(), [depth](benchmark::State& state) {
    if (!load_fonts()) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    const std::vector<WindowBox> boxes = scattered_windows();
    open_desktop(boxes);
    for (auto _ : state) {
      gravlin::DRAWBAR(0, 0, kWidth - 1, kHeight - 1, desktop::BACKGROUNDCOLOR);
      for (uint16_t h = 1; h <= boxes.size(); ++h) {
        const desktop::TWINRECORD& w = desktop::WIN[h];
        desktop::REDRAWWINDOWHANDLE(h, w.X1, w.Y1, w.X2, w.Y2);
      }
      benchmark::ClobberMemory();
    }
    count_screen(state, depth);
    clear_table();
  });
  benchmark::RegisterBenchmark((g + "/memset").c_str(), [depth](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    const size_t bytes = static_cast<size_t>(s.pitch()) * kHeight;
    for (auto _ : state) {
      std::memset(s.pixels(), 0x5A, bytes);
      benchmark::ClobberMemory();
    }
    count_screen(state, depth);
  });
}

// ------------------------------------------------------- covered window

// A 600 x 400 window with five windows over parts of it.
const WindowBox kCovered{600, 300, 1199, 699, "Covered"};
const WindowBox kAbove[5] = {{500, 250, 750, 420, "a"},
                             {1000, 200, 1300, 380, "b"},
                             {550, 600, 800, 800, "c"},
                             {1100, 550, 1400, 750, "d"},
                             {850, 450, 950, 520, "e"}};

void register_covered(int depth) {
  const std::string g = "Covered window 600x400 five above/" + std::to_string(depth) + "bpp";
  auto set_up = [](bool with_others) {
    std::vector<WindowBox> boxes{kCovered};
    if (with_others) boxes.insert(boxes.end(), std::begin(kAbove), std::end(kAbove));
    open_desktop(boxes);
  };
  auto count = [](benchmark::State& state, int d) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 600 * 400 * (d == 32 ? 4 : 2));
  };
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth, set_up, count](benchmark::State& state) {
    if (!load_fonts()) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    set_up(true);
    for (auto _ : state) {
      desktop::SHOWPARTAFTERREDRAW = false;
      desktop::REDRAWWINDOW(1);
      benchmark::ClobberMemory();
    }
    count(state, depth);
    clear_table();
  });
  benchmark::RegisterBenchmark((g + "/unmasked").c_str(), [depth, set_up, count](benchmark::State& state) {
    if (!load_fonts()) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    set_up(false);
    for (auto _ : state) {
      desktop::SHOWPARTAFTERREDRAW = false;
      desktop::REDRAWWINDOW(1);
      benchmark::ClobberMemory();
    }
    count(state, depth);
    clear_table();
  });
  // Drawing it once straight onto the screen plus copying the part of it the
  // five windows leave visible: what the covered window may cost at most.
  benchmark::RegisterBenchmark((g + "/draw_plus_copy").c_str(), [depth, set_up, count](benchmark::State& state) {
    if (!load_fonts()) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    set_up(false);
    const int bpp = s.bytes_per_pixel(), w = kCovered.x2 - kCovered.x1 + 1, h = kCovered.y2 - kCovered.y1 + 1;
    gravlin::INITVIRTUALMASK(w, h);
    for (const WindowBox& a : kAbove)
      gravlin::DRAWBAR_MASK(a.x1 - kCovered.x1, a.y1 - kCovered.y1, a.x2 - kCovered.x1, a.y2 - kCovered.y1, 1);
    const std::vector<gravlin::TMASKRECT> visible(gravlin::MASKLIST, gravlin::MASKLIST + gravlin::MASKAREAS);
    gravlin::DONEVIRTUALMASK();
    std::vector<uint8_t> copy(static_cast<size_t>(w) * h * bpp);
    for (auto _ : state) {
      desktop::REDRAWWINDOWHANDLE(1, kCovered.x1, kCovered.y1, kCovered.x2, kCovered.y2);
      for (const gravlin::TMASKRECT& v : visible)
        for (int y = v.Y1; y <= v.Y2; ++y)
          std::memcpy(copy.data() + (static_cast<size_t>(y) * w + v.X1) * bpp,
                      s.pixels() + static_cast<size_t>(kCovered.y1 + y) * s.pitch() + (kCovered.x1 + v.X1) * bpp,
                      static_cast<size_t>(v.X2 - v.X1 + 1) * bpp);
      benchmark::ClobberMemory();
    }
    count(state, depth);
    clear_table();
  });
}

// ------------------------------------------------ scaling with windows
// and with the screen

void repaint(benchmark::State& state, int depth, const std::vector<WindowBox>& boxes, int width, int height) {
  if (!load_fonts()) return state.SkipWithError("no font file");
  BenchSurface s(depth, width, height);
  open_desktop(boxes, width, height);
  for (auto _ : state) {
    desktop::REDRAWWINDOWS();
    benchmark::ClobberMemory();
  }
  state.counters["windows"] = static_cast<double>(boxes.size());
  count_screen(state, depth, width, height);
  clear_table();
}

void screen_memset(benchmark::State& state, int depth, int width, int height) {
  BenchSurface s(depth, width, height);
  const size_t bytes = static_cast<size_t>(s.pitch()) * height;
  for (auto _ : state) {
    std::memset(s.pixels(), 0x5A, bytes);
    benchmark::ClobberMemory();
  }
  count_screen(state, depth, width, height);
}

// 1 to 120 windows on 1920 x 1080, each count against the same desktop with
// only the windows that show anything: windows that show nothing must cost
// nothing.
void register_window_counts(int depth) {
  for (int count : {1, 10, 30, 60, 120}) {
    const std::string g = "Repaint " + std::to_string(count) + " windows 1920x1080/" + std::to_string(depth) + "bpp";
    const std::vector<WindowBox> boxes = scattered_windows(count);
    benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth, boxes](benchmark::State& state) {
      repaint(state, depth, boxes, kWidth, kHeight);
    });
    benchmark::RegisterBenchmark((g + "/visible_only").c_str(), [depth, boxes](benchmark::State& state) {
      repaint(state, depth, visible_only(boxes), kWidth, kHeight);
    });
    benchmark::RegisterBenchmark((g + "/memset").c_str(),
                                 [depth](benchmark::State& state) { screen_memset(state, depth, kWidth, kHeight); });
  }
}

// Twenty windows, scaled with the screen, from 640 x 480 to 3840 x 2160.
void register_screen_sizes(int depth) {
  constexpr struct {
    int w, h;
  } kSizes[] = {{640, 480}, {1280, 1024}, {2560, 1440}, {3840, 2160}};
  for (const auto& size : kSizes) {
    const int w = size.w, h = size.h;
    const std::string g = "Full repaint 20 windows " + std::to_string(w) + "x" + std::to_string(h) + "/" +
                          std::to_string(depth) + "bpp";
    const std::vector<WindowBox> boxes = scattered_windows(kWindows, w, h);
    benchmark::RegisterBenchmark((g + "/ours").c_str(),
                                 [depth, boxes, w, h](benchmark::State& state) { repaint(state, depth, boxes, w, h); });
    benchmark::RegisterBenchmark((g + "/memset").c_str(),
                                 [depth, w, h](benchmark::State& state) { screen_memset(state, depth, w, h); });
  }
}

// ------------------------------------------------------------------ raise
// An 800 x 600 window at the bottom of the twenty raised to the top (and
// put back to the bottom unseen for the next round), against a full
// repaint of the same desktop, both presented.

void register_raise(int depth) {
  const std::string g = "Raise 800x600 window 1920x1080/" + std::to_string(depth) + "bpp";
  auto set_up = [] {
    std::vector<WindowBox> boxes{{560, 240, 1359, 839, "Raised"}};
    const std::vector<WindowBox> others = scattered_windows();
    boxes.insert(boxes.end(), others.begin(), others.end());
    open_desktop(boxes);
    desktop::REDRAWWINDOWS();
  };
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth, set_up](benchmark::State& state) {
    if (!load_fonts()) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    set_up();
    const uint16_t top = desktop::ACTIVEWINDOW;
    for (auto _ : state) {
      desktop::SETACTIVEWINDOW(1);
      benchmark::ClobberMemory();
      for (uint16_t h = 2; h <= kWindows + 1; ++h) ++desktop::WIN[h].GRAVITY;
      desktop::WIN[1].GRAVITY = 1;
      desktop::ACTIVEWINDOW = top;
    }
    clear_table();
  });
  benchmark::RegisterBenchmark((g + "/full_repaint").c_str(), [depth, set_up](benchmark::State& state) {
    if (!load_fonts()) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    set_up();
    for (auto _ : state) {
      desktop::REDRAWWINDOWS();
      gravlin::SHOWVIRTUAL();
      benchmark::ClobberMemory();
    }
    clear_table();
  });
}

const bool registered = [] {
  for (int depth : {16, 32}) {
    register_full_repaint(depth);
    register_covered(depth);
    register_window_counts(depth);
    register_screen_sizes(depth);
    register_raise(depth);
  }
  return true;
}();

}  // namespace

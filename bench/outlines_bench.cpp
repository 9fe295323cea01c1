// Lines and ellipses at 16 and 32 bits against SDL_gfx's lineColor and
// ellipseColor, drawing the same shapes onto the same surface.
#include <SDL_gfxPrimitives.h>
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/support.h"
#include "gravlin/gravlin.h"

namespace {

using benchsupport::BenchSurface;

constexpr int kWidth = 640, kHeight = 480;
constexpr int kDepths[] = {16, 32};
constexpr uint8_t kRed = 0x9A, kGreen = 0x5C, kBlue = 0x37;
// SDL_gfx takes colours as 0xRRGGBBAA whatever the surface's format, so this is 0x9A5C37FF; an
// alpha below 0xFF would make it blend instead of store.
constexpr Uint32 kGfxColour = (Uint32{kRed} << 24) | (Uint32{kGreen} << 16) | (Uint32{kBlue} << 8) | 0xFF;  // opaque

// End points in 16 bits, matching the Sint16 parameters of SDL_gfx.
struct Segment {
  int16_t x1, y1, x2, y2;
};

// Corner to corner, both ways, and the long diagonals through the middle.
std::vector<Segment> long_diagonals() {
  return {{0, 0, kWidth - 1, kHeight - 1}, {kWidth - 1, 0, 0, kHeight - 1}, {0, kHeight - 1, kWidth - 1, 0},
          {kWidth - 1, kHeight - 1, 0, 0}, {0, 100, kWidth - 1, 380},       {200, 0, 440, kHeight - 1},
          {kWidth - 1, 40, 0, 440},        {600, kHeight - 1, 40, 0}};
}

// Short lines of 2 to 16 pixels in every direction, from a fixed seed.
std::vector<Segment> short_lines() {
  std::mt19937 rng(42);
  // Starts lie in 16..623 by 16..463 and ends at most 15 away on each axis, so x stays in 1..638
  // and y in 1..478: no line needs clipping.
  std::uniform_int_distribution<int> x(16, kWidth - 17), y(16, kHeight - 17), d(-15, 15);
  std::vector<Segment> out(1000);
  for (Segment& s : out) {
    s.x1 = static_cast<int16_t>(x(rng));
    s.y1 = static_cast<int16_t>(y(rng));
    s.x2 = static_cast<int16_t>(s.x1 + d(rng));
    s.y2 = static_cast<int16_t>(s.y1 + d(rng));
  }
  return out;
}

struct Oval {
  int16_t cx, cy, rx, ry;
};

// A large, a middle-sized and a small ellipse, and one cut by the edges.
std::vector<Oval> ellipses() {
  // The last one spans x from -160 to 240 and y from 320 to 560, so it crosses the left and the
  // bottom edge.
  return {{320, 240, 300, 220}, {320, 240, 120, 60}, {100, 100, 12, 20}, {40, 440, 200, 120}};
}

std::string group(const char* what, int depth) { return std::string(what) + "/" + std::to_string(depth) + "bpp"; }

template <class Shapes, class Draw>
void run(benchmark::State& state, int depth, const Shapes& shapes, Draw draw) {
  BenchSurface s(depth, kWidth, kHeight);
  // Packed after the surface is adopted, because PACKRGB is given no depth of its own.
  const uint32_t colour = gravlin::PACKRGB(kRed, kGreen, kBlue);
  for (auto _ : state) {
    for (const auto& shape : shapes) draw(s, shape, colour);
    benchmark::ClobberMemory();
  }
  // Items are shapes, so the report shows shapes per second; one pass over the short lines counts
  // as 1000.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(shapes.size()));
}

// These four adapters share one signature so that run can take either side: ours ignores the
// surface, because gravlin draws on the adopted one, and SDL_gfx ignores the packed colour and
// uses kGfxColour.
void ours_line(const BenchSurface&, const Segment& l, uint32_t colour) { gravlin::LINE(l.x1, l.y1, l.x2, l.y2, colour); }
void gfx_line(const BenchSurface& s, const Segment& l, uint32_t) { lineColor(s.surface(), l.x1, l.y1, l.x2, l.y2, kGfxColour); }
void ours_ellipse(const BenchSurface&, const Oval& e, uint32_t colour) { gravlin::ELLIPSE(e.cx, e.cy, e.rx, e.ry, colour, 1); }
void gfx_ellipse(const BenchSurface& s, const Oval& e, uint32_t) { ellipseColor(s.surface(), e.cx, e.cy, e.rx, e.ry, kGfxColour); }

template <class Shapes, class Ours, class Peer>
void register_pair(const char* what, int depth, const Shapes& shapes, Ours ours, Peer peer, const char* peer_name) {
  const std::string g = group(what, depth);
  // The shapes are captured by value: the vectors passed in are temporaries, gone before main runs
  // the benchmarks. Both sides hold copies of the same list, so they draw identical shapes.
  benchmark::RegisterBenchmark((g + "/ours").c_str(),
                               [depth, shapes, ours](benchmark::State& state) { run(state, depth, shapes, ours); });
  benchmark::RegisterBenchmark((g + "/" + peer_name).c_str(),
                               [depth, shapes, peer](benchmark::State& state) { run(state, depth, shapes, peer); });
}

// Initialising this constant registers the benchmarks, so they are in place when main calls
// RunSpecifiedBenchmarks.
const bool registered = [] {
  for (const int depth : kDepths) {
    register_pair("LINE long diagonals", depth, long_diagonals(), ours_line, gfx_line, "lineColor");
    register_pair("LINE 1000 short", depth, short_lines(), ours_line, gfx_line, "lineColor");
    register_pair("ELLIPSE", depth, ellipses(), ours_ellipse, gfx_ellipse, "ellipseColor");
  }
  return true;
}();

}  // namespace

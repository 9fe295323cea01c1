// Bars, runs, pixel loops, clears and dithered packing at every depth against
// memset of the same bytes, SDL_FillRect and pixman's fill on the same surface.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/support.h"
#include "gravlin/gravlin.h"

namespace {

using benchsupport::BenchSurface;
using benchsupport::low_bytes;

constexpr int kWidth = 640, kHeight = 480;
constexpr int kDepths[] = {8, 15, 16, 24, 32};
constexpr uint32_t kColour = 0x12345678;  // unequal bytes: no fill can fall back on a byte fill

// Position and size in pixels, with a name that becomes part of the benchmark's name. The drawing
// calls take inclusive corners instead, hence the -1 at their call sites.
struct Area {
  const char* name;
  int x, y, w, h;
};
constexpr Area kFullScreen{"640x480", 0, 0, kWidth, kHeight};
constexpr Area kSmallBar{"64x64", 100, 100, 64, 64};

std::string group(const char* what, const Area& a, int depth) {
  return std::string(what) + " " + a.name + "/" + std::to_string(depth) + "bpp";
}

// ------------------------------------------------------------------ peers

// memset of exactly the bytes of the area: the limit of any fill.
void memset_area(const BenchSurface& s, const Area& a, uint32_t colour) {
  const size_t row = static_cast<size_t>(a.w * s.bytes_per_pixel());
  uint8_t* p = s.pixels() + a.y * s.pitch() + a.x * s.bytes_per_pixel();
  // Rows that fill the whole pitch are contiguous, so one call covers them all: at 32 bits a
  // 640-pixel row is 2560 bytes. A narrower area must go row by row, or it would overwrite the
  // pixels beside it.
  if (row == static_cast<size_t>(s.pitch())) {
    // memset repeats a single byte, here 0x78, so the picture differs from the other fills; only
    // the number of bytes written has to match.
    std::memset(p, static_cast<int>(colour & 0xFF), row * static_cast<size_t>(a.h));
    return;
  }
  for (int y = 0; y < a.h; ++y, p += s.pitch()) std::memset(p, static_cast<int>(colour & 0xFF), row);
}

void sdl_fill_area(const BenchSurface& s, const Area& a, uint32_t colour) {
  // Built afresh on each call, because SDL_FillRect may write the clipped rectangle back into it.
  SDL_Rect r{static_cast<Sint16>(a.x), static_cast<Sint16>(a.y), static_cast<Uint16>(a.w), static_cast<Uint16>(a.h)};
  SDL_FillRect(s.surface(), &r, colour);
}

bool pixman_fill_area(const BenchSurface& s, const Area& a, uint32_t colour) {
  // pixman counts the stride in 32-bit words, hence the pitch divided by 4. The depth comes from
  // the bytes per pixel, so 15 bits is passed as 16. A zero result means that nothing was filled.
  return pixman_fill(reinterpret_cast<uint32_t*>(s.pixels()), s.pitch() / 4, s.bytes_per_pixel() * 8, a.x, a.y, a.w,
                     a.h, colour) != 0;
}

void count_bytes(benchmark::State& state, const BenchSurface& s, const Area& a) {
  // Counts only the bytes of the area, not the padding or the rest of the row: 64x64 at 16 bits is
  // 8192 bytes per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * a.w * a.h * s.bytes_per_pixel());
}

// Registers the three peers of one area at one depth under the group name.
void register_area_peers(const std::string& g, int depth, Area a) {
  // The depth and the area are captured by value, since the benchmark runs after this function has
  // returned.
  benchmark::RegisterBenchmark((g + "/memset").c_str(), [depth, a](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    for (auto _ : state) {
      memset_area(s, a, kColour);
      benchmark::ClobberMemory();
    }
    count_bytes(state, s, a);
  });
  benchmark::RegisterBenchmark((g + "/SDL_FillRect").c_str(), [depth, a](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    // Cuts the colour to the pixel's width: 0x78 at 8 bits, 0x5678 at 15 and 16, 0x345678 at 24,
    // unchanged at 32.
    const uint32_t c = low_bytes(kColour, s.bytes_per_pixel());
    for (auto _ : state) {
      sdl_fill_area(s, a, c);
      benchmark::ClobberMemory();
    }
    count_bytes(state, s, a);
  });
  benchmark::RegisterBenchmark((g + "/pixman").c_str(), [depth, a](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    // One trial fill before the timed loop finds out whether pixman handles the depth; if not, the
    // benchmark is reported as skipped and gets no ratio.
    if (!pixman_fill_area(s, a, kColour)) {
      state.SkipWithError("pixman has no fill at this depth");
      return;
    }
    for (auto _ : state) {
      pixman_fill_area(s, a, kColour);
      benchmark::ClobberMemory();
    }
    count_bytes(state, s, a);
  });
}

// ---------------------------------------------------------------- ours

gravlin::TDRAWBAR plain_bar(int depth) {
  // Depths 15 and 16 both store two bytes per pixel and share the 16-bit form through the default
  // case.
  switch (depth) {
    case 8: return gravlin::DRAWBAR8;
    case 24: return gravlin::DRAWBAR24;
    case 32: return gravlin::DRAWBAR32;
    default: return gravlin::DRAWBAR16;
  }
}

void register_bars(int depth, Area a) {
  const std::string g = group("DRAWBAR", a, depth);
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth, a](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    for (auto _ : state) {
      // Corners are inclusive: the small bar runs from 100 to 163 on both axes, which is 64
      // pixels.
      gravlin::DRAWBAR(a.x, a.y, a.x + a.w - 1, a.y + a.h - 1, kColour);
      benchmark::ClobberMemory();
    }
    count_bytes(state, s, a);
  });
  // The 32-bit-store form, which the table binds without MMX.
  benchmark::RegisterBenchmark((g + "/plain_form").c_str(), [depth, a](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    const gravlin::TDRAWBAR bar = plain_bar(depth);
    for (auto _ : state) {
      bar(a.x, a.y, a.x + a.w - 1, a.y + a.h - 1, kColour);
      benchmark::ClobberMemory();
    }
    count_bytes(state, s, a);
  });
  register_area_peers(g, depth, a);
}

void register_hlines(int depth) {
  // A one-row area lets the peers fill exactly the pixels that the run covers.
  const Area row{"640", 0, 0, kWidth, 1};
  const std::string g = group("DRAWHLINE", row, depth);
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth, row](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    for (auto _ : state) {
      gravlin::DRAWHLINE(0, kWidth - 1, row.y, kColour);
      benchmark::ClobberMemory();
    }
    count_bytes(state, s, row);
  });
  register_area_peers(g, depth, row);
}

void register_pixel_loops(int depth) {
  const Area a = kSmallBar;
  const std::string g = group("PUTPIXEL loop", a, depth);
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth, a](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    for (auto _ : state) {
      // One call per pixel, 4096 per iteration, while each peer fills the same area with a single
      // call; the ratio therefore shows what going pixel by pixel costs.
      for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) gravlin::PUTPIXEL(x, y, kColour);
      benchmark::ClobberMemory();
    }
    count_bytes(state, s, a);
  });
  register_area_peers(g, depth, a);
}

void register_clears(int depth) {
  // CLEARVIRTUAL takes no rectangle, so its peers are given the full surface to match.
  const Area a = kFullScreen;
  const std::string g = group("CLEARVIRTUAL", a, depth);
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth, a](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    for (auto _ : state) {
      gravlin::CLEARVIRTUAL(kColour);
      benchmark::ClobberMemory();
    }
    count_bytes(state, s, a);
  });
  register_area_peers(g, depth, a);
}

// ------------------------------------------------------- dithered packing

constexpr int kGradient = 256;

std::vector<uint8_t> gradient() {
  std::vector<uint8_t> g(kGradient * kGradient * 3);
  for (int y = 0; y < kGradient; ++y)
    for (int x = 0; x < kGradient; ++x) {
      // Three bytes per pixel in the order red, green, blue. Red rises and blue falls along x,
      // green rises with y, so every channel passes through all 256 levels.
      uint8_t* e = &g[static_cast<size_t>((y * kGradient + x) * 3)];
      e[0] = static_cast<uint8_t>(x);
      e[1] = static_cast<uint8_t>(y);
      e[2] = static_cast<uint8_t>(255 - x);
    }
  return g;
}

// The same ordered dither worked out per pixel with division, as a packer
// without prebuilt tables would: the level scaled to the channel, the
// remainder against the threshold.
inline uint32_t dither_channel(int level, int top, int threshold) {
  // Example: level 100 with top 31 gives 3100, which is 12 with remainder 40. The remainder
  // rescales to 40, so thresholds 0 to 39 yield 13 and higher ones 12. Level 255 leaves no
  // remainder and stays at top, so a channel cannot spill into its neighbour's bits.
  const int scaled = level * top;
  return static_cast<uint32_t>(scaled / 255 + (threshold < scaled % 255 * 256 / 255 ? 1 : 0));
}

void pack_row_with_division(const uint8_t* source, int count, int x0, int y, uint16_t* target) {
  for (int k = 0; k < count; ++k, source += 3) {
    // The patterns are 16 x 16 tiles stored row by row, repeated by keeping the low four bits of
    // each coordinate: x 18, y 17 reads entry 1 * 16 + 2 = 18.
    const int p = (y & 15) * 16 + ((x0 + k) & 15);
    // Five bits of red from bit 11, six of green from bit 5 and five of blue at the bottom, hence
    // the tops 31, 63 and 31.
    target[k] = static_cast<uint16_t>(dither_channel(source[0], 31, gravlin::DITHERPATTERNR[p]) << 11 |
                                      dither_channel(source[1], 63, gravlin::DITHERPATTERNG[p]) << 5 |
                                      dither_channel(source[2], 31, gravlin::DITHERPATTERNB[p]));
  }
}

void register_dithered_packing() {
  const std::string g = "PACKBUFRGBDITHER 256x256 gradient/16bpp";
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [](benchmark::State& state) {
    // Nothing is drawn on this surface; adopting it sets the library up for 16 bits, while the
    // packed rows go to target.
    BenchSurface s(16, kWidth, kHeight);
    const std::vector<uint8_t> source = gradient();
    std::vector<uint16_t> target(kGradient * kGradient);
    for (auto _ : state) {
      for (int y = 0; y < kGradient; ++y) {
        // The packer takes its place in the pattern from these two globals, not from its
        // arguments, so both are set before each row. They match the x0 of 0 and the y given to
        // the division form.
        gravlin::DITHERX = 0;
        gravlin::DITHERY = y;
        gravlin::PACKBUFRGBDITHER(&source[static_cast<size_t>(y * kGradient * 3)], 3, kGradient,
                                  &target[static_cast<size_t>(y * kGradient)]);
      }
      // Keeps the compiler from dropping the packing, since the results are never read.
      benchmark::DoNotOptimize(target.data());
      benchmark::ClobberMemory();
    }
  });
  benchmark::RegisterBenchmark((g + "/division").c_str(), [](benchmark::State& state) {
    const std::vector<uint8_t> source = gradient();
    std::vector<uint16_t> target(kGradient * kGradient);
    for (auto _ : state) {
      for (int y = 0; y < kGradient; ++y)
        pack_row_with_division(&source[static_cast<size_t>(y * kGradient * 3)], kGradient, 0, y,
                               &target[static_cast<size_t>(y * kGradient)]);
      benchmark::DoNotOptimize(target.data());
      benchmark::ClobberMemory();
    }
  });
}

// Runs before main. The dithered packing stands outside the loop because it is measured at 16 bits
// only.
const bool registered = [] {
  for (int depth : kDepths) {
    register_bars(depth, kFullScreen);
    register_bars(depth, kSmallBar);
    register_hlines(depth);
    register_pixel_loops(depth);
    register_clears(depth);
  }
  register_dithered_packing();
  return true;
}();

}  // namespace

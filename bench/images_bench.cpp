// Image block copies against their peers on the same surfaces: memcpy (the
// limit), SDL_BlitSurface (plain and with a colour key) and pixman's SRC
// composite, at 16 and 32 bits, for a full 640 x 480 screen and a 32 x 32
// icon. Each of our benchmarks reports, beside its own time, counters
// vs_<peer> = our time / the peer's time measured in the same run (below 1:
// ours is faster).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gravlin/gravlin.h"

namespace {

// Times block puts, gets and transparent puts against other libraries doing the copy on the same
// pixels. Registration happens during static initialisation and only records names, shapes and
// function pointers; a scene is built when a benchmark first asks for it and then kept for later
// ones. Each operation takes just a Scene, so ours and the peers are interchangeable in the timing
// loops. They share one screen and one block per depth and shape: puts write the screen, gets
// overwrite the block. scene() must run before our routines, since it also selects the surface
// they draw on.
constexpr int SCREENW = 640, SCREENH = 480;

struct Shape {
  const char* name;
  int w, h, x, y;
};
constexpr Shape FULL{"full", SCREENW, SCREENH, 0, 0};
// Lies inside the screen, so its rows are not contiguous there and a copy must step by the pitch.
constexpr Shape ICON{"icon32", 32, 32, 100, 100};

// One depth's screen, its block and the peers' views of the same memory.
struct Scene {
  SDL_Surface* screen = nullptr;
  std::vector<uint32_t> block_store;  // 4-byte aligned for pixman
  uint8_t* block = nullptr;           // header + pixels
  SDL_Surface* block_surface = nullptr;       // the block's pixels, for SDL
  SDL_Surface* keyed_surface = nullptr;       // the same pixels with a colour key
  SDL_Surface* keyed_rle_surface = nullptr;   // and with RLE acceleration
  // Both pixman views stay null at 8 and 24 bits, so the pixman operations may be used only at 16
  // and 32.
  pixman_image_t* pix_screen = nullptr;
  pixman_image_t* pix_block = nullptr;
  // A raw pixel value in the scene's own depth, not a common RGB colour.
  uint32_t transparent = 0;
  int bpp = 0;
  Shape shape{};
};

void start_sdl() {
  static bool started = false;
  if (started) return;
  // Must precede SDL_Init, which reads the variable to choose its video driver; the dummy driver
  // needs no display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
  started = true;
}

// The channel masks of a depth (none at 8 bits: a palette).
Uint32 mask_of(int depth, int channel) {
  // Channels are 0 red, 1 green, 2 blue; 24 and 32 bits share one set of masks.
  static constexpr Uint32 masks16[3] = {0xF800, 0x07E0, 0x001F}, masks24[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  return depth == 8 ? 0 : depth == 16 ? masks16[channel] : masks24[channel];
}

// The surface borrows the pixels and does not copy them, so the memory must outlive it and a write
// through any view shows in the others.
SDL_Surface* surface_on(void* pixels, int depth, int w, int h, int pitch) {
  return SDL_CreateRGBSurfaceFrom(pixels, w, h, depth, pitch, mask_of(depth, 0), mask_of(depth, 1), mask_of(depth, 2),
                                  0);
}

// A disc on a transparent ground: the usual shape of an icon or a sprite.
void paint_disc(uint8_t* pixels, int w, int h, int bpp, uint32_t transparent) {
  // The squared radius is a quarter of the shorter side squared: for 32 x 32 it is 256, a radius
  // of 16 about (16, 16). Pixel (0, 16) gives 256 and is inside; the corner (0, 0) gives 512 and
  // is ground.
  const int cx = w / 2, cy = h / 2, r2 = (w < h ? w : h) * (w < h ? w : h) / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool in = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r2;
      const uint32_t v = in ? static_cast<uint32_t>(x * 2654435761u ^ y * 40503u) | 1u : transparent;
      // Copies the low bpp bytes of the value on a little-endian machine, which also avoids
      // unaligned writes at 24 bits.
      std::memcpy(pixels + (y * w + x) * bpp, &v, static_cast<size_t>(bpp));
    }
}

Scene& scene(int depth, const Shape& shape) {
  static std::map<std::pair<int, std::string>, std::unique_ptr<Scene>> scenes;
  // The map holds pointers, so a Scene stays at its address when others are added and returned
  // references remain valid.
  auto& slot = scenes[{depth, shape.name}];
  if (slot) {
    // Another scene may have been selected since this one was built, and our routines take no
    // surface argument.
    gravlin::USESURFACE(slot->screen);
    return *slot;
  }
  start_sdl();
  slot = std::make_unique<Scene>();
  Scene& s = *slot;
  s.bpp = depth / 8;
  s.shape = shape;
  s.screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREENW, SCREENH, depth, mask_of(depth, 0), mask_of(depth, 1),
                                  mask_of(depth, 2), 0);
  // Selected before IMAGESIZE, which is given only inclusive corners and no depth.
  gravlin::USESURFACE(s.screen);
  const size_t bytes = static_cast<size_t>(gravlin::IMAGESIZE(0, 0, shape.w - 1, shape.h - 1));
  // Rounds up to whole 32-bit words: 2057 bytes would take 515 words.
  s.block_store.assign((bytes + 3) / 4, 0);
  s.block = reinterpret_cast<uint8_t*>(s.block_store.data());
  // The header is the width and then the height, four bytes each, so pixels begin at offset 8 and
  // keep the 4-byte alignment.
  std::memcpy(s.block, &shape.w, 4);
  std::memcpy(s.block + 4, &shape.h, 4);
  s.transparent = depth == 8 ? 0xE3 : depth == 16 ? 0xF81F : 0xFF00FF;
  paint_disc(s.block + 8, shape.w, shape.h, s.bpp, s.transparent);
  // Block rows are packed without padding. For the icon this is 64 bytes at 16 bits and 128 at 32,
  // both multiples of four as pixman requires.
  const int pitch = shape.w * s.bpp;
  s.block_surface = surface_on(s.block + 8, depth, shape.w, shape.h, pitch);
  s.keyed_surface = surface_on(s.block + 8, depth, shape.w, shape.h, pitch);
  SDL_SetColorKey(s.keyed_surface, SDL_SRCCOLORKEY, s.transparent);
  s.keyed_rle_surface = surface_on(s.block + 8, depth, shape.w, shape.h, pitch);
  SDL_SetColorKey(s.keyed_rle_surface, SDL_SRCCOLORKEY | SDL_RLEACCEL, s.transparent);
  if (depth != 16 && depth != 32) return s;  // only PUTIMAGETRANSP is measured there, against SDL
  const pixman_format_code_t format = depth == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8;
  s.pix_screen = pixman_image_create_bits(format, SCREENW, SCREENH, static_cast<uint32_t*>(s.screen->pixels),
                                          s.screen->pitch);
  s.pix_block = pixman_image_create_bits(format, shape.w, shape.h, reinterpret_cast<uint32_t*>(s.block + 8), pitch);
  return s;
}

// The peers, each doing the same copy as the routine it is compared with.
void memcpy_put(Scene& s) {
  const size_t row = static_cast<size_t>(s.shape.w * s.bpp);
  auto* screen = static_cast<uint8_t*>(s.screen->pixels);
  const uint8_t* src = s.block + 8;
  // A row as wide as the pitch means the shape spans the screen, so one copy does. This path
  // ignores x and y and relies on a full-width shape starting at (0, 0).
  if (static_cast<int>(row) == s.screen->pitch) {
    std::memcpy(screen, src, row * static_cast<size_t>(s.shape.h));
    return;
  }
  // The icon at 16 bits has 64-byte rows on a 1280-byte pitch; its first row lands at 100 * 1280 +
  // 100 * 2 = 128200.
  for (int y = 0; y < s.shape.h; ++y)
    std::memcpy(screen + (s.shape.y + y) * s.screen->pitch + s.shape.x * s.bpp, src + y * row, row);
}
void memcpy_get(Scene& s) {
  const size_t row = static_cast<size_t>(s.shape.w * s.bpp);
  const auto* screen = static_cast<const uint8_t*>(s.screen->pixels);
  uint8_t* dst = s.block + 8;
  if (static_cast<int>(row) == s.screen->pitch) {
    std::memcpy(dst, screen, row * static_cast<size_t>(s.shape.h));
    return;
  }
  for (int y = 0; y < s.shape.h; ++y)
    std::memcpy(dst + y * row, screen + (s.shape.y + y) * s.screen->pitch + s.shape.x * s.bpp, row);
}
void sdl_blit(SDL_Surface* from, SDL_Surface* to, int sx, int sy, int dx, int dy, int w, int h) {
  SDL_Rect src{static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w), static_cast<Uint16>(h)};
  // SDL takes only the position from the destination rectangle and may write the clipped size
  // back, hence a fresh local one for each call.
  SDL_Rect dst{static_cast<Sint16>(dx), static_cast<Sint16>(dy), 0, 0};
  SDL_BlitSurface(from, &src, to, &dst);
}
void sdl_put(Scene& s) { sdl_blit(s.block_surface, s.screen, 0, 0, s.shape.x, s.shape.y, s.shape.w, s.shape.h); }
void sdl_get(Scene& s) { sdl_blit(s.screen, s.block_surface, s.shape.x, s.shape.y, 0, 0, s.shape.w, s.shape.h); }
void sdl_keyed(Scene& s) { sdl_blit(s.keyed_surface, s.screen, 0, 0, s.shape.x, s.shape.y, s.shape.w, s.shape.h); }
void sdl_keyed_rle(Scene& s) {
  sdl_blit(s.keyed_rle_surface, s.screen, 0, 0, s.shape.x, s.shape.y, s.shape.w, s.shape.h);
}
void pixman_put(Scene& s) {
  pixman_image_composite32(PIXMAN_OP_SRC, s.pix_block, nullptr, s.pix_screen, 0, 0, 0, 0, s.shape.x, s.shape.y,
                           s.shape.w, s.shape.h);
}
void pixman_get(Scene& s) {
  pixman_image_composite32(PIXMAN_OP_SRC, s.pix_screen, nullptr, s.pix_block, s.shape.x, s.shape.y, 0, 0, 0, 0,
                           s.shape.w, s.shape.h);
}

void ours_put(Scene& s) { gravlin::PUTIMAGE(s.shape.x, s.shape.y, s.block); }
void ours_get(Scene& s) {
  // The corners are inclusive: the icon runs from 100 to 131.
  gravlin::GETIMAGE(s.shape.x, s.shape.y, s.shape.x + s.shape.w - 1, s.shape.y + s.shape.h - 1, s.block);
}
void ours_transp(Scene& s) { gravlin::PUTIMAGETRANSP(s.shape.x, s.shape.y, s.block, s.transparent); }

using Op = void (*)(Scene&);

// Nanoseconds per call, the best of five runs of about 20 ms each.
double ns_per_call(Op op, Scene& s) {
  using clock = std::chrono::steady_clock;
  int64_t n = 1;
  for (;;) {  // find a count that takes about 20 ms
    const auto t0 = clock::now();
    for (int64_t i = 0; i < n; ++i) op(s);
    const double ns = std::chrono::duration<double, std::nano>(clock::now() - t0).count();
    // Doubling stops at the first count over 20 ms. An operation of 1 microsecond passes 16384
    // calls (16.4 ms) and stops at 32768 (32.8 ms), so a round usually takes 20 to 40 ms.
    if (ns > 20e6) break;
    n *= 2;
  }
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto t0 = clock::now();
    for (int64_t i = 0; i < n; ++i) op(s);
    benchmark::ClobberMemory();
    const double ns = std::chrono::duration<double, std::nano>(clock::now() - t0).count() / static_cast<double>(n);
    // The minimum is kept because interruptions only add time.
    if (ns < best) best = ns;
  }
  return best;
}

struct Peer {
  const char* name;
  Op op;
};

void run(benchmark::State& state, int depth, Shape shape, Op ours, std::vector<Peer> peers) {
  Scene& s = scene(depth, shape);
  for (auto _ : state) {
    ours(s);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{shape.w} * shape.h * s.bpp);
  // Ours is timed again with the same method as the peers, outside the benchmark's own loop, so
  // the ratio compares like with like and does not affect the reported time. With 50 ns against
  // 100 ns the counter reads 0.5.
  const double mine = ns_per_call(ours, s);
  for (const Peer& p : peers) state.counters[std::string("vs_").append(p.name)] = mine / ns_per_call(p.op, s);
}

// Reports a peer's absolute time under its own name, without ratios.
void peer(benchmark::State& state, int depth, Shape shape, Op op) {
  Scene& s = scene(depth, shape);
  for (auto _ : state) {
    op(s);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{shape.w} * shape.h * s.bpp);
}

void register_all() {
  for (int depth : {16, 32})
    for (const Shape& shape : {FULL, ICON}) {
      char tag_text[32];
      std::snprintf(tag_text, sizeof tag_text, "/%dbit/%s", depth, shape.name);
      const std::string tag = tag_text;
      benchmark::RegisterBenchmark(("PUTIMAGE" + tag).c_str(), run, depth, shape, ours_put,
                                   std::vector<Peer>{{"memcpy", memcpy_put}, {"SDL", sdl_put}, {"pixman", pixman_put}});
      benchmark::RegisterBenchmark(("GETIMAGE" + tag).c_str(), run, depth, shape, ours_get,
                                   std::vector<Peer>{{"memcpy", memcpy_get}, {"SDL", sdl_get}, {"pixman", pixman_get}});
      // The memcpy peer here copies the whole rectangle, ground included, so it is a bound and not
      // the same work.
      benchmark::RegisterBenchmark(("PUTIMAGETRANSP" + tag).c_str(), run, depth, shape, ours_transp,
                                   std::vector<Peer>{{"memcpy", memcpy_put},
                                                     {"SDL_colourkey", sdl_keyed},
                                                     {"SDL_colourkey_RLE", sdl_keyed_rle}});
      benchmark::RegisterBenchmark(("peer/memcpy_put" + tag).c_str(), peer, depth, shape, memcpy_put);
      benchmark::RegisterBenchmark(("peer/SDL_BlitSurface" + tag).c_str(), peer, depth, shape, sdl_put);
      benchmark::RegisterBenchmark(("peer/SDL_BlitSurface_colourkey" + tag).c_str(), peer, depth, shape, sdl_keyed);
      benchmark::RegisterBenchmark(("peer/pixman_SRC" + tag).c_str(), peer, depth, shape, pixman_put);
    }
  // The other depths' transparent puts, so that none gets slower unseen.
  for (int depth : {8, 24})
    for (const Shape& shape : {FULL, ICON}) {
      char tag[32];
      std::snprintf(tag, sizeof tag, "/%dbit/%s", depth, shape.name);
      // No pixman peer may be listed here, as these depths have no pixman views.
      benchmark::RegisterBenchmark((std::string("PUTIMAGETRANSP") + tag).c_str(), run, depth, shape, ours_transp,
                                   std::vector<Peer>{{"memcpy", memcpy_put},
                                                     {"SDL_colourkey", sdl_keyed},
                                                     {"SDL_colourkey_RLE", sdl_keyed_rle}});
    }
}

// The comma expression gives the void call a value, so that initialising this constant runs the
// registration before main.
[[maybe_unused]] const int registered = (register_all(), 0);

}  // namespace

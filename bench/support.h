// What the benchmark files share: a drawing target at any depth on SDL's
// dummy driver, and the "our time / peer time" summary printed after a run.
//
// Naming: a benchmark called GROUP/ours is compared with every benchmark
// GROUP/PEER of the same run; the summary prints ours / PEER per group
// (below 1 means we are faster).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace benchsupport {

// An SDL software surface of the depth (8, 15, 16, 24 or 32) adopted as the
// library's drawing target through gravlin::USESURFACE; dropped on destruction.
class BenchSurface {
 public:
  BenchSurface(int depth, int width, int height);
  ~BenchSurface();
  BenchSurface(const BenchSurface&) = delete;
  BenchSurface& operator=(const BenchSurface&) = delete;

  SDL_Surface* surface() const { return surface_; }
  uint8_t* pixels() const { return static_cast<uint8_t*>(surface_->pixels); }
  int pitch() const { return surface_->pitch; }
  int bytes_per_pixel() const { return surface_->format->BytesPerPixel; }

 private:
  SDL_Surface* surface_ = nullptr;
};

// The colour's low bytes for a pixel of the given width, as stored.
inline uint32_t low_bytes(uint32_t colour, int bytes) { return bytes == 4 ? colour : colour & ((1u << 8 * bytes) - 1); }

}  // namespace benchsupport

// Surfaces of any pixel format for tests, whose memory ends at a guard page
// (and starts after one), so a stray write past the pixels crashes at once.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

inline constexpr int kDepths[] = {8, 15, 16, 24, 32};

// A depth with the plain or the wide-store (MMX-named) routines bound.
struct DepthMmx {
  int depth;
  bool mmx;
  friend void PrintTo(const DepthMmx& c, std::ostream* out) { *out << c.depth << (c.mmx ? " bits MMX" : " bits"); }
};
// Every depth, each without and with the wide forms.
std::vector<DepthMmx> depths_with_and_without_mmx();
// Test names such as 16_plain and 16_mmx.
std::string depth_mmx_name(const ::testing::TestParamInfo<DepthMmx>& info);

class GuardedSurface {
 public:
  // depth 8, 15, 16, 24 or 32; pad adds bytes to every row beyond width.
  GuardedSurface(int depth, int width, int height, int pad = 0);
  ~GuardedSurface();
  GuardedSurface(const GuardedSurface&) = delete;
  GuardedSurface& operator=(const GuardedSurface&) = delete;

  SDL_Surface* surface() const { return surface_; }
  uint8_t* pixels() const { return pixels_; }
  int pitch() const { return pitch_; }
  int bytes_per_pixel() const { return bpp_; }
  size_t size() const { return static_cast<size_t>(pitch_) * static_cast<size_t>(height_); }
  uint8_t* at(int x, int y) const { return pixels_ + y * pitch_ + x * bpp_; }
  // Stored value of pixel (x, y), zero-extended.
  uint32_t pixel(int x, int y) const;
  // A copy of every byte, row padding included.
  std::vector<uint8_t> bytes() const { return {pixels_, pixels_ + size()}; }
  // Fills every byte (padding too) with a repeatable pattern from the seed.
  void scribble(uint32_t seed);

 private:
  SDL_Surface* surface_ = nullptr;
  uint8_t* mapping_ = nullptr;
  size_t mapping_size_ = 0;
  uint8_t* pixels_ = nullptr;
  int pitch_ = 0, height_ = 0, bpp_ = 0;
};

// Makes the surface the drawing target exactly as a mode change would
// (gravlin::USESURFACE); the screen is then cleared to 0.
void adopt(const GuardedSurface& s);

// Releases dither tables and resets the library's mode state after a test.
void drop_mode();

}  // namespace testsupport

/*
 * Allocates test pixels between two inaccessible pages, wraps them in an SDL surface and makes
 * that surface the library's drawing target or takes it away again. Pixels are reached through the
 * mapping, so tests can read or fill them without going through the library.
 */
#include "tests/support/surfaces.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "gravlin/gravlin.h"
#include "tests/support/sdl_masks.h"

namespace testsupport {

GuardedSurface::GuardedSurface(int depth, int width, int height, int pad) : height_(height) {
  bpp_ = (storage_bits(depth) + 7) / 8;
  pitch_ = width * bpp_ + pad;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t bytes = size();
  // Rounds up to whole pages: with 4096-byte pages, 10000 bytes give a body of 12288, and the
  // pixels start 2288 bytes into it.
  const size_t body = (bytes + page - 1) / page * page;
  mapping_size_ = body + 2 * page;
  void* m = mmap(nullptr, mapping_size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
  mapping_ = static_cast<uint8_t*>(m);
  if (mprotect(mapping_ + page, body, PROT_READ | PROT_WRITE) != 0) throw std::runtime_error("mprotect failed");
  // The last pixel byte is the last byte before the trailing guard page.
  pixels_ = mapping_ + page + (body - bytes);
  const SdlMasks mk = sdl_masks_for(depth);
  surface_ = SDL_CreateRGBSurfaceFrom(pixels_, width, height, storage_bits(depth), pitch_, mk.r, mk.g, mk.b, 0);
  if (!surface_) throw std::runtime_error(SDL_GetError());
}

GuardedSurface::~GuardedSurface() {
  // Must come before the frees, or gravlin::SURFACE would keep pointing at a released surface.
  if (gravlin::SURFACE == surface_) drop_mode();
  SDL_FreeSurface(surface_);
  munmap(mapping_, mapping_size_);
}

uint32_t GuardedSurface::pixel(int x, int y) const {
  uint32_t v = 0;
  // Copies just bpp_ bytes, since a 4-byte read of the last 24-bit pixel would run into the guard
  // page when pad is 0.
  std::memcpy(&v, at(x, y), static_cast<size_t>(bpp_));
  return v;
}

void GuardedSurface::scribble(uint32_t seed) {
  // The + 1 gives seed 0 a nonzero start; the shifts and xors below would keep a zero state at
  // zero.
  uint32_t s = seed * 2654435761u + 1;
  for (size_t i = 0; i < size(); ++i) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    pixels_[i] = static_cast<uint8_t>(s);
  }
}

std::vector<DepthMmx> depths_with_and_without_mmx() {
  std::vector<DepthMmx> v;
  for (int d : kDepths)
    for (bool m : {false, true}) v.push_back({d, m});
  return v;
}

std::string depth_mmx_name(const ::testing::TestParamInfo<DepthMmx>& info) {
  return std::to_string(info.param.depth) + (info.param.mmx ? "_mmx" : "_plain");
}

void adopt(const GuardedSurface& s) {
  if (!gravlin::USESURFACE(s.surface())) throw std::runtime_error("USESURFACE refused the surface");
}

void drop_mode() {
  gravlin::EXITSCREENMODE();
  gravlin::SURFACE = nullptr;
}

}  // namespace testsupport

// Fuzzes text output: random strings (control bytes and all), positions from
// the surface's middle to the ends of 32 bits, clip windows, fonts and every
// routine, at every depth. Surfaces end at guard pages and their row padding
// is checked after each call, so any write outside the pixels is caught;
// glyph images are exactly sized heap blocks, so any read outside them too.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "desktop/desktop.h"
#include "gravlin/gravlin.h"
#include "tests/desktop/font_image.h"
#include "tests/support/surfaces.h"

namespace {

constexpr int kWidth = 61, kHeight = 37, kPad = 3;
constexpr uint8_t kPadByte = 0xA5;

std::vector<uint8_t> font_image;
std::unique_ptr<testsupport::GuardedSurface> surfaces[5];
int current = -1;

// Fonts 0 to 3 with a glyph for every code: sizes, offsets and advances
// spread over small, negative and large values.
std::vector<uint8_t> fuzz_font() {
  std::vector<fontimage::Font> fonts(desktop::FONTCOUNT);
  for (int f = 0; f < 4; ++f)
    for (int code = 32; code < 256; ++code) {
      fontimage::Glyph g{(code * 7 + f) % 23, (code * 3 + f) % 19, (code % 13) - 4, (code % 11) - 5, (code % 29) - 20,
                         {}};
      g.pixels.resize(static_cast<size_t>(g.width * g.height));
      for (size_t i = 0; i < g.pixels.size(); ++i) g.pixels[i] = static_cast<uint8_t>(i * 37 + code);
      fonts[f].glyphs[code] = g;
    }
  return fontimage::build(fonts);
}

void mark_padding(const testsupport::GuardedSurface& s) {
  for (int y = 0; y < kHeight; ++y) std::memset(s.pixels() + y * s.pitch() + kWidth * s.bytes_per_pixel(), kPadByte, kPad);
}

void check_padding(const testsupport::GuardedSurface& s) {
  for (int y = 0; y < kHeight; ++y)
    for (int i = 0; i < kPad; ++i)
      if (s.pixels()[y * s.pitch() + kWidth * s.bytes_per_pixel() + i] != kPadByte) std::abort();
}

struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  // Mostly near the surface, sometimes far off, sometimes at the ends of 32 bits.
  int32_t coordinate() {
    const uint8_t kind = byte(), v = byte();
    switch (kind % 8) {
      case 0: return INT32_MIN + v;
      case 1: return INT32_MAX - v;
      case 2: return static_cast<int32_t>(static_cast<int8_t>(v)) * 1000;
      default: return static_cast<int32_t>(v) - 64;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0) std::abort();
  for (int i = 0; i < 5; ++i)
    surfaces[i] = std::make_unique<testsupport::GuardedSurface>(testsupport::kDepths[i], kWidth, kHeight, kPad);
  font_image = fuzz_font();  // the last font's images end with the heap block
  font_image.shrink_to_fit();
  if (!desktop::CACHETRUETYPEFONT(static_cast<const void*>(font_image.data()))) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  Reader in{data, size};
  const int depth = in.byte() % 5;
  if (depth != current) {
    testsupport::adopt(*surfaces[depth]);
    current = depth;
  }

  const uint8_t routine = in.byte();
  const int32_t x = in.coordinate(), y = in.coordinate(), x2 = in.coordinate(), y2 = in.coordinate();
  const uint8_t setup = in.byte();
  desktop::ACTIVEFONT = static_cast<int32_t>(setup % 12) - 1;  // -1 and 9, 10 select no font
  desktop::SHOWSHORTCUTS = (setup & 0x80) != 0;
  const bool narrowed = (setup & 0x40) != 0;
  if (narrowed) gravlin::SETCLIPWINDOW(in.byte() % 70 - 5, in.byte() % 50 - 5, in.byte() % 70, in.byte() % 50);
  const gravlin::TCLIPRECT window{gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY};
  const uint32_t colour = gravlin::PACKRGB(in.byte(), in.byte(), in.byte());
  const os::SHORTSTRING s(std::string_view(reinterpret_cast<const char*>(in.data), std::min<size_t>(in.size, 255)));

  mark_padding(*surfaces[depth]);
  switch (routine % 9) {
    case 0: desktop::XFPRINT(x, y, s, colour); break;
    case 1: desktop::XFPRINTCLIP(x, y, s, colour); break;
    case 2: desktop::XFPRINTR(x, y, s, colour); break;
    case 3: desktop::XFPRINTCENTER(x, y, s, colour); break;
    case 4: desktop::XFPRINTSHADOW(x, y, s, colour); break;
    case 5: desktop::XFPRINTVERTICAL(x, y, s, colour); break;
    case 6: desktop::XFPRINTAREA(x, y, x2, y2, s, colour); break;
    case 7: {
      const os::SHORTSTRING cut = desktop::CUTTEXT(s, x2);
      if (cut.size() > s.size()) std::abort();
      break;
    }
    default: (void)desktop::XFGETTEXTLENGTH(s); break;
  }
  check_padding(*surfaces[depth]);
  if (gravlin::MINX != window.MINX || gravlin::MINY != window.MINY || gravlin::MAXX != window.MAXX ||
      gravlin::MAXY != window.MAXY)
    std::abort();  // a routine left the clip window changed
  if (narrowed) gravlin::UNSETCLIPWINDOW();
  return 0;
}

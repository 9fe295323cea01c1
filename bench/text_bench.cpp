// Text: a 40-character line and a wrapped paragraph from the pre-rendered
// fonts, against SDL_ttf rendering the same text blended from the same
// TrueType font at the same size and blitting it onto the same surface.
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support.h"
#include "desktop/desktop.h"
#include "gravlin/gravlin.h"

namespace {

using benchsupport::BenchSurface;

constexpr int kWidth = 640, kHeight = 480;
constexpr int kDepths[] = {16, 32};
constexpr int kPixels = 12;  // font 0 of movra.fnt: DejaVu Sans Condensed at 12 pixels
constexpr const char* kFace = MOVRALA_FONT_DIR "/DejaVuSansCondensed.ttf";
constexpr const char* kLine = "The quick brown fox jumps over a lazy do";  // 40 characters
// Each piece but the last ends in a space, so the words on both sides of a join stay apart.
constexpr const char* kParagraph =  // 234 characters: one short string
    "Software rendering draws every pixel itself: glyph images made once are "
    "blended into the surface row by row, and only edge pixels read what is "
    "already there. A paragraph wraps at the spaces between its words, one "
    "line pitch at a time.";
// Both corners are inclusive, so a line may be 301 pixels wide. Only the SDL_ttf side uses kPitch;
// XFPRINTAREA is not passed one.
constexpr int kBoxX1 = 20, kBoxY1 = 100, kBoxX2 = 320, kBoxY2 = 400, kPitch = 15;

// Lets unique_ptr close the font on every way out of a benchmark.
struct FontCloser {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

// SDL_ttf's side of one line: render blended, blit, free.
void ttf_line(TTF_Font* font, SDL_Surface* target, const char* text, int x, int y) {
  // The result is a new 32-bit surface with an alpha value per pixel, which the blit below blends
  // onto the target. It is made and freed on every call, so that cost is part of the measured
  // time.
  SDL_Surface* rendered = TTF_RenderText_Blended(font, text, SDL_Color{255, 255, 255, 0});
  if (!rendered) return;
  // The blit takes only the position from this rectangle; the size comes from the source.
  SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
  SDL_BlitSurface(rendered, nullptr, target, &at);
  SDL_FreeSurface(rendered);
}

int ttf_width(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  TTF_SizeText(font, text.c_str(), &w, &h);
  return w;
}

// SDL_ttf (1.2) has no wrapping of its own: the same greedy split at spaces,
// measured with TTF_SizeText, one rendered line per 15 pixels.
void ttf_paragraph(TTF_Font* font, SDL_Surface* target, const char* text) {
  const std::string all = text;
  const int width = kBoxX2 - kBoxX1 + 1;
  std::string line;
  int y = kBoxY1;
  size_t start = 0;
  // For the last word end equals the size, so start becomes size + 1 and the loop stops. The test
  // on y stops it early once the next line would start below the box.
  while (start <= all.size() && y <= kBoxY2) {
    // Without a further space find returns npos, which min turns into the end of the text.
    const size_t end = std::min(all.find(' ', start), all.size());
    const std::string word = all.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    // A word wider than the box is still accepted on an empty line; without the first test an
    // empty line would be printed ahead of it.
    if (!line.empty() && ttf_width(font, longer) > width) {
      ttf_line(font, target, line.c_str(), kBoxX1, y);
      y += kPitch;
      // The word that did not fit opens the next line.
      line = word;
    } else {
      line = longer;
    }
    start = end + 1;
  }
  // The loop prints a line only when a further word overflows it, so the last one is still pending
  // here.
  if (!line.empty() && y <= kBoxY2) ttf_line(font, target, line.c_str(), kBoxX1, y);
}

bool load_fonts(benchmark::State& state) {
  // Called ahead of the timed loop, so reading the font file is not measured. On false the caller
  // must return at once, as the state is already marked as skipped.
  if (!desktop::CACHETRUETYPEFONT(MOVRALA_FONT_FILE)) {
    state.SkipWithError("cannot load movra.fnt");
    return false;
  }
  return true;
}

FontPtr open_face(benchmark::State& state) {
  // The library may call a benchmark function several times while it settles the iteration count,
  // so SDL_ttf is initialised only if that has not happened yet.
  if (!TTF_WasInit() && TTF_Init() != 0) state.SkipWithError("TTF_Init failed");
  FontPtr font(TTF_OpenFont(kFace, kPixels));
  // The empty pointer is still returned; callers test it and leave before the loop.
  if (!font) state.SkipWithError("cannot open DejaVuSansCondensed.ttf");
  return font;
}

void register_line(int depth) {
  const std::string g = "XFPRINT 40 chars/" + std::to_string(depth) + "bpp";
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    if (!load_fonts(state)) return;
    // Needs the surface above to be adopted first, so that white is packed for this depth.
    const uint32_t white = gravlin::PACKRGB(255, 255, 255);
    for (auto _ : state) {
      desktop::XFPRINT(20, 100, kLine, white);
      benchmark::ClobberMemory();
    }
  });
  benchmark::RegisterBenchmark((g + "/SDL_ttf").c_str(), [depth](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    // The font is opened once per run, outside the loop, so the timing covers rendering and
    // blitting but not loading.
    const FontPtr font = open_face(state);
    if (!font) return;
    for (auto _ : state) {
      ttf_line(font.get(), s.surface(), kLine, 20, 100);
      benchmark::ClobberMemory();
    }
  });
}

void register_paragraph(int depth) {
  const std::string g = "XFPRINTAREA paragraph/" + std::to_string(depth) + "bpp";
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    if (!load_fonts(state)) return;
    const uint32_t white = gravlin::PACKRGB(255, 255, 255);
    for (auto _ : state) {
      // Wrapping is worked out anew in every iteration, as it is in ttf_paragraph, so both sides
      // pay for measuring the words.
      desktop::XFPRINTAREA(kBoxX1, kBoxY1, kBoxX2, kBoxY2, kParagraph, white);
      benchmark::ClobberMemory();
    }
  });
  benchmark::RegisterBenchmark((g + "/SDL_ttf").c_str(), [depth](benchmark::State& state) {
    BenchSurface s(depth, kWidth, kHeight);
    const FontPtr font = open_face(state);
    if (!font) return;
    for (auto _ : state) {
      ttf_paragraph(font.get(), s.surface(), kParagraph);
      benchmark::ClobberMemory();
    }
  });
}

// The initialiser registers both texts at each depth during static initialisation, ahead of main.
const bool registered = [] {
  for (const int depth : kDepths) {
    register_line(depth);
    register_paragraph(depth);
  }
  return true;
}();

}  // namespace

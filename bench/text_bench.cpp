// Text: a 40-character line and a wrapped paragraph from the pre-rendered
// fonts, against SDL_ttf rendering the same text blended from the same
// TrueType font at the same size and blitting it onto the same surface. Then
// what UTF-8 costs: 40 Cyrillic or Greek characters against 40 Latin ones,
// and an accented Latin line as UTF-8 against the same line as Latin-1 bytes
// (the same glyphs, so the difference is the decoding). Drawing Cyrillic or
// Greek costs what its glyphs' edge pixels cost (about a fifth more of them
// than in the Latin line); measuring shows the cost per character alone.
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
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
// 40 characters each.
constexpr const char* kCyrillic =  // Съешь же ещё этих мягких французских бул
    "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
    "\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 "
    "\xD1\x84\xD1\x80\xD0\xB0\xD0\xBD\xD1\x86\xD1\x83\xD0\xB7\xD1\x81\xD0\xBA\xD0\xB8\xD1\x85 \xD0\xB1\xD1\x83\xD0\xBB";
constexpr const char* kGreek =  // Ξεσκεπάζω την ψυχοφθόρα βδελυγμία σου κα
    "\xCE\x9E\xCE\xB5\xCF\x83\xCE\xBA\xCE\xB5\xCF\x80\xCE\xAC\xCE\xB6\xCF\x89 \xCF\x84\xCE\xB7\xCE\xBD "
    "\xCF\x88\xCF\x85\xCF\x87\xCE\xBF\xCF\x86\xCE\xB8\xCF\x8C\xCF\x81\xCE\xB1 "
    "\xCE\xB2\xCE\xB4\xCE\xB5\xCE\xBB\xCF\x85\xCE\xB3\xCE\xBC\xCE\xAF\xCE\xB1 \xCF\x83\xCE\xBF\xCF\x85 \xCE\xBA\xCE\xB1";
// Größe aus Köln, café naïve, à la crème b: as UTF-8 and as Latin-1 bytes.
constexpr const char* kAccentedUtf8 =
    "Gr\xC3\xB6\xC3\x9F" "e aus K\xC3\xB6ln, caf\xC3\xA9 na\xC3\xAFve, \xC3\xA0 la cr\xC3\xA8me b";
constexpr const char* kAccentedLatin1 = "Gr\xF6\xDF" "e aus K\xF6ln, caf\xE9 na\xEFve, \xE0 la cr\xE8me b";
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

// ours draws `text`, the peer `peer_text`, both with XFPRINT.
void register_text_pair(const std::string& group, const char* text, const std::string& peer, const char* peer_text) {
  for (const auto& [name, line] : {std::pair{std::string("ours"), text}, std::pair{peer, peer_text}}) {
    benchmark::RegisterBenchmark((group + "/" + name).c_str(), [line](benchmark::State& state) {
      BenchSurface s(32, kWidth, kHeight);
      if (!load_fonts(state)) return;
      const uint32_t white = gravlin::PACKRGB(255, 255, 255);
      for (auto _ : state) {
        desktop::XFPRINT(20, 100, line, white);
        benchmark::ClobberMemory();
      }
    });
  }
}

// The same for measuring, where the per-character lookup is all the work.
void register_measure_pair(const std::string& group, const char* text, const std::string& peer, const char* peer_text) {
  for (const auto& [name, line] : {std::pair{std::string("ours"), text}, std::pair{peer, peer_text}}) {
    benchmark::RegisterBenchmark((group + "/" + name).c_str(), [line](benchmark::State& state) {
      if (!load_fonts(state)) return;
      const os::SHORTSTRING s(line);
      for (auto _ : state) benchmark::DoNotOptimize(desktop::XFGETTEXTLENGTH(s));
    });
  }
}

const bool registered = [] {
  for (const int depth : kDepths) {
    register_line(depth);
    register_paragraph(depth);
  }
  register_text_pair("XFPRINT 40 Cyrillic chars/32bpp", kCyrillic, "Latin", kLine);
  register_text_pair("XFPRINT 40 Greek chars/32bpp", kGreek, "Latin", kLine);
  register_text_pair("XFPRINT 40 accented chars as UTF-8/32bpp", kAccentedUtf8, "Latin-1 bytes", kAccentedLatin1);
  register_measure_pair("XFGETTEXTLENGTH 40 Cyrillic chars", kCyrillic, "Latin", kLine);
  register_measure_pair("XFGETTEXTLENGTH 40 Greek chars", kGreek, "Latin", kLine);
  return true;
}();

}  // namespace

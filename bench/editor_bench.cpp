// The line editor: one keystroke in a 200-character field (the key handled,
// the field redrawn and presented) against a full redraw of the window that
// holds the field, presented the same way.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"

namespace {

using benchsupport::BenchSurface;
using os::SHORTSTRING;

constexpr int kWidth = 1600, kHeight = 200;
constexpr int kWinX1 = 20, kWinY1 = 20, kWinX2 = 1580, kWinY2 = 120;
constexpr int kTextLength = 200;

bool load_fonts() {
  static const bool loaded = desktop::CACHETRUETYPEFONT(MOVRALA_FONT_FILE);
  return loaded;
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

// Closing frees the window's object list.
void close_window() {
  uint16_t h = 1;
  desktop::CLOSEWINDOW(h);
  clear_table();
}

// 200 characters of running text.
SHORTSTRING field_text() {
  const std::string words = "the quick brown fox jumps over the lazy dog ";
  std::string t;
  while (static_cast<int>(t.size()) < kTextLength) t += words;
  return SHORTSTRING(t.substr(0, kTextLength));
}

struct Field {
  int16_t x1, x2, y1, y2;
};

// One window with one edit box across it; the field is where the run loop
// edits that box.
Field open_window(SHORTSTRING& text) {
  using namespace desktop;
  clear_table();
  BACKX1 = 0, BACKY1 = 0, BACKX2 = kWidth - 1, BACKY2 = kHeight - 1;
  WINCOLOR = BUTCOLOR = gravlin::PACKRGB(192, 188, 180);
  BACKGROUNDCOLOR = DESKCOLOR = gravlin::PACKRGB(40, 90, 130);
  TEXTCOLOR = EDITCOLOR = gravlin::PACKRGB(0, 0, 0);
  EDITBACK = gravlin::PACKRGB(255, 255, 255);
  EDITSELECTED = gravlin::PACKRGB(160, 190, 230);
  DRAWRAMPCACHE(1, 0, 79, 90, 0, 146, 161);
  DRAWRAMPCACHE(2, 100, 100, 100, 160, 160, 160);
  const uint16_t h = OPENWINDOW(kWinX1, kWinY1, kWinX2, kWinY2, "Editor", WF_CLOSE);
  INSERT_START();
  INSERT_EDITBOX(10, 20, -10, 40, &text, EF_STRING);
  INSERT_FINISH(h);
  int32_t cx1, cy1, cx2, cy2;
  CLIENTRECT(h, kWinX1, kWinY1, kWinX2, kWinY2, cx1, cy1, cx2, cy2);
  return {static_cast<int16_t>(cx1 + 10 + 5), static_cast<int16_t>(cx2 - 10 - 5), static_cast<int16_t>(cy1 + 20 + 2),
          static_cast<int16_t>(cy1 + 40 - 2)};
}

SDL_Event key_event(SDLKey sym, Uint16 unicode) {
  SDL_Event e{};
  e.type = e.key.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.unicode = unicode;
  return e;
}

// The pump's feeder while measuring: End first (untimed), then one key per
// iteration, a typed "x" and a Backspace in turn so the text stays 200 or 201
// characters long, and Escape once the run is over.
benchmark::State* running = nullptr;
int fed = 0;
void feed_keystrokes() {
  SDL_Event e;
  if (fed++ == 0) e = key_event(SDLK_END, 0);
  else if (running->KeepRunning()) e = fed % 2 ? key_event(SDLK_x, 'x') : key_event(SDLK_BACKSPACE, 8);
  else e = key_event(SDLK_ESCAPE, 27);
  SDL_PushEvent(&e);
}

void register_keystroke(int depth) {
  const std::string g = "Keystroke in a 200-character field/" + std::to_string(depth) + "bpp";
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth](benchmark::State& state) {
    if (!load_fonts()) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    static SHORTSTRING text;
    text = field_text();
    const Field f = open_window(text);
    desktop::REDRAWWINDOW(1);
    running = &state;
    fed = 0;
    os::EVENTFEEDER = feed_keystrokes;
    desktop::EDITSTRING(f.x1, f.x2, f.y1, f.y2, text, desktop::EDITCOLOR, desktop::EDITBACK, desktop::EF_STRING);
    os::EVENTFEEDER = nullptr;
    running = nullptr;
    close_window();
  });
  benchmark::RegisterBenchmark((g + "/window_redraw").c_str(), [depth](benchmark::State& state) {
    if (!load_fonts()) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    static SHORTSTRING text;
    text = field_text();
    open_window(text);
    for (auto _ : state) {
      desktop::SHOWPARTAFTERREDRAW = true;
      desktop::REDRAWWINDOW(1);
      benchmark::ClobberMemory();
    }
    close_window();
  });
}

const bool registered = [] {
  for (int depth : {16, 32}) register_keystroke(depth);
  return true;
}();

}  // namespace

// The live window move: one step of dragging an 800 x 600 window, in the
// middle of a stack of 20 windows on a 1920 x 1080 desktop, against a full
// repaint of the same desktop. A step puts back the desktop under the union
// of the old and the new rectangle and puts the window's cached picture; it
// should cost a small fraction of the repaint.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/support.h"
#include "desktop/windows/windows.h"

namespace {

using benchsupport::BenchSurface;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kWindows = 20, kMoved = 10;  // the moved window lies under ten others
constexpr int kMovedW = 800, kMovedH = 600;
constexpr int kStep = 8;  // pixels the pointer moves per step, to and fro

void clear_table() {
  using namespace desktop;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) WIN[h] = TWINRECORD{};
  ACTIVEWINDOW = 0;
  LASTEMPTYWINDOW = 0;
}

// Twenty windows scattered over the desktop, window kMoved 800 x 600 in the
// middle of the screen; nothing is presented while measuring.
void open_desktop() {
  using namespace desktop;
  clear_table();
  BACKX1 = 0, BACKY1 = 0, BACKX2 = kWidth - 1, BACKY2 = kHeight - 1;
  WINCOLOR = BUTCOLOR = gravlin::PACKRGB(192, 188, 180);
  BACKGROUNDCOLOR = DESKCOLOR = gravlin::PACKRGB(40, 90, 130);
  TEXTCOLOR = gravlin::PACKRGB(0, 0, 0);
  DRAWRAMPCACHE(1, 0, 79, 90, 0, 146, 161);
  DRAWRAMPCACHE(2, 100, 100, 100, 160, 160, 160);
  std::mt19937 rng(2024);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 1; i <= kWindows; ++i) {
    int w = pick(300, 700), h = pick(200, 500);
    int x = pick(0, kWidth - w), y = pick(0, kHeight - h);
    if (i == kMoved) w = kMovedW, h = kMovedH, x = (kWidth - w) / 2, y = (kHeight - h) / 2;
    OPENWINDOW(x, y, x + w - 1, y + h - 1, "Window " + std::to_string(i), WF_CLOSE | WF_MINIMIZE);
  }
  REDRAWWINDOWS();
  REDRAWWINDOWS_SHOW = false;
  SHOWPARTAFTERREDRAW = false;
}

void push(const SDL_Event& e) {
  SDL_Event copy = e;
  SDL_PushEvent(&copy);
}

SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = e.motion.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Uint16>(x);
  e.motion.y = static_cast<Uint16>(y);
  return e;
}

SDL_Event button(Uint8 type, int x, int y) {
  SDL_Event e{};
  e.type = e.button.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<Uint16>(x);
  e.button.y = static_cast<Uint16>(y);
  return e;
}

// Every time the drag's pump waits, the next benchmark iteration begins with
// one pointer movement; when the run is over, the button goes up.
benchmark::State* running = nullptr;
int stepping = 0;
constexpr int kPressX = kWidth / 2, kPressY = (kHeight - kMovedH) / 2 + 8;

void feed_step() {
  if (running->KeepRunning()) {
    stepping ^= 1;
    push(motion(kPressX + stepping * kStep, kPressY + stepping * kStep));
  } else {
    push(button(SDL_MOUSEBUTTONUP, kPressX, kPressY));
  }
}

void stalled() {}

void count_screen(benchmark::State& state, int depth) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * (depth == 32 ? 4 : 2));
}

void register_group(int depth) {
  const std::string g = "Live move step 800x600 of 20 windows 1920x1080/" + std::to_string(depth) + "bpp";
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth](benchmark::State& state) {
    if (!desktop::CACHETRUETYPEFONT(MOVRALA_FONT_FILE)) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    open_desktop();
    desktop::SMOOTHMOVE = true;
    push(motion(kPressX, kPressY));
    push(button(SDL_MOUSEBUTTONDOWN, kPressX, kPressY));
    os::PROCESSMESSAGES();
    running = &state;
    const os::TPUMPSTALLED was_stalled = os::PUMPSTALLED;
    os::EVENTFEEDER = feed_step;
    os::PUMPSTALLED = stalled;
    desktop::MOVEWINDOW(kMoved, true);  // the iterations run inside the drag
    os::EVENTFEEDER = nullptr;
    os::PUMPSTALLED = was_stalled;
    running = nullptr;
    // What a step repaints: the union of two rectangles kStep apart.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (kMovedW + kStep) * (kMovedH + kStep) *
                            (depth == 32 ? 4 : 2));
    clear_table();
  });
  benchmark::RegisterBenchmark((g + "/full_repaint").c_str(), [depth](benchmark::State& state) {
    if (!desktop::CACHETRUETYPEFONT(MOVRALA_FONT_FILE)) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    open_desktop();
    for (auto _ : state) {
      desktop::REDRAWWINDOWS();
      benchmark::ClobberMemory();
    }
    count_screen(state, depth);
    clear_table();
  });
}

const bool registered = [] {
  register_group(16);
  register_group(32);
  return true;
}();

}  // namespace

// Menus: from the call to the menu shown on the screen, and from the key
// that closes it to the screen restored, each against a full redraw of a
// window of the same rectangle holding the same texts (presented too).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"

namespace {

using benchsupport::BenchSurface;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int16_t kMenuX = 300, kMenuY = 200;
const char* const kItems[] = {"Undo|Ctrl+Z", "Redo|Ctrl+Y", "Cut|Ctrl+X",   "Copy|Ctrl+C",
                              "Paste|Ctrl+V", "Delete|Del", "Select all", "Properties;Shows the details"};

// What one run of the menu saw: when the menu was first presented, when the
// closing key was handed to the pump, when the last presentation came.
struct Stamps {
  Clock::time_point start, shown, fed, restored;
  bool have_shown = false;
  int x = 0, y = 0, w = 0, h = 0;  // the first presentation: the whole menu
};
Stamps stamps;

void on_present(int32_t x, int32_t y, int32_t w, int32_t h) {
  const Clock::time_point now = Clock::now();
  if (!stamps.have_shown) {
    stamps.have_shown = true;
    stamps.shown = now;
    stamps.x = x, stamps.y = y, stamps.w = w, stamps.h = h;
  }
  stamps.restored = now;
}

void feed_escape() {
  stamps.fed = Clock::now();
  SDL_Event e{};
  e.type = e.key.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

bool load_fonts() {
  static const bool loaded = desktop::CACHETRUETYPEFONT(MOVRALA_FONT_FILE);
  return loaded;
}

void set_up_desktop() {
  using namespace desktop;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) WIN[h].USED = false;
  LASTEMPTYWINDOW = 0;
  BACKX1 = 0, BACKY1 = 0, BACKX2 = kWidth - 1, BACKY2 = kHeight - 1;
  MENUCOLOR = WINCOLOR = gravlin::PACKRGB(200, 198, 190);
  MENUTEXT = TEXTCOLOR = gravlin::PACKRGB(0, 0, 0);
  MENUHILIGHT = MENUHILIGHT2 = 60, MENUMEDLIGHT = MENUMEDLIGHT2 = 30, MENULOLIGHT = MENULOLIGHT2 = 15;
  CFG_MENUANIM = false;  // the animation spreads the showing over frames on purpose
  CFG_SHADOW = true;
  gravlin::DRAWBAR(0, 0, kWidth - 1, kHeight - 1, gravlin::PACKRGB(40, 90, 130));
}

std::vector<uint8_t> build_list() {
  std::vector<uint8_t> block(1024);
  uint8_t* cursor = block.data();
  for (const char* t : kItems) desktop::GENERATEMENU(cursor, t, 0);
  return block;
}

// One whole run of the menu; the stamps tell its phases.
void run_menu_once(const std::vector<uint8_t>& list) {
  stamps = {};
  stamps.start = Clock::now();
  uint16_t result = 0;
  desktop::EXECUTEMENU(kMenuX, kMenuY, list.data(), result, desktop::MM_POPUP);
  benchmark::DoNotOptimize(result);
}

struct MenuSeams {
  MenuSeams() {
    gravlin::PRESENTHOOK = on_present;
    os::EVENTFEEDER = feed_escape;
    os::DELAYSINK = [](int32_t) {};  // the pause after opening is waiting, not work
  }
  ~MenuSeams() {
    gravlin::PRESENTHOOK = nullptr;
    os::EVENTFEEDER = nullptr;
    os::DELAYSINK = nullptr;
  }
};

// A frameless panel over the menu's own rectangle with the same texts.
uint16_t open_peer_window() {
  using namespace desktop;
  const uint16_t h =
      OPENWINDOW(stamps.x, stamps.y, stamps.x + stamps.w - 6, stamps.y + stamps.h - 6, "", WF_PANEL | WF_NOFRAME);
  INSERT_START();
  int32_t y = 8;
  for (const char* t : kItems) INSERT_TEXT(8, y, t, TEXTCOLOR, 0), y += 15;
  INSERT_FINISH(h);
  return h;
}

void redraw_peer(uint16_t h) {
  desktop::SHOWPARTAFTERREDRAW = true;
  desktop::REDRAWWINDOW(h);  // drawn whole and presented
  benchmark::ClobberMemory();
}

// Mean time of the peer's full redraw, measured right before the menu runs
// so that the ratio counter compares the two in the same conditions.
double peer_seconds(uint16_t h) {
  constexpr int kRuns = 4000;
  for (int i = 0; i < 200; ++i) redraw_peer(h);
  const Clock::time_point a = Clock::now();
  for (int i = 0; i < kRuns; ++i) redraw_peer(h);
  return seconds(a, Clock::now()) / kRuns;
}

// The menu's phase against the window redraw: the phase is timed by hand
// (the rest of the run is not part of it), the peer both as its own
// benchmark and inside the same function for the ratio counter.
enum class Phase { OPEN, CLOSE };

void register_menu(int depth, Phase phase) {
  const std::string g = std::string(phase == Phase::OPEN ? "Menu open to shown" : "Menu close to restored") +
                        " 8 items/" + std::to_string(depth) + "bpp";
  benchmark::RegisterBenchmark((g + "/ours").c_str(), [depth, phase](benchmark::State& state) {
    if (!load_fonts()) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    set_up_desktop();
    const std::vector<uint8_t> list = build_list();
    const MenuSeams seams;
    run_menu_once(list);  // where and how large the menu is
    uint16_t h = open_peer_window();
    const double peer = peer_seconds(h);
    double total = 0;
    for (auto _ : state) {
      run_menu_once(list);
      const double t = phase == Phase::OPEN ? seconds(stamps.start, stamps.shown) : seconds(stamps.fed, stamps.restored);
      state.SetIterationTime(t);
      total += t;
    }
    state.counters["vs_window_redraw"] = total / static_cast<double>(state.iterations()) / peer;
    desktop::CLOSEWINDOW(h);
  })->UseManualTime();
  benchmark::RegisterBenchmark((g + "/window_redraw").c_str(), [depth](benchmark::State& state) {
    if (!load_fonts()) return state.SkipWithError("no font file");
    BenchSurface s(depth, kWidth, kHeight);
    set_up_desktop();
    const std::vector<uint8_t> list = build_list();
    {
      const MenuSeams seams;
      run_menu_once(list);
    }
    uint16_t h = open_peer_window();
    for (auto _ : state) redraw_peer(h);
    desktop::CLOSEWINDOW(h);
  });
}

const bool registered = [] {
  for (int depth : {16, 32})
    for (Phase phase : {Phase::OPEN, Phase::CLOSE}) register_menu(depth, phase);
  return true;
}();

}  // namespace

// The platform layer in a web page, built by Emscripten only. Emscripten's
// SDL 1.2 is a thin layer over the browser: it cannot wait for an event, its
// timers fire once, its screen is 32-bit RGBA shown in whole on unlocking,
// its keys are numbered as in SDL 2 and it has no cursors. Here the screen is
// an off-screen surface of the depth the page asks for, converted onto the
// canvas a rectangle at a time; the pump's wait sleeps through Asyncify so
// the browser runs between events; and every event is handed on as SDL 1.2
// delivers it natively.
#include "os/web.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// ------------------------------------------------------------ the page

// clang-format off
EM_JS(int, page_depth, (), {
  var d = Module['movralaDepth'] | 0;
  return [8, 15, 16, 24, 32].indexOf(d) >= 0 ? d : 32;
});

// The rectangle's RGBA bytes onto the canvas at (x, y).
EM_JS(void, put_rgba, (const uint8_t* rgba, int x, int y, int w, int h), {
  var canvas = Module['canvas'];
  var ctx = canvas.getContext('2d');
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4).slice();
  ctx.putImageData(new ImageData(bytes, w, h), x, y);
  if (!Module['movralaFirstFrame']) {
    Module['movralaFirstFrame'] = performance.now();
    if (Module['onFirstFrame']) Module['onFirstFrame'](Module['movralaFirstFrame']);
  }
});

// A size the page asked for since the last look (it follows the browser
// window when told to); false when none is waiting.
EM_JS(int, take_page_resize, (int* w, int* h), {
  var r = Module['movralaResize'];
  if (!r) return 0;
  Module['movralaResize'] = null;
  HEAP32[w >> 2] = r[0];
  HEAP32[h >> 2] = r[1];
  return 1;
});
// Whether the pump sleeps for want of events, and how many of the page's
// events SDL holds not yet taken: a test driving the page waits until both
// say the program has caught up.
EM_JS(void, tell_idle, (int idle), {
  Module['movralaIdle'] = !!idle;
  if (!Module['movralaPending']) Module['movralaPending'] = function() { return SDL.events.length; };
});
// clang-format on

// ------------------------------------------------------------ the screen

struct TCANVAS {
  std::unique_ptr<SDL_PixelFormat> format;
  std::unique_ptr<SDL_Surface> surface;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> rgba;     // one presented rectangle, converted
  uint8_t palette[256][3] = {};  // 8 bits: the colours last set
  int depth = 32;
};
TCANVAS CANVAS;

uint8_t loss_of(uint32_t mask) {
  int bits = 0;
  for (; mask; mask >>= 1) bits += mask & 1;
  return static_cast<uint8_t>(8 - bits);
}

uint8_t shift_of(uint32_t mask) {
  uint8_t shift = 0;
  if (mask)
    while (!(mask & 1)) mask >>= 1, ++shift;
  return shift;
}

// The channel layouts of the X server's visuals, so every depth draws here
// what it draws natively.
void set_masks(SDL_PixelFormat& f, int depth) {
  switch (depth) {
    case 15: f.Rmask = 0x7C00, f.Gmask = 0x03E0, f.Bmask = 0x001F; break;
    case 16: f.Rmask = 0xF800, f.Gmask = 0x07E0, f.Bmask = 0x001F; break;
    case 24:
    case 32: f.Rmask = 0xFF0000, f.Gmask = 0x00FF00, f.Bmask = 0x0000FF; break;
    default: f.Rmask = f.Gmask = f.Bmask = 0; break;
  }
  f.Amask = 0;
  for (auto [mask, loss, shift] : {std::tuple{f.Rmask, &f.Rloss, &f.Rshift}, std::tuple{f.Gmask, &f.Gloss, &f.Gshift},
                                    std::tuple{f.Bmask, &f.Bloss, &f.Bshift}}) {
    *loss = mask ? loss_of(mask) : 8;
    *shift = shift_of(mask);
  }
  f.Aloss = 8;
  f.Ashift = 0;
}

// SDL's own colours for an 8-bit screen no palette was set for: 3-3-2, each
// channel's bits repeated, which is what the library packs 8-bit colours as.
void set_default_palette(TCANVAS& c) {
  for (int i = 0; i < 256; ++i) {
    uint8_t r = i & 0xE0, g = (i << 3) & 0xE0, b = static_cast<uint8_t>((i & 3) << 6);
    r |= r >> 3 | r >> 6;
    g |= g >> 3 | g >> 6;
    b |= b >> 2 | b >> 4;
    c.palette[i][0] = r, c.palette[i][1] = g, c.palette[i][2] = b;
  }
}

// A channel of `bits` bits widened to 8 as the X server shows it: the high
// bits repeated into the low ones.
inline uint8_t widen(uint32_t v, int bits) {
  return static_cast<uint8_t>(bits >= 8 ? v : (v << (8 - bits)) | (v >> (2 * bits - 8)));
}

void convert_row(const uint8_t* src, uint8_t* dst, int w) {
  const TCANVAS& c = CANVAS;
  for (int i = 0; i < w; ++i, dst += 4) {
    uint8_t r, g, b;
    switch (c.depth) {
      case 8: {
        const uint8_t* p = c.palette[src[i]];
        r = p[0], g = p[1], b = p[2];
        break;
      }
      case 15:
      case 16: {
        uint16_t v;
        std::memcpy(&v, src + 2 * i, 2);
        if (c.depth == 15) r = widen(v >> 10 & 31, 5), g = widen(v >> 5 & 31, 5), b = widen(v & 31, 5);
        else r = widen(v >> 11 & 31, 5), g = widen(v >> 5 & 63, 6), b = widen(v & 31, 5);
        break;
      }
      case 24: b = src[3 * i], g = src[3 * i + 1], r = src[3 * i + 2]; break;
      default: b = src[4 * i], g = src[4 * i + 1], r = src[4 * i + 2]; break;
    }
    dst[0] = r, dst[1] = g, dst[2] = b, dst[3] = 255;
  }
}

void present(int x, int y, int w, int h) {
  SDL_Surface* s = CANVAS.surface.get();
  if (!s) return;
  if (w == 0 && h == 0) x = y = 0, w = s->w, h = s->h;  // SDL's "all of it"
  const int x2 = std::min(x + w, s->w), y2 = std::min(y + h, s->h);
  x = std::max(x, 0), y = std::max(y, 0);
  if (x >= x2 || y >= y2) return;
  w = x2 - x, h = y2 - y;
  CANVAS.rgba.resize(static_cast<size_t>(w) * h * 4);
  const int bpp = s->format->BytesPerPixel;
  for (int row = 0; row < h; ++row)
    convert_row(static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y + row) * s->pitch + x * bpp,
                CANVAS.rgba.data() + static_cast<size_t>(row) * w * 4, w);
  put_rgba(CANVAS.rgba.data(), x, y, w, h);
}

// ------------------------------------------------------------ timers

struct TTIMER {
  uint32_t id;
  uint32_t interval;
  double due;
  uint32_t (*callback)(uint32_t, void*);
  void* param;
};
std::vector<TTIMER> TIMERS;
uint32_t LASTTIMERID;

// Runs the timers that are due; the milliseconds until the next one.
double run_due_timers() {
  double next = 1e9;
  const double now = emscripten_get_now();
  // A callback may add or remove timers: work on ids, not positions.
  std::vector<uint32_t> due;
  for (const TTIMER& t : TIMERS)
    if (t.due <= now) due.push_back(t.id);
  for (uint32_t id : due) {
    auto it = std::find_if(TIMERS.begin(), TIMERS.end(), [id](const TTIMER& t) { return t.id == id; });
    if (it == TIMERS.end()) continue;
    const uint32_t again = it->callback(it->interval, it->param);
    it = std::find_if(TIMERS.begin(), TIMERS.end(), [id](const TTIMER& t) { return t.id == id; });
    if (it == TIMERS.end()) continue;
    if (again == 0) {
      TIMERS.erase(it);
      continue;
    }
    it->interval = again;
    it->due = std::max(it->due + again, now);  // a late page catches up once, not in a burst
  }
  for (const TTIMER& t : TIMERS) next = std::min(next, t.due - now);
  return next;
}

// ------------------------------------------------------------ events

// Emscripten numbers a key without a character as its SDL 2 scan code plus
// 1024; these are SDL 1.2's numbers for them.
struct TKEYNAME {
  uint16_t scan;
  uint16_t sym;
};
constexpr TKEYNAME SCANKEYS[] = {
    {82, 273},  {81, 274},  {79, 275},  {80, 276},  {73, 277},  {74, 278},  {77, 279},  {75, 280},  {78, 281},
    {58, 282},  {59, 283},  {60, 284},  {61, 285},  {62, 286},  {63, 287},  {64, 288},  {65, 289},  {66, 290},
    {67, 291},  {68, 292},  {69, 293},  {83, 300},  {57, 301},  {71, 302},  {229, 303}, {225, 304}, {228, 305},
    {224, 306}, {230, 307}, {226, 308}, {231, 311}, {227, 311}, {98, 256},  {89, 257},  {90, 258},  {91, 259},
    {92, 260},  {93, 261},  {94, 262},  {95, 263},  {96, 264},  {97, 265},  {99, 266},  {84, 267},  {85, 268},
    {86, 269},  {87, 270},  {88, 271},  {103, 272}, {101, 319},
};
constexpr uint32_t SCANKEY = 1u << 10;

// Keys whose press carries a character code natively even without one typed.
bool has_native_code(uint32_t sym) { return sym == 8 || sym == 9 || sym == 13 || sym == 27 || sym == 127; }

void translate_key(SDL_KeyboardEvent& key) {
  const uint32_t sym = static_cast<uint32_t>(key.keysym.sym);
  uint32_t native = sym;
  if (sym & SCANKEY) {
    native = 0;
    for (const TKEYNAME& k : SCANKEYS)
      if (k.scan == (sym & (SCANKEY - 1))) native = k.sym;
  }
  uint32_t unicode = key.keysym.unicode;
  // Emscripten fills the key's own number in when no character was typed.
  if (key.type != SDL_KEYDOWN || (unicode == sym && !has_native_code(sym) && (sym & SCANKEY))) unicode = 0;
  if (unicode == sym && (key.keysym.mod & (KMOD_LCTRL | KMOD_RCTRL)) && sym >= 'a' && sym <= 'z')
    unicode = sym - 'a' + 1;  // Ctrl+letter types a control character natively
  key.keysym.sym = static_cast<SDL_Keycode>(native);
  key.keysym.unicode = static_cast<Uint16>(unicode);
}

// The kinds of event the pump takes; the rest (touch, text input, the wheel
// as a motion, window changes SDL 1.2 does not have) are dropped here, so
// "pending" means something the pump will act on.
bool translate(SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: translate_key(e.key); return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_QUIT:
    case SDL_VIDEORESIZE: return true;
    default: return e.type < 0x100;  // the layer's own, pushed by SDL_PushEvent
  }
}

std::deque<SDL_Event> QUEUE;

void drain() {
  int w, h;
  if (take_page_resize(&w, &h)) {
    SDL_Event e{};
    e.type = SDL_VIDEORESIZE;
    e.resize.w = w;
    e.resize.h = h;
    QUEUE.push_back(e);
  }
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (translate(e)) QUEUE.push_back(e);
}

// How long one wait sleeps at most: input comes within a frame.
constexpr double IDLE_MS = 10;

}  // namespace

namespace os::web {

SDL_Surface* OPENCANVAS(int32_t width, int32_t height, uint32_t flags) {
  // Emscripten's own mode sizes the canvas and listens to its pointer events.
  if (!SDL_SetVideoMode(width, height, 32, flags & ~SDL_HWSURFACE)) return nullptr;
  TCANVAS& c = CANVAS;
  c.depth = page_depth();
  c.format = std::make_unique<SDL_PixelFormat>();
  c.surface = std::make_unique<SDL_Surface>();
  SDL_PixelFormat& f = *c.format;
  f.BytesPerPixel = static_cast<Uint8>(c.depth == 15 ? 2 : (c.depth + 7) / 8);
  f.BitsPerPixel = static_cast<Uint8>(c.depth == 15 ? 16 : c.depth);
  set_masks(f, c.depth);
  if (c.depth == 8) set_default_palette(c);
  SDL_Surface& s = *c.surface;
  s.format = &f;
  s.w = width;
  s.h = height;
  s.pitch = (width * f.BytesPerPixel + 3) & ~3;
  c.pixels.assign(static_cast<size_t>(s.pitch) * height, 0);
  s.pixels = c.pixels.data();
  s.clip_rect = {0, 0, width, height};
  s.refcount = 1;
  return &s;
}

bool EVENTPENDING() {
  drain();
  return !QUEUE.empty();
}

bool WAITEVENT(SDL_Event& event) {
  for (;;) {
    drain();
    double next = IDLE_MS;
    if (QUEUE.empty()) {
      next = std::min(next, run_due_timers());
      drain();
    }
    if (!QUEUE.empty()) {
      event = QUEUE.front();
      QUEUE.pop_front();
      return true;
    }
    tell_idle(1);
    emscripten_sleep(static_cast<unsigned>(std::clamp(next, 1.0, IDLE_MS)));
    tell_idle(0);
  }
}

void* ADDTIMER(uint32_t interval, uint32_t (*callback)(uint32_t, void*), void* param) {
  if (!callback || interval == 0) return nullptr;
  TIMERS.push_back({++LASTTIMERID, interval, emscripten_get_now() + interval, callback, param});
  return reinterpret_cast<void*>(static_cast<uintptr_t>(LASTTIMERID));
}

void REMOVETIMER(void* id) {
  const auto n = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(id));
  std::erase_if(TIMERS, [n](const TTIMER& t) { return t.id == n; });
}

}  // namespace os::web

// What Emscripten's SDL lacks or leaves empty, for the surface above.
extern "C" {

void SDL_UpdateRect(SDL_Surface* surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
  if (surface == CANVAS.surface.get()) present(x, y, static_cast<int>(w), static_cast<int>(h));
}

int SDL_SetPalette(SDL_Surface* surface, int, const SDL_Color* colours, int first, int count) {
  if (surface != CANVAS.surface.get() || !colours || first < 0) return 0;
  for (int i = 0; i < count && first + i < 256; ++i) {
    CANVAS.palette[first + i][0] = colours[i].r;
    CANVAS.palette[first + i][1] = colours[i].g;
    CANVAS.palette[first + i][2] = colours[i].b;
  }
  present(0, 0, 0, 0);
  return 1;
}

// The browser draws the pointer: the shapes asked for stand as tokens, and
// the page keeps its arrow.
struct SDL_Cursor {
  int unused;
};
namespace {
SDL_Cursor ARROW;
SDL_Cursor* SHOWN = &ARROW;
}  // namespace

SDL_Cursor* SDL_CreateCursor(const Uint8*, const Uint8*, int, int, int, int) { return new SDL_Cursor{}; }
void SDL_SetCursor(SDL_Cursor* cursor) {
  if (cursor) SHOWN = cursor;
}
SDL_Cursor* SDL_GetCursor() { return SHOWN; }
void SDL_FreeCursor(SDL_Cursor* cursor) {
  if (!cursor || cursor == &ARROW) return;
  if (cursor == SHOWN) SHOWN = &ARROW;
  delete cursor;
}

}  // extern "C"

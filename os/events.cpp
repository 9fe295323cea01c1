// The event pump: SDL's queue becomes the input globals, the key queue and the
// notification flags; the heartbeat timer and the clock services.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <unistd.h>

#include "os/internal.h"
#include "os/os.h"
#include "os/web.h"
#ifndef __EMSCRIPTEN__
#include "os/x11.h"
#endif

namespace os {

int32_t MOUSEX, MOUSEY;
int32_t MOUSELEFT, MOUSEMIDDLE, MOUSERIGHT;
int32_t MOUSEWHEEL;
uint32_t MOUSEPRESSES[4];
TKEYENTRY* KEYBUFFER;
int32_t KEYBUFFERSIZE;
uint32_t KEYPRESSES;
uint32_t KEYCURRENTMODIFIER;
uint32_t KEYHELDMODIFIER;
int32_t APPQUIT;
int32_t APPRESIZEW, APPRESIZEH;
int32_t APPRESIZE;
TRESIZECALLBACK VIDEORESIZECALLBACK;
int32_t APPTIMER;
void* APPTIMERID;
int32_t APPBUBBLEHELP;
std::atomic<uint32_t> APPBUBBLEHELPCOUNT;
int32_t MOUSECACHING;
TMOUSECACHEENTRY* MOUSECACHE;
int32_t MOUSECACHESIZE;
int32_t APPPALETTECHANGED;
SHORTSTRING MYPATH;

namespace detail {
TTAPSTATE TAPS;
}

int32_t CTRLPRESSED, SHIFTPRESSED, ALTPRESSED, LEFTSHIFTPRESSED, RIGHTSHIFTPRESSED;
int32_t APPDISPLAYCHANGED, APPFONTCHANGED, APPDEVICECHANGE, APPDROPFILES;
SHORTSTRING APPDEVICENAME;
void* APPDROPDATA;

TEVENTFEEDER EVENTFEEDER;
TTIMERSOURCE TIMERSOURCE;
TDELAYSINK DELAYSINK;

namespace {

void stalled_by_default() {
  std::fputs("PROCESSMESSAGES: the event script is exhausted and the pump would wait for ever\n", stderr);
  std::abort();
}

constexpr uint32_t MOD_CTRL = KMOD_LCTRL | KMOD_RCTRL;
constexpr uint32_t MOD_SHIFT = KMOD_LSHIFT | KMOD_RSHIFT;
constexpr uint32_t MOD_ALT = KMOD_LALT | KMOD_RALT;

void push_private(uint8_t type, int code) {
  SDL_Event e{};
  e.type = type;
  e.user.type = type;
  e.user.code = code;
  SDL_PushEvent(&e);
}

// A modifier key's own bit: SDL reports a press with the state before it.
uint32_t modifier_bit(uint32_t sym) {
  switch (sym) {
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    case SDLK_LALT: return KMOD_LALT;
    case SDLK_RALT: return KMOD_RALT;
    default: return 0;
  }
}

void track_held(const SDL_KeyboardEvent& key) {
  const uint32_t bit = modifier_bit(key.keysym.sym);
  KEYHELDMODIFIER = key.type == SDL_KEYDOWN ? (key.keysym.mod | bit) : (key.keysym.mod & ~bit);
}

void queue_key(const SDL_KeyboardEvent& key) {
  if (KEYBUFFERSIZE < KEYBUFFERCAPACITY) {
    const int32_t entry = static_cast<int32_t>(sizeof(TKEYENTRY));
    HEAPREALLOC(KEYBUFFER, KEYBUFFERSIZE * entry, (KEYBUFFERSIZE + 1) * entry);
    TKEYENTRY& k = KEYBUFFER[KEYBUFFERSIZE++];
    k.KEYSYM = key.keysym.sym;
    k.UNICODE = key.keysym.unicode;
    k.MODIFIERS = key.keysym.mod;
    k.CHARACTER = static_cast<char>(key.keysym.unicode & 0xFF);
    ++KEYPRESSES;
  }
  KEYCURRENTMODIFIER = key.keysym.mod;
}

int32_t* button_flag(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return &MOUSELEFT;
    case SDL_BUTTON_MIDDLE: return &MOUSEMIDDLE;
    case SDL_BUTTON_RIGHT: return &MOUSERIGHT;
    default: return nullptr;
  }
}

void press_button(uint8_t button) {
  int32_t* flag = button_flag(button);
  if (!flag) return;
  *flag = 1;
  ++MOUSEPRESSES[button];
  detail::TAPS.pressed_in_call |= 1u << button;
  detail::TAPS.release_due &= ~(1u << button);  // held again
  detail::TAPS.reported &= ~(1u << button);     // a new press nobody has seen
}

// A release whose press came in this same call (a tap) is kept back until
// the next call begins, or until a query reports the press: callers look
// only between calls, and would never see the press otherwise. A press a
// query has reported is over at its release: a loop waiting on the query
// must end.
void release_button(uint8_t button) {
  int32_t* flag = button_flag(button);
  if (!flag) return;
  const uint32_t bit = 1u << button;
  if ((detail::TAPS.pressed_in_call & bit) && !(detail::TAPS.reported & bit)) detail::TAPS.release_due |= bit;
  else *flag = 0;
}

void end_kept_back_taps() {
  for (uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT})
    if (detail::TAPS.release_due & (1u << button)) *button_flag(button) = 0;
  detail::TAPS = {};
}

// A button's state as its events say, a kept-back release counted.
int32_t really_held(uint8_t button) {
  return *button_flag(button) && !(detail::TAPS.release_due & (1u << button));
}

// The cache records what the events say: a tap is a press and a release.
void record_mouse_state() {
  if (!MOUSECACHING || MOUSECACHESIZE >= MOUSECACHECAPACITY) return;
  const TMOUSECACHEENTRY now{MOUSEX, MOUSEY, really_held(SDL_BUTTON_LEFT), really_held(SDL_BUTTON_RIGHT)};
  if (MOUSECACHESIZE > 0) {
    const TMOUSECACHEENTRY& last = MOUSECACHE[MOUSECACHESIZE - 1];
    if (last.X == now.X && last.Y == now.Y && last.LEFT == now.LEFT && last.RIGHT == now.RIGHT) return;
  }
  const int32_t entry = static_cast<int32_t>(sizeof(TMOUSECACHEENTRY));
  HEAPREALLOC(MOUSECACHE, MOUSECACHESIZE * entry, (MOUSECACHESIZE + 1) * entry);
  MOUSECACHE[MOUSECACHESIZE++] = now;
}

#ifdef __EMSCRIPTEN__
// In a web page the wait hands control to the browser between events, and
// the page's events are translated to SDL 1.2's (os/web.cpp).
bool event_pending() { return web::EVENTPENDING(); }
bool next_event(SDL_Event& event) { return web::WAITEVENT(event); }
#else
// X events SDL hands over (selections, drops) are the layer's own business:
// they are handled as soon as they are seen and never count as input, so
// they neither end a wait nor make a pump call of a caller's. (The
// compatibility library hands over every X event, input included.)
// Only those at the front of the queue are taken: the compatibility library
// does not honour a type mask when it takes events.
void take_window_manager_events() {
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 1 && e.type == SDL_SYSWMEVENT &&
         SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1)
    detail::handle_syswm(e);
}

bool event_pending() {
  detail::take_drop_messages();
  if (SDL_PollEvent(nullptr) != 1) return false;
  take_window_manager_events();
  SDL_Event e;
  return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 1;
}

// SDL_WaitEvent looks every 10 ms: on X the pump sleeps until there is input
// or a wake-up instead.
bool next_event(SDL_Event& event) {
  static const bool sdl_wait = [] {
    const char* pump = std::getenv("MOVRALA_PUMP");
    return pump && std::string_view(pump) == "sdl-wait";
  }();
  if (!sdl_wait)
    while (detail::x11()) {
      detail::take_drop_messages();
      SDL_PumpEvents();
      take_window_manager_events();
      if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1) return true;
      detail::x11_sleep();
    }
  for (;;) {
    if (SDL_WaitEvent(&event) != 1) return false;
    if (event.type != SDL_SYSWMEVENT) return true;
    detail::handle_syswm(event);
  }
}
#endif

// Takes the next event, giving a test script the chance to supply it first.
// False when SDL has no queue to wait on (its video part is not running):
// then nothing was stored in the event.
bool wait_event(SDL_Event& event) {
  if (EVENTFEEDER && !event_pending()) {
    EVENTFEEDER();
    if (!event_pending()) (PUMPSTALLED ? PUMPSTALLED : stalled_by_default)();
  }
  return next_event(event);
}

}  // namespace

TPUMPSTALLED PUMPSTALLED = stalled_by_default;

void HANDLEEVENT(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      track_held(event.key);
      queue_key(event.key);
      break;
    case SDL_KEYUP: track_held(event.key); break;
    case SDL_MOUSEMOTION:
      MOUSEX = event.motion.x;
      MOUSEY = event.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_WHEELUP) push_private(EVENT_WHEEL, +1);
      else if (event.button.button == SDL_BUTTON_WHEELDOWN) push_private(EVENT_WHEEL, -1);
      else press_button(event.button.button);
      break;
    case SDL_MOUSEBUTTONUP: release_button(event.button.button); break;
    case SDL_QUIT: APPQUIT = 1; break;
    case SDL_VIDEORESIZE:
      APPRESIZEW = event.resize.w;
      APPRESIZEH = event.resize.h;
      if (VIDEORESIZECALLBACK) VIDEORESIZECALLBACK(APPRESIZEW, APPRESIZEH);
      else APPRESIZE = 1;
      break;
    case EVENT_WHEEL: MOUSEWHEEL = event.user.code; break;
    case EVENT_TICK: APPTIMER = 1; break;
    case EVENT_BUBBLE: APPBUBBLEHELP = 1; break;
    case EVENT_DROP: detail::drop_arrived(); break;
#ifndef __EMSCRIPTEN__
    case SDL_SYSWMEVENT: detail::handle_syswm(event); break;  // selections and drops (the pump takes them first)
#endif
    default: break;  // key-up, activation, expose and the rest change nothing
  }
  record_mouse_state();
}

void PROCESSMESSAGES() {
  MOUSEWHEEL = 0;
  end_kept_back_taps();
  if (!APPTIMERID) APPTIMERID = SETTIMER(static_cast<int32_t>(HEARTBEAT_MS), CoreTimer, nullptr);
  SDL_Event event;
  do {
    if (!wait_event(event)) return;
    HANDLEEVENT(event);
  } while (event_pending());
}

void PROCESSMESSAGESNOWAIT() {
  if (event_pending()) PROCESSMESSAGES();
}

void PEEKMESSAGES() {
  SDL_Event event;
  while (event_pending()) {
    if (!wait_event(event)) return;
    HANDLEEVENT(event);
  }
}

bool BUTTONISDOWN(int32_t button) {
  switch (button) {
    case 1: return really_held(SDL_BUTTON_LEFT) != 0;
    case 2: return really_held(SDL_BUTTON_MIDDLE) != 0;
    case 3: return really_held(SDL_BUTTON_RIGHT) != 0;
    default: return false;
  }
}

bool REPORTBUTTON(int32_t button) {
  if (button < 1 || button > 3) return false;
  const uint8_t sdl_button = static_cast<uint8_t>(button);  // 1 left, 2 middle, 3 right, as SDL numbers them
  int32_t* flag = button_flag(sdl_button);
  if (!*flag) return false;
  const uint32_t bit = 1u << sdl_button;
  detail::TAPS.reported |= bit;
  if (detail::TAPS.release_due & bit) {  // a tap: this answer was its one sight
    detail::TAPS.release_due &= ~bit;
    *flag = 0;
  }
  return true;
}

// Only with SDL's timer part running: some SDL libraries start a timer without
// it, and a program that never started it must get no heartbeat on any.
void* SETTIMER(int32_t interval, TTIMERCALLBACK callback, void* param) {
  if (!SDL_WasInit(SDL_INIT_TIMER)) return nullptr;
#ifdef __EMSCRIPTEN__
  return web::ADDTIMER(static_cast<uint32_t>(interval), callback, param);
#else
  return SDL_AddTimer(static_cast<Uint32>(interval), callback, param);
#endif
}

#ifdef __EMSCRIPTEN__
void STOPTIMER(void* id) { web::REMOVETIMER(id); }
#else
void STOPTIMER(void* id) { SDL_RemoveTimer(static_cast<SDL_TimerID>(id)); }
#endif

uint32_t CoreTimer(uint32_t, void*) {
  push_private(EVENT_TICK, 0);
  if (++APPBUBBLEHELPCOUNT >= 4) {
    APPBUBBLEHELPCOUNT = 0;
    push_private(EVENT_BUBBLE, 0);
  }
  WAKEPUMP();
  return HEARTBEAT_MS;
}

void RESETBUBBLEHELP() {
  APPBUBBLEHELP = 0;
  APPBUBBLEHELPCOUNT = 0;
}

bool ISKEYPRESSED() { return KEYBUFFERSIZE > 0; }

void GETKEYCODEEXT(uint32_t& sym, uint32_t& unicode, uint32_t& modifiers, char& ch) {
  sym = unicode = modifiers = 0;
  ch = 0;
  KEYCURRENTMODIFIER = 0;
  if (KEYBUFFERSIZE == 0) return;
  const TKEYENTRY first = KEYBUFFER[0];
  sym = first.KEYSYM;
  unicode = first.UNICODE;
  modifiers = first.MODIFIERS;
  ch = first.CHARACTER;
  KEYCURRENTMODIFIER = first.MODIFIERS;
  --KEYBUFFERSIZE;
  if (KEYBUFFERSIZE == 0) {
    HEAPFREE(KEYBUFFER);
    return;
  }
  const int32_t entry = static_cast<int32_t>(sizeof(TKEYENTRY));
  MOVEMEMORY(KEYBUFFER + 1, KEYBUFFER, KEYBUFFERSIZE * entry);
  HEAPREALLOC(KEYBUFFER, (KEYBUFFERSIZE + 1) * entry, KEYBUFFERSIZE * entry);
}

uint32_t GETKEYCODE() {
  uint32_t sym, unicode, modifiers;
  char ch;
  GETKEYCODEEXT(sym, unicode, modifiers, ch);
  KEYCURRENTMODIFIER = modifiers;
  return sym;
}

bool ISCTRLPRESSED() { return (KEYCURRENTMODIFIER & MOD_CTRL) != 0; }
bool ISSHIFTPRESSED() { return (KEYCURRENTMODIFIER & MOD_SHIFT) != 0; }
bool ISALTPRESSED() { return (KEYCURRENTMODIFIER & MOD_ALT) != 0; }

void SETRESIZECALLBACK(TRESIZECALLBACK callback) { VIDEORESIZECALLBACK = callback; }

uint32_t TIMER() { return TIMERSOURCE ? TIMERSOURCE() : SDL_GetTicks(); }

void DELAY(int32_t ms) {
  if (DELAYSINK) DELAYSINK(ms);
  else SDL_Delay(static_cast<Uint32>(ms));
}

namespace {
std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}
}  // namespace

void GETTIME(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  const std::tm t = local_now();
  hour = static_cast<uint16_t>(t.tm_hour);
  minute = static_cast<uint16_t>(t.tm_min);
  second = static_cast<uint16_t>(t.tm_sec);
  hundredths = 0;
}

void GETDATE(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& weekday) {
  const std::tm t = local_now();
  year = static_cast<uint16_t>(t.tm_year + 1900);
  month = static_cast<uint16_t>(t.tm_mon + 1);
  day = static_cast<uint16_t>(t.tm_mday);
  weekday = static_cast<uint16_t>(t.tm_wday);
}

namespace detail {
std::string& STARTFOLDER() {
  static std::string folder;
  return folder;
}

std::string program_folder() {
  if (MYPATH.empty()) return {};
  if (MYPATH[0] == '/') return MYPATH.str();
  return STARTFOLDER().empty() ? std::string() : STARTFOLDER() + "/" + MYPATH.str();
}
}  // namespace detail

void OS_INIT(const char* programpath) {
  char here[4096];
  detail::STARTFOLDER() = getcwd(here, sizeof here) ? here : "";
  MYPATH = programpath ? programpath : "";
  int32_t n = MYPATH.size();
  while (n > 0 && MYPATH[n - 1] != '/') --n;
  MYPATH.resize(n > 0 ? n - 1 : 0);
}

namespace {
// glibc hands the argument vector to initialisers, so MYPATH is known before
// main, as every later module initialiser expects. Priority 101 runs first.
#ifdef __EMSCRIPTEN__
// A web page's initialisers get no arguments: the program is the one in the
// folder the page starts it in (as Emscripten names it).
__attribute__((constructor(101))) void os_module_init() { OS_INIT("./this.program"); }
#else
__attribute__((constructor(101))) void os_module_init(int argc, char** argv, char**) {
  OS_INIT(argc > 0 ? argv[0] : nullptr);
}
#endif
}  // namespace

}  // namespace os

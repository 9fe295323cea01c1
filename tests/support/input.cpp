/*
 * Builds synthetic SDL events and hands them to the platform layer through its global hooks. An
 * EventScript points os::EVENTFEEDER at a static function, which finds the live script through
 * active_script, pops its front step and pushes those events into SDL's queue. TestClock replaces
 * the time source and the delay sink in the same way. Hooks and input state are global, so one
 * script and one clock can be in force at a time.
 */
#include "tests/support/input.h"

#include "os/internal.h"
#include "os/os.h"

namespace testsupport {

namespace {
// feed() takes no argument, so this pointer is how it reaches its script. The newest script takes
// it over, and the destructor clears it.
EventScript* active_script = nullptr;

[[noreturn]] void throw_stalled() { throw PumpStalled(); }
}  // namespace

SDL_Event key_down(SDLKey sym, SDLMod mod, Uint16 unicode) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.keysym.unicode = unicode;
  return e;
}

SDL_Event key_up(SDLKey sym, SDLMod mod) {
  SDL_Event e = key_down(sym, mod);
  // Only type and state differ from a press; unicode keeps its default of 0.
  e.type = e.key.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return e;
}

SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Uint16>(x);
  e.motion.y = static_cast<Uint16>(y);
  return e;
}

static SDL_Event button_event(Uint8 type, int button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.type = type;
  e.button.button = static_cast<Uint8>(button);
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<Uint16>(x);
  e.button.y = static_cast<Uint16>(y);
  return e;
}

SDL_Event button_down(int button, int x, int y) { return button_event(SDL_MOUSEBUTTONDOWN, button, x, y); }
SDL_Event button_up(int button, int x, int y) { return button_event(SDL_MOUSEBUTTONUP, button, x, y); }

SDL_Event quit_event() {
  SDL_Event e{};
  e.type = e.quit.type = SDL_QUIT;
  return e;
}

SDL_Event resize_event(int w, int h) {
  SDL_Event e{};
  e.type = e.resize.type = SDL_VIDEORESIZE;
  e.resize.w = w;
  e.resize.h = h;
  return e;
}

EventScript::EventScript() {
  reset_input_state();
  active_script = this;
  os::EVENTFEEDER = feed;
  os::PUMPSTALLED = throw_stalled;
}

EventScript::~EventScript() {
  os::EVENTFEEDER = nullptr;
  os::PUMPSTALLED = nullptr;
  active_script = nullptr;
  reset_input_state();
}

EventScript& EventScript::step(std::vector<SDL_Event> events) {
  steps_.push_back(std::move(events));
  return *this;
}

void EventScript::feed() {
  if (!active_script || active_script->steps_.empty()) return;
  // Moved out first, because pop_front destroys the front element.
  std::vector<SDL_Event> events = std::move(active_script->steps_.front());
  active_script->steps_.pop_front();
  for (SDL_Event& e : events) SDL_PushEvent(&e);
}

void reset_input_state() {
  SDL_Event e;
  // Events left in the queue would otherwise reach the next test.
  while (SDL_PollEvent(&e)) {
  }
  os::MOUSEX = os::MOUSEY = 0;
  os::MOUSELEFT = os::MOUSEMIDDLE = os::MOUSERIGHT = 0;
  os::detail::TAPS = {};
  os::MOUSEWHEEL = 0;
  os::HEAPFREE(os::KEYBUFFER);
  os::KEYBUFFERSIZE = 0;
  os::KEYCURRENTMODIFIER = 0;
  os::KEYHELDMODIFIER = 0;
  os::APPQUIT = 0;
  os::APPRESIZE = os::APPRESIZEW = os::APPRESIZEH = 0;
  os::VIDEORESIZECALLBACK = nullptr;
  os::APPTIMER = 0;
  os::APPBUBBLEHELP = 0;
  os::APPBUBBLEHELPCOUNT = 0;
  os::MOUSECACHING = 0;
  os::HEAPFREE(os::MOUSECACHE);
  os::MOUSECACHESIZE = 0;
  os::APPPALETTECHANGED = 0;
}

TestClock::TestClock(uint32_t start) {
  now_ = start;
  os::TIMERSOURCE = [] { return now_; };
  // A delay returns at once and moves the clock instead: from 1000, a delay of 50 gives 1050.
  os::DELAYSINK = [](int32_t ms) { now_ += static_cast<uint32_t>(ms); };
}

TestClock::~TestClock() {
  os::TIMERSOURCE = nullptr;
  os::DELAYSINK = nullptr;
}

}  // namespace testsupport

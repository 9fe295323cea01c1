// Scripted input and a controllable clock for tests of the event pump and of
// every loop built on it. One script step is handed to the pump per call
// that finds SDL's queue empty; a pump that wants more than the script holds
// throws PumpStalled instead of blocking.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

namespace testsupport {

struct PumpStalled : std::runtime_error {
  PumpStalled() : std::runtime_error("the pump waited for input the script never gives") {}
};

SDL_Event key_down(SDLKey sym, SDLMod mod = KMOD_NONE, Uint16 unicode = 0);
SDL_Event key_up(SDLKey sym, SDLMod mod = KMOD_NONE);
SDL_Event motion(int x, int y);
SDL_Event button_down(int button, int x = 0, int y = 0);
SDL_Event button_up(int button, int x = 0, int y = 0);
SDL_Event quit_event();
SDL_Event resize_event(int w, int h);

// Installed while alive; resets the platform layer's input state on entry and exit.
class EventScript {
 public:
  EventScript();
  ~EventScript();
  EventScript(const EventScript&) = delete;
  EventScript& operator=(const EventScript&) = delete;

  // Appends one step: the events a single pump call will find pending.
  EventScript& step(std::vector<SDL_Event> events);
  size_t steps_left() const { return steps_.size(); }

 private:
  static void feed();
  std::deque<std::vector<SDL_Event>> steps_;
};

// Pending events in SDL's queue are dropped, the platform layer's input
// globals, key queue and mouse cache go back to their start values.
void reset_input_state();

// TIMER reads this clock while alive; DELAY advances it.
class TestClock {
 public:
  explicit TestClock(uint32_t start = 1000);
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  void advance(uint32_t ms) { now_ += ms; }
  void set(uint32_t ms) { now_ = ms; }
  static uint32_t now() { return now_; }

 private:
  static inline uint32_t now_ = 0;
};

}  // namespace testsupport

// The event pump: what each kind of event does to the input globals.
#include <SDL.h>
#include <gtest/gtest.h>

#include "os/internal.h"
#include "os/os.h"
#include "tests/support/input.h"

namespace {

using namespace testsupport;

TEST(Pump, WheelHoldsTheLastStepOfOneCallAndResetsOnTheNext) {
  EventScript script;
  // Each step is what one PROCESSMESSAGES call finds waiting, so the four steps pair with the four
  // calls below.
  script.step({button_down(SDL_BUTTON_WHEELUP)})
      .step({motion(3, 4)})
      .step({button_down(SDL_BUTTON_WHEELUP), button_down(SDL_BUTTON_WHEELUP)})
      .step({button_down(SDL_BUTTON_WHEELUP), button_down(SDL_BUTTON_WHEELDOWN)});
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::MOUSEWHEEL, 1);
  os::PROCESSMESSAGES();
  // This call brought only motion, so the 0 comes from the reset at the start of the call and not
  // from any wheel event.
  EXPECT_EQ(os::MOUSEWHEEL, 0);
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::MOUSEWHEEL, 1) << "two notches in one call do not add up";
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::MOUSEWHEEL, -1) << "the last wheel event of the call wins";
  // The flags are 0 or 1, so a sum of 0 means that all three are clear.
  EXPECT_EQ(os::MOUSELEFT + os::MOUSEMIDDLE + os::MOUSERIGHT, 0) << "wheel buttons are not buttons";
}

TEST(Pump, ButtonsSetAndClearTheirFlagsAndLeaveThePosition) {
  EventScript script;
  // The left press carries 99, 99 while the pointer stands at 10, 20. If the pump copied the
  // position out of button events, the two position checks below would show it.
  script.step({motion(10, 20)})
      .step({button_down(1, 99, 99), button_down(2), button_down(3)})
      .step({button_up(2)})
      .step({button_up(1), button_up(3)});
  os::PROCESSMESSAGES();
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::MOUSELEFT, 1);
  EXPECT_EQ(os::MOUSEMIDDLE, 1);
  EXPECT_EQ(os::MOUSERIGHT, 1);
  EXPECT_EQ(os::MOUSEX, 10) << "a button event does not move the pointer";
  EXPECT_EQ(os::MOUSEY, 20);
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::MOUSEMIDDLE, 0);
  EXPECT_EQ(os::MOUSELEFT, 1);
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::MOUSELEFT + os::MOUSERIGHT, 0);
}

// A tap: press and release handled by one call. The button reads as held
// until the next call begins, so a caller polling after the call sees it.
TEST(Pump, ATapReadsAsHeldUntilTheNextCall) {
  struct Case {
    const char* name;
    // The flag's value before the pump runs; 1 stands for a press that an earlier call handled.
    int32_t held_before;
    std::vector<SDL_Event> call;
    // The first is read after the call that handles the row's events, the second after a further
    // call that brings only motion.
    int32_t left_after, left_after_next;
  };
  // What counts is the last event and where its press came from. Tap then press ends held, so it
  // reads 1 and 1; two taps end released, so they read 1 and then 0. A release whose press came
  // earlier clears the flag at once, giving 0 and 0.
  const Case cases[] = {
      {"tap", 0, {button_down(1), button_up(1)}, 1, 0},
      {"tap then press again", 0, {button_down(1), button_up(1), button_down(1)}, 1, 1},
      {"two taps", 0, {button_down(1), button_up(1), button_down(1), button_up(1)}, 1, 0},
      {"release of an earlier press", 1, {button_up(1)}, 0, 0},
  };
  for (const Case& c : cases) {
    EventScript script;
    os::MOUSELEFT = c.held_before;
    // The second step holds motion alone, so a change in the flag during that call can only be a
    // held-back release taking effect.
    script.step(c.call).step({motion(1, 1)});
    os::PROCESSMESSAGES();
    EXPECT_EQ(os::MOUSELEFT, c.left_after) << c.name;
    os::PROCESSMESSAGES();
    EXPECT_EQ(os::MOUSELEFT, c.left_after_next) << c.name;
  }
}

TEST(Pump, TapsOfEachButtonLeaveTheOthersAlone) {
  EventScript script;
  // The right button goes down a full call before the taps and comes up a call after them. It must
  // stay 1 through the taps of the other two, and its release must then act at once.
  script.step({button_down(3)})
      .step({button_down(2), button_up(2), button_down(1), button_up(1)})
      .step({button_up(3)});
  os::PROCESSMESSAGES();
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::MOUSELEFT, 1);
  EXPECT_EQ(os::MOUSEMIDDLE, 1);
  EXPECT_EQ(os::MOUSERIGHT, 1);
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::MOUSELEFT + os::MOUSEMIDDLE, 0) << "both taps end as the next call begins";
  EXPECT_EQ(os::MOUSERIGHT, 0) << "a release of a press from an earlier call is not kept back";
}

TEST(Pump, ATapBetweenPollsOfTheNoWaitPumpStaysVisible) {
  EventScript script;
  script.step({motion(4, 4)});
  os::PROCESSMESSAGES();
  SDL_Event tap[] = {button_down(1), button_up(1)};
  // These go straight into SDL's queue, so the no-wait pump finds both halves of the tap pending.
  // The second no-wait call then finds the queue empty and must leave the flag alone.
  for (SDL_Event& e : tap) SDL_PushEvent(&e);
  os::PROCESSMESSAGESNOWAIT();
  EXPECT_EQ(os::MOUSELEFT, 1);
  os::PROCESSMESSAGESNOWAIT();
  EXPECT_EQ(os::MOUSELEFT, 1) << "an empty queue is no pump call: the tap still reads as held";
}

TEST(Pump, TheMouseCacheRecordsATapAsPressAndRelease) {
  EventScript script;
  os::MOUSECACHING = 1;
  script.step({motion(2, 3), button_down(1), button_up(1)}).step({motion(2, 3)});
  os::PROCESSMESSAGES();
  os::PROCESSMESSAGES();
  // The three entries are the motion, the press and the release. The second step repeats position
  // 2, 3 with the left button already recorded as up, so it adds no fourth.
  ASSERT_EQ(os::MOUSECACHESIZE, 3);
  EXPECT_EQ(os::MOUSECACHE[1].LEFT, 1);
  EXPECT_EQ(os::MOUSECACHE[2].LEFT, 0) << "the release is recorded when it arrives";
}

TEST(Pump, KeysQueueInOrderWithTheirFields) {
  EventScript script;
  script.step({key_down(SDLK_a, KMOD_LCTRL, 'a'), key_up(SDLK_a), key_down(SDLK_b, KMOD_NONE, 0x263A)});
  os::PROCESSMESSAGES();
  ASSERT_EQ(os::KEYBUFFERSIZE, 2) << "key releases are not queued";
  EXPECT_TRUE(os::ISKEYPRESSED());
  uint32_t sym, unicode, mods;
  char ch;
  // One fetch fills all four values from the oldest press and removes it, so the next fetch reads
  // the press of b.
  os::GETKEYCODEEXT(sym, unicode, mods, ch);
  EXPECT_EQ(sym, 97u);
  EXPECT_EQ(unicode, 97u);
  EXPECT_EQ(mods, static_cast<uint32_t>(KMOD_LCTRL));
  EXPECT_EQ(ch, 'a');
  os::GETKEYCODEEXT(sym, unicode, mods, ch);
  EXPECT_EQ(sym, static_cast<uint32_t>(SDLK_b));
  EXPECT_EQ(unicode, 0x263Au);
  EXPECT_EQ(static_cast<uint8_t>(ch), 0x3A) << "the character is the low byte of the Unicode value";
  EXPECT_EQ(os::KEYBUFFER, nullptr) << "an emptied queue is released";
  EXPECT_FALSE(os::ISKEYPRESSED());
}

TEST(Pump, ModifierStateFollowsPressesAndFetchesOnly) {
  EventScript script;
  // The press and the release arrive in separate calls, so the effect of each on the Ctrl state
  // can be checked alone.
  script.step({key_down(SDLK_a, KMOD_RCTRL)}).step({key_up(SDLK_RCTRL)});
  os::PROCESSMESSAGES();
  EXPECT_TRUE(os::ISCTRLPRESSED());
  os::PROCESSMESSAGES();
  EXPECT_TRUE(os::ISCTRLPRESSED()) << "releasing Ctrl changes nothing";
  EXPECT_EQ(os::GETKEYCODE(), 97u);
  EXPECT_TRUE(os::ISCTRLPRESSED()) << "the fetched key's modifiers stay";
  EXPECT_FALSE(os::ISSHIFTPRESSED());
  EXPECT_EQ(os::GETKEYCODE(), 0u) << "an empty queue gives code 0";
  EXPECT_FALSE(os::ISCTRLPRESSED()) << "and clears the modifier state";
}

// The held state follows each modifier key's own press (which SDL reports
// with the state before it) and release, and no fetch changes it.
TEST(Pump, HeldModifiersFollowTheModifierKeysThemselves) {
  struct Step {
    SDL_Event event;
    // The value KEYHELDMODIFIER must have once this step's event, and those before it, have been
    // pumped.
    uint32_t held;
  };
  // The press of left Ctrl reports no modifiers, so the pump has to add that key's own bit; the
  // press of right Shift reports Ctrl alone and must give both. Each release reports a state that
  // already lacks its key.
  const Step steps[] = {
      {key_down(SDLK_LCTRL, KMOD_NONE), KMOD_LCTRL},
      {key_down(SDLK_RSHIFT, KMOD_LCTRL), KMOD_LCTRL | KMOD_RSHIFT},
      {key_down(SDLK_a, static_cast<SDLMod>(KMOD_LCTRL | KMOD_RSHIFT)), KMOD_LCTRL | KMOD_RSHIFT},
      {key_up(SDLK_LCTRL, KMOD_RSHIFT), KMOD_RSHIFT},
      {key_up(SDLK_RSHIFT, KMOD_NONE), 0},
  };
  EventScript script;
  for (const Step& s : steps) {
    script.step({s.event});
    os::PROCESSMESSAGES();
    EXPECT_EQ(os::KEYHELDMODIFIER, s.held);
  }
  while (os::ISKEYPRESSED()) os::GETKEYCODE();
  // The queued press of a still carries Ctrl and Shift. If fetching fed the held state, draining
  // the queue would bring those bits back.
  EXPECT_EQ(os::KEYHELDMODIFIER, 0u);
}

TEST(Pump, ModifierQueriesTestEitherSide) {
  struct Case {
    uint32_t mod;
    bool ctrl, shift, alt;
  };
  // The pair of left Alt and left Shift shows that one query's bits do not hide another's, and Num
  // Lock shows that an unrelated bit answers none of the three.
  for (const Case c : {Case{KMOD_LSHIFT, false, true, false}, Case{KMOD_RSHIFT, false, true, false},
                       Case{KMOD_LCTRL, true, false, false}, Case{KMOD_RALT, false, false, true},
                       Case{KMOD_LALT | KMOD_LSHIFT, false, true, true}, Case{KMOD_NUM, false, false, false}}) {
    os::KEYCURRENTMODIFIER = c.mod;
    EXPECT_EQ(os::ISCTRLPRESSED(), c.ctrl) << c.mod;
    EXPECT_EQ(os::ISSHIFTPRESSED(), c.shift) << c.mod;
    EXPECT_EQ(os::ISALTPRESSED(), c.alt) << c.mod;
  }
  // The global outlives this test, so it is cleared for whatever runs next.
  os::KEYCURRENTMODIFIER = 0;
}

TEST(Pump, TheKeyQueueDropsPressesBeyondItsBoundButKeepsTheirModifiers) {
  EventScript script;
  // SDL's own queue holds 127 events, so the presses arrive in small steps.
  const int per_step = 100;
  // With room for 1024 presses this makes ten steps of 100 and a last one of 24; the inner loop's
  // minimum trims that last step so the queue is filled exactly.
  for (int sent = 0; sent < os::KEYBUFFERCAPACITY; sent += per_step) {
    std::vector<SDL_Event> keys;
    for (int i = sent; i < std::min(sent + per_step, os::KEYBUFFERCAPACITY); ++i)
      keys.push_back(key_down(static_cast<SDLKey>(SDLK_a + i % 26)));
    script.step(keys);
  }
  // One press more than the queue holds. It differs from the last stored key and carries Alt, so
  // both its absence from the queue and its modifiers can be seen.
  script.step({key_down(SDLK_z, KMOD_LALT)});
  while (script.steps_left()) os::PROCESSMESSAGES();
  EXPECT_EQ(os::KEYBUFFERSIZE, os::KEYBUFFERCAPACITY);
  EXPECT_TRUE(os::ISALTPRESSED()) << "a dropped press still sets the modifiers";
  // 1023 % 26 is 9, so the last slot must hold j. Had the extra press overwritten it, z would
  // stand here.
  EXPECT_EQ(os::KEYBUFFER[os::KEYBUFFERCAPACITY - 1].KEYSYM, static_cast<uint32_t>(SDLK_a + 1023 % 26));
  // Each fetch removes the oldest press, so the loop checks the order and empties the queue as it
  // goes. ASSERT stops at the first wrong key instead of reporting every one after it.
  for (int i = 0; i < os::KEYBUFFERCAPACITY; ++i) ASSERT_EQ(os::GETKEYCODE(), static_cast<uint32_t>(SDLK_a + i % 26));
  EXPECT_EQ(os::KEYBUFFERSIZE, 0);
}

TEST(Pump, QuitIsStickyAndResizeGoesToTheCallbackWhenThereIsOne) {
  // The callback below captures nothing, and can reach these only because they are static. Being
  // static they also keep their values if the test is repeated, hence the reset of the count.
  static int calls, seen_w, seen_h;
  calls = 0;
  EventScript script;
  script.step({resize_event(800, 600)}).step({resize_event(320, 200)}).step({quit_event()}).step({motion(1, 1)});
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::APPRESIZE, 1);
  EXPECT_EQ(os::APPRESIZEW, 800);
  // Cleared by hand, so that the later check can tell a flag left alone from one raised again.
  os::APPRESIZE = 0;
  os::SETRESIZECALLBACK([](int32_t w, int32_t h) {
    ++calls;
    seen_w = w;
    seen_h = h;
  });
  os::PROCESSMESSAGES();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen_w, 320);
  EXPECT_EQ(seen_h, 200);
  EXPECT_EQ(os::APPRESIZE, 0) << "with a callback the flag is left as it was";
  EXPECT_EQ(os::APPRESIZEH, 200);
  // The first of these two calls handles the quit and the second only motion, so the check after
  // them shows that a later call does not clear APPQUIT.
  os::PROCESSMESSAGES();
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::APPQUIT, 1);
}

TEST(Pump, OneCallHandlesEverythingPendingButNoMore) {
  EventScript script;
  script.step({motion(1, 2), motion(5, 6)}).step({motion(7, 8)});
  os::PROCESSMESSAGES();
  // 5 is the second motion's position, so the call went on past the first event, while the one
  // step left shows that it did not wait for more input.
  EXPECT_EQ(os::MOUSEX, 5);
  EXPECT_EQ(script.steps_left(), 1u);
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::MOUSEX, 7);
  EXPECT_THROW(os::PROCESSMESSAGES(), PumpStalled) << "an exhausted script fails instead of hanging";
}

TEST(Pump, NoWaitReturnsAtOnceOnAnEmptyQueueWithoutAHeartbeat) {
  EventScript script;
  os::APPTIMERID = nullptr;
  os::PROCESSMESSAGESNOWAIT();  // would throw PumpStalled if it waited
  EXPECT_EQ(os::APPTIMERID, nullptr);
  script.step({motion(9, 9)});
  os::PROCESSMESSAGES();
  EXPECT_EQ(os::APPTIMERID, nullptr) << "without SDL's timer part there is no heartbeat";
}

// Leaves a byte pattern where the next call's locals will lie, so that a
// local read before anything was stored in it shows as that pattern.
[[gnu::noinline]] void fill_stack_below(uint8_t byte) {
  // Volatile keeps the compiler from dropping writes that nothing reads, and because the function
  // is not inlined the array lies in a frame of its own, in stack that the next call reuses.
  volatile uint8_t area[8192];
  for (auto& b : area) b = byte;
}

TEST(Pump, WithoutAnEventQueueReturnsAndHandlesNothing) {
  reset_input_state();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // SDL's event queue stops with its video part
  // An SDL event begins with its type byte. A local event made of this byte would therefore read
  // as a key press, and a pump that handled it without receiving one would add to the key queue.
  fill_stack_below(SDL_KEYDOWN);
  os::PROCESSMESSAGES();
  // Copied now, because the input state is reset before the check. The video part is also started
  // again first, so that later tests have their event queue whatever the outcome here.
  const int32_t keys = os::KEYBUFFERSIZE;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  reset_input_state();
  EXPECT_EQ(keys, 0) << "no event was taken, so none may be handled";
}

TEST(Pump, MouseCacheRecordsChangedStatesOnly) {
  EventScript script;
  os::MOUSECACHING = 1;
  // Six events leave three entries: the first motion, the left press and the left release. The
  // repeated motion, the key and the middle button change nothing that the cache stores.
  script.step({motion(1, 1), motion(1, 1), button_down(1), key_down(SDLK_a), button_down(2), button_up(1)});
  os::PROCESSMESSAGES();
  ASSERT_EQ(os::MOUSECACHESIZE, 3);
  EXPECT_EQ(os::MOUSECACHE[0].X, 1);
  EXPECT_EQ(os::MOUSECACHE[1].LEFT, 1);
  EXPECT_EQ(os::MOUSECACHE[2].LEFT, 0) << "the middle button is not recorded, so its press adds nothing";
}

TEST(Heartbeat, TicksPostEventsAndEveryFourthRaisesBubbleHelp) {
  EventScript script;
  // Starts the count afresh, so the loop's tick 4 is really the fourth.
  os::RESETBUBBLEHELP();
  for (int tick = 1; tick <= 4; ++tick) {
    // Called directly in place of SDL's timer. SDL takes the returned value as the next interval
    // and would stop the timer on 0, so each tick must return the full period.
    EXPECT_EQ(os::CoreTimer(1, nullptr), os::HEARTBEAT_MS);
    os::PROCESSMESSAGES();
    EXPECT_EQ(os::APPTIMER, 1);
    // The flag stays raised until someone clears it; without this, ticks 2 to 4 would pass on the
    // first one's value.
    os::APPTIMER = 0;
    EXPECT_EQ(os::APPBUBBLEHELP, tick == 4 ? 1 : 0) << "tick " << tick;
  }
  EXPECT_EQ(os::APPBUBBLEHELPCOUNT, 0u);
  os::RESETBUBBLEHELP();
  EXPECT_EQ(os::APPBUBBLEHELP, 0);
}

TEST(Heartbeat, RunsWithTheTimerSubsystemAndWakesTheBlockedPump) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  reset_input_state();
  os::APPTIMERID = nullptr;
  const uint32_t start = SDL_GetTicks();
  os::PROCESSMESSAGES();  // no scripted input: only the heartbeat can wake it
  EXPECT_NE(os::APPTIMERID, nullptr);
  EXPECT_EQ(os::APPTIMER, 1);
  // Shows that the call really blocked until a tick, rather than returning at once with the flag
  // already set.
  EXPECT_GE(SDL_GetTicks() - start, 200u);
  // Stopped while the timer part is still running, and the id is cleared so that no later pump
  // call takes the heartbeat for a live one.
  os::STOPTIMER(os::APPTIMERID);
  os::APPTIMERID = nullptr;
  SDL_QuitSubSystem(SDL_INIT_TIMER);
  reset_input_state();
}

TEST(Clock, TimerAndDelayFollowTheTestClock) {
  TestClock clock(5000);
  EXPECT_EQ(os::TIMER(), 5000u);
  os::DELAY(30);
  // The delay moves the test clock instead of sleeping, so 5000 plus 30 can be compared exactly.
  EXPECT_EQ(os::TIMER(), 5030u);
}

TEST(Clock, DateAndTimeAreInRange) {
  uint16_t h, m, s, hs, y, mo, d, wd;
  os::GETTIME(h, m, s, hs);
  os::GETDATE(y, mo, d, wd);
  EXPECT_LT(h, 24);
  EXPECT_LT(m, 60);
  EXPECT_EQ(hs, 0);
  EXPECT_GE(y, 2024);
  EXPECT_GE(mo, 1);
  EXPECT_LE(mo, 12);
  EXPECT_LE(wd, 6);
}

TEST(ModuleInit, MyPathIsTheProgramFolderWithoutItsSlash) {
  // The cases overwrite the path that start-up stored, so it is kept here and put back at the end
  // for the tests that rely on it.
  const os::SHORTSTRING saved = os::MYPATH;
  struct Case {
    const char* argv0;
    const char* path;
  };
  // Everything from the last slash on is cut: /a/b/prog leaves /a/b. A program in the root folder
  // and a bare name both leave an empty path, so an empty MYPATH does not tell the two apart.
  for (const Case c : {Case{"/apps/test/vtest", "/apps/test"}, Case{"/a/b/prog", "/a/b"}, Case{"prog", ""},
                       Case{"/prog", ""}, Case{"./vtest", "."}}) {
    os::OS_INIT(c.argv0);
    EXPECT_EQ(os::MYPATH, c.path) << c.argv0;
  }
  os::MYPATH = saved;
}

TEST(ModuleInit, RanBeforeMainWithTheRealProgramPath) {
  // Nothing in this test calls OS_INIT, so a path here can only have been set before the test
  // began.
  EXPECT_FALSE(os::MYPATH.empty());
  EXPECT_FALSE(os::detail::STARTFOLDER().empty()) << "the start folder survives the later globals' construction";
  EXPECT_EQ(os::MOVEMEMORY, os::MOVEMEMORY_OS);
  EXPECT_EQ(os::FILLMEMORYDWORD, os::FILLMEMORYDWORD_RTL);
}

}  // namespace

// The mouse module over scripted input and a controllable clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "os/os.h"
#include "tests/support/input.h"

namespace {

using namespace testsupport;

// Events that arrive between two polls: they wait in SDL's queue, where the
// non-waiting pump of the mouse queries finds them.
void arrive(std::vector<SDL_Event> events) {
  for (SDL_Event& e : events) SDL_PushEvent(&e);
}

// Scripted input, a clock at 1000 ms and the module's memory of the last
// query back at its start values.
class Mouse : public ::testing::Test {
 protected:
  Mouse() {
    mouse::OLDMOUSEX = mouse::OLDMOUSEY = mouse::OLDBUTTON = 0;
    mouse::OLDTIMER = 0;
    for (int b = 0; b < 4; ++b) mouse::PRESSESSEEN[b] = os::MOUSEPRESSES[b];  // presses of earlier tests are old
  }
  EventScript script;
  TestClock clock{1000};
};

TEST_F(Mouse, HoldingAnswersForTheThreeButtonsOnly) {
  os::MOUSELEFT = os::MOUSEMIDDLE = os::MOUSERIGHT = 1;
  EXPECT_TRUE(mouse::BUTTONHOLDING(1));
  EXPECT_TRUE(mouse::BUTTONHOLDING(2));
  EXPECT_TRUE(mouse::BUTTONHOLDING(3));
  EXPECT_FALSE(mouse::BUTTONHOLDING(0));
  EXPECT_FALSE(mouse::BUTTONHOLDING(4));
  arrive({button_up(2)});
  EXPECT_FALSE(mouse::BUTTONHOLDING(2)) << "the query pumps first";
}

TEST_F(Mouse, PressedAtRestAnswersHeldAtMostOncePer30Ms) {
  arrive({motion(10, 20), button_down(1)});
  EXPECT_TRUE(mouse::BUTTONPRESSED(1)) << "the pointer moved: answered at once";
  EXPECT_EQ(mouse::OLDMOUSEX, 10);
  EXPECT_EQ(mouse::OLDMOUSEY, 20);
  EXPECT_EQ(mouse::OLDBUTTON, 1);
  EXPECT_EQ(mouse::OLDTIMER, 0u) << "the immediate path leaves the timer alone";
  EXPECT_TRUE(mouse::BUTTONPRESSED(1)) << "30 ms and more since the timer's start value";
  EXPECT_EQ(mouse::OLDTIMER, 1000u);
  clock.advance(29);
  EXPECT_FALSE(mouse::BUTTONPRESSED(1)) << "held, but within 30 ms";
  EXPECT_EQ(mouse::OLDTIMER, 1000u) << "a refused call does not restart the interval";
  clock.advance(1);
  EXPECT_TRUE(mouse::BUTTONPRESSED(1));
  EXPECT_EQ(mouse::OLDTIMER, 1030u);

  arrive({motion(11, 20)});
  EXPECT_TRUE(mouse::BUTTONPRESSED(1)) << "a moved pointer answers within the interval";
  arrive({button_up(1)});
  os::PROCESSMESSAGESNOWAIT();  // the loop's next pump call takes the release
  clock.advance(30);
  EXPECT_FALSE(mouse::BUTTONPRESSED(1)) << "released";
}

TEST_F(Mouse, HeldButtonRepeatsEvery30MsAndTheIntervalSurvivesTheTimerWrapping) {
  arrive({motion(3, 4), button_down(3)});
  clock.set(0xFFFFFFF0u);
  std::vector<uint32_t> answered;
  for (int ms = 0; ms < 100; ++ms, clock.advance(1))
    if (mouse::BUTTONPRESSED(3)) answered.push_back(clock.now());
  // Immediate at the start, then timed: at once (the timer starts at 0) and
  // every 30 ms across the wrap of the 32-bit millisecond counter.
  const std::vector<uint32_t> expected{0xFFFFFFF0u, 0xFFFFFFF1u, 0x0Fu, 0x2Du, 0x4Bu};
  EXPECT_EQ(answered, expected);
}

TEST_F(Mouse, AlternatingButtonsAnswerTheirHeldStateEveryTime) {
  arrive({motion(50, 60), button_down(1), button_down(3)});
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(mouse::BUTTONPRESSED(1)) << round;
    EXPECT_TRUE(mouse::BUTTONPRESSED(3)) << round;
    EXPECT_FALSE(mouse::BUTTONPRESSED(2)) << round;
  }
  EXPECT_EQ(mouse::OLDTIMER, 0u) << "only the immediate path was taken";
  arrive({button_up(1)});
  os::PROCESSMESSAGESNOWAIT();
  EXPECT_FALSE(mouse::BUTTONPRESSED(1));
  EXPECT_TRUE(mouse::BUTTONPRESSED(3));
}

// Between two pump calls the queries take events themselves. A press and its
// release taken that way (a tap arriving while a loop asks about another
// button) still read as held to whichever query comes next, until the next
// pump call; a loop waiting for the release sees it at once.
TEST_F(Mouse, ATapTakenByTheQueriesIsSeenByTheNextOneUntilTheNextPumpCall) {
  os::PROCESSMESSAGESNOWAIT();
  arrive({motion(7, 7), button_down(2)});
  EXPECT_FALSE(mouse::BUTTONPRESSED(1)) << "takes the press of button 2";
  arrive({button_up(2)});
  EXPECT_FALSE(mouse::BUTTONPRESSED(3)) << "takes its release";
  EXPECT_FALSE(mouse::BUTTONDOWN(2)) << "no longer down";
  EXPECT_TRUE(mouse::BUTTONPRESSED(2)) << "but the tap is seen";
  arrive({motion(8, 7)});
  os::PROCESSMESSAGESNOWAIT();
  EXPECT_FALSE(mouse::BUTTONHOLDING(2)) << "until the next pump call";
  arrive({button_down(1)});
  os::PROCESSMESSAGESNOWAIT();
  arrive({motion(9, 7)});
  os::PROCESSMESSAGESNOWAIT();
  arrive({button_up(1)});
  EXPECT_FALSE(mouse::BUTTONHOLDING(1)) << "a press from an earlier call ends at its release";
}

// A release clears at once once a query has reported its press, pump call or
// not; only a press no query has reported yet (a tap) keeps its release back,
// and then reads as held once, for whichever query asks next. Each case runs
// for every button and every query; the clock moves 30 ms before each ask so
// the rate-limited query answers too, and no pump call comes between a
// release and the ask after it.
enum class Query { HOLDING, PRESSED, NEWPRESS };

bool ask(Query q, int32_t button) {
  switch (q) {
    case Query::HOLDING: return mouse::BUTTONHOLDING(button);
    case Query::PRESSED: return mouse::BUTTONPRESSED(button);
    case Query::NEWPRESS: return mouse::BUTTONNEWPRESS(button);
  }
  return false;
}

TEST_F(Mouse, AReleaseOfAReportedPressClearsAtOnceAndATapReadsHeldOnce) {
  struct Step {
    enum { PUMP, ARRIVE, ASK } what;
    std::vector<SDL_Event> (*events)(int button);
    bool answer;  // for ASK
  };
  const auto press = [](int b) { return std::vector<SDL_Event>{button_down(b)}; };
  const auto release = [](int b) { return std::vector<SDL_Event>{button_up(b)}; };
  const auto tap = [](int b) { return std::vector<SDL_Event>{button_down(b), button_up(b)}; };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"press by the pump, release by a query",
       {{Step::PUMP, press, false}, {Step::ASK, nullptr, true}, {Step::ARRIVE, release, false},
        {Step::ASK, nullptr, false}}},
      {"press and release by queries",
       {{Step::ARRIVE, press, false}, {Step::ASK, nullptr, true}, {Step::ARRIVE, release, false},
        {Step::ASK, nullptr, false}}},
      {"tap by the pump",
       {{Step::PUMP, tap, false}, {Step::ASK, nullptr, true}, {Step::ASK, nullptr, false}}},
      {"tap taken by the query",
       {{Step::PUMP, nullptr, false}, {Step::ARRIVE, tap, false}, {Step::ASK, nullptr, true},
        {Step::ASK, nullptr, false}}},
  };
  for (const Query q : {Query::HOLDING, Query::PRESSED, Query::NEWPRESS})
    for (int32_t button = 1; button <= 3; ++button)
      for (const Case& c : cases) {
        EventScript local;
        for (int b = 0; b < 4; ++b) mouse::PRESSESSEEN[b] = os::MOUSEPRESSES[b];
        mouse::OLDBUTTON = 0;
        std::string answers, expected;
        for (const Step& s : c.steps) {
          if (s.what == Step::PUMP) {
            local.step(s.events ? s.events(button) : std::vector<SDL_Event>{motion(1, 1)});
            os::PROCESSMESSAGES();
          } else if (s.what == Step::ARRIVE) {
            arrive(s.events(button));
          } else {
            clock.advance(30);
            answers += ask(q, button) ? 'y' : 'n';
            expected += s.answer ? 'y' : 'n';
          }
        }
        EXPECT_EQ(answers, expected) << c.name << ", button " << button << ", query " << static_cast<int>(q);
        EXPECT_FALSE(mouse::BUTTONHOLDING(button)) << c.name << ", button " << button << ": up at the end";
      }
}

// The repeat of a held button stops with its release: 22 ms after it, with
// the pointer at rest and the interval over, the answer is false, though no
// pump call came in between.
TEST_F(Mouse, ThePressedRepeatEndsAtTheReleaseWithoutAPumpCall) {
  arrive({motion(10, 20), button_down(1)});
  EXPECT_TRUE(mouse::BUTTONPRESSED(1));
  EXPECT_TRUE(mouse::BUTTONPRESSED(1));
  EXPECT_EQ(mouse::OLDTIMER, 1000u);
  clock.advance(8);
  arrive({button_up(1)});
  EXPECT_FALSE(mouse::BUTTONPRESSED(1)) << "within the interval";
  clock.advance(22);
  EXPECT_FALSE(mouse::BUTTONPRESSED(1)) << "the timed path asks again: released";
  EXPECT_EQ(mouse::OLDTIMER, 1030u);
}

// Each case is a run of pump calls (one script step each) with the edge asked
// for button 1 after each call; the answers are compared as a string ('-':
// not asked after that call).
TEST_F(Mouse, NewPressIsTrueOncePerPressHoweverLongItLasts) {
  struct Case {
    const char* name;
    std::vector<std::vector<SDL_Event>> calls;
    const char* answers;  // 'y' / 'n' / '-' per call
  };
  const Case cases[] = {
      {"long press with motion", {{motion(5, 5), button_down(1)}, {motion(6, 5)}, {motion(9, 7)}, {motion(9, 8)},
                                  {button_up(1)}}, "ynnnn"},
      {"tap in one call", {{button_down(1), button_up(1)}, {motion(1, 1)}}, "yn"},
      {"two taps in one call count once", {{button_down(1), button_up(1), button_down(1), button_up(1)},
                                           {motion(1, 1)}}, "yn"},
      {"press, release, press again", {{button_down(1)}, {button_up(1)}, {button_down(1)}, {motion(2, 2)}}, "ynyn"},
      {"other buttons are not button 1", {{button_down(3)}, {button_down(2), button_up(2)}, {button_up(3)}}, "nnn"},
      {"release of a press made before", {{button_up(1)}, {motion(3, 3)}}, "nn"},
      {"a press over before anyone asked", {{button_down(1)}, {button_up(1)}, {motion(4, 4)}}, "-nn"},
      {"a tap not asked about until the next call", {{button_down(1), button_up(1)}, {motion(4, 4)}}, "-n"},
      {"asked late while still held", {{button_down(1)}, {motion(4, 4)}, {button_up(1)}}, "-yn"},
  };
  for (const Case& c : cases) {
    EventScript local;
    for (int b = 0; b < 4; ++b) mouse::PRESSESSEEN[b] = os::MOUSEPRESSES[b];
    std::string answers;
    for (size_t i = 0; i < c.calls.size(); ++i) {
      local.step(c.calls[i]);
      os::PROCESSMESSAGES();
      answers += c.answers[i] == '-' ? '-' : mouse::BUTTONNEWPRESS(1) ? 'y' : 'n';
      clock.advance(100);
    }
    EXPECT_EQ(answers, c.answers) << c.name;
  }
}

TEST_F(Mouse, NewPressKeepsEachButtonApartAndLeavesTheHeldQueryAlone) {
  arrive({motion(4, 4), button_down(1), button_down(3)});
  EXPECT_TRUE(mouse::BUTTONPRESSED(1)) << "the held query does not take the press";
  EXPECT_TRUE(mouse::BUTTONNEWPRESS(3));
  EXPECT_TRUE(mouse::BUTTONNEWPRESS(1));
  EXPECT_FALSE(mouse::BUTTONNEWPRESS(1));
  EXPECT_FALSE(mouse::BUTTONNEWPRESS(3));
  EXPECT_FALSE(mouse::BUTTONNEWPRESS(2));
  EXPECT_FALSE(mouse::BUTTONNEWPRESS(0));
  EXPECT_FALSE(mouse::BUTTONNEWPRESS(4));
  clock.advance(30);
  EXPECT_TRUE(mouse::BUTTONPRESSED(1)) << "still held, still answered every 30 ms";
  arrive({button_down(2)});
  EXPECT_TRUE(mouse::BUTTONNEWPRESS(2)) << "the query pumps first";
}

TEST_F(Mouse, PointerInsideIncludesTheEdgesAndDoesNotPump) {
  os::MOUSEX = 10;
  os::MOUSEY = 20;
  struct Box {
    int32_t x1, y1, x2, y2;
    bool inside;
  };
  const Box boxes[] = {
      {10, 20, 10, 20, true},  {0, 0, 10, 20, true},   {10, 20, 30, 40, true},  {0, 0, 9, 40, false},
      {11, 0, 30, 40, false},  {0, 0, 30, 19, false},  {0, 21, 30, 40, false},  {20, 30, 0, 0, false},
  };
  for (const Box& b : boxes)
    EXPECT_EQ(mouse::POINTERINSIDE(b.x1, b.y1, b.x2, b.y2), b.inside) << b.x1 << "," << b.y1 << "," << b.x2 << "," << b.y2;
  arrive({motion(100, 100)});
  EXPECT_TRUE(mouse::POINTERINSIDE(10, 20, 10, 20)) << "the pending motion is not taken";
  int32_t x, y;
  mouse::GETCOORDS(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
}

TEST_F(Mouse, CacheReaderHandsOutTheRecordedStatesOldestFirstThenTheLiveOne) {
  os::MOUSECACHING = 1;
  arrive({motion(1, 2), button_down(1), motion(5, 6), button_down(3)});
  os::PROCESSMESSAGESNOWAIT();
  os::MOUSECACHING = 0;
  ASSERT_EQ(os::MOUSECACHESIZE, 4);
  struct State {
    int32_t x, y, left, right;
    bool operator==(const State&) const = default;
  };
  const State recorded[] = {{1, 2, 0, 0}, {1, 2, 1, 0}, {5, 6, 1, 0}, {5, 6, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    State s{};
    mouse::GETMOUSESTATUS_CACHE(s.x, s.y, s.left, s.right);
    EXPECT_EQ(s, recorded[i]) << "entry " << i;
    EXPECT_EQ(os::MOUSECACHESIZE, 3 - i);
  }
  EXPECT_EQ(os::MOUSECACHE, nullptr) << "the emptied cache is released";
  arrive({button_up(1)});
  os::PROCESSMESSAGESNOWAIT();  // a later pump call: the press was taken in the one before
  State live{};
  mouse::GETMOUSESTATUS_CACHE(live.x, live.y, live.left, live.right);
  EXPECT_EQ(live, (State{5, 6, 0, 1})) << "the live state, buttons read after a pump";
}

TEST_F(Mouse, ResetDiscardsTheRecordedStates) {
  os::MOUSECACHING = 1;
  arrive({motion(1, 2), motion(3, 4)});
  os::PROCESSMESSAGESNOWAIT();
  os::MOUSECACHING = 0;
  ASSERT_EQ(os::MOUSECACHESIZE, 2);
  mouse::RESET_MOUSE_CACHE();
  EXPECT_EQ(os::MOUSECACHESIZE, 0);
  EXPECT_EQ(os::MOUSECACHE, nullptr);
  int32_t x, y, left, right;
  mouse::GETMOUSESTATUS_CACHE(x, y, left, right);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  mouse::RESET_MOUSE_CACHE();  // on an empty cache too
  EXPECT_EQ(os::MOUSECACHE, nullptr);
}

}  // namespace

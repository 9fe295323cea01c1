// The line editor driven by scripted input: key scripts from a start text to
// the committed text, with the caret and the selection read off the screen
// while the edit waits; the number wrappers' conversions; the ways an edit
// ends; and where it draws and presents.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "desktop/engine/engine.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "tests/desktop/font_image.h"
#include "tests/support/input.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using os::SHORTSTRING;

using desktop::EF_MULTILINE;
using desktop::EF_PASSWORD;

// ------------------------------------------------------------- input

// Pump steps; a step's probe runs when the editor has handled everything
// before it and waits for input, before the step's events are given.
class Script {
 public:
  // feed is a static function that takes no object, so the live script is reached through active_.
  // Two scripts must not overlap: destroying either one clears the shared pointer and the feeder
  // for both, which is why tests with several sessions give each its own block or loop pass.
  Script() {
    active_ = this;
    os::EVENTFEEDER = feed;
  }
  ~Script() {
    os::EVENTFEEDER = nullptr;
    active_ = nullptr;
  }
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // Steps are fed in the order they were added. Returning the script lets calls be chained, and a
  // step without a probe simply hands over its events.
  Script& step(std::vector<SDL_Event> events, std::function<void()> probe = {}) {
    steps_.push_back({std::move(events), std::move(probe)});
    return *this;
  }
  size_t steps_left() const { return steps_.size(); }

 private:
  struct Step {
    std::vector<SDL_Event> events;
    std::function<void()> probe;
  };
  // Gives one step per call. The step leaves the queue before its probe runs, so steps_left()
  // counts only steps not yet begun; a count of 0 after an edit shows that the edit asked for
  // every step. Once the queue is empty nothing is pushed, and an edit that still waits is caught
  // by reset_.
  static void feed() {
    if (!active_ || active_->steps_.empty()) return;
    Step s = std::move(active_->steps_.front());
    active_->steps_.pop_front();
    if (s.probe) s.probe();
    for (SDL_Event& e : s.events) SDL_PushEvent(&e);
  }
  // As a member it is built before the constructor's body and destroyed after the destructor's
  // body, so Script's own feeder is set after this reset and removed before the closing one.
  EventScript reset_;  // input state reset around the test, a stalled pump throws
  std::deque<Step> steps_;
  static inline Script* active_ = nullptr;
};

// The heartbeat event, which toggles the caret. The caret is hidden at the start of an edit and
// after each action, so a test that wants to see it feeds one tick before the step that carries
// the probe.
SDL_Event tick() {
  SDL_Event e{};
  e.type = e.user.type = os::EVENT_TICK;
  return e;
}

using Keys = std::vector<SDL_Event>;

// Keys as SDL reports them with its Unicode translation on.
SDL_Event key(SDLKey sym, SDLMod mod = KMOD_NONE) {
  Uint16 unicode = 0;
  // For these five keys SDL's key number is also the character code: 8, 9, 13, 27 and 127. Arrows,
  // Home, End and function keys carry 0, meaning no character.
  if (sym == SDLK_BACKSPACE || sym == SDLK_TAB || sym == SDLK_RETURN || sym == SDLK_ESCAPE || sym == SDLK_DELETE)
    unicode = static_cast<Uint16>(sym);
  return key_down(sym, mod, unicode);
}
SDL_Event shift(SDLKey sym) { return key(sym, KMOD_LSHIFT); }
// Ctrl with a letter carries the letter's control code.
SDL_Event ctrl(SDLKey sym) {
  // SDLK_a gives 1 and SDLK_x gives 24; a key that is not a letter, such as an arrow, gives 0.
  const Uint16 unicode = sym >= SDLK_a && sym <= SDLK_z ? static_cast<Uint16>(sym - SDLK_a + 1) : 0;
  return key_down(sym, KMOD_LCTRL, unicode);
}
// An upper-case letter is reported as its lower-case key with Shift held: 'Y' (89) becomes key 121
// with the character 89. From 128 on the key number says nothing and the character code alone
// counts. The code is 16 bits wide, so a character above 0xFFFF takes two calls, one for each
// surrogate.
SDL_Event typed(Uint16 unicode) {
  const bool upper = unicode >= 'A' && unicode <= 'Z';
  const SDLKey sym = unicode < 128 ? static_cast<SDLKey>(upper ? unicode + 32 : unicode) : SDLK_WORLD_0;
  return key_down(sym, upper ? KMOD_LSHIFT : KMOD_NONE, unicode);
}
// One key press per byte, with no UTF-8 decoding, so it suits ASCII text; other characters are
// built with typed(). The unsigned loop variable keeps a byte above 127 from turning into a
// negative code.
Keys text(const std::string& s) {
  Keys k;
  for (unsigned char c : s) k.push_back(typed(c));
  return k;
}
// The left side is taken by value and extended, so neither operand changes and temporaries can be
// joined inside the case tables.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Keys operator+(Keys a, const SDL_Event& b) {
  a.push_back(b);
  return a;
}

// --------------------------------------------------------------- fixture

// Font 0: every printable code a solid 4 x 8 block one column into a 6-pixel
// cell (rows pen y .. pen y + 7), the blank empty, "*" a 2-column block in a
// 9-pixel cell.
std::vector<uint8_t> editor_font() {
  std::vector<fontimage::Font> fonts(desktop::FONTCOUNT);
  // This loop covers "*" too, so that glyph's own shape has to be set after it. Each bitmap holds
  // width times height bytes: 4 x 8 is 32 here, and 2 x 8 is 16 for "*".
  for (int c = 33; c < 256; ++c) fonts[0].glyphs[c] = {4, 8, 6, 1, -9, std::vector<uint8_t>(32, 255)};
  fonts[0].glyphs[' '] = {0, 0, 6, 0, 0, {}};
  fonts[0].glyphs['*'] = {2, 8, 9, 1, -9, std::vector<uint8_t>(16, 255)};
  // Beyond Latin-1: Zhe, an emoji, and a combining acute that takes no room.
  for (const int c : {0x416, 0x1F600}) fonts[0].glyphs[c] = {4, 8, 6, 1, -9, std::vector<uint8_t>(32, 255)};
  // With an advance of 0 the mark leaves the following character where it was, and the offset of
  // -3 draws it back over the letter before it. A letter with the mark therefore still fills a
  // single 6-pixel cell.
  fonts[0].glyphs[0x301] = {2, 2, 0, -3, -11, std::vector<uint8_t>(4, 255)};
  return fontimage::build(fonts);
}

constexpr int W = 320, H = 240;
constexpr int16_t X1 = 10, X2 = 200, Y1 = 10, Y2 = 23;  // a 14-row field: pen y 12, caret rows 10..23
// Has to equal the advance given to the glyphs in editor_font(), since char_x() and caret() turn
// columns into character positions with it.
constexpr int kCell = 6;
constexpr int kProbeRow = Y1 + 1;  // above the glyphs: background, selection or caret only

// The pointer on the left edge of character c (1-based) of an unscrolled field.
int char_x(int c) { return X1 + 1 + kCell * (c - 1); }

// Runs edits on a real surface and reads the outcome from its pixels. Each role has its own
// colour: grey for what lies outside the field, white for the field, blue for the glyphs, yellow
// for the selection and black (0) for the caret. One pixel is thus enough to tell which of them
// was drawn there.
class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    adopt(surface_);
    // The font is passed as a bare pointer into font_. That member lives until the fixture is
    // destroyed, which is after TearDown has released the cache.
    ASSERT_TRUE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(font_.data())));
    desktop::BACKX1 = 0, desktop::BACKY1 = 0, desktop::BACKX2 = W - 1, desktop::BACKY2 = H - 1;
    white_ = gravlin::PACKRGB(255, 255, 255);
    blue_ = gravlin::PACKRGB(0, 0, 255);
    grey_ = gravlin::PACKRGB(128, 128, 128);
    desktop::EDITSELECTED = gravlin::PACKRGB(255, 255, 0);
    // The grey ground that untouched_outside() compares against. A test that draws several fields
    // has to repaint it before each one.
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
    // These globals outlive a test, so they are cleared to keep an earlier test's mouse input from
    // influencing this one.
    mouse::OLDMOUSEX = mouse::OLDMOUSEY = mouse::OLDBUTTON = 0;
    mouse::OLDTIMER = 0;
  }
  void TearDown() override {
    // The list was copied when the fixture was built, before the test could change it, so this
    // also restores it after a test that stopped halfway.
    desktop::EDITALLOWEDCHARS = allowed_;
    desktop::EDITSELECTED = 0;
    desktop::BACKX1 = desktop::BACKY1 = desktop::BACKX2 = desktop::BACKY2 = 0;
    desktop::TABPRESSED = 0;
    desktop::RELEASEFONTCACHE();
    drop_mode();
  }

  // The pointer where the edit starts, as the press that started it left it.
  static void point(int x, int y = Y1 + 5) {
    // Written straight to the globals, with no event queued. The edit takes its starting caret
    // from this position, so point() has to be called before the edit starts.
    os::MOUSEX = x;
    os::MOUSEY = y;
  }

  uint32_t at(int x, int y) const { return gravlin::GETPIXEL(x, y); }

  // The caret's position from its column (0 when no caret is shown), for an
  // unscrolled single-line field.
  int caret() const {
    // A caret before character n stands at X1 + 6 * (n - 1): column 22 gives (22 - 10) / 6 + 1 =
    // 3. A black pixel off that grid comes back as its negated column, which matches no expected
    // position and shows in the failure message where the caret was. The scan takes in one column
    // beyond each side of the field.
    for (int x = X1 - 1; x <= X2 + 1; ++x)
      if (at(x, kProbeRow) == 0) return (x - X1) % kCell == 0 ? (x - X1) / kCell + 1 : -x;
    return 0;
  }
  // The selected characters as "first-last", "" for none.
  std::string selection() const {
    // Samples the left column of each cell, which lies one to the right of the column where a
    // caret before that character stands, so a visible caret does not look like a gap. If
    // characters 2 and 4 were marked but not 3, the check at 4 would find last at 2 and report
    // "scattered".
    int first = 0, last = 0;
    for (int i = 1; char_x(i) <= X2; ++i) {
      if (at(char_x(i), kProbeRow) != desktop::EDITSELECTED) continue;
      if (!first) first = i;
      else if (last != i - 1) return "scattered";
      last = i;
    }
    return first ? std::to_string(first) + "-" + std::to_string(last) : "";
  }
  // Every pixel outside the rectangle is as the fixture left it.
  testing::AssertionResult untouched_outside(int x1, int y1, int x2, int y2) const {
    // Stops at the first changed pixel, going row by row. If x1 is greater than x2 no column
    // counts as inside, so the whole screen has to be grey.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if ((x < x1 || x > x2 || y < y1 || y > y2) && at(x, y) != grey_)
          return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") changed";
    return testing::AssertionSuccess();
  }
  // Rows of column x that hold the caret colour.
  std::vector<int> black_rows(int x) const {
    // The glyphs are blue, so black in a column can only be the caret. The first and last entries
    // give its vertical extent.
    std::vector<int> rows;
    for (int y = 0; y < H; ++y)
      if (at(x, y) == 0) rows.push_back(y);
    return rows;
  }

  GuardedSurface surface_{16, W, H};
  std::vector<uint8_t> font_ = editor_font();
  SHORTSTRING allowed_ = desktop::EDITALLOWEDCHARS;
  uint32_t white_ = 0, blue_ = 0, grey_ = 0;
};

// -------------------------------------------------------------- key scripts

struct KeyCase {
  const char* name;
  std::string start;
  Keys keys;
  std::string text;         // committed
  int caret;                // 0: not checked (scrolled fields)
  std::string selected;     // "first-last" or ""
  // The key that ends the edit. It is fed in a step of its own, after the screen has been read.
  SDL_Event end = key(SDLK_RETURN);
  // What TABPRESSED has to hold after the edit.
  int tab = 0;
  const char* allowed = nullptr;  // EDITALLOWEDCHARS for the case
  // The character on whose left edge the pointer rests when the edit starts, counted from 1.
  int start_caret = 1;
};

// Each case feeds its keys as one step, then a tick to show the caret, then the ending key. The
// probe belongs to that last step, so it sees the screen after the tick but before the ending
// redraws the field without caret and selection.
TEST_F(Editor, KeyScriptsLeaveTextCaretSelectionAndTab) {
  const std::string full(255, 'a');
  // In "abcd", End puts the caret at 5, Left at 4, and two Shift-Lefts at 2 with characters 2-3
  // selected. From there Backspace removes the "a" before the caret, and Delete removes "bc".
  // Refusals differ too: a control code leaves the selection alone, while a character missing from
  // the font or the allowed list removes it first, so "q" then "a" typed over "xyz" leaves "a".
  // Positions count characters but the limit counts bytes: 254 bytes plus a two-byte letter would
  // make 256, so that letter is refused.
  const KeyCase cases[] = {
      {"the start selects all, typing replaces it", "hello", text("x"), "x", 2, ""},
      {"the start caret follows the pointer", "hello", {}, "hello", 3, "1-5", key(SDLK_RETURN), 0, nullptr, 3},
      {"shift-left twice from before d", "abcd", Keys{key(SDLK_END), key(SDLK_LEFT), shift(SDLK_LEFT), shift(SDLK_LEFT)},
       "abcd", 2, "2-3"},
      {"a further shift-right gives b back", "abcd",
       Keys{key(SDLK_END), key(SDLK_LEFT), shift(SDLK_LEFT), shift(SDLK_LEFT), shift(SDLK_RIGHT)}, "abcd", 3, "3-3"},
      {"shift-right twice from before b", "abcd", Keys{key(SDLK_HOME), key(SDLK_RIGHT), shift(SDLK_RIGHT), shift(SDLK_RIGHT)},
       "abcd", 4, "2-3"},
      {"shift-right then shift-left selects nothing", "abcd",
       Keys{key(SDLK_HOME), key(SDLK_RIGHT), shift(SDLK_RIGHT), shift(SDLK_LEFT)}, "abcd", 2, ""},
      {"shift-left at the start selects nothing", "abcd", Keys{key(SDLK_HOME), shift(SDLK_LEFT)}, "abcd", 1, ""},
      {"shift-left at the start, then typing, replaces nothing", "abcd",
       Keys{key(SDLK_HOME), shift(SDLK_LEFT), shift(SDLK_LEFT), typed('x')}, "xabcd", 2, ""},
      {"shift-right at the end selects nothing", "abcd", Keys{key(SDLK_END), shift(SDLK_RIGHT)}, "abcd", 5, ""},
      {"backspace with a selection deletes before the caret", "abcd",
       Keys{key(SDLK_END), key(SDLK_LEFT), shift(SDLK_LEFT), shift(SDLK_LEFT), key(SDLK_BACKSPACE)}, "bcd", 1, ""},
      {"backspace at the start deletes nothing", "abcd", Keys{key(SDLK_HOME), key(SDLK_BACKSPACE)}, "abcd", 1, ""},
      {"delete takes the selection", "abcd",
       Keys{key(SDLK_END), key(SDLK_LEFT), shift(SDLK_LEFT), shift(SDLK_LEFT), key(SDLK_DELETE)}, "ad", 2, ""},
      {"delete takes the character at the caret", "abcd", Keys{key(SDLK_HOME), key(SDLK_DELETE)}, "bcd", 1, ""},
      {"delete at the end takes nothing", "abcd", Keys{key(SDLK_END), key(SDLK_DELETE)}, "abcd", 5, ""},
      {"ctrl-left stops before the blank", "ab cd", Keys{key(SDLK_END), ctrl(SDLK_LEFT)}, "ab cd", 3, ""},
      {"ctrl-left again goes to the start", "ab cd", Keys{key(SDLK_END), ctrl(SDLK_LEFT), ctrl(SDLK_LEFT)}, "ab cd", 1,
       ""},
      {"right ignores ctrl", "abcd", Keys{key(SDLK_HOME), ctrl(SDLK_RIGHT)}, "abcd", 2, ""},
      {"left and right stop at the ends", "ab", Keys{key(SDLK_HOME), key(SDLK_LEFT), key(SDLK_END), key(SDLK_RIGHT)},
       "ab", 3, ""},
      {"ctrl-a selects all, caret stays", "abcd", Keys{key(SDLK_HOME), key(SDLK_RIGHT), ctrl(SDLK_a)}, "abcd", 2,
       "1-4"},
      {"typing inserts at the caret", "abcd", Keys{key(SDLK_HOME), key(SDLK_RIGHT)} + text("xY"), "axYbcd", 4, ""},
      {"a c v x without ctrl are typed", "", text("acvx"), "acvx", 5, ""},
      {"copy, cut and paste without a clipboard change nothing", "abcd",
       Keys{ctrl(SDLK_c), ctrl(SDLK_x), ctrl(SDLK_v), key(SDLK_INSERT, KMOD_LCTRL), key(SDLK_INSERT, KMOD_LSHIFT)},
       "abcd", 1, "1-4"},
      {"keys without a character change nothing", "abcd", Keys{key(SDLK_UP), key(SDLK_F1), key(SDLK_INSERT)}, "abcd",
       1, "1-4"},
      {"control codes never enter, nor replace the selection", "abcd", Keys{ctrl(SDLK_b), key_down(SDLK_m, KMOD_NONE, 13)},
       "abcd", 1, "1-4"},
      {"a character beyond the font is refused", "abcd", Keys{key(SDLK_END), typed(0x20AC)}, "abcd", 5, ""},
      {"a refused character still replaces the selection", "abcd", Keys{typed(0x20AC)}, "", 1, ""},
      {"a character outside the allowed set replaces the selection", "xyz", text("qa"), "a", 2, "",
       key(SDLK_RETURN), 0, "abc"},
      {"the font's upper codes are typed as UTF-8", "", Keys{typed(0xE9), typed(0xFF)}, "\xC3\xA9\xC3\xBF", 3, ""},
      {"Cyrillic is typed as UTF-8", "", Keys{typed(0x416), typed('a'), typed(0x416)}, "\xD0\x96" "a\xD0\x96", 4, ""},
      {"a surrogate pair is one character", "", Keys{typed(0xD83D), typed(0xDE00), typed('a')},
       "\xF0\x9F\x98\x80" "a", 3, ""},
      {"a lone low surrogate is refused", "", Keys{typed(0xDE00), typed('a')}, "a", 2, ""},
      {"backspace takes whole characters", "a\xD0\x96\xC3\xA9", Keys{key(SDLK_END), key(SDLK_BACKSPACE),
       key(SDLK_BACKSPACE)}, "a", 2, ""},
      {"the caret and the selection step over whole characters", "\xD0\x96\xD0\x96\xD0\x96",
       Keys{key(SDLK_HOME), key(SDLK_RIGHT), shift(SDLK_RIGHT)}, "\xD0\x96\xD0\x96\xD0\x96", 3, "2-2"},
      {"delete takes a selected character whole", "\xD0\x96\xD0\x96\xD0\x96",
       Keys{key(SDLK_HOME), key(SDLK_RIGHT), shift(SDLK_RIGHT), key(SDLK_DELETE)}, "\xD0\x96\xD0\x96", 2, ""},
      {"a letter and its combining mark are one character", "e\xCC\x81x", Keys{key(SDLK_HOME), key(SDLK_DELETE)},
       "x", 1, ""},
      {"ctrl-left over Cyrillic words", "\xD0\x96" "a \xD0\x96\xD0\x96", Keys{key(SDLK_END), ctrl(SDLK_LEFT)},
       "\xD0\x96" "a \xD0\x96\xD0\x96", 3, ""},
      {"Latin-1 bytes already there are kept", "\xE9", Keys{key(SDLK_END), typed('x')}, "\xE9x", 3, ""},
      {"the number editors' list keeps Cyrillic out", "1", Keys{key(SDLK_END), typed(0x416), typed('2')}, "12", 3, "",
       key(SDLK_RETURN), 0, "0123456789-$"},
      {"a character the list holds as UTF-8 is allowed", "", Keys{typed(0x416), typed('b')}, "\xD0\x96", 2, "",
       key(SDLK_RETURN), 0, "a\xD0\x96"},
      {"a character whose bytes would pass 255 is refused", std::string(254, 'a'), Keys{key(SDLK_END), typed(0x416)},
       std::string(254, 'a'), 0, ""},
      {"a keystroke is refused at 255 characters", full, Keys{key(SDLK_END), typed('b')}, full, 0, ""},
      {"tab commits with 1", "ab", text("c"), "c", 2, "", key(SDLK_TAB), 1},
      {"shift-tab commits with 2", "ab", text("c"), "c", 2, "", key(SDLK_TAB, KMOD_RSHIFT), 2},
      {"escape abandons with 0", "ab", text("c"), "ab", 2, "", key(SDLK_ESCAPE), 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.allowed) desktop::EDITALLOWEDCHARS = c.allowed;
    // Start values that no case expects, so a probe that did not run shows up as a failure.
    int seen_caret = -1;
    std::string seen_selection = "not probed";
    {
      Script script;
      // A case without keys goes straight to the tick, leaving the edit exactly as it opened, with
      // everything selected.
      if (!c.keys.empty()) script.step(c.keys);
      script.step({tick()}).step({c.end}, [&] {
        seen_caret = caret();
        seen_selection = selection();
      });
      point(char_x(c.start_caret));
      // No case expects 7, so a result of 0 has to have been written by the edit itself.
      desktop::TABPRESSED = 7;
      SHORTSTRING value = c.start;
      desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
      EXPECT_EQ(value.str(), c.text);
      EXPECT_EQ(desktop::TABPRESSED, c.tab);
      EXPECT_EQ(script.steps_left(), 0u);
    }
    if (c.caret) {
      EXPECT_EQ(seen_caret, c.caret);
    }
    EXPECT_EQ(seen_selection, c.selected);
    desktop::EDITALLOWEDCHARS = allowed_;
  }
}

// In "hello" the third cell covers columns 23 to 28. At 25 the pointer is 2 from its left edge and
// 4 from its right, so the caret goes to 3; at 26 both are 3 away and the caret goes to 4.
// Positions before or after the text are held at its ends.
TEST_F(Editor, ThePointerPlacesTheCaretAtTheNearerEdge) {
  struct Case {
    int x;
    int caret;
  } const cases[] = {
      {X1 - 20, 1},              // before the text
      {char_x(3) + 2, 3},        // nearer the left edge of c
      {char_x(3) + 3, 4},        // a tie goes right
      {char_x(3) + 5, 4},
      {char_x(5) + 6, 6},        // the right edge of the last character
      {X2, 6},                   // beyond the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    int seen = -1;
    Script script;
    script.step({tick()}).step({key(SDLK_ESCAPE)}, [&] { seen = caret(); });
    point(c.x);
    SHORTSTRING value = "hello";
    desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
    EXPECT_EQ(seen, c.caret);
  }
}

// ------------------------------------------------------------- the mouse

TEST_F(Editor, APressInTheBandMovesTheCaretAndKeepsTheSelection) {
  // Y1 + 13 is the last row of the 14-row band. The press moves the caret to 4 without dropping
  // the opening selection, so the "z" typed next replaces all of "hello".
  int seen = -1;
  std::string selected;
  Script script;
  script.step({motion(char_x(4), Y1 + 13), button_down(1), button_up(1)})
      .step({tick()})
      .step({text("z")[0], key(SDLK_RETURN)}, [&] {
        seen = caret();
        selected = selection();
      });
  point(char_x(1));
  SHORTSTRING value = "hello";
  desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
  EXPECT_EQ(seen, 4);
  EXPECT_EQ(selected, "1-5");
  EXPECT_EQ(value, "z") << "the selection was still on";
}

TEST_F(Editor, APressOutsideTheBandCommits) {
  // In a multi-line field the band is its first 14 rows only.
  for (const int y : {Y1 + 14, Y1 + 30}) {
    // Row 24 is the first below the band. Row 40 still lies inside this field, which reaches row
    // 50, yet a press there ends the edit as well.
    SCOPED_TRACE(y);
    Script script;
    script.step(text("new")).step({motion(char_x(2), y), button_down(1)});
    point(char_x(1));
    SHORTSTRING value = "old";
    desktop::EDITSTRING(X1, X2, Y1, Y1 + 40, value, blue_, white_, EF_MULTILINE);
    EXPECT_EQ(value, "new");
    EXPECT_EQ(desktop::TABPRESSED, 0);
  }
}

TEST_F(Editor, TheWheelStepsTextsThatAreNumbers) {
  // The text is read as a number and written back in decimal, so "$10" (16) steps up to "17". Text
  // that is no number stays as it is, and at either end of the 32-bit range the step is dropped
  // instead of wrapping round.
  struct Case {
    const char* start;
    int button;  // 4 up, 5 down
    const char* text;
  } const cases[] = {
      {"-12", 4, "-11"}, {"5", 5, "4"},       {"$10", 4, "17"},           {"abc", 4, "abc"},
      {"", 4, ""},       {"-", 5, "-"},       {"2147483647", 4, "2147483647"}, {"-2147483648", 5, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Script script;
    script.step({button_down(c.button)}).step({key(SDLK_RETURN)});
    SHORTSTRING value = c.start;
    desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
    EXPECT_EQ(value, c.text);
  }
}

TEST_F(Editor, AWheelNotchTogetherWithKeysStepsOnce) {
  Script script;
  // All three events arrive in one pump. If handling the two keys applied the same notch again,
  // the result would pass 8.
  script.step({button_down(4), key(SDLK_END), key(SDLK_LEFT)}).step({key(SDLK_RETURN)});
  SHORTSTRING value = "7";
  desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
  EXPECT_EQ(value, "8");
}

// ---------------------------------------------------------------- endings

TEST_F(Editor, AQuitRequestAbandonsTheEdit) {
  {
    // The typed text had already replaced "kept" in the field, so this shows that a quit discards
    // the working copy.
    Script script;
    script.step(text("typed")).step({quit_event()});
    SHORTSTRING value = "kept";
    desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
    EXPECT_EQ(value, "kept");
  }
  {
    Script script;  // no input at all: a stalled pump would throw
    // Set after the script is built, because building it resets the input state. With the request
    // already pending the edit has to return before it waits for input.
    os::APPQUIT = 1;
    int32_t n = 42;
    desktop::EDITLONGINT(X1, X2, Y1, Y2, n, blue_, white_, 0);
    EXPECT_EQ(n, 42);
  }
}

// --------------------------------------------------------- number wrappers

TEST_F(Editor, IntegerTextsConvert) {
  // "f" is not in the list the wrapper allows, so "$1f" arrives as "$1" and gives 1. Text that
  // does not convert, or does not fit in 32 bits, gives 0 and not the old value; Escape is what
  // keeps the old value.
  struct Case {
    const char* name;
    int32_t start;
    Keys keys;
    int32_t value;
  } const cases[] = {
      {"hexadecimal after $", 7, text("$10"), 16},
      {"hex letters cannot be typed", 7, text("$1f"), 1},
      {"negative", 7, text("-12"), -12},
      {"the lowest value", 7, text("-2147483648"), std::numeric_limits<int32_t>::min()},
      {"out of range", 7, text("2147483648"), 0},
      {"a stray minus", 7, text("1-2"), 0},
      {"a bare minus", 7, text("-"), 0},
      {"empty", 7, Keys{key(SDLK_DELETE)}, 0},
      {"the start text is the decimal value", -7, Keys{key(SDLK_END)} + text("0"), -70},
      {"escape keeps the value", 7, text("99") + key(SDLK_ESCAPE), 7},
  };
  // This list holds no digit, so the digits typed below can enter only if the wrapper puts its own
  // list in place. The check in the loop shows that the caller's list is back afterwards, also
  // when the edit ended with Escape.
  desktop::EDITALLOWEDCHARS = "callers";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    script.step(c.keys + key(SDLK_RETURN));
    int32_t n = c.start;
    desktop::EDITLONGINT(X1, X2, Y1, Y2, n, blue_, white_, 0);
    EXPECT_EQ(n, c.value);
    EXPECT_EQ(desktop::EDITALLOWEDCHARS, "callers");
  }
}

TEST_F(Editor, RealTextsConvert) {
  // 2.25 is shown as "2.3", so typing "1" at the end makes "2.31". Converting the unchanged text
  // would give 2.3, which is why unchanged text has to leave the variable alone. Text that is no
  // complete number, or is too large for a float, gives 0.
  struct Case {
    const char* name;
    float start;
    Keys keys;
    float value;
  } const cases[] = {
      {"one decimal shown", 2.25f, Keys{key(SDLK_END)} + text("1"), 2.31f},
      {"unchanged text keeps the exact value", 2.25f, {}, 2.25f},
      {"escape keeps the exact value", 2.25f, text("9") + key(SDLK_ESCAPE), 2.25f},
      {"exponent", 0.0f, text("2.5e1"), 25.0f},
      {"capital exponent with sign", 0.0f, text("-1E-1"), -0.1f},
      {"leading plus", 0.0f, text("+3"), 3.0f},
      {"an unfinished exponent", 5.0f, text("1e"), 0.0f},
      {"a lone point", 5.0f, text("."), 0.0f},
      {"two points", 5.0f, text("1.5.5"), 0.0f},
      {"beyond a 4-byte real", 5.0f, text("1e99"), 0.0f},
      {"letters cannot be typed", 5.0f, text("1x2"), 12.0f},
  };
  desktop::EDITALLOWEDCHARS = "callers";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    script.step(c.keys + key(SDLK_RETURN));
    float v = c.start;
    desktop::EDITREAL(X1, X2, Y1, Y2, v, blue_, white_, 0);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(desktop::EDITALLOWEDCHARS, "callers");
  }
}

TEST_F(Editor, RealsWithChosenDecimalsDropTrailingZeros) {
  Script script;
  // With its trailing zeros kept, the text would have become "1.5001".
  script.step(Keys{key(SDLK_END)} + text("1") + key(SDLK_RETURN));
  float v = 1.5f;
  desktop::EDITREAL2(X1, X2, Y1, Y2, 3, v, blue_, white_, 0);
  EXPECT_EQ(v, 1.51f) << "1.500 is shown as 1.5";
}

// ----------------------------------------------------------- context menu

// The menu opens at the pointer; its first row's label starts 8 pixels in
// and 8 down.
constexpr int kMenuX = X1 + 5, kMenuY = Y1 + 5;

// Adds the context menu's settings to the editor fixture. Labels of items that can be chosen are
// black and the others red, so a row's state can be read from its pixels.
class EditorMenu : public Editor {
 protected:
  void SetUp() override {
    // Comes first because it packs grey_, which is used as the menu colour below.
    Editor::SetUp();
    saved_anim_ = desktop::CFG_MENUANIM;
    desktop::CFG_MENUANIM = false;
    desktop::MENUCOLOR = grey_;
    desktop::MENUTEXT = gravlin::PACKRGB(0, 0, 0);
    desktop::MENUTEXTDSB = gravlin::PACKRGB(255, 0, 0);
  }
  void TearDown() override {
    desktop::CFG_MENUANIM = saved_anim_;
    desktop::MENUCOLOR = desktop::MENUTEXT = desktop::MENUTEXTDSB = 0;
    Editor::TearDown();
  }
  // How the menu's first row (Undo) is drawn: "enabled", "disabled" or "?".
  std::string undo_row() const {
    // Counts both label colours over 8 rows and 33 columns from the start of the label. Finding
    // neither, or both, gives "?", so a menu that is missing or misplaced is not taken for either
    // state.
    int enabled = 0, disabled = 0;
    for (int y = kMenuY + 8; y <= kMenuY + 15; ++y)
      for (int x = kMenuX + 8; x <= kMenuX + 40; ++x) {
        enabled += at(x, y) == desktop::MENUTEXT;
        disabled += at(x, y) == desktop::MENUTEXTDSB;
      }
    if (enabled && !disabled) return "enabled";
    if (disabled && !enabled) return "disabled";
    return "?";
  }
  static SDL_Event right_press() { return button_down(3, kMenuX, kMenuY); }

  TestClock clock_;  // the menu's pause after opening takes no time
  bool saved_anim_ = true;
};

TEST_F(EditorMenu, UndoIsOfferedOnlyWhileTheTextDiffersFromItsCopy) {
  std::vector<std::string> seen;
  auto look = [&] { seen.push_back(undo_row()); };
  Script script;
  // Each look belongs to the step after a press, so it runs when the open menu is waiting for
  // input. The first menu sees unchanged text; the second comes after "x" was typed, and choosing
  // Undo there restores "abc"; the third sees equal text again. The button is released between
  // menus so that each right press is a new one.
  script.step({motion(kMenuX, kMenuY), right_press()})
      .step({key(SDLK_ESCAPE)}, look)
      .step(Keys{button_up(3)} + text("x"))
      .step({right_press()})
      .step({key(SDLK_DOWN), key(SDLK_RETURN)}, look)  // the first item that can be chosen
      .step({button_up(3), right_press()})
      .step({key(SDLK_ESCAPE)}, look)
      .step({button_up(3), key(SDLK_RETURN)});
  SHORTSTRING value = "abc";
  desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"disabled", "enabled", "disabled"}));
  EXPECT_EQ(value, "abc") << "undone";
}

TEST_F(EditorMenu, MenuChoicesActOnTheText) {
  // Moving up from a freshly opened menu starts at its last item, and items that cannot be chosen
  // are passed over. With text selected, two steps up reach Delete; without a selection Delete is
  // passed over and they reach Paste, which changes nothing here. In the Escape case the pointer
  // is at column 15, 4 from the left edge of the first character and 2 from its right edge, so the
  // caret goes to 2.
  struct Case {
    const char* name;
    Keys before;                   // keys before the menus
    std::vector<Keys> menus;       // keys given to each menu in turn
    std::string text;
    int caret;
    std::string selected;
  } const cases[] = {
      // The pointer rests in the first character, nearer its right edge.
      {"undo takes back the last change", text("xy"), {Keys{key(SDLK_DOWN), key(SDLK_RETURN)}}, "x", 2, ""},
      {"select all, then delete", Keys{key(SDLK_END)},
       {Keys{key(SDLK_UP), key(SDLK_RETURN)}, Keys{key(SDLK_UP), key(SDLK_UP), key(SDLK_RETURN)}}, "", 1, ""},
      {"delete is not offered without a selection", Keys{key(SDLK_END)},
       {Keys{key(SDLK_UP), key(SDLK_UP), key(SDLK_RETURN)}}, "abcd", 5, ""},  // paste: the caret stays
      {"closing with nothing places the caret", Keys{key(SDLK_END)}, {Keys{key(SDLK_ESCAPE)}}, "abcd", 2, ""},
      {"copy keeps the selection and the caret", Keys{key(SDLK_END), shift(SDLK_LEFT)},
       {Keys{key(SDLK_DOWN), key(SDLK_RETURN)}}, "abcd", 4, "4-4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int seen_caret = -1;
    std::string seen_selection = "not probed";
    Script script;
    script.step(c.before);
    // Three steps for each menu: the press that opens it, the keys it receives, and the release,
    // without which the next press would not be a new one.
    for (const Keys& k : c.menus) script.step({motion(kMenuX, kMenuY), right_press()}).step(k).step({button_up(3)});
    script.step({tick()}).step({key(SDLK_RETURN)}, [&] {
      seen_caret = caret();
      seen_selection = selection();
    });
    point(char_x(4));
    SHORTSTRING value = "abcd";
    desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
    EXPECT_EQ(value.str(), c.text);
    EXPECT_EQ(seen_caret, c.caret);
    EXPECT_EQ(seen_selection, c.selected);
  }
}

TEST_F(EditorMenu, AQuitRequestInTheMenuEndsTheMenuAndTheEdit) {
  Script script;
  // One quit request has to end both loops. If the menu used it up, the edit would go on waiting
  // with no steps left and the stalled pump would throw.
  script.step(text("typed")).step({motion(kMenuX, kMenuY), right_press()}).step({quit_event()});
  SHORTSTRING value = "kept";
  desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(script.steps_left(), 0u);
}

TEST_F(EditorMenu, ARightPressOutsideTheBandOpensNoMenu) {
  Script script;
  // Unlike a left press there, a right press below the band does not commit either: Delete still
  // reaches the edit and removes the text selected at the start.
  script.step({motion(kMenuX, Y1 + 14), button_down(3, kMenuX, Y1 + 14)}).step({key(SDLK_DELETE), key(SDLK_RETURN)});
  SHORTSTRING value = "abcd";
  desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
  EXPECT_EQ(value, "") << "the keys went to the edit, not to a menu";
}

// ---------------------------------------------------------------- drawing

TEST_F(Editor, PasswordsShowAsterisksAndPlaceTheCaretByThem) {
  // caret() assumes 6-pixel cells, so the position is worked out here with the 9-pixel advance of
  // "*". The pointer is at column 33, 4 from the left edge of the third cell and 5 from its right,
  // which gives caret 3. A value of -1 means the probe did not run, and 0 that no caret was found.
  int seen = -1;
  int runs = 0;
  Script script;
  script.step({tick()}).step({key(SDLK_RETURN)}, [&] {
    seen = 0;
    for (int x = X1; x <= X2; ++x)
      if (at(x, Y1 + 2) == 0) seen = (x - X1) % 9 == 0 ? (x - X1) / 9 + 1 : -x;
    // Counts the places where blue begins, one for each mask. The value is 8 bytes long, so a mask
    // for every byte would give 8 runs, not 6.
    for (int x = X1; x <= X2; ++x)
      if (at(x, Y1 + 4) == blue_ && at(x - 1, Y1 + 4) != blue_) ++runs;
  });
  point(X1 + 1 + 9 * 2 + 4);  // inside the third asterisk, nearer its left edge
  SHORTSTRING value = "a\xD0\x96" "cd\xC3\xA9" "f";  // six characters, two of two bytes
  desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, EF_PASSWORD);
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(runs, 6) << "one mask per character";
  EXPECT_EQ(value, "a\xD0\x96" "cd\xC3\xA9" "f");
}

TEST_F(Editor, TheCaretBlinksWithTheHeartbeat) {
  std::vector<int> seen;
  auto look = [&] { seen.push_back(caret()); };
  Script script;
  // Each probe shows the effect of the step before it: hidden at the start, shown by the first
  // tick, hidden by the second, shown by the third, then hidden again by the Right key.
  script.step({tick()}, look).step({tick()}, look).step({tick()}, look).step({key(SDLK_RIGHT)}, look)
      .step({key(SDLK_ESCAPE)}, look);
  point(char_x(2));
  SHORTSTRING value = "abc";
  desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 0, 2, 0})) << "hidden at the start and after every action";
}

TEST_F(Editor, TheCaretIsKeptInTheFieldByScrolling) {
  const int16_t x2 = 60;  // eight cells
  // Collects every black column, so the comparison also shows that the caret is one column wide.
  // Twenty characters need 120 pixels, so after End the text is scrolled and the caret sits on the
  // field's last column; Home brings it back to the first.
  std::vector<int> columns;
  auto look = [&] {
    for (int x = X1 - 1; x <= x2 + 1; ++x)
      if (at(x, kProbeRow) == 0) columns.push_back(x);
  };
  Script script;
  script.step({key(SDLK_END)}).step({tick()}).step({key(SDLK_HOME)}, look).step({tick()}).step({key(SDLK_RETURN)},
                                                                                          look);
  SHORTSTRING value = "abcdefghijklmnopqrst";
  desktop::EDITSTRING(X1, x2, Y1, Y2, value, blue_, white_, 0);
  EXPECT_EQ(columns, (std::vector<int>{x2, X1}));
}

TEST_F(Editor, AMultiLineFieldScrollsTheCaretLineIntoView) {
  const int16_t x2 = 45, y2 = Y1 + 27;  // five cells a line, two lines shown
  std::vector<int> rows;
  Script script;
  // After End the caret is on the fourth line while two fit, so that line has to be the lower one
  // shown, on rows 24 to 37.
  script.step({key(SDLK_END)}).step({tick()}).step({key(SDLK_RETURN)}, [&] {
    for (int x = X1; x <= x2; ++x)
      if (!black_rows(x).empty()) rows = black_rows(x);
  });
  SHORTSTRING value = "abcdefghijklmnopqrst";  // four lines
  desktop::EDITSTRING(X1, x2, Y1, y2, value, blue_, white_, EF_MULTILINE);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), y2 - 13);
  EXPECT_EQ(rows.back(), y2);
}

TEST_F(Editor, DrawsAndPresentsOnlyInsideItsFieldAndTheDesktop) {
  struct Case {
    const char* name;
    int16_t x1, x2, y1, y2;
    int32_t back_x2;   // the desktop area's right edge
    uint16_t flags;
  } const cases[] = {
      {"scrolled single line", 30, 70, 20, 33, W - 1, 0},
      {"cut by the desktop", 30, 70, 20, 33, 50, 0},
      {"multi-line", 30, 70, 20, 50, W - 1, EF_MULTILINE},
      {"one pixel wide", 30, 30, 20, 33, W - 1, 0},
      {"reversed", 70, 30, 20, 33, W - 1, 0},
      {"lower than a line", 30, 70, 20, 25, W - 1, EF_MULTILINE},
      {"off the desktop", 30, 70, 20, 33, 20, 0},
      {"past the screen's edge", W - 20, W + 80, 20, 33, W + 200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
    desktop::BACKX2 = c.back_x2;
    // The field may use one column beyond each side, where the caret can stand, but nothing past
    // the desktop's right edge: 30 to 70 allows columns 29 to 71, or 29 to 50 when the desktop
    // ends at 50. For the case off the desktop the limits cross (29 and 20), so no pixel at all
    // may change.
    const int ax1 = std::min(c.x1, c.x2) - 1, ax2 = std::min<int>(std::max(c.x1, c.x2) + 1, c.back_x2);
    int probes = 0;
    auto look = [&] {
      ++probes;
      EXPECT_TRUE(untouched_outside(ax1, c.y1, ax2, c.y2)) << "while editing";
    };
    PresentRecorder presents;
    {
      Script script;
      // The two probes cover both scroll positions with the caret shown: first at the end of the
      // long text, then back at its start with one character selected.
      script.step(Keys{key(SDLK_END)} + text("more text"))
          .step({tick()})
          .step(Keys{key(SDLK_HOME), shift(SDLK_RIGHT)}, look)
          .step({tick()})
          .step({key(SDLK_RETURN)}, look);
      point(c.x1 + 3, c.y1 + 2);
      SHORTSTRING value = "a text longer than the field";
      desktop::EDITSTRING(c.x1, c.x2, c.y1, c.y2, value, blue_, white_, c.flags);
      EXPECT_EQ(value, "a text longer than the fieldmore text");
    }
    // Makes sure that both looks ran, since their checks would otherwise pass unnoticed.
    EXPECT_EQ(probes, 2);
    EXPECT_TRUE(untouched_outside(ax1, c.y1, ax2, c.y2));
    for (const Presented& p : presents.shown()) {
      EXPECT_GE(p.x, ax1);
      EXPECT_GE(p.y, c.y1);
      EXPECT_LE(p.x + p.w - 1, ax2);
      EXPECT_LE(p.y + p.h - 1, c.y2);
    }
    if (c.back_x2 < ax1) {
      EXPECT_TRUE(presents.shown().empty());
    }
  }
}

TEST_F(Editor, EachChangePresentsTheFieldOnce) {
  PresentRecorder presents;
  Script script;
  script.step(text("a")).step({key(SDLK_LEFT)}).step({key(SDLK_DELETE)}).step({key(SDLK_ESCAPE)});
  SHORTSTRING value = "xyz";
  desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
  // The caret's extra column on each side is included: columns 9 to 201, which is 193 wide, and
  // all 14 rows.
  const Presented field{X1 - 1, Y1, X2 - X1 + 3, Y2 - Y1 + 1};
  // the start, three keys, the end
  EXPECT_EQ(presents.shown(), std::vector<Presented>(5, field));
}

TEST_F(Editor, TheEndShowsTheTextUnscrolledWithoutCaretOrSelection) {
  Script script;
  script.step(Keys{key(SDLK_END)} + text("cd")).step({tick()}).step({key(SDLK_ESCAPE)});
  SHORTSTRING value = "ab";  // the end shows "abcd" although the value keeps "ab"
  desktop::EDITSTRING(X1, X2, Y1, Y2, value, blue_, white_, 0);
  EXPECT_EQ(value, "ab");
  std::string row;
  // Reads a row that crosses the glyphs. The first cell starts at column 11 and its block at 12,
  // which gives three dots, then four # signs and two dots for each further cell. A "?" would be
  // some other colour, such as a caret or selection left behind.
  for (int x = X1 - 1; x <= X1 + 26; ++x) row += at(x, Y1 + 4) == blue_ ? '#' : at(x, Y1 + 4) == white_ ? '.' : '?';
  EXPECT_EQ(row, "...####..####..####..####...");
  EXPECT_EQ(caret(), 0);
  EXPECT_EQ(selection(), "");
}

}  // namespace

// The query dialogs through scripted input: what each one lays out (read
// back from its window's object list while it waits), answers by click and
// by key, the disabled first button of QUERY4 with its bubble, the bubble
// after the pointer rests, and the answers a quit request gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/input.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using namespace testsupport;

// Pointer positions here are screen coordinates. The coordinates in a Record are relative to the
// window's client, so one can't be used as the other without the conversion in Shown::button.
struct Point {
  int32_t x, y;
};

// One object of a window's list, copied out. The text is filled for buttons, bubble tips and text
// lines, and the colour for text lines alone; other kinds keep an empty text and colour 0.
struct Record {
  uint8_t kind;
  int32_t x1, y1, x2, y2;
  uint16_t flags;
  std::string text;
  uint32_t colour;
};

// The dialog as its window held it when its loop first waited.
struct Shown {
  // A copy rather than a pointer to the window, because the tests check it after the dialog has
  // returned and its window is closed. The handle stays valid as a slot number, which ask uses to
  // see that the slot is free again.
  uint16_t handle = 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string title;
  uint32_t flags = 0;
  // Starts at -1, so a dialog that was never read can't pass the check for an active object of 0.
  int16_t activeobj = -1;
  std::vector<Record> records;

  int32_t width() const { return x2 - x1 + 1; }
  int32_t height() const { return y2 - y1 + 1; }
  // Keeps the order of the object list, so the n-th button found here is the n-th one the dialog
  // added.
  std::vector<Record> of(uint8_t kind) const {
    std::vector<Record> r;
    std::copy_if(records.begin(), records.end(), std::back_inserter(r), [&](const Record& o) { return o.kind == kind; });
    return r;
  }
  // The screen point in the middle of button n (from 1).
  Point button(int n) const {
    // A number past the last button makes at() throw instead of clicking somewhere arbitrary. The
    // client begins 3 columns and 19 rows inside the window: a button at 5..63 by 29..46 has its
    // middle at client (34, 37), which is screen (x1 + 37, y1 + 56).
    const Record b = of(OBJ_BUTTON).at(n - 1);
    return {x1 + 3 + (b.x1 + b.x2) / 2, y1 + 19 + (b.y1 + b.y2) / 2};
  }
};

// Walks the packed object list, in which a fixed header is followed by a tail of varying length.
// It must run while the window is open, since it reads the window's own memory.
Shown read_window(uint16_t h) {
  const TWINRECORD& w = WIN[h];
  Shown s;
  s.handle = h;
  s.x1 = w.X1, s.y1 = w.Y1, s.x2 = w.X2, s.y2 = w.Y2;
  s.title = w.TITLE.str();
  s.flags = w.FLAGS;
  s.activeobj = w.ACTIVEOBJ;
  // The condition makes sure a whole header still fits before it is read, so a list without an end
  // record stops at OBJSIZE.
  for (int32_t pos = 0; pos + OBJHEADER <= w.OBJSIZE;) {
    uint8_t* rec = w.OBJECTS + pos;
    const TOBJHEADER head = READOBJHEADER(rec);
    if (head.KIND == OBJ_END) break;
    Record r{head.KIND, head.X1, head.Y1, head.X2, head.Y2, head.FLAGS, {}, 0};
    // The tail is read in sequence from its start, so the order of the reads matters: a text line
    // holds its colour before its string, while buttons and bubble tips begin with the string.
    TTAILREADER t = READTAIL(rec);
    if (head.KIND == OBJ_BUTTON || head.KIND == OBJ_BUBBLEHELP) r.text = t.STRG().str();
    if (head.KIND == OBJ_TEXT) r.colour = static_cast<uint32_t>(t.LONGINT()), r.text = t.STRG().str();
    s.records.push_back(r);
    // Steps by the size the header states, not by what was read above, so kinds whose tail is not
    // decoded, such as icons, are passed over correctly.
    pos += OBJHEADER + head.TAILSIZE;
  }
  return s;
}

// The back procedure runs once per pass of the dialog's loop: the first
// call reads the dialog and lets the test script its answer.
Shown g_shown;
// Tells whether the current dialog has been read. The per-pass hooks also test it, because they
// run on passes before the dialog is up as well.
bool g_read = false;
std::function<void(const Shown&)> g_answer;
std::function<void()> g_every_pass;

// Takes no arguments, so it shares its state with the tests through the globals above. The title
// check keeps it from reading some other window that happens to be active.
void watch_dialog() {
  if (!g_read && ACTIVEWINDOW != 0 && WIN[ACTIVEWINDOW].TITLE == "Message") {
    // Set before the answer is called, so a later pass can't read the dialog or script its answer
    // a second time.
    g_read = true;
    g_shown = read_window(ACTIVEWINDOW);
    if (g_answer) g_answer(g_shown);
  }
  // Comes after the reading, so on the pass that first sees the dialog the hook already finds
  // g_shown filled and the answer's variables set.
  if (g_every_pass) g_every_pass();
}

// SDL_Event is a union whose members all begin with the type, so both assignments write the same
// field.
SDL_Event bubble_event() {
  SDL_Event e{};
  e.type = e.user.type = os::EVENT_BUBBLE;
  return e;
}

// Takes the event by value so that a temporary can be passed; SDL copies it into its queue. Unlike
// a script step it is queued at once, which lets a hook react during the running pass.
void push(SDL_Event e) { SDL_PushEvent(&e); }

// A 2 x 2 icon of 24 bits: the bitmap header with its sizes, then the pixels.
std::vector<uint8_t> small_icon() {
  // The buffer has 12 pixel bytes after the header. Header bytes that are not set below also hold
  // 0x80, so each size field has to be written in full.
  std::vector<uint8_t> b(BMPPIXELOFFSET + 2 * 2 * 3, 0x80);
  // Stores the low byte first: 2 becomes 02 00 00 00, replacing all four filler bytes.
  const auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(BMPWIDTHOFFSET, 2);
  put32(BMPHEIGHTOFFSET, 2);
  // The depth takes two bytes. Without clearing the second one the filler would make it 0x8018
  // instead of 24.
  b[BMPBITSOFFSET] = 24, b[BMPBITSOFFSET + 1] = 0;
  return b;
}

class Query : public DesktopScreen<640, 480> {
 protected:
  void SetUp() override {
    DesktopScreen::SetUp();
    TEXTCOLOR = gravlin::PACKRGB(10, 20, 30);
    BUBBLECOLOR = gravlin::PACKRGB(20, 20, 90);
    // Points into the vector's own storage, so icon_ must not change size while a test runs.
    // TearDown clears the pointer before the vector is destroyed.
    ICON_ASK = icon_.data();
    os::CURSORLOCKED = 0;
    THREAD_SCREENCHANGED = false;
    g_read = false;
    g_shown = {};
    g_answer = nullptr;
    g_every_pass = nullptr;
    // Added last, when the globals it uses have been reset from the previous test.
    ADDBACKPROC(watch_dialog);
  }
  void TearDown() override {
    REMOVEBACKPROC(watch_dialog);
    g_answer = nullptr;
    g_every_pass = nullptr;
    os::CURSORLOCKED = 0;
    ICON_ASK = nullptr;
    // Frees the object lists of windows a failed test left open. This has to happen before
    // reset_windows, while the table still shows which slots own a list. Slots count from 1, as
    // handle 0 means no window.
    for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
      if (WIN[h].USED && WIN[h].OBJECTS) os::HEAPFREE(WIN[h].OBJECTS);
    reset_windows();
  }

  // Runs a dialog: the pointer starts away from it, answer scripts the rest
  // once the dialog is up. Steps the answer left unused are pumped away.
  int ask(const std::function<int()>& dialog, std::function<void(const Shown&)> answer) {
    // Cleared for each dialog, so one test can run several in a row and each is read afresh.
    g_read = false;
    g_answer = std::move(answer);
    script.step({motion(1, 1)});
    int result = -1;
    // A stalled pump is reported as a test failure, with the phase it happened in, and the
    // clean-up below still runs. The result then stays -1, which is no dialog's answer.
    try {
      result = dialog();
    } catch (const PumpStalled& e) {
      ADD_FAILURE() << e.what() << (g_read ? " after the dialog was read" : " before the dialog was read");
    }
    EXPECT_TRUE(g_read) << "the dialog waited";
    EXPECT_FALSE(WIN[g_shown.handle].USED) << "its window is closed";
    // The answer usually refers to local variables of the calling test, so it must not outlive
    // this call.
    g_answer = nullptr;
    while (script.steps_left() > 0) os::PROCESSMESSAGES();
    // Done after the leftover steps have been pumped, because those can change the input state
    // too.
    reset_input_state();
    return result;
  }

  // Press and release are separate steps, so the dialog sees the button held before it sees it let
  // go.
  void click(Point p) {
    script.step({motion(p.x, p.y), button_down(1, p.x, p.y)}).step({button_up(1, p.x, p.y)}).step({motion(p.x, p.y)});
  }
  void quit() { script.step({quit_event()}); }

  // Measuring can leave another font active and starts from whichever one is, so font 0 is
  // selected first. The caller is left with font 0 active.
  static int32_t text_width(const std::string& s) {
    ACTIVEFONT = 0;
    return XFGETTEXTLENGTH(s);
  }

  EventScript script;
  TestClock clock{1000};
  std::vector<uint8_t> icon_ = small_icon();
};

// Turns the yes/no result into 1 or 0, so that QUERY fits the same tables as the dialogs with
// numbered answers, and -1 stays free for a dialog that failed.
int query(const std::string& t) { return QUERY(t) ? 1 : 0; }

// ----------------------------------------------------------------- layout

TEST_F(Query, LaysOutItsTextAndButtonsInAWindowThatHoldsThem) {
  // The two semicolons in a row produce an empty third line, which still takes its 15 rows: 57 + 4
  // * 15 gives the height of 117.
  const std::string example =
      "There was error making new directory. You probably;used characters unsupported by this operating "
      "system.;;Do you want to enter new directory name ?";
  std::string twenty;
  for (int i = 1; i <= 20; ++i) twenty += "Line " + std::to_string(i) + ";";
  struct Button {
    const char* label;
    int32_t from, to;  // from half the window's width
  };
  // In the narrowest window the first button starts at client column 5 in each set: 131 div 2 is
  // 65, and 65 - 60 = 5; likewise 99 - 94, 132 - 127 and 100 - 95.
  const std::vector<Button> yesno = {{"Yes", -60, -2}, {"No", 2, 60}};
  const std::vector<Button> yesnocancel = {{"Yes", -94, -34}, {"No", -30, 30}, {"Cancel", 34, 94}};
  const std::vector<Button> four = {{"Yes", -127, -67}, {"No", -62, -2}, {"No to all", 2, 62}, {"Cancel", 67, 127}};
  const std::vector<Button> three = {{"A", -95, -35}, {"B", -30, 30}, {"C", 35, 95}};
  struct Case {
    const char* name;
    std::function<int()> dialog;
    int32_t width;  // 0: the widest line + 55
    int32_t height;
    std::vector<std::string> lines;
    int32_t text_y;  // of the first line; 15 rows apart
    bool plain_colour;  // colour 0, else TEXTCOLOR
    int32_t button_y1, button_y2;
    std::vector<Button> buttons;
  };
  const Case cases[] = {
      {"four lines, the third empty", [&] { return query(example); }, 0, 117,
       {"There was error making new directory. You probably", "used characters unsupported by this operating system.",
        "", "Do you want to enter new directory name ?"},
       12, false, 74, 91, yesno},
      {"one short line: the button row's width", [] { return query("Delete?"); }, 131, 72, {"Delete?"}, 12, false, 29,
       46, yesno},
      {"a last ';' adds no line", [] { return query("First;Second;"); }, 131, 87, {"First", "Second"}, 12, false, 44,
       61, yesno},
      {"more than 16 lines show the first 16", [&] { return query(twenty); }, 131, 57 + 15 * 16,
       {"Line 1", "Line 2", "Line 3", "Line 4", "Line 5", "Line 6", "Line 7", "Line 8", "Line 9", "Line 10", "Line 11",
        "Line 12", "Line 13", "Line 14", "Line 15", "Line 16"},
       12, false, 14 + 15 * 16, 31 + 15 * 16, yesno},
      {"QUERY2 keeps ';' on its one line", [] { return QUERY2("Save changes; or keep the old file as it is?"); }, 0,
       74, {"Save changes; or keep the old file as it is?"}, 13, true, 31, 48, yesnocancel},
      {"QUERY2, short", [] { return QUERY2("Save?"); }, 199, 74, {"Save?"}, 13, true, 31, 48, yesnocancel},
      {"QUERY3, short", [] { return QUERY3("Replace?"); }, 265, 74, {"Replace?"}, 13, true, 31, 48, four},
      {"QUERY4, short", [] { return QUERY4("Pick;one", "A", "B", "C"); }, 201, 87, {"Pick", "one"}, 12, false, 44, 61,
       three},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer doesn't matter here. The dialog is read before the quit is scripted, so the
    // layout is complete in g_shown when ask returns.
    ask(c.dialog, [&](const Shown&) { quit(); });
    const Shown& s = g_shown;
    int32_t widest = 0;
    for (const std::string& l : c.lines) widest = std::max(widest, text_width(l));
    const int32_t width = c.width != 0 ? c.width : widest + 55;
    // Checks the table itself: a fixed width must be at least the widest line + 55, so 131 is
    // right only for text up to 76 wide. A longer text would need the width 0 entry.
    ASSERT_GT(width, widest + 54) << "the expected width must hold the text";
    EXPECT_EQ(s.width(), width);
    EXPECT_EQ(s.height(), c.height);
    EXPECT_EQ(s.title, "Message");
    EXPECT_EQ(s.flags, 0u) << "no close button";
    EXPECT_EQ(s.activeobj, 0) << "no button has the focus";
    int32_t x1, y1, x2, y2;
    CENTERWINDOW(width, c.height, x1, y1, x2, y2);
    EXPECT_EQ(s.x1, x1);
    EXPECT_EQ(s.y1, y1);

    const std::vector<Record> buttons = s.of(OBJ_BUTTON);
    ASSERT_EQ(buttons.size(), c.buttons.size());
    // Rounds down as the expected positions do: for width 131 the half is 65, and "No" spans 67 to
    // 125.
    const int32_t half = width / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
      SCOPED_TRACE(c.buttons[i].label);
      EXPECT_EQ(s.records[i].kind, OBJ_BUTTON) << "the buttons come first, numbered from 1";
      EXPECT_EQ(buttons[i].text, c.buttons[i].label);
      EXPECT_EQ(buttons[i].x1, half + c.buttons[i].from);
      EXPECT_EQ(buttons[i].x2, half + c.buttons[i].to);
      EXPECT_EQ(buttons[i].y1, c.button_y1);
      EXPECT_EQ(buttons[i].y2, c.button_y2);
      EXPECT_EQ(buttons[i].flags, 0);
      // Inside the window: the client starts 3 pixels in.
      EXPECT_GE(s.x1 + 3 + buttons[i].x1, s.x1);
      EXPECT_LE(s.x1 + 3 + buttons[i].x2, s.x2);
    }
    const std::vector<Record> texts = s.of(OBJ_TEXT);
    ASSERT_EQ(texts.size(), c.lines.size());
    // Empty lines have a record as well, so the index i gives the row directly.
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, c.lines[i]);
      EXPECT_EQ(texts[i].x1, 40);
      EXPECT_EQ(texts[i].y1, c.text_y + 15 * static_cast<int32_t>(i));
      EXPECT_EQ(texts[i].colour, c.plain_colour ? 0u : TEXTCOLOR);
    }
    const std::vector<Record> icons = s.of(OBJ_ICON);
    ASSERT_EQ(icons.size(), 1u);
    // Corners are inclusive, so an icon 2 pixels wide that starts at 5 ends at 6.
    EXPECT_EQ(icons[0].x1, 5);
    EXPECT_EQ(icons[0].y1, 5);
    EXPECT_EQ(icons[0].x2, 6) << "ICON_ASK's own size";
    EXPECT_TRUE(s.of(OBJ_BUBBLEHELP).empty());
  }
}

// ---------------------------------------------------------------- answers

TEST_F(Query, AClickOnAButtonIsItsAnswer) {
  struct Case {
    const char* name;
    std::function<int()> dialog;
    int button;
    int answer;
  };
  const auto q2 = [] { return QUERY2("Save?"); };
  const auto q3 = [] { return QUERY3("Replace?"); };
  const auto q4 = [] { return QUERY4("Pick", "Left", "Middle", "Right"); };
  const auto q = [] { return query("Delete?"); };
  const Case cases[] = {
      {"QUERY Yes", q, 1, 1},    {"QUERY No", q, 2, 0},         {"QUERY2 Yes", q2, 1, 1},   {"QUERY2 No", q2, 2, 2},
      {"QUERY2 Cancel", q2, 3, 3}, {"QUERY3 Yes", q3, 1, 1},     {"QUERY3 No", q3, 2, 2},    {"QUERY3 No to all", q3, 3, 3},
      {"QUERY3 Cancel", q3, 4, 4}, {"QUERY4 first", q4, 1, 1},   {"QUERY4 second", q4, 2, 2}, {"QUERY4 third", q4, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ask(c.dialog, [&](const Shown& s) { click(s.button(c.button)); }), c.answer);
  }
}

TEST_F(Query, APressOffTheButtonsOrReleasedOffOneChoosesNothing) {
  const int answer = ask([] { return QUERY2("Save?"); }, [&](const Shown& s) {
    const Point yes = s.button(1), cancel = s.button(3);
    // The dialog is 74 high, so this is row y1 + 68, just under the buttons, whose last row is y1
    // + 19 + 48 = y1 + 67.
    click({s.x1 + 10, s.y2 - 5});  // the client beside the buttons
    // Pressed on Yes, dragged while held to row y1 + 30, above the buttons' first row y1 + 50, and
    // let go there. Had this counted, the answer would be 1 and not the 3 of the last click.
    script.step({motion(yes.x, yes.y), button_down(1)}).step({motion(yes.x, s.y1 + 30)}).step({button_up(1)});
    click(cancel);
  });
  EXPECT_EQ(answer, 3);
}

TEST_F(Query, AnswerKeysWorkWithOrWithoutShiftAndOtherKeysChooseNothing) {
  struct Case {
    const char* name;
    std::function<int()> dialog;
    std::vector<SDL_Event> keys;  // one per pass
    int answer;
  };
  const auto q = [] { return query("Delete?"); };
  const auto q2 = [] { return QUERY2("Save?"); };
  const auto q3 = [] { return QUERY3("Replace?"); };
  const SDL_Event esc = key_down(SDLK_ESCAPE), ret = key_down(SDLK_RETURN);
  const Case cases[] = {
      {"y", q, {key_down(SDLK_y)}, 1},
      {"Shift+Y", q, {key_down(SDLK_y, KMOD_LSHIFT, 'Y')}, 1},
      {"n", q, {key_down(SDLK_n)}, 0},
      {"Return and other keys do nothing, Escape is No", q, {ret, key_down(SDLK_x), esc}, 0},
      {"QUERY2 y", q2, {key_down(SDLK_y)}, 1},
      {"QUERY2 n", q2, {key_down(SDLK_n)}, 2},
      {"QUERY2 Shift+C", q2, {ret, key_down(SDLK_c, KMOD_RSHIFT, 'C')}, 3},
      {"QUERY2 Escape is Cancel", q2, {esc}, 3},
      {"QUERY2 has no a", q2, {key_down(SDLK_a), key_down(SDLK_n)}, 2},
      {"QUERY3 y", q3, {key_down(SDLK_y)}, 1},
      {"QUERY3 n", q3, {ret, key_down(SDLK_n)}, 2},
      {"QUERY3 a", q3, {key_down(SDLK_a)}, 3},
      {"QUERY3 c", q3, {key_down(SDLK_c)}, 4},
      {"QUERY3 Escape is Cancel", q3, {esc}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int answer = ask(c.dialog, [&](const Shown&) {
      // Each key gets its own step, so a key that should do nothing is handled before the one that
      // answers, and a wrong reaction to it would show.
      for (const SDL_Event& k : c.keys) script.step({k});
    });
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(Query, Query4IgnoresKeysAndLeavesNoneBehind) {
  // Starts as true, so the final check fails unless the dialog really returned and the queue was
  // asked.
  bool waiting_after_keys = true;
  const auto dialog = [&] {
    const int answer = QUERY4("Pick", "Yes", "No", "Cancel");
    // Asked inside the dialog function, before ask pumps the remaining steps and resets the input
    // state, which could hide a key left behind.
    waiting_after_keys = os::ISKEYPRESSED();
    return answer;
  };
  const int answer = ask(dialog, [&](const Shown& s) {
    for (SDLKey k : {SDLK_y, SDLK_n, SDLK_c, SDLK_RETURN, SDLK_ESCAPE}) script.step({key_down(k)});
    click(s.button(2));
  });
  EXPECT_EQ(answer, 2);
  EXPECT_FALSE(waiting_after_keys);
}

// ------------------------------------------------- QUERY4's labels and tips

TEST_F(Query, Query4DisabledFirstButtonCannotBeChosenAndExplainsItselfInABubble) {
  PresentRecorder presents;
  // Kept outside the answer because the expected bubble positions are worked out from them after
  // the dialog has ended.
  Point tip_at{}, drop_at{};
  const int answer = ask([] { return QUERY4("Pick one", "#Keep;Cannot keep it now", "Drop;Throw it away", "Later"); },
                         [&](const Shown& s) {
                           const Point keep = s.button(1), drop = s.button(2);
                           tip_at = keep, drop_at = drop;
                           click(keep);
                           // The pointer rests on it until the bubble is due, then
                           // moves on, which closes the bubble.
                           script.step({motion(keep.x, keep.y), bubble_event()}).step({motion(drop.x, drop.y)});
                           click(drop);
                         });
  EXPECT_EQ(answer, 2) << "the press on the disabled button chose nothing";

  const std::vector<Record> buttons = g_shown.of(OBJ_BUTTON);
  ASSERT_EQ(buttons.size(), 3u);
  // The leading '#' disables the button and is not part of its label; the text after ';' goes into
  // a separate bubble record.
  EXPECT_EQ(buttons[0].text, "Keep");
  EXPECT_EQ(buttons[0].flags, OF_DISABLED);
  EXPECT_EQ(buttons[1].text, "Drop");
  EXPECT_EQ(buttons[1].flags, 0);
  EXPECT_EQ(buttons[2].text, "Later");
  const std::vector<Record> tips = g_shown.of(OBJ_BUBBLEHELP);
  ASSERT_EQ(tips.size(), 2u) << "a label without ';' has no tip";
  EXPECT_EQ(tips[0].text, "Cannot keep it now");
  EXPECT_EQ(tips[1].text, "Throw it away");
  // The first two buttons are the ones with tips, so tip i belongs to button i. Each tip covers
  // exactly its button's rectangle.
  for (size_t i = 0; i < tips.size(); ++i) {
    EXPECT_EQ(tips[i].x1, buttons[i].x1);
    EXPECT_EQ(tips[i].y1, buttons[i].y1);
    EXPECT_EQ(tips[i].x2, buttons[i].x2);
    EXPECT_EQ(tips[i].y2, buttons[i].y2);
  }
  // Moving onto the second button closed the first bubble and showed the
  // second one's; the press there closed that and still counts.
  const Presented keep_tip{tip_at.x, tip_at.y + 16, text_width("Cannot keep it now") + 13, 20};
  // A bubble opens 16 rows below the pointer, is 20 high and 13 wider than its text.
  const Presented drop_tip{drop_at.x, drop_at.y + 16, text_width("Throw it away") + 13, 20};
  EXPECT_EQ(std::count(presents.shown().begin(), presents.shown().end(), keep_tip), 2) << "shown and put back";
  EXPECT_EQ(std::count(presents.shown().begin(), presents.shown().end(), drop_tip), 2) << "shown and put back";
}

TEST_F(Query, TheBubbleComesAfterThePointerRestsForFourHeartbeats) {
  for (const bool moving : {false, true}) {
    SCOPED_TRACE(moving ? "moving" : "resting");
    // The value -1 means no bubble has come yet, which is also the expected result while the
    // pointer moves.
    int ticks = 0, ticks_before_bubble = -1;
    Point rest{};
    // Every pass stands for one heartbeat; a moving pointer starts the rest
    // anew. A bubble, or enough heartbeats without one, ends the dialog.
    g_every_pass = [&] {
      if (!g_read) return;
      if (THREAD_SCREENCHANGED) {
        // Keeps the count of the first sighting, as later passes may find the flag still set.
        if (ticks_before_bubble < 0) ticks_before_bubble = ticks;
        push(quit_event());
        return;
      }
      // Gives up after 12 heartbeats, about twice the longest accepted wait, so the moving case
      // ends too.
      if (++ticks > 12) {
        push(quit_event());
        return;
      }
      // Alternates between rest.x + 1 and rest.x, so the position differs from one pass to the
      // next.
      if (moving) push(motion(rest.x + ticks % 2, rest.y));
      // Calls the timer routine directly, so the test counts heartbeats exactly and doesn't wait
      // for real time.
      os::CoreTimer(os::HEARTBEAT_MS, nullptr);
    };
    const int answer = ask([] { return QUERY4("Pick one", "#Keep;Cannot keep it now", "Drop", "Later"); },
                           [&](const Shown& s) {
                             rest = s.button(1);
                             push(motion(rest.x, rest.y));
                             // Twenty steps outlast the 13 passes the hook counts, so the script
                             // doesn't run dry during the wait. They repeat the same position and
                             // so add no movement of their own.
                             for (int i = 0; i < 20; ++i) script.step({motion(rest.x, rest.y)});
                           });
    // The hook refers to variables of this loop pass and must be removed before they go out of
    // scope.
    g_every_pass = nullptr;
    EXPECT_EQ(answer, 3) << "ended by the quit request";
    if (moving) {
      EXPECT_EQ(ticks_before_bubble, -1) << "no bubble while the pointer moves";
    } else {
      // At least four heartbeats must have been sent before the bubble is seen. The upper limit
      // leaves two more passes for it to travel through the event queue.
      EXPECT_GE(ticks_before_bubble, 4);
      EXPECT_LE(ticks_before_bubble, 6);
    }
  }
}

// -------------------------------------------------------------- quitting

TEST_F(Query, AQuitRequestEndsEveryDialogWithItsNoOrCancelAnswer) {
  struct Case {
    const char* name;
    std::function<int()> dialog;
    int answer;
  };
  const Case cases[] = {
      {"QUERY: No", [] { return query("Delete?"); }, 0},
      {"QUERY2: Cancel", [] { return QUERY2("Save?"); }, 3},
      {"QUERY3: Cancel", [] { return QUERY3("Replace?"); }, 4},
      {"QUERY4: the third", [] { return QUERY4("Pick", "A", "B", "C"); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Locks the pointer shape before each dialog, so that each has a lock to release.
    os::SETCURSOR_LOCK();
    EXPECT_EQ(ask(c.dialog, [&](const Shown&) { quit(); }), c.answer);
    // The shape it found was 0, so the lock it released stays released.
    EXPECT_EQ(os::CURSORLOCKED, 0);
  }
}

TEST_F(Query, ShowsTheNormalPointerAndGivesBackALockedShape) {
  // Shapes need a video surface of SDL's to be shown on.
  ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr);
  {
    // A 16 x 16 cursor has one bit per pixel in each array: 16 * 16 / 8 = 32 bytes.
    uint8_t data[32] = {}, mask[32] = {};
    SDL_Cursor* probe = SDL_CreateCursor(data, mask, 16, 16, 0, 0);
    if (probe == nullptr) GTEST_SKIP() << "this SDL library makes no cursors on this video driver";
    SDL_FreeCursor(probe);
  }
  os::CURSORSHAPES = 1;
  // The shape is chosen first and locked afterwards, giving the dialog both a shape and a lock to
  // restore.
  os::SETCURSOR(3);
  os::SETCURSOR_LOCK();
  // The starting values 0 and -1 differ from the expected 1 and 0, so a hook that never ran would
  // fail the checks.
  uint32_t during = 0;
  int32_t locked_during = -1;
  g_every_pass = [&] { during = os::ACTIVECURSOR, locked_during = os::CURSORLOCKED; };
  EXPECT_EQ(ask([] { return query("Delete?"); }, [&](const Shown&) { quit(); }), 0);
  g_every_pass = nullptr;
  EXPECT_EQ(during, 1u);
  EXPECT_EQ(locked_during, 0);
  EXPECT_EQ(os::ACTIVECURSOR, 3u);
  EXPECT_EQ(os::CURSORLOCKED, 1);
  // The lock is undone before the last SETCURSOR, so that it doesn't hold the shape in place.
  os::CURSORLOCKED = 0;
  os::CURSORSHAPES = 0;
  os::SETCURSOR(1);  // gives back what was made
  // Restarting the video subsystem drops the mode set at the top, and later tests find the
  // subsystem running again.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(Query, ADialogWhoseWindowTheProgramClosesEndsWithItsCancelAnswer) {
  g_every_pass = [] {
    if (!g_read) return;
    // A copy is passed, so g_shown.handle stays intact for ask's check that the slot is free.
    uint16_t h = g_shown.handle;
    CLOSEWINDOW(h);
  };
  // With no answer function nothing is scripted after the first pointer move, so the 3 comes from
  // the closed window and not from a click, key or quit request.
  EXPECT_EQ(ask([] { return QUERY2("Save?"); }, nullptr), 3);
  g_every_pass = nullptr;
}

TEST_F(Query, WithEveryWindowSlotTakenADialogAnswersNoOrCancelAtOnce) {
  // Fills the table so that no slot is left for the dialog. The calls below don't go through ask,
  // which would report a dialog that never waited as a failure.
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) put_window(h, 0, 0, 10, 10, static_cast<uint8_t>(h));
  EXPECT_FALSE(QUERY("Delete?"));
  EXPECT_EQ(QUERY3("Replace?"), 4);
  EXPECT_EQ(script.steps_left(), 0u);
  EXPECT_FALSE(g_read) << "nothing waited";
}

}  // namespace

// The application layer on the dummy driver: values and callbacks, focus
// order, menus by keys, the text area's editing with undo and redo on a large
// text, layout at several sizes, and closing with a hook that may refuse.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "desktop/engine/engine.h"
#include "gravlin/gravlin.h"
#include "os/os.h"
#include "os/utf8.h"
#include "tests/support/input.h"

namespace {

using namespace movrala;
using namespace testsupport;

bool desktop_key_hook_installed() { return desktop::MENU_KEY_CALLBACK != nullptr; }

KeyEvent typed(char c) { return {static_cast<uint32_t>(c), mod::None, static_cast<uint32_t>(c)}; }
KeyEvent press(uint32_t k, uint32_t m = mod::None) { return {k, m, 0}; }

class Layer : public ::testing::Test {
 protected:
  Application app{{.title = "Test", .width = 400, .height = 300, .resizable = true, .depth = 16}};
  Window& win = app.main_window();
};

TEST_F(Layer, OpensAtTheSizeAndDepthAsked) {
  ASSERT_TRUE(app.ok());
  EXPECT_EQ(app.screen_width(), 400);
  EXPECT_EQ(app.screen_height(), 300);
  EXPECT_EQ(win.width(), 400);
  EXPECT_EQ(win.height(), 300);
}

TEST_F(Layer, TabAndShiftTabGoThroughEveryFocusableWidgetInOrder) {
  auto& a = win.content().add<Field>();
  win.content().add<Label>("not focusable");
  auto& b = win.content().add<Button>("B");
  auto& c = win.content().add<List>();
  auto& d = win.content().add<CheckBox>("D");
  d.set_enabled(false);
  const std::vector<Widget*> forward{&a, &b, &c, &a};
  for (Widget* w : forward) {
    win.handle_key(press(key::Tab));
    EXPECT_EQ(win.focus_widget(), w);
  }
  win.handle_key(press(key::Tab, mod::Shift));
  EXPECT_EQ(win.focus_widget(), &c);
}

TEST_F(Layer, WidgetsOwnTheirValuesAndReportChanges) {
  int clicks = 0;
  bool checked = false;
  long long age = 0;
  auto& button = win.content().add<Button>("Go", [&] { ++clicks; });
  auto& box = win.content().add<CheckBox>("Check");
  box.on_change([&](bool on) { checked = on; });
  auto& field = win.content().add<IntField>(5, 0, 150);
  field.on_value([&](long long v) { age = v; });
  auto& slider = win.content().add<Slider>(50, 0, 100);

  button.focus();
  win.handle_key(press(key::Space));
  win.handle_key(press(key::Return));
  EXPECT_EQ(clicks, 2);
  box.focus();
  win.handle_key(press(key::Space));
  EXPECT_TRUE(checked && box.checked());

  field.focus();
  win.handle_key(typed('2'));  // "52"
  EXPECT_EQ(age, 52);
  win.handle_key(typed('0'));  // "520": out of range, the value stays
  EXPECT_TRUE(field.invalid());
  EXPECT_EQ(field.value(), 52);
  win.handle_key(typed('x'));  // not a digit: not taken
  EXPECT_EQ(field.text(), "520");

  slider.focus();
  for (uint32_t k : {key::Right, key::Right, key::Left, key::End}) win.handle_key(press(k));
  EXPECT_EQ(slider.value(), 100);
}

TEST_F(Layer, ListKeyboardSelectionSingleAndMultiple) {
  auto& list = win.content().add<List>(List::Selection::Multiple);
  list.set_rows({"a", "b", "c", "d"});
  list.focus();
  win.handle_key(press(key::Down));        // a
  win.handle_key(press(key::Down, mod::Shift));  // a, b
  win.handle_key(press(key::Down, mod::Shift));  // a, b, c
  EXPECT_EQ(list.selection(), (std::vector<int>{0, 1, 2}));
  win.handle_key(press(key::End));
  EXPECT_EQ(list.selection(), (std::vector<int>{3}));
  EXPECT_EQ(list.current(), 3);
}

TEST_F(Layer, MenuShortcutsRunTheirItemsAndCheckItemsFlip) {
  int saved = 0;
  bool wrap = true;
  Menu& file = win.menu_bar().add_menu("&File");
  file.add("&Save", [&] { ++saved; }, "Ctrl+S");
  MenuItem& off = file.add("&Never", [&] { ++saved; }, "Ctrl+N");
  off.enabled = false;
  MenuItem& check = win.menu_bar().add_menu("&View").add_check("&Wrap", true, [&](bool on) { wrap = on; });
  check.shortcut = Shortcut::parse("Ctrl+W");
  win.handle_key(press(key::letter('s'), mod::Ctrl));
  win.handle_key(press(key::letter('n'), mod::Ctrl));
  win.handle_key(press(key::letter('w'), mod::Ctrl));
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(wrap);
  EXPECT_FALSE(check.checked);
  EXPECT_EQ(Shortcut::parse("Ctrl+Shift+F3").text(), "Ctrl+Shift+F3");
}

TEST_F(Layer, TextAreaEditingTableWithUndoAndRedo) {
  auto& t = win.content().add<TextArea>();
  t.focus();
  struct Step {
    std::vector<KeyEvent> keys;
    std::string text;
  };
  const Step steps[] = {
      {{typed('a'), typed('b'), press(key::Return), typed('c')}, "ab\nc"},
      {{press(key::Up), press(key::End), typed('!')}, "ab!\nc"},
      {{press(key::Home, mod::Ctrl), press(key::Right, mod::Shift), press(key::Delete)}, "b!\nc"},
      {{press(key::letter('z'), mod::Ctrl)}, "ab!\nc"},
      {{press(key::letter('z'), mod::Ctrl)}, "ab\nc"},
      {{press(key::letter('y'), mod::Ctrl)}, "ab!\nc"},
      {{press(key::End, mod::Ctrl), press(key::Backspace), press(key::Backspace)}, "ab!"},
  };
  for (const Step& s : steps) {
    for (const KeyEvent& k : s.keys) win.handle_key(k);
    EXPECT_EQ(t.text(), s.text);
  }
}

TEST_F(Layer, TextAreaHoldsAMebibyteWithLineBreaks) {
  std::string big;
  while (big.size() < (1u << 20)) big += "line of the large text " + std::to_string(big.size()) + "\n";
  auto& t = win.content().add<TextArea>(big);
  t.set_wrap(false);
  EXPECT_EQ(t.row_count(), static_cast<int>(std::count(big.begin(), big.end(), '\n')) + 1);
  t.focus();
  win.handle_key(press(key::End, mod::Ctrl));
  win.handle_key(typed('Z'));
  EXPECT_EQ(t.text().size(), big.size() + 1);
  EXPECT_GT(t.top_row(), 1000);  // scrolled to the end
  app.refresh();                  // drawn at the end of a mebibyte
  win.handle_key(press(key::letter('z'), mod::Ctrl));
  EXPECT_EQ(t.text(), big);
}

TEST_F(Layer, LayoutFollowsTheWindowSize) {
  auto& field = win.content().add<Field>();
  auto& area = win.content().add_stretched<TextArea>(1);
  auto& row = win.content().add<Row>();
  auto& ok = row.add<Button>("OK");
  for (auto [w, h] : {std::pair{400, 300}, {640, 480}, {320, 200}}) {
    app.resize(w, h);
    app.refresh();
    EXPECT_EQ(field.rect().w, w - 2 * Margin);
    EXPECT_EQ(area.rect().y, field.rect().y + field.rect().h + Spacing);
    EXPECT_EQ(ok.rect().y + ok.rect().h, h - Margin);  // the row ends at the bottom margin
  }
}

TEST_F(Layer, AQuitRequestAsksTheHookWhichMayRefuse) {
  int asked = 0;
  bool allow = false;
  win.on_close([&] { return ++asked, allow; });
  EventScript script;
  script.step({quit_event()});
  EXPECT_TRUE(app.step());  // refused: the program goes on
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(os::APPQUIT, 0) << "the request was taken, not left to answer the next question";
  allow = true;
  script.step({quit_event()});
  EXPECT_FALSE(app.step());
  EXPECT_EQ(asked, 2);
}

TEST_F(Layer, AnInnerWindowClosedByItsOwnCallbackGoesSafely) {
  Window& inner = app.open_window("Inner", 200, 100);
  bool refuse = true;
  inner.on_close([&] { return !refuse; });
  auto& b = inner.content().add<Button>("Close", [&] { inner.close(); });
  b.focus();
  inner.handle_key(press(key::Space));  // refused
  EXPECT_NE(inner.handle(), 0);
  refuse = false;
  inner.handle_key(press(key::Space));  // the window goes while its button's action runs
  app.refresh();
  EventScript script;
  script.step({motion(1, 1)});
  EXPECT_TRUE(app.step());
}

}  // namespace

namespace {

SDL_Event key_with(SDLKey k, Uint16 ch = 0, SDLMod m = KMOD_NONE) { return key_down(k, m, ch); }

// The dialogs and menus run their own loops on the pump: scripted keys answer them.
TEST_F(Layer, QuestionsAreAnsweredByKeysAndAQuitRequestCancelsWithoutBeingLost) {
  EventScript script;
  script.step({key_with(SDLK_y, 'y')});
  EXPECT_EQ(ask("Really?"), Answer::Yes);
  script.step({key_with(SDLK_n, 'n')});
  EXPECT_EQ(ask("Really?", Buttons::YesNoCancel), Answer::No);

  int asked = 0;
  win.on_close([&] { return ++asked, false; });
  script.step({quit_event()});
  EXPECT_EQ(ask("Save first?", Buttons::YesNoCancel), Answer::Cancel);
  EXPECT_EQ(asked, 0);
  script.step({motion(5, 5)});
  EXPECT_TRUE(app.step()) << "the hook refused";
  EXPECT_EQ(asked, 1) << "the quit request reached the loop after the question";
}

TEST_F(Layer, MenusRunByKeys) {
  std::vector<std::string> chosen;
  Menu& file = win.menu_bar().add_menu("&File");
  file.add("&New", [&] { chosen.push_back("new"); });
  file.add_separator();
  file.add("&Open", [&] { chosen.push_back("open"); });
  Menu& sub = file.add_submenu("&Recent");
  sub.add("&One", [&] { chosen.push_back("one"); });
  win.menu_bar().add_menu("&Edit").add("&Undo", [&] { chosen.push_back("undo"); });
  EventScript script;
  // F10 opens the first menu; the second item that can be chosen is Open.
  script.step({key_with(SDLK_F10)});
  script.step({key_with(SDLK_DOWN)}).step({key_with(SDLK_DOWN)}).step({key_with(SDLK_RETURN)});
  // Alt+E opens Edit.
  script.step({key_with(SDLK_e, 0, KMOD_LALT)});
  script.step({key_with(SDLK_DOWN)}).step({key_with(SDLK_RETURN)});
  // Items' mnemonic letters: R opens Recent, O there chooses One, N in File chooses New.
  script.step({key_with(SDLK_F10)}).step({key_with(SDLK_r, 'r')}).step({key_with(SDLK_o, 'o')});
  script.step({key_with(SDLK_f, 0, KMOD_LALT)}).step({key_with(SDLK_n, 'n')});
  // Escape closes a menu without a choice.
  script.step({key_with(SDLK_F10)}).step({key_with(SDLK_ESCAPE)});
  script.step({motion(1, 1)});
  while (script.steps_left() > 0) app.step();
  EXPECT_EQ(chosen, (std::vector<std::string>{"open", "undo", "one", "new"}));
  EXPECT_EQ(desktop_key_hook_installed(), false) << "the layer's key hook is installed only while its menus run";
}

// A mnemonic may be a letter of any script: matched case-blind against the
// character the key typed (its key symbol says nothing for most of them).
TEST_F(Layer, MnemonicsAreLettersOfAnyScriptMatchedByTheTypedCharacter) {
  std::vector<std::string> chosen;
  Menu& file = win.menu_bar().add_menu("&\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB");  // &Файл
  file.add("&\xC3\x84rger", [&] { chosen.push_back("Ärger"); });
  file.add("&\xD0\x96\xD1\x83\xD0\xBA", [&] { chosen.push_back("Жук"); });
  file.add("&Arm", [&] { chosen.push_back("Arm"); });
  EventScript script;
  const SDL_Event alt_ef = key_with(SDLK_UNKNOWN, 0x444, KMOD_LALT);  // Alt+ф opens Файл
  script.step({alt_ef}).step({key_with(SDLK_WORLD_68, 0xE4)});         // ä
  script.step({alt_ef}).step({key_with(SDLK_UNKNOWN, 0x416, KMOD_LSHIFT)});  // Ж, with Shift
  script.step({key_with(SDLK_F10)}).step({key_with(SDLK_UNKNOWN, 0x436)});   // ж
  script.step({key_with(SDLK_F10)}).step({key_with(SDLK_a, 'a')});
  script.step({key_with(SDLK_F10)}).step({key_with(SDLK_WORLD_70, 0xE6)}).step({key_with(SDLK_ESCAPE)});  // æ: none
  script.step({motion(1, 1)});
  while (script.steps_left() > 0) app.step();
  EXPECT_EQ(chosen, (std::vector<std::string>{"Ärger", "Жук", "Жук", "Arm"}));
}

TEST_F(Layer, TheTextAreaSelectsByMouse) {
  auto& t = win.content().add<TextArea>("first line\nsecond line");
  t.set_wrap(false);
  app.refresh();
  const Rect r = t.rect();
  EventScript script;
  // From the start of the first row to four glyphs into the second, held.
  script.step({motion(r.x + 5, r.y + 6), button_down(1, r.x + 5, r.y + 6)});
  script.step({motion(r.x + 30, r.y + 6 + TextArea::LineHeight)});
  script.step({button_up(1, r.x + 30, r.y + 6 + TextArea::LineHeight)});
  script.step({motion(r.x + 30, r.y + 6 + TextArea::LineHeight)});
  while (script.steps_left() > 0) app.step();
  EXPECT_TRUE(t.focused());
  EXPECT_EQ(t.selection().first, 0u);
  EXPECT_TRUE(t.selected_text().starts_with("first line\ns")) << t.selected_text();
}

}  // namespace

namespace {

TEST_F(Layer, ADropDownOpensFromTheKeyboardAndTakesTheChoice) {
  int told = -1;
  auto& d = win.content().add<DropDown>(std::vector<std::string>{"one", "two", "three"});
  d.on_change([&](int i) { told = i; });
  d.focus();
  EventScript script;
  script.step({key_with(SDLK_SPACE, ' ')});
  script.step({key_with(SDLK_DOWN)}).step({key_with(SDLK_DOWN)}).step({key_with(SDLK_DOWN)}).step({key_with(SDLK_RETURN)});
  script.step({motion(1, 1)});
  while (script.steps_left() > 0) app.step();
  EXPECT_EQ(d.selected(), 2);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(d.selected_text(), "three");
}

TEST_F(Layer, AnImageFromPixelsIsDrawnAtItsPlace) {
  const std::vector<Colour> pixels{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  auto& image = win.content().add_at<Image>({20, 30, 2, 2}, 2, 2, pixels);
  EXPECT_EQ(image.preferred().w, 2);
  app.refresh();
  for (int i = 0; i < 4; ++i) {
    uint8_t r, g, b;
    gravlin::UNPACKRGB(gravlin::GETPIXEL16(20 + i % 2, 30 + i / 2), r, g, b);
    const Colour want = pixels[static_cast<size_t>(i)];
    EXPECT_NEAR(r, want.r, 8) << i;
    EXPECT_NEAR(g, want.g, 8) << i;
    EXPECT_NEAR(b, want.b, 8) << i;
  }
}

}  // namespace

namespace {

TEST_F(Layer, ListSelectionByMouseWithControlAndShift) {
  auto& list = win.content().add<List>(List::Selection::Multiple);
  list.set_rows({"a", "b", "c", "d", "e"});
  app.refresh();
  const Rect r = list.rect();
  auto row_y = [&](int i) { return r.y + 2 + i * List::RowHeight + 4; };
  EventScript script;
  const int x = r.x + 10;
  script.step({motion(x, row_y(1)), button_down(1, x, row_y(1))}).step({button_up(1, x, row_y(1))});
  script.step({key_down(SDLK_LCTRL)});  // as SDL reports it: with the state before the press
  script.step({motion(x, row_y(3)), button_down(1, x, row_y(3))}).step({button_up(1, x, row_y(3))});
  script.step({key_up(SDLK_LCTRL)});
  script.step({key_down(SDLK_LSHIFT)});
  script.step({motion(x, row_y(4)), button_down(1, x, row_y(4))}).step({button_up(1, x, row_y(4))});
  script.step({key_up(SDLK_LSHIFT)});
  std::vector<std::vector<int>> seen;
  while (script.steps_left() > 0) {
    app.step();
    seen.push_back(list.selection());
  }
  EXPECT_EQ(seen[1], (std::vector<int>{1}));
  EXPECT_EQ(seen[4], (std::vector<int>{1, 3})) << "Ctrl adds a row";
  EXPECT_EQ(list.selection(), (std::vector<int>{3, 4})) << "Shift extends from the last row clicked";
}

}  // namespace

namespace {

// The wheel scrolls what lies under the pointer, focused or not.
TEST_F(Layer, TheWheelScrollsTheWidgetUnderThePointer) {
  auto& field = win.content().add<Field>();
  std::string text;
  for (int i = 0; i < 200; ++i) text += "row " + std::to_string(i) + "\n";
  auto& area = win.content().add_stretched<TextArea>(1, text);
  field.focus();
  app.refresh();
  const Rect r = area.rect();
  EventScript script;
  script.step({motion(r.x + 20, r.y + 20), button_down(5, r.x + 20, r.y + 20), button_up(5, r.x + 20, r.y + 20)});
  script.step({motion(r.x + 21, r.y + 20)});
  while (script.steps_left() > 0) app.step();
  EXPECT_EQ(area.top_row(), 3);
  EXPECT_EQ(win.focus_widget(), &field) << "the wheel does not move the focus";
}

// ------------------------------------------------------- UTF-8 editing

// The keys that type a UTF-8 text: one key per UTF-16 unit, as the platform
// sends them (a character beyond U+FFFF comes as its two halves).
std::vector<KeyEvent> typing(std::string_view s) {
  std::vector<KeyEvent> keys;
  for (int32_t i = 0; i < static_cast<int32_t>(s.size());) {
    const os::TUTF8CHAR c = os::UTF8DECODE(s, i);
    i += c.SIZE;
    const uint32_t key = c.CODE < 128 ? c.CODE : 0;
    if (c.CODE < 0x10000) {
      keys.push_back({key, mod::None, c.CODE});
    } else {
      keys.push_back({0, mod::None, 0xD800 + ((c.CODE - 0x10000) >> 10)});
      keys.push_back({0, mod::None, 0xDC00 + ((c.CODE - 0x10000) & 0x3FF)});
    }
  }
  return keys;
}

std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<KeyEvent> times(int n, KeyEvent k) { return std::vector<KeyEvent>(static_cast<size_t>(n), k); }

TEST_F(Layer, FieldEditsByWholeCharacters) {
  const KeyEvent left = press(key::Left), right = press(key::Right), shift_left = press(key::Left, mod::Shift),
                 back = press(key::Backspace), del = press(key::Delete), home = press(key::Home);
  const std::string accented = "e\xCC\x81";  // e and a combining acute: one letter
  struct Script {
    const char* what;
    std::vector<KeyEvent> keys;
    std::string value;
    size_t cursor;  // a byte offset
  };
  const std::vector<Script> scripts{
      {"typed", typing("Zoë"), "Zoë", 4},
      {"backspace", typing("Zoë") + std::vector{back}, "Zo", 2},
      {"left then backspace", typing("Zoë") + std::vector{left, back}, "Zë", 1},
      {"left then right", typing("Zoë") + std::vector{left, left, right}, "Zoë", 2},
      {"delete at the start", typing("Ωμέγα Жук") + std::vector{home, del}, "μέγα Жук", 0},
      {"selection replaced", typing("Ωμέγα Жук") + times(3, left) + times(2, shift_left) + typing("X"), "ΩμέγXЖук", 9},
      {"select all replaced", typing("Жук") + std::vector{press(key::letter('a'), mod::Ctrl)} + typing("ω"), "ω", 2},
      {"mark typed on its letter", typing(accented), accented, 3},
      {"backspace takes the mark's letter", typing("a" + accented) + std::vector{back}, "a", 1},
      {"left steps over the letter", typing(accented + "x") + std::vector{left, left, del}, "x", 0},
      {"right steps over the letter", typing(accented + "x") + std::vector{home, right, del}, accented, 3},
      {"surrogate pair", typing("a\xF0\x9D\x84\x9E" "b") + std::vector{left, back}, "ab", 1},
      {"lone low half", std::vector<KeyEvent>{{0, mod::None, 0xDC00}} + typing("z"), "z", 1},
  };
  for (const Script& s : scripts) {
    Field& f = win.content().add<Field>();
    for (const KeyEvent& k : s.keys) f.key(k);
    EXPECT_EQ(f.text(), s.value) << s.what;
    EXPECT_EQ(f.cursor(), s.cursor) << s.what;
  }
}

// Ctrl+Left/Right step by words, over whole letters; Shift extends the
// selection; a password steps to its ends.
TEST_F(Layer, WordStepsInFieldsAndTextAreas) {
  const KeyEvent home = press(key::Home), word_left = press(key::Left, mod::Ctrl),
                 word_right = press(key::Right, mod::Ctrl), take_left = press(key::Left, mod::Ctrl | mod::Shift),
                 take_right = press(key::Right, mod::Ctrl | mod::Shift);
  const std::string omega = "Ωμέγα Жук";  // Жук from byte 11
  const std::string marked = "e\xCC\x81t\xC3\xA9, zo\xCC\x88";  // "été, zö", é and ö of the first and last with marks; zö from byte 8
  struct Script {
    const char* what;
    std::string text;
    std::vector<KeyEvent> keys;
    size_t cursor;
    std::string selected;  // what typing replaces
  };
  const std::vector<Script> scripts{
      {"back to the last word", omega, {word_left}, 11, ""},
      {"back to the start", omega, {word_left, word_left, word_left}, 0, ""},
      {"on to the next word", omega, {home, word_right}, 11, ""},
      {"on to the end", omega, {home, word_right, word_right, word_right}, omega.size(), ""},
      {"the last word taken", omega, {take_left}, 11, "Жук"},
      {"the first word and its blank taken", omega, {home, take_right}, 11, "Ωμέγα "},
      {"taken further", omega, {take_left, take_left}, 0, omega},
      {"past punctuation, marks and all", marked, {home, word_right}, 8, ""},
      {"back over a marked letter", marked, {word_left, word_left}, 0, ""},
      {"a marked last word", marked, {take_left}, 8, "zo\xCC\x88"},
  };
  for (const Script& s : scripts) {
    Field& f = win.content().add<Field>(s.text);
    for (const KeyEvent& k : s.keys) f.key(k);
    EXPECT_EQ(f.cursor(), s.cursor) << "field: " << s.what;
    f.key(typing("#")[0]);  // replaces the selection, if any
    const size_t at = s.selected.empty() ? s.cursor : s.text.find(s.selected);
    EXPECT_EQ(f.text(), s.text.substr(0, at) + "#" + s.text.substr(at + s.selected.size())) << "field: " << s.what;

    auto& t = win.content().add<TextArea>(s.text);
    t.key(press(key::End, mod::Ctrl));
    for (const KeyEvent& k : s.keys) t.key(k);
    EXPECT_EQ(t.cursor(), s.cursor) << "text area: " << s.what;
    EXPECT_EQ(t.selected_text(), s.selected) << "text area: " << s.what;
  }
  // Across a line break in a text area.
  auto& t = win.content().add<TextArea>("Жук\nZoë");
  t.key(press(key::Home, mod::Ctrl));
  t.key(word_right);
  EXPECT_EQ(t.cursor(), std::string("Жук\n").size());
  t.key(take_left);
  EXPECT_EQ(t.selected_text(), "Жук\n");

  PasswordField& p = win.content().add<PasswordField>("ab cd");
  p.key(word_left);
  EXPECT_EQ(p.cursor(), 0u);
  p.key(word_right);
  EXPECT_EQ(p.cursor(), 5u);
}

// The field's pixels at its place on screen.
std::vector<uint32_t> pixels_of(const Rect& r) {
  std::vector<uint32_t> p;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) p.push_back(gravlin::GETPIXEL16(x, y));
  return p;
}

TEST_F(Layer, APasswordShowsOneMaskPerLetter) {
  const Rect at{10, 10, 120, 20}, four{10, 40, 120, 20}, five{10, 70, 120, 20};
  auto& secret = win.content().add_at<Field>(at, "Zoë" "e\xCC\x81");  // four letters in seven bytes
  secret.set_password(true);
  win.content().add_at<Field>(four, "****");
  win.content().add_at<Field>(five, "*****");
  app.refresh();
  const auto shown = pixels_of(at);
  EXPECT_EQ(shown, pixels_of(four));
  EXPECT_NE(shown, pixels_of(five));
}

TEST_F(Layer, TextIsMeasuredByCharactersAcrossLongPieces) {
  auto width = [&](const std::string& s) { return win.content().add<Label>(s).preferred().w - 2; };
  // A combining mark sits on its letter: it adds no advance of its own.
  EXPECT_EQ(width("e\xCC\x81"), width("e"));
  // 300 two-byte characters, longer than one piece the printer takes: a cut
  // between a character's bytes would measure two Latin-1 glyphs in its place.
  std::string many;
  for (int i = 0; i < 300; ++i) many += "ж";
  EXPECT_GT(width("ж"), 0);
  EXPECT_EQ(width(many), 300 * width("ж"));
}

TEST_F(Layer, TextAreaEditsByWholeCharactersWithUndo) {
  auto& t = win.content().add<TextArea>();
  const std::string accented = "e\xCC\x81";
  struct Step {
    std::vector<KeyEvent> keys;
    std::string text;
  };
  const std::vector<Step> steps{
      {typing("Жук") + std::vector{press(key::Return)} + typing("Zoë"), "Жук\nZoë"},
      {{press(key::Up), press(key::End), press(key::Backspace)}, "Жу\nZoë"},
      {{press(key::letter('z'), mod::Ctrl)}, "Жук\nZoë"},
      {{press(key::Home, mod::Ctrl), press(key::Right, mod::Shift), press(key::Delete)}, "ук\nZoë"},
      {std::vector{press(key::End, mod::Ctrl), press(key::Left), press(key::Left)} + typing(accented), "ук\nZe\xCC\x81oë"},
      {{press(key::Left), press(key::Delete)}, "ук\nZoë"},
      {{press(key::letter('z'), mod::Ctrl)}, "ук\nZe\xCC\x81oë"},
      {{press(key::letter('y'), mod::Ctrl), press(key::End, mod::Ctrl), press(key::Left, mod::Shift),
        press(key::Left, mod::Shift)}, "ук\nZoë"},
  };
  for (const Step& s : steps) {
    for (const KeyEvent& k : s.keys) t.key(k);
    EXPECT_EQ(t.text(), s.text);
  }
  EXPECT_EQ(t.selected_text(), "oë");
  t.select(t.text().size() - 1, 0);  // inside ë: the end moves to where ë starts
  EXPECT_EQ(t.selected_text(), "ук\nZo");
}

TEST_F(Layer, ClicksLandBetweenCharacters) {
  auto width = [&](const std::string& s) { return win.content().add<Label>(s).preferred().w - 2; };
  const int zo = width("Zo"), e = width("ë");
  ASSERT_GE(e, 4);
  // The text starts 4 pixels into either widget; a click in a character's
  // left half lands before it, in its right half after it.
  auto& field = win.content().add_at<Field>({10, 10, 200, 20}, "Zoë!");
  field.press(10 + 4 + zo + 1, 15, false);
  EXPECT_EQ(field.cursor(), 2u);
  field.press(10 + 4 + zo + e - 1, 15, false);
  EXPECT_EQ(field.cursor(), 4u);

  auto& area = win.content().add_at<TextArea>({10, 40, 300, 100}, "Ωμέγα Жук\nZoë!");
  const int second_row = 40 + 4 + TextArea::LineHeight + 2;
  area.press(10 + 4 + zo + 1, second_row, false);
  EXPECT_EQ(area.cursor(), std::string("Ωμέγα Жук\nZo").size());
  area.press(10 + 4 + zo + e - 1, second_row, false);
  EXPECT_EQ(area.cursor(), std::string("Ωμέγα Жук\nZoë").size());
  area.press(10 + 4 + 1, 40 + 4 + 2, true);  // a double click takes the word
  EXPECT_EQ(area.selected_text(), "Ωμέγα");
}

TEST_F(Layer, WrappedRowsBreakBetweenCharacters) {
  std::string text;
  for (int i = 0; i < 80; ++i) text += "ëж";
  auto& area = win.content().add_at<TextArea>({10, 10, 120, 200}, text);
  ASSERT_GT(area.row_count(), 2);
  for (int r = 0; r < area.row_count(); ++r) {
    area.key(press(key::End));
    EXPECT_EQ(area.cursor() % 2, 0u) << "row " << r << " ends inside a character";  // all are two bytes
    area.key(press(key::Down));
  }
}

}  // namespace

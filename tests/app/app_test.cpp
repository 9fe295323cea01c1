// The application layer on the dummy driver: values and callbacks, focus
// order, menus by keys, the text area's editing with undo and redo on a large
// text, layout at several sizes, and closing with a hook that may refuse.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "desktop/engine/engine.h"
#include "gravlin/gravlin.h"
#include "os/os.h"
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

}  // namespace

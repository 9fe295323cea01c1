// Typed menus: the items become the toolkit's menu lists only while a menu runs.
#include <deque>
#include <map>

#include "app/internal.h"
#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "os/os.h"
#include "os/utf8.h"

namespace movrala {

namespace {

// Turns typed menu items into the byte lists the toolkit executes, then turns the number it
// returns back into an item and runs that item's action. MenuBar::open() and Menu::popup() both
// lead to Menu::run(), which has Lists build the lists, installs the key hook, executes the menu
// and passes the chosen item to its owner's choose(). A keyboard shortcut takes a shorter path:
// run_shortcut() finds the item and calls choose() without showing a menu. The pointer `running`
// lets the plain hook function reach the lists of the menu now on screen, so it must be set before
// the menu executes and put back after.
constexpr const char* MODNAMES[] = {"Ctrl+", "Shift+", "Alt+"};
// Parallel to MODNAMES: index i of one belongs to index i of the other, and parse() and text()
// loop over both with the fixed count 3.
constexpr uint32_t MODBITS[] = {mod::Ctrl, mod::Shift, mod::Alt};

struct KeyName {
  uint32_t key;
  const char* name;
};
// Read in both directions, by name in parse() and by key in text(), so a name added here works for
// both.
constexpr KeyName KEYNAMES[] = {
    {key::Backspace, "Backspace"}, {key::Tab, "Tab"},     {key::Return, "Return"},   {key::Escape, "Escape"},
    {key::Space, "Space"},         {key::Delete, "Delete"}, {key::Up, "Up"},          {key::Down, "Down"},
    {key::Left, "Left"},           {key::Right, "Right"},   {key::Insert, "Insert"}, {key::Home, "Home"},
    {key::End, "End"},             {key::PageUp, "PageUp"}, {key::PageDown, "PageDown"},
};

// Where the character at i of s ends.
size_t char_end(std::string_view s, size_t i) { return static_cast<size_t>(os::UTF8NEXT(s, static_cast<int32_t>(i))); }

// Drops the '&' marks so that a title is measured by what is seen: "Cu&t" gives "Cut" and "A&&B"
// gives "A&B". A lone '&' at the very end has nothing to mark and is kept.
std::string without_mnemonic(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out.push_back(s[i]);
  }
  return out;
}

// The mnemonic of a text: the character after its '&', any letter, folded
// as case-blind matching compares it; 0 for none.
uint32_t mnemonic(std::string_view s) {
  // The bound leaves room to read s[i + 1]. A doubled "&&" is a literal '&' and is stepped over
  // whole: in "A&&&B" the scan passes the pair at 1 and 2, finds the '&' at 3 and returns the
  // folded B.
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '&') {
      if (s[i + 1] != '&') return os::UTF8FOLD(os::UTF8DECODE(s, static_cast<int32_t>(i + 1)).CODE);
      ++i;
    }
  return 0;
}

// What a key typed, as a mnemonic compares it: the character it gave, or
// for a key that gave none the ASCII key itself.
uint32_t typed_letter(uint32_t key, uint32_t ch) { return os::UTF8FOLD(ch ? ch : key < 128 ? key : 0); }

// The text with its mnemonic letter (a whole character) followed by the
// printer's underline mark; `unsafe` lists the bytes shown as '?'.
std::string marked(std::string_view s, std::string_view unsafe) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (static_cast<uint8_t>(s[i]) < 32) {
        out.push_back('?');
      } else {
        // The character is copied with all its bytes before the mark is added, since a mark
        // between the bytes of a multi-byte character would break it. The loop's own ++i then
        // steps from end - 1 to end.
        const size_t end = char_end(s, i);
        out.append(s.substr(i, end - i));
        i = end - 1;
      }
      // "&&" prints one '&' and gets no underline, matching mnemonic(), which finds no letter
      // there.
      if (s[i] != '&') out.push_back(static_cast<char>(desktop::TEXT_SHORTCUT));
      continue;
    }
    out.push_back(static_cast<uint8_t>(s[i]) < 32 || unsafe.find(s[i]) != std::string_view::npos ? '?' : s[i]);
  }
  return out;
}

// The item text as the toolkit's menu shows it ('|' and ';' are its own).
std::string marked_label(std::string_view s) { return marked(s, "|;"); }

// The toolkit's lists of one run, and which item each result number stands for.
struct Lists {
  // Owns the memory of the lists. Parent lists hold raw pointers to their submenus' lists, so the
  // blocks must live until the menu has finished running.
  std::deque<std::vector<uint8_t>> blocks;
  // The menu is kept beside the item because choose() clears the other options of a group in the
  // menu that owns the item.
  std::map<int, std::pair<Menu*, MenuItem*>> chosen;
  std::map<const void*, std::map<uint32_t, int>> letters;  // per list: mnemonic -> item number
  // The first number block free for a submenu. The root uses base 0 and each submenu takes the
  // next 200, so item 3 of the first submenu met is number 203; the ranges stay apart while a menu
  // has at most 200 items.
  int next_base = 200;

  // Builds the list of one menu, submenus first by recursion, and returns its address, which stays
  // valid as long as this Lists does.
  const uint8_t* build(Menu& menu, int base) {
    std::vector<uint8_t> block;
    // Sized for the worst case in advance: per item 255 text bytes, 3 more and a submenu record,
    // plus 2 for the end. The writes go through a raw cursor, so the block must not be resized
    // after the cursor is taken.
    const size_t bytes = 2 + menu.items().size() * (3 + 255 + desktop::MENUSUBRECORD);
    block.resize(bytes);
    uint8_t* cursor = block.data();
    block[0] = block[1] = 0xFF;  // an empty list is terminated too
    int k = 0;
    std::map<uint32_t, int> keys;
    for (auto& it : menu.items()) {
      // Counts from 1 and includes separators, so 0 is no item's number and can mean that nothing
      // was chosen.
      ++k;
      const uint16_t off = it->enabled ? 0 : desktop::MI_DISABLED;
      // The cut at 200 bytes leaves room for the right column: the longest shortcut,
      // "Ctrl+Shift+Alt+Backspace", has 24, which with the '|' makes 225, under the 255 allowed
      // for.
      std::string text = marked_label(it->text).substr(0, 200);
      // When two items share a letter the first one keeps it.
      if (const uint32_t c = mnemonic(it->text); c && !keys.contains(c)) keys[c] = k;
      switch (it->kind) {
        case MenuItem::Kind::Separator: desktop::GENERATEMENU(cursor, "", desktop::MI_SEPARATOR); break;
        case MenuItem::Kind::Submenu: {
          // The base is reserved before the recursion, so nested menus take later ones: the root's
          // first submenu gets 200, a submenu inside that 400, and the root's second submenu 600.
          const int sub = next_base;
          next_base += 200;
          const uint8_t* list = build(*it->submenu, sub);
          desktop::GENERATEMENU(cursor, text, static_cast<uint16_t>(desktop::MI_SUBMENU | off));
          desktop::GENERATESUBMENU(cursor, list, static_cast<uint16_t>(sub));
          break;
        }
        default: {
          // A checked check or option item shows its mark in the right column in place of its
          // shortcut; the rest show the shortcut, or no column when they have none.
          const std::string right =
              it->checked && it->kind != MenuItem::Kind::Command ? "^" : it->shortcut.text();
          if (!right.empty()) text = text + '|' + right;
          desktop::GENERATEMENU(cursor, text, off);
          chosen[base + k] = {&menu, it.get()};
        }
      }
    }
    // Moving the vector hands over its heap buffer unchanged, so addresses inside it stay good and
    // the stored data() pointer can serve as the key of the letters.
    blocks.push_back(std::move(block));
    letters[blocks.back().data()] = std::move(keys);
    return blocks.back().data();
  }
};

// The mnemonic letters of the menus running now, for the toolkit's key hook.
const Lists* running = nullptr;

// Looks the typed character up in the letters of the list now shown. The item number is written
// only on a match; the other ways out return false and leave it as it was.
bool mnemonic_key(uint32_t key, uint32_t unicode, const void* list, int32_t& item) {
  if (!running) return false;
  const auto l = running->letters.find(list);
  if (l == running->letters.end()) return false;
  const uint32_t typed = typed_letter(key, unicode);
  if (!typed) return false;
  const auto it = l->second.find(typed);
  if (it == l->second.end()) return false;
  item = it->second;
  return true;
}

}  // namespace

// Reads text such as "Ctrl+Shift+S" or "Alt+F4". Unknown text gives an empty Shortcut, without the
// modifiers already read.
Shortcut Shortcut::parse(std::string_view text) {
  Shortcut s;
  // Repeats until a pass removes nothing, so the modifiers may come in any order: for "Alt+Ctrl+X"
  // the first pass takes Alt, the second Ctrl, and the third finds none and ends.
  for (bool more = true; more;) {
    more = false;
    for (size_t i = 0; i < 3; ++i)
      if (text.starts_with(MODNAMES[i])) {
        s.mods |= MODBITS[i];
        text.remove_prefix(std::string_view(MODNAMES[i]).size());
        more = true;
      }
  }
  // Tested before the function keys, so a lone "F" is the letter.
  if (text.size() == 1) {
    s.key = key::letter(text[0]);
    return s;
  }
  for (const KeyName& k : KEYNAMES)
    if (text == k.name) return s.key = k.key, s;
  if (text.size() >= 2 && text[0] == 'F') {
    // Text without digits makes atoi return 0, which the range test refuses; "F12" gives 12 and so
    // F1 + 11.
    const int n = std::atoi(std::string(text.substr(1)).c_str());
    if (n >= 1 && n <= 12) return s.key = key::F1 + static_cast<uint32_t>(n - 1), s;
  }
  return {};
}

// The reverse of parse(), with modifiers in the table's order: "Alt+Ctrl+X" comes back as
// "Ctrl+Alt+X". Modifiers without a key give an empty string.
std::string Shortcut::text() const {
  if (!key) return {};
  std::string s;
  for (size_t i = 0; i < 3; ++i)
    if (mods & MODBITS[i]) s += MODNAMES[i];
  for (const KeyName& k : KEYNAMES)
    if (k.key == key) return s + k.name;
  if (key >= key::F1 && key <= key::F12) return s + "F" + std::to_string(key - key::F1 + 1);
  if (key >= 'a' && key <= 'z') return s + static_cast<char>(key - 'a' + 'A');
  return s + static_cast<char>(key);
}

// ---------------------------------------------------------------- menus

MenuItem& Menu::add(std::string text, std::function<void()> action, std::string_view shortcut) {
  // Items live on the heap, so the returned reference survives later growth of items_.
  auto it = std::make_unique<MenuItem>();
  it->text = std::move(text);
  it->action = std::move(action);
  it->shortcut = Shortcut::parse(shortcut);
  items_.push_back(std::move(it));
  return *items_.back();
}

MenuItem& Menu::add_check(std::string text, bool checked, std::function<void(bool)> action) {
  MenuItem& it = add(std::move(text), nullptr);
  it.kind = MenuItem::Kind::Check;
  it.checked = checked;
  // Captures the item by reference, which holds because its address is fixed. choose() flips the
  // mark before it calls this, so the action receives the new state.
  it.action = [&it, action = std::move(action)] {
    if (action) action(it.checked);
  };
  return it;
}

MenuItem& Menu::add_option(std::string text, int group, bool checked, std::function<void()> action) {
  MenuItem& it = add(std::move(text), std::move(action));
  it.kind = MenuItem::Kind::Option;
  it.group = group;
  it.checked = checked;
  return it;
}

void Menu::add_separator() {
  add({}, nullptr).kind = MenuItem::Kind::Separator;
}

Menu& Menu::add_submenu(std::string text) {
  MenuItem& it = add(std::move(text), nullptr);
  it.kind = MenuItem::Kind::Submenu;
  it.submenu = std::make_unique<Menu>();
  return *it.submenu;
}

// The marks change before the action runs, so the action sees the new state. A disabled item does
// nothing, by mouse or by key.
void Menu::choose(MenuItem& item) {
  if (!item.enabled) return;
  if (item.kind == MenuItem::Kind::Check) item.checked = !item.checked;
  if (item.kind == MenuItem::Kind::Option) {
    // Clears only this menu's own items: the same group number in another menu is a separate
    // group.
    for (auto& other : items_)
      if (other->kind == MenuItem::Kind::Option && other->group == item.group) other->checked = false;
    item.checked = true;
  }
  // Copied first: the action may destroy the menu and the item with it.
  const std::function<void()> action = item.action;
  if (action) action();
}

// Shows the menu, then runs the chosen item's action; returns null when no item was chosen. The
// lists hold raw pointers to menus and items, so before_action must not remove either.
MenuItem* Menu::run(int x, int y, bool popup, const std::function<void()>& before_action) {
  Lists lists;
  const uint8_t* list = lists.build(*this, 0);
  uint16_t result = 0;
  {
    // Installed for this run only: a menu of the toolkit's own keeps its behaviour.
    struct Hook {
      // Saves the previous values, so a menu run from within another restores the outer one's
      // lists. The enclosing block ends before the action is called, so a dialog it opens no
      // longer meets this hook.
      const Lists* saved_lists = running;
      desktop::TMENUKEYHOOK saved_hook = desktop::MENU_KEY_CALLBACK;
      explicit Hook(const Lists& l) { running = &l, desktop::MENU_KEY_CALLBACK = mnemonic_key; }
      ~Hook() { running = saved_lists, desktop::MENU_KEY_CALLBACK = saved_hook; }
    } hook(lists);
    desktop::EXECUTEMENU(static_cast<int16_t>(x), static_cast<int16_t>(y), list, result,
                         popup ? desktop::MM_POPUP : 0);
  }
  // Called even when nothing was chosen, because the menu bar resets its open title here.
  if (before_action) before_action();
  const auto found = lists.chosen.find(result);
  if (found == lists.chosen.end()) return nullptr;
  auto [owner, item] = found->second;
  owner->choose(*item);
  return item;
}

MenuItem* Menu::popup(int x, int y) { return run(x, y, true); }

// Visits disabled items as well, unlike find().
void Menu::each_shortcut(const std::function<void(MenuItem&)>& f) {
  for (auto& it : items_) {
    if (it->submenu) it->submenu->each_shortcut(f);
    else if (it->shortcut) f(*it);
  }
}

// Searches depth first in item order. A disabled match is passed over, so a later enabled item
// with the same shortcut can still answer.
MenuItem* Menu::find(Shortcut s) {
  for (auto& it : items_) {
    if (it->submenu) {
      if (MenuItem* m = it->submenu->find(s)) return m;
    } else if (it->shortcut == s && it->enabled) {
      return it.get();
    }
  }
  return nullptr;
}

// ------------------------------------------------------------ menu bar

Menu& MenuBar::add_menu(std::string title) {
  menus_.emplace_back(std::move(title), std::make_unique<Menu>());
  redraw();
  return *menus_.back().second;
}

// A title takes its text width plus 16, 8 on either side. With titles 30 and 40 wide, the offsets
// from the bar's left are 4, 50 and 106. draw(), press() and open() rely on this same layout.
int MenuBar::title_x(size_t i) const {
  int x = rect_.x + 4;
  for (size_t k = 0; k < i; ++k) x += detail::text_width(without_mnemonic(menus_[k].first)) + 16;
  return x;
}

void MenuBar::draw(int ox, int oy) {
  const int x1 = ox + rect_.x, y1 = oy + rect_.y, x2 = x1 + rect_.w - 1, y2 = y1 + rect_.h - 1;
  gravlin::DRAWBARCLIP(x1, y1, x2, y2, desktop::MENUCOLOR);
  desktop::SUBLIGHTH(x1, x2, y2, 40);
  // The titles' letters are always underlined, whatever the window's own setting.
  struct Underlined {
    bool saved = desktop::SHOWSHORTCUTS;
    Underlined() { desktop::SHOWSHORTCUTS = true; }
    ~Underlined() { desktop::SHOWSHORTCUTS = saved; }
  } underlined;
  for (size_t i = 0; i < menus_.size(); ++i) {
    const std::string& t = menus_[i].first;
    const int x = ox + title_x(i);
    const int w = detail::text_width(without_mnemonic(t)) + 16;
    if (static_cast<int>(i) == open_) gravlin::DRAWBARCLIP(x, y1 + 1, x + w - 1, y2 - 1, detail::accent());
    // The mnemonic letter underlined: the printer's mark after the letter.
    desktop::XFPRINTCLIP(x + 8, y1 + 3, desktop::SHORTSTRING(marked(t, "")),
                         static_cast<int>(i) == open_ ? desktop::EDITBACK : desktop::MENUTEXT);
  }
}

void MenuBar::open(size_t i) {
  if (i >= menus_.size() || !window_) return;
  int ox, oy;
  detail::client_origin(*window_, ox, oy);
  // The highlight is set and shown first, because run() does not return until the menu has closed.
  open_ = static_cast<int>(i);
  redraw();
  if (Application* app = Application::current()) app->refresh();
  // The title is shown normal again before the action runs (it may open a dialog).
  menus_[i].second->run(ox + title_x(i), oy + rect_.y + rect_.h, false, [this] {
    open_ = -1;
    redraw();
    if (Application* app = Application::current()) app->refresh();
  });
}

bool MenuBar::key(const KeyEvent& k) {
  if (k.key == key::F10 && k.mods == mod::None && !menus_.empty()) return open(0), true;
  // The test of c keeps a title without a mnemonic (0) from matching a key that typed nothing (0).
  if (k.mods == mod::Alt)
    for (size_t i = 0; i < menus_.size(); ++i)
      if (const uint32_t c = mnemonic(menus_[i].first); c && c == typed_letter(k.key, k.letter)) return open(i), true;
  return false;
}

void MenuBar::press(int x, int, bool) {
  for (size_t i = 0; i < menus_.size(); ++i) {
    const int tx = title_x(i), w = detail::text_width(without_mnemonic(menus_[i].first)) + 16;
    if (x >= tx && x < tx + w) return open(i);
  }
}

bool MenuBar::run_shortcut(Shortcut s) {
  // find() returns the item but not the submenu it sits in, so a second walk looks for the owner.
  // That walk returns as soon as choose() has run, without touching the items again, since the
  // action may have destroyed them.
  for (auto& [title, menu] : menus_)
    if (MenuItem* it = menu->find(s)) {
      // The owner of the item decides the option groups.
      std::function<bool(Menu&)> choose_in = [&](Menu& m) {
        for (auto& i : m.items_) {
          if (i.get() == it) return m.choose(*it), true;
          if (i->submenu && choose_in(*i->submenu)) return true;
        }
        return false;
      };
      choose_in(*menu);
      return true;
    }
  return false;
}

}  // namespace movrala

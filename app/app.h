// The application layer: an application object that owns the screen and the
// loop, windows that own their widgets, widgets that own their values and
// report changes through callbacks, layouts that follow the window's size,
// typed menus and dialogs that return what was chosen.
//
// A whole program:
// @code
// movrala::Application app({.title = "Hello", .width = 320, .height = 120});
// auto& name = app.main_window().content().add<movrala::Field>("World");
// app.main_window().content().add<movrala::Button>("Greet", [&] { app.quit(0); });
// return app.run();
// @endcode
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "theme/theme.h"

namespace movrala {

class Application;
class Window;
class Container;

/// Key symbols as the platform reports them.
namespace key {
inline constexpr uint32_t Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, Delete = 127;
inline constexpr uint32_t Up = 273, Down = 274, Right = 275, Left = 276, Insert = 277, Home = 278, End = 279,
                          PageUp = 280, PageDown = 281;
inline constexpr uint32_t F1 = 282, F2 = 283, F3 = 284, F4 = 285, F5 = 286, F6 = 287, F7 = 288, F8 = 289, F9 = 290,
                          F10 = 291, F11 = 292, F12 = 293;
/// A letter key: key::letter('s').
constexpr uint32_t letter(char c) { return static_cast<uint32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }
}  // namespace key

/// Modifier bits of a key press.
namespace mod {
inline constexpr uint32_t None = 0, Shift = 1, Ctrl = 2, Alt = 4;
}

/// A key with its modifiers, as typed or as a shortcut.
struct Shortcut {
  uint32_t key = 0;  ///< 0: no shortcut
  uint32_t mods = mod::None;
  /// Reads "Ctrl+S", "Shift+F3", "Alt+X", "Delete"; an empty Shortcut when the text is none of these.
  static Shortcut parse(std::string_view text);
  /// The text shown in menus, as parse reads it.
  std::string text() const;
  explicit operator bool() const { return key != 0; }
  bool operator==(const Shortcut&) const = default;
};

/// One key press handed to a widget.
struct KeyEvent {
  uint32_t key = 0;
  uint32_t mods = mod::None;
  uint32_t ch = 0;  ///< the character typed (Unicode), 0 for none
  uint32_t letter = 0;  ///< the character the key gives even with Ctrl or Alt held (access letters), 0 for none
};

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

/// A rectangle in a window's client area; right and bottom are x + w - 1 and y + h - 1.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool operator==(const Rect&) const = default;
};

struct Size {
  int w = 0, h = 0;
};

/// Spacing the layouts keep between widgets and along a window's edge: the theme's.
inline constexpr int Spacing = theme::SPACING, Margin = theme::MARGIN;

// ------------------------------------------------------------------ widgets

/// What every widget shares: a place in its window, enabled or not, focus.
/// A widget is owned by its container and destroyed with it.
class Widget {
 public:
  Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;
  virtual ~Widget();

  Rect rect() const { return rect_; }
  /// Puts the widget at fixed coordinates (inside a Fixed container, or before a layout runs).
  virtual void place(Rect r);
  /// The size the widget asks of a layout.
  virtual Size preferred() const { return {80, 20}; }

  void set_enabled(bool on);
  bool enabled() const { return enabled_; }
  /// Extra share of a row's or column's free space (0: keeps its preferred size).
  Widget& stretch(int share) {
    stretch_ = share;
    relayout_window();
    return *this;
  }
  int stretch_share() const { return stretch_; }

  /// Whether Tab stops at it.
  virtual bool focusable() const { return false; }
  bool focused() const;
  void focus();
  Window* window() const { return window_; }

  /// Repaints the widget on screen (the next time the loop draws).
  void redraw();

  // Called by the window; applications override them for their own widgets.
  virtual void draw(int ox, int oy) = 0;                ///< ox, oy: the client's screen origin
  virtual bool key(const KeyEvent&) { return false; }   ///< true when taken
  virtual void press(int x, int y, bool doubleclick);   ///< client coordinates; focuses when focusable
  virtual void wheel(int) {}
  /// A right-button press (client coordinates); the editing widgets show their menu.
  virtual void context(int, int) {}
  virtual void visit(const std::function<void(Widget&)>& f) { f(*this); }
  /// The innermost widget at (x, y), nil when it is outside.
  virtual Widget* at(int x, int y) { return rect_.contains(x, y) ? this : nullptr; }
  void attach(Window* w);
  /// Asks the window to lay its widgets out again before it is drawn next.
  void relayout_window();

 protected:
  /// Draws a focus mark around the rectangle when focused.
  void draw_focus(int ox, int oy) const;

  Rect rect_;
  bool enabled_ = true;
  int stretch_ = 0;
  Window* window_ = nullptr;
};

/// A line of text.
class Label : public Widget {
 public:
  explicit Label(std::string text = {}) : text_(std::move(text)) {}
  void set_text(std::string t);
  const std::string& text() const { return text_; }
  Size preferred() const override;
  void draw(int ox, int oy) override;

 private:
  std::string text_;
};

/// A push button; Space or Return on it, or a click, calls its action.
class Button : public Widget {
 public:
  explicit Button(std::string text, std::function<void()> action = {})
      : text_(std::move(text)), action_(std::move(action)) {}
  void on_click(std::function<void()> f) { action_ = std::move(f); }
  void click();
  const std::string& text() const { return text_; }
  Size preferred() const override;
  bool focusable() const override { return enabled_; }
  void draw(int ox, int oy) override;
  bool key(const KeyEvent& k) override;
  void press(int x, int y, bool doubleclick) override;

 private:
  std::string text_;
  std::function<void()> action_;
  bool down_ = false;
};

/// A check box owning its state.
class CheckBox : public Widget {
 public:
  explicit CheckBox(std::string text, bool checked = false) : text_(std::move(text)), checked_(checked) {}
  bool checked() const { return checked_; }
  void set_checked(bool on);  ///< calls on_change when it changes
  void on_change(std::function<void(bool)> f) { changed_ = std::move(f); }
  Size preferred() const override;
  bool focusable() const override { return enabled_; }
  void draw(int ox, int oy) override;
  bool key(const KeyEvent& k) override;
  void press(int x, int y, bool doubleclick) override;

 private:
  std::string text_;
  bool checked_;
  std::function<void(bool)> changed_;
};

/// Options of which one is chosen, shown in a column; arrows move the choice.
class OptionGroup : public Widget {
 public:
  explicit OptionGroup(std::vector<std::string> options, int selected = 0)
      : options_(std::move(options)), selected_(selected) {}
  int selected() const { return selected_; }
  void select(int i);  ///< calls on_change when it changes
  void on_change(std::function<void(int)> f) { changed_ = std::move(f); }
  Size preferred() const override;
  bool focusable() const override { return enabled_ && !options_.empty(); }
  void draw(int ox, int oy) override;
  bool key(const KeyEvent& k) override;
  void press(int x, int y, bool doubleclick) override;

 private:
  std::vector<std::string> options_;
  int selected_;
  std::function<void(int)> changed_;
};

/// A single line of text owning a std::string; changes are reported as typed.
class Field : public Widget {
 public:
  explicit Field(std::string text = {}) : text_(std::move(text)), cursor_(text_.size()) {}
  const std::string& text() const { return text_; }
  void set_text(std::string t);  ///< does not call on_change
  void on_change(std::function<void(const std::string&)> f) { changed_ = std::move(f); }
  /// Called on Return.
  void on_enter(std::function<void()> f) { entered_ = std::move(f); }
  void set_password(bool on) { password_ = on; }
  /// Draws the field in the warning look (invalid input).
  void set_invalid(bool on);
  bool invalid() const { return invalid_; }
  /// The caret as a byte offset into text(), always between letters.
  size_t cursor() const { return cursor_; }
  Size preferred() const override { return {160, 20}; }
  bool focusable() const override { return enabled_; }
  void draw(int ox, int oy) override;
  bool key(const KeyEvent& k) override;
  void press(int x, int y, bool doubleclick) override;
  void context(int x, int y) override;

 protected:
  /// Whether the text may take c (number fields narrow it); c is a code point.
  virtual bool accepts(uint32_t c) const { return c >= 32 && (c < 127 || c >= 160); }
  virtual void changed();

 private:
  std::string shown() const;
  size_t shown_offset(size_t pos) const;  // pos in text_ as an offset in shown()
  std::string text_;
  size_t cursor_;
  size_t anchor_ = std::string::npos;  // selection start; npos: none
  int scroll_ = 0;                     // pixels of text scrolled out at the left
  bool password_ = false, invalid_ = false;
  uint32_t surrogate_ = 0;             // first half of a typed UTF-16 pair
  std::function<void(const std::string&)> changed_;
  std::function<void()> entered_;
};

/// A field whose text is hidden.
class PasswordField : public Field {
 public:
  explicit PasswordField(std::string text = {}) : Field(std::move(text)) { set_password(true); }
};

/// A whole number in a range; Up and Down step it. Text out of range shows as invalid.
class IntField : public Field {
 public:
  IntField(long long value, long long minimum, long long maximum);
  long long value() const { return value_; }
  void set_value(long long v);
  void on_value(std::function<void(long long)> f) { value_changed_ = std::move(f); }
  bool key(const KeyEvent& k) override;

 protected:
  bool accepts(uint32_t c) const override { return (c >= '0' && c <= '9') || c == '-' || c == '+'; }
  void changed() override;

 private:
  long long value_, min_, max_;
  std::function<void(long long)> value_changed_;
};

/// A real number in a range, shown with a number of decimals.
class RealField : public Field {
 public:
  RealField(double value, double minimum, double maximum, int decimals = 2);
  double value() const { return value_; }
  void set_value(double v);
  void on_value(std::function<void(double)> f) { value_changed_ = std::move(f); }

 protected:
  bool accepts(uint32_t c) const override;
  void changed() override;

 private:
  double value_, min_, max_;
  int decimals_;
  std::function<void(double)> value_changed_;
};

/// A value in a range moved by dragging its knob or with the arrow keys.
class Slider : public Widget {
 public:
  Slider(int value, int minimum, int maximum) : value_(value), min_(minimum), max_(maximum) {}
  int value() const { return value_; }
  void set_value(int v);  ///< kept in range; calls on_change when it changes
  void on_change(std::function<void(int)> f) { changed_ = std::move(f); }
  Size preferred() const override { return {160, 20}; }
  bool focusable() const override { return enabled_; }
  void draw(int ox, int oy) override;
  bool key(const KeyEvent& k) override;
  void press(int x, int y, bool doubleclick) override;

 private:
  int value_at(int x) const;
  int value_, min_, max_;
  std::function<void(int)> changed_;
};

/// A choice of one item from a list that drops down.
class DropDown : public Widget {
 public:
  explicit DropDown(std::vector<std::string> items, int selected = 0)
      : items_(std::move(items)), selected_(selected) {}
  int selected() const { return selected_; }
  const std::string& selected_text() const;
  void select(int i);  ///< calls on_change when it changes
  void on_change(std::function<void(int)> f) { changed_ = std::move(f); }
  /// Opens the list under the widget (Space, Return, Alt+Down or a click).
  void open();
  Size preferred() const override { return {160, 20}; }
  bool focusable() const override { return enabled_; }
  void draw(int ox, int oy) override;
  bool key(const KeyEvent& k) override;
  void press(int x, int y, bool doubleclick) override;

 private:
  std::vector<std::string> items_;
  int selected_;
  std::function<void(int)> changed_;
};

/// Rows of text, with optional columns under headers, one or several selected.
class List : public Widget {
 public:
  enum class Selection { Single, Multiple };
  struct Column {
    std::string title;
    int width;  ///< pixels; the last column takes the rest
  };
  explicit List(Selection mode = Selection::Single) : mode_(mode) {}

  /// Rows are cells separated by tab characters when the list has columns.
  void set_rows(std::vector<std::string> rows);
  void add_row(std::string row);
  void set_row(size_t i, std::string row);
  void remove_row(size_t i);
  const std::vector<std::string>& rows() const { return rows_; }
  void set_columns(std::vector<Column> columns);

  /// The current row (-1: none) and, for multiple selection, every selected one.
  int current() const { return current_; }
  std::vector<int> selection() const;
  void select(int row);  ///< makes row the current and only selected one; calls on_select
  void on_select(std::function<void(int)> f) { selected_ = std::move(f); }
  /// Called on a double click or Return.
  void on_activate(std::function<void(int)> f) { activated_ = std::move(f); }

  static constexpr int RowHeight = 16;
  Size preferred() const override { return {200, 120}; }
  bool focusable() const override { return enabled_; }
  void draw(int ox, int oy) override;
  bool key(const KeyEvent& k) override;
  void press(int x, int y, bool doubleclick) override;
  void wheel(int d) override;

 private:
  int visible_rows() const;
  int header_height() const { return columns_.empty() ? 0 : RowHeight + 2; }
  void make_current(int row, bool extend, bool toggle);
  void keep_in_view();
  Selection mode_;
  std::vector<std::string> rows_;
  std::vector<bool> marked_;
  std::vector<Column> columns_;
  int current_ = -1, anchor_ = -1, top_ = 0;
  std::function<void(int)> selected_, activated_;
};

/// A bar showing how much of a task is done.
class ProgressBar : public Widget {
 public:
  explicit ProgressBar(double fraction = 0) : fraction_(fraction) {}
  void set_fraction(double f);  ///< 0 .. 1
  double fraction() const { return fraction_; }
  Size preferred() const override { return {160, 16}; }
  void draw(int ox, int oy) override;

 private:
  double fraction_;
};

/// An image from a BMP file (24 or 32 bits, as the toolkit's icons).
class Image : public Widget {
 public:
  /// Empty when the file cannot be read: the widget then draws a frame.
  explicit Image(const std::filesystem::path& bmp);
  /// An image from pixels, row by row from the top; fewer pixels than width * height leave it empty.
  Image(int width, int height, const std::vector<Colour>& pixels);
  bool loaded() const { return !data_.empty(); }
  Size preferred() const override;
  void draw(int ox, int oy) override;

 private:
  std::vector<uint8_t> data_;
};

/// The line along a window's bottom saying what the program is doing.
class StatusLine : public Widget {
 public:
  explicit StatusLine(std::string text = {}) : text_(std::move(text)) {}
  void set_text(std::string t);
  const std::string& text() const { return text_; }
  Size preferred() const override { return {100, 20}; }
  void draw(int ox, int oy) override;

 private:
  std::string text_;
};

// ---------------------------------------------------------------- containers

/// A widget holding others; it owns them. Fixed puts them where they were placed.
class Container : public Widget {
 public:
  /// Creates a widget inside this one and returns it; it lives as long as the container.
  template <class W, class... A> W& add(A&&... args) {
    auto w = std::make_unique<W>(std::forward<A>(args)...);
    W& r = *w;
    adopt(std::move(w));
    return r;
  }
  /// The same with a share of the free space along a row or column.
  template <class W, class... A> W& add_stretched(int share, A&&... args) {
    W& w = add<W>(std::forward<A>(args)...);
    w.stretch(share);
    return w;
  }
  /// The same at fixed client coordinates.
  template <class W, class... A> W& add_at(Rect r, A&&... args) {
    W& w = add<W>(std::forward<A>(args)...);
    w.place(r);
    fixed_.push_back(&w);
    return w;
  }
  const std::vector<std::unique_ptr<Widget>>& children() const { return children_; }
  void place(Rect r) override;
  void draw(int ox, int oy) override;
  void visit(const std::function<void(Widget&)>& f) override;
  void press(int x, int y, bool doubleclick) override;
  Widget* at(int x, int y) override;
  /// Lays the children out in rect(); containers differ only in this.
  virtual void layout() {}

 protected:
  void adopt(std::unique_ptr<Widget> w);
  bool is_fixed(const Widget* w) const;
  std::vector<std::unique_ptr<Widget>> children_;
  std::vector<Widget*> fixed_;
};

/// Children side by side (Row) or one under the other (Column); stretch shares the free space.
class Box : public Container {
 public:
  enum class Direction { Row, Column };
  explicit Box(Direction d, int spacing = Spacing, int margin = 0) : dir_(d), spacing_(spacing), margin_(margin) {}
  Size preferred() const override;
  void layout() override;

 private:
  Direction dir_;
  int spacing_, margin_;
};

struct Row : Box {
  explicit Row(int spacing = Spacing, int margin = 0) : Box(Direction::Row, spacing, margin) {}
};
struct Column : Box {
  explicit Column(int spacing = Spacing, int margin = 0) : Box(Direction::Column, spacing, margin) {}
};

/// Children in a grid filled row by row; stretched columns share the free width.
class Grid : public Container {
 public:
  explicit Grid(int columns, int spacing = Spacing) : columns_(columns), spacing_(spacing) {}
  /// Gives column c a share of the free width.
  Grid& stretch_column(int c, int share = 1);
  Size preferred() const override;
  void layout() override;

 private:
  std::vector<int> widths(int total) const;
  int columns_, spacing_;
  std::vector<int> shares_;
};

/// A frame with a caption around a column of widgets.
class Group : public Column {
 public:
  explicit Group(std::string caption) : Column(Spacing, Margin), caption_(std::move(caption)) {}
  Size preferred() const override;
  void layout() override;
  void draw(int ox, int oy) override;

 private:
  std::string caption_;
};

/// Pages of widgets under a strip of tabs; Ctrl+Tab or the arrows on the strip change page.
class Tabs : public Widget {
 public:
  /// A new page; its widgets go into the returned column.
  Column& add_page(std::string title);
  int current() const { return current_; }
  void show(int page);
  void on_change(std::function<void(int)> f) { changed_ = std::move(f); }
  void place(Rect r) override;
  Size preferred() const override;
  bool focusable() const override { return enabled_ && !pages_.empty(); }
  void draw(int ox, int oy) override;
  bool key(const KeyEvent& k) override;
  void press(int x, int y, bool doubleclick) override;
  void visit(const std::function<void(Widget&)>& f) override;
  Widget* at(int x, int y) override;

  static constexpr int StripHeight = 22;

 private:
  int tab_width(size_t i) const;
  std::vector<std::string> titles_;
  std::vector<std::unique_ptr<Column>> pages_;
  int current_ = 0;
  std::function<void(int)> changed_;
};

// --------------------------------------------------------------- text area

/// Text of any length with line breaks: scrolling, selection by mouse and
/// keyboard, undo and redo, word wrap, and the platform's clipboard.
class TextArea : public Widget {
 public:
  explicit TextArea(std::string text = {});
  ~TextArea() override;
  const std::string& text() const { return text_; }
  void set_text(std::string t);  ///< clears undo; does not call on_change
  void on_change(std::function<void()> f) { changed_ = std::move(f); }
  void set_wrap(bool on);
  bool wrap() const { return wrap_; }

  size_t cursor() const { return cursor_; }
  /// The selection as [first, last); empty when first == last.
  std::pair<size_t, size_t> selection() const;
  void select(size_t from, size_t to);  ///< cursor at to
  std::string selected_text() const;

  /// Replaces the selection with text (typing, pasting), as one undo step.
  void insert(std::string_view s);
  bool undo();
  bool redo();
  void copy() const;
  void cut();
  void paste();
  /// The first row shown.
  int top_row() const { return top_; }
  int row_count() const;

  static constexpr int LineHeight = 15;
  Size preferred() const override { return {300, 160}; }
  bool focusable() const override { return enabled_; }
  void place(Rect r) override;
  void draw(int ox, int oy) override;
  bool key(const KeyEvent& k) override;
  void press(int x, int y, bool doubleclick) override;
  void wheel(int d) override;
  void context(int x, int y) override;

 private:
  struct Edit;
  void replace(size_t from, size_t to, std::string_view with, bool merge);
  void rebuild_rows();
  int row_of(size_t pos) const;
  size_t pos_at(int row, int x) const;
  int x_of(size_t pos) const;
  void move_to(size_t pos, bool extend);
  void keep_cursor_in_view();
  int text_width() const;
  int span_width(size_t from, size_t to) const;  // pixels of text_[from, to)
  int visible_rows() const;
  std::string text_;
  std::vector<size_t> rows_;  // the first byte of every row shown
  size_t cursor_ = 0, anchor_ = 0;
  int top_ = 0, goal_x_ = -1;
  uint32_t surrogate_ = 0;  // first half of a typed UTF-16 pair
  bool wrap_ = true;
  std::vector<Edit> undo_, redo_;
  std::function<void()> changed_;
};

// --------------------------------------------------------------------- menus

/// One entry of a menu: a command, a check or option item, a separator or a sub-menu.
struct MenuItem {
  enum class Kind { Command, Check, Option, Separator, Submenu };
  Kind kind = Kind::Command;
  std::string text;   ///< '&' marks the mnemonic letter ("&Open")
  Shortcut shortcut;  ///< shown right-aligned and active in the window
  std::function<void()> action;
  bool enabled = true;
  bool checked = false;  ///< check and option items
  int group = 0;         ///< option items of one group exclude each other
  std::unique_ptr<class Menu> submenu;
};

/// A list of items; each item's action is called when it is chosen.
class Menu {
 public:
  MenuItem& add(std::string text, std::function<void()> action, std::string_view shortcut = {});
  /// A check item: its state flips before the action runs.
  MenuItem& add_check(std::string text, bool checked, std::function<void(bool)> action);
  /// An option item of group: choosing it unchecks the group's others.
  MenuItem& add_option(std::string text, int group, bool checked, std::function<void()> action);
  void add_separator();
  Menu& add_submenu(std::string text);
  const std::vector<std::unique_ptr<MenuItem>>& items() const { return items_; }
  /// Shows the menu as a pop-up at screen coordinates and runs the chosen item's action.
  /// Returns the chosen item, nil for none.
  MenuItem* popup(int x, int y);
  /// Calls f for every item with a shortcut, sub-menus included.
  void each_shortcut(const std::function<void(MenuItem&)>& f);

 private:
  friend class MenuBar;
  friend class Window;
  // Runs the menu; before_action is called once it has closed, before the chosen item's action.
  MenuItem* run(int x, int y, bool popup, const std::function<void()>& before_action = {});
  /// Runs item's action the way choosing it does (check and option states first).
  void choose(MenuItem& item);
  MenuItem* find(Shortcut s);
  std::vector<std::unique_ptr<MenuItem>> items_;
};

/// The strip of menus along the top of a window; F10 or Alt and a title's mnemonic open them.
class MenuBar : public Widget {
 public:
  Menu& add_menu(std::string title);
  /// Opens menu i (from 0) under its title, as a click on it does.
  void open(size_t i);
  Size preferred() const override { return {100, 20}; }
  void draw(int ox, int oy) override;
  bool key(const KeyEvent& k) override;
  void press(int x, int y, bool doubleclick) override;
  Menu& menu(size_t i) { return *menus_[i].second; }
  /// Runs the enabled item whose shortcut is s; false when there is none.
  bool run_shortcut(Shortcut s);

 private:
  int title_x(size_t i) const;
  std::vector<std::pair<std::string, std::unique_ptr<Menu>>> menus_;
  int open_ = -1;
};

// ------------------------------------------------------------------- windows

/// A window: the program's main window, which fills the screen, or an inner
/// window over it. It owns its widgets; closing may be refused by its hook.
class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  /// The widgets of the window, in a column that fills it (under the menu bar).
  Column& content() { return *content_; }
  /// The window's menu bar, made on first use.
  MenuBar& menu_bar();
  /// A status line along the bottom, made on first use.
  StatusLine& status_line();

  void set_title(std::string title);
  const std::string& title() const { return title_; }
  /// Asked before the window closes; returning false keeps it open.
  void on_close(std::function<bool()> hook) { close_hook_ = std::move(hook); }
  /// Asks the hook and closes when it agrees. An inner window is destroyed
  /// once the current callback has returned; closing the main window ends run().
  bool close();
  bool is_main() const { return main_; }

  /// A key combination active in the window, besides the menus' shortcuts.
  void add_shortcut(Shortcut s, std::function<void()> action);

  /// Tab order: every focusable widget in the order it was added.
  std::vector<Widget*> focus_chain();
  Widget* focus_widget() const { return focus_; }
  void set_focus(Widget* w);
  void focus_next(bool backwards = false);

  /// The client area's size.
  int width() const;
  int height() const;
  /// Lays the widgets out for the current size and repaints.
  void relayout();
  /// Repaints the window.
  void redraw();

  /// Hands a key to the window as if typed (focus, shortcuts, menus).
  void handle_key(const KeyEvent& k);
  uint16_t handle() const { return handle_; }

 private:
  friend class Application;
  friend class Widget;
  Window(Application& app, std::string title, int w, int h, bool main, bool modal);
  void draw(int x1, int y1, int x2, int y2);
  void press(int x, int y, bool doubleclick);
  void forget(Widget* w);
  Widget* widget_at(int x, int y);

 public:
  /// Called by the toolkit's redraw with the client rectangle on screen.
  void paint(int x1, int y1, int x2, int y2);

 private:

  Application& app_;
  std::string title_;
  bool main_, modal_;
  uint16_t handle_ = 0;
  std::unique_ptr<MenuBar> menu_bar_;
  std::unique_ptr<Column> content_;
  std::unique_ptr<StatusLine> status_;
  Widget* focus_ = nullptr;
  std::function<bool()> close_hook_;
  std::vector<std::pair<Shortcut, std::function<void()>>> shortcuts_;
  bool dirty_ = true;
  bool layout_pending_ = true;  // widgets were added: lay out before the next drawing
};

/// The program: its screen, font, theme, windows and loop.
class Application {
 public:
  struct Options {
    std::string title = "Movrala";
    int width = 640, height = 480;
    bool resizable = true;
    int depth = 0;  ///< bits per pixel; 0 = the display's
  };
  /// Opens the screen; ok() tells whether that worked (it has told the user why not).
  explicit Application(Options options);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();
  bool ok() const { return ok_; }

  /// The program's own window; there is one only when ok().
  Window& main_window() { return *main_; }
  /// A new inner window of the given client size, centred; modal ones take all input until closed.
  Window& open_window(std::string title, int width, int height, bool modal = false);

  /// Runs the loop until the main window closes or exit() is called; the exit status.
  int run();
  /// Asks the main window's close hook and ends run() with status when it agrees.
  bool quit(int status = 0);
  /// Ends run() with status without asking.
  void exit(int status);
  /// One pass of the loop: waits for input and handles it. False once run() would end.
  bool step();
  /// Handles pending input without waiting; used by the dialogs' callers and tests.
  void refresh();

  /// The screen's size in pixels.
  int screen_width() const;
  int screen_height() const;
  /// Gives the screen a new size, as the window manager's resize does.
  void resize(int width, int height);

  /// The application running now; nil before one is made.
  static Application* current() { return current_; }

 private:
  friend class Window;
  void draw_dirty();
  void bury_closed();
  void handle_press();
  void handle_keys();
  // Hands the pointer's spot to the widget under it (wheel, right button).
  void handle_pointer(const std::function<void(Widget&, int, int)>& f);
  bool handle_quit();
  Window* window_of(uint16_t h);
  Window* active_window();

  Options options_;
  bool ok_ = false;
  std::unique_ptr<Window> main_;
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<std::unique_ptr<Window>> closed_;
  std::optional<int> exit_status_;
  uint32_t last_press_time_ = 0;
  int last_press_x_ = -1, last_press_y_ = -1;
  static inline Application* current_ = nullptr;
};

// ------------------------------------------------------------------- dialogs

enum class Answer { Yes, No, Cancel, Ok };
enum class Buttons { Ok, YesNo, YesNoCancel };

/// A message with an OK button.
void message(std::string_view text);
/// A question; a quit request while it waits answers No (YesNo) or Cancel (YesNoCancel).
Answer ask(std::string_view text, Buttons buttons = Buttons::YesNo);

/// A file filter: a name and its patterns ("*.txt").
struct Filter {
  std::string name;
  std::vector<std::string> patterns;
};
struct FileDialog {
  std::string title = "Open";
  std::filesystem::path folder = {};  ///< empty: the working folder
  std::vector<Filter> filters = {};   ///< empty: every file
  std::string name = {};              ///< the name proposed (save_file)
};
/// The chosen file, nothing after a cancel or a quit request.
std::optional<std::filesystem::path> open_file(const FileDialog& d);
/// The same, asking before an existing file is replaced.
std::optional<std::filesystem::path> save_file(const FileDialog& d);
std::optional<std::filesystem::path> choose_folder(std::string_view title, const std::filesystem::path& start = {});
/// A colour from the palette picker under the pointer; nothing when none was chosen.
std::optional<Colour> choose_colour(Colour start);

}  // namespace movrala

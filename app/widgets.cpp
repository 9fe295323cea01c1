// The value widgets: each draws itself with the drawing kit and owns its value.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/internal.h"
#include "desktop/kit/kit.h"
#include "os/os.h"
#include "theme/theme.h"

namespace movrala {

using detail::Clip;
using detail::print;
using detail::text_width;

namespace {

// Implements the value widgets: labels, buttons, fields, lists, sliders and images that hold a
// value, draw it and change it on input. A key or a mouse press ends in a setter or an editing
// step, which stores the value, asks for a redraw and then calls the program's callback, so the
// callback finds the new value in place. Several setters return early when the value is unchanged,
// which also stops a callback that sets the same value again from looping. A press that can be
// dragged hands a function to detail::track(), which calls it as the pointer moves. draw()
// receives the window's origin, while rect_ and the pointer positions are relative to the window.
constexpr int TEXTROWS = 14;  // rows a line of font 0 takes
// Centres a line in the widget's height: 20 rows high leaves (20 - 14) / 2 = 3 above the text.
int text_top(const Rect& r, int oy) { return oy + r.y + (r.h - TEXTROWS) / 2; }

}  // namespace

// --------------------------------------------------------------- label

void Label::set_text(std::string t) {
  text_ = std::move(t);
  redraw();
}
Size Label::preferred() const { return {text_width(text_) + 2, 20}; }
void Label::draw(int ox, int oy) {
  Clip clip(ox + rect_.x, oy + rect_.y, ox + rect_.x + rect_.w - 1, oy + rect_.y + rect_.h - 1);
  print(ox + rect_.x, text_top(rect_, oy), text_, detail::ink(enabled_));
}

// -------------------------------------------------------------- button

Size Button::preferred() const { return {std::max(80, text_width(text_) + 24), 22}; }

void Button::click() {
  // Tested here because key() does not test it: on a disabled button the key counts as handled but
  // does nothing.
  if (!enabled_) return;
  if (action_) action_();  // may close the window: nothing of this object is used after it
}

void Button::draw(int ox, int oy) {
  const int x1 = ox + rect_.x, y1 = oy + rect_.y, x2 = x1 + rect_.w - 1, y2 = y1 + rect_.h - 1;
  uint16_t style = down_ ? desktop::BF_PRESSED : 0;
  if (!enabled_) style |= desktop::OF_DISABLED;
  desktop::BUTTONTXT(x1, y1, x2 - 2, y2 - 2, detail::plain(text_), desktop::BUTTEXT ? desktop::BUTTEXT : desktop::TEXTCOLOR,
                     style);
  // The active font is a global of the toolkit, so it is put back to font 0 after the button text
  // for whatever is drawn next.
  desktop::ACTIVEFONT = 0;
  draw_focus(ox, oy);
}

bool Button::key(const KeyEvent& k) {
  if ((k.key == key::Space || k.key == key::Return) && k.mods == mod::None) {
    click();
    return true;
  }
  return false;
}

// Follows the pointer while the button is held. The click counts only if tracking ended normally
// with the pointer inside, so dragging off the button cancels it.
void Button::press(int, int, bool) {
  if (!enabled_) return;
  focus();
  down_ = true;
  redraw();
  bool inside = true;
  Window* w = window_;
  const bool ended = detail::track(*w, [&](int x, int y) {
    const bool now = rect_.contains(x, y);
    // Acts only when the pointer crosses the edge, which spares a redraw for each small movement.
    if (now != inside) inside = now, down_ = now, redraw();
  });
  down_ = false;
  redraw();
  // Comes last, after the button is drawn released, because the action may destroy this object.
  if (ended && inside) click();
}

// ----------------------------------------------------------- check box

Size CheckBox::preferred() const { return {text_width(text_) + 22, 20}; }

// Calls the callback for changes made by the program as well as by the user. A callback that sets
// the same state again stops at the first test.
void CheckBox::set_checked(bool on) {
  if (checked_ == on) return;
  checked_ = on;
  redraw();
  if (changed_) changed_(on);
}

void CheckBox::draw(int ox, int oy) {
  const int x = ox + rect_.x, y = oy + rect_.y + (rect_.h - 13) / 2;
  desktop::EDITBOX(x, y, x + 12, y + 12);
  if (checked_) {
    const uint32_t c = detail::ink(enabled_);
    // The tick is drawn twice, the second time one row lower, to make its strokes thicker.
    for (int d = 0; d < 2; ++d) {
      gravlin::LINE(x + 3, y + 5 + d, x + 5, y + 7 + d, c);
      gravlin::LINE(x + 5, y + 7 + d, x + 9, y + 3 + d, c);
    }
  }
  Clip clip(ox + rect_.x, oy + rect_.y, ox + rect_.x + rect_.w - 1, oy + rect_.y + rect_.h - 1);
  print(x + 18, text_top(rect_, oy), text_, detail::ink(enabled_));
  draw_focus(ox, oy);
}

bool CheckBox::key(const KeyEvent& k) {
  if (k.key == key::Space && k.mods == mod::None) {
    set_checked(!checked_);
    return true;
  }
  return false;
}

// Toggles at once on the press, without waiting for the release as a button does.
void CheckBox::press(int, int, bool) {
  if (!enabled_) return;
  focus();
  set_checked(!checked_);
}

// -------------------------------------------------------- option group

Size OptionGroup::preferred() const {
  // As wide as the widest option plus 22 for the mark. The 20 rows per option are also what draw()
  // and press() count with, so the three must change together.
  int w = 0;
  for (const auto& o : options_) w = std::max(w, text_width(o));
  return {w + 22, static_cast<int>(options_.size()) * 20};
}

void OptionGroup::select(int i) {
  // An index outside the options is ignored, so callers may pass a computed index unchecked: an
  // empty group, or a click below the last option, changes nothing.
  if (i < 0 || i >= static_cast<int>(options_.size()) || i == selected_) return;
  selected_ = i;
  redraw();
  if (changed_) changed_(i);
}

void OptionGroup::draw(int ox, int oy) {
  Clip clip(ox + rect_.x - 2, oy + rect_.y - 2, ox + rect_.x + rect_.w + 1, oy + rect_.y + rect_.h + 1);
  for (size_t i = 0; i < options_.size(); ++i)
    desktop::DRAWOPTION(ox + rect_.x, oy + rect_.y + 3 + static_cast<int>(i) * 20, detail::plain(options_[i]),
                        static_cast<int>(i) == selected_, enabled_ ? 0 : desktop::OF_DISABLED);
  draw_focus(ox, oy);
}

// Stops at the first and last option without wrapping round. With nothing selected (-1), either
// direction leads to the first option.
bool OptionGroup::key(const KeyEvent& k) {
  if (k.mods != mod::None) return false;
  if (k.key == key::Up || k.key == key::Left) return select(std::max(0, selected_ - 1)), true;
  if (k.key == key::Down || k.key == key::Right)
    return select(std::min(static_cast<int>(options_.size()) - 1, selected_ + 1)), true;
  return false;
}

void OptionGroup::press(int, int y, bool) {
  if (!enabled_) return;
  focus();
  // Turns the height into an index: 45 below the top is option 45 / 20 = 2.
  select((y - rect_.y) / 20);
}

// --------------------------------------------------------------- field

namespace detail {

// The platform's clipboard through the toolkit's entry points; nothing
// happens where the platform has none.
void clipboard_put(std::string_view text) {
  if (text.empty() || !os::OPENCLIPBOARD()) return;
  // One byte more than the text, for the zero that ends it.
  const uint32_t h = os::GLOBALALLOC(static_cast<int32_t>(text.size()) + 1);
  if (void* p = os::GLOBALLOCK(h)) {
    std::copy(text.begin(), text.end(), static_cast<char*>(p));
    static_cast<char*>(p)[text.size()] = 0;
    os::GLOBALUNLOCK(h);
    // The old contents are cleared after the new block is ready, so a failed allocation leaves the
    // clipboard as it was. The block is unlocked before it is handed over.
    os::EMPTYCLIPBOARDDATA();
    os::SETCLIPBOARDTEXT(h);  // the block is the clipboard's now
  } else if (h) {
    // Reached when the block was allocated but could not be locked: it was not handed to the
    // clipboard, so it is still ours to free.
    os::GLOBALFREE(h);
  }
  os::CLOSECLIPBOARD();
}

std::string clipboard_take() {
  std::string text;
  if (!os::OPENCLIPBOARD()) return text;
  const uint32_t h = os::GETCLIPBOARDTEXT();
  if (const char* p = static_cast<const char*>(os::GLOBALLOCK(h))) {
    // Copied before the unlock, since the pointer is good only while the block is locked. The copy
    // ends at the first zero byte.
    text = p;
    os::GLOBALUNLOCK(h);
  }
  os::CLOSECLIPBOARD();
  return text;
}

}  // namespace detail

// Puts the caret at the end and drops the selection; an anchor of npos means there is none.
// changed() is not called for text set by the program.
void Field::set_text(std::string t) {
  text_ = std::move(t);
  cursor_ = text_.size();
  anchor_ = std::string::npos;
  redraw();
}

void Field::set_invalid(bool on) {
  if (invalid_ != on) invalid_ = on, redraw();
}

// Called after each edit made through key(). IntField and RealField have their own, which parse
// the text.
void Field::changed() {
  if (changed_) changed_(text_);
}

// A password shows one mask per letter, so its length shows and nothing else.
std::string Field::shown() const {
  if (!password_) return text_;
  std::string masks;
  // Steps by letters and not by bytes, so an accented letter of two bytes shows one '*'.
  for (size_t i = 0; i < text_.size(); i = detail::next_letter(text_, i)) masks += '*';
  return masks;
}

// Turns an offset in text_ into one in shown(). In a password "aé", of three bytes, offset 3
// becomes 2, the end of the two masks. Without it a caret or selection would be measured at the
// wrong place.
size_t Field::shown_offset(size_t pos) const {
  if (!password_) return pos;
  size_t n = 0;
  for (size_t i = 0; i < pos && i < text_.size(); i = detail::next_letter(text_, i)) ++n;
  return n;
}

void Field::draw(int ox, int oy) {
  const int x1 = ox + rect_.x, y1 = oy + rect_.y, x2 = x1 + rect_.w - 1, y2 = y1 + rect_.h - 1;
  desktop::EDITBOX(x1, y1, x2, y2);
  if (invalid_) gravlin::RECTANGLECLIP(x1 + 1, y1 + 1, x2 - 1, y2 - 1, detail::pack(200, 40, 40));
  const std::string s = shown();
  // The room between paddings of 4 on either side. In a field 200 wide that is 192; a caret at 250
  // then scrolls the text by 58, and moving back to the left of 58 scrolls it back.
  const int inner = rect_.w - 8;
  const int cx = text_width(std::string_view(s).substr(0, shown_offset(cursor_)));
  // Keep the cursor in view.
  if (cx - scroll_ > inner) scroll_ = cx - inner;
  if (cx < scroll_) scroll_ = cx;
  Clip clip(x1 + 3, y1 + 2, x2 - 3, y2 - 2);
  const int tx = x1 + 4 - scroll_, ty = text_top(rect_, oy);
  // The selection is shown only while the field has the focus, though it is kept without it.
  if (anchor_ != std::string::npos && anchor_ != cursor_ && focused()) {
    const size_t a = shown_offset(std::min(anchor_, cursor_)), b = shown_offset(std::max(anchor_, cursor_));
    const int sx1 = tx + text_width(std::string_view(s).substr(0, a));
    const int sx2 = tx + text_width(std::string_view(s).substr(0, b)) - 1;
    gravlin::DRAWBARCLIP(sx1, y1 + 3, sx2, y2 - 3, desktop::EDITSELECTED ? desktop::EDITSELECTED : detail::accent());
  }
  print(tx, ty, s, enabled_ ? (desktop::EDITCOLOR ? desktop::EDITCOLOR : desktop::TEXTCOLOR) : detail::ink(false));
  if (focused()) gravlin::DRAWVLINECLIP(tx + cx, y1 + 3, y2 - 3, detail::ink(true));
  draw_focus(ox, oy);
}

// Keys that leave the text alone return from within the switch; edits leave it by break, so that
// redraw() and changed() at the end run once for each. A new editing key must take the same way
// out.
bool Field::key(const KeyEvent& k) {
  const bool shift = (k.mods & mod::Shift) != 0, ctrl = (k.mods & mod::Ctrl) != 0;
  // Shift starts a selection at the old caret if there is none yet, so the anchor must be set
  // before the caret moves. Moving without Shift drops the selection.
  auto move = [&](size_t to) {
    if (shift && anchor_ == std::string::npos) anchor_ = cursor_;
    if (!shift) anchor_ = std::string::npos;
    cursor_ = std::min(to, text_.size());
    redraw();
    return true;
  };
  // Tells whether it removed anything, so that Backspace and Delete take a single letter only when
  // there was no selection.
  auto erase_selection = [&] {
    if (anchor_ == std::string::npos || anchor_ == cursor_) return false;
    const size_t a = std::min(anchor_, cursor_), b = std::max(anchor_, cursor_);
    text_.erase(a, b - a);
    cursor_ = a;
    anchor_ = std::string::npos;
    return true;
  };
  // Replaces the selection, letting through only characters that accepts() allows: "12 px" pasted
  // into a RealField leaves "12".
  auto insert = [&](std::string_view s) {
    erase_selection();
    std::string taken;
    for (size_t i = 0; i < s.size();) {
      const os::TUTF8CHAR c = os::UTF8DECODE(s, static_cast<int32_t>(i));
      if (accepts(c.CODE)) taken += s.substr(i, static_cast<size_t>(c.SIZE));
      i += static_cast<size_t>(c.SIZE);
    }
    text_.insert(cursor_, taken);
    cursor_ += taken.size();
  };
  switch (k.key) {
    // A password's words are not shown, so a word step goes to its ends.
    case key::Left:
      if (ctrl) return move(password_ ? 0 : detail::word_before(text_, cursor_));
      return move(detail::previous_letter(text_, cursor_));
    case key::Right:
      if (ctrl) return move(password_ ? text_.size() : detail::word_after(text_, cursor_));
      return move(detail::next_letter(text_, cursor_));
    case key::Home: return move(0);
    case key::End: return move(text_.size());
    // Reported as handled only when the program listens for it; otherwise the key is free for
    // others.
    case key::Return:
      if (entered_) entered_();
      return entered_ != nullptr;
    case key::Backspace:
      if (!erase_selection() && cursor_ > 0) {
        const size_t from = detail::previous_letter(text_, cursor_);
        text_.erase(from, cursor_ - from);
        cursor_ = from;
      }
      break;
    case key::Delete:
      if (!erase_selection() && cursor_ < text_.size()) text_.erase(cursor_, detail::next_letter(text_, cursor_) - cursor_);
      break;
    default:
      if (ctrl && k.key == key::letter('a')) {
        anchor_ = 0, cursor_ = text_.size();
        redraw();
        return true;
      }
      if (ctrl && (k.key == key::letter('c') || k.key == key::letter('x'))) {
        // A password is not copied or cut, but the key still counts as handled.
        if (anchor_ == std::string::npos || anchor_ == cursor_ || password_) return true;
        const size_t a = std::min(anchor_, cursor_), b = std::max(anchor_, cursor_);
        detail::clipboard_put(std::string_view(text_).substr(a, b - a));
        // Cutting goes on to erase what was copied and leaves by break, as the text has changed.
        if (k.key == key::letter('c')) return true;
        erase_selection();
        break;
      }
      if (ctrl && k.key == key::letter('v')) {
        std::string s = detail::clipboard_take();
        if (s.empty()) return true;
        insert(s);
        break;
      }
      if (k.ch == 0) return false;
      const bool half = k.ch >= 0xD800 && k.ch <= 0xDBFF;
      // Called for a first half too, so that surrogate_ can hold it until the second half arrives.
      const std::string t = detail::typed_text(k.ch, surrogate_);
      if (half) return true;  // the pair's second half completes the character
      // Refused before insert() is called, because insert() would already have erased the
      // selection.
      if (t.empty() || !accepts(os::UTF8DECODE(t, 0).CODE)) return false;
      insert(t);
      break;
  }
  redraw();
  changed();
  return true;
}

void Field::press(int x, int, bool doubleclick) {
  if (!enabled_) return;
  focus();
  // A click lands before the letter whose left half it is in, else after it.
  auto at = [&](int px) {
    // Pointer position within the whole text: the padding is taken off and the part scrolled out
    // on the left is added.
    const int pos = px - rect_.x - 4 + scroll_;
    size_t i = 0;
    for (int w = 0; i < text_.size();) {
      const size_t next = detail::next_letter(text_, i);
      // A password is measured by its masks, since those are what the user clicks on.
      const int g = text_width(password_ ? std::string_view("*") : std::string_view(text_).substr(i, next - i));
      if (w + g / 2 > pos) break;
      w += g;
      i = next;
    }
    return i;
  };
  if (doubleclick) {
    // A double click takes the whole text, not a word.
    anchor_ = 0, cursor_ = text_.size();
    return redraw();
  }
  cursor_ = at(x);
  // An anchor equal to the caret counts as no selection, so a plain click selects nothing, while a
  // drag moves the caret away and leaves the anchor here.
  anchor_ = cursor_;
  redraw();
  detail::track(*window_, [&](int px, int) {
    const size_t c = at(px);
    if (c != cursor_) cursor_ = c, redraw();
  });
}

namespace detail {
// The editing menu under the pointer: its items call the widget's own keys,
// so the menu and the keyboard cannot disagree.
void editing_menu(Widget& w, bool can_undo) {
  Menu m;
  // Makes an action that sends the letter with Ctrl. It refers to the widget without owning it,
  // which suffices because the menu is local and popup() runs the action before returning.
  auto send = [&w](char c, uint32_t mods = mod::Ctrl) { return [&w, c, mods] { w.key({key::letter(c), mods, 0}); }; };
  // A single-line field passes false, as its key() has no undo or redo for these items to call.
  if (can_undo) {
    m.add("&Undo", send('z'), "Ctrl+Z");
    m.add("&Redo", send('y'), "Ctrl+Y");
    m.add_separator();
  }
  m.add("Cu&t", send('x'), "Ctrl+X");
  m.add("&Copy", send('c'), "Ctrl+C");
  m.add("&Paste", send('v'), "Ctrl+V");
  m.add_separator();
  m.add("Select &all", send('a'), "Ctrl+A");
  m.popup(os::MOUSEX, os::MOUSEY);
}
}  // namespace detail

void Field::context(int, int) {
  if (!enabled_) return;
  focus();
  detail::editing_menu(*this, false);
}

// ------------------------------------------------------- number fields

IntField::IntField(long long value, long long minimum, long long maximum)
    : Field(std::to_string(value)), value_(value), min_(minimum), max_(maximum) {}

// Brings the value into range and writes it as text. It does not call value_changed_; key() does
// that itself after a step.
void IntField::set_value(long long v) {
  value_ = std::clamp(v, min_, max_);
  set_text(std::to_string(value_));
  set_invalid(false);
}

// Parses the text after each edit. While it is invalid the field is marked and value_ keeps the
// last good number: with a range of 1 to 100, typing 2, 5, 0 sets the value to 2, then 25, and
// "250" marks the field but leaves 25.
void IntField::changed() {
  const std::string& t = text();
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  // *end must be the closing zero, so text with anything after the number is refused as a whole.
  const bool ok = !t.empty() && end && *end == 0 && v >= min_ && v <= max_;
  set_invalid(!ok);
  if (!ok || v == value_) return;
  value_ = v;
  if (value_changed_) value_changed_(v);
}

// Up and Down step from value_, the last good number, and not from the text. At a limit the step
// clamps back to the same value and nothing is reported.
bool IntField::key(const KeyEvent& k) {
  if ((k.key == key::Up || k.key == key::Down) && k.mods == mod::None) {
    const long long v = std::clamp(value_ + (k.key == key::Up ? 1 : -1), min_, max_);
    if (v != value_) {
      set_value(v);
      if (value_changed_) value_changed_(v);
    }
    return true;
  }
  return Field::key(k);
}

namespace {
// Fixed notation with the given number of decimals: 3.14159 with 2 gives "3.14". snprintf cuts a
// longer result to the buffer.
std::string real_text(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}
}  // namespace

RealField::RealField(double value, double minimum, double maximum, int decimals)
    : Field(real_text(value, decimals)), value_(value), min_(minimum), max_(maximum), decimals_(decimals) {}

// value_ keeps its full precision although the text is rounded, so the two may differ until the
// user edits the text.
void RealField::set_value(double v) {
  value_ = std::clamp(v, min_, max_);
  set_text(real_text(value_, decimals_));
  set_invalid(false);
}

// Just the characters of a decimal number with an exponent, which keeps words that strtod would
// read, such as "inf" or "nan", from being typed.
bool RealField::accepts(uint32_t c) const {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

void RealField::changed() {
  const std::string& t = text();
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // isfinite is needed besides the range: "1e999" uses only accepted characters but overflows to
  // infinity.
  const bool ok = !t.empty() && end && *end == 0 && std::isfinite(v) && v >= min_ && v <= max_;
  set_invalid(!ok);
  if (!ok || v == value_) return;
  value_ = v;
  if (value_changed_) value_changed_(v);
}

// -------------------------------------------------------------- slider

void Slider::set_value(int v) {
  // Clamped before the comparison, so pushing against a limit is no change and makes no callback.
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  redraw();
  if (changed_) changed_(v);
}

// The track leaves 4 pixels at either end. In a slider 108 wide the span is 100, so x = 54 from
// the left is half way and a range of 0 to 10 gives 5. The floor of 1 avoids dividing by zero in a
// very narrow one.
int Slider::value_at(int x) const {
  const int span = std::max(1, rect_.w - 8);
  const double f = std::clamp((x - rect_.x - 4) / static_cast<double>(span), 0.0, 1.0);
  return min_ + static_cast<int>(std::lround(f * (max_ - min_)));
}

void Slider::draw(int ox, int oy) {
  const int x1 = ox + rect_.x + 4, x2 = ox + rect_.x + rect_.w - 5;
  desktop::METER(x1, x2, oy + rect_.y + (rect_.h - 6) / 2, static_cast<int16_t>(value_), static_cast<int16_t>(min_),
                 static_cast<int16_t>(max_));
  draw_focus(ox, oy);
}

bool Slider::key(const KeyEvent& k) {
  if (k.mods != mod::None) return false;
  // A page is a tenth of the range, but at least 1, so the page keys also move a slider with a
  // small range.
  const int page = std::max(1, (max_ - min_) / 10);
  switch (k.key) {
    case key::Left: case key::Down: set_value(value_ - 1); return true;
    case key::Right: case key::Up: set_value(value_ + 1); return true;
    case key::PageDown: set_value(value_ - page); return true;
    case key::PageUp: set_value(value_ + page); return true;
    case key::Home: set_value(min_); return true;
    case key::End: set_value(max_); return true;
    default: return false;
  }
}

void Slider::press(int x, int, bool) {
  if (!enabled_) return;
  focus();
  set_value(value_at(x));
  // The value is updated, and the callback called, during the drag and not just when it ends.
  detail::track(*window_, [&](int px, int) { set_value(value_at(px)); });
}

// ------------------------------------------------------------ drop-down

const std::string& DropDown::selected_text() const {
  // The function returns a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  return selected_ >= 0 && selected_ < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(selected_)] : none;
}

void DropDown::select(int i) {
  // An index out of range is ignored, which is why key() can pass selected_ - 1 and selected_ + 1
  // without checking the ends.
  if (i < 0 || i >= static_cast<int>(items_.size()) || i == selected_) return;
  selected_ = i;
  redraw();
  if (changed_) changed_(i);
}

void DropDown::draw(int ox, int oy) {
  const int x1 = ox + rect_.x, y1 = oy + rect_.y, x2 = x1 + rect_.w - 1, y2 = y1 + rect_.h - 1;
  desktop::EDITBOX(x1, y1, x2, y2);
  desktop::BUTTONTXT(x2 - 17, y1 + 2, x2 - 2, y2 - 2, "", desktop::TEXTCOLOR, desktop::BF_NOSHADOW);
  const uint32_t c = detail::ink(enabled_);
  // The arrow: four lines, each a pixel shorter at both ends, 7, 5, 3 and 1 wide.
  for (int i = 0; i < 4; ++i) gravlin::DRAWHLINECLIP(x2 - 13 + i, x2 - 7 - i, y1 + 8 + i, c);
  // Stops short of the button, which starts at x2 - 17, so a long item does not run into it.
  Clip clip(x1 + 3, y1 + 2, x2 - 20, y2 - 2);
  print(x1 + 4, text_top(rect_, oy), selected_text(), c);
}

void DropDown::open() {
  if (!enabled_ || items_.empty() || !window_) return;
  // The menu is built afresh at each opening, so it follows the current items and selection. A
  // choice comes back through the item's action into select().
  Menu m;
  for (size_t i = 0; i < items_.size(); ++i)
    m.add_option(items_[i], 1, static_cast<int>(i) == selected_, [this, i] { select(static_cast<int>(i)); });
  int ox, oy;
  // The menu is placed in screen coordinates, hence the window's origin is added to the widget's
  // own position.
  detail::client_origin(*window_, ox, oy);
  m.popup(ox + rect_.x, oy + rect_.y + rect_.h);
  redraw();
}

bool DropDown::key(const KeyEvent& k) {
  if ((k.key == key::Space || k.key == key::Return) && k.mods == mod::None) return open(), true;
  if (k.key == key::Down && k.mods == mod::Alt) return open(), true;
  if (k.key == key::Up && k.mods == mod::None) return select(selected_ - 1), true;
  if (k.key == key::Down && k.mods == mod::None) return select(selected_ + 1), true;
  return false;
}

void DropDown::press(int, int, bool) {
  focus();
  open();
}

// ----------------------------------------------------------------- list

namespace {
constexpr int SCROLLBARWIDTH = 15;

// Splits a row at its tabs: "a\t\tb" gives "a", an empty cell and "b", and an empty row gives one
// empty cell. The results are views into the row, so its string must outlive them.
std::vector<std::string_view> cells(std::string_view row) {
  std::vector<std::string_view> out;
  for (;;) {
    const size_t t = row.find('\t');
    out.push_back(row.substr(0, t));
    if (t == std::string_view::npos) return out;
    row.remove_prefix(t + 1);
  }
}
}  // namespace

// Replaces the rows and keeps the current row by number, moved up to the last row if the new list
// is shorter. Marks are reset to just that row, and the selection callback is not called.
void List::set_rows(std::vector<std::string> rows) {
  rows_ = std::move(rows);
  marked_.assign(rows_.size(), false);
  current_ = rows_.empty() ? -1 : std::min(current_, static_cast<int>(rows_.size()) - 1);
  if (current_ >= 0) marked_[static_cast<size_t>(current_)] = true;
  top_ = std::clamp(top_, 0, std::max(0, static_cast<int>(rows_.size()) - 1));
  redraw();
}

void List::add_row(std::string row) {
  rows_.push_back(std::move(row));
  // marked_ runs parallel to rows_: whatever adds or removes a row must do the same here.
  marked_.push_back(false);
  redraw();
}

void List::set_row(size_t i, std::string row) {
  if (i >= rows_.size()) return;
  rows_[i] = std::move(row);
  redraw();
}

void List::remove_row(size_t i) {
  if (i >= rows_.size()) return;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
  marked_.erase(marked_.begin() + static_cast<std::ptrdiff_t>(i));
  const int n = static_cast<int>(rows_.size());
  // Removing the last row while it is current moves current_ up, and an emptied list ends at -1.
  if (current_ >= n) current_ = n - 1;
  // In single selection the current row is the marked one. Removing row 2 while it is current
  // makes the former row 3 current, and it needs the mark that went with the erased row.
  if (current_ >= 0 && mode_ == Selection::Single) marked_[static_cast<size_t>(current_)] = true;
  top_ = std::clamp(top_, 0, std::max(0, n - 1));
  redraw();
}

void List::set_columns(std::vector<Column> columns) {
  columns_ = std::move(columns);
  redraw();
}

// The marked rows in ascending order.
std::vector<int> List::selection() const {
  std::vector<int> s;
  for (size_t i = 0; i < marked_.size(); ++i)
    if (marked_[i]) s.push_back(static_cast<int>(i));
  return s;
}

int List::visible_rows() const { return std::max(1, (rect_.h - 4 - header_height()) / RowHeight); }

// Scrolls by the least amount that shows the current row. With no current row (-1) the first test
// makes top_ negative, which the last line corrects.
void List::keep_in_view() {
  if (current_ < top_) top_ = current_;
  if (current_ >= top_ + visible_rows()) top_ = current_ - visible_rows() + 1;
  top_ = std::max(0, top_);
}

// The common path of keys, clicks and select(). A plain move marks just the row, extend marks the
// range from the anchor, and toggle flips one mark; in single selection the last two act as a
// plain move. The row is clamped, so callers may pass one beyond the ends.
void List::make_current(int row, bool extend, bool toggle) {
  const int n = static_cast<int>(rows_.size());
  if (n == 0) return;
  row = std::clamp(row, 0, n - 1);
  if (mode_ == Selection::Single || (!extend && !toggle)) {
    std::fill(marked_.begin(), marked_.end(), false);
    marked_[static_cast<size_t>(row)] = true;
    anchor_ = row;
  } else if (extend) {
    // The first extension starts at the current row, or at the first when there is none. Later
    // ones keep that anchor: with it at 5, going to row 2 marks 2 to 5, and going on to 7 marks 5
    // to 7.
    if (anchor_ < 0) anchor_ = std::max(current_, 0);
    std::fill(marked_.begin(), marked_.end(), false);
    for (int i = std::min(anchor_, row); i <= std::max(anchor_, row); ++i) marked_[static_cast<size_t>(i)] = true;
  } else {
    marked_[static_cast<size_t>(row)] = !marked_[static_cast<size_t>(row)];
    anchor_ = row;
  }
  const bool moved = row != current_;
  current_ = row;
  keep_in_view();
  redraw();
  // Choosing the current row again makes no callback, but a toggle or an extension does, since the
  // marks may have changed although the row did not.
  if ((moved || toggle || extend) && selected_) selected_(row);
}

void List::select(int row) { make_current(row, false, false); }

void List::draw(int ox, int oy) {
  const int x1 = ox + rect_.x, y1 = oy + rect_.y, x2 = x1 + rect_.w - 1, y2 = y1 + rect_.h - 1;
  desktop::EDITBOX(x1, y1, x2, y2);
  const int n = static_cast<int>(rows_.size()), shown = visible_rows();
  const bool bar = n > shown;
  // Without a scroll bar the rows use its place too.
  const int right = bar ? x2 - SCROLLBARWIDTH - 1 : x2 - 2;
  auto column_x = [&](size_t c) {
    int x = x1 + 3;
    for (size_t i = 0; i < c && i < columns_.size(); ++i) x += columns_[i].width;
    return x;
  };
  auto print_cells = [&](std::string_view row, int y, uint32_t colour) {
    const auto cs = cells(row);
    // A row with fewer cells than columns leaves the rest blank, and cells beyond the columns are
    // not drawn. Without columns the whole row is printed as one.
    const size_t count = columns_.empty() ? 1 : std::min(cs.size(), columns_.size());
    for (size_t c = 0; c < count; ++c) {
      const int cx = column_x(c);
      // The last column reaches to the right edge whatever its width; the others stop 4 pixels
      // before the next.
      const int cend = (columns_.empty() || c + 1 == columns_.size()) ? right : column_x(c + 1) - 4;
      Clip clip(cx, y, cend, y + RowHeight - 1);
      print(cx + 1, y + 1, columns_.empty() ? row : cs[c], colour);
    }
  };
  int y = y1 + 2;
  if (!columns_.empty()) {
    Clip clip(x1 + 2, y, right, y + RowHeight);
    for (size_t c = 0; c < columns_.size(); ++c) {
      const int cend = c + 1 == columns_.size() ? right : column_x(c + 1) - 1;
      desktop::BUTTONTXT(column_x(c) - 1, y, cend, y + RowHeight - 1, detail::plain(columns_[c].title),
                         desktop::TEXTCOLOR, desktop::BF_NOSHADOW | desktop::BF_LEFT);
    }
    desktop::ACTIVEFONT = 0;
    // The rows start below the titles; visible_rows() and press() subtract the same height.
    y += header_height();
  }
  {
    Clip clip(x1 + 2, y, right, y2 - 2);
    // One row more than fits whole, to fill the strip at the bottom; the clip cuts it.
    for (int i = top_; i < n && i < top_ + shown + 1; ++i, y += RowHeight) {
      const bool marked = marked_[static_cast<size_t>(i)];
      uint32_t colour = detail::ink(enabled_);
      if (marked) {
        gravlin::DRAWBARCLIP(x1 + 2, y, right, y + RowHeight - 1, detail::accent());
        colour = desktop::EDITBACK;
      }
      print_cells(rows_[static_cast<size_t>(i)], y, colour);
      if (i == current_ && focused()) gravlin::RECTANGLECLIP(x1 + 2, y, right, y + RowHeight - 1, detail::ink(true));
    }
  }
  if (bar)
    desktop::DRAWMOVEBAR(x2 - SCROLLBARWIDTH, y1 + 2, x2 - 2, y2 - 2, static_cast<int16_t>(top_), 0,
                         static_cast<int16_t>(std::min(n - shown, 32767)));
  draw_focus(ox, oy);
}

bool List::key(const KeyEvent& k) {
  const bool shift = (k.mods & mod::Shift) != 0, ctrl = (k.mods & mod::Ctrl) != 0;
  const int page = visible_rows();
  // With no current row, Down gives 0 and Up gives -2, which make_current() clamps to 0, so either
  // key starts at the first row.
  const int c = current_ < 0 ? -1 : current_;
  switch (k.key) {
    case key::Up: make_current(c - 1, shift, false); return true;
    case key::Down: make_current(c + 1, shift, false); return true;
    case key::PageUp: make_current(c - page, shift, false); return true;
    case key::PageDown: make_current(c + page, shift, false); return true;
    case key::Home: make_current(0, shift, false); return true;
    case key::End: make_current(static_cast<int>(rows_.size()) - 1, shift, false); return true;
    case key::Space:
      if (mode_ == Selection::Multiple && c >= 0) make_current(c, false, true);
      return true;
    case key::Return:
      if (c >= 0 && activated_) activated_(c);
      return c >= 0;
    default:
      if (ctrl && k.key == key::letter('a') && mode_ == Selection::Multiple) {
        std::fill(marked_.begin(), marked_.end(), true);
        redraw();
        // The marks changed but the current row did not, so the callback is told the row it
        // already knows and has to ask selection() for the rest.
        if (selected_ && c >= 0) selected_(c);
        return true;
      }
      return false;
  }
}

void List::wheel(int d) {
  top_ = std::clamp(top_ - 3 * d, 0, std::max(0, static_cast<int>(rows_.size()) - visible_rows()));
  redraw();
}

void List::press(int x, int y, bool doubleclick) {
  if (!enabled_) return;
  focus();
  const int n = static_cast<int>(rows_.size()), shown = visible_rows();
  if (n > shown && x >= rect_.x + rect_.w - SCROLLBARWIDTH - 1) {
    // The scroll bar: the knob follows the pointer.
    auto follow = [&](int, int py) {
      // The same travel as when drawing a bar with 16 pixels at either end: in a list 232 high, a
      // pointer 66 down gives 50 / 200 = 0.25, and with 60 rows and 20 shown the top row becomes
      // 10.
      const double f = std::clamp((py - rect_.y - 16) / std::max(1.0, rect_.h - 32.0), 0.0, 1.0);
      const int t = static_cast<int>(std::lround(f * (n - shown)));
      if (t != top_) top_ = t, redraw();
    };
    follow(x, y);
    detail::track(*window_, follow);
    return;
  }
  const int row = top_ + (y - rect_.y - 2 - header_height()) / RowHeight;
  // The height is tested as well as the row, because division rounds towards zero: a click a few
  // pixels inside the titles would otherwise count as the top row.
  if (y - rect_.y - 2 < header_height() || row >= n) return;
  const uint32_t held = detail::mods_of(os::KEYHELDMODIFIER);
  const bool shift = (held & mod::Shift) != 0, ctrl = (held & mod::Ctrl) != 0;
  // Activates only the row that is already current; a double click that lands on another row just
  // chooses that one.
  if (doubleclick && row == current_) {
    if (activated_) activated_(row);
    return;
  }
  make_current(row, shift, ctrl);
}

// --------------------------------------------------------- progress bar

void ProgressBar::set_fraction(double f) {
  // Clamped first, so progress reported past the end stays at 1.0 and causes no further redraws.
  f = std::clamp(f, 0.0, 1.0);
  if (f != fraction_) fraction_ = f, redraw();
}

void ProgressBar::draw(int ox, int oy) {
  const int x1 = ox + rect_.x, y1 = oy + rect_.y, x2 = x1 + rect_.w - 1, y2 = y1 + rect_.h - 1;
  desktop::EDITBOX(x1, y1, x2, y2);
  // The frame takes 2 pixels on either side: a bar 204 wide at 0.25 fills 50. The bar's ends are
  // inclusive, hence x1 + 1 + fill below, and a fill of 0 is not drawn.
  const int fill = static_cast<int>(std::lround((rect_.w - 4) * fraction_));
  if (fill > 0) gravlin::DRAWBARCLIP(x1 + 2, y1 + 2, x1 + 1 + fill, y2 - 2, detail::accent());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::lround(fraction_ * 100)));
  desktop::XFPRINTCENTER((x1 + x2) / 2, text_top(rect_, oy), buf, detail::ink(true));
}

// ---------------------------------------------------------------- image

Image::Image(const std::filesystem::path& bmp) {
  std::ifstream in(bmp, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto word = [&](size_t at) {
    // A little-endian number of four bytes, or 0 where the file is too short to hold it.
    return at + 4 <= d.size() ? static_cast<int32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | d[at + 3] << 24) : 0;
  };
  if (d.size() < desktop::BMPPIXELOFFSET || d[0] != 'B' || d[1] != 'M') return;
  const int32_t w = word(desktop::BMPWIDTHOFFSET), h = word(desktop::BMPHEIGHTOFFSET);
  const int bits = d[desktop::BMPBITSOFFSET];
  // Asking for a height of at least 1 also refuses bitmaps stored top-down, which the format marks
  // with a negative height.
  if (w < 1 || h < 1 || w > desktop::ICONMAXSIDE || h > desktop::ICONMAXSIDE || (bits != 24 && bits != 32)) return;
  // The icon routines read rows packed without filler, from byte 54.
  const int bpp = bits / 8;
  // Rows in the file are filled up to a multiple of 4 bytes: 5 pixels of 3 bytes are 15, stored as
  // 16. Only the 15 are copied below.
  const size_t stride = (static_cast<size_t>(w) * bpp + 3) & ~size_t{3};
  const size_t from = static_cast<size_t>(word(10));
  // Checked before any row is read, so a file cut short gives no image instead of reading past its
  // end.
  if (from + stride * static_cast<size_t>(h) > d.size()) return;
  data_.assign(d.begin(), d.begin() + desktop::BMPPIXELOFFSET);
  for (int32_t r = 0; r < h; ++r) {
    const auto row = d.begin() + static_cast<std::ptrdiff_t>(from + stride * static_cast<size_t>(r));
    data_.insert(data_.end(), row, row + w * bpp);
  }
}

// Builds the same header and packed rows in memory. More pixels than width times height are
// allowed and the rest ignored; fewer give no image.
Image::Image(int width, int height, const std::vector<Colour>& pixels) {
  if (width < 1 || height < 1 || width > desktop::ICONMAXSIDE || height > desktop::ICONMAXSIDE ||
      pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  data_.assign(desktop::BMPPIXELOFFSET, 0);
  // Writes the lowest byte first: 300 becomes 44, 1, 0, 0.
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data_[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  data_[0] = 'B', data_[1] = 'M';
  put(desktop::BMPWIDTHOFFSET, static_cast<uint32_t>(width));
  put(desktop::BMPHEIGHTOFFSET, static_cast<uint32_t>(height));
  data_[desktop::BMPBITSOFFSET] = 24;
  // Rows bottom-up, blue, green, red.
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      const Colour& c = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      data_.insert(data_.end(), {c.b, c.g, c.r});
    }
}

Size Image::preferred() const {
  // The size of the empty frame that draw() shows when there is no image.
  if (data_.empty()) return {32, 32};
  auto word = [&](size_t at) { return data_[at] | data_[at + 1] << 8; };
  return {word(desktop::BMPWIDTHOFFSET), word(desktop::BMPHEIGHTOFFSET)};
}

void Image::draw(int ox, int oy) {
  Clip clip(ox + rect_.x, oy + rect_.y, ox + rect_.x + rect_.w - 1, oy + rect_.y + rect_.h - 1);
  if (data_.empty()) {
    gravlin::RECTANGLECLIP(ox + rect_.x, oy + rect_.y, ox + rect_.x + rect_.w - 1, oy + rect_.y + rect_.h - 1,
                           detail::ink(false));
    return;
  }
  desktop::DRAWICON(ox + rect_.x, oy + rect_.y, data_.data());
}

// ----------------------------------------------------------- status line

void StatusLine::set_text(std::string t) {
  // Setting the same text again costs no redraw, so it may be called often.
  if (t != text_) text_ = std::move(t), redraw();
}

void StatusLine::draw(int ox, int oy) {
  const int x1 = ox + rect_.x, y1 = oy + rect_.y, x2 = x1 + rect_.w - 1, y2 = y1 + rect_.h - 1;
  desktop::SUBLIGHTH(x1, x2, y1, 40);
  desktop::ADDLIGHTH(x1, x2, y1 + 1, 40);
  Clip clip(x1 + 4, y1 + 2, x2 - 4, y2);
  print(x1 + 6, y1 + 4, text_, detail::ink(true));
}

}  // namespace movrala

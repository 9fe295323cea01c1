// The multi-line text area: the text is one UTF-8 std::string, rows are the
// byte offsets where each shown row starts, rebuilt after every change. The
// caret and the selection ends always sit on letter boundaries.
#include <algorithm>

#include "app/internal.h"
#include "desktop/kit/kit.h"
#include "os/os.h"

namespace movrala {

namespace detail {
// Edits a text through byte offsets: the caret, the selection, the row starts and the undo steps
// are all offsets into text_. Typing, pasting and deleting go through replace(), which records the
// undo step, rebuilds the rows, brings the caret into view and reports the change in that order;
// undo() and redo() rewrite the text themselves and then do the same. The rows must be rebuilt
// before anything asks for a row or an x position, as row_of(), x_of() and pos_at() trust them.
// Mouse and drawing both map between pixels and offsets with these helpers, so they agree on where
// a letter is.
void clipboard_put(std::string_view text);
std::string clipboard_take();
}  // namespace detail

namespace {
constexpr int SCROLLBARWIDTH = 15, PAD = 4;
}

// One undoable change: at pos, removed was replaced by inserted.
struct TextArea::Edit {
  size_t pos;
  std::string removed, inserted;
  size_t cursor, anchor;  // before the change
  bool typing;            // typed characters merge into one step
};

TextArea::TextArea(std::string text) : text_(std::move(text)) { rebuild_rows(); }
TextArea::~TextArea() = default;

// Both histories are dropped because their offsets belong to the old text. The change callback is
// not called for a text set by the program.
void TextArea::set_text(std::string t) {
  text_ = std::move(t);
  cursor_ = anchor_ = 0;
  top_ = 0;
  undo_.clear();
  redo_.clear();
  rebuild_rows();
  redraw();
}

void TextArea::set_wrap(bool on) {
  if (wrap_ == on) return;
  wrap_ = on;
  rebuild_rows();
  keep_cursor_in_view();
  redraw();
}

void TextArea::place(Rect r) {
  // Only a new width can move the wrapping points, and only while wrapping is on. A new height
  // still changes how many rows fit, so the caret is brought into view either way.
  const bool width_changed = r.w != rect_.w;
  Widget::place(r);
  if (width_changed && wrap_) rebuild_rows();
  keep_cursor_in_view();
}

// Tabs are drawn as spaces, so they are measured as spaces.
int TextArea::span_width(size_t from, size_t to) const {
  std::string part = text_.substr(from, to - from);
  std::replace(part.begin(), part.end(), '\t', ' ');
  return detail::text_width(part);
}

// Leaves out the padding on both sides and the scroll bar: 200 wide gives 200 - 8 - 15 = 177. The
// floor of 16 keeps the limit positive for an area that is very narrow or not yet placed.
int TextArea::text_width() const { return std::max(16, rect_.w - 2 * PAD - SCROLLBARWIDTH); }
// At least 1, so that page keys move even in a very low area.
int TextArea::visible_rows() const { return std::max(1, (rect_.h - 2 * PAD) / LineHeight); }
int TextArea::row_count() const { return static_cast<int>(rows_.size()); }

// Fills rows_ in ascending order. Row 0 starts at 0 even for an empty text, so there is at least
// one row and row_of() has an answer for each offset.
void TextArea::rebuild_rows() {
  rows_.clear();
  rows_.push_back(0);
  const size_t n = text_.size();
  if (!wrap_) {
    // A break at the very end opens an empty last row where the caret can stand: "a\nb\n" gives
    // the starts 0, 2 and 4.
    for (size_t i = 0; i < n; ++i)
      if (text_[i] == '\n') rows_.push_back(i + 1);
    return;
  }
  const int limit = text_width();
  size_t start = 0, space = std::string::npos;
  int w = 0;
  // Rows break between letters, never inside a character or before its marks.
  for (size_t i = 0; i < n;) {
    const char c = text_[i];
    const size_t next = detail::next_letter(text_, i);
    if (c == '\n') {
      rows_.push_back(i + 1);
      start = i + 1, space = std::string::npos, w = 0;
      i = next;
      continue;
    }
    w += span_width(i, next);
    if (c == ' ') space = i;
    // A letter wider than the whole row still gets a row of its own: without i > start, the same
    // start would be pushed again.
    if (w > limit && i > start) {
      // Break after the last space of the row, else before this letter.
      const size_t at = space != std::string::npos && space >= start ? space + 1 : i;
      rows_.push_back(at);
      start = at, space = std::string::npos;
      // Letters after the break point have moved down to the new row, so its width is measured
      // again from its start up to and including this letter.
      w = span_width(at, next);
    }
    i = next;
  }
}

int TextArea::row_of(size_t pos) const {
  // Finds the first row that starts after pos and steps back one, so a row's first offset belongs
  // to that row: with the starts 0 and 3, offset 2 is in row 0 and offset 3 in row 1.
  const auto it = std::upper_bound(rows_.begin(), rows_.end(), pos);
  return static_cast<int>(it - rows_.begin()) - 1;
}

namespace {
// The end of row r's text: before its line break, or where the next row starts.
size_t row_end(const std::vector<size_t>& rows, const std::string& text, int r) {
  // For "ab\ncd" row 0 ends at 2, before the break, and row 1 at 5. The test that next lies past
  // the row's start matters for an empty last row, where the '\n' before it belongs to the row
  // above.
  const size_t next = static_cast<size_t>(r) + 1 < rows.size() ? rows[static_cast<size_t>(r) + 1] : text.size();
  return next > rows[static_cast<size_t>(r)] && next <= text.size() && next != text.size() + 1 &&
                 text[next - 1] == '\n'
             ? next - 1
             : next;
}
}  // namespace

// Measured from the start of the row, without padding or sideways scrolling; the caller adds
// those.
int TextArea::x_of(size_t pos) const {
  const size_t start = rows_[static_cast<size_t>(row_of(pos))];
  return span_width(start, pos);
}

// The nearest letter boundary to a point. A row outside the text is clamped to the first or last
// one, and an x past the text gives the row's end.
size_t TextArea::pos_at(int row, int x) const {
  row = std::clamp(row, 0, row_count() - 1);
  const size_t start = rows_[static_cast<size_t>(row)], end = row_end(rows_, text_, row);
  int w = 0;
  for (size_t i = start; i < end;) {
    const size_t next = std::min(detail::next_letter(text_, i), end);
    const int g = span_width(i, next);
    // The middle of a letter decides: with letters 8 wide, x = 4 lands before the first and x = 5
    // after it.
    if (w + g / 2 >= x) return i;
    w += g;
    i = next;
  }
  return end;
}

// The caret may stand at either end of a selection; this puts the ends in order, with the second
// one not included.
std::pair<size_t, size_t> TextArea::selection() const { return {std::min(cursor_, anchor_), std::max(cursor_, anchor_)}; }

std::string TextArea::selected_text() const {
  const auto [a, b] = selection();
  return text_.substr(a, b - a);
}

void TextArea::select(size_t from, size_t to) {
  anchor_ = detail::letter_floor(text_, from);
  cursor_ = detail::letter_floor(text_, to);
  keep_cursor_in_view();
  redraw();
}

// Scrolls by the least amount that shows the caret's row. The last clamp covers a text that has
// become shorter than the old scroll position.
void TextArea::keep_cursor_in_view() {
  const int r = row_of(cursor_);
  if (r < top_) top_ = r;
  if (r >= top_ + visible_rows()) top_ = r - visible_rows() + 1;
  top_ = std::clamp(top_, 0, std::max(0, row_count() - 1));
}

// Replaces the bytes from..to as one undoable step, leaves the caret after the new text and ends
// any selection. Requires from <= to, both on letter boundaries.
void TextArea::replace(size_t from, size_t to, std::string_view with, bool typing) {
  // Recorded before the text changes, as the removed bytes and the old caret are gone afterwards.
  Edit e{from, text_.substr(from, to - from), std::string(with), cursor_, anchor_, typing};
  text_.replace(from, to - from, with);
  // Typing joins the last step only when it continues exactly where that step ended: after "ab"
  // typed at 5, a letter at 7 merges, while one typed elsewhere starts a new step. The merged step
  // keeps its first caret, so one undo returns to before the first letter.
  const bool merges = typing && !undo_.empty() && undo_.back().typing && e.removed.empty() &&
                      undo_.back().pos + undo_.back().inserted.size() == from;
  if (merges) undo_.back().inserted += with;
  else undo_.push_back(std::move(e));
  // The steps to redo were offsets into a text that no longer follows from this one.
  redo_.clear();
  cursor_ = anchor_ = from + with.size();
  rebuild_rows();
  keep_cursor_in_view();
  goal_x_ = -1;
  redraw();
  // Last, so the callback sees text, rows and caret in agreement.
  if (changed_) changed_();
}

void TextArea::insert(std::string_view s) {
  const auto [a, b] = selection();
  replace(a, b, s, false);
}

bool TextArea::undo() {
  if (undo_.empty()) return false;
  Edit e = std::move(undo_.back());
  undo_.pop_back();
  // The last step's inserted bytes are still exactly at its pos, since later steps have already
  // been taken back.
  text_.replace(e.pos, e.inserted.size(), e.removed);
  cursor_ = e.cursor, anchor_ = e.anchor;
  redo_.push_back(std::move(e));
  rebuild_rows();
  keep_cursor_in_view();
  redraw();
  if (changed_) changed_();
  return true;
}

bool TextArea::redo() {
  if (redo_.empty()) return false;
  Edit e = std::move(redo_.back());
  redo_.pop_back();
  text_.replace(e.pos, e.removed.size(), e.inserted);
  cursor_ = anchor_ = e.pos + e.inserted.size();
  e.typing = false;  // a step redone stays a step of its own
  undo_.push_back(std::move(e));
  rebuild_rows();
  keep_cursor_in_view();
  redraw();
  if (changed_) changed_();
  return true;
}

void TextArea::copy() const {
  if (cursor_ != anchor_) detail::clipboard_put(selected_text());
}

void TextArea::cut() {
  if (cursor_ == anchor_) return;
  copy();
  insert("");
}

void TextArea::paste() {
  std::string s = detail::clipboard_take();
  // Removes '\r' with the other control characters, so "\r\n" becomes "\n". The cast is needed
  // where char is signed: the bytes of a multi-byte character would be negative and be dropped.
  std::erase_if(s, [](char c) { return static_cast<uint8_t>(c) < 32 && c != '\n' && c != '\t'; });
  if (!s.empty()) insert(s);
}

void TextArea::move_to(size_t pos, bool extend) {
  cursor_ = detail::letter_floor(text_, pos);
  if (!extend) anchor_ = cursor_;
  keep_cursor_in_view();
  redraw();
}

bool TextArea::key(const KeyEvent& k) {
  const bool shift = (k.mods & mod::Shift) != 0, ctrl = (k.mods & mod::Ctrl) != 0;
  const int r = row_of(cursor_);
  // Moves by rows while remembering the x the movement began at. From x = 80 through a row only 30
  // wide the caret stops at that row's end, and on a longer row after it returns to 80.
  auto vertical = [&](int rows) {
    if (goal_x_ < 0) goal_x_ = x_of(cursor_);
    const int goal = goal_x_;
    move_to(pos_at(r + rows, goal), shift);
    goal_x_ = goal;
    return true;
  };
  // Any other key forgets the remembered x, so the next vertical move starts from where the caret
  // then is.
  if (k.key != key::Up && k.key != key::Down && k.key != key::PageUp && k.key != key::PageDown) goal_x_ = -1;
  const auto [a, b] = selection();
  switch (k.key) {
    case key::Left:
      if (ctrl) return move_to(detail::word_before(text_, cursor_), shift), true;
      // Without Shift, an arrow first collapses the selection to the end on its side and goes no
      // further.
      if (!shift && a != b) return move_to(a, false), true;
      return move_to(detail::previous_letter(text_, cursor_), shift), true;
    case key::Right:
      if (ctrl) return move_to(detail::word_after(text_, cursor_), shift), true;
      if (!shift && a != b) return move_to(b, false), true;
      return move_to(detail::next_letter(text_, cursor_), shift), true;
    case key::Up: return vertical(-1);
    case key::Down: return vertical(1);
    case key::PageUp: return vertical(-visible_rows());
    case key::PageDown: return vertical(visible_rows());
    case key::Home: return move_to(ctrl ? 0 : rows_[static_cast<size_t>(r)], shift), true;
    case key::End: return move_to(ctrl ? text_.size() : row_end(rows_, text_, r), shift), true;
    case key::Return: replace(a, b, "\n", false); return true;
    case key::Backspace:
      if (a != b) replace(a, b, "", false);
      else if (a > 0) replace(detail::previous_letter(text_, a), a, "", false);
      return true;
    case key::Delete:
      if (a != b) replace(a, b, "", false);
      else if (a < text_.size()) replace(a, detail::next_letter(text_, a), "", false);
      return true;
    default: break;
  }
  // With Ctrl held no character is typed: a combination not listed is handed back as unhandled.
  if (ctrl) {
    switch (k.key) {
      case key::letter('a'): select(0, text_.size()); return true;
      case key::letter('c'): copy(); return true;
      case key::letter('x'): cut(); return true;
      case key::letter('v'): paste(); return true;
      case key::letter('z'): shift ? redo() : undo(); return true;
      case key::letter('y'): redo(); return true;
      default: return false;
    }
  }
  if (k.ch == 0) return false;
  const bool half = k.ch >= 0xD800 && k.ch <= 0xDBFF;
  // Called before the test for a first half, so that surrogate_ can carry that half over to the
  // next key event.
  const std::string t = detail::typed_text(k.ch, surrogate_);
  if (half) return true;  // the pair's second half completes the character
  if (t.empty()) return false;
  // Replacing a selection is not marked as typing, so it stays an undo step separate from the
  // letters that follow.
  replace(a, b, t, a == b);
  return true;
}

namespace detail {
void editing_menu(Widget& w, bool can_undo);
}

void TextArea::context(int, int) {
  if (!enabled_) return;
  focus();
  detail::editing_menu(*this, true);
}

void TextArea::wheel(int d) {
  // Three rows a notch, stopping when the last page is full: 50 rows with 20 shown end at 30. The
  // caret stays where it is and may leave the view.
  top_ = std::clamp(top_ - 3 * d, 0, std::max(0, row_count() - visible_rows()));
  redraw();
}

void TextArea::press(int x, int y, bool doubleclick) {
  if (!enabled_) return;
  focus();
  const int shown = visible_rows();
  if (x >= rect_.x + rect_.w - SCROLLBARWIDTH - 2 && row_count() > shown) {
    auto follow = [&](int, int py) {
      // The bar's travel leaves 16 pixels at either end; the floor of 1.0 avoids dividing by zero
      // in a low area. At height 232, a pointer 116 down gives 100 / 200 = 0.5, and with 100 rows
      // and 20 shown the top row becomes 40.
      const double f = std::clamp((py - rect_.y - 16) / std::max(1.0, rect_.h - 32.0), 0.0, 1.0);
      const int t = static_cast<int>(f * (row_count() - shown) + 0.5);
      if (t != top_) top_ = t, redraw();
    };
    follow(x, y);
    detail::track(*window_, follow);
    return;
  }
  auto at = [&](int px, int py) {
    const int row = top_ + (py - rect_.y - PAD) / LineHeight;
    // Above the text, integer division would round towards zero and give the top row, so that case
    // asks for the row before it. Dragging above the area thus scrolls up, through move_to().
    return pos_at(py < rect_.y + PAD ? top_ - 1 : row, px - rect_.x - PAD);
  };
  const size_t p = at(x, y);
  if (doubleclick) {
    // The word under the pointer.
    size_t s = p, e = p;
    while (s > 0 && detail::word_letter(text_, detail::previous_letter(text_, s))) s = detail::previous_letter(text_, s);
    while (detail::word_letter(text_, e)) e = detail::next_letter(text_, e);
    return select(s, e);
  }
  // With Shift held the old anchor stays and the click extends the selection. The drag below
  // extends in the same way, from the anchor this press left.
  move_to(p, (detail::mods_of(os::KEYHELDMODIFIER) & mod::Shift) != 0);
  detail::track(*window_, [&](int px, int py) {
    const size_t q = at(px, py);
    if (q != cursor_) move_to(q, true);
  });
}

void TextArea::draw(int ox, int oy) {
  const int x1 = ox + rect_.x, y1 = oy + rect_.y, x2 = x1 + rect_.w - 1, y2 = y1 + rect_.h - 1;
  desktop::EDITBOX(x1, y1, x2, y2);
  const int shown = visible_rows();
  const int right = x2 - SCROLLBARWIDTH - 2;
  // Without wrapping the text scrolls sideways to keep the cursor in view.
  int left = 0;
  // With the caret at x = 500 and room for 300, the text shifts left by 200, which puts the caret
  // at the right edge.
  if (!wrap_) left = std::max(0, x_of(cursor_) - (right - x1 - 2 * PAD));
  const auto [a, b] = selection();
  const uint32_t ink = enabled_ ? (desktop::EDITCOLOR ? desktop::EDITCOLOR : desktop::TEXTCOLOR) : detail::ink(false);
  {
    detail::Clip clip(x1 + 2, y1 + 2, right, y2 - 2);
    // One row more than fits whole, for the part of a row visible at the bottom; the clip cuts it.
    for (int r = top_; r < row_count() && r < top_ + shown + 1; ++r) {
      const size_t s = rows_[static_cast<size_t>(r)], e = row_end(rows_, text_, r);
      const int y = y1 + PAD + (r - top_) * LineHeight, x = x1 + PAD - left;
      // A selection that ends at the very start of a row does not mark that row, while one that
      // begins at its end does, for the sake of the line break. An empty row in the middle so gets
      // a bar 4 wide.
      if (a != b && a <= e && b > s) {
        const size_t from = std::max(a, s), to = std::min(b, e);
        const int sx1 = x + span_width(s, from);
        int sx2 = x + span_width(s, to) - 1;
        if (b > e) sx2 += 4;  // the line break is selected too
        gravlin::DRAWBARCLIP(sx1, y, sx2, y + LineHeight - 1, desktop::EDITSELECTED ? desktop::EDITSELECTED : detail::accent());
      }
      // Only what can be seen is printed: a very long row is cut at the right edge.
      size_t visible_end = s;
      for (int w = 0; visible_end < e && x + w <= right;) {
        const size_t next = std::min(detail::next_letter(text_, visible_end), e);
        w += span_width(visible_end, next);
        visible_end = next;
      }
      std::string row = text_.substr(s, visible_end - s);
      // One byte replaces one byte, so the offsets computed below still fit.
      for (char& c : row)
        if (c == '\t') c = ' ';
      // Before, inside and after the selection; the selected part in the field's colour on its bar.
      const std::string_view shown(row);
      // Offsets within the printed part of the row. When the selection lies outside it, both clamp
      // to the same place and the middle part is empty.
      const size_t from = std::clamp(a, s, visible_end) - s, to = std::clamp(b, s, visible_end) - s;
      int px = x;
      const std::pair<std::string_view, uint32_t> parts[] = {
          {shown.substr(0, from), ink}, {shown.substr(from, to - from), desktop::EDITBACK}, {shown.substr(to), ink}};
      for (const auto& [part, colour] : parts) {
        detail::print(px, y, part, colour);
        px += detail::text_width(part);
      }
    }
    if (focused()) {
      const int r = row_of(cursor_);
      if (r >= top_ && r <= top_ + shown) {
        const int cx = x1 + PAD - left + x_of(cursor_), cy = y1 + PAD + (r - top_) * LineHeight;
        gravlin::DRAWVLINECLIP(cx, cy, cy + LineHeight - 2, detail::ink(true));
      }
    }
  }
  // The bar takes 16-bit numbers, so position and maximum are capped at 32767 before the cast.
  const int maximum = std::max(0, row_count() - shown);
  desktop::DRAWMOVEBAR(x2 - SCROLLBARWIDTH, y1 + 2, x2 - 2, y2 - 2, static_cast<int16_t>(std::min(top_, 32767)), 0,
                       static_cast<int16_t>(std::min(maximum, 32767)));
  draw_focus(ox, oy);
}

}  // namespace movrala

// Containers: rows, columns, grids, groups and tabs, laid out in their rectangle.
#include <algorithm>
#include <numeric>

#include "app/internal.h"
#include "desktop/kit/kit.h"

namespace movrala {

using detail::Clip;

// ------------------------------------------------------------ container

void Container::adopt(std::unique_ptr<Widget> w) {
  // The child is attached before layout(), because being placed can already make it redraw.
  // layout() only divides the rectangle this container has now; relayout_window() follows because
  // the new child can change the preferred size.
  w->attach(window_);
  children_.push_back(std::move(w));
  layout();
  relayout_window();
}

bool Container::is_fixed(const Widget* w) const { return std::find(fixed_.begin(), fixed_.end(), w) != fixed_.end(); }

// rect_ is set before layout(), which divides whatever rectangle it finds there.
void Container::place(Rect r) {
  rect_ = r;
  layout();
  redraw();
}

void Container::draw(int ox, int oy) {
  for (auto& c : children_) c->draw(ox, oy);
}

void Container::visit(const std::function<void(Widget&)>& f) {
  f(*this);
  for (auto& c : children_) c->visit(f);
}

// Children are tried in the reverse of drawing order, so where two overlap the one drawn last gets
// the press. A press that hits no child is dropped.
void Container::press(int x, int y, bool doubleclick) {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if ((*it)->rect().contains(x, y)) return (*it)->press(x, y, doubleclick);
}

Widget* Container::at(int x, int y) {
  if (!rect_.contains(x, y)) return nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if (Widget* w = (*it)->at(x, y)) return w;
  return this;
}

// ----------------------------------------------------------- rows, columns

Size Box::preferred() const {
  // Fixed children count neither for size nor for spacing. A row of widths 40 and 60 with spacing
  // 8 and margin 10 wants 40 + 60 + 8 + 20 = 128; an empty box wants just its margins.
  int along = 0, across = 0, n = 0;
  for (auto& c : children_) {
    if (is_fixed(c.get())) continue;
    const Size s = c->preferred();
    along += dir_ == Direction::Row ? s.w : s.h;
    across = std::max(across, dir_ == Direction::Row ? s.h : s.w);
    ++n;
  }
  along += std::max(0, n - 1) * spacing_ + 2 * margin_;
  across += 2 * margin_;
  return dir_ == Direction::Row ? Size{along, across} : Size{across, along};
}

void Box::layout() {
  std::vector<Widget*> flow;
  for (auto& c : children_)
    if (!is_fixed(c.get())) flow.push_back(c.get());
  // Without this return, flow.size() - 1 below would wrap around, being unsigned.
  if (flow.empty()) return;
  const bool row = dir_ == Direction::Row;
  const int avail = (row ? rect_.w : rect_.h) - 2 * margin_ - static_cast<int>(flow.size() - 1) * spacing_;
  int want = 0, shares = 0;
  for (Widget* w : flow) {
    const Size s = w->preferred();
    want += row ? s.w : s.h;
    shares += w->stretch_share();
  }
  // Short of room, the stretched widgets give up space first.
  const int extra = shares > 0 ? avail - want : std::max(0, avail - want);
  int pos = (row ? rect_.x : rect_.y) + margin_;
  const int across = (row ? rect_.h : rect_.w) - 2 * margin_;
  // Shares are handed out as running totals, so rounding never loses a pixel: an extra of 100 over
  // three equal shares gives totals 33, 66 and 100, hence 33, 33 and 34. A negative extra shrinks
  // the stretched widgets the same way, each stopping at 0.
  int given = 0, seen = 0;
  for (Widget* w : flow) {
    const Size s = w->preferred();
    int len = row ? s.w : s.h;
    if (shares > 0 && w->stretch_share() > 0) {
      seen += w->stretch_share();
      const int total = extra * seen / shares;  // the rounding remainder goes to the last share
      len = std::max(0, len + total - given);
      given = total;
    }
    if (row) w->place({pos, rect_.y + margin_, len, std::min(across, std::max(s.h, across))});
    else w->place({rect_.x + margin_, pos, across, len});
    pos += len + spacing_;
  }
}

// ----------------------------------------------------------------- grid

Grid& Grid::stretch_column(int c, int share) {
  // A column out of range changes nothing. The resize keeps shares set earlier and gives the other
  // columns 0, so widths() can index shares_ by column.
  if (c >= 0 && c < columns_) {
    shares_.resize(static_cast<size_t>(columns_), 0);
    shares_[static_cast<size_t>(c)] = share;
  }
  layout();
  return *this;
}

// A negative total asks for the natural widths alone, as preferred() does. Flow children fill the
// columns in turn: with three columns the fifth child has i = 4 and lands in column 1.
std::vector<int> Grid::widths(int total) const {
  std::vector<int> w(static_cast<size_t>(columns_), 0);
  size_t i = 0;
  for (auto& c : children_) {
    if (is_fixed(c.get())) continue;
    w[i % w.size()] = std::max(w[i % w.size()], c->preferred().w);
    ++i;
  }
  if (total < 0) return w;
  const int want = std::accumulate(w.begin(), w.end(), 0) + (columns_ - 1) * spacing_;
  const int sum = shares_.empty() ? 0 : std::accumulate(shares_.begin(), shares_.end(), 0);
  // Only spare room is shared out; a grid too narrow keeps its natural widths and runs over. Each
  // share rounds down, so 100 spare over three equal shares adds 33 to each and leaves 1 unused.
  if (sum > 0 && total > want)
    for (size_t c = 0; c < w.size(); ++c) w[c] += (total - want) * shares_[c] / sum;
  return w;
}

Size Grid::preferred() const {
  const std::vector<int> w = widths(-1);
  int height = 0, rowh = 0;
  size_t i = 0;
  for (auto& c : children_) {
    if (is_fixed(c.get())) continue;
    rowh = std::max(rowh, c->preferred().h);
    if (++i % w.size() == 0) height += rowh + spacing_, rowh = 0;
  }
  // rowh holds an unfinished last row, or 0 if the last row was full, and then its trailing
  // spacing comes off. Full rows of 20 and 30 with spacing 8 make 28 + 38 - 8 = 58.
  height += rowh;
  if (rowh == 0 && height > 0) height -= spacing_;
  return {std::accumulate(w.begin(), w.end(), 0) + (columns_ - 1) * spacing_, height};
}

void Grid::layout() {
  // Without columns, widths() would divide by zero and the row loop below would never advance.
  if (columns_ < 1) return;
  const std::vector<int> w = widths(rect_.w);
  std::vector<Widget*> flow;
  for (auto& c : children_)
    if (!is_fixed(c.get())) flow.push_back(c.get());
  int y = rect_.y;
  for (size_t start = 0; start < flow.size(); start += w.size()) {
    int rowh = 0;
    for (size_t k = start; k < std::min(flow.size(), start + w.size()); ++k) rowh = std::max(rowh, flow[k]->preferred().h);
    int x = rect_.x;
    for (size_t k = start; k < std::min(flow.size(), start + w.size()); ++k) {
      flow[k]->place({x, y, w[k - start], rowh});
      x += w[k - start] + spacing_;
    }
    y += rowh + spacing_;
  }
}

// ---------------------------------------------------------------- group

namespace {
constexpr int GROUPTOP = 10;  // the caption's half above the frame's inside
}

Size Group::preferred() const {
  Size s = Column::preferred();
  s.h += GROUPTOP;
  s.w = std::max(s.w, detail::text_width(caption_) + 24);
  return s;
}

void Group::layout() {
  // Column::layout() reads rect_, so it is lowered for the call and then put back, as drawing and
  // hit tests need the whole frame. An outer y of 50 and height of 100 become 60 and 90 inside.
  const Rect outer = rect_;
  rect_ = {outer.x, outer.y + GROUPTOP, outer.w, outer.h - GROUPTOP};
  Column::layout();
  rect_ = outer;
}

void Group::draw(int ox, int oy) {
  desktop::DRAWBORDER(ox + rect_.x, oy + rect_.y + 6, ox + rect_.x + rect_.w - 1, oy + rect_.y + rect_.h - 1,
                      detail::plain(caption_));
  Column::draw(ox, oy);
}

// ----------------------------------------------------------------- tabs

Column& Tabs::add_page(std::string title) {
  // titles_ and pages_ grow together, as one index serves both. The returned reference survives
  // later additions, since the vector moves only the pointers to the pages.
  titles_.push_back(std::move(title));
  pages_.push_back(std::make_unique<Column>(Spacing, Margin));
  pages_.back()->attach(window_);
  place(rect_);
  return *pages_.back();
}

void Tabs::show(int page) {
  // Callers may pass a page just past either end, as key() does. The callback runs only on a real
  // change, once current_ is already the new page.
  if (page < 0 || page >= static_cast<int>(pages_.size()) || page == current_) return;
  current_ = page;
  redraw();
  if (changed_) changed_(page);
}

void Tabs::place(Rect r) {
  rect_ = r;
  // Hidden pages are placed too, so show() needs no layout, only a redraw.
  for (auto& p : pages_) p->place({r.x, r.y + StripHeight, r.w, r.h - StripHeight});
  redraw();
}

Size Tabs::preferred() const {
  Size s{0, 0};
  for (auto& p : pages_) {
    const Size ps = p->preferred();
    s.w = std::max(s.w, ps.w), s.h = std::max(s.h, ps.h);
  }
  return {s.w, s.h + StripHeight};
}

// Both draw() and press() step through the tabs by this width plus a one-pixel gap; they must
// agree or presses would miss the tabs shown.
int Tabs::tab_width(size_t i) const { return detail::text_width(titles_[i]) + 20; }

void Tabs::draw(int ox, int oy) {
  const int x1 = ox + rect_.x, y1 = oy + rect_.y, x2 = x1 + rect_.w - 1, y2 = y1 + rect_.h - 1;
  desktop::DRAWBORDER(x1, y1 + StripHeight - 1, x2, y2, "");
  int x = x1;
  for (size_t i = 0; i < titles_.size(); ++i) {
    const int w = tab_width(i);
    const bool on = static_cast<int>(i) == current_;
    desktop::BUTTONTXT(x, y1 + (on ? 0 : 3), x + w - 1, y1 + StripHeight - 2, detail::plain(titles_[i]),
                       desktop::TEXTCOLOR, static_cast<uint16_t>(desktop::BF_NOSHADOW | (on ? desktop::BF_BOLD : 0)));
    if (on && focused()) gravlin::RECTANGLECLIP(x + 2, y1 + 2, x + w - 3, y1 + StripHeight - 4, detail::accent());
    x += w + 1;
  }
  desktop::ACTIVEFONT = 0;
  if (!pages_.empty()) pages_[static_cast<size_t>(current_)]->draw(ox, oy);
}

bool Tabs::key(const KeyEvent& k) {
  if (k.mods != mod::None) return false;
  // The result is true even at the first or last tab, where show() ignores the step.
  if (k.key == key::Left) return show(current_ - 1), true;
  if (k.key == key::Right) return show(current_ + 1), true;
  return false;
}

void Tabs::press(int x, int y, bool doubleclick) {
  if (y < rect_.y + StripHeight) {
    // With the strip at x 10 and tabs 50 and 60 wide, the first covers 10 to 59 and the second 61
    // to 120. A press on the gap or beyond the last tab does nothing.
    int tx = rect_.x;
    for (size_t i = 0; i < titles_.size(); ++i) {
      const int w = tab_width(i);
      if (x >= tx && x < tx + w) {
        focus();
        return show(static_cast<int>(i));
      }
      tx += w + 1;
    }
    return;
  }
  if (!pages_.empty()) pages_[static_cast<size_t>(current_)]->press(x, y, doubleclick);
}

Widget* Tabs::at(int x, int y) {
  if (!rect_.contains(x, y)) return nullptr;
  if (y >= rect_.y + StripHeight && !pages_.empty())
    if (Widget* w = pages_[static_cast<size_t>(current_)]->at(x, y)) return w;
  return this;
}

void Tabs::visit(const std::function<void(Widget&)>& f) {
  f(*this);
  // Only the current page is visited, so f never reaches widgets on hidden pages.
  if (!pages_.empty()) pages_[static_cast<size_t>(current_)]->visit(f);
}

}  // namespace movrala

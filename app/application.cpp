// The application object, its windows and the loop that hands input to them.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/internal.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "os/utf8.h"
#include "theme/theme.h"

namespace movrala {

namespace {

// A press counts as the second of a double click when it comes less than 400 ms after the first
// and within 4 pixels of it on both axes: 399 ms counts, 400 does not.
constexpr uint32_t DOUBLECLICK_MS = 400;
constexpr int DOUBLECLICK_PIXELS = 4;
constexpr int MENUBARHEIGHT = 20, STATUSHEIGHT = 20;

// SDL's modifier bits.
constexpr uint32_t SDL_SHIFT = 0x0003, SDL_CTRL = 0x00C0, SDL_ALT = 0x0300;

// Holds bare pointers, so a window enters at the end of its constructor and leaves first thing in
// its destructor. One that got no handle is not entered.
std::vector<Window*> live_windows;  // every layer window, for the toolkit's draw callback

// The toolkit calls this without context: it finds the layer's window by handle.
void draw_client(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

uint16_t close_requested = 0;  // the window whose close button was released on itself
// Only notes the handle. handle_press compares it once RUNWINDOW has returned, so the close hook
// runs outside the toolkit's own window handling.
void request_close() { close_requested = desktop::LASTEXITPROCHANDLE; }

}  // namespace

// ------------------------------------------------------------ helpers

namespace detail {

// Cuts s to what a short string holds, at a UTF-8 boundary so no character is split, and shows
// control bytes as question marks.
desktop::SHORTSTRING plain(std::string_view s) {
  std::string t(s.substr(0, static_cast<size_t>(os::UTF8FLOOR(s, desktop::SHORTSTRING::CAPACITY))));
  // The cast matters where char is signed: bytes of 128 and up would compare as negative, and
  // accented letters would turn into question marks.
  for (char& c : t)
    if (static_cast<uint8_t>(c) < 32) c = '?';
  return desktop::SHORTSTRING(t);
}

namespace {
// The longest head of s a short string holds that ends on a letter boundary
// (a combining mark measured apart from its letter would be misplaced).
std::string_view piece_of(std::string_view s) {
  if (s.size() <= static_cast<size_t>(desktop::SHORTSTRING::CAPACITY)) return s;
  size_t n = letter_floor(s, static_cast<size_t>(desktop::SHORTSTRING::CAPACITY));
  // A single letter with so many combining marks that it overfills a short string has no letter
  // boundary but 0. Splitting between code points instead keeps the piece from being empty, which
  // would leave the loops in text_width and print without progress.
  if (n == 0) n = static_cast<size_t>(os::UTF8FLOOR(s, desktop::SHORTSTRING::CAPACITY));
  return s.substr(0, n);
}
}  // namespace

// Adds up the same pieces that print draws, so the measured width matches the drawn one for text
// longer than a short string.
int text_width(std::string_view s) {
  int w = 0;
  while (!s.empty()) {
    const std::string_view part = piece_of(s);
    w += desktop::XFGETTEXTLENGTH(desktop::SHORTSTRING(part), desktop::LITERALTEXT);
    s.remove_prefix(part.size());
  }
  return w;
}

void print(int x, int y, std::string_view s, uint32_t colour) {
  // The pieces run to the right, so once x is past MAXX the rest is left out without being
  // measured.
  while (!s.empty() && x <= gravlin::MAXX) {
    const std::string_view part = piece_of(s);
    const desktop::SHORTSTRING text(part);
    desktop::XFPRINTCLIP(x, y, text, colour, desktop::LITERALTEXT);
    x += desktop::XFGETTEXTLENGTH(text, desktop::LITERALTEXT);
    s.remove_prefix(part.size());
  }
}

size_t next_letter(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  return static_cast<size_t>(os::UTF8NEXTLETTER(s, static_cast<int32_t>(i)));
}

// Steps back one code point at least, then on over combining marks to their base letter. With "e"
// followed by U+0301, three bytes in all, i = 3 first lands on 1, the mark, and then on 0. An i
// beyond the end counts as the end.
size_t previous_letter(std::string_view s, size_t i) {
  if (i == 0) return 0;
  auto p = static_cast<int32_t>(std::min(i, s.size()));
  do p = os::UTF8PREVIOUS(s, p);
  while (p > 0 && os::UTF8ISCOMBINING(os::UTF8DECODE(s, p).CODE));
  return static_cast<size_t>(p);
}

// Rounds i down to the start of the letter it falls in. In "e" plus U+0301, i = 2 lies inside the
// two-byte mark: the floor gives 1, and since that is a combining mark the loop goes on to 0.
size_t letter_floor(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  auto p = static_cast<size_t>(os::UTF8FLOOR(s, static_cast<int32_t>(i)));
  while (p > 0 && os::UTF8ISCOMBINING(os::UTF8DECODE(s, static_cast<int32_t>(p)).CODE))
    p = static_cast<size_t>(os::UTF8PREVIOUS(s, static_cast<int32_t>(p)));
  return p;
}

// The caller keeps pending from one call to the next, because a character above U+FFFF arrives as
// two UTF-16 units. Control characters, DEL and the range 0x80 to 0x9F give an empty string.
std::string typed_text(uint32_t unit, uint32_t& pending) {
  const uint32_t code = os::UTF16COMBINE(unit, pending);
  if (code < 32 || (code >= 127 && code < 160)) return {};
  // UTF-8 needs at most four bytes for a code point.
  char bytes[4];
  return std::string(bytes, static_cast<size_t>(os::UTF8ENCODE(code, bytes)));
}

bool word_letter(std::string_view s, size_t i) {
  if (i >= s.size()) return false;
  const uint32_t c = os::UTF8DECODE(s, static_cast<int32_t>(i)).CODE;
  if (c < 128) return std::isalnum(static_cast<int>(c)) || c == '_';
  // Beyond ASCII, code points from U+00C0 on count as word letters, except the multiplication sign
  // U+00D7 and the division sign U+00F7. U+0080 to U+00BF, with the no-break space and signs,
  // separate words.
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

// Skips separators first and then the word before them, ending at a word's start. In "foo, bar"
// from 5 the first loop goes back to 3 and the second to 0.
size_t word_before(std::string_view s, size_t i) {
  while (i > 0 && !word_letter(s, previous_letter(s, i))) i = previous_letter(s, i);
  while (i > 0 && word_letter(s, previous_letter(s, i))) i = previous_letter(s, i);
  return i;
}

// The loops run in the other order than in word_before: the rest of the word, then the separators.
// In "foo, bar" from 0 this gives 3 and then 5, the start of the next word.
size_t word_after(std::string_view s, size_t i) {
  while (i < s.size() && word_letter(s, i)) i = next_letter(s, i);
  while (i < s.size() && !word_letter(s, i)) i = next_letter(s, i);
  return i;
}

uint32_t pack(uint8_t r, uint8_t g, uint8_t b) { return desktop::PACKHOOKRGB(r, g, b); }
uint32_t accent() { return pack(theme::ACCENT.R, theme::ACCENT.G, theme::ACCENT.B); }
uint32_t ink(bool enabled) {
  return enabled ? desktop::TEXTCOLOR : pack(theme::PANELGREY.R, theme::PANELGREY.G, theme::PANELGREY.B);
}

// Folds the left and right keys of each kind into one bit and drops the other bits, such as Num
// Lock. Window::handle_key compares modifiers for equality, so a leftover lock bit would stop
// shortcuts from matching.
uint32_t mods_of(uint32_t m) {
  return ((m & SDL_SHIFT) ? mod::Shift : 0) | ((m & SDL_CTRL) ? mod::Ctrl : 0) | ((m & SDL_ALT) ? mod::Alt : 0);
}

void client_origin(const Window& w, int& x, int& y) {
  const desktop::TWINRECORD& r = desktop::WIN[w.handle()];
  int32_t cx1, cy1, cx2, cy2;
  desktop::CLIENTRECT(w.handle(), r.X1, r.Y1, r.X2, r.Y2, cx1, cy1, cx2, cy2);
  x = cx1, y = cy1;
}

// A loop of its own for drags, run from inside a widget's press until the left button is up. It
// returns false on a quit request and leaves APPQUIT set for handle_quit. The origin is taken once
// at the start, and f may get coordinates outside the window, negative ones included.
bool track(Window& w, const std::function<void(int, int)>& f) {
  int ox, oy;
  client_origin(w, ox, oy);
  while (os::BUTTONISDOWN(1)) {
    os::PROCESSMESSAGES();
    if (os::APPQUIT) return false;
    f(os::MOUSEX - ox, os::MOUSEY - oy);
    if (Application* app = Application::current()) app->refresh();
  }
  return true;
}

}  // namespace detail

namespace {
// The fonts every window draws with: the ones the toolkit library carries, so
// a program needs no font file wherever it is installed.
bool load_font() { return desktop::CACHEDEFAULTFONT(); }
}  // namespace

// ------------------------------------------------------------- widgets

Widget::~Widget() {
  // Clears the window's focus pointer if it points here. window_ is null when the window itself is
  // going, since ~Window detaches its widgets first.
  if (window_) window_->forget(this);
}

void Widget::place(Rect r) {
  rect_ = r;
  redraw();
}

void Widget::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // enabled_ is already false here, so a widget whose focusable() depends on it is missing from
  // the focus chain. focus_next then starts afresh and picks the first focusable widget, or none.
  if (!on && focused() && window_) window_->focus_next();
  redraw();
}

bool Widget::focused() const { return window_ && window_->focus_widget() == this; }
void Widget::focus() {
  if (window_ && focusable()) window_->set_focus(this);
}
void Widget::redraw() {
  if (window_) window_->dirty_ = true;
}
void Widget::press(int, int, bool) { focus(); }
void Widget::relayout_window() {
  // Both flags are needed: draw_dirty passes over a window that is not dirty before it looks at
  // layout_pending_.
  if (window_) window_->layout_pending_ = window_->dirty_ = true;
}
void Widget::attach(Window* w) {
  // Going through visit lets a container hand the window on to its children. A null w detaches
  // them.
  visit([w](Widget& x) { x.window_ = w; });
}

void Widget::draw_focus(int ox, int oy) const {
  if (!focused()) return;
  // The mark lies two pixels outside the widget. With an origin of 0, x = 10 and w = 80, the
  // widget covers 10 to 89 and the mark runs from 8 to 91.
  const int x1 = ox + rect_.x - 2, y1 = oy + rect_.y - 2;
  gravlin::RECTANGLECLIP(x1, y1, x1 + rect_.w + 3, y1 + rect_.h + 3, detail::accent());
}

// ------------------------------------------------------------- windows

namespace {
void draw_client(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  for (Window* w : live_windows)
    if (w->handle() == desktop::LASTREDRAWHANDLE) return w->paint(x1, y1, x2, y2);
}
}  // namespace

void Window::paint(int x1, int y1, int x2, int y2) {
  detail::Clip clip(x1, y1, x2, y2);
  draw(x1, y1, x2, y2);
}

Window::Window(Application& app, std::string title, int w, int h, bool main, bool modal)
    : app_(app), title_(std::move(title)), main_(main), modal_(modal) {
  if (main) {
    // The main window covers the whole screen, so w and h are not used for it.
    handle_ = desktop::OPENWINDOW(0, 0, gravlin::GETMAXX, gravlin::GETMAXY, detail::plain(title_),
                                  desktop::WF_NOFRAME | desktop::WF_FIXED | desktop::WF_NOFOCUS);
  } else {
    int32_t x1, y1, x2, y2;
    // w and h are the client size; the outer size adds a frame at both sides, the part above the
    // client and the frame below it.
    const int fw = 2 * desktop::WINFRAME, fh = desktop::WINCLIENTTOP + desktop::WINFRAME;
    desktop::CENTERWINDOW(w + fw, h + fh, x1, y1, x2, y2);
    handle_ = desktop::OPENWINDOW(x1, y1, x2, y2, detail::plain(title_),
                                  desktop::WF_CLOSE | (modal ? desktop::WF_MODAL : 0) | desktop::WF_NOFOCUS);
  }
  // handle_ stays 0 and content_ null when the toolkit gives no window. relayout and draw_dirty
  // test the handle before they touch the content, and for the main window ok() becomes false.
  if (handle_ == 0) return;
  desktop::INSERT_START();
  desktop::INSERT_USEROBJECT(0, 0, -1, -1, draw_client);
  desktop::INSERT_FINISH(handle_);
  desktop::WIN[handle_].CLOSEPROC = request_close;
  content_ = std::make_unique<Column>(Spacing, 0);
  content_->attach(this);
  // Entered last, because draw uses content_ without a test. A redraw that comes before this point
  // finds no window and paints nothing.
  live_windows.push_back(this);
}

Window::~Window() {
  // Taken out before anything is torn down, so a redraw during the destruction cannot reach this
  // window through draw_client.
  std::erase(live_windows, this);
  focus_ = nullptr;
  // Widgets forget their window first, so none asks it for anything while it goes.
  if (content_) content_->attach(nullptr);
  if (menu_bar_) menu_bar_->attach(nullptr);
  if (status_) status_->attach(nullptr);
  if (handle_) desktop::CLOSEWINDOW(handle_);
}

void Window::forget(Widget* w) {
  if (focus_ == w) focus_ = nullptr;
}

MenuBar& Window::menu_bar() {
  if (!menu_bar_) {
    menu_bar_ = std::make_unique<MenuBar>();
    menu_bar_->attach(this);
    relayout();
  }
  return *menu_bar_;
}

StatusLine& Window::status_line() {
  if (!status_) {
    status_ = std::make_unique<StatusLine>();
    status_->attach(this);
    relayout();
  }
  return *status_;
}

void Window::set_title(std::string title) {
  title_ = std::move(title);
  if (handle_) {
    const desktop::SHORTSTRING t = detail::plain(title_);
    // Cut again to the length the window record takes, at a character boundary. title_ and the
    // screen's caption keep the full title.
    desktop::WIN[handle_].TITLE = t.view().substr(0, static_cast<size_t>(os::UTF8FLOOR(t.view(), desktop::WINTITLELENGTH)));
  }
  if (main_) gravlin::SETCAPTION(title_.c_str());
  dirty_ = true;
}

// The hook is asked before anything changes, so a refusal leaves the window as it was.
bool Window::close() {
  if (close_hook_ && !close_hook_()) return false;
  if (main_) {
    // A status that is already set is kept; quit writes its own over it afterwards.
    if (!app_.exit_status_) app_.exit_status_ = 0;
    return true;
  }
  for (auto it = app_.windows_.begin(); it != app_.windows_.end(); ++it)
    if (it->get() == this) {
      if (handle_) desktop::CLOSEWINDOW(handle_);
      // The call may come from a callback of a widget in this very window, so the object is moved
      // to closed_ rather than destroyed, and bury_closed frees it later. The erase invalidates
      // the iterator, hence the break right after it.
      app_.closed_.push_back(std::move(*it));
      app_.windows_.erase(it);
      break;
    }
  return true;
}

void Window::add_shortcut(Shortcut s, std::function<void()> action) { shortcuts_.emplace_back(s, std::move(action)); }

// Walks the content alone, so Tab does not reach the menu bar or the status line.
std::vector<Widget*> Window::focus_chain() {
  std::vector<Widget*> chain;
  if (content_)
    content_->visit([&](Widget& w) {
      if (w.focusable()) chain.push_back(&w);
    });
  return chain;
}

void Window::set_focus(Widget* w) {
  if (focus_ == w) return;
  focus_ = w;
  dirty_ = true;
}

void Window::focus_next(bool backwards) {
  const std::vector<Widget*> chain = focus_chain();
  if (chain.empty()) return set_focus(nullptr);
  const auto at = std::find(chain.begin(), chain.end(), focus_);
  const int n = static_cast<int>(chain.size());
  // When the focus is not in the chain, the start is chosen so that the step below lands on the
  // first widget going forwards (-1 to 0) and on the last going backwards (0 to n - 1).
  int i = at == chain.end() ? (backwards ? 0 : -1) : static_cast<int>(at - chain.begin());
  // Adding n before the second remainder keeps the index from going negative: with three widgets,
  // backwards from 0 gives -1, then 2.
  i = ((i + (backwards ? -1 : 1)) % n + n) % n;
  set_focus(chain[static_cast<size_t>(i)]);
}

int Window::width() const {
  const desktop::TWINRECORD& r = desktop::WIN[handle_];
  int32_t cx1, cy1, cx2, cy2;
  desktop::CLIENTRECT(handle_, r.X1, r.Y1, r.X2, r.Y2, cx1, cy1, cx2, cy2);
  // The corners are inclusive: a client from 0 to 99 is 100 pixels wide.
  return cx2 - cx1 + 1;
}
int Window::height() const {
  const desktop::TWINRECORD& r = desktop::WIN[handle_];
  int32_t cx1, cy1, cx2, cy2;
  desktop::CLIENTRECT(handle_, r.X1, r.Y1, r.X2, r.Y2, cx1, cy1, cx2, cy2);
  return cy2 - cy1 + 1;
}

void Window::relayout() {
  if (!handle_) return;
  const int w = width(), h = height();
  int top = 0, bottom = h;
  if (menu_bar_) {
    menu_bar_->place({0, 0, w, MENUBARHEIGHT});
    top = MENUBARHEIGHT;
  }
  if (status_) {
    status_->place({0, h - STATUSHEIGHT, w, STATUSHEIGHT});
    bottom = h - STATUSHEIGHT;
  }
  // The content gets what the strips leave, less the margin on each side. A client 200 high with
  // both strips leaves 20 to 180, so 160 less two margins.
  content_->place({Margin, top + Margin, w - 2 * Margin, bottom - top - 2 * Margin});
  dirty_ = true;
  // Cleared after the placing, so a layout request raised by the widgets while they are placed
  // does not cause another round.
  layout_pending_ = false;
}

void Window::redraw() { dirty_ = true; }

void Window::draw(int x1, int y1, int, int) {
  if (menu_bar_) menu_bar_->draw(x1, y1);
  content_->draw(x1, y1);
  if (status_) status_->draw(x1, y1);
}

// A press on the status line or in the margin around the content goes to no widget and leaves the
// focus alone.
void Window::press(int x, int y, bool doubleclick) {
  if (menu_bar_ && menu_bar_->rect().contains(x, y)) return menu_bar_->press(x, y, doubleclick);
  if (content_->rect().contains(x, y)) content_->press(x, y, doubleclick);
}

Widget* Window::widget_at(int x, int y) {
  if (menu_bar_ && menu_bar_->rect().contains(x, y)) return menu_bar_.get();
  if (status_ && status_->rect().contains(x, y)) return status_.get();
  return content_->at(x, y);
}

// The order sets who wins: plain Tab moves the focus, then the focused widget may take the key,
// then the window's shortcuts, then the menus. Ctrl+Tab passes the first test, so the focused
// widget can use it.
void Window::handle_key(const KeyEvent& k) {
  if (k.key == key::Tab && !(k.mods & (mod::Ctrl | mod::Alt))) return focus_next((k.mods & mod::Shift) != 0);
  if (focus_ && focus_->key(k)) return;
  for (auto& [s, action] : shortcuts_)
    if (s.key == k.key && s.mods == k.mods) {
      if (action) action();
      return;
    }
  if (menu_bar_ && (menu_bar_->run_shortcut(Shortcut{k.key, k.mods}) || menu_bar_->key(k))) return;
  // Goes through close(), so the hook can refuse Escape as well.
  if (k.key == key::Escape && k.mods == mod::None && !main_) close();
}

// --------------------------------------------------------- application

Application::Application(Options options) : options_(std::move(options)) {
  current_ = this;
  if (!load_font()) {
    std::fprintf(stderr, "%s: the built-in font does not load\n", options_.title.c_str());
    return;
  }
  gravlin::SCREENDEPTHREQUEST = options_.depth;
  if (!gravlin::SETSCREENMODE(options_.title.c_str(), 0, 0, options_.width, options_.height,
                              options_.resizable ? gravlin::SCREENRESIZABLE : 0, 0, false)) {
    desktop::RELEASEFONTCACHE();
    return;
  }
  theme::APPLY();
  // Window's constructor is private and open to this class as a friend, which std::make_unique
  // could not use.
  main_.reset(new Window(*this, options_.title, 0, 0, true, false));
  ok_ = main_->handle_ != 0;
  main_->relayout();
}

Application::~Application() {
  // The windows go first, while the toolkit, the fonts and the screen still exist, because ~Window
  // calls into the toolkit.
  closed_.clear();
  windows_.clear();
  main_.reset();
  // ok_ is also false when the screen opened but the main window did not, and then the screen
  // still has to be given back.
  if (ok_ || gravlin::RUNNINGVESAMODE) {
    theme::RELEASE();
    gravlin::EXITSCREENMODE();
  }
  desktop::RELEASEFONTCACHE();
  if (current_ == this) current_ = nullptr;
}

Window& Application::open_window(std::string title, int width, int height, bool modal) {
  // The vector holds pointers, so the returned reference stays good when more windows open. It
  // ends once the window has been closed and buried.
  windows_.push_back(std::unique_ptr<Window>(new Window(*this, std::move(title), width, height, false, modal)));
  Window& w = *windows_.back();
  w.relayout();
  desktop::SETACTIVEWINDOW(w.handle_);
  return w;
}

int Application::screen_width() const { return gravlin::GETMAXX + 1; }
int Application::screen_height() const { return gravlin::GETMAXY + 1; }

void Application::resize(int width, int height) {
  if (width == screen_width() && height == screen_height()) return;
  if (!gravlin::SETSCREENMODE(main_->title_.c_str(), 0, 0, width, height,
                              options_.resizable ? gravlin::SCREENRESIZABLE : 0, 0, true)) {
    // The same status run() gives when the application did not start; the loop ends instead of
    // going on without a screen.
    exit_status_ = 2;
    return;
  }
  theme::APPLY();
  desktop::PLACEWINDOW(main_->handle_, 0, 0, gravlin::GETMAXX, gravlin::GETMAXY);
  main_->relayout();
  for (auto& w : windows_) {
    desktop::TWINRECORD& r = desktop::WIN[w->handle_];
    int32_t x1 = r.X1, y1 = r.Y1, x2 = r.X2, y2 = r.Y2;
    // Corrects the copies in place for the new screen size, and the layout below then works from
    // the corrected record.
    desktop::CHECK_WIN_COORDS(x1, y1, x2, y2);
    r.X1 = x1, r.Y1 = y1, r.X2 = x2, r.Y2 = y2;
    w->relayout();
  }
  desktop::REDRAWWINDOWS();
}

Window* Application::window_of(uint16_t h) {
  if (h == 0) return nullptr;
  if (main_ && main_->handle_ == h) return main_.get();
  for (auto& w : windows_)
    if (w->handle_ == h) return w.get();
  return nullptr;
}

// Searched from the back, so of several modal windows the one opened last gets the input. Without
// a modal one it is the toolkit's active window, and the main window when that is none of ours.
Window* Application::active_window() {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->modal_) return it->get();
  if (Window* w = window_of(desktop::ACTIVEWINDOW)) return w;
  return main_.get();
}

void Application::draw_dirty() {
  auto paint = [](Window& w) {
    if (!w.dirty_ || !w.handle_) return;
    if (w.layout_pending_) {
      w.relayout();
      // An inner window opens with its first widget focused, as dialogs do.
      if (!w.main_ && !w.focus_) w.focus_next();
    }
    // Cleared after relayout, which sets it, and before the redraw, so a widget that asks for a
    // repaint while drawing gets it on the next pass.
    w.dirty_ = false;
    desktop::REDRAWWINDOW(w.handle_);
  };
  paint(*main_);
  for (auto& w : windows_) paint(*w);
}

void Application::bury_closed() { closed_.clear(); }

bool Application::quit(int status) {
  if (!main_->close()) return false;
  // Replaces the 0 that close() stores when no status was set.
  exit_status_ = status;
  return true;
}

void Application::exit(int status) { exit_status_ = status; }

bool Application::handle_quit() {
  if (!os::APPQUIT) return false;
  // The hook may ask a question: that one is answered by the user, not by the request.
  os::APPQUIT = 0;
  quit(0);
  // True even when the hook refused: the request has been dealt with, and step hands out no input
  // in this pass.
  return true;
}

void Application::handle_press() {
  if (!mouse::BUTTONNEWPRESS(1)) return;
  const int mx = os::MOUSEX, my = os::MOUSEY;
  const uint32_t now = os::TIMER();
  // The difference is unsigned, so it stays right when the timer wraps around.
  const bool doubleclick = now - last_press_time_ < DOUBLECLICK_MS && std::abs(mx - last_press_x_) <= DOUBLECLICK_PIXELS &&
                           std::abs(my - last_press_y_) <= DOUBLECLICK_PIXELS;
  // Reset after a double click so that a third quick press starts anew: presses at 1000, 1200 and
  // 1300 ms give single, double, single.
  last_press_time_ = doubleclick ? 0 : now;
  last_press_x_ = mx, last_press_y_ = my;

  const uint16_t h = desktop::WINDOWINSIDE(mx, my);
  Window* w = window_of(h);
  Window* active = active_window();
  // Also drops presses outside every known window, where w is still null.
  if (active->modal_ && w != active) return;  // a modal window takes every press
  if (!w) w = main_.get();
  if (!w->main_) {
    const desktop::TWINRECORD& r = desktop::WIN[w->handle_];
    int32_t cx1, cy1, cx2, cy2;
    desktop::CLIENTRECT(w->handle_, r.X1, r.Y1, r.X2, r.Y2, cx1, cy1, cx2, cy2);
    if (desktop::ACTIVEWINDOW != w->handle_) desktop::SETACTIVEWINDOW(w->handle_);
    if (mx < cx1 || mx > cx2 || my < cy1 || my > cy2) {
      // Title bar and frame: the toolkit moves, resizes and closes.
      close_requested = 0;
      desktop::RUNWINDOW(w->handle_);
      if (close_requested == w->handle_) w->close();
      return;
    }
  } else if (desktop::ACTIVEWINDOW != w->handle_) {
    // The main window takes the keys but stays below the inner windows.
    const uint16_t before = desktop::ACTIVEWINDOW;
    desktop::ACTIVEWINDOW = w->handle_;
    if (Window* b = window_of(before)) b->dirty_ = true;
  }
  int ox, oy;
  detail::client_origin(*w, ox, oy);
  w->press(mx - ox, my - oy, doubleclick);
}

// Follows the same modal rule as handle_press, but makes no window active and moves no focus.
void Application::handle_pointer(const std::function<void(Widget&, int, int)>& f) {
  Window* w = window_of(desktop::WINDOWINSIDE(os::MOUSEX, os::MOUSEY));
  if (!w) w = main_.get();
  Window* active = active_window();
  if (active->modal_ && w != active) return;
  int ox, oy;
  detail::client_origin(*w, ox, oy);
  if (Widget* target = w->widget_at(os::MOUSEX - ox, os::MOUSEY - oy)) f(*target, os::MOUSEX - ox, os::MOUSEY - oy);
}

void Application::handle_keys() {
  while (os::ISKEYPRESSED() && !exit_status_) {
    uint32_t sym, unicode, mods;
    char ch;
    os::GETKEYCODEEXT(sym, unicode, mods, ch);
    KeyEvent k{sym, detail::mods_of(mods), unicode, unicode};
    // A control code is no text, so both fields are cleared. Below, Ctrl or Alt clears ch alone:
    // Alt+F with character 102 types nothing but keeps letter at 102 for the mnemonics.
    if (k.ch < 32 || k.ch == 127) k.ch = k.letter = 0;
    if (k.mods & (mod::Ctrl | mod::Alt)) k.ch = 0;
    // Asked anew for each key, since the key before may have opened or closed a window.
    active_window()->handle_key(k);
    bury_closed();
  }
}

// Only paints the windows that are dirty. It reads no input and frees no closed window, so track
// can call it in the middle of a widget's press.
void Application::refresh() { draw_dirty(); }

bool Application::step() {
  if (exit_status_) return false;
  bury_closed();
  draw_dirty();
  os::PROCESSMESSAGES();
  if (os::APPRESIZE) {
    os::APPRESIZE = 0;
    resize(os::APPRESIZEW, os::APPRESIZEH);
  }
  if (!handle_quit()) {
    handle_press();
    bury_closed();
    handle_keys();
    if (os::MOUSEWHEEL != 0) handle_pointer([](Widget& w, int, int) { w.wheel(os::MOUSEWHEEL); });
    if (mouse::BUTTONNEWPRESS(3)) handle_pointer([](Widget& w, int x, int y) { w.context(x, y); });
  }
  bury_closed();
  draw_dirty();
  return !exit_status_;
}

int Application::run() {
  if (!ok_) return 2;
  desktop::REDRAWWINDOWS();
  while (step()) {
  }
  // step() returns false only once the status is set, so there is a value to read here.
  return *exit_status_;
}

}  // namespace movrala

// Running a menu: the list drawn over the screen, a highlight that follows
// the pointer and the arrow keys, status help, sub-menus to the right, the
// scroll bar of a long list, and on every way out the covered pixels put back
// exactly as they were.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/windows/windows.h"
#include "os/utf8.h"

namespace desktop {

uint16_t LASTMENUOBJECT = 0;
int16_t LASTMENUSCROLLSTART = 0;
const void* LASTMENUSCROLLDATA = nullptr;
int32_t CALLBACK_X1 = 0, CALLBACK_X2 = 0, CALLBACK_Y1 = 0, CALLBACK_Y2 = 0, CALLBACK_MINY = 0, CALLBACK_MAXY = 0;
TMENUHOOK MENU_MAIN_CALLBACK = nullptr;
TMENUHOOK MENU_MOUSE_CALLBACK = nullptr;
TMENUBUBBLEHOOK MENU_BUBBLEHELP_CALLBACK = nullptr;
TMENUKEYHOOK MENU_KEY_CALLBACK = nullptr;
bool THREAD_SCREENCHANGED = false;
uint16_t REDRAWCHANGEDIMAGE = 0;
TMENUREDRAWPROC REDRAWCHANGEDIMAGE_PROC = nullptr;

void CHECK_ITEM(int32_t x, int32_t y, bool& keep) {
  const bool over_parent = CALLBACK_X1 <= x && x <= CALLBACK_X2 && CALLBACK_MINY <= y && y <= CALLBACK_MAXY;
  keep = !(over_parent && (y < CALLBACK_Y1 || y > CALLBACK_Y2));
}

namespace {

constexpr int32_t ROWPITCH = 15;
constexpr int32_t SHADOWSIZE = 5;      // the saved block reaches this far past the menu for the shadow
constexpr int32_t SCREENMARGIN = 5;    // kept free between a menu and the desktop's edges
constexpr int32_t BARWIDTH = 13;
constexpr int32_t MINSIDE = 8, MINSCROLLSIDE = 32;  // room for the bevel; for the scroll bar's arrows
constexpr uint32_t SUBMENUREST_MS = 30, BUBBLEREST_MS = 90;
constexpr int32_t OPENPAUSE_MS = 200, ARROWPAUSE_MS = 150, ARROWREPEAT_MS = 30;
constexpr int32_t NOROW = INT32_MIN;
constexpr uint8_t FADESTEPS[] = {230, 180, 130, 80, 30};

// Menus open inside menus; the screen stays changed until the outermost closes.
int32_t open_menus = 0;

struct TMENUITEM {
  uint16_t FLAGS;
  SHORTSTRING TEXT;
  const void* SUBLIST;  // the sub-menu's list (flags with MI_SUBMENU)
  uint16_t BASE;
};

uint16_t word_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::vector<TMENUITEM> read_items(const void* list) {
  std::vector<TMENUITEM> items;
  const auto* p = static_cast<const uint8_t*>(list);
  for (uint16_t flags; (flags = word_at(p)) != MENUEND;) {
    TMENUITEM item{flags, std::string_view(reinterpret_cast<const char*>(p + 3), p[2]), nullptr, 0};
    p += 3 + p[2];
    if (flags & MI_SUBMENU) {
      uintptr_t a = 0;
      for (int32_t i = ADDRBYTES - 1; i >= 0; --i) a = (a << 8) | p[i];
      item.SUBLIST = reinterpret_cast<const void*>(a);
      item.BASE = word_at(p + ADDRBYTES);
      p += MENUSUBRECORD;
    }
    items.push_back(item);
  }
  return items;
}

// The text as shown: everything before the first ';'.
std::string_view visible_part(const SHORTSTRING& text) { return text.view().substr(0, text.view().find(';')); }

// The status help: after the first ';', up to a further '|'.
std::string_view status_part(const SHORTSTRING& text) {
  const size_t semi = text.view().find(';');
  if (semi == std::string_view::npos) return {};
  const std::string_view rest = text.view().substr(semi + 1);
  return rest.substr(0, rest.find('|'));
}

void split_label(const SHORTSTRING& text, std::string_view& label, std::string_view& shortcut) {
  const std::string_view shown = visible_part(text);
  const size_t bar = shown.find('|');
  label = shown.substr(0, bar);
  shortcut = bar == std::string_view::npos ? std::string_view() : shown.substr(bar + 1);
}

bool takes_letter(uint16_t flags) { return flags != MI_SEPARATOR && flags != MI_SUBMENU; }
bool can_highlight(uint16_t flags) { return !(flags & (MI_DISABLED | MI_SEPARATOR)); }

// Sets the font for an item while it is measured or drawn; font 0 after.
struct ItemFont {
  explicit ItemFont(uint16_t flags) { ACTIVEFONT = flags == MI_BOLD ? 1 : 0; }
  ~ItemFont() { ACTIVEFONT = 0; }
};

// Everything one run of a menu knows; a sub-menu is a run of its own.
struct TMENURUN {
  const void* LIST;
  std::vector<TMENUITEM> ITEMS;
  bool POPUP;
  uint16_t MODE;
  int32_t X, Y, W, H, IW, M;
  bool SCROLLING = false;
  int32_t S = 1, SMAX = 1;
  // The access letters: folded characters (any cased letter the font has),
  // with their items.
  struct TLETTER {
    uint32_t CODE;
    int32_t ITEM;
  };
  std::vector<TLETTER> LETTERS;
  bool SHOWN = false;            // the letters are underlined
  void* BACKGROUND = nullptr;    // what the menu and its shadow cover
  void* STRIP = nullptr;         // what the highlight covers
  int32_t HR = NOROW;            // the highlighted row's text y
  int32_t HN = 0;                // the highlighted item
  uint16_t HFLAGS = 0;           // its flags, while the pointer is on it
  int32_t T = -1, P = -1;        // keyboard target and the one before; -2 = reached
  int32_t NL = 0;                // the last item walked
  int32_t RELEASEBUTTON = 0;     // 0: click mode; else chosen when this button is let go
  int32_t MX0 = 0, MY0 = 0;      // pointer when the walk ran
  uint16_t SLOT = 0;             // the window slot held, 0 = none
  TWINRECORD SAVEDSLOT;          // the slot as it was found
  bool OPEN = false;
  // Per item, measured once on opening in its font: the label as drawn
  // (before any shortcut or help) and its width.
  std::vector<SHORTSTRING> LABELS;
  std::vector<int32_t> LABELWIDTHS;

  int32_t count() const { return static_cast<int32_t>(ITEMS.size()); }
  const TMENUITEM& item(int32_t k) const { return ITEMS[static_cast<size_t>(k - 1)]; }
  int32_t bottom_limit() const { return POPUP ? Y + H : Y + H + 3; }
  int32_t right_edge() const { return SCROLLING ? X + W - 14 : X + W; }
  // The item shown on row r.
  int32_t item_at_row(int32_t r) const { return S - 1 + (r - (Y + M)) / ROWPITCH + 1; }
  bool pointer_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    return x1 <= os::MOUSEX && os::MOUSEX <= x2 && y1 <= os::MOUSEY && os::MOUSEY <= y2;
  }
};

void fill_face(const TMENURUN& m) {
  if (MENUTEXTURE) TEXTUREAREA(m.X, m.Y, m.X + m.W, m.Y + m.H, MENUTEXTURE);
  else gravlin::DRAWBAR(m.X, m.Y, m.X + m.W, m.Y + m.H, MENUCOLOR);
}

// The character an item's own underline mark follows, folded; 0 for none.
uint32_t marked_letter(std::string_view text) {
  for (int32_t i = 0, n = static_cast<int32_t>(text.size()); i < n;) {
    const os::TUTF8CHAR c = os::UTF8DECODE(text, i);
    i += c.SIZE;
    if (c.CODE >= FIRSTGLYPHCODE && i < n && text[static_cast<size_t>(i)] == TEXT_SHORTCUT) return os::UTF8FOLD(c.CODE);
  }
  return 0;
}

bool letter_taken(const TMENURUN& m, uint32_t code) {
  return std::any_of(m.LETTERS.begin(), m.LETTERS.end(), [&](const TMENURUN::TLETTER& l) { return l.CODE == code; });
}

uint32_t item_letter(const TMENURUN& m, int32_t k) {
  for (const TMENURUN::TLETTER& l : m.LETTERS)
    if (l.ITEM == k) return l.CODE;
  return 0;
}

// An item whose text marks its own letter keeps it; the others take, in list
// order, their first cased letter the font has that is still free.
void assign_letters(TMENURUN& m) {
  for (int32_t k = 1; k <= m.count(); ++k)
    if (const uint32_t c = marked_letter(visible_part(m.item(k).TEXT));
        c && takes_letter(m.item(k).FLAGS) && !letter_taken(m, c))
      m.LETTERS.push_back({c, k});
  for (int32_t k = 1; k <= m.count(); ++k) {
    if (!takes_letter(m.item(k).FLAGS) || item_letter(m, k)) continue;
    const std::string_view text = visible_part(m.item(k).TEXT);
    const int32_t font = m.item(k).FLAGS == MI_BOLD ? 1 : 0;
    for (int32_t i = 0; i < static_cast<int32_t>(text.size());) {
      const os::TUTF8CHAR c = os::UTF8DECODE(text, i);
      i += c.SIZE;
      const uint32_t f = os::UTF8FOLD(c.CODE);
      if (!os::UTF8ISCASED(f) || !HASGLYPH(c.CODE, font) || letter_taken(m, f)) continue;
      m.LETTERS.push_back({f, k});
      break;
    }
  }
}

// The label cut to the row, with the underline mark after its letter (a
// letter taken from the shortcut text gets no mark, and a label that marks
// its own letter needs none).
SHORTSTRING row_label(const TMENURUN& m, int32_t k) {
  const int32_t room = m.IW - 15;
  const size_t n = static_cast<size_t>(k - 1);
  SHORTSTRING s = room > 0 && m.LABELWIDTHS[n] <= room ? m.LABELS[n] : CUTTEXT(m.LABELS[n], room);
  const uint32_t letter = m.POPUP && takes_letter(m.item(k).FLAGS) ? item_letter(m, k) : 0;
  if (!letter || marked_letter(m.LABELS[n].view())) return s;
  const std::string_view v = s.view();
  for (int32_t i = 0; i < s.size();) {
    const os::TUTF8CHAR c = os::UTF8DECODE(v, i);
    i += c.SIZE;
    if (os::UTF8FOLD(c.CODE) == letter)
      return SHORTSTRING(v.substr(0, static_cast<size_t>(i))) + static_cast<char>(TEXT_SHORTCUT) +
             v.substr(static_cast<size_t>(i));
  }
  return s;
}

// Label at the left, shortcut (or the check mark "^") at the right.
void draw_item_text(const TMENURUN& m, int32_t k, int32_t r, uint32_t colour) {
  const TMENUITEM& it = m.item(k);
  std::string_view label, shortcut;
  split_label(it.TEXT, label, shortcut);
  const ItemFont font(it.FLAGS);
  SHOWSHORTCUTS = m.SHOWN;
  XFPRINTCLIP(m.X + 8, r, row_label(m, k), colour);
  SHOWSHORTCUTS = true;
  const int32_t rx = m.X + m.IW - 8;
  if (shortcut == "^") {
    gravlin::LINE(rx - 5, r + 5, rx - 3, r + 8, colour);
    gravlin::LINE(rx - 3, r + 8, rx, r, colour);
  } else if (!shortcut.empty()) {
    const SHORTSTRING s(shortcut);
    XFPRINTCLIP(rx - XFGETTEXTLENGTH(s, LITERALTEXT), r, s, colour, LITERALTEXT);
  }
}

void draw_arrow(const TMENURUN& m, int32_t r, uint32_t colour) {
  const int32_t ax = m.X + m.IW - 9;
  gravlin::DRAWBARCLIP(ax, r + 2, ax, r + 6, colour);
  gravlin::DRAWBARCLIP(ax + 1, r + 3, ax + 1, r + 5, colour);
  gravlin::PUTPIXELCLIP(ax + 2, r + 4, colour);
}

void draw_separator(const TMENURUN& m, int32_t k, int32_t r) {
  const SHORTSTRING caption = m.item(k).TEXT;
  const int32_t right = m.X + m.IW;
  const int32_t cw = caption.empty() ? 0 : XFGETTEXTLENGTH(caption, LITERALTEXT);
  if (m.POPUP) {
    if (caption.empty()) {
      DRAWBORDERLINE(m.X, right, r + 4);
      return;
    }
    DRAWBORDERLINE(m.X, m.X + 9, r + 4);
    if (m.X + 20 + cw <= right) DRAWBORDERLINE(m.X + 20 + cw, right, r + 4);
    XFPRINTCLIP(m.X + 16, r + 1, caption, gravlin::GETMAXCOLOR, LITERALTEXT);
    XFPRINTCLIP(m.X + 15, r, caption, gravlin::PACKRGB(128, 128, 128), LITERALTEXT);
    return;
  }
  if (caption.empty()) {
    gravlin::DRAWHLINE(m.X + 2, right - 2, r + 4, DESKCOLOR);
    return;
  }
  gravlin::DRAWHLINE(m.X + 2, m.X + 9, r + 4, DESKCOLOR);
  if (m.X + 20 + cw <= right - 2) gravlin::DRAWHLINE(m.X + 20 + cw, right - 2, r + 4, DESKCOLOR);
  XFPRINTCLIP(m.X + 15, r, caption, DESKCOLOR, LITERALTEXT);
}

void draw_row(const TMENURUN& m, int32_t k, int32_t r) {
  const uint16_t f = m.item(k).FLAGS;
  if (f == 0 || f == MI_BOLD) draw_item_text(m, k, r, MENUTEXT);
  else if (f == MI_DISABLED) draw_item_text(m, k, r, m.POPUP ? MENUTEXTDSB : DESKCOLOR);
  else if (f == MI_SEPARATOR) draw_separator(m, k, r);
  else if (f & MI_SUBMENU) {
    draw_item_text(m, k, r, MENUTEXT);
    draw_arrow(m, r, MENUTEXT);
  }
}

void draw_frame(const TMENURUN& m) {
  const int32_t x = m.X, y = m.Y, R = m.right_edge(), B = m.Y + m.H;
  if (m.POPUP) {
    fill_face(m);
    const int32_t lights[3] = {MENUHILIGHT, MENUMEDLIGHT, MENULOLIGHT};
    const int32_t shades[3] = {MENUHILIGHT2, MENUMEDLIGHT2, MENULOLIGHT2};
    // The bevel, row by row and column by column in turn. Only the corners
    // take a row's light and a column's, and there the order counts; so the
    // columns are walked that way over the three rows at each end only, and
    // the rows between take all three columns' lights in one walk down. A
    // menu cut smaller than its bevel by a tiny screen is lit run by run.
    const bool roomy = B - y >= 6 && R - x >= 6;
    const int32_t top_end = roomy ? y + 2 : B, bottom_start = roomy ? B - 2 : B + 1;
    for (int32_t i = 0; i < 3; ++i) {
      ADDLIGHTH(x, R, y + i, lights[i]);
      ADDLIGHTV(x + i, y, top_end, lights[i]);
      if (roomy) ADDLIGHTV(x + i, bottom_start, B, lights[i]);
      SUBLIGHTH(x, R, B - i, shades[i]);
      SUBLIGHTV(R - i, y, top_end, shades[i]);
      if (roomy) SUBLIGHTV(R - i, bottom_start, B, shades[i]);
    }
    if (roomy) {
      const int32_t darken[3] = {-detail::clamp_amount(shades[0]), -detail::clamp_amount(shades[1]),
                                 -detail::clamp_amount(shades[2])};
      LIGHTVRUNS(x, 1, y + 3, B - 3, lights);
      LIGHTVRUNS(R, -1, y + 3, B - 3, darken);
    }
  } else if (m.SCROLLING) {
    EDITBOX(x, y, R, B);
    gravlin::RECTANGLE(x + 1, y + 1, x + m.W - 15, B - 1, 0);
    if (MENUTEXTURE) TEXTUREAREA(x + m.W - BARWIDTH, y, x + m.W, B, MENUTEXTURE);
    else gravlin::DRAWBAR(x + m.W - BARWIDTH, y, x + m.W, B, MENUCOLOR);
  } else {
    // Drawn again on every full redraw, so the items are never drawn over themselves.
    EDITBOX(x, y, x + m.W, B);
    gravlin::RECTANGLE(x + 1, y + 1, x + m.W - 1, B - 1, 0);
  }
  if (!m.SCROLLING) return;
  const int32_t bx1 = x + m.W - BARWIDTH, bx2 = x + m.W;
  DRAWMOVEBAR(bx1, y, bx2, B, static_cast<int16_t>(m.S), 1, static_cast<int16_t>(m.SMAX));
  if (os::BUTTONISDOWN(1) && !DISABLEMOVEBARCLICK) {
    if (m.pointer_in(bx1, y, bx2, y + 13)) CLICKED(bx1, y, bx2, y + 13);
    else if (m.pointer_in(bx1, B - 13, bx2, B)) CLICKED(bx1, B - 13, bx2, B);
  }
}

// The whole menu; the items never reach past the menu's rectangle.
void draw_menu(const TMENURUN& m, bool present) {
  draw_frame(m);
  {
    const detail::ClipScope clip(m.X, m.Y, m.X + m.W, m.Y + m.H);
    int32_t r = m.Y + m.M;
    for (int32_t k = 1; k <= m.count(); ++k) {
      if (m.SCROLLING && k < m.S) continue;
      draw_row(m, k, r);
      r += ROWPITCH;
      if (r > m.Y + m.H - 3) break;
    }
  }
  if (present) gravlin::SHOWVIRTUALPART(m.X, m.Y, m.X + m.W + SHADOWSIZE, m.Y + m.H + SHADOWSIZE);
}

// The task bar shows the highlighted item's help, or the resting text.
void show_status(const TMENUITEM& it) {
  const std::string_view help = status_part(it.TEXT);
  if (!help.empty()) {
    STATUSTEXT = help;
    SHOWMINIWINDOWS();
  } else if (!(STATUSTEXT == DEFAULTSTATUSTEXT)) {
    STATUSTEXT = DEFAULTSTATUSTEXT;
    SHOWMINIWINDOWS();
  }
}

void remove_highlight(TMENURUN& m) {
  if (m.HR == NOROW) return;
  gravlin::PUTIMAGE(m.X, m.HR - 4, m.STRIP);
  gravlin::SHOWVIRTUALPART(m.X, m.HR - 4, m.X + m.IW, m.HR + 12);
  m.HR = NOROW;
}

void move_highlight(TMENURUN& m, int32_t k, int32_t r) {
  remove_highlight(m);
  gravlin::GETIMAGE(m.X, r - 4, m.X + m.IW, r + 12, m.STRIP);
  const TMENUITEM& it = m.item(k);
  {
    const detail::ClipScope clip(m.X, m.Y, m.X + m.W, m.Y + m.H);
    if (m.POPUP && !MENU_USEBUTTON) {
      ADDLIGHT(m.X, r - 3, m.X + m.IW, r + 11, MENU_ITEMHILIGHT);
    } else {
      uint32_t colour;
      if (!m.POPUP) {
        gravlin::DRAWBAR(m.X + 2, r - 3, m.X + m.IW - 2, r + 11, gravlin::PACKRGB(RAMPR1, RAMPG1, RAMPB1));
        colour = gravlin::GETMAXCOLOR;
      } else if (!MENU_OVER) {
        PUTSKIN_BUTTON(m.X + 3, r - 3, m.X + m.IW - 3, r + 11, BUTTONOVERSKIN, BUTTONOVERSKINTRANSP);
        colour = MENUTEXT;
      } else {
        PUTSKIN_BUTTON(m.X + 2, r - 4, m.X + m.IW - 2, r + 12, MENU_OVER, static_cast<uint32_t>(-2));
        colour = MENU_OVERCOLOR;
      }
      draw_item_text(m, k, r, colour);
      if (it.FLAGS & MI_SUBMENU) draw_arrow(m, r, colour);
    }
  }
  gravlin::SHOWVIRTUALPART(m.X, r - 3, m.X + m.IW, r + 11);
  m.HR = r;
  show_status(it);
}

// Finds the row under the pointer, or the keyboard target, and moves the
// highlight there.
void walk(TMENURUN& m) {
  m.MX0 = os::MOUSEX;
  m.MY0 = os::MOUSEY;
restart:
  m.HFLAGS = 0;
  int32_t r = m.Y + m.M;
  for (int32_t k = 1; k <= m.count(); ++k) {
    if (m.SCROLLING && k < m.S) continue;
    if (r + 12 > m.Y + m.H) break;  // a row the menu cuts off cannot be highlighted
    const uint16_t f = m.item(k).FLAGS;
    if (!can_highlight(f)) {
      if (m.T == k) {
        // The target is a row that cannot be highlighted: pass on in the direction pressed.
        const int32_t d = m.P < m.T ? 1 : -1;
        m.T += d;
        m.P += d;
        goto restart;
      }
    } else if ((m.T < 0 && m.pointer_in(m.X + 2, r - 3, m.X + m.IW - 2, r + 11)) || m.T == k) {
      m.T = -2;
      m.HN = k;
      m.HFLAGS = f;
      if (m.HR != r) move_highlight(m, k, r);
    }
    m.NL = k;
    r += ROWPITCH;
    if (r + ROWPITCH > m.bottom_limit()) break;
  }
  // A target past the rows shown keeps the highlight where it is, and the
  // pointer leads again.
  if (m.T >= 0) m.T = -2;
}

int32_t nearest(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

void set_scroll(TMENURUN& m, int32_t s) { m.S = std::clamp(s, 1, m.SMAX); }

// The whole menu redrawn after the list moved; the highlight is drawn afresh.
void redraw_scrolled(TMENURUN& m) {
  const bool show = SHOWPARTAFTERREDRAW;
  SHOWPARTAFTERREDRAW = false;
  draw_menu(m, true);
  SHOWPARTAFTERREDRAW = show;
  m.HR = NOROW;
}

void wait_release_left() {
  while (os::BUTTONISDOWN(1) && !os::APPQUIT) os::PROCESSMESSAGES();
}

// A press on the scroll bar: arrows repeat while held, the track pages by
// 15, the thumb is dragged.
void press_bar(TMENURUN& m) {
  const int32_t bx1 = m.X + m.W - BARWIDTH, by1 = m.Y, bx2 = m.X + m.W, by2 = m.Y + m.H;
  if (m.S > m.SMAX || m.SMAX <= 1) return;
  int32_t step = 0;
  if (m.pointer_in(bx1, by1, bx2, by1 + 13)) step = -1;
  else if (m.pointer_in(bx1, by2 - 13, bx2, by2)) step = 1;
  if (step != 0) {
    DISABLEMOVEBARCLICK = false;
    for (int32_t pass = 0;; ++pass) {
      os::PROCESSMESSAGESNOWAIT();
      set_scroll(m, m.S + step);
      if (pass >= 1) step += step > 0 ? 1 : -1;
      redraw_scrolled(m);
      os::DELAY(pass == 0 ? ARROWPAUSE_MS : ARROWREPEAT_MS);
      os::PROCESSMESSAGESNOWAIT();
      if (!os::BUTTONISDOWN(1) || os::APPQUIT) break;
    }
    DISABLEMOVEBARCLICK = true;
    return;
  }
  if (!m.pointer_in(bx1, by1 + 15, bx2, by2 - 15)) return;
  const int32_t track = by2 - by1 - 29;
  if (track < 1) return;
  const float ratio = std::max(static_cast<float>(m.SMAX) / static_cast<float>(track), 0.0001f);
  int32_t thumb = std::max(nearest(static_cast<float>(track) / ratio), 30);
  thumb = std::min(thumb, nearest(static_cast<float>(track) / 1.5f));
  int32_t travel = track - thumb;
  if (travel == 0) travel = 1;
  float per_pixel = static_cast<float>(m.SMAX - 1) / static_cast<float>(travel);
  if (per_pixel == 0) per_pixel = 0.5f;
  const int32_t top = nearest(static_cast<float>(m.S - 1) / per_pixel) + by1 + 15;
  const int32_t bottom = top + thumb - 1;
  if (os::MOUSEY < top || os::MOUSEY > bottom) {
    set_scroll(m, m.S + (os::MOUSEY < top ? -15 : 15));
    redraw_scrolled(m);
    return;
  }
  const int32_t press_y = os::MOUSEY, press_s = m.S;
  while (os::BUTTONISDOWN(1) && !os::APPQUIT) {
    os::PROCESSMESSAGES();
    const int32_t before = m.S;
    if (os::MOUSEY != press_y) set_scroll(m, press_s - nearest(per_pixel * static_cast<float>(press_y - os::MOUSEY)));
    if (m.S == before) continue;
    DISABLEMOVEBARCLICK = true;
    redraw_scrolled(m);
    DISABLEMOVEBARCLICK = false;
  }
}

// ------------------------------------------------------------- opening

void measure(TMENURUN& m) {
  m.W = 0;
  m.H = 0;
  m.LABELS.clear();
  m.LABELWIDTHS.clear();
  for (const TMENUITEM& it : m.ITEMS) {
    const ItemFont font(it.FLAGS);
    const std::string_view shown = visible_part(it.TEXT);
    const SHORTSTRING markup = TABBEDMARKUP(SHORTSTRING(shown));
    const int32_t width = XFGETTEXTLENGTH(markup);
    m.W = std::max(m.W, width);
    m.H += ROWPITCH;
    std::string_view label, shortcut;
    split_label(it.TEXT, label, shortcut);
    if (label.size() == shown.size()) {  // no shortcut: the label is what was measured
      m.LABELS.push_back(markup);
      m.LABELWIDTHS.push_back(width);
    } else {
      m.LABELS.push_back(TABBEDMARKUP(SHORTSTRING(label)));
      m.LABELWIDTHS.push_back(XFGETTEXTLENGTH(m.LABELS.back()));
    }
  }
  m.W += 24;
  m.H += 9;
}

void size_and_place(TMENURUN& m, int32_t x, int32_t y) {
  if (MENUYSIZE != 0) {
    m.SCROLLING = MENUYSIZE < m.H;
    m.H = MENUYSIZE;
  }
  if (BACKY2 - BACKY1 + 1 - 10 < m.H) {
    m.H = BACKY2 - SCREENMARGIN - y - 10;
    m.H -= m.H % ROWPITCH;
    if (m.H < 60) m.H = 60;
    m.H += 9;
    if (MENUXSIZE == 0) m.W += 13;
    m.SCROLLING = true;
  }
  if (MENUXSIZE != 0) m.W = MENUXSIZE;

  if (x + m.W > BACKX2 - SCREENMARGIN) x = BACKX2 - SCREENMARGIN - m.W;
  if (!m.POPUP) {
    y += 1;
    m.H -= 6;
    m.M = 5;
    if (y + m.H > BACKY2 - SCREENMARGIN) y = BACKY2 - SCREENMARGIN - m.H;
    if (y < BACKY1 + SCREENMARGIN) y = BACKY1 + SCREENMARGIN;
  } else {
    m.M = 8;
    if (y + m.H > BACKY2 - SCREENMARGIN) y -= m.H;
  }
  if (y < 0) y = 5;

  // A menu too small for its bevel or its scroll bar would draw past its
  // own rectangle; one given such a size gets the least that holds them.
  m.W = std::max(m.W, m.SCROLLING ? MINSCROLLSIDE : MINSIDE);
  m.H = std::max(m.H, m.SCROLLING ? MINSCROLLSIDE : MINSIDE);
  // The menu and the block saved for it never leave the screen: what does
  // not fit is cut, and the rest is moved on.
  m.W = std::clamp(m.W, 1, std::max(1, gravlin::GETMAXX - SHADOWSIZE));
  m.H = std::clamp(m.H, 1, std::max(1, gravlin::GETMAXY - SHADOWSIZE));
  m.X = std::clamp(x, 0, std::max(0, gravlin::GETMAXX - SHADOWSIZE - m.W));
  m.Y = std::clamp(y, 0, std::max(0, gravlin::GETMAXY - SHADOWSIZE - m.H));
}

void take_slot(TMENURUN& m) {
  m.SLOT = FINDEMPTYWIN();
  if (m.SLOT == 0) return;  // every slot open: the menu runs without one
  TWINRECORD& w = WIN[m.SLOT];
  m.SAVEDSLOT = w;
  const uint8_t gravity = static_cast<uint8_t>(FINDHIGHESTGRAVITY() + 1);
  w = TWINRECORD{};
  w.USED = true;
  w.FLAGS = WF_PANEL | WF_NOFRAME;
  w.X1 = m.X, w.Y1 = m.Y, w.X2 = m.X + m.W, w.Y2 = m.Y + m.H;
  w.GRAVITY = gravity;
}

void fade_in(TMENURUN& m) {
  const int32_t x2 = m.X + m.W + SHADOWSIZE, y2 = m.Y + m.H + SHADOWSIZE;
  const int32_t n = m.W + SHADOWSIZE + 1;
  void* drawn = nullptr;
  os::HEAPALLOC(drawn, gravlin::IMAGESIZE(m.X, m.Y, x2, y2));
  gravlin::GETIMAGE(m.X, m.Y, x2, y2, drawn);
  std::vector<detail::TRGBENTRY> under(static_cast<size_t>(n)), over(static_cast<size_t>(n));
  const int32_t rowbytes = n * gravlin::BYTESPERPIXEL;
  const auto* back = static_cast<const uint8_t*>(m.BACKGROUND) + gravlin::IMAGEHEADER;
  const auto* menu = static_cast<const uint8_t*>(drawn) + gravlin::IMAGEHEADER;
  const TCOMPUTEALPHA blend = detail::blend_proc();
  for (uint8_t a : FADESTEPS) {
    for (int32_t row = 0; row <= y2 - m.Y; ++row) {
      gravlin::UNPACKBUFRGB(back + row * rowbytes, n, under.data(), 4);
      gravlin::UNPACKBUFRGB(menu + row * rowbytes, n, over.data(), 4);
      for (size_t i = 0; i < under.size(); ++i) {
        detail::TRGBENTRY& u = under[i];
        const detail::TRGBENTRY& o = over[i];
        blend(u.R, u.G, u.B, o.R, o.G, o.B, a, u.R, u.G, u.B);
      }
      gravlin::DITHERX = m.X;
      gravlin::DITHERY = m.Y + row;
      PACKHOOKBUFRGB(under.data(), 4, n, detail::pixel_address(m.X, m.Y + row));
    }
    gravlin::SHOWVIRTUALPART(m.X, m.Y, x2, y2);
  }
  gravlin::PUTIMAGE(m.X, m.Y, drawn);
  gravlin::SHOWVIRTUALPART(m.X, m.Y, x2, y2);
  os::HEAPFREE(drawn);
}

void slide_in(TMENURUN& m) {
  void* drawn = nullptr;
  os::HEAPALLOC(drawn, gravlin::IMAGESIZE(m.X, m.Y, m.X + m.W, m.Y + m.H));
  gravlin::GETIMAGE(m.X, m.Y, m.X + m.W, m.Y + m.H, drawn);
  {
    const detail::ClipScope clip(m.X, m.Y, m.X + m.W, m.Y + m.H);
    int32_t y0 = m.Y - m.H + 1;
    for (int32_t i = 0; i < m.H / 8; ++i, y0 += 8) {
      gravlin::PUTIMAGECLIP(m.X, y0, drawn);
      gravlin::SHOWVIRTUALPART(m.X, m.Y - 1, m.X + m.W + SHADOWSIZE, y0 + m.H - 1);
    }
  }
  gravlin::PUTIMAGE(m.X, m.Y, drawn);
  gravlin::SHOWVIRTUALPART(m.X, m.Y, m.X + m.W + SHADOWSIZE, m.Y + m.H + SHADOWSIZE);
  os::HEAPFREE(drawn);
}

void show_menu(TMENURUN& m) {
  const bool animate = CFG_MENUANIM && (CFG_MENUANIMTYPE == 1 || CFG_MENUANIMTYPE == 2);
  draw_menu(m, !animate);
  if (!animate) return;
  if (CFG_MENUANIMTYPE == 1) slide_in(m);
  else fade_in(m);
}

void open_menu(TMENURUN& m, int32_t x, int32_t y) {
  ++open_menus;
  THREAD_SCREENCHANGED = true;
  os::SETCURSOR(1);
  LASTMENUOBJECT = 0;
  ACTIVEFONT = 0;
  if (m.POPUP) assign_letters(m);
  measure(m);
  size_and_place(m, x, y);

  const int32_t x2 = m.X + m.W + SHADOWSIZE, y2 = m.Y + m.H + SHADOWSIZE;
  os::HEAPALLOC(m.BACKGROUND, gravlin::IMAGESIZE(m.X, m.Y, x2, y2));
  gravlin::GETIMAGE(m.X, m.Y, x2, y2, m.BACKGROUND);
  m.OPEN = true;
  take_slot(m);

  m.IW = m.W;
  if (m.SCROLLING) {
    m.SMAX = std::max(1, m.count() - m.H / ROWPITCH + 1);
    if (m.LIST == LASTMENUSCROLLDATA) m.S = std::clamp<int32_t>(LASTMENUSCROLLSTART, 1, m.SMAX);
    m.IW = m.W - 14;
  }
  if (m.POPUP && CFG_SHADOW) {
    SUBLIGHT(m.X + 5, m.Y + m.H + 1, m.X + m.W, m.Y + m.H + 4, MEDLIGHT);
    SUBLIGHT(m.X + m.W + 1, m.Y + 5, m.X + m.W + 4, m.Y + m.H + 4, MEDLIGHT);
  }
  show_menu(m);

  os::HEAPALLOC(m.STRIP, gravlin::IMAGESIZE(0, 0, m.IW, 16));
  os::DELAY(OPENPAUSE_MS);
  os::PROCESSMESSAGESNOWAIT();
  if (mouse::BUTTONDOWN(1)) m.RELEASEBUTTON = 1;
  else if (mouse::BUTTONDOWN(3)) m.RELEASEBUTTON = 3;
  // Presses from before the menu was shown are not choices.
  mouse::BUTTONNEWPRESS(1);
  mouse::BUTTONNEWPRESS(3);
}

void close_menu(TMENURUN& m, uint16_t result) {
  if (!m.OPEN) return;
  m.OPEN = false;
  gravlin::PUTIMAGE(m.X, m.Y, m.BACKGROUND);
  os::HEAPFREE(m.BACKGROUND);
  os::HEAPFREE(m.STRIP);
  gravlin::SHOWVIRTUALPART(m.X, m.Y, m.X + m.W + SHADOWSIZE, m.Y + m.H + SHADOWSIZE);
  if (m.SLOT != 0) WIN[m.SLOT] = m.SAVEDSLOT;
  LASTMENUSCROLLSTART = static_cast<int16_t>(m.S);
  LASTMENUSCROLLDATA = m.LIST;
  LASTMENUOBJECT = result;
  if (--open_menus == 0) {
    THREAD_SCREENCHANGED = false;
    if (REDRAWCHANGEDIMAGE != 0 && REDRAWCHANGEDIMAGE_PROC) REDRAWCHANGEDIMAGE_PROC();
  }
  if (!(STATUSTEXT == DEFAULTSTATUSTEXT)) {
    STATUSTEXT = DEFAULTSTATUSTEXT;
    SHOWMINIWINDOWS();
  }
}

// Closes the menu on any way out, an exception from a hook included.
struct CloseGuard {
  TMENURUN& m;
  ~CloseGuard() { close_menu(m, 0); }
};

// ------------------------------------------------------------- choosing

enum class TCHOICE : uint8_t { STAY, CLOSE };

TCHOICE open_submenu(TMENURUN& m, const TMENUITEM& it, uint16_t& result) {
  const int32_t saved[6] = {CALLBACK_X1, CALLBACK_X2, CALLBACK_Y1, CALLBACK_Y2, CALLBACK_MINY, CALLBACK_MAXY};
  const TMENUHOOK saved_hook = MENU_MOUSE_CALLBACK;
  CALLBACK_Y1 = m.HR - 3;
  CALLBACK_Y2 = m.HR + 11;
  CALLBACK_X1 = m.X;
  CALLBACK_X2 = m.X + m.W - 11;
  CALLBACK_MINY = m.Y;
  CALLBACK_MAXY = m.Y + m.H;
  MENU_MOUSE_CALLBACK = CHECK_ITEM;
  uint16_t sub = 0;
  EXECUTEMENU(static_cast<int16_t>(m.X + m.W - 10), static_cast<int16_t>(m.HR), it.SUBLIST, sub, m.MODE);
  CALLBACK_X1 = saved[0], CALLBACK_X2 = saved[1], CALLBACK_Y1 = saved[2], CALLBACK_Y2 = saved[3];
  CALLBACK_MINY = saved[4], CALLBACK_MAXY = saved[5];
  MENU_MOUSE_CALLBACK = saved_hook;
  result = sub == 0 ? 0 : static_cast<uint16_t>(it.BASE + sub);
  LASTMENUOBJECT = result;
  if (result != 0 || os::APPQUIT || REDRAWCHANGEDIMAGE != 0) return TCHOICE::CLOSE;
  if (!m.pointer_in(m.X, m.Y, m.X + m.W, m.Y + m.H)) return TCHOICE::CLOSE;
  return TCHOICE::STAY;
}

bool on_bar(const TMENURUN& m) {
  return m.SCROLLING && m.T < 0 && m.pointer_in(m.X + m.W - BARWIDTH, m.Y, m.X + m.W, m.Y + m.H);
}

TCHOICE choose(TMENURUN& m, bool from_enter, uint16_t& result) {
  if (!from_enter && on_bar(m)) {
    press_bar(m);
    walk(m);
    return TCHOICE::STAY;
  }
  int32_t n = 0;
  if (from_enter) n = m.HN;
  else if (m.HR != NOROW && m.pointer_in(m.X + 2, m.HR - 3, m.X + m.W - 2, m.HR + 11)) n = m.item_at_row(m.HR);
  result = static_cast<uint16_t>(n);
  if (n >= 1 && n <= m.count() && (m.item(n).FLAGS & MI_SUBMENU)) {
    // A sub-menu opens beside its row; with the row scrolled away there is nowhere to open it.
    if (m.HR == NOROW) return TCHOICE::STAY;
    return open_submenu(m, m.item(n), result);
  }
  LASTMENUOBJECT = result;
  return TCHOICE::CLOSE;
}

bool inside_highlighted_row(const TMENURUN& m) {
  return m.HR != NOROW && m.pointer_in(m.X, m.HR - 3, m.X + m.IW, m.HR + 11);
}

bool hook_says_close(TMENUHOOK hook, int32_t mx, int32_t my) {
  bool keep = true;
  hook(mx, my, keep);
  return !keep;
}

// Waits in the pump; returns the result the menu closes with.
uint16_t run_menu(TMENURUN& m) {
  walk(m);
  uint32_t t1 = os::TIMER(), t2 = t1;
  for (;;) {
    if (os::APPQUIT || REDRAWCHANGEDIMAGE != 0) return 0;
    os::PROCESSMESSAGES();
    bool chosen = false;
    const uint32_t now = os::TIMER();
    if (now - t1 > SUBMENUREST_MS) {
      if ((m.HFLAGS & MI_SUBMENU) && inside_highlighted_row(m)) chosen = true;  // rested on a sub-menu item
      t1 = now;
    }
    if (now - t2 > BUBBLEREST_MS) {
      if (MENU_BUBBLEHELP_CALLBACK && inside_highlighted_row(m)) MENU_BUBBLEHELP_CALLBACK(m.item_at_row(m.HR), m.LIST);
      t2 = now;
    }
    if (os::APPQUIT) return 0;
    const int32_t mx = os::MOUSEX, my = os::MOUSEY;
    DESKTOPBACKPROC();

    // A press or release that came with the pointer's move acts where the
    // pointer went: the highlight follows it first.
    const auto follow_pointer = [&] {
      if (os::MOUSEX == m.MX0 && os::MOUSEY == m.MY0) return;
      walk(m);
      t1 = t2 = os::TIMER();
    };
    if (m.RELEASEBUTTON == 0) {
      if (mouse::BUTTONNEWPRESS(1)) {
        follow_pointer();
        if (on_bar(m)) {
          // The bar acts while the button is held: arrows repeat, the thumb drags.
          press_bar(m);
          walk(m);
          t1 = t2 = os::TIMER();
          if (os::APPQUIT) return 0;
        } else {
          chosen = true;
          wait_release_left();
          if (os::APPQUIT) return 0;
        }
      }
    } else if (!mouse::BUTTONDOWN(m.RELEASEBUTTON)) {
      follow_pointer();
      chosen = true;
      m.RELEASEBUTTON = 0;  // the opening press is over; further choices are clicks
      mouse::BUTTONNEWPRESS(1);
      mouse::BUTTONNEWPRESS(3);
    }
    uint16_t result = 0;
    if (chosen) {
      if (choose(m, false, result) == TCHOICE::CLOSE) return result;
      t1 = t2 = os::TIMER();  // a sub-menu that came back reopens only after a new rest
    }

    if (m.RELEASEBUTTON == 0 && mouse::BUTTONNEWPRESS(3)) return 0;
    if (os::ISALTPRESSED() && !m.SHOWN) {
      m.SHOWN = true;
      draw_menu(m, true);
      m.HR = NOROW;  // the redraw took the highlight away
      walk(m);
    }
    while (os::ISKEYPRESSED()) {
      uint32_t key, unicode, mods;
      char ch;
      os::GETKEYCODEEXT(key, unicode, mods, ch);
      if (key == 13) {
        if (choose(m, true, result) == TCHOICE::CLOSE) return result;
        t1 = t2 = os::TIMER();
      } else if (key == 27) {
        return 0;
      } else if (key == 274 || key == 273) {
        const bool down = key == 274;
        if (m.T == -1) {
          m.P = down ? 0 : m.NL + 1;
          m.T = down ? 1 : m.NL;
        } else {
          m.P = m.HN;
          m.T = m.HN + (down ? 1 : -1);
        }
        walk(m);
      } else if (int32_t n = 0; MENU_KEY_CALLBACK && MENU_KEY_CALLBACK(key, unicode, m.LIST, n) && n >= 1 &&
                                n <= m.count() && can_highlight(m.item(n).FLAGS)) {
        // Highlighted as the arrow keys would, so a sub-menu opens beside its row.
        m.P = m.HN;
        m.T = n;
        walk(m);
        m.HN = n;
        if (choose(m, true, result) == TCHOICE::CLOSE) return result;
        t1 = t2 = os::TIMER();
      }
    }
    if (REDRAWCHANGEDIMAGE != 0) return 0;
    if (MENU_MAIN_CALLBACK && hook_says_close(MENU_MAIN_CALLBACK, mx, my)) return 0;
    if (MENU_MOUSE_CALLBACK && !m.pointer_in(m.X, m.Y, m.X + m.W, m.Y + m.H) &&
        hook_says_close(MENU_MOUSE_CALLBACK, mx, my))
      return 0;
    if (os::MOUSEX != m.MX0 || os::MOUSEY != m.MY0) {
      walk(m);
      t1 = t2 = os::TIMER();
    }
  }
}

}  // namespace

void EXECUTEMENU(int16_t x, int16_t y, const void* list, uint16_t& result, uint16_t mode) {
  TMENURUN m;
  m.LIST = list;
  m.ITEMS = read_items(list);
  m.MODE = mode;
  m.POPUP = (mode & MM_POPUP) != 0;
  open_menu(m, x, y);
  CloseGuard guard{m};
  result = run_menu(m);
  close_menu(m, result);
}

}  // namespace desktop

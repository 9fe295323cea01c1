// The folder tree: a flat list of folder rows indented by depth, read from
// the file system one level at a time as the user expands a row, drawn and
// worked as a user object and a user action of the window that holds it.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/windows/windows.h"

namespace desktop {

constinit TDIRENTRY* DM_DIRS;
constinit int32_t DM_DIRSTOTAL;
SHORTSTRING DM_DIR, DM_ADD;
constinit int32_t DM_ACTIVE;
constinit int16_t DM_POS, DM_LAST, DM_ACTION;
constinit uint16_t DM_HANDLE;
constinit TDMNOTIFY DM_NOTIFY;
constinit int32_t DM_X1, DM_Y1, DM_X2, DM_Y2, DM_XSIZE, DM_YSIZE;
SHORTSTRING BROWSEPATH[BROWSEPATHCOUNT];
constinit uint8_t* BROWSEPATHMENU;
SHORTSTRING FORCED_DM_DIRECTORY, FORCED_DM_PATH, FORCED_DM_EXTERNALDIR;
constinit TIMAGE FORCED_DM_ICON, FORCED_DM_EXTERNALICON;

namespace {

constexpr uint32_t BUSYAFTER_MS = 1000;
constexpr uint32_t SHAPE_NORMAL = 1, SHAPE_BUSY = 3;
constexpr size_t PATHLIMIT = SHORTSTRING::CAPACITY;

TDIRENTRY& row(int32_t i) { return DM_DIRS[i - 1]; }

SHORTSTRING shown_name(std::string_view name) { return SHORTSTRING(detail::shown_name(name.substr(0, DM_NAMELENGTH))); }

TDIRENTRY make_row(std::string_view name, const SHORTSTRING& path, int32_t level, TIMAGE icon, bool children) {
  TDIRENTRY r{};
  r.DIRNAME = shown_name(name);
  r.DIRFULLNAME = name;
  r.DIRPATH = path;
  r.DIRLEVEL = level;
  r.DIRICON = icon;
  r.DIRCHILDREN = children;
  r.DIROPEN = false;
  return r;
}

void append_row(const TDIRENTRY& r) {
  if (DM_DIRS == nullptr || DM_DIRSTOTAL >= DM_MAXROWS) return;
  DM_DIRS[DM_DIRSTOTAL++] = r;
}

// Moves rows at..total one place down and puts r at at.
void insert_row(int32_t at, const TDIRENTRY& r) {
  std::move_backward(DM_DIRS + at - 1, DM_DIRS + DM_DIRSTOTAL, DM_DIRS + DM_DIRSTOTAL + 1);
  DM_DIRS[at - 1] = r;
  ++DM_DIRSTOTAL;
}

void remove_row(int32_t at) {
  std::move(DM_DIRS + at, DM_DIRS + DM_DIRSTOTAL, DM_DIRS + at - 1);
  --DM_DIRSTOTAL;
}

// The folder part children are joined to: the path without its final
// slashes, so that the root gives "/name".
std::string folder_base(const SHORTSTRING& path) {
  std::string s(path.view());
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// The search of every entry of a folder, when its mask fits a short string
// (a cut mask would search another folder).
bool start_search(const std::string& base, uint32_t flags, os::TFINDREC& f) {
  const std::string mask = base + "/*";
  if (mask.size() > PATHLIMIT) {
    f = os::TFINDREC{};
    return false;
  }
  os::FINDFIRSTFILE(SHORTSTRING(mask), flags, f);
  return true;
}

bool is_dot_entry(const SHORTSTRING& name) { return name == "." || name == ".."; }
bool is_folder(const os::TFINDREC& f) { return (f.ATTR & 4) != 0; }
bool child_fits(const std::string& base, const SHORTSTRING& name) {
  return base.size() + 1 + static_cast<size_t>(name.size()) <= PATHLIMIT;
}

// Reading a large folder keeps the screen alive and shows the busy pointer
// after a second.
struct TKEEPALIVE {
  uint32_t START = os::TIMER();
  void tick() const {
    os::PROCESSMESSAGESNOWAIT();
    if (os::TIMER() - START > BUSYAFTER_MS) os::SETCURSOR(SHAPE_BUSY);
  }
};

// Whether the folder holds a subfolder that could be given a row; stops at
// the first.
bool has_subfolder(const std::string& path, const TKEEPALIVE& alive) {
  const std::string base = folder_base(SHORTSTRING(path));
  os::TFINDREC f;
  if (!start_search(base, os::FIND_FOLDERS, f)) return false;
  bool found = false;
  while (os::FINDERROR == os::FINDERROR_NONE) {
    alive.tick();
    found = !is_dot_entry(f.NAME) && is_folder(f) && child_fits(base, f.NAME);
    if (found) break;
    os::FINDNEXTFILE(f);
  }
  os::FINDCLOSEFILE(f);
  return found;
}

bool name_before(const TDIRENTRY& a, const TDIRENTRY& b) {
  return os::UTF8COMPAREFOLDED(a.DIRFULLNAME.view(), b.DIRFULLNAME.view()) < 0;
}

// Reads the subfolders of row p into rows behind it, sorted without case.
void expand_row(int32_t p) {
  if (row(p).DIROPEN || row(p).DIRPATH.empty()) return;
  const std::string base = folder_base(row(p).DIRPATH);
  const int32_t level = row(p).DIRLEVEL + 1;
  const TKEEPALIVE alive;
  int32_t n = 0;
  os::TFINDREC f;
  if (start_search(base, os::FIND_ALL, f)) {
    for (; os::FINDERROR == os::FINDERROR_NONE; os::FINDNEXTFILE(f)) {
      alive.tick();
      if (is_dot_entry(f.NAME) || !is_folder(f) || DM_DIRSTOTAL >= DM_MAXROWS) continue;
      if (!child_fits(base, f.NAME)) continue;
      if (DM_ACTIVE > p) ++DM_ACTIVE;
      ++n;
      const std::string path = base + "/" + f.NAME.str();
      insert_row(p + n, make_row(f.NAME.view(), SHORTSTRING(path), level, nullptr, has_subfolder(path, alive)));
    }
  }
  os::FINDCLOSEFILE(f);
  if (n > 0) {
    row(p).DIROPEN = true;
    std::stable_sort(DM_DIRS + p, DM_DIRS + p + n, name_before);
  } else {
    row(p).DIRCHILDREN = false;
  }
  os::SETCURSOR(SHAPE_NORMAL);
}

// Removes the block of rows below row k. Only rows deeper than k belong to
// it, and the row after the last does not exist.
void collapse_row(int32_t k) {
  row(k).DIROPEN = false;
  const int32_t level = row(k).DIRLEVEL;
  int32_t c = 0;
  while (k + 1 <= DM_DIRSTOTAL && row(k + 1).DIRLEVEL > level) {
    remove_row(k + 1);
    ++c;
  }
  if (DM_ACTIVE > k && DM_ACTIVE <= k + c)
    DM_ACTIVE = k;
  else if (DM_ACTIVE > k + c)
    DM_ACTIVE -= c;
  if (DM_ACTIVE > DM_DIRSTOTAL) DM_ACTIVE = 0;
}

void redraw_tree() {
  if (DM_HANDLE >= 1 && DM_HANDLE <= MAXWINDOWS && WIN[DM_HANDLE].USED) REDRAWWINDOW(DM_HANDLE);
}

void notify(int32_t code) {
  if (DM_NOTIFY != nullptr) DM_NOTIFY(code, code);
}

void toggle_row(int32_t i) {
  if (row(i).DIROPEN)
    collapse_row(i);
  else if (!row(i).DIRPATH.empty())
    expand_row(i);
  else
    notify(-2);
  redraw_tree();
}

// The folder a choice of row r gives: its path with DM_ADD appended. False
// when that would not fit a short string: a cut path names another folder.
bool chosen_path(const TDIRENTRY& r, SHORTSTRING& chosen) {
  std::string s(r.DIRPATH.view());
  if (!DM_ADD.empty()) {
    if (s.empty() || s.back() != '/') s += '/';
    s += DM_ADD.view();
  }
  if (s.size() > PATHLIMIT) return false;
  chosen = s;
  return true;
}

// A row whose choice cannot be addressed is selected with an empty DM_DIR,
// which nothing accepts, and tells no one.
void choose_row(int32_t i) {
  DM_ACTIVE = i;
  if (chosen_path(row(i), DM_DIR)) {
    APP_DM_ADDHISTORY(DM_DIR);
    notify(row(i).DIRPATH.empty() ? -3 : -1);
  } else {
    DM_DIR = "";
  }
  redraw_tree();
}

// Paths are matched without case, as the tree's callers write them, but a
// row whose path is exactly the one asked for always wins over a row whose
// path differs from it in case only.
enum class TMATCH { FIRST, LAST };
int32_t find_row(const SHORTSTRING& path, TMATCH which) {
  const SHORTSTRING up = os::UP(path);
  int32_t exact = 0, loose = 0;
  for (int32_t i = 1; i <= DM_DIRSTOTAL; ++i) {
    const bool same = row(i).DIRPATH == path;
    if (!same && os::UP(row(i).DIRPATH) != up) continue;
    int32_t& slot = same ? exact : loose;
    if (which == TMATCH::LAST || slot == 0) slot = i;
  }
  return exact != 0 ? exact : loose;
}

void select_found(int32_t i) {
  DM_ACTIVE = i;
  DM_DIR = row(i).DIRPATH;
}

void reveal(const SHORTSTRING& q) {
  const int32_t i = find_row(q, TMATCH::FIRST);
  if (i == 0) return;
  select_found(i);
  if (row(i).DIRCHILDREN) expand_row(i);
}

void collapse_all() {
  for (int32_t i = 1; i <= DM_DIRSTOTAL; ++i)
    if (row(i).DIROPEN) collapse_row(i);
}

// The history as menu items; an empty one when there is none, so that the
// menu is never empty.
void build_history_menu() {
  if (BROWSEPATHMENU == nullptr) return;
  uint8_t* cursor = BROWSEPATHMENU;
  bool any = false;
  for (const SHORTSTRING& p : BROWSEPATH) {
    if (p.empty()) continue;
    GENERATEMENU(cursor, p, 0);
    any = true;
  }
  if (!any) GENERATEMENU(cursor, "", 0);
}

// --------------------------------------------------------------- drawing

struct TTREEPAINT {
  int32_t X1, Y1, X2, Y2;
  uint32_t LINE, BLACK;
};

// The next row after i whose level is at most j has level j: column j
// goes on past row i.
bool column_continues(int32_t i, int32_t j) {
  for (int32_t k = i + 1; k <= DM_DIRSTOTAL; ++k)
    if (row(k).DIRLEVEL <= j) return row(k).DIRLEVEL == j;
  return false;
}

void draw_connectors(const TTREEPAINT& t, int32_t i, int32_t y) {
  const int32_t level = row(i).DIRLEVEL;
  if (level <= 0) return;
  const int32_t x = t.X1 + 10 * level - 1;
  const bool sibling_follows = i < DM_DIRSTOTAL && row(i + 1).DIRLEVEL == level;
  gravlin::DRAWBARCLIP(x, y - 2, x, sibling_follows ? y + 13 : y + 7, t.LINE);
  gravlin::DRAWBARCLIP(x, y + 7, x + 5, y + 7, t.LINE);
  for (int32_t j = 1; j < level; ++j)
    if (column_continues(i, j)) gravlin::DRAWBARCLIP(t.X1 + 10 * j - 1, y - 8, t.X1 + 10 * j - 1, y + 13, t.LINE);
}

void draw_caption(const TTREEPAINT& t, int32_t i, int32_t y, int32_t d) {
  if (t.X2 - 20 <= t.X1 + d + 22) return;
  const SHORTSTRING s = CUTTEXT(row(i).DIRNAME, (t.X2 - 15) - (t.X1 + d + 25), LITERALTEXT);
  const int32_t tx = t.X1 + d + 25;
  if (i == DM_ACTIVE) {
    const uint32_t bar = gravlin::PACKRGB(RAMPR1, RAMPG1, RAMPB1);
    gravlin::DRAWBARCLIP(t.X1 + d + 23, y - 1, tx + XFGETTEXTLENGTH(s, LITERALTEXT), y + 12, bar);
    XFPRINTCLIP(tx, y + 1, s, gravlin::GETMAXCOLOR, LITERALTEXT);
  } else {
    XFPRINTCLIP(tx, y + 1, s, TEXTCOLOR, LITERALTEXT);
  }
}

void draw_expand_box(const TTREEPAINT& t, int32_t i, int32_t y) {
  if (!row(i).DIRCHILDREN) return;
  gravlin::RECTANGLECLIP(t.X2 - 13, y + 2, t.X2 - 5, y + 10, t.BLACK);
  gravlin::DRAWBARCLIP(t.X2 - 12, y + 3, t.X2 - 6, y + 9, gravlin::GETMAXCOLOR);
  gravlin::DRAWBARCLIP(t.X2 - 11, y + 6, t.X2 - 7, y + 6, t.BLACK);
  if (!row(i).DIROPEN) gravlin::DRAWBARCLIP(t.X2 - 9, y + 4, t.X2 - 9, y + 8, t.BLACK);
}

void draw_row(const TTREEPAINT& t, int32_t i, int32_t y) {
  const TDIRENTRY& r = row(i);
  const int32_t d = 10 * r.DIRLEVEL;
  draw_connectors(t, i, y);
  const TIMAGE image = r.DIRICON != nullptr ? r.DIRICON : r.DIROPEN ? SD_OPENFOLDER : SD_CLOSEDFOLDER;
  if (image != nullptr) gravlin::PUTIMAGECLIP(t.X1 + d + 6, y - 2, image);
  draw_caption(t, i, y, d);
  draw_expand_box(t, i, y);
}

// The window-relative rectangle: the screen one less the window's origin,
// unless a masked buffer is drawn, which is already window-relative.
void remember_rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  DM_XSIZE = x2 - x1;
  DM_YSIZE = y2 - y1;
  DM_X1 = x1, DM_Y1 = y1, DM_X2 = x2, DM_Y2 = y2;
  if (gravlin::MASKAREAS != 0 || DM_HANDLE < 1 || DM_HANDLE > MAXWINDOWS) return;
  const TWINRECORD& w = WIN[DM_HANDLE];
  DM_X1 -= w.X1 + 3, DM_X2 -= w.X1 + 3;
  DM_Y1 -= w.Y1 + 18, DM_Y2 -= w.Y1 + 18;
}

// The scroll range; a tree taller than 16 bits of pixels keeps the
// largest offset rather than wrapping to a negative one.
void update_scroll_range() {
  const int64_t last = int64_t{DM_DIRSTOTAL} * DM_ROWHEIGHT - (DM_YSIZE - 6);
  DM_LAST = static_cast<int16_t>(std::clamp<int64_t>(last, INT16_MIN, INT16_MAX));
  if (DM_POS > DM_LAST) DM_POS = DM_LAST;
  if (DM_POS < 0) DM_POS = 0;
}

}  // namespace

// ------------------------------------------------------------ the rows

// The places as users of this system know them: Home, the user's folders
// that exist, then (in APP_DM_OPENTREE) the file system and its volumes.
void APP_ADDDEFAULTDIRS() {
  DM_DIRSTOTAL = 0;
  append_row(make_row("Computer", "", 0, SD_MYCOMP, false));
  const SHORTSTRING home = os::GETUSERDIR();
  if (!home.empty()) append_row(make_row("Home", home, 1, SD_CLOSEDFOLDER, true));
  for (const os::TPLACE& p : os::GETUSERFOLDERS()) {
    const TIMAGE icon = p.NAME == "Desktop" ? SD_DESKTOP : p.NAME == "Documents" ? SD_DOCS
                        : p.NAME == "Pictures"                                  ? SD_PICS
                                                                                : SD_CLOSEDFOLDER;
    append_row(make_row(p.NAME.view(), p.PATH, 1, icon, true));
  }
}

// The mounted volumes other than the root: a removable one by its own
// name, any other by where it is mounted.
void add_volumes() {
  for (const os::TVOLUME& v : os::GETVOLUMES()) {
    if (v.MOUNTPOINT == "/") continue;
    const std::string_view point = v.MOUNTPOINT;
    const std::string_view name = v.KIND == os::DRIVE_REMOVABLE ? point.substr(point.rfind('/') + 1) : point;
    append_row(make_row(name, SHORTSTRING(v.MOUNTPOINT), 1, SD_HDD, true));
  }
}

void APP_DM_OPENTREE() {
  APP_DM_CLOSETREE();
  void* block = nullptr;
  os::HEAPALLOC(block, static_cast<int32_t>(sizeof(TDIRENTRY)) * DM_MAXROWS);
  DM_DIRS = static_cast<TDIRENTRY*>(block);
  std::uninitialized_value_construct_n(DM_DIRS, DM_MAXROWS);
  DM_DIRSTOTAL = 0;
  APP_ADDDEFAULTDIRS();
  append_row(make_row("File system", "/", 1, SD_HDD, true));
  add_volumes();
  if (!FORCED_DM_DIRECTORY.empty())
    append_row(make_row(FORCED_DM_DIRECTORY.view(), FORCED_DM_PATH, 0, FORCED_DM_ICON, true));
  if (!FORCED_DM_EXTERNALDIR.empty())
    append_row(make_row(FORCED_DM_EXTERNALDIR.view(), "", 0, FORCED_DM_EXTERNALICON, true));
  os::HEAPALLOC(BROWSEPATHMENU, BROWSEPATHMENUSIZE);
  build_history_menu();
}

void APP_DM_CLOSETREE() {
  if (DM_DIRS != nullptr) {
    std::destroy_n(DM_DIRS, DM_MAXROWS);
    os::HEAPFREE(DM_DIRS);
  }
  os::HEAPFREE(BROWSEPATHMENU);
  DM_DIRSTOTAL = 0;
}

void APP_DM_ADDHISTORY(const SHORTSTRING& path) {
  if (path.empty()) return;
  const SHORTSTRING up = os::UP(path);
  int32_t free = BROWSEPATHCOUNT;
  for (int32_t i = 0; i < BROWSEPATHCOUNT; ++i) {
    if (BROWSEPATH[i].empty()) {
      free = std::min(free, i);
      continue;
    }
    if (os::UP(BROWSEPATH[i]) == up) return;
  }
  if (free == BROWSEPATHCOUNT) {
    std::move(BROWSEPATH + 1, BROWSEPATH + BROWSEPATHCOUNT, BROWSEPATH);
    free = BROWSEPATHCOUNT - 1;
  }
  BROWSEPATH[free] = path;
  build_history_menu();
}

// ------------------------------------------------------ drawing and clicks

void UPDATE_DIRECTORIES(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  remember_rectangle(x1, y1, x2, y2);
  update_scroll_range();
  const TTREEPAINT t{x1, y1, x2, y2, gravlin::PACKRGB(192, 192, 192), gravlin::PACKRGB(0, 0, 0)};
  EDITBOX(x1, y1, x2, y2);
  if (DM_DIRS == nullptr) return;
  detail::ClipScope clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  ACTIVEFONT = 0;
  for (int32_t i = 1; i <= DM_DIRSTOTAL; ++i) {
    const int32_t y = y1 + 5 - DM_POS + DM_ROWHEIGHT * (i - 1);
    if (y > y2 - 2) break;
    if (y >= y1 - 10) draw_row(t, i, y);
  }
}

void CLICKED_DIRECTORIES(int32_t x, int32_t y) {
  if (DM_DIRS == nullptr) return;
  for (int32_t i = 1; i <= DM_DIRSTOTAL; ++i) {
    const int32_t r = 5 - DM_POS + DM_ROWHEIGHT * (i - 1);
    if (row(i).DIRCHILDREN && r + 2 <= y && y <= r + 10 && DM_XSIZE - 13 <= x && x <= DM_XSIZE - 5) {
      toggle_row(i);
      return;
    }
    if (r - 2 <= y && y <= r + 13 && 2 <= x && x <= DM_XSIZE - 2) {
      if (i == DM_ACTIVE && row(i).DIRCHILDREN)
        toggle_row(i);
      else
        choose_row(i);
      return;
    }
  }
}

void APP_DM_FINDDIR(const SHORTSTRING& path, bool redraw) {
  if (DM_DIRS == nullptr) return;
  collapse_all();
  if (const int32_t i = find_row(path, TMATCH::FIRST)) {
    select_found(i);
  } else if (!path.empty()) {
    // Down the path one folder at a time; the last component is left to the
    // whole-path match below.
    std::string prefix(1, path[0]);
    std::string rest(path.view().substr(1));
    reveal(SHORTSTRING(prefix));
    while (!rest.empty()) {
      if (prefix.back() != '/') prefix += '/';
      const size_t slash = rest.find('/');
      if (slash == std::string::npos) break;
      prefix += rest.substr(0, slash);
      rest.erase(0, slash + 1);
      reveal(SHORTSTRING(prefix));
    }
    if (const int32_t j = find_row(path, TMATCH::LAST)) select_found(j);
  }
  if (redraw) redraw_tree();
}

void VIEW_DIRECTORY() {
  APP_DM_FINDDIR(DM_DIR, false);
  notify(-1);
}

}  // namespace desktop

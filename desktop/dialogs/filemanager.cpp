// The file chooser: a modal window listing the folders and files of one
// folder, with a mask drop-down, delete, rename, new folder, a folder history
// and an advanced view that shows the folder tree and a picture preview.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/internal.h"
#include "desktop/windows/windows.h"

namespace desktop {

SHORTSTRING FILENAME;
SHORTSTRING CHOOSEROKLABEL, CHOOSERCANCELLABEL;
constinit TFILEENTRY* FILES;
constinit int32_t FILESNOTSHOWN;
SHORTSTRING FINDFILESERROR;
constinit int16_t MAXFILE, SELECTEDFILE, FIRSTFILE, LASTFILE, FILESDISPLAYED;
constinit uint8_t FILEMASK[FM_MENUSIZE];
constinit uint16_t FILEMASKOBJ, LASTFILEMASKOBJ;
// The scroll offset at the last close. It is used again only if the same mask is still chosen,
// because another mask gives another list.
constinit int16_t LASTFIRSTFILE;
constinit uint16_t LASTFILEMASK;
SHORTSTRING USEDPATH[USEDPATHCOUNT];
constinit uint16_t APPFMHANDLE;
SHORTSTRING APPFMSTR;
// The window's rectangle at the last close. While XFM and YFM are both 0 the dialog opens at its
// built-in position.
constinit int16_t XFM, YFM, XFM2, YFM2;
constinit bool MULTIPLEFILES, ALLOWMULTIPLEFILES, SELECTFILE_DOUBLECLICK;
// The image block the handler supplies, released with HEAPFREE. Its first two 32-bit values are
// read as width and height when it is drawn.
constinit void* IMAGEPREVIEW;
constinit TIMAGEPREVIEWINFO IMAGEPREVIEWINFO{-1, -1, 0, 0};
// The entry the preview handler was last run for, whether or not it gave an image; -1 matches no
// entry.
constinit int32_t IMAGEPREVIEWSELECTED = -1;
constinit TIMAGEPREVIEWHANDLER IMAGEPREVIEWHANDLER;
constinit int32_t* WAITMESSAGES;
constinit uint8_t DISKMENU[FM_MENUSIZE];
constinit uint16_t DISKMENUOBJ;

namespace {

constexpr uint32_t KEY_RETURN = 13, KEY_ESCAPE = 27, KEY_DELETE = 127, KEY_UP = 273, KEY_DOWN = 274,
                   KEY_HOME = 278, KEY_END = 279, KEY_PAGEUP = 280, KEY_PAGEDOWN = 281, KEY_F6 = 287,
                   KEY_F7 = 288, KEY_SPACE = 32;
constexpr uint32_t MODIFIER_CTRL = 0x00C0;  // either Ctrl key, in the platform's modifier bits
constexpr uint32_t BUSYAFTER_MS = 1000, PREVIEWAFTER_MS = 4;
constexpr uint32_t SHAPE_NORMAL = 1, SHAPE_BUSY = 3;
constexpr int32_t WHEELSTEP = 16;
constexpr int32_t ADVANCEDWIDTH = 200;
constexpr size_t PATHLIMIT = SHORTSTRING::CAPACITY;
constexpr uint16_t SMALL_RENAME = 1, SMALL_MKDIR = 2;
constexpr uint16_t GROUP_INVISIBLE = 0x8000, SMALLBUTTON = 0x10, TEXT_RIGHTEND = 0x8;
constexpr uint16_t HISTORYTITLE = 4;
// Title and ten whole paths: flags, length byte and text each, then the end word.
constexpr size_t HISTORYMENUSIZE = (USEDPATHCOUNT + 1) * (3 + PATHLIMIT) + 2;

const char* const MKDIR_ERROR =
    "There was error making new directory. You probably;used characters unsupported by this operating "
    "system.;;Do you want to enter new directory name ?";
const char* const RENAME_ERROR =
    "There was error renaming selected file. You probably;used characters unsupported by this operating "
    "system.;;Do you want to enter new filename ?";

enum class TOUTCOME { GOON, ACCEPT, CANCEL };

// What one run of the dialog keeps beside the globals.
struct TFMSTATE {
  std::string ORIGIN;      // the working folder when the dialog opened
  int ORIGINFD = -1;       // ... to go back to, whatever its path
  uint16_t SMALL = 0;      // the rename or new-folder window, 0 = none
  uint16_t SMALLKIND = 0;
  // An entry number, not a pointer, so finish_rename can check that it still lies within the list.
  int32_t RENAMING = 0;    // the entry being renamed
  uint32_t LASTACTION = 0; // time of the last key or click
  int32_t PAGEROWS = 1;    // rows the list showed when last drawn
};
TFMSTATE g_fm;
std::array<uint8_t, HISTORYMENUSIZE> g_history_menu;

// Turns a number from 1 into an array slot without any check: the caller must have tested it with
// valid_index or be counting up to MAXFILE.
TFILEENTRY& entry(int32_t i) { return FILES[i - 1]; }
bool valid_index(int32_t i) { return FILES != nullptr && i >= 1 && i <= MAXFILE; }
bool is_parent(const TFILEENTRY& e) { return e.ISFOLDER && e.FULLNAME == ".."; }

// Adds a slash only where one is needed: "/" and "a" give "/a", "/usr" and "a" give "/usr/a". An
// empty folder counts as the root.
std::string join(std::string_view folder, std::string_view name) {
  std::string s(folder);
  if (s.empty() || s.back() != '/') s += '/';
  s += name;
  return s;
}
// Paths are put together as std::string and tested here before they go into a SHORTSTRING, which
// holds no more than PATHLIMIT characters.
bool fits(const std::string& s) { return s.size() <= PATHLIMIT; }

// A path made absolute against the folder the dialog opened in, without
// final slashes (the root stays "/").
std::string absolute(std::string_view path) {
  // Works on the text alone: "." and ".." parts stay in the path as they are.
  std::string s = !path.empty() && path[0] == '/' ? std::string(path) : join(g_fm.ORIGIN, path);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

SHORTSTRING shown_name(std::string_view name) { return SHORTSTRING(detail::shown_name(name.substr(0, FM_NAMELENGTH))); }

struct TKEEPALIVE {
  uint32_t START = os::TIMER();
  // Called once for each entry found, so a long search keeps handling messages. After more than
  // 1000 ms it shows the busy shape, and FINDFILES restores the normal one at its end.
  void tick() const {
    os::PROCESSMESSAGESNOWAIT();
    if (os::TIMER() - START > BUSYAFTER_MS) os::SETCURSOR(SHAPE_BUSY);
  }
};

// ------------------------------------------------------------- reading

// One entry as the folder gives it, before it takes its place in the list.
struct TREAD {
  std::string NAME, KEY;  // KEY: the name folded to capitals (Latin, Greek, Cyrillic), for sorting
  bool FOLDER = false;
  uint8_t LINK = FM_NOLINK;
  std::string TARGET;
  TENTRYID ID{};
  int64_t SIZE = 0;
  uint32_t TIME = 0;
};

TENTRYID identity(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint32_t>(st.st_mode & S_IFMT),
          int64_t{st.st_size}, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

// The entry name in the open folder as the list shows it: a link as what
// it leads to, or as a broken link when it leads nowhere (itself included).
bool read_entry(int dir, const char* name, TREAD& r) {
  struct stat own, st;
  if (fstatat(dir, name, &own, AT_SYMLINK_NOFOLLOW) != 0) return false;  // gone meanwhile
  r.NAME = name;
  r.KEY = os::UTF8FOLDED(r.NAME);
  r.ID = identity(own);
  st = own;
  if (S_ISLNK(own.st_mode)) {
    char target[PATH_MAX];
    const ssize_t n = readlinkat(dir, name, target, sizeof target);
    r.TARGET = detail::shown_name(std::string_view(target, static_cast<size_t>(std::max<ssize_t>(n, 0))));
    r.LINK = fstatat(dir, name, &st, 0) == 0 ? FM_LINK : FM_LINKBROKEN;
    if (r.LINK == FM_LINKBROKEN) st = own;
  }
  r.FOLDER = S_ISDIR(st.st_mode);
  r.SIZE = r.FOLDER ? 0 : int64_t{st.st_size};
  r.TIME = os::PACKEDFILETIME(st.st_mtim.tv_sec);
  return true;
}

// The list's own block, which grows as a folder needs.
TFILEENTRY* g_block = nullptr;
int32_t g_capacity = 0;

// Room for n entries in FILES; an array the caller set keeps its
// documented size. The count of entries that fit.
int32_t make_room(int32_t n) {
  if (FILES != nullptr && FILES != g_block) return std::min(n, FM_MAXFILES);
  if (g_block == nullptr || n > g_capacity) {
    FREEFILES();
    const int32_t capacity = std::max(n, FM_MAXFILES);
    void* block = nullptr;
    os::HEAPALLOC(block, static_cast<int32_t>(sizeof(TFILEENTRY)) * capacity);
    g_block = static_cast<TFILEENTRY*>(block);
    std::uninitialized_value_construct_n(g_block, capacity);
    g_capacity = capacity;
  }
  FILES = g_block;
  return n;
}

void put_entry(TFILEENTRY& e, const TREAD& r) {
  e = TFILEENTRY{};
  e.FULLNAME = r.NAME;
  e.ENTRYNAME = std::string_view(r.NAME).substr(0, FM_NAMELENGTH);
  e.DISPLAYNAME = shown_name(r.NAME);
  e.ISFOLDER = r.FOLDER;
  e.FULLSIZE = r.SIZE;
  e.ENTRYSIZE = r.FOLDER ? -1 : static_cast<int32_t>(std::clamp<int64_t>(r.SIZE, 0, INT32_MAX));
  e.ENTRYTIME = r.TIME;
  e.MARKED = 0;
  e.ADDRESSABLE = fits(join(FILEPATH.view(), r.NAME));
  e.ID = r.ID;
  e.LINK = r.LINK;
  e.LINKTARGET = std::string_view(r.TARGET).substr(0, FM_NAMELENGTH);
}

// Items of a menu list that ends inside its block; 0 for one that does
// not (a block never filled is zeros: empty items without an end).
uint16_t menu_items(const uint8_t* list, size_t size) {
  size_t at = 0;
  uint16_t n = 0;
  while (at + 2 <= size) {
    const uint16_t flags = static_cast<uint16_t>(list[at] | (list[at + 1] << 8));
    if (flags == MENUEND) return n;
    if (at + 3 > size) break;
    at += 3 + list[at + 2] + ((flags & MI_SUBMENU) ? MENUSUBRECORD : 0);
    if (n == UINT16_MAX) break;
    ++n;
  }
  return 0;
}

// The masks offered: the caller's list, or every file while it holds none.
const uint8_t* mask_list() {
  static const auto every_file = [] {
    std::array<uint8_t, 32> m{};
    uint8_t* cursor = m.data();
    GENERATEMENU(cursor, "*\tAll files", 0);
    return m;
  }();
  return menu_items(FILEMASK, sizeof FILEMASK) > 0 ? FILEMASK : every_file.data();
}

// A chosen mask that names no item of the list becomes the first one.
void settle_mask() {
  const uint16_t n = std::max<uint16_t>(menu_items(FILEMASK, sizeof FILEMASK), 1);
  if (FILEMASKOBJ < 1 || FILEMASKOBJ > n) FILEMASKOBJ = 1;
}

// The chosen mask item's text up to its TAB; none without a TAB. A mask
// with a "/" would search another folder and lists nothing.
std::string chosen_mask() {
  const SHORTSTRING item = GETMENUOBJECT(FILEMASKOBJ, mask_list());
  const size_t tab = item.view().find('\t');
  if (tab == std::string_view::npos) return {};
  std::string mask(item.view().substr(0, tab));
  return mask.find('/') == std::string::npos ? mask : std::string();
}


// The name field shows a name as the list does; the entry it came from is
// remembered, so that an accepted field that still shows it gives the exact
// name back.
int32_t g_field_entry = 0;
void show_in_field(int32_t i, const SHORTSTRING& name) {
  FILENAME = name.empty() ? name : SHORTSTRING(detail::shown_name(name.view()));
  g_field_entry = name.empty() ? 0 : i;
}
void exact_field() {
  if (!valid_index(g_field_entry)) return;
  const SHORTSTRING& exact = entry(g_field_entry).FULLNAME;
  if (FILENAME == SHORTSTRING(detail::shown_name(exact.view()))) FILENAME = exact;
}

// Empty for a folder, for a number outside the list such as 0, and for a file whose path is too
// long, so callers can take a non-empty result as a usable file.
SHORTSTRING file_name_of(int32_t i) {
  if (!valid_index(i)) return "";
  const TFILEENTRY& e = entry(i);
  return !e.ISFOLDER && e.ADDRESSABLE ? e.FULLNAME : SHORTSTRING();
}

void redraw_dialog() {
  if (APPFMHANDLE >= 1 && APPFMHANDLE <= MAXWINDOWS && WIN[APPFMHANDLE].USED) REDRAWWINDOW(APPFMHANDLE);
}

// After the list was read again for a new folder or a changed one.
void show_new_list(bool redraw_tree) {
  // The old number and offset belonged to the previous list, so they are cleared before anything
  // is drawn.
  SELECTEDFILE = 0;
  FIRSTFILE = 0;
  if (APPFMVIEW == 2) APP_DM_FINDDIR(FILEPATH, redraw_tree);
  redraw_dialog();
}

// The entry number must be valid. e refers into FILES, which FINDFILES overwrites, so the new path
// is complete before the list is read again.
void open_folder(int32_t i) {
  const TFILEENTRY& e = entry(i);
  if (!e.ISFOLDER || !e.ADDRESSABLE) return;
  std::string p(FILEPATH.view());
  if (is_parent(e)) {
    const size_t slash = p.rfind('/');
    // Going up cuts the last part: "/usr/lib" becomes "/usr". In "/usr" the only slash is at
    // position 0, and the result is "/" rather than an empty path.
    p = slash == std::string::npos || slash == 0 ? "/" : p.substr(0, slash);
  } else {
    p = join(p, e.FULLNAME.view());
  }
  if (!fits(p)) return;
  FILEPATH = p;
  FINDFILES();
  show_new_list(false);
}

// ------------------------------------------------------------- selection

// Rows the list draws: its entries and a last line that says why the
// folder could not be read or how many entries were left out.
int32_t list_rows() { return MAXFILE + (FINDFILESERROR.empty() && FILESNOTSHOWN == 0 ? 0 : 1); }

// FIRSTFILE and LASTFILE count pixels while the list fits their 16 bits,
// and rows for a longer one.
int32_t scroll_unit() { return int64_t{FM_ROWHEIGHT} * list_rows() > INT16_MAX ? FM_ROWHEIGHT : 1; }
int32_t scroll_pixels() { return FIRSTFILE * scroll_unit(); }
void scroll_to_pixels(int64_t p) {
  const int64_t v = p / scroll_unit();
  FIRSTFILE = static_cast<int16_t>(std::clamp<int64_t>(v, 0, std::max<int16_t>(LASTFILE, 0)));
}

void select_entry(int32_t i) {
  SELECTEDFILE = static_cast<int16_t>(i);
  show_in_field(i, file_name_of(i));
}

// A caller that allows a multiple choice gets it by Ctrl and a press (or
// Ctrl+Space): file i is marked or unmarked. The first mark takes the file
// chosen before it along, so a click and a Ctrl-click choose two. Folders
// and files that cannot be accepted are not marked. False when i is none.
bool toggle_mark(int32_t i) {
  if (!ALLOWMULTIPLEFILES || !valid_index(i) || entry(i).ISFOLDER || !entry(i).ADDRESSABLE) return false;
  if (!MULTIPLEFILES) {
    for (int32_t n = 1; n <= MAXFILE; ++n) entry(n).MARKED = 0;
    if (valid_index(SELECTEDFILE) && SELECTEDFILE != i && !entry(SELECTEDFILE).ISFOLDER &&
        entry(SELECTEDFILE).ADDRESSABLE)
      entry(SELECTEDFILE).MARKED = 1;
    MULTIPLEFILES = true;
  }
  entry(i).MARKED ^= 1;
  select_entry(i);
  return true;
}

// Scrolls the list just enough to show entry i whole.
void scroll_to(int32_t i) {
  const int64_t top = int64_t{FM_ROWHEIGHT} * (i - 1);
  const int64_t rows = std::max(g_fm.PAGEROWS, 1);
  const int64_t now = scroll_pixels();
  if (top < now) scroll_to_pixels(top);
  else if (top + FM_ROWHEIGHT > now + FM_ROWHEIGHT * rows)
    scroll_to_pixels(top + FM_ROWHEIGHT - FM_ROWHEIGHT * rows + scroll_unit() - 1);
}

void page_move(int32_t direction) {
  if (MAXFILE == 0) return;
  const int32_t step = std::max(g_fm.PAGEROWS - 1, 1);
  // A page is one row less than is visible, so one row stays in sight. With ten rows, 50 entries
  // and nothing selected, a move down starts from 0 and selects 9; a move up starts from 51 and
  // selects 42.
  const int32_t from = SELECTEDFILE == 0 ? (direction > 0 ? 0 : MAXFILE + 1) : SELECTEDFILE;
  const int32_t to = std::clamp(from + direction * step, 1, static_cast<int32_t>(MAXFILE));
  select_entry(to);
  scroll_to(to);
  redraw_dialog();
}

// The first file whose shown name begins with the character typed (a code
// point), without case.
void letter_jump(uint32_t code) {
  const uint32_t up = os::UTF8FOLD(code);
  for (int32_t i = 1; i <= MAXFILE; ++i) {
    const TFILEENTRY& e = entry(i);
    if (e.ISFOLDER || e.DISPLAYNAME.empty()) continue;
    if (os::UTF8FOLD(os::UTF8DECODE(e.DISPLAYNAME.view(), 0).CODE) != up) continue;
    select_entry(i);
    scroll_to(i);
    redraw_dialog();
    return;
  }
}

// ------------------------------------------------------------- deleting

SHORTSTRING question(const char* text, const SHORTSTRING& name) {
  return SHORTSTRING(text) + "\"" + static_cast<char>(TEXT_FONT1) + LITERALMARKUP(name) + static_cast<char>(TEXT_FONT0) +
         "\" ?";
}

// Tells the user: through the application's message routine when it has
// one (the text as it is, "!" first), else in the toolkit's own message
// window with the system's reason under it.
void report(const char* text, int error = 0) {
  if (APPMESSAGEBOX != nullptr) return APPMESSAGEBOX(text);
  std::string shown(text[0] == '!' ? text + 1 : text);
  if (error != 0) shown += std::string(";") + std::strerror(error);
  NOTICE(SHORTSTRING(shown));
}

constexpr const char* CHANGED_ERROR = "!The entry was changed since it was listed.;Nothing was done, and the list is read again.";

// Whether the name still leads to what the list showed; a name that leads
// nowhere now lets the operation fail and say so.
enum class TSTILL { SAME, GONE, CHANGED };
TSTILL still_listed(const TFILEENTRY& e, const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? TSTILL::GONE : TSTILL::CHANGED;
  return identity(st) == e.ID ? TSTILL::SAME : TSTILL::CHANGED;
}

// The list read again after it was found out of date, and the user told.
void reread_changed() {
  FINDFILES();
  show_new_list(true);
  report(CHANGED_ERROR);
}

// A folder is removed only when empty; a link, whatever it leads to, is
// removed itself.
void delete_selection() {
  if (!valid_index(SELECTEDFILE)) return;
  const TFILEENTRY e = entry(SELECTEDFILE);
  if (is_parent(e) || !e.ADDRESSABLE) return;
  const std::string path = join(FILEPATH.view(), e.FULLNAME.view());
  if (still_listed(e, path) == TSTILL::CHANGED) return reread_changed();
  const bool folder = e.ISFOLDER && e.LINK == FM_NOLINK;
  if (!QUERY(question(folder ? "Are you sure you want to remove directory " : "Are you sure you want to delete ",
                      e.DISPLAYNAME)))
    return;
  if (still_listed(e, path) == TSTILL::CHANGED) return reread_changed();
  if (!(folder ? REMOVEEMPTYFOLDER(path) : DELETEFILEENTRY(path))) {
    const int error = errno;
    report(folder ? "!Error removing selected directory." : "!Error while deleting selected file.", error);
    return;
  }
  FINDFILES();
  if (folder || e.ISFOLDER) return show_new_list(true);
  if (SELECTEDFILE > MAXFILE) SELECTEDFILE = MAXFILE;
  show_in_field(SELECTEDFILE, file_name_of(SELECTEDFILE));
  redraw_dialog();
}

// ------------------------------------------------ rename and new folder

void close_small() {
  // The window may already have gone through its close button, so only a slot still in use is
  // closed. Both fields are cleared in either case.
  if (g_fm.SMALL != 0 && WIN[g_fm.SMALL].USED) CLOSEWINDOW(g_fm.SMALL);
  g_fm.SMALL = 0;
  g_fm.SMALLKIND = 0;
}

// APPFMSTR must be filled before the call, as the edit box works on it directly. The order of the
// two buttons matters: run_small expects "OK" as object 1 and "Cancel" as object 2. If no window
// can be opened, SMALL stays 0 and the main dialog goes on.
void open_small(uint16_t kind, const SHORTSTRING& title, const SHORTSTRING& prompt) {
  int32_t x1, y1, x2, y2;
  CENTERWINDOW(260, 93, x1, y1, x2, y2);
  const uint16_t h = OPENWINDOW(x1, y1, x2, y2, title, WF_CLOSE | WF_SIZEGRIP);
  if (h == 0) return;
  WIN[h].WINKIND = kind;
  INSERT_START();
  INSERT_BUTTON(-143, -21, -83, -4, "OK", BF_BOLD);
  INSERT_BUTTON(-78, -21, -18, -4, "Cancel", 0);
  INSERT_BORDERLINE(0, -1, -26);
  INSERT_TEXT(7, 9, prompt, TEXTCOLOR, 0);
  INSERT_EDITBOX(7, 23, -8, 40, &APPFMSTR, EF_STRING);
  INSERT_FINISH(h);
  REDRAWWINDOWEX(h);
  g_fm.SMALL = h;
  g_fm.SMALLKIND = kind;
}

void open_mkdir() {
  APPFMSTR = "";
  open_small(SMALL_MKDIR, "Make directory...", "Enter new directory name:");
}

void open_rename(int32_t i) {
  if (!valid_index(i)) return;
  const TFILEENTRY& e = entry(i);
  if (is_parent(e) || !e.ADDRESSABLE) return;
  APPFMSTR = detail::shown_name(e.FULLNAME.view());  // typed over, or left as it shows
  g_fm.RENAMING = i;
  open_small(SMALL_RENAME, e.ISFOLDER ? "Rename directory..." : "Rename file...",
             "Enter new name for selected file:");
}

// The typed name as a path in the shown folder; empty when it is not one
// entry name or the path would not fit.
std::string typed_target() {
  if (!VALIDENTRYNAME(APPFMSTR.view())) return {};
  std::string to = join(FILEPATH.view(), APPFMSTR.view());
  return fits(to) ? to : std::string();
}

// The question after a failed new folder or rename: a name that is no
// single entry name gets the standing text, a refusal of the system its
// reason.
SHORTSTRING failure_question(const char* standing, const char* what, bool typed_ok, int error, const char* again) {
  if (!typed_ok) return standing;
  return SHORTSTRING(std::string("There was error ") + what + ":;" + std::strerror(error) + ".;;" + again);
}

void finish_mkdir() {
  if (APPFMSTR.empty()) return close_small();
  const std::string to = typed_target();
  const bool made = !to.empty() && MAKEFOLDER(to);
  const int error = errno;
  close_small();
  if (!made) {
    if (QUERY(failure_question(MKDIR_ERROR, "making new directory", !to.empty(), error,
                               "Do you want to enter new directory name ?")))
      open_mkdir();
    return;
  }
  FINDFILES();
  show_new_list(true);
}

void finish_rename() {
  const int32_t i = g_fm.RENAMING;
  if (!valid_index(i)) return close_small();
  const TFILEENTRY e = entry(i);
  const SHORTSTRING old = e.FULLNAME;
  if (APPFMSTR.empty() || APPFMSTR == SHORTSTRING(detail::shown_name(old.view()))) return close_small();
  const std::string from = join(FILEPATH.view(), old.view());
  if (still_listed(e, from) == TSTILL::CHANGED) {
    close_small();
    return reread_changed();
  }
  const std::string to = typed_target();
  const bool renamed = !to.empty() && RENAMENOREPLACE(from, to);
  const int error = errno;
  close_small();
  if (!renamed) {
    if (QUERY(failure_question(RENAME_ERROR, "renaming selected file", !to.empty(), error,
                               "Do you want to enter new filename ?")))
      open_rename(i);
    return;
  }
  FINDFILES();
  show_new_list(true);
}

void finish_small() {
  if (g_fm.SMALLKIND == SMALL_MKDIR)
    finish_mkdir();
  else
    finish_rename();
}

// Return is the window's OK and Escape its Cancel.
void answer_small(detail::TANSWERKEY key) {
  if (key == detail::TANSWERKEY::ACCEPT) finish_small();
  if (key == detail::TANSWERKEY::CANCEL) close_small();
}

bool small_open() {
  if (g_fm.SMALL != 0 && WIN[g_fm.SMALL].USED) return true;
  g_fm.SMALL = 0;  // its close button
  return false;
}

// An edit of the field that Return or Escape ended answers the window too.
void run_small() {
  EDITENDKEY = 0;
  RUNWINDOW(g_fm.SMALL);
  if (!small_open()) return;
  if (LASTOBJECTCLICKED == 2 || LASTOBJECTCLICKED == 255) return close_small();
  if (LASTOBJECTCLICKED == 1) return finish_small();
  answer_small(detail::answer_key(EDITENDKEY));
}

// A key while the small window is up: Return and Escape answer it, any
// other key starts an edit of its field, which takes that key first.
void small_key() {
  const detail::TANSWERKEY key = detail::answer_key(os::KEYBUFFER[0].KEYSYM);
  if (key != detail::TANSWERKEY::NONE) {
    os::GETKEYCODE();
    return answer_small(key);
  }
  EDITENDKEY = 0;
  WINDOWFOCUS(g_fm.SMALL, 7, 23, -8, 40);
  if (small_open()) answer_small(detail::answer_key(EDITENDKEY));
}

// --------------------------------------------------------------- history

void run_history() {
  uint8_t* cursor = g_history_menu.data();
  GENERATEMENU(cursor, "History", HISTORYTITLE);
  for (const SHORTSTRING& p : USEDPATH)
    if (!p.empty()) GENERATEMENU(cursor, p, 0);
  uint16_t k = 0;
  EXECUTEMENU(static_cast<int16_t>(os::MOUSEX), static_cast<int16_t>(os::MOUSEY), g_history_menu.data(), k,
              MM_POPUP);
  // The title is item 1, so item 2 is USEDPATH[0] and item 11 is USEDPATH[9]. This holds although
  // empty paths are left out of the menu, because ADDUSEDPATH fills the array from the front
  // without gaps.
  if (k < 2 || k - 2 >= USEDPATHCOUNT || USEDPATH[k - 2].empty()) return;
  const std::string p = absolute(USEDPATH[k - 2].view());
  if (!fits(p)) return;
  FILEPATH = p;
  FINDFILES();
  show_new_list(true);
}

// --------------------------------------------------------------- preview

void free_preview() {
  if (IMAGEPREVIEW != nullptr) os::HEAPFREE(IMAGEPREVIEW);
  // A width of -1 tells draw_preview_info that there is nothing to describe. IMAGEPREVIEWSELECTED
  // is left alone, so the handler does not run again at once for the same entry.
  IMAGEPREVIEWINFO.WIDTH = IMAGEPREVIEWINFO.HEIGHT = -1;
}

bool pointer_over_tree(int32_t mx, int32_t my) {
  if (APPFMVIEW != 2) return false;
  const TWINRECORD& w = WIN[APPFMHANDLE];
  // The DM_ coordinates are relative to the window and come from the tree's last drawing. The
  // right edge reaches 16 pixels further than the left offset alone would give, which takes in the
  // scroll bar beside the tree.
  return mx >= w.X1 + 3 + DM_X1 && mx <= w.X1 + 19 + DM_X2 && my >= w.Y1 + 18 + DM_Y1 && my <= w.Y1 + 18 + DM_Y2;
}

void preview_upkeep(int32_t mx, int32_t my) {
  const bool over = pointer_over_tree(mx, my);
  // An image goes when the selection changes, the switch is turned off or the pointer enters the
  // tree. After a visit to the tree it stays away until another entry is selected; turning the
  // switch off resets the number to -1, so turning it on again reloads the image.
  if (IMAGEPREVIEW != nullptr && (IMAGEPREVIEWSELECTED != SELECTEDFILE || !APPFMPREVIEW || over)) {
    free_preview();
    if (!APPFMPREVIEW) IMAGEPREVIEWSELECTED = -1;
    redraw_dialog();
  }
  if (APPFMVIEW != 2 || IMAGEPREVIEW != nullptr || !APPFMPREVIEW || IMAGEPREVIEWHANDLER == nullptr || over) return;
  // Waits until more than 4 ms have passed since the last key or click, so a quick run through the
  // list does not load each file on the way.
  if (SELECTEDFILE == IMAGEPREVIEWSELECTED || os::TIMER() - g_fm.LASTACTION <= PREVIEWAFTER_MS) return;
  const SHORTSTRING name = file_name_of(SELECTEDFILE);
  if (name.empty() || FILENAME.empty()) return;
  const std::string path = join(FILEPATH.view(), name.view());
  if (!fits(path)) return;
  IMAGEPREVIEWHANDLER(SHORTSTRING(path), DM_XSIZE - 1, DM_YSIZE - 1, IMAGEPREVIEW, IMAGEPREVIEWINFO);
  // Noted even if the handler gave no image; otherwise a file that cannot be shown would be tried
  // again on every pass.
  IMAGEPREVIEWSELECTED = SELECTEDFILE;
  redraw_dialog();
}

// ------------------------------------------------------------ the window

void declare_list(int32_t dx) {
  INSERT_TEXT(55 + dx, 9, "Name:", TEXTCOLOR, TEXT_RIGHTEND);
  INSERT_EDITBOX(60 + dx, 5, -87, 22, &FILENAME, EF_STRING);
  INSERT_USEROBJECT(5 + dx, 25, -87, -28, UPDATEFILES);
  INSERT_USERACTION(5 + dx, 25, -87, -43, SELECTFILE);
  INSERT_MENU(5 + dx, -22, -72, -5, mask_list(), FILEMASKOBJ);
}

void declare_objects() {
  INSERT_START();
  INSERT_BUTTON(-67, 5, -7, 22, detail::chooser_label(CHOOSEROKLABEL, "OK"), BF_BOLD);
  INSERT_BUTTON(-67, 25, -7, 42, detail::chooser_label(CHOOSERCANCELLABEL, "Cancel"), 0);
  INSERT_BUTTON(-67, 50, -7, 67, "Delete", 0);
  INSERT_BUTTON(-67, 70, -7, 87, "Rename", 0);
  INSERT_BUTTON(-67, 90, -7, 107, "MkDir", 0);
  INSERT_BUTTON(-67, 115, -7, 132, "History", 0);
  INSERT_BUBBLEHELP(-67, 50, -7, 67, "Delete file or directory");
  INSERT_BUBBLEHELP(-67, 70, -7, 87, "Rename file or directory");
  INSERT_BUBBLEHELP(-67, 90, -7, 107, "Create new directory");
  INSERT_BUBBLEHELP(-67, 115, -7, 132, "View directory history");
  INSERT_GROUP(0, 0, 0, 0, "", 1, APPFMVIEW, GROUP_INVISIBLE);
  INSERT_BUTTONACTION(5, 6, 20, 21, "<", SWITCHVIEW, SMALLBUTTON);
  INSERT_BUBBLEHELP(5, 6, 20, 21, "Advanced directory view");
  declare_list(0);
  INSERT_GROUP_END();
  INSERT_GROUP(0, 0, 0, 0, "", 2, APPFMVIEW, GROUP_INVISIBLE);
  declare_list(ADVANCEDWIDTH);
  INSERT_EDITBOX(4, 5, 184, 22, &DM_DIR, EF_STRING);
  INSERT_USEROBJECT(4, 25, 184, -5, UPDATE_DIRECTORIES);
  INSERT_USEROBJECT(6, 27, 182, -7, UPDATEOPTIONALVIEW);
  INSERT_USERACTION(4, 25, 184, -5, CLICKED_DIRECTORIES);
  INSERT_MOVEBAR(187, 25, 200, -5, DM_POS, 0, DM_LAST);
  INSERT_BUTTONSWITCH(187, 6, 200, 21, "i", "Show image preview", APPFMPREVIEW, SMALLBUTTON);
  INSERT_BUTTONACTION(205, 6, 220, 21, ">", SWITCHVIEW, SMALLBUTTON);
  INSERT_BUBBLEHELP(205, 6, 220, 21, "Standard file view");
  INSERT_GROUP_END();
  INSERT_MOVEBAR(-85, 25, -72, -43, FIRSTFILE, 0, LASTFILE);
  INSERT_FINISH(APPFMHANDLE);
}

// ------------------------------------------------------------ the loop

TOUTCOME accept() {
  exact_field();
  ADDUSEDPATH(FILEPATH);
  return TOUTCOME::ACCEPT;
}

TOUTCOME on_key() {
  uint32_t sym, unicode, modifiers;
  char ch;
  os::GETKEYCODEEXT(sym, unicode, modifiers, ch);
  switch (sym) {
    case KEY_RETURN:
      if (valid_index(SELECTEDFILE) && entry(SELECTEDFILE).ISFOLDER) {
        open_folder(SELECTEDFILE);
        return TOUTCOME::GOON;
      }
      if (valid_index(SELECTEDFILE) && !entry(SELECTEDFILE).ADDRESSABLE) return TOUTCOME::GOON;
      return accept();
    case KEY_ESCAPE: return TOUTCOME::CANCEL;
    case KEY_DELETE: delete_selection(); break;
    case KEY_UP:
      if (SELECTEDFILE > 1) select_entry(SELECTEDFILE - 1), redraw_dialog();
      break;
    case KEY_DOWN:
      if (SELECTEDFILE < MAXFILE) select_entry(SELECTEDFILE + 1), redraw_dialog();
      break;
    case KEY_HOME:
      if (SELECTEDFILE > 1) select_entry(1), FIRSTFILE = 0, redraw_dialog();
      break;
    case KEY_END:
      if (SELECTEDFILE < MAXFILE) select_entry(MAXFILE), FIRSTFILE = std::max<int16_t>(LASTFILE, 0), redraw_dialog();
      break;
    case KEY_PAGEUP: page_move(-1); break;
    case KEY_PAGEDOWN: page_move(1); break;
    case KEY_F6: open_rename(SELECTEDFILE); break;
    case KEY_F7: open_mkdir(); break;
    case KEY_SPACE:
      if ((modifiers & MODIFIER_CTRL) && toggle_mark(SELECTEDFILE)) redraw_dialog();
      break;
    default:
      if (unicode > 32) letter_jump(unicode);
      break;
  }
  return TOUTCOME::GOON;
}

TOUTCOME on_press(int32_t mx, int32_t my) {
  const uint16_t h = WINDOWINSIDE(mx, my);
  // While a rename or new-folder window is open, presses elsewhere are swallowed, so the list
  // cannot be changed by a click underneath it.
  if (g_fm.SMALL != 0) {
    if (h == g_fm.SMALL) run_small();
    return TOUTCOME::GOON;
  }
  if (h != APPFMHANDLE || ACTIVEWINDOW != APPFMHANDLE) return TOUTCOME::GOON;
  RUNWINDOW(APPFMHANDLE);
  if (!WIN[APPFMHANDLE].USED) return TOUTCOME::CANCEL;
  switch (LASTOBJECTCLICKED) {
    case 1: return accept();
    case 2:
    case 255: return TOUTCOME::CANCEL;
    case 3: delete_selection(); break;
    case 4: open_rename(SELECTEDFILE); break;
    case 5: open_mkdir(); break;
    case 6: run_history(); break;
    default: break;
  }
  // SELECTFILE runs inside RUNWINDOW and can only leave a flag; this is where it becomes an
  // accepted choice.
  if (SELECTFILE_DOUBLECLICK) return accept();
  return TOUTCOME::GOON;
}

TOUTCOME pass() {
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  CHECK_WIN_CURSOR(true);
  DESKTOPBACKPROC();
  if (!WIN[APPFMHANDLE].USED) return TOUTCOME::CANCEL;
  if (g_fm.SMALL != 0 && !WIN[g_fm.SMALL].USED) g_fm.SMALL = 0;
  preview_upkeep(mx, my);
  if (os::MOUSEWHEEL != 0 && g_fm.SMALL == 0) {
    scroll_to_pixels(int64_t{scroll_pixels()} - WHEELSTEP * os::MOUSEWHEEL);
    redraw_dialog();
    return TOUTCOME::GOON;
  }
  if (os::ISKEYPRESSED()) {
    g_fm.LASTACTION = os::TIMER();
    if (g_fm.SMALL == 0) return on_key();
    small_key();
    return TOUTCOME::GOON;
  }
  if (mouse::BUTTONNEWPRESS(1)) {
    g_fm.LASTACTION = os::TIMER();
    return on_press(mx, my);
  }
  return TOUTCOME::GOON;
}

// FILEPATH as the dialog shows it: absolute, without final slashes, and
// the working folder while the dialog runs. A folder that cannot be entered
// is still the one shown, with its error, never another in its place (an
// answer would name a file there); so is a relative one too long to be
// made absolute.
void settle_folder() {
  const std::string p = FILEPATH.empty() ? std::string("/") : absolute(FILEPATH.view());
  if (fits(p)) FILEPATH = p;
  if (chdir(FILEPATH.c_str()) != 0) {
  }
}

void close_dialog() {
  close_small();
  free_preview();
  if (WAITMESSAGES != nullptr) *WAITMESSAGES = 0;
  if (g_fm.ORIGINFD >= 0) {
    if (fchdir(g_fm.ORIGINFD) != 0) {
    }
    close(g_fm.ORIGINFD);
    g_fm.ORIGINFD = -1;
  }
  // The marks of a multiple choice stay for the caller, which frees them.
  if (!MULTIPLEFILES) {
    FREEFILES();
    FILES = nullptr;
  }
  SELECTEDFILE = 0;
  if (APPFMVIEW == 2) {  // the tree lives only as long as its window
    DM_HANDLE = 0;
    DM_NOTIFY = nullptr;
    APP_DM_CLOSETREE();
  }
  if (WIN[APPFMHANDLE].USED) {
    const TWINRECORD& w = WIN[APPFMHANDLE];
    XFM = detail::saturate16(w.X1), YFM = detail::saturate16(w.Y1);
    XFM2 = detail::saturate16(w.X2), YFM2 = detail::saturate16(w.Y2);
    CLOSEWINDOW(APPFMHANDLE);
  }
  APPFMHANDLE = 0;
  LASTFIRSTFILE = FIRSTFILE;
  LASTFILEMASK = FILEMASKOBJ;
}

}  // namespace

// ------------------------------------------------------------- the list

void FINDFILES() {
  const TKEEPALIVE alive;
  constexpr int32_t PUMPEVERY = 256;  // entries between two looks at the event queue
  MULTIPLEFILES = false;
  MAXFILE = 0;
  FILESNOTSHOWN = 0;
  g_field_entry = 0;  // the name field's entry number meant the old list
  FINDFILESERROR = "";
  std::vector<TREAD> read;
  const bool below_root = FILEPATH != "/";
  if (below_root) {
    TREAD up;
    up.NAME = up.KEY = "..";
    up.FOLDER = true;
    read.push_back(up);
  }
  if (DIR* d = opendir(FILEPATH.c_str())) {
    const int fd = dirfd(d);
    const std::string mask = chosen_mask();
    struct stat parent;
    if (below_root && fstatat(fd, "..", &parent, 0) == 0) read[0].TIME = os::PACKEDFILETIME(parent.st_mtim.tv_sec);
    int32_t n = 0;
    while (const dirent* e = readdir(d)) {
      if (++n % PUMPEVERY == 0) alive.tick();
      const std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      TREAD r;
      if (!read_entry(fd, e->d_name, r)) continue;
      if (!r.FOLDER && (mask.empty() || !os::MATCHESMASK(mask, name))) continue;
      read.push_back(std::move(r));
    }
    closedir(d);
  } else {
    FINDFILESERROR = std::strerror(errno);
  }
  // Folders first, ".." on top, each group by name without case.
  std::stable_sort(read.begin(), read.end(), [](const TREAD& a, const TREAD& b) {
    if (a.FOLDER != b.FOLDER) return a.FOLDER;
    if ((a.NAME == "..") != (b.NAME == "..")) return a.NAME == "..";
    return a.KEY < b.KEY;
  });
  const int32_t total = static_cast<int32_t>(std::min<size_t>(read.size(), INT32_MAX));
  const int32_t shown = make_room(std::min(total, FM_LISTLIMIT));
  for (int32_t i = 0; i < shown; ++i) put_entry(FILES[i], read[static_cast<size_t>(i)]);
  MAXFILE = static_cast<int16_t>(shown);
  FILESNOTSHOWN = total - shown;
  os::SETCURSOR(SHAPE_NORMAL);
}

void FREEFILES() {
  if (g_block != nullptr) {
    std::destroy_n(g_block, g_capacity);
    void* block = g_block;
    os::HEAPFREE(block);
  }
  if (FILES == g_block) FILES = nullptr;
  g_block = nullptr;
  g_capacity = 0;
  MAXFILE = 0;
}

void SORTFILES(int16_t first, int16_t last) {
  if (FILES == nullptr) return;
  first = std::max<int16_t>(first, 1);
  last = std::min(last, MAXFILE);
  if (first >= last) return;
  std::stable_sort(FILES + first - 1, FILES + last, [](const TFILEENTRY& a, const TFILEENTRY& b) {
    return os::UTF8COMPAREFOLDED(a.FULLNAME.view(), b.FULLNAME.view()) < 0;  // without case, by code point
  });
}

void ADDUSEDPATH(const SHORTSTRING& path) {
  if (path.empty()) return;
  const SHORTSTRING up = os::UP(path);
  int32_t i = 0;
  // A path already present, ignoring case, keeps its place and is not moved to the end. When all
  // slots are taken the oldest path is dropped and the new one goes last.
  for (; i < USEDPATHCOUNT && !USEDPATH[i].empty(); ++i)
    if (os::UP(USEDPATH[i]) == up) return;
  if (i == USEDPATHCOUNT) {
    std::move(USEDPATH + 1, USEDPATH + USEDPATHCOUNT, USEDPATH);
    i = USEDPATHCOUNT - 1;
  }
  USEDPATH[i] = path;
}

// ------------------------------------------------------------ drawing

namespace {

// The folder line: its first three characters, "..." and as much of its
// tail as fits. Made on a copy: FILEPATH names the folder.
SHORTSTRING shortened_path(int32_t width) {
  std::string s = detail::shown_name(FILEPATH.view());
  if (XFGETTEXTLENGTH(SHORTSTRING(s)) <= width || os::UTF8LENGTH(s) <= 6) return SHORTSTRING(s);
  // Whole characters: the first three, "...", then the tail from a character start.
  int32_t head = 0;
  for (int k = 0; k < 3; ++k) head = os::UTF8NEXT(s, head);
  int32_t tail = head;
  for (int k = 0; k < 3; ++k) tail = os::UTF8NEXT(s, tail);
  const std::string first = s.substr(0, static_cast<size_t>(head)) + "...";
  std::string_view rest = std::string_view(s).substr(static_cast<size_t>(tail));
  while (!rest.empty() && XFGETTEXTLENGTH(SHORTSTRING(first + std::string(rest))) > width)
    rest.remove_prefix(static_cast<size_t>(os::UTF8NEXT(rest, 0)));
  return SHORTSTRING(first + std::string(rest));
}

TIMAGE file_icon(const TFILEENTRY& e) {
  if (e.ISFOLDER) return is_parent(e) ? SD_OPENFOLDER : SD_CLOSEDFOLDER;
  const size_t dot = e.FULLNAME.view().rfind('.');
  if (dot == std::string_view::npos) return SD_FILE;
  const SHORTSTRING ext = os::UP(SHORTSTRING(e.FULLNAME.view().substr(dot + 1)));
  if (ext == "MVR") return SD_NATIVE;
  if (ext == "JPG" || ext == "JPEG" || ext == "GIF") return SD_JPEG;
  if (ext == "TIF" || ext == "TIFF" || ext == "PNG") return SD_TIFF;
  if (ext == "BMP" || ext == "ICO" || ext == "CUR") return SD_BITMAP;
  return SD_FILE;
}

SHORTSTRING two_digits(uint16_t v) { return os::ADDLEFTSTR(os::NUM2STR(v), 2, '0'); }

SHORTSTRING date_text(uint32_t packed) {
  os::TDATETIME dt{};
  os::UNPACKTIME(packed, dt);
  return two_digits(dt.DTDAY) + "." + two_digits(dt.DTMONTH) + "." + os::NUM2STR(dt.DTYEAR) + " " +
         two_digits(dt.DTHOUR) + ":" + two_digits(dt.DTMINUTE);
}

SHORTSTRING capitalised(const SHORTSTRING& name) {
  SHORTSTRING s = name;
  // Raises the letter after each space, and never the first one: "my old file" is drawn as "my Old
  // File". Only the drawn copy changes.
  for (int32_t i = 1; i < s.size(); ++i)
    if (s[i - 1] == ' ') s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
  return s;
}

void draw_entry(int32_t i, int32_t x1, int32_t x2, int32_t r) {
  TFILEENTRY& e = entry(i);
  if (!MULTIPLEFILES) e.MARKED = 0;
  if (const TIMAGE icon = file_icon(e)) gravlin::PUTIMAGECLIP(x1 + 4, r - 2, icon);
  const int32_t tx = x1 + 23;
  // A link shows where it leads, and a broken one says so.
  SHORTSTRING text = capitalised(e.DISPLAYNAME);
  if (e.LINK != FM_NOLINK) text += SHORTSTRING(" -> ") + e.LINKTARGET + (e.LINK == FM_LINKBROKEN ? " (broken)" : "");
  const SHORTSTRING name = CUTTEXT(text, x2 - 144 - tx, LITERALTEXT);
  // In a multiple choice the marks are what is chosen; the current entry,
  // unmarked, keeps a frame.
  const uint32_t bar = gravlin::PACKRGB(RAMPR1, RAMPG1, RAMPB1);
  if (MULTIPLEFILES ? e.MARKED != 0 : i == SELECTEDFILE) {
    gravlin::DRAWBARCLIP(tx - 2, r, tx + XFGETTEXTLENGTH(name, LITERALTEXT), r + 13, bar);
    XFPRINTCLIP(tx, r + 2, name, gravlin::GETMAXCOLOR, LITERALTEXT);
  } else {
    if (i == SELECTEDFILE) gravlin::RECTANGLECLIP(tx - 2, r, tx + XFGETTEXTLENGTH(name, LITERALTEXT), r + 13, bar);
    XFPRINTCLIP(tx, r + 2, name, TEXTCOLOR, LITERALTEXT);
  }
  if (!e.ISFOLDER && e.LINK != FM_LINKBROKEN)
    XFPRINTR(x2 - 4, r + 2, SHORTSTRING(std::to_string(e.FULLSIZE >> 10) + "k"), TEXTCOLOR);
  XFPRINTCLIP(x2 - 135, r + 2, date_text(e.ENTRYTIME), TEXTCOLOR);
}

void draw_preview_info(int32_t x2, int32_t y2) {
  if (IMAGEPREVIEW == nullptr || IMAGEPREVIEWINFO.WIDTH == -1) return;
  if (const TIMAGE icon = IMAGEPREVIEWINFO.FLAG != 0 ? WINDOWICON2 : WINDOWICON1)
    gravlin::PUTIMAGECLIP(x2 + 22, y2 - 75, icon);
  XFPRINTCLIP(x2 + 22, y2 - 60, os::NUM2STR(IMAGEPREVIEWINFO.WIDTH) + "x" + os::NUM2STR(IMAGEPREVIEWINFO.HEIGHT),
              TEXTCOLOR);
  XFPRINTCLIP(x2 + 22, y2 - 47, os::NUM2STR(IMAGEPREVIEWINFO.DPI) + " DPI", TEXTCOLOR);
}

}  // namespace

void UPDATEFILES(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  ACTIVEFONT = 0;
  EDITBOX(x1, y1, x2, y2 - 15);
  gravlin::DRAWBARCLIP(x1 + 2, y1 + 2, x2 - 2, y1 + 15, DESKCOLOR);
  BUTTONNOSHADOWNOBACK(x1 + 2, y1 + 2, x2 - 140, y1 + 15);
  BUTTONNOSHADOWNOBACK(x2 - 139, y1 + 2, x2 - 46, y1 + 15);
  BUTTONNOSHADOWNOBACK(x2 - 45, y1 + 2, x2 - 2, y1 + 15);
  XFPRINTCLIP(x1 + 8, y1 + 4, "Name", TEXTCOLOR);
  XFPRINTCLIP(x2 - 135, y1 + 4, "Date", TEXTCOLOR);
  XFPRINTCLIP(x2 - 41, y1 + 4, "Size", TEXTCOLOR);
  y1 += 16;
  if (FILEMASKOBJ != LASTFILEMASKOBJ) {
    FINDFILES();
    SELECTEDFILE = 0;
    FIRSTFILE = 0;
    LASTFILEMASKOBJ = FILEMASKOBJ;
  }
  XFPRINTCLIP(x1, y2 - 9, shortened_path(x2 - x1 + 80), TEXTCOLOR);
  g_fm.PAGEROWS = std::max((y2 - 17 - y1 - 4) / FM_ROWHEIGHT, 1);
  const int64_t last = int64_t{FM_ROWHEIGHT} * list_rows() - (y2 - y1 - 20);
  const int32_t unit = scroll_unit();
  LASTFILE = detail::saturate16(last < 0 ? last : (last + unit - 1) / unit);
  if (FIRSTFILE > LASTFILE) FIRSTFILE = LASTFILE;
  if (FIRSTFILE < 0) FIRSTFILE = 0;
  detail::ClipScope clip(x1 + 2, y1, x2 - 2, y2 - 17);
  const int64_t offset = scroll_pixels();
  const auto row_top = [&](int32_t i) { return static_cast<int32_t>(y1 + 4 - offset + int64_t{FM_ROWHEIGHT} * (i - 1)); };
  const int32_t first = static_cast<int32_t>(std::max<int64_t>(offset / FM_ROWHEIGHT, 1));
  if (FILES != nullptr) {
    for (int32_t i = first; i <= MAXFILE; ++i) {
      const int32_t r = row_top(i);
      if (r > y2) break;
      if (r >= y1 - FM_ROWHEIGHT) draw_entry(i, x1, x2, r);
    }
  }
  // The last line says what the list could not show.
  SHORTSTRING why;
  if (!FINDFILESERROR.empty()) why = SHORTSTRING("This folder cannot be read: ") + FINDFILESERROR;
  else if (FILESNOTSHOWN > 0)
    why = SHORTSTRING(std::to_string(FILESNOTSHOWN) + " more entries are not shown (the list holds " +
                      std::to_string(FM_LISTLIMIT) + ")");
  if (!why.empty()) XFPRINTCLIP(x1 + 23, row_top(MAXFILE + 1) + 2, CUTTEXT(why, x2 - x1 - 30), TEXTCOLOR);
  draw_preview_info(x2, y2);
}

void SELECTFILE(int32_t, int32_t y) {
  SELECTFILE_DOUBLECLICK = false;
  // Entry i takes the rows from 19 + 16 (i - 1) on, less the scroll offset.
  const int64_t from_first = int64_t{y} - 19 + scroll_pixels();
  const int64_t i = from_first >= 0 ? from_first / FM_ROWHEIGHT + 1 : 0;
  const int32_t hit = i >= 1 && i <= MAXFILE ? static_cast<int32_t>(i) : 0;
  if (ALLOWMULTIPLEFILES && (os::KEYHELDMODIFIER & MODIFIER_CTRL)) {  // a folder is passed over
    if (toggle_mark(hit)) redraw_dialog();
    return;
  }
  if (hit != 0 && hit != SELECTEDFILE) {
    SELECTEDFILE = static_cast<int16_t>(hit);
    if (!entry(hit).ISFOLDER) show_in_field(hit, file_name_of(hit));
    MULTIPLEFILES = false;
  } else if (hit != 0) {
    if (entry(hit).ISFOLDER)
      open_folder(hit);
    else if (entry(hit).ADDRESSABLE)
      SELECTFILE_DOUBLECLICK = true;
  }
  redraw_dialog();
}

void SELECTFILE_DIR(int32_t a, int32_t b) {
  // Acts on a chosen folder only. The tree's other notices, (-2, -2) and (-3, -3), concern rows
  // without a path and are ignored.
  if (!((a == -1 && b == -1) || (a == 0 && b == 0)) || DM_DIR.empty()) return;
  const std::string p = absolute(DM_DIR.view());
  if (!fits(p)) return;
  FILEPATH = p;
  FINDFILES();
  SELECTEDFILE = 0;
  FIRSTFILE = 0;
  const auto same = [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  };
  const SHORTSTRING current = GETMENUOBJECT(DISKMENUOBJ, DISKMENU);
  if (current.empty() || !same(current[0], FILEPATH[0])) {
    // Looks for a menu item with the same first character as the path. An empty item marks the end
    // of the menu; without a match DISKMENUOBJ stays as it was.
    for (uint16_t k = 1;; ++k) {
      const SHORTSTRING item = GETMENUOBJECT(k, DISKMENU);
      if (item.empty()) break;
      if (same(item[0], FILEPATH[0])) {
        DISKMENUOBJ = k;
        break;
      }
    }
  }
  redraw_dialog();
}

void SWITCHVIEW() {
  if (APPFMHANDLE < 1 || APPFMHANDLE > MAXWINDOWS || !WIN[APPFMHANDLE].USED) return;
  TWINRECORD& w = WIN[APPFMHANDLE];
  if (APPFMVIEW == 2) {
    const int32_t x1 = w.X1, y1 = w.Y1, x2 = w.X2, y2 = w.Y2;
    if (!DIALOGSFILLDISPLAY) {  // a window as large as the display keeps its size: the list widens
      w.X2 -= ADVANCEDWIDTH;
      w.MINXSIZE = static_cast<int16_t>(w.MINXSIZE - ADVANCEDWIDTH);
    }
    DM_HANDLE = 0;
    DM_NOTIFY = nullptr;
    free_preview();
    APP_DM_CLOSETREE();
    APPFMVIEW = 1;
    REDRAWWINDOWS_PART(x1, y1, x2, y2);
    return;
  }
  if (!DIALOGSFILLDISPLAY) {
    w.X2 += ADVANCEDWIDTH;
    w.MINXSIZE = static_cast<int16_t>(w.MINXSIZE + ADVANCEDWIDTH);
  }
  APP_DM_OPENTREE();
  DM_DIR = DM_ADD = "";
  DM_POS = DM_LAST = DM_ACTION = 0;
  DM_ACTIVE = 0;
  DM_HANDLE = APPFMHANDLE;
  DM_NOTIFY = SELECTFILE_DIR;
  APPFMVIEW = 2;
  APP_DM_FINDDIR(FILEPATH, true);
}

void UPDATEOPTIONALVIEW(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (IMAGEPREVIEW == nullptr) return;
  detail::ClipScope clip(x1, y1, x2, y2);
  gravlin::DRAWBARCLIP(x1, y1, x2, y2, gravlin::GETMAXCOLOR);
  const auto* size = static_cast<const int32_t*>(IMAGEPREVIEW);
  // Centres the image: in an area 100 pixels wide, one of width 40 starts at 50 - 20 = 30. A
  // larger image starts outside the area and is cut by the clip.
  gravlin::PUTIMAGECLIP(x1 + (x2 - x1 + 1) / 2 - size[0] / 2, y1 + (y2 - y1 + 1) / 2 - size[1] / 2, IMAGEPREVIEW);
}

// ------------------------------------------------------------ the dialog

void APP_FILEMANAGER(const SHORTSTRING& caption, bool allowmultiple) {
  ALLOWMULTIPLEFILES = allowmultiple;
  SELECTFILE_DOUBLECLICK = false;
  g_fm = TFMSTATE{};
  char here[4096];
  g_fm.ORIGIN = getcwd(here, sizeof here) ? here : "/";
  g_fm.ORIGINFD = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DISKMENUOBJ = 1;
  settle_mask();
  LASTFILEMASKOBJ = FILEMASKOBJ;
  settle_folder();

  int32_t x1 = 70, y1 = 50, x2 = 370, y2 = 294;
  if (XFM != 0 || YFM != 0) x1 = XFM, y1 = YFM, x2 = XFM2, y2 = YFM2;
  APPFMHANDLE = detail::OPENDIALOGWINDOW(x1, y1, x2, y2, caption, WF_RESIZE | WF_MODAL);
  if (APPFMHANDLE == 0) {  // the window table is full: nothing was chosen
    FILENAME = "";
    close_dialog();
    return;
  }
  WIN[APPFMHANDLE].MINXSIZE = 301;
  WIN[APPFMHANDLE].MINYSIZE = 282;
  declare_objects();

  FILES = nullptr;  // the listing makes the list, as large as the folder needs
  FIRSTFILE = LASTFIRSTFILE != 0 && LASTFILEMASK == FILEMASKOBJ ? LASTFIRSTFILE : 0;
  FINDFILES();
  SELECTEDFILE = 0;
  if (APPFMVIEW == 2) {
    // A rectangle kept from the advanced view is that view's; a narrower
    // one (the first use) is the standard view's and grows by the tree.
    TWINRECORD& w = WIN[APPFMHANDLE];
    APPFMVIEW = 1;
    if (!DIALOGSFILLDISPLAY && w.X2 - w.X1 + 1 >= w.MINXSIZE + ADVANCEDWIDTH) w.X2 -= ADVANCEDWIDTH;
    SWITCHVIEW();
  } else {
    REDRAWWINDOWEX(APPFMHANDLE);
  }
  IMAGEPREVIEWSELECTED = -1;
  g_fm.LASTACTION = os::TIMER();

  mouse::BUTTONNEWPRESS(1);  // presses made before the dialog opened were its caller's
  TOUTCOME outcome = TOUTCOME::GOON;
  const bool ended = detail::modal_loop([&] {
    outcome = pass();
    return outcome == TOUTCOME::GOON;
  });
  if (!ended || outcome != TOUTCOME::ACCEPT) {  // a quit request counts as a cancel
    FILENAME = "";
    MULTIPLEFILES = false;
  }
  close_dialog();
}

}  // namespace desktop

// The file chooser: a modal window listing the folders and files of one
// folder, with a mask drop-down, delete, rename, new folder, a folder history
// and an advanced view that shows the folder tree and a picture preview.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
constinit TFILEENTRY* FILES;
constinit int16_t MAXFILE, SELECTEDFILE, FIRSTFILE, LASTFILE, FILESDISPLAYED;
constinit uint8_t FILEMASK[FM_MENUSIZE];
constinit uint16_t FILEMASKOBJ, LASTFILEMASKOBJ;
constinit int16_t LASTFIRSTFILE;
constinit uint16_t LASTFILEMASK;
SHORTSTRING USEDPATH[USEDPATHCOUNT];
constinit uint16_t APPFMHANDLE;
SHORTSTRING APPFMSTR;
constinit int16_t XFM, YFM, XFM2, YFM2;
constinit bool MULTIPLEFILES, ALLOWMULTIPLEFILES, SELECTFILE_DOUBLECLICK;
constinit void* IMAGEPREVIEW;
constinit TIMAGEPREVIEWINFO IMAGEPREVIEWINFO{-1, -1, 0, 0};
constinit int32_t IMAGEPREVIEWSELECTED = -1;
constinit TIMAGEPREVIEWHANDLER IMAGEPREVIEWHANDLER;
constinit int32_t* WAITMESSAGES;
constinit uint8_t DISKMENU[FM_MENUSIZE];
constinit uint16_t DISKMENUOBJ;

namespace {

constexpr uint32_t KEY_RETURN = 13, KEY_ESCAPE = 27, KEY_DELETE = 127, KEY_UP = 273, KEY_DOWN = 274,
                   KEY_HOME = 278, KEY_END = 279, KEY_PAGEUP = 280, KEY_PAGEDOWN = 281, KEY_F6 = 287,
                   KEY_F7 = 288;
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
  int32_t RENAMING = 0;    // the entry being renamed
  uint32_t LASTACTION = 0; // time of the last key or click
  int32_t PAGEROWS = 1;    // rows the list showed when last drawn
};
TFMSTATE g_fm;
std::array<uint8_t, HISTORYMENUSIZE> g_history_menu;

TFILEENTRY& entry(int32_t i) { return FILES[i - 1]; }
bool valid_index(int32_t i) { return FILES != nullptr && i >= 1 && i <= MAXFILE; }
bool is_parent(const TFILEENTRY& e) { return e.ISFOLDER && e.FULLNAME == ".."; }

std::string join(std::string_view folder, std::string_view name) {
  std::string s(folder);
  if (s.empty() || s.back() != '/') s += '/';
  s += name;
  return s;
}
bool fits(const std::string& s) { return s.size() <= PATHLIMIT; }

// A path made absolute against the folder the dialog opened in, without
// final slashes (the root stays "/").
std::string absolute(std::string_view path) {
  std::string s = !path.empty() && path[0] == '/' ? std::string(path) : join(g_fm.ORIGIN, path);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// A name as the text routines may show it: bytes below 32 would switch
// colours and fonts.
SHORTSTRING shown_name(std::string_view name) {
  std::string s(name.substr(0, FM_NAMELENGTH));
  for (char& c : s)
    if (static_cast<uint8_t>(c) < 32) c = '?';
  return SHORTSTRING(s);
}

// Makes the folder the working one for a scope and goes back after, so
// that searches can use names relative to it: the search then never drops
// a name for the length of the path in front of it.
struct TFOLDERVISIT {
  int BACK = -1;
  bool INSIDE = false;
  explicit TFOLDERVISIT(const SHORTSTRING& folder) {
    BACK = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    INSIDE = BACK >= 0 && chdir(folder.c_str()) == 0;
  }
  ~TFOLDERVISIT() {
    if (BACK < 0) return;
    if (INSIDE && fchdir(BACK) != 0) {
    }
    close(BACK);
  }
  TFOLDERVISIT(const TFOLDERVISIT&) = delete;
  TFOLDERVISIT& operator=(const TFOLDERVISIT&) = delete;
};

struct TKEEPALIVE {
  uint32_t START = os::TIMER();
  void tick() const {
    os::PROCESSMESSAGESNOWAIT();
    if (os::TIMER() - START > BUSYAFTER_MS) os::SETCURSOR(SHAPE_BUSY);
  }
};

void add_entry(std::string_view name, bool folder, int64_t size, uint32_t time) {
  if (MAXFILE >= FM_MAXFILES) return;
  TFILEENTRY& e = FILES[MAXFILE++];
  e = TFILEENTRY{};
  e.FULLNAME = name;
  e.ENTRYNAME = name.substr(0, FM_NAMELENGTH);
  e.DISPLAYNAME = shown_name(name);
  e.ISFOLDER = folder;
  e.FULLSIZE = folder ? 0 : size;
  e.ENTRYSIZE = folder ? -1 : static_cast<int32_t>(std::clamp<int64_t>(size, 0, INT32_MAX));
  e.ENTRYTIME = time;
  e.MARKED = 0;
  e.ADDRESSABLE = fits(join(FILEPATH.view(), name));
}

// The chosen mask item's text up to its TAB; none without a TAB. A mask
// with a "/" would search another folder and lists nothing.
std::string chosen_mask() {
  const SHORTSTRING item = GETMENUOBJECT(FILEMASKOBJ, FILEMASK);
  const size_t tab = item.view().find('\t');
  if (tab == std::string_view::npos) return {};
  std::string mask(item.view().substr(0, tab));
  return mask.find('/') == std::string::npos ? mask : std::string();
}

void list_folders(const TKEEPALIVE& alive) {
  os::TFINDREC f;
  os::FINDFIRSTFILE("*", os::FIND_ALL, f);
  for (; os::FINDERROR == os::FINDERROR_NONE; os::FINDNEXTFILE(f)) {
    alive.tick();
    if (f.NAME == "." || f.NAME == ".." || (f.ATTR & 4) == 0) continue;
    add_entry(f.NAME.view(), true, 0, f.TIME);
  }
  os::FINDCLOSEFILE(f);
}

void list_files(const std::string& mask, const TKEEPALIVE& alive) {
  os::TFINDREC f;
  os::FINDFIRSTFILE(SHORTSTRING(mask), os::FIND_FILES, f);
  for (; os::FINDERROR == os::FINDERROR_NONE; os::FINDNEXTFILE(f)) {
    alive.tick();
    if ((f.ATTR & 4) != 0) continue;
    // The search saturates sizes at 32 bits; the whole size comes from here.
    struct stat st;
    const int64_t size = stat(f.NAME.c_str(), &st) == 0 ? int64_t{st.st_size} : int64_t{f.SIZE};
    add_entry(f.NAME.view(), false, size, f.TIME);
  }
  os::FINDCLOSEFILE(f);
}

bool name_before(const TFILEENTRY& a, const TFILEENTRY& b) {
  return os::UTF8COMPAREFOLDED(a.FULLNAME.view(), b.FULLNAME.view()) < 0;
}

int32_t first_file_entry() {
  int32_t i = 1;
  while (i <= MAXFILE && entry(i).ISFOLDER) ++i;
  return i;
}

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
  SELECTEDFILE = 0;
  FIRSTFILE = 0;
  if (APPFMVIEW == 2) APP_DM_FINDDIR(FILEPATH, redraw_tree);
  redraw_dialog();
}

void open_folder(int32_t i) {
  const TFILEENTRY& e = entry(i);
  if (!e.ISFOLDER || !e.ADDRESSABLE) return;
  std::string p(FILEPATH.view());
  if (is_parent(e)) {
    const size_t slash = p.rfind('/');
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

void select_entry(int32_t i) {
  SELECTEDFILE = static_cast<int16_t>(i);
  FILENAME = file_name_of(i);
}

// Scrolls the list just enough to show entry i whole.
void scroll_to(int32_t i) {
  const int32_t top = FM_ROWHEIGHT * (i - 1);
  const int32_t rows = std::max(g_fm.PAGEROWS, 1);
  if (top < FIRSTFILE) FIRSTFILE = static_cast<int16_t>(top);
  else if (top + FM_ROWHEIGHT > FIRSTFILE + FM_ROWHEIGHT * rows)
    FIRSTFILE = static_cast<int16_t>(top + FM_ROWHEIGHT - FM_ROWHEIGHT * rows);
  FIRSTFILE = static_cast<int16_t>(std::clamp<int32_t>(FIRSTFILE, 0, std::max<int32_t>(LASTFILE, 0)));
}

void page_move(int32_t direction) {
  if (MAXFILE == 0) return;
  const int32_t step = std::max(g_fm.PAGEROWS - 1, 1);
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

void report(const char* text) {
  if (APPMESSAGEBOX != nullptr) APPMESSAGEBOX(text);
}

void delete_selection() {
  if (!valid_index(SELECTEDFILE)) return;
  const TFILEENTRY e = entry(SELECTEDFILE);
  if (is_parent(e) || !e.ADDRESSABLE) return;
  const std::string path = join(FILEPATH.view(), e.FULLNAME.view());
  if (!e.ISFOLDER) {
    if (!QUERY(question("Are you sure you want to delete ", e.DISPLAYNAME))) return;
    if (!DELETEFILEENTRY(path)) {
      report("!Error while deleting selected file.");
      return;
    }
    FINDFILES();
    if (SELECTEDFILE > MAXFILE) SELECTEDFILE = MAXFILE;
    FILENAME = file_name_of(SELECTEDFILE);
    redraw_dialog();
    return;
  }
  if (!QUERY(question("Are you sure you want to remove directory ", e.DISPLAYNAME))) return;
  if (!REMOVEEMPTYFOLDER(path)) {
    report("!Error removing selected directory.");
    return;
  }
  FINDFILES();
  show_new_list(true);
}

// ------------------------------------------------ rename and new folder

void close_small() {
  if (g_fm.SMALL != 0 && WIN[g_fm.SMALL].USED) CLOSEWINDOW(g_fm.SMALL);
  g_fm.SMALL = 0;
  g_fm.SMALLKIND = 0;
}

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
  APPFMSTR = e.FULLNAME;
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

void finish_mkdir() {
  if (APPFMSTR.empty()) return close_small();
  const std::string to = typed_target();
  const bool made = !to.empty() && MAKEFOLDER(to);
  close_small();
  if (!made) {
    if (QUERY(MKDIR_ERROR)) open_mkdir();
    return;
  }
  FINDFILES();
  show_new_list(true);
}

void finish_rename() {
  const int32_t i = g_fm.RENAMING;
  if (!valid_index(i)) return close_small();
  const SHORTSTRING old = entry(i).FULLNAME;
  if (APPFMSTR.empty() || APPFMSTR == old) return close_small();
  const std::string to = typed_target();
  const bool renamed = !to.empty() && RENAMENOREPLACE(join(FILEPATH.view(), old.view()), to);
  close_small();
  if (!renamed) {
    if (QUERY(RENAME_ERROR)) open_rename(i);
    return;
  }
  FINDFILES();
  show_new_list(true);
}

void run_small() {
  RUNWINDOW(g_fm.SMALL);
  if (!WIN[g_fm.SMALL].USED) {  // its close button
    g_fm.SMALL = 0;
    return;
  }
  if (LASTOBJECTCLICKED == 2 || LASTOBJECTCLICKED == 255) return close_small();
  if (LASTOBJECTCLICKED != 1) return;
  if (g_fm.SMALLKIND == SMALL_MKDIR)
    finish_mkdir();
  else
    finish_rename();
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
  IMAGEPREVIEWINFO.WIDTH = IMAGEPREVIEWINFO.HEIGHT = -1;
}

bool pointer_over_tree(int32_t mx, int32_t my) {
  if (APPFMVIEW != 2) return false;
  const TWINRECORD& w = WIN[APPFMHANDLE];
  return mx >= w.X1 + 3 + DM_X1 && mx <= w.X1 + 19 + DM_X2 && my >= w.Y1 + 18 + DM_Y1 && my <= w.Y1 + 18 + DM_Y2;
}

void preview_upkeep(int32_t mx, int32_t my) {
  const bool over = pointer_over_tree(mx, my);
  if (IMAGEPREVIEW != nullptr && (IMAGEPREVIEWSELECTED != SELECTEDFILE || !APPFMPREVIEW || over)) {
    free_preview();
    if (!APPFMPREVIEW) IMAGEPREVIEWSELECTED = -1;
    redraw_dialog();
  }
  if (APPFMVIEW != 2 || IMAGEPREVIEW != nullptr || !APPFMPREVIEW || IMAGEPREVIEWHANDLER == nullptr || over) return;
  if (SELECTEDFILE == IMAGEPREVIEWSELECTED || os::TIMER() - g_fm.LASTACTION <= PREVIEWAFTER_MS) return;
  const SHORTSTRING name = file_name_of(SELECTEDFILE);
  if (name.empty() || FILENAME.empty()) return;
  const std::string path = join(FILEPATH.view(), name.view());
  if (!fits(path)) return;
  IMAGEPREVIEWHANDLER(SHORTSTRING(path), DM_XSIZE - 1, DM_YSIZE - 1, IMAGEPREVIEW, IMAGEPREVIEWINFO);
  IMAGEPREVIEWSELECTED = SELECTEDFILE;
  redraw_dialog();
}

// ------------------------------------------------------------ the window

void declare_list(int32_t dx) {
  INSERT_TEXT(55 + dx, 9, "Name:", TEXTCOLOR, TEXT_RIGHTEND);
  INSERT_EDITBOX(60 + dx, 5, -87, 22, &FILENAME, EF_STRING);
  INSERT_USEROBJECT(5 + dx, 25, -87, -28, UPDATEFILES);
  INSERT_USERACTION(5 + dx, 25, -87, -43, SELECTFILE);
  INSERT_MENU(5 + dx, -22, -72, -5, FILEMASK, FILEMASKOBJ);
}

void declare_objects() {
  INSERT_START();
  INSERT_BUTTON(-67, 5, -7, 22, "OK", BF_BOLD);
  INSERT_BUTTON(-67, 25, -7, 42, "Cancel", 0);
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
    default:
      if (unicode > 32) letter_jump(unicode);
      break;
  }
  return TOUTCOME::GOON;
}

TOUTCOME on_press(int32_t mx, int32_t my) {
  const uint16_t h = WINDOWINSIDE(mx, my);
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
    const int32_t p = std::min<int32_t>(FIRSTFILE - WHEELSTEP * os::MOUSEWHEEL, LASTFILE);
    FIRSTFILE = static_cast<int16_t>(std::max(p, 0));
    redraw_dialog();
    return TOUTCOME::GOON;
  }
  if (os::ISKEYPRESSED() && g_fm.SMALL == 0) {
    g_fm.LASTACTION = os::TIMER();
    return on_key();
  }
  if (mouse::BUTTONNEWPRESS(1)) {
    g_fm.LASTACTION = os::TIMER();
    return on_press(mx, my);
  }
  return TOUTCOME::GOON;
}

// FILEPATH as the dialog shows it: absolute, enterable, without final
// slashes; else the working folder.
void settle_folder() {
  std::string p = FILEPATH.empty() ? std::string("/") : absolute(FILEPATH.view());
  if (!fits(p) || chdir(p.c_str()) != 0) p = absolute(g_fm.ORIGIN);
  FILEPATH = fits(p) ? p : std::string("/");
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
  if (FILES != nullptr) {
    std::destroy_n(FILES, FM_MAXFILES);
    os::HEAPFREE(FILES);
  }
  MAXFILE = 0;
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
  MULTIPLEFILES = false;
  MAXFILE = 0;
  if (FILES == nullptr) return;
  const TFOLDERVISIT visit(FILEPATH);
  if (FILEPATH != "/") {
    add_entry("..", true, 0, 0);
    if (visit.INSIDE) {
      os::TFINDREC f;
      os::FINDFIRSTFILE("..", os::FIND_ALL, f);
      if (os::FINDERROR == os::FINDERROR_NONE) FILES[0].ENTRYTIME = f.TIME;
      os::FINDCLOSEFILE(f);
    }
  }
  if (visit.INSIDE) list_folders(alive);
  const int16_t folders_from = FILEPATH != "/" ? 2 : 1;
  SORTFILES(folders_from, MAXFILE);
  const std::string mask = chosen_mask();
  if (visit.INSIDE && !mask.empty()) list_files(mask, alive);
  SORTFILES(static_cast<int16_t>(first_file_entry()), MAXFILE);
  os::SETCURSOR(SHAPE_NORMAL);
}

void SORTFILES(int16_t first, int16_t last) {
  if (FILES == nullptr) return;
  first = std::max<int16_t>(first, 1);
  last = std::min(last, MAXFILE);
  if (first >= last) return;
  std::stable_sort(FILES + first - 1, FILES + last, name_before);
}

void ADDUSEDPATH(const SHORTSTRING& path) {
  if (path.empty()) return;
  const SHORTSTRING up = os::UP(path);
  int32_t i = 0;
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
  std::string s(FILEPATH.view());
  for (char& c : s)
    if (static_cast<uint8_t>(c) < 32) c = '?';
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
  for (int32_t i = 1; i < s.size(); ++i)
    if (s[i - 1] == ' ') s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
  return s;
}

void draw_entry(int32_t i, int32_t x1, int32_t x2, int32_t r) {
  TFILEENTRY& e = entry(i);
  if (!MULTIPLEFILES) e.MARKED = 0;
  if (const TIMAGE icon = file_icon(e)) gravlin::PUTIMAGECLIP(x1 + 4, r - 2, icon);
  const int32_t tx = x1 + 23;
  const SHORTSTRING name = CUTTEXT(capitalised(e.DISPLAYNAME), x2 - 144 - tx, LITERALTEXT);
  if (i == SELECTEDFILE || e.MARKED != 0) {
    gravlin::DRAWBARCLIP(tx - 2, r, tx + XFGETTEXTLENGTH(name, LITERALTEXT), r + 13,
                         gravlin::PACKRGB(RAMPR1, RAMPG1, RAMPB1));
    XFPRINTCLIP(tx, r + 2, name, gravlin::GETMAXCOLOR, LITERALTEXT);
  } else {
    XFPRINTCLIP(tx, r + 2, name, TEXTCOLOR, LITERALTEXT);
  }
  if (!e.ISFOLDER) XFPRINTR(x2 - 4, r + 2, SHORTSTRING(std::to_string(e.FULLSIZE >> 10) + "k"), TEXTCOLOR);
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
  LASTFILE = detail::saturate16(int64_t{FM_ROWHEIGHT} * MAXFILE - (y2 - y1 - 20));
  if (FIRSTFILE > LASTFILE) FIRSTFILE = LASTFILE;
  if (FIRSTFILE < 0) FIRSTFILE = 0;
  if (FILES != nullptr) {
    detail::ClipScope clip(x1 + 2, y1, x2 - 2, y2 - 17);
    for (int32_t i = 1; i <= MAXFILE; ++i) {
      const int32_t r = y1 + 4 - FIRSTFILE + FM_ROWHEIGHT * (i - 1);
      if (r > y2) break;
      if (r >= y1 - FM_ROWHEIGHT) draw_entry(i, x1, x2, r);
    }
  }
  draw_preview_info(x2, y2);
}

void SELECTFILE(int32_t, int32_t y) {
  SELECTFILE_DOUBLECLICK = false;
  int32_t hit = 0;
  for (int32_t i = 1; i <= MAXFILE && hit == 0; ++i) {
    const int32_t top = 20 - FIRSTFILE + FM_ROWHEIGHT * (i - 1) - 1;
    if (y >= top && y <= top + 15) hit = i;
  }
  if (hit != 0 && hit != SELECTEDFILE) {
    SELECTEDFILE = static_cast<int16_t>(hit);
    if (!entry(hit).ISFOLDER) FILENAME = file_name_of(hit);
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
    w.X2 -= ADVANCEDWIDTH;
    w.MINXSIZE = static_cast<int16_t>(w.MINXSIZE - ADVANCEDWIDTH);
    DM_HANDLE = 0;
    DM_NOTIFY = nullptr;
    free_preview();
    APP_DM_CLOSETREE();
    APPFMVIEW = 1;
    REDRAWWINDOWS_PART(x1, y1, x2, y2);
    return;
  }
  w.X2 += ADVANCEDWIDTH;
  w.MINXSIZE = static_cast<int16_t>(w.MINXSIZE + ADVANCEDWIDTH);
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
  LASTFILEMASKOBJ = FILEMASKOBJ;
  settle_folder();

  int32_t x1 = 70, y1 = 50, x2 = 370, y2 = 294;
  if (XFM != 0 || YFM != 0) x1 = XFM, y1 = YFM, x2 = XFM2, y2 = YFM2;
  APPFMHANDLE = OPENWINDOW(x1, y1, x2, y2, caption, WF_RESIZE | WF_MODAL);
  if (APPFMHANDLE == 0) {  // the window table is full: nothing was chosen
    FILENAME = "";
    close_dialog();
    return;
  }
  WIN[APPFMHANDLE].MINXSIZE = 301;
  WIN[APPFMHANDLE].MINYSIZE = 282;
  declare_objects();

  os::HEAPALLOC(FILES, static_cast<int32_t>(sizeof(TFILEENTRY)) * FM_MAXFILES);
  std::uninitialized_value_construct_n(FILES, FM_MAXFILES);
  FIRSTFILE = LASTFIRSTFILE != 0 && LASTFILEMASK == FILEMASKOBJ ? LASTFIRSTFILE : 0;
  FINDFILES();
  SELECTEDFILE = 0;
  if (APPFMVIEW == 2) {
    // A rectangle kept from the advanced view is that view's; a narrower
    // one (the first use) is the standard view's and grows by the tree.
    TWINRECORD& w = WIN[APPFMHANDLE];
    APPFMVIEW = 1;
    if (w.X2 - w.X1 + 1 >= w.MINXSIZE + ADVANCEDWIDTH) w.X2 -= ADVANCEDWIDTH;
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

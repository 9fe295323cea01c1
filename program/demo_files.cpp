// The "File" menu: Open and Save as in the file chooser (Open in its plain
// and its advanced view), Choose folder; each result told as one line. A
// text file that was opened is shown in the "Read me" window. Nothing is
// ever written: Save as only tells the path.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "program/demo.h"

namespace demo {

uint8_t FILEMENU[FILEMENUSIZE];

namespace {

using namespace desktop;

enum : uint16_t { ITEM_OPEN = 1, ITEM_OPENADVANCED, ITEM_SAVEAS, ITEM_SEPARATOR, ITEM_FOLDER };
constexpr int32_t READMEX = 120, READMEY = 300;  // where "Read me" opens when it is not open

void offer_every_file() {
  std::fill(std::begin(FILEMASK), std::end(FILEMASK), uint8_t{0});
  uint8_t* cursor = FILEMASK;
  // A TAB in shown text takes the next byte as the pen's offset.
  GENERATEMENU(cursor, "*\t\x30" "All files", 0);
  FILEMASKOBJ = 1;
}

std::string joined(const std::string& folder, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The chosen path, empty after a cancel. A chosen folder is entered and the
// chooser runs on, as a double click on it would.
std::string choose_file(const char* caption, int16_t view) {
  offer_every_file();
  APPFMVIEW = view;
  FILENAME = "";
  for (;;) {
    APP_FILEMANAGER(SHORTSTRING(caption), false);
    if (FILENAME.empty()) return {};
    const std::string path = joined(FILEPATH.str(), FILENAME.str());
    if (!ISFOLDER(path)) return path;
    if (path.size() <= SHORTSTRING::CAPACITY) FILEPATH = SHORTSTRING(path);
    FILENAME = "";
  }
}

void tell(const std::string& what, const std::string& path) {
  REPORT(path.empty() ? std::string("cancelled") : what + ": " + path);
}

void show_in_readme(const std::string& path) {
  uint16_t h = WINDOWNAMED("Read me");
  int32_t x = READMEX, y = READMEY;
  if (h != 0) {
    x = WIN[h].X1, y = WIN[h].Y1;
    CLOSEWINDOW(h);
  }
  if (OPENREADME(x, y, {path}) == 0) return;
  MAKEARRANGEABLE();
  PAINTDESKTOP(true);
  SHOWTASKBAR();
}

void open_file(int16_t view) {
  const std::string path = choose_file("Open", view);
  tell("open", path);
  if (!path.empty() && ISTEXTFILE(path)) show_in_readme(path);
}

void choose_folder() {
  SHORTSTRING dir(FILEPATH);
  APP_DIRECTORYMANAGER(dir, "", 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  tell("folder", dir.str());
}

}  // namespace

bool ISFOLDER(const std::string& path) {
  std::error_code e;
  return std::filesystem::is_directory(path, e);
}

bool ISTEXTFILE(const std::string& path) {
  std::error_code e;
  if (!std::filesystem::is_regular_file(path, e)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char sample[4096];
  in.read(sample, sizeof sample);
  const std::streamsize n = in.gcount();
  for (std::streamsize i = 0; i < n; ++i)
    if (sample[i] == '\0') return false;
  return true;
}

void BUILDFILEMENU() {
  uint8_t* c = FILEMENU;
  GENERATEMENU(c, "Open...", 0);
  GENERATEMENU(c, "Open with preview...", 0);
  GENERATEMENU(c, "Save as...", 0);
  GENERATEMENU(c, "", MI_SEPARATOR);
  GENERATEMENU(c, "Choose folder...", 0);
}

void FILECHOSEN(uint16_t item) {
  switch (item) {
    case ITEM_OPEN: open_file(1); break;
    case ITEM_OPENADVANCED: open_file(2); break;
    case ITEM_SAVEAS: tell("save as", choose_file("Save as", 1)); break;
    case ITEM_FOLDER: choose_folder(); break;
    default: break;
  }
}

}  // namespace demo

// The "File" menu: Open and Save as in the file chooser (Open in its plain
// and its advanced view), Choose folder; each result told as one line. A
// text file that was opened is shown in the "Read me" window. Nothing is
// ever written: Save as only tells the path.
#include <algorithm>
#include <cstring>
#include <vector>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "os/os.h"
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
  // A TAB in an item moves to the next item column.
  GENERATEMENU(cursor, "*\tAll files", 0);
  FILEMASKOBJ = 1;
}

std::string joined(const std::string& folder, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// ------------------------------------------------------------ BMP preview

uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes; i-- > 0;) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

// Uncompressed 24- and 32-bit BMP files only; anything else shows nothing.
struct TBMP {
  int32_t WIDTH = 0, HEIGHT = 0;
  std::vector<uint8_t> RGB;  // top row first
};

bool read_bmp(const std::string& path, TBMP& bmp) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t data = le(b, 10, 4), bits = le(b, 28, 2), compression = le(b, 30, 4);
  const auto w = static_cast<int32_t>(le(b, 18, 4)), h = static_cast<int32_t>(le(b, 22, 4));
  if ((bits != 24 && bits != 32) || compression != 0 || w <= 0 || w > 16384 || h == 0 || h < -16384 || h > 16384)
    return false;
  const int32_t rows = h < 0 ? -h : h, step = static_cast<int32_t>(bits / 8);
  const size_t stride = (static_cast<size_t>(w) * static_cast<size_t>(step) + 3) & ~size_t{3};
  if (data > b.size() || (b.size() - data) / stride < static_cast<size_t>(rows)) return false;
  bmp.WIDTH = w, bmp.HEIGHT = rows;
  bmp.RGB.resize(static_cast<size_t>(w) * static_cast<size_t>(rows) * 3);
  for (int32_t y = 0; y < rows; ++y) {
    const size_t row = data + stride * static_cast<size_t>(h < 0 ? y : rows - 1 - y);
    for (int32_t x = 0; x < w; ++x) {
      const size_t from = row + static_cast<size_t>(x * step), to = (static_cast<size_t>(y) * w + x) * 3;
      bmp.RGB[to] = b[from + 2], bmp.RGB[to + 1] = b[from + 1], bmp.RGB[to + 2] = b[from];
    }
  }
  return true;
}

// The file chooser's preview: the picture shrunk to fit, never grown, as
// an image block of the screen's depth.
void preview_bmp(const SHORTSTRING& path, int32_t maxwidth, int32_t maxheight, void*& image,
                 TIMAGEPREVIEWINFO& info) {
  info = {-1, -1, 0, 0};
  TBMP bmp;
  if (maxwidth <= 0 || maxheight <= 0 || !read_bmp(path.str(), bmp)) return;
  const double scale = std::min({1.0, double(maxwidth) / bmp.WIDTH, double(maxheight) / bmp.HEIGHT});
  const int32_t w = std::max(1, static_cast<int32_t>(bmp.WIDTH * scale));
  const int32_t h = std::max(1, static_cast<int32_t>(bmp.HEIGHT * scale));
  os::HEAPALLOC(image, gravlin::IMAGESIZE(0, 0, w - 1, h - 1));
  if (image == nullptr) return;
  auto* block = static_cast<uint8_t*>(image);
  std::memcpy(block, &w, sizeof w);
  std::memcpy(block + sizeof w, &h, sizeof h);
  uint8_t* pixel = block + 2 * sizeof(int32_t);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x, pixel += gravlin::BYTESPERPIXEL) {
      const size_t at = (static_cast<size_t>(y * bmp.HEIGHT / h) * bmp.WIDTH + x * bmp.WIDTH / w) * 3;
      const uint32_t c = gravlin::PACKRGB(bmp.RGB[at], bmp.RGB[at + 1], bmp.RGB[at + 2]);
      for (int k = 0; k < gravlin::BYTESPERPIXEL; ++k) pixel[k] = static_cast<uint8_t>(c >> (8 * k));
    }
  info = {bmp.WIDTH, bmp.HEIGHT, 72, 0};
}

// ------------------------------------------------------------ the dialogs

// The chosen path, empty after a cancel. A chosen folder is entered and the
// chooser runs on, as a double click on it would.
std::string choose_file(const char* caption, int16_t view) {
  offer_every_file();
  APPFMVIEW = view;
  IMAGEPREVIEWHANDLER = preview_bmp;
  if (view == 2) APPFMPREVIEW = true;  // the advanced view is asked for to see the previews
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

// The demo's start-up and event loop: options, the window, the theme, the
// desktop, then events until Escape or the window is closed.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "program/demo.h"
#include "theme/theme.h"

namespace demo {

namespace {

constexpr uint32_t KEY_ESCAPE = 27;
constexpr int32_t LARGESTSIDE = 16384;

std::string SIZEREFUSED;  // the --size value, for the report of a refused mode

constexpr const char* USAGE =
    "usage: demo [--size WxH] [--screenshot FILE] [--readme FILE]\n"
    "  --size WxH         window size in pixels (default 1024x768)\n"
    "  --screenshot FILE  write the drawn desktop as a BMP file, then go on\n"
    "  --readme FILE      the text the \"Read me\" window shows (default README.md)\n";

// A whole decimal number 1..LARGESTSIDE, nothing else.
bool read_side(const std::string& text, int32_t& side) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value < 1 || value > LARGESTSIDE) return false;
  side = static_cast<int32_t>(value);
  return true;
}

// One pass of the loop; false when the program should end. The pump waits
// for the next event, so an idle demo costs nothing.
bool event_pass() {
  WAITFOREVENTS();
  if (os::APPPALETTECHANGED) {
    os::APPPALETTECHANGED = 0;
    gravlin::SETSCREENPALETTE();
  }
  if (os::APPQUIT || QUITREQUESTED) return false;
  // The pointer's shape for the spot under it (I-beam over fields, arrows on
  // borders). No hover highlight: redrawing a window under others would wipe
  // the shadows that fall on it.
  desktop::CHECK_WIN_CURSOR(false);
  if (mouse::BUTTONNEWPRESS(1)) {
    int32_t x, y;
    mouse::GETCOORDS(x, y);
    PRESSAT(x, y);
    // Keys that came while the press was handled (an edit ended with
    // Escape, say) were that interaction's: they end nothing here.
    while (os::ISKEYPRESSED()) os::GETKEYCODE();
    if (QUITREQUESTED) return false;  // chosen from a menu: no event needs to come first
  }
  // The wheel and the scrolling keys move a text viewer (the Read me).
  // A pass that did not pump leaves the last notch in MOUSEWHEEL: it is
  // taken once.
  if (os::MOUSEWHEEL != 0) {
    desktop::TEXTFILEWHEEL(desktop::WINDOWINSIDE(os::MOUSEX, os::MOUSEY), os::MOUSEWHEEL);
    os::MOUSEWHEEL = 0;
  }
  while (os::ISKEYPRESSED()) {
    const uint32_t key = os::GETKEYCODE();
    if (key == KEY_ESCAPE) return false;
    desktop::TEXTFILEKEY(desktop::ACTIVEWINDOW, key);
  }
  desktop::DESKTOPBACKPROC();
  WATCHBUBBLES();
  return true;
}

}  // namespace

bool PARSEARGUMENTS(int argc, const char* const* argv, TOPTIONS& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      error = USAGE;
      return false;
    }
    if (arg != "--size" && arg != "--screenshot" && arg != "--readme") {
      error = "demo: unknown option " + arg + "\n" + USAGE;
      return false;
    }
    if (i + 1 >= argc) {
      error = "demo: " + arg + " needs a value\n" + USAGE;
      return false;
    }
    const std::string value = argv[++i];
    if (arg == "--screenshot" || arg == "--readme") {
      if (value.empty()) {
        error = "demo: " + arg + " needs a file name\n" + USAGE;
        return false;
      }
      (arg == "--readme" ? options.README : options.SCREENSHOT) = value;
      continue;
    }
    options.SIZEGIVEN = true;
    const size_t x = value.find('x');
    if (x == std::string::npos || !read_side(value.substr(0, x), options.WIDTH) ||
        !read_side(value.substr(x + 1), options.HEIGHT)) {
      error = "demo: --size wants WIDTHxHEIGHT, each 1.." + std::to_string(LARGESTSIDE) + ", not " + value + "\n" + USAGE;
      return false;
    }
  }
  return true;
}

int RUN(int argc, const char* const* argv) {
  TOPTIONS options;
  std::string error;
  if (!PARSEARGUMENTS(argc, argv, options, error)) {
    const bool help = error == USAGE;
    std::fputs(error.c_str(), help ? stdout : stderr);
    return help ? 0 : 2;
  }
  // SDL's timer part gives the pump its heartbeat: the caret blinks and
  // bubble help comes up when the pointer rests.
  if (!gravlin::GRAVLIN_INIT()) return 1;
  // A size from the command line that the display refuses is said on
  // standard error, where the caller looks, not in a box waiting for a click.
  if (options.SIZEGIVEN) {
    SIZEREFUSED = std::to_string(options.WIDTH) + "x" + std::to_string(options.HEIGHT);
    os::MESSAGESINK = [](bool, const os::SHORTSTRING& text) {
      std::fprintf(stderr, "demo: cannot open a %s window: %s\n", SIZEREFUSED.c_str(), text.c_str());
    };
  }
  const bool opened = gravlin::SETSCREENMODE(CAPTION, 0, 0, options.WIDTH, options.HEIGHT, 0, 0, false);
  os::MESSAGESINK = nullptr;
  if (!opened) return 1;  // SETSCREENMODE has said why
  theme::APPLY();
  SETUPWINDOWMANAGER();
  if (!desktop::CACHEDEFAULTFONT()) std::fprintf(stderr, "demo: the built-in font does not load\n");
  OPENDESKTOP(options.README);
  PAINTDESKTOP(true);
  if (!options.SCREENSHOT.empty() && !gravlin::SAVESCREENBMP(options.SCREENSHOT.c_str()))
    std::fprintf(stderr, "demo: cannot write %s\n", options.SCREENSHOT.c_str());
  while (event_pass()) {
  }
  CLOSEDESKTOP();
  theme::RELEASE();
  gravlin::EXITSCREENMODE();
  return 0;
}

}  // namespace demo

// End-to-end fixture: a private Xvfb, the programs run on it, real input sent
// with xdotool, and window dumps read back as pixels. Every wait is bounded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xwd.h"

namespace testsupport {

using WindowId = unsigned long;

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class XServer {
 public:
  // Starts Xvfb on a display number it picks itself (-displayfd), so parallel
  // tests never race for one; the screen has the given depth (16 or 24).
  explicit XServer(int depth = 24, int width = 1024, int height = 768);
  // Stops the server by its own process id.
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }
  // The isolated environment (a scratch HOME and XDG folders, no session
  // bus, a fixed locale) with DISPLAY pointing here and no SDL driver forced.
  Environment environment() const;
  // The scratch HOME the programs run with (unless a test sets its own).
  std::string home() const { return isolation_.home(); }

  // Runs an X tool (xdotool, xwd, ...) found on PATH against this display.
  Finished tool(const std::vector<std::string>& argv, milliseconds timeout = milliseconds(5000)) const;

  // Polls for a window of exactly this name until the deadline.
  std::optional<WindowId> wait_for_window(const std::string& name, milliseconds timeout) const;
  // Windows of that name now (no waiting).
  std::vector<WindowId> windows_named(const std::string& name) const;
  std::optional<Geometry> geometry(WindowId window) const;

  // Real input through the XTEST extension, as a user's devices give it.
  void move_pointer(WindowId window, int x, int y) const;
  // Button down, a hold long enough for the program to see it held, button up.
  void press_button(int button, milliseconds hold = milliseconds(150)) const;
  // Press and release back to back (xdotool click), as a touchpad's tap,
  // a remote desktop or an input script sends them.
  void click(int button) const;
  void wheel(int button) const;  // 4 up, 5 down: one notch
  void key(const std::string& keysym) const;

  // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
  bool close_window(WindowId window) const;

  // Dump of the window itself (raw pixels, not the converted root).
  std::optional<XwdImage> screenshot(WindowId window, std::string* error = nullptr) const;

 private:
  IsolatedEnvironment isolation_;
  std::unique_ptr<Process> xvfb_;
  std::string display_;
};

// Watches the root window for new top-level windows from the moment it is made.
class WindowWatch {
 public:
  explicit WindowWatch(const XServer& server);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;
  // Top-level windows created since the watch began.
  int created();

 private:
  void* display_ = nullptr;  // Display*, kept out of the header
  int created_ = 0;
};

// Folder that holds vtest and alert (the program's folder, where its font lives).
std::string program_folder();

// Starts vtest the way scripts/run does: from its own folder, on this server,
// standard input given (and closed when close_input), with `extra` added to
// the server's environment.
std::unique_ptr<Process> start_vtest(const XServer& server, const std::string& input, bool close_input = true,
                                     const Environment& extra = {});

// SDL 1.2's compatibility library (it reports 1.2.50 and above) passes on no
// key event for a key xdotool maps on the fly, which is how xdotool types
// what the keyboard map lacks: typing beyond ASCII can be driven only on the
// classic library.
bool xdotool_types_beyond_ascii();

// Finds a program on PATH; empty when there is none.
std::string find_on_path(const std::string& name);

}  // namespace testsupport

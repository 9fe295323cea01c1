/*
 * Runs a private Xvfb and drives it with command-line X tools and short Xlib connections. The
 * constructor reads the display number from the server's output, environment() adds it to the
 * isolated settings, and tool() runs programs with those, so queries, input and dumps reach this
 * server. WindowWatch instead holds a connection of its own open and counts the creation events
 * that queue up on it. It must therefore exist before the windows it is to count.
 */
#include "tests/support/xserver.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

constexpr milliseconds kServerStart(15000);
constexpr milliseconds kServerStop(5000);
constexpr milliseconds kPoll(50);

// Reading stops at the first word that is not a number; empty text gives an empty list.
std::vector<WindowId> parse_ids(const std::string& text) {
  std::vector<WindowId> ids;
  std::istringstream in(text);
  for (WindowId id; in >> id;) ids.push_back(id);
  return ids;
}

}  // namespace

// An unset or empty PATH falls back to the two system folders. An empty entry means the current
// folder: "/usr/bin::/bin" tries "." second.
std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path && *path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

XServer::XServer(int depth, int width, int height) {
  const std::string xvfb = find_on_path("Xvfb");
  if (xvfb.empty()) throw std::runtime_error("Xvfb is not installed");
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  ProcessOptions options;
  options.environment = isolation_.environment();
  // -displayfd 1: the server picks a free display itself and writes its number
  // to our pipe once it accepts connections.
  xvfb_ = std::make_unique<Process>(
      xvfb, std::vector<std::string>{"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", screen},
      options);
  // Waiting for the newline ensures the whole number has arrived; otherwise display 12 could be
  // read as 1.
  if (!xvfb_->wait_for_output("\n", kServerStart))
    throw std::runtime_error("Xvfb did not report a display: " + xvfb_->errors());
  display_.assign(1, ':').append(std::to_string(std::stoi(xvfb_->output())));
}

XServer::~XServer() {
  xvfb_->signal(SIGTERM);
  xvfb_->wait_exit(kServerStop);  // one that does not stop is killed and reaped by its Process
}

Environment XServer::environment() const {
  Environment env = isolation_.environment();
  env["DISPLAY"] = display_;
  // A dummy driver inherited from the tests would keep SDL programs from opening windows on this
  // server.
  env.erase("SDL_VIDEODRIVER");
  return env;
}

// Throws when argv is empty or the tool is missing; a tool that runs and fails is reported through
// the returned status.
Finished XServer::tool(const std::vector<std::string>& argv, milliseconds timeout) const {
  const std::string path = find_on_path(argv.at(0));
  if (path.empty()) throw std::runtime_error(argv[0] + " is not installed");
  ProcessOptions options;
  options.environment = environment();
  return run_program(path, argv, options, timeout);
}

std::vector<WindowId> XServer::windows_named(const std::string& name) const {
  // The name is used as a regular expression, and the anchors keep a search for "vtest" from
  // finding "vtest 2".
  const Finished f = tool({"xdotool", "search", "--name", "^" + name + "$"});
  return f.status == 0 ? parse_ids(f.output) : std::vector<WindowId>{};
}

std::optional<WindowId> XServer::wait_for_window(const std::string& name, milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  // The check comes before the clock test, so even a zero timeout looks once.
  do {
    const auto ids = windows_named(name);
    if (!ids.empty()) return ids.front();
    std::this_thread::sleep_for(kPoll);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

// Parses KEY=value lines such as WIDTH=640. Other keys are skipped, and a missing one leaves its
// field 0.
std::optional<Geometry> XServer::geometry(WindowId window) const {
  const Finished f = tool({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)});
  if (f.status != 0) return std::nullopt;
  Geometry g;
  std::istringstream in(f.output);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    else if (key == "Y") g.y = value;
    else if (key == "WIDTH") g.width = value;
    else if (key == "HEIGHT") g.height = value;
  }
  return g;
}

void XServer::move_pointer(WindowId window, int x, int y) const {
  tool({"xdotool", "mousemove", "--sync", "--window", std::to_string(window), std::to_string(x), std::to_string(y)});
}

void XServer::press_button(int button, milliseconds hold) const {
  tool({"xdotool", "mousedown", std::to_string(button)});
  std::this_thread::sleep_for(hold);
  tool({"xdotool", "mouseup", std::to_string(button)});
}

void XServer::click(int button) const { tool({"xdotool", "click", std::to_string(button)}); }

void XServer::wheel(int button) const { click(button); }

void XServer::key(const std::string& keysym) const { tool({"xdotool", "key", keysym}); }

// True means that the request was sent, not that the window has closed.
bool XServer::close_window(WindowId window) const {
  Display* d = XOpenDisplay(display_.c_str());
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(d, window, False, NoEventMask, &e);
  // Waits until the server has handled the event before the connection goes away.
  XSync(d, False);
  XCloseDisplay(d);
  return sent != 0;
}

std::optional<XwdImage> XServer::screenshot(WindowId window, std::string* error) const {
  const Finished f = tool({"xwd", "-silent", "-id", std::to_string(window)});
  if (f.status != 0) {
    if (error) *error = "xwd failed: " + f.errors;
    return std::nullopt;
  }
  return parse_xwd(f.output, error);
}

WindowWatch::WindowWatch(const XServer& server) {
  Display* d = XOpenDisplay(server.display().c_str());
  if (!d) throw std::runtime_error("cannot open " + server.display());
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  // The round trip makes the selection take effect before the constructor returns, so a window
  // created right afterwards is counted.
  XSync(d, False);
  display_ = d;
}

WindowWatch::~WindowWatch() { XCloseDisplay(static_cast<Display*>(display_)); }

int WindowWatch::created() {
  Display* d = static_cast<Display*>(display_);
  // Brings in the events the server has already sent; False keeps them queued, where True would
  // discard them. The total carries over between calls.
  XSync(d, False);
  while (XPending(d) > 0) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == CreateNotify) ++created_;
  }
  return created_;
}

std::string program_folder() { return MOVRALA_PROGRAM_DIR; }

// Asks the library loaded at run time, not the headers: 1.2.15 gives true, 1.2.50 false.
bool xdotool_types_beyond_ascii() { return SDL_Linked_Version()->patch < 50; }

std::unique_ptr<Process> start_vtest(const XServer& server, const std::string& input, bool close_input,
                                     const Environment& extra) {
  ProcessOptions options;
  options.folder = program_folder();
  options.environment = server.environment();
  // Applied last, so extra can override even DISPLAY.
  for (const auto& [name, value] : extra) options.environment[name] = value;
  options.input = input;
  options.close_input = close_input;
  return std::make_unique<Process>(program_folder() + "/vtest", std::vector<std::string>{"./vtest"}, options);
}

}  // namespace testsupport

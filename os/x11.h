// The platform layer's link to the X server behind SDL's window: the
// connection and windows SDL reports, a window of our own that carries the
// selections and drops, and the events SDL hands over as window-manager
// events. Only os/ sources include this.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>

union SDL_Event;

namespace os::detail {

struct TATOMS {
  Atom CLIPBOARD, PRIMARY, TARGETS, TIMESTAMP, MULTIPLE, UTF8_STRING, STRING, TEXT, COMPOUND_TEXT, INCR, INTEGER,
      ATOM, TRANSFER, TIMEPROBE;
  Atom XDNDAWARE, XDNDPROXY, XDNDENTER, XDNDPOSITION, XDNDSTATUS, XDNDLEAVE, XDNDDROP, XDNDFINISHED, XDNDSELECTION,
      XDNDACTIONCOPY, XDNDTYPELIST, URILIST, DROPTRANSFER;
};

struct TX11 {
  Display* DISPLAY = nullptr;
  Window TOPLEVEL = 0;  // the window the window manager frames
  Window HELPER = 0;    // ours: owns the selections, receives transfers and drops
  TATOMS ATOMS{};
};
// SDL's lock functions guard the connection against SDL's event thread,
// which nothing here starts: the connection is only used on the main thread.
// (The classic library's unlock also waits for the server, which the pump
// must not do every time it wakes.)

// The connection, when SDL shows its window on an X server; nil otherwise
// (no display open, another video driver). Attaches on first use and again
// after SDL has opened another connection or window.
TX11* x11();

// Requests on other programs' windows may fail (the window is gone): while
// a trap lives, X errors are recorded instead of ending the program.
class TERRORTRAP {
 public:
  explicit TERRORTRAP(Display* display);
  ~TERRORTRAP();
  TERRORTRAP(const TERRORTRAP&) = delete;
  TERRORTRAP& operator=(const TERRORTRAP&) = delete;
  bool failed();  // waits for the server's answer to everything sent so far

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

using TDEADLINE = std::chrono::steady_clock::time_point;

// Waits, taking only the X events that concern our own window and the
// transfers we serve, until `done` accepts one or the deadline passes. Every
// event `done` does not accept is handled as the pump would handle it.
bool wait_x_event(TX11& x, const std::function<bool(const XEvent&)>& done, TDEADLINE deadline);

// A property of our window, read whole and then deleted.
struct TPROPERTY {
  Atom TYPE = None;
  int FORMAT = 0;
  std::string DATA;
};
TPROPERTY take_property(TX11& x, Atom property);

// A timestamp from the server (the selection rules ask for a real one).
Time server_time(TX11& x);

// One X event SDL handed over: selections, transfers and drops.
void handle_x_event(TX11& x, const XEvent& event);
void handle_syswm(const SDL_Event& event);

// Hooks of the selection and drop code, called by the event dispatcher.
bool clipboard_event(TX11& x, const XEvent& event);
bool drop_event(TX11& x, const XEvent& event);
// True for events about other programs' windows that a transfer of ours watches.
bool clipboard_watches(const XEvent& event);
// The connection is gone: forget what belonged to it.
void clipboard_forget();
void drop_forget();
// A new window: offer it for drops again when the program asked for that.
void drop_attach(TX11& x);

// Takes the drop messages waiting on the connection before SDL reads them:
// the compatibility library's SDL 2 would answer those addressed to its own
// window itself (a source names the target window even when it sends to our
// proxy), and the two answers would race.
void take_drop_messages();

// The pump's wait where SDL shows an X window: true when it waited (X has
// input, or something woke it), false when there is no X connection.
bool x11_sleep();

}  // namespace os::detail

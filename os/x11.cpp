// The link to the X server behind SDL's window: attaching to the connection
// SDL reports, our own window for selections and drops, the events SDL hands
// over, and the pump's wait on the connection and on a wake pipe.
#include "os/x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "os/os.h"

// From Xlib's extension interface (Xlibint.h, which is not for general use).
extern "C" int (*XESetCloseDisplay(Display* display, int extension, int (*proc)(Display*, XExtCodes*)))(Display*,
                                                                                                      XExtCodes*);

namespace os {

std::atomic<uint32_t> PUMPWAKES;

namespace detail {
namespace {

TX11 STATE;
bool ATTACHED = false;

void forget_connection() {
  clipboard_forget();
  drop_forget();
  STATE = {};
  ATTACHED = false;
}

// Xlib calls this while SDL closes its connection, so nothing of ours
// outlives it (a later connection may even get the same address).
int on_close_display(Display*, XExtCodes*) {
  forget_connection();
  return 0;
}

void intern_atoms(Display* d, TATOMS& a) {
  struct TNAMED {
    Atom* atom;
    const char* name;
  };
  const TNAMED names[] = {
      {&a.CLIPBOARD, "CLIPBOARD"},       {&a.PRIMARY, "PRIMARY"},
      {&a.TARGETS, "TARGETS"},           {&a.TIMESTAMP, "TIMESTAMP"},
      {&a.MULTIPLE, "MULTIPLE"},         {&a.UTF8_STRING, "UTF8_STRING"},
      {&a.STRING, "STRING"},             {&a.TEXT, "TEXT"},
      {&a.COMPOUND_TEXT, "COMPOUND_TEXT"}, {&a.INCR, "INCR"},
      {&a.INTEGER, "INTEGER"},           {&a.ATOM, "ATOM"},
      {&a.TRANSFER, "_MOVRALA_TRANSFER"}, {&a.TIMEPROBE, "_MOVRALA_TIME"},
      {&a.XDNDAWARE, "XdndAware"},       {&a.XDNDPROXY, "XdndProxy"},
      {&a.XDNDENTER, "XdndEnter"},       {&a.XDNDPOSITION, "XdndPosition"},
      {&a.XDNDSTATUS, "XdndStatus"},     {&a.XDNDLEAVE, "XdndLeave"},
      {&a.XDNDDROP, "XdndDrop"},         {&a.XDNDFINISHED, "XdndFinished"},
      {&a.XDNDSELECTION, "XdndSelection"}, {&a.XDNDACTIONCOPY, "XdndActionCopy"},
      {&a.XDNDTYPELIST, "XdndTypeList"}, {&a.URILIST, "text/uri-list"},
      {&a.DROPTRANSFER, "_MOVRALA_DROP"},
  };
  constexpr int count = sizeof names / sizeof names[0];
  char* list[count];
  Atom atoms[count];
  for (int i = 0; i < count; ++i) list[i] = const_cast<char*>(names[i].name);
  XInternAtoms(d, list, count, False, atoms);
  for (int i = 0; i < count; ++i) *names[i].atom = atoms[i];
}

// A lost connection cannot be used again, and the exit handlers Xlib's own
// handler would run wait on it forever (the compatibility library's does):
// what was written goes out, then the program ends with Xlib's status.
int on_lost_connection(Display*) {
  static constexpr char MESSAGE[] = "the connection to the X server was lost\n";
  std::fflush(nullptr);
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, MESSAGE, sizeof MESSAGE - 1);
  _exit(1);
}

// Set before SDL opens its connection too, so that a connection lost while a
// program starts up ends in it (the classic library's own handler calls the
// one it found).
[[maybe_unused]] const bool LOSTCONNECTIONHANDLED = (XSetIOErrorHandler(on_lost_connection), true);

bool attach(const SDL_SysWMinfo& info, Window toplevel) {
  Display* d = info.info.x11.display;
  // Once SDL has set its own: ours must be the one Xlib calls.
  XSetIOErrorHandler(on_lost_connection);
  TX11 x;
  x.DISPLAY = d;
  x.TOPLEVEL = toplevel;
  XExtCodes* codes = XAddExtension(d);
  if (!codes) return false;
  XESetCloseDisplay(d, codes->extension, on_close_display);
  intern_atoms(d, x.ATOMS);
  // Off screen and never mapped: it only owns and receives.
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  x.HELPER = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                           CWEventMask, &attributes);
  XFlush(d);
  STATE = x;
  ATTACHED = true;
  return true;
}

int TRAPPEDERRORS = 0;
int count_error(Display*, XErrorEvent*) {
  ++TRAPPEDERRORS;
  return 0;
}

// The write end never blocks: a full pipe already means "wake up".
struct TWAKEPIPE {
  int fds[2] = {-1, -1};
  TWAKEPIPE() {
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) fds[0] = fds[1] = -1;
  }
};

TWAKEPIPE& wake_pipe() {
  static TWAKEPIPE pipe;
  return pipe;
}

void drain_wake_pipe() {
  char buffer[64];
  while (::read(wake_pipe().fds[0], buffer, sizeof buffer) > 0) {
  }
}

Bool ours(Display*, XEvent* event, XPointer arg) {
  const TX11& x = *reinterpret_cast<const TX11*>(arg);
  return event->xany.window == x.HELPER || clipboard_watches(*event);
}

// SDL hands X events over only once asked to, and the asking throws away
// every event waiting in its queue: they are taken out first and put back.
void enable_syswm_events() {
  SDL_PumpEvents();
  std::vector<SDL_Event> waiting;
  for (SDL_Event e; SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1;) waiting.push_back(e);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  for (SDL_Event& e : waiting) SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0);
}

// The compatibility library shows at most one picture a frame: one given
// sooner is shown only when the library is pumped again after the frame.
constexpr uint32_t FRAME_MS = 17;
bool PRESENTHELDBACK = false;
uint32_t LASTPRESENT = 0;

// SDL reads the whole connection every time it pumps; should something be
// left in Xlib's queue all the same, the wait still never spins.
int QUEUEDBUTNOTTAKEN = 0;

}  // namespace

TX11* x11() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GetVideoSurface()) return nullptr;
  char driver[32];
  if (!SDL_VideoDriverName(driver, sizeof driver) || std::strcmp(driver, "x11") != 0) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return nullptr;
  // The classic library frames an outer window; the compatibility one has one.
  const Window toplevel = info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
  if (ATTACHED && STATE.DISPLAY != info.info.x11.display) forget_connection();
  if (!ATTACHED) {
    if (!attach(info, toplevel)) return nullptr;
    drop_attach(STATE);
  } else if (STATE.TOPLEVEL != toplevel) {
    STATE.TOPLEVEL = toplevel;
    drop_attach(STATE);
  }
  // SDL starts again with them off after it was shut down and opened anew.
  if (SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY) != SDL_ENABLE) enable_syswm_events();
  return &STATE;
}

TERRORTRAP::TERRORTRAP(Display* display) : display_(display) {
  XSync(display_, False);
  TRAPPEDERRORS = 0;
  previous_ = XSetErrorHandler(count_error);
}

TERRORTRAP::~TERRORTRAP() {
  XSync(display_, False);
  XSetErrorHandler(previous_);
}

bool TERRORTRAP::failed() {
  XSync(display_, False);
  return TRAPPEDERRORS != 0;
}

bool wait_x_event(TX11& x, const std::function<bool(const XEvent&)>& done, TDEADLINE deadline) {
  Display* d = x.DISPLAY;
  for (;;) {
    XEvent event;
    bool got;
    {
      got = XCheckIfEvent(d, &event, ours, reinterpret_cast<XPointer>(&x));
    }
    if (got) {
      if (done(event)) return true;
      handle_x_event(x, event);
      if (!ATTACHED) return false;
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR) return false;
  }
}

Time server_time(TX11& x) {
  {
    XChangeProperty(x.DISPLAY, x.HELPER, x.ATOMS.TIMEPROBE, x.ATOMS.INTEGER, 8, PropModeAppend, nullptr, 0);
  }
  Time time = CurrentTime;
  wait_x_event(
      x,
      [&](const XEvent& e) {
        if (e.type != PropertyNotify || e.xproperty.window != x.HELPER || e.xproperty.atom != x.ATOMS.TIMEPROBE)
          return false;
        time = e.xproperty.time;
        return true;
      },
      std::chrono::steady_clock::now() + std::chrono::seconds(1));
  return time;
}

TPROPERTY take_property(TX11& x, Atom property) {
  TPROPERTY p;
  long offset = 0;
  for (;;) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x.DISPLAY, x.HELPER, property, offset, 1L << 20, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
      break;
    p.TYPE = type, p.FORMAT = format;
    const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    if (data) p.DATA.append(reinterpret_cast<const char*>(data), count * unit);
    if (data) XFree(data);
    if (after == 0 || count == 0) break;
    offset += static_cast<long>(count * unit / 4);
  }
  XDeleteProperty(x.DISPLAY, x.HELPER, property);
  return p;
}


void handle_x_event(TX11& x, const XEvent& event) {
  if (!clipboard_event(x, event)) drop_event(x, event);
}

void handle_syswm(const SDL_Event& event) {
  if (!event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  if (TX11* x = x11()) handle_x_event(*x, event.syswm.msg->event.xevent);
}

namespace {
Bool drop_message(Display*, XEvent* event, XPointer arg) {
  const TX11& x = *reinterpret_cast<const TX11*>(arg);
  if (event->type != ClientMessage || (event->xclient.window != x.TOPLEVEL && event->xclient.window != x.HELPER))
    return False;
  const Atom t = event->xclient.message_type;
  const TATOMS& a = x.ATOMS;
  return t == a.XDNDENTER || t == a.XDNDPOSITION || t == a.XDNDLEAVE || t == a.XDNDDROP;
}
}  // namespace

void take_drop_messages() {
  static const bool compatibility = SDL_Linked_Version()->patch >= 50;  // the classic library leaves them to us
  if (!compatibility) return;
  TX11* x = x11();
  if (!x) return;
  XEvent event;
  while (XCheckIfEvent(x->DISPLAY, &event, drop_message, reinterpret_cast<XPointer>(x))) handle_x_event(*x, event);
}

bool x11_sleep() {
  TX11* x = x11();
  if (!x) return false;
  int queued;
  {
    queued = XEventsQueued(x->DISPLAY, QueuedAlready);
    XFlush(x->DISPLAY);
  }
  if (queued > 0 && ++QUEUEDBUTNOTTAKEN < 3) return true;  // SDL takes them at its next look
  QUEUEDBUTNOTTAKEN = 0;
  pollfd fds[2] = {{ConnectionNumber(x->DISPLAY), POLLIN, 0}, {wake_pipe().fds[0], POLLIN, 0}};
  // The timeout is a safety net (a signal that came just before the wait),
  // rare enough to cost nothing; a picture the library holds back is shown
  // by one more look a frame later.
  const int timeout = queued > 0 ? 10 : PRESENTHELDBACK ? 20 : 5000;
  PRESENTHELDBACK = false;
  poll(fds, wake_pipe().fds[0] >= 0 ? 2 : 1, timeout);
  if (fds[1].revents & POLLIN) drain_wake_pipe();
  ++PUMPWAKES;
  return true;
}

}  // namespace detail

void PRESENTED() {
  static const bool compatibility = SDL_Linked_Version()->patch >= 50;  // it reports 1.2.50 and later
  if (!compatibility) return;
  const uint32_t now = SDL_GetTicks();
  if (now - detail::LASTPRESENT < detail::FRAME_MS) detail::PRESENTHELDBACK = true;
  detail::LASTPRESENT = now;
}

void WAKEPUMP() {
  const int fd = detail::wake_pipe().fds[1];
  if (fd < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);  // full pipe: a wake is already due
}

bool POSTEVENT(const SDL_Event& event) {
  SDL_Event copy = event;
  const bool posted = SDL_PushEvent(&copy) == 0;
  WAKEPUMP();
  return posted;
}

}  // namespace os

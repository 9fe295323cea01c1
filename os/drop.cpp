// Dropped files: once the program asks for them, the window takes file drops
// from other programs (the XDND protocol, through our own window as its
// proxy), and the dropped file:// addresses arrive decoded as paths.
#include <SDL.h>
#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "os/internal.h"
#include "os/os.h"
#include "os/x11.h"

namespace os {

namespace detail {
namespace {

// The highest protocol version used here: it is announced on our windows and caps the version a
// source states.
constexpr long XDNDVERSION = 5;

// The drag now over the window, from the source's enter message until it leaves or the drop is
// finished. SOURCE 0 means no drag. DROPPED is set while the dropped data has been asked for but
// has not arrived.
struct TDRAG {
  Window SOURCE = 0;
  long VERSION = 0;
  bool FILES = false;  // the source offers text/uri-list
  bool DROPPED = false;
};

struct TDROP {
  std::vector<std::string> FILES;
};

bool ACCEPTING = false;
TDRAG DRAG;
// Only the latest drop is held; a new one replaces it, and the pointer to the old one no longer
// matches.
std::unique_ptr<TDROP> DELIVERED;  // what APPDROPDATA points at
TDROPCALLBACK CALLBACK;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string this_host() {
  // The zeroed array and the size less one keep a 0 byte at the end even when a long name is cut.
  char name[256] = {};
  return gethostname(name, sizeof name - 1) == 0 ? name : "";
}

void send_to_source(TX11& x, Atom type, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = x.DISPLAY;
  e.xclient.window = DRAG.SOURCE;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  // The toplevel is named as the target in every reply, even when the message came to the helper
  // window.
  e.xclient.data.l[0] = static_cast<long>(x.TOPLEVEL);
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  TERRORTRAP trap(x.DISPLAY);  // the source may be gone
  XSendEvent(x.DISPLAY, DRAG.SOURCE, False, NoEventMask, &e);
}

// Reports the outcome to the source and clears the drag. Without a source it only clears.
void finish_drag(TX11& x, bool accepted) {
  if (DRAG.SOURCE)
    send_to_source(x, x.ATOMS.XDNDFINISHED, accepted ? 1 : 0, accepted ? static_cast<long>(x.ATOMS.XDNDACTIONCOPY) : 0,
                   0, 0);
  DRAG = {};
}

// The types a source offers: three in the message, or more in its list.
bool offers_files(TX11& x, const XClientMessageEvent& enter) {
  const Atom wanted = x.ATOMS.URILIST;
  // Bit 0 of the second value says that there are more than three types, and the full list is then
  // a property on the source's window.
  if (!(enter.data.l[1] & 1)) {
    for (int i = 2; i <= 4; ++i)
      if (static_cast<Atom>(enter.data.l[i]) == wanted) return true;
    return false;
  }
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  bool found = false;
  TERRORTRAP trap(x.DISPLAY);
  if (XGetWindowProperty(x.DISPLAY, static_cast<Window>(enter.data.l[0]), x.ATOMS.XDNDTYPELIST, 0, 1024, False,
                         XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data) {
    // Xlib returns format 32 data as an array of longs, whatever their size, so stepping by Atom
    // is right on 64-bit machines too. Any other format is not read at all.
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && format == 32; ++i) found = found || atoms[i] == wanted;
    XFree(data);
  }
  return found;
}

void deliver(std::vector<std::string> files) {
  // The globals are set before the event is queued, so a program that looks at them without a
  // callback finds the drop as well.
  DELIVERED = std::make_unique<TDROP>(TDROP{std::move(files)});
  APPDROPDATA = DELIVERED.get();
  APPDROPFILES = 1;
  SDL_Event e{};
  e.type = EVENT_DROP;
  e.user.type = EVENT_DROP;
  SDL_PushEvent(&e);  // the pump call returns with it, and hands it to the callback
}

}  // namespace

std::vector<std::string> decode_uri_list(std::string_view list) {
  std::vector<std::string> files;
  const std::string host = this_host();
  while (!list.empty()) {
    const size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    // A last line without a newline is still handled: find gives npos, the line takes all that is
    // left, and the empty list ends the loop.
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;  // comments
    if (line.substr(0, 5) != "file:") continue;        // not a file
    line.remove_prefix(5);
    if (line.substr(0, 2) == "//") {  // file://host/path: this machine's only
      line.remove_prefix(2);
      const size_t slash = line.find('/');
      if (slash == std::string_view::npos) continue;
      const std::string_view name = line.substr(0, slash);
      if (!name.empty() && name != "localhost" && name != host) continue;
      line.remove_prefix(slash);
    }
    if (line.empty() || line.front() != '/') continue;
    std::string path;
    bool sound = true;
    for (size_t i = 0; i < line.size(); ++i) {
      int hi, lo;
      // "%41" gives 4 * 16 + 1 = 65, an 'A'. A '%' without two hex digits after it is kept as it
      // stands.
      if (line[i] == '%' && i + 2 < line.size() && (hi = hex_digit(line[i + 1])) >= 0 &&
          (lo = hex_digit(line[i + 2])) >= 0) {
        const char c = static_cast<char>(hi * 16 + lo);
        sound = sound && c != '\0';  // a path cannot hold a 0 byte
        path += c;
        i += 2;
      } else {
        path += line[i];
      }
    }
    if (sound) files.push_back(std::move(path));
  }
  return files;
}

// True means the event belonged to the drop protocol, even if it was ignored; false leaves it to
// others.
bool drop_event(TX11& x, const XEvent& event) {
  const TATOMS& a = x.ATOMS;
  if (event.type == SelectionNotify) {
    if (event.xselection.requestor != x.HELPER || event.xselection.selection != a.XDNDSELECTION) return false;
    if (!DRAG.DROPPED) return true;
    std::vector<std::string> files;
    // None means the source could not convert the data. The list then stays empty and the drop is
    // reported as refused.
    if (event.xselection.property != None) {
      const TPROPERTY p = take_property(x, event.xselection.property);
      if (p.FORMAT == 8) files = decode_uri_list(p.DATA);
    }
    // Must come before deliver, which moves the list away.
    finish_drag(x, !files.empty());
    if (!files.empty()) deliver(std::move(files));
    return true;
  }
  if (event.type != ClientMessage || event.xclient.format != 32 ||
      (event.xclient.window != x.TOPLEVEL && event.xclient.window != x.HELPER))
    return false;
  const XClientMessageEvent& m = event.xclient;
  const Atom type = m.message_type;
  if (type == a.XDNDENTER) {
    if (!ACCEPTING) return true;
    DRAG = {};
    DRAG.SOURCE = static_cast<Window>(m.data.l[0]);
    // The version is in the top byte: 0x05000001 >> 24 = 5, here with the "more than three types"
    // bit set.
    DRAG.VERSION = std::min(static_cast<long>(static_cast<unsigned long>(m.data.l[1]) >> 24), XDNDVERSION);
    DRAG.FILES = offers_files(x, m);
  } else if (type == a.XDNDPOSITION) {
    // Messages from any window but the one that entered last are ignored.
    if (!DRAG.SOURCE || static_cast<Window>(m.data.l[0]) != DRAG.SOURCE) return true;
    // An empty rectangle: the source tells every move.
    send_to_source(x, a.XDNDSTATUS, DRAG.FILES ? 1 : 0, 0, 0, DRAG.FILES ? static_cast<long>(a.XDNDACTIONCOPY) : 0);
  } else if (type == a.XDNDLEAVE) {
    if (static_cast<Window>(m.data.l[0]) == DRAG.SOURCE) DRAG = {};
  } else if (type == a.XDNDDROP) {
    if (!DRAG.SOURCE || static_cast<Window>(m.data.l[0]) != DRAG.SOURCE) return true;
    if (!DRAG.FILES) {
      finish_drag(x, false);
      return true;
    }
    DRAG.DROPPED = true;
    // The answer comes later as a SelectionNotify to the helper window, so the drag must stay in
    // place until then. Version 0 sources send no time.
    XConvertSelection(x.DISPLAY, a.XDNDSELECTION, a.URILIST, a.DROPTRANSFER, x.HELPER,
                      DRAG.VERSION >= 1 ? static_cast<Time>(m.data.l[2]) : CurrentTime);
    XFlush(x.DISPLAY);
  } else {
    return false;
  }
  return true;
}

// Drops the drag without a word to the source; a drop already delivered stays.
void drop_forget() { DRAG = {}; }

// Sources send to the window under the pointer, or to the proxy that window
// names: ours, which SDL leaves alone. (The compatibility library's SDL marks
// its window as taking drops and would take them, only to throw them away:
// until the program asks for drops, the window takes none.)
void drop_attach(TX11& x) {
  if (!ACCEPTING) {
    XDeleteProperty(x.DISPLAY, x.TOPLEVEL, x.ATOMS.XDNDAWARE);
    return;
  }
  const long version = XDNDVERSION;
  const Window proxy = x.HELPER;
  TERRORTRAP trap(x.DISPLAY);
  // The proxy must name itself as its own proxy: sources check this to tell a live proxy from a
  // leftover property.
  for (const Window w : {x.TOPLEVEL, x.HELPER}) {
    XChangeProperty(x.DISPLAY, w, x.ATOMS.XDNDAWARE, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XChangeProperty(x.DISPLAY, w, x.ATOMS.XDNDPROXY, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&proxy), 1);
  }
}

void drop_arrived() {
  if (CALLBACK && DELIVERED) CALLBACK(DELIVERED->FILES);
}

}  // namespace detail

void DRAGACCEPTFILES() {
  // Set first, because drop_attach reads it. Without an X connection it stays set for a later
  // drop_attach.
  detail::ACCEPTING = true;
  if (detail::TX11* x = detail::x11()) detail::drop_attach(*x);
}

void SETDROPCALLBACK(TDROPCALLBACK callback) { detail::CALLBACK = std::move(callback); }

// Returns a copy, which outlives DRAGFINISH, or an empty list for a pointer that is not the
// current drop's.
std::vector<std::string> DROPPEDFILES(void* drop) {
  if (!drop || drop != detail::DELIVERED.get()) return {};
  return detail::DELIVERED->FILES;
}

int32_t DRAGENUMFILES(void* drop) { return static_cast<int32_t>(DROPPEDFILES(drop).size()); }

SHORTSTRING DRAGQUERYFILE(void* drop, int32_t index) {
  const std::vector<std::string> files = DROPPEDFILES(drop);
  if (index < 0 || static_cast<size_t>(index) >= files.size()) return {};
  return SHORTSTRING(files[static_cast<size_t>(index)]);
}

void DRAGFINISH(void* drop) {
  // Finishing a pointer that is not the current drop's changes nothing.
  if (!drop || drop != detail::DELIVERED.get()) return;
  detail::DELIVERED.reset();
  APPDROPDATA = nullptr;
  APPDROPFILES = 0;
}

}  // namespace os

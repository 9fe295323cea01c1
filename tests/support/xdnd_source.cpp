// A drag source for the tests: drops a text/uri-list on a window the way a
// file manager does (XDND), through the proxy the window names.
//   xdnd_source WINDOW-ID URI-LIST
// Exit status: 0 the drop was taken, 1 refused, 2 usage or no display,
// 3 the window takes no drops, 4 no answer in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

Display* d;
// Events are delivered to proxy but name target in their window field. main sets all three before
// the first send, and proxy equals target when the window names no proxy.
Window source, target, proxy;
Atom atom(const char* name) { return XInternAtom(d, name, False); }

// Asks for one 32-bit item of exactly the given type. Xlib hands format 32 data back as an array
// of longs, 8 bytes each on 64-bit Linux, hence the unsigned long read. Without such an item,
// value stays untouched.
bool window_property(Window w, Atom property, Atom type, unsigned long& value) {
  Atom got;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, 1, False, type, &got, &format, &count, &after, &data) != Success) return false;
  const bool found = data && count == 1 && format == 32;
  if (found) value = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return found;
}

void send(const char* type, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = atom(type);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(source);
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(d, proxy, False, NoEventMask, &e);
  XFlush(d);
}

// Waits for a message of that type, answering requests for the list meanwhile.
bool wait_for(const char* type, const std::string& list, XClientMessageEvent& out) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  const Atom wanted = atom(type);
  for (;;) {
    // Xlib may already hold events read from the socket, which poll cannot see, so its queue is
    // emptied before each wait. Messages of other types are dropped here.
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ClientMessage && e.xclient.message_type == wanted) {
        out = e.xclient;
        return true;
      }
      if (e.type == SelectionRequest) {
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XEvent n{};
        n.xselection.type = SelectionNotify;
        n.xselection.requestor = r.requestor;
        n.xselection.selection = r.selection;
        n.xselection.target = r.target;
        n.xselection.time = r.time;
        // None tells the requestor that the conversion failed; it stays so for a target other than
        // text/uri-list.
        n.xselection.property = None;
        if (r.target == atom("text/uri-list")) {
          XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
          n.xselection.property = r.property;
        }
        XSendEvent(d, r.requestor, False, NoEventMask, &n);
        XFlush(d);
      }
    }
    // The remaining time is worked out anew after each wake-up, so unrelated events do not restart
    // the five seconds.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !(d = XOpenDisplay(nullptr))) return 2;
  target = std::strtoul(argv[1], nullptr, 0);
  const std::string list = argv[2];
  unsigned long version = 0, named = 0;
  if (!window_property(target, atom("XdndAware"), XA_ATOM, version)) return std::puts("not aware"), 3;
  proxy = window_property(target, atom("XdndProxy"), XA_WINDOW, named) ? named : target;
  source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  // The target fetches the list by converting this selection, so it needs an owner before the drag
  // is announced.
  XSetSelectionOwner(d, atom("XdndSelection"), source, CurrentTime);
  // The version goes in the top byte: a target naming 6 gets 5, sent as 0x05000000. The clear low
  // bit means that the offered types fit in the message itself.
  const long v = static_cast<long>(version < 5 ? version : 5);
  send("XdndEnter", v << 24, static_cast<long>(atom("text/uri-list")), 0, 0);
  // Root coordinates share one long, x in the high half: (20, 20) becomes 0x140014.
  send("XdndPosition", 0, (20 << 16) | 20, CurrentTime, static_cast<long>(atom("XdndActionCopy")));
  XClientMessageEvent status;
  if (!wait_for("XdndStatus", list, status)) return std::puts("no status"), 4;
  if (!(status.data.l[1] & 1)) {
    send("XdndLeave", 0, 0, 0, 0);
    return std::puts("refused"), 1;
  }
  send("XdndDrop", 0, CurrentTime, 0, 0);
  XClientMessageEvent finished;
  // The target may ask for the list only after the drop, so this wait has to serve it too.
  if (!wait_for("XdndFinished", list, finished)) return std::puts("not finished"), 4;
  std::printf("finished %ld\n", finished.data.l[1] & 1);
  XCloseDisplay(d);
  return (finished.data.l[1] & 1) ? 0 : 1;
}

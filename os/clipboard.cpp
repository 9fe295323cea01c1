// The clipboard on X: the CLIPBOARD and PRIMARY selections, text as UTF-8
// (UTF8_STRING, with STRING and TEXT for older programs), large texts in
// pieces (INCR) both ways, and the clipboard entry points of the layer.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "os/internal.h"
#include "os/os.h"
#include "os/x11.h"

namespace os {

namespace detail {
namespace {

using std::chrono::steady_clock;

constexpr auto ANSWERWAIT = std::chrono::milliseconds(CLIPBOARDWAIT_MS);
constexpr size_t PIECE = 64 * 1024;                    // bytes per INCR piece, and the largest single answer
constexpr auto STALLEDTRANSFER = std::chrono::seconds(10);  // a reader that stopped taking pieces

// ----------------------------------------------------------- encodings

void put_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the well-formed UTF-8 sequence at s[i] and its code point,
// or 0 for a byte that starts none.
size_t utf8_at(std::string_view s, size_t i, uint32_t& c) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
  const uint8_t lead = b(0);
  if (lead < 0x80) return c = lead, 1;
  size_t n;
  uint32_t least;
  if ((lead & 0xE0) == 0xC0) n = 2, c = lead & 0x1F, least = 0x80;
  else if ((lead & 0xF0) == 0xE0) n = 3, c = lead & 0x0F, least = 0x800;
  else if ((lead & 0xF8) == 0xF0) n = 4, c = lead & 0x07, least = 0x10000;
  else return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(k) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

// Bytes that are not UTF-8 are read as the Latin-1 characters they are,
// as the toolkit reads them, so what is offered is always well formed.
std::string as_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t c;
    const size_t n = utf8_at(s, i, c);
    if (n) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      put_utf8(out, static_cast<uint8_t>(s[i++]));
    }
  }
  return out;
}

std::string latin1_to_utf8(std::string_view s) {
  std::string out;
  for (char ch : s) put_utf8(out, static_cast<uint8_t>(ch));
  return out;
}

// STRING is Latin-1: what it cannot hold becomes "?".
std::string utf8_to_latin1(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    uint32_t c;
    size_t n = utf8_at(s, i, c);
    if (!n) n = 1, c = static_cast<uint8_t>(s[i]);
    out += c <= 0xFF ? static_cast<char>(c) : '?';
    i += n;
  }
  return out;
}

bool latin1_holds(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    uint32_t c;
    const size_t n = utf8_at(utf8, i, c);
    if (!n || c > 0xFF) return false;
    i += n;
  }
  return true;
}

// ----------------------------------------------------------- ownership

struct TOWNED {
  bool OWNED = false;
  std::string TEXT;  // UTF-8
  Time SINCE = CurrentTime;
};

// A large answer being handed over piece by piece.
struct TTRANSFER {
  Window REQUESTOR;
  Atom PROPERTY, TYPE;
  std::string DATA;
  size_t SENT = 0;
  steady_clock::time_point LASTSEEN;
};

std::map<Atom, TOWNED> OWNED;  // by selection atom
std::vector<TTRANSFER> TRANSFERS;

Atom selection_atom(const TX11& x, TSELECTION which) {
  return which == TSELECTION::PRIMARY ? x.ATOMS.PRIMARY : x.ATOMS.CLIPBOARD;
}

bool watched_by_others(Window w) {
  return std::any_of(TRANSFERS.begin(), TRANSFERS.end(), [&](const TTRANSFER& t) { return t.REQUESTOR == w; });
}

void end_transfer(TX11& x, size_t i) {
  const Window w = TRANSFERS[i].REQUESTOR;
  TRANSFERS.erase(TRANSFERS.begin() + static_cast<std::ptrdiff_t>(i));
  if (!watched_by_others(w)) {
    TERRORTRAP trap(x.DISPLAY);
    XSelectInput(x.DISPLAY, w, NoEventMask);
  }
}

void drop_stalled(TX11& x) {
  const auto now = steady_clock::now();
  for (size_t i = TRANSFERS.size(); i-- > 0;)
    if (now - TRANSFERS[i].LASTSEEN > STALLEDTRANSFER) end_transfer(x, i);
}

void notify(TX11& x, const XSelectionRequestEvent& request, Atom property) {
  XEvent answer{};
  XSelectionEvent& n = answer.xselection;
  n.type = SelectionNotify;
  n.display = x.DISPLAY;
  n.requestor = request.requestor;
  n.selection = request.selection;
  n.target = request.target;
  n.property = property;
  n.time = request.time;
  XSendEvent(x.DISPLAY, request.requestor, False, NoEventMask, &answer);
}

// The requested form of the text and its type; false for a target we do not offer.
bool text_as(const TX11& x, const std::string& text, Atom target, std::string& data, Atom& type) {
  const TATOMS& a = x.ATOMS;
  if (target == a.UTF8_STRING) {
    data = text, type = a.UTF8_STRING;
  } else if (target == a.STRING) {
    data = utf8_to_latin1(text), type = a.STRING;
  } else if (target == a.TEXT) {
    // The owner chooses the encoding: Latin-1 where it holds the text.
    if (latin1_holds(text)) data = utf8_to_latin1(text), type = a.STRING;
    else data = text, type = a.UTF8_STRING;
  } else {
    return false;
  }
  return true;
}

// Answers another program's request while we own the selection.
void answer_request(TX11& x, const XSelectionRequestEvent& request) {
  drop_stalled(x);
  const TATOMS& a = x.ATOMS;
  Display* d = x.DISPLAY;
  const Atom property = request.property != None ? request.property : request.target;  // older clients
  const auto owned = OWNED.find(request.selection);
  TERRORTRAP trap(d);
  const bool ours = owned != OWNED.end() && owned->second.OWNED &&
                    (request.time == CurrentTime || owned->second.SINCE == CurrentTime ||
                     request.time >= owned->second.SINCE);
  if (!ours) return notify(x, request, None);
  const TOWNED& o = owned->second;
  if (request.target == a.TARGETS) {
    const Atom targets[] = {a.TARGETS, a.TIMESTAMP, a.UTF8_STRING, a.STRING, a.TEXT};
    XChangeProperty(d, request.requestor, property, a.ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets), sizeof targets / sizeof targets[0]);
    return notify(x, request, property);
  }
  if (request.target == a.TIMESTAMP) {
    const long since = static_cast<long>(o.SINCE);
    XChangeProperty(d, request.requestor, property, a.INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&since), 1);
    return notify(x, request, property);
  }
  std::string data;
  Atom type;
  if (!text_as(x, o.TEXT, request.target, data, type)) return notify(x, request, None);
  if (data.size() <= PIECE) {
    XChangeProperty(d, request.requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    return notify(x, request, property);
  }
  // In pieces: the reader deletes the property each time it has taken one.
  XSelectInput(d, request.requestor, PropertyChangeMask);
  const long size = static_cast<long>(data.size());
  XChangeProperty(d, request.requestor, property, a.INCR, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  notify(x, request, property);
  if (trap.failed()) return;
  TRANSFERS.push_back({request.requestor, property, type, std::move(data), 0, steady_clock::now()});
}

// The reader took the last piece: the next one, or the empty one that ends it.
void next_piece(TX11& x, size_t i) {
  TTRANSFER& t = TRANSFERS[i];
  t.LASTSEEN = steady_clock::now();
  const size_t n = std::min(PIECE, t.DATA.size() - t.SENT);
  bool gone;
  {
    TERRORTRAP trap(x.DISPLAY);
    XChangeProperty(x.DISPLAY, t.REQUESTOR, t.PROPERTY, t.TYPE, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t.DATA.data() + t.SENT), static_cast<int>(n));
    gone = trap.failed();
  }
  const bool finished = n == 0;
  t.SENT += n;
  if (finished || gone) end_transfer(x, i);
}

// ---------------------------------------------------------------- reading

// The text in the form it came, as UTF-8; nothing for a form that is not text.
std::optional<std::string> decode(const TX11& x, const TPROPERTY& p) {
  const TATOMS& a = x.ATOMS;
  if (p.FORMAT != 8) return std::nullopt;
  if (p.TYPE == a.UTF8_STRING) return as_utf8(p.DATA);
  if (p.TYPE == a.STRING) return latin1_to_utf8(p.DATA);
  // Compound text without escape sequences is Latin-1.
  if (p.TYPE == a.COMPOUND_TEXT && p.DATA.find('\x1b') == std::string::npos) return latin1_to_utf8(p.DATA);
  return std::nullopt;
}

// Asks the owner for the text in one form. Nothing when it refuses or does
// not answer in time; every piece of a large text must come in time too.
std::optional<std::string> convert(TX11& x, Atom selection, Atom target, Time time, bool& answered) {
  const TATOMS& a = x.ATOMS;
  answered = false;
  {
    XDeleteProperty(x.DISPLAY, x.HELPER, a.TRANSFER);
    XConvertSelection(x.DISPLAY, selection, target, a.TRANSFER, x.HELPER, time);
  }
  Atom property = None;
  const bool arrived = wait_x_event(
      x,
      [&](const XEvent& e) {
        if (e.type != SelectionNotify || e.xselection.requestor != x.HELPER || e.xselection.selection != selection ||
            e.xselection.target != target)
          return false;
        property = e.xselection.property;
        return true;
      },
      steady_clock::now() + ANSWERWAIT);
  if (!arrived) return std::nullopt;
  answered = true;
  if (property == None) return std::nullopt;
  TPROPERTY first = take_property(x, property);  // deleting it asks for the first piece of a large text
  if (first.TYPE != a.INCR) return decode(x, first);
  TPROPERTY whole;
  for (;;) {
    const bool piece = wait_x_event(
        x,
        [&](const XEvent& e) {
          return e.type == PropertyNotify && e.xproperty.window == x.HELPER && e.xproperty.atom == property &&
                 e.xproperty.state == PropertyNewValue;
        },
        steady_clock::now() + ANSWERWAIT);
    if (!piece) return std::nullopt;
    TPROPERTY p = take_property(x, property);
    if (p.DATA.empty()) break;
    whole.TYPE = p.TYPE, whole.FORMAT = p.FORMAT;
    whole.DATA += p.DATA;
  }
  return decode(x, whole);
}

// ------------------------------------------------ the layer's entry points

// The text GETCLIPBOARDTEXT handed out last; the clipboard keeps it until
// the clipboard is closed.
uint32_t HANDEDOUT = 0;

void free_handed_out() {
  if (HANDEDOUT) GLOBALFREE(HANDEDOUT);
  HANDEDOUT = 0;
}

uint32_t text_block(const std::string& text) {
  const uint32_t h = GLOBALALLOC(static_cast<int32_t>(text.size()) + 1);
  if (void* p = GLOBALLOCK(h)) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GLOBALUNLOCK(h);
  }
  return h;
}

}  // namespace

bool clipboard_event(TX11& x, const XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      if (event.xselectionrequest.owner != x.HELPER) return false;
      answer_request(x, event.xselectionrequest);
      return true;
    case SelectionClear: {
      if (event.xselectionclear.window != x.HELPER) return false;
      const auto owned = OWNED.find(event.xselectionclear.selection);
      if (owned != OWNED.end()) OWNED.erase(owned);
      return true;
    }
    case PropertyNotify:
      if (event.xproperty.state != PropertyDelete) return false;
      for (size_t i = 0; i < TRANSFERS.size(); ++i)
        if (TRANSFERS[i].REQUESTOR == event.xproperty.window && TRANSFERS[i].PROPERTY == event.xproperty.atom) {
          next_piece(x, i);
          return true;
        }
      return false;
    default: return false;
  }
}

bool clipboard_watches(const XEvent& event) {
  return event.type == PropertyNotify && watched_by_others(event.xproperty.window);
}

void clipboard_forget() {
  OWNED.clear();
  TRANSFERS.clear();
}

}  // namespace detail

bool CLIPBOARDAVAILABLE() { return detail::x11() != nullptr; }

std::optional<std::string> GETCLIPBOARDSTRING(TSELECTION which) {
  detail::TX11* x = detail::x11();
  if (!x) return std::nullopt;
  const Atom selection = detail::selection_atom(*x, which);
  Window owner;
  {
    owner = XGetSelectionOwner(x->DISPLAY, selection);
  }
  if (owner == None) return std::nullopt;
  if (owner == x->HELPER) {
    const auto owned = detail::OWNED.find(selection);
    if (owned == detail::OWNED.end()) return std::nullopt;
    return owned->second.TEXT;
  }
  const Time time = detail::server_time(*x);
  // Each form the owner refuses is asked for in the next; an owner that does
  // not answer at all is not asked again.
  for (const Atom target : {x->ATOMS.UTF8_STRING, x->ATOMS.STRING, x->ATOMS.TEXT}) {
    bool answered;
    if (auto text = detail::convert(*x, selection, target, time, answered)) return text;
    if (!answered || !detail::x11()) break;
  }
  return std::nullopt;
}

bool SETCLIPBOARDSTRING(std::string_view text, TSELECTION which) {
  detail::TX11* x = detail::x11();
  if (!x) return false;
  const Atom selection = detail::selection_atom(*x, which);
  const Time time = detail::server_time(*x);
  Window owner;
  {
    XSetSelectionOwner(x->DISPLAY, selection, x->HELPER, time);
    owner = XGetSelectionOwner(x->DISPLAY, selection);
  }
  if (owner != x->HELPER) return false;
  detail::OWNED[selection] = {true, detail::as_utf8(text), time};
  return true;
}

int32_t OPENCLIPBOARD() { return CLIPBOARDAVAILABLE() ? 1 : 0; }
void CLOSECLIPBOARD() { detail::free_handed_out(); }
void EMPTYCLIPBOARDDATA() {}
uint32_t GETCLIPBOARDDATA() { return GETCLIPBOARDTEXT(); }

uint32_t GETCLIPBOARDTEXT() {
  detail::free_handed_out();
  const std::optional<std::string> text = GETCLIPBOARDSTRING();
  if (!text) return 0;
  detail::HANDEDOUT = detail::text_block(*text);
  return detail::HANDEDOUT;
}

void SETCLIPBOARDDATA(uint32_t data) { SETCLIPBOARDTEXT(data); }

// The block is the clipboard's from here on: its text is taken and it is freed.
void SETCLIPBOARDTEXT(uint32_t data) {
  if (!data) return;
  if (const char* p = static_cast<const char*>(GLOBALLOCK(data))) {
    SETCLIPBOARDSTRING(p);
    GLOBALUNLOCK(data);
  }
  GLOBALFREE(data);
}

}  // namespace os

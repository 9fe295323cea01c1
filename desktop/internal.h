// What the toolkit's own files share and applications do not see.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"

namespace desktop::detail {

// A standard dialog's window: as asked, or covering the display (frameless
// and fixed, keeping WF_MODAL) while DIALOGSFILLDISPLAY is set.
uint16_t OPENDIALOGWINDOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& title, uint32_t flags);

// SETCLIPWINDOW for a scope: the clip stack is back where it was on every exit.
struct ClipScope {
  ClipScope(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { gravlin::SETCLIPWINDOW(x1, y1, x2, y2); }
  ~ClipScope() { gravlin::UNSETCLIPWINDOW(); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;
};

// The rectangle of the current drawing target (screen or off-screen buffer),
// for routines that draw with unclipped slots but must never leave it.
struct TargetRect {
  int32_t x1, y1, x2, y2;
};
inline TargetRect target_rect() { return {0, 0, gravlin::TARGETMAXX(), gravlin::TARGETMAXY()}; }

// A chooser button's text: the application's (CHOOSEROKLABEL and its
// kin), cut to the 60-pixel button, or the button's own.
inline SHORTSTRING chooser_label(const SHORTSTRING& label, const char* fallback) {
  constexpr int32_t ROOM = 52;
  return label.empty() ? SHORTSTRING(fallback) : CUTTEXT(label, ROOM);
}

// Cuts the rectangle to r; false when nothing of it is left.
inline bool clip_to(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, const TargetRect& r) {
  x1 = std::max(x1, r.x1);
  y1 = std::max(y1, r.y1);
  x2 = std::min(x2, r.x2);
  y2 = std::min(y2, r.y2);
  return x1 <= x2 && y1 <= y2;
}

// Cuts to the drawing target only (for work the design does unclipped).
inline bool clip_to_target(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  return clip_to(x1, y1, x2, y2, target_rect());
}

// Cuts to the clip window and the drawing target both: a clip window set
// wider than the target still reaches no pixel outside it.
inline bool clip_to_window(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  return clip_to(x1, y1, x2, y2, {gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY}) &&
         clip_to_target(x1, y1, x2, y2);
}

// Address of pixel (x, y) of the current drawing target.
inline uint8_t* pixel_address(int32_t x, int32_t y) {
  return gravlin::VERTICAL_BUFFER[y] + static_cast<ptrdiff_t>(x) * gravlin::BYTESPERPIXEL;
}

// True while colours are packed by the library's plain packers, which
// depend on nothing but the channels; a dithering hook also reads the dither
// position.
inline bool plain_packing() {
  using namespace gravlin;
  const TPACKRGB pack = XPACKRGB;
  const TPACKBUFRGB packbuf = XPACKBUFRGB;
  const bool plain = !pack || pack == PACKRGB8 || pack == PACKRGB15 || pack == PACKRGB16 || pack == PACKRGB24 ||
                     pack == PACKRGB32;
  const bool plainbuf = !packbuf || packbuf == PACKBUFRGB8 || packbuf == PACKBUFRGB15 || packbuf == PACKBUFRGB16 ||
                        packbuf == PACKBUFRGB24 || packbuf == PACKBUFRGB32;
  return plain && plainbuf;
}

// True while the clipped bar slot holds one of the library's own bars, which
// fill every pixel with the colour and do nothing else.
inline bool library_bars() {
  using namespace gravlin;
  const TDRAWBAR bar = DRAWBARCLIP;
  return bar == DRAWBAR8CLIP || bar == DRAWBAR8CLIPMMX || bar == DRAWBAR16CLIP || bar == DRAWBAR16CLIPMMX ||
         bar == DRAWBAR24CLIP || bar == DRAWBAR24CLIPMMX || bar == DRAWBAR32CLIP || bar == DRAWBAR32CLIPMMX;
}

// ------------------------------------------------------ remembered text

// Changes with every font load and release.
uint32_t font_generation();

// One line of literal text drawn as XFPRINTCLIP(x, y, s, colour, LITERALTEXT)
// draws it, remembered with the pixels it lay on: drawn again with the same
// text, ink, font, blend and depth over the same pixels (anywhere: nothing
// in it depends on the position), it costs a comparison and a copy of its
// ink box. Meant for texts drawn again and again in one place, such as a
// window's title; the blend hook is taken to give the same result for the
// same arguments.
class TextMemo {
 public:
  void print(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour);

  struct Placement {
    int64_t left, top, width, height;  // from (x, y)
  };

 private:
  bool same_key(const SHORTSTRING& s, uint32_t colour) const;
  void set_key(const SHORTSTRING& s, uint32_t colour);

  SHORTSTRING text_;
  uint32_t colour_ = 0, fonts_ = 0;
  int32_t font_ = -1, bytes_ = 0;
  const uint8_t* glyphdata_ = nullptr;
  TCOMPUTEALPHA blend_ = nullptr;
  gravlin::TPACKRGB pack_ = nullptr;
  gravlin::TUNPACKRGB unpack_ = nullptr;
  std::vector<Placement> glyphs_;     // in drawing order
  int64_t x1_ = 0, y1_ = 0, x2_ = -1, y2_ = -1;  // their union, inclusive, from (x, y)
  bool pictured_ = false;             // before_ and after_ hold the whole box
  std::vector<uint8_t> before_, after_;
};

// A light amount as the LIGHTEN table can take it.
inline int32_t clamp_amount(int32_t amount) { return std::clamp(amount, -255, 255); }

// The blend hook, or the default blend while none is installed.
inline TCOMPUTEALPHA blend_proc() { return COMPUTEALPHA_PROC ? COMPUTEALPHA_PROC : DEFAULTCOMPUTEALPHA; }

// One entry of a row buffer: red, green, blue at offsets 0, 1, 2, as the
// buffer packers and unpackers lay them out with a step of 4.
struct TRGBENTRY {
  uint8_t R, G, B, UNUSED;
};
// Entries a row buffer holds; longer runs are served in strips of this many.
inline constexpr int32_t ROWBUFFERENTRIES = 1602;

// ------------------------------------------------------- safe arithmetic

inline int32_t saturate32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
inline int16_t saturate16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Nearest integer, halves to even; NaN and values beyond any screen are held
// to finite stand-ins before the conversion.
inline int64_t round_even(double v) {
  if (std::isnan(v)) return 0;
  constexpr double limit = 4.0e18;
  return static_cast<int64_t>(std::nearbyint(std::clamp(v, -limit, limit)));
}

// ------------------------------------------------------- scroll-bar knob

inline constexpr int32_t KNOBMINIMUM = 30;  // shortest knob, in pixels

// A scroll-bar knob over a track of t pixels (at least 1) starting at l, for
// pos in min .. max (min < max), drawn and dragged alike; perpixel is how
// many positions one pixel of knob travel is worth.
struct TKNOBPLACE {
  int64_t first, last;
  float perpixel;
};
inline TKNOBPLACE place_knob(int64_t l, int64_t t, int32_t pos, int32_t min, int32_t max) {
  const int64_t kmax = round_even(static_cast<double>(t) / 1.5);
  float f = static_cast<float>(max - min + 1) / static_cast<float>(t);
  if (f < 0.0001f) f = 0.0001f;
  int64_t k = round_even(static_cast<double>(t) / static_cast<double>(f));
  if (k < KNOBMINIMUM) k = KNOBMINIMUM;
  if (k > kmax) k = kmax;
  const int64_t s = std::max<int64_t>(t - k, 1);  // a one-pixel track leaves no travel
  const float g = static_cast<float>(max - min) / static_cast<float>(s);
  const float p = static_cast<float>(pos - min) / g;
  const int64_t first = l + round_even(p);
  return {first, first + k - 1, g};
}

// A name (a file's, a folder's, a link's target) as the text routines may
// show it: control bytes would switch colours and fonts, so each shows as
// '?'. The one place that decides how a name is shown.
inline std::string shown_name(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (static_cast<uint8_t>(c) < 32 || static_cast<uint8_t>(c) == 127) c = '?';
  return s;
}

// ----------------------------------------------------------- modal loops

// What a key means to a window with an OK or a Cancel: Return (or the
// keypad's Enter) accepts, Escape cancels.
enum class TANSWERKEY { NONE, ACCEPT, CANCEL };
inline TANSWERKEY answer_key(uint32_t sym) {
  constexpr uint32_t RETURN = 13, ESCAPE = 27, KEYPADENTER = 271;
  if (sym == RETURN || sym == KEYPADENTER) return TANSWERKEY::ACCEPT;
  return sym == ESCAPE ? TANSWERKEY::CANCEL : TANSWERKEY::NONE;
}

// Takes the waiting keys up to the first that answers (its meaning), or
// all of them (NONE): a modal pop-up owns the keyboard while it is up, so
// no key is left for the window below it.
inline TANSWERKEY take_answer_key() {
  while (os::ISKEYPRESSED())
    if (const TANSWERKEY k = answer_key(os::GETKEYCODE()); k != TANSWERKEY::NONE) return k;
  return TANSWERKEY::NONE;
}

// Every modal loop of the toolkit (tracking, drags, menus, the line editor)
// has one shape: wait in the pump, leave as a cancel once the program is asked
// to quit, else run the loop's own pass (act on a new press or key, redraw
// what changed), which returns false when the loop is done. pump is
// PROCESSMESSAGES, or PROCESSMESSAGESNOWAIT for a loop that repeats by itself
// and paces itself. False when the loop ended as a cancel.
//
// Input that a pump inside a pass took (a button's tracking, a window opened
// by the pass) wakes nothing: a key typed then, its release with it, would
// wait in the buffer for the next event. So the wait is skipped while keys
// are waiting that came, or were taken, since the last look, and after a
// press that came during the pass; a pass that leaves the waiting keys
// alone waits as before. A loop with a pump of its own (the line editor's
// takes queued keys without waiting) keeps it.
struct TINPUTMARK {
  uint32_t KEYS, PRESSES;
  int32_t WAITING;
  static TINPUTMARK now() {
    return {os::KEYPRESSES, os::MOUSEPRESSES[1] + os::MOUSEPRESSES[2] + os::MOUSEPRESSES[3], os::KEYBUFFERSIZE};
  }
  // Whether a pass may find something new to act on without a wait.
  bool unseen_since(const TINPUTMARK& before) const {
    return PRESSES != before.PRESSES || (WAITING > 0 && (KEYS != before.KEYS || WAITING != before.WAITING));
  }
};

template <class Pass>
bool modal_loop(Pass&& pass, void (*pump)() = os::PROCESSMESSAGES) {
  bool unseen = os::KEYBUFFERSIZE > 0;  // typed before the loop began
  for (;;) {
    if (os::APPQUIT) return false;
    if (unseen && pump == os::PROCESSMESSAGES) os::PROCESSMESSAGESNOWAIT();
    else pump();
    if (os::APPQUIT) return false;
    const TINPUTMARK before = TINPUTMARK::now();
    if (!pass()) return true;
    unseen = TINPUTMARK::now().unseen_since(before);
  }
}

// The tracking form: while the left button is held, pump and pass. False
// when it ended as a cancel rather than by the release.
template <class Pass>
bool while_held(Pass&& pass) {
  if (os::APPQUIT) return false;
  if (!mouse::BUTTONDOWN(1)) return true;
  return modal_loop([&] {
    pass();
    return mouse::BUTTONDOWN(1);
  });
}

}  // namespace desktop::detail

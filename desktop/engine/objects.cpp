// Window object lists: the pending list, its serialisers and the INSERT
// routines that write one record (or a few) per object.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "desktop/engine/engine.h"

namespace desktop {

using os::HEAPALLOC;
using os::HEAPFREE;
using os::MOVEMEMORY;

// Builds a window's object list in a temporary buffer and hands it over as one packed block of
// bytes. INSERT_START opens the buffer, the INSERT routines append records through begin and the
// serialisers, and INSERT_FINISH or INSERT_FINISH_ADD closes the list with an end record and
// copies it into the window's slot. All of them share TEMPDATA, TEMPOFS and TEMPPOS, so one list
// is built at a time. Records hold addresses of application variables and routines, which must
// stay valid as long as the window keeps the list. TTAILREADER reads a tail back field by field,
// so write order and read order must match.
uint8_t* TEMPDATA = nullptr;
uint8_t* TEMPOFS = nullptr;
int32_t TEMPPOS = 0;
// INSERT_SCROLLER leaves its variables and rectangle here for INSERT_SCROLLER_END, which builds
// the scroll bar from them. There is one set, so a second INSERT_SCROLLER before the end call
// replaces the first one's values.
int16_t* INSERT_SCROLLER_START = nullptr;
int16_t* INSERT_SCROLLER_FINISH = nullptr;
int32_t INSERT_SCROLLER_X2 = 0, INSERT_SCROLLER_Y1 = 0, INSERT_SCROLLER_Y2 = 0;
// Records made by pointer_area store the address of this variable, not its value.
uint32_t CRVIBEAM = 2;

namespace {

// Ends the process, so callers may rely on nothing after the call being run.
[[noreturn]] void stop(const char* why) {
  std::fprintf(stderr, "Runtime error %d: object list: %s\n", INSERTERRORCODE, why);
  std::exit(INSERTERRORCODE);
}

// Stops before anything is written when n more bytes would not fit.
void room(int32_t n) {
  if (TEMPDATA == nullptr) stop("an object was inserted without INSERT_START");
  // Comparing with the space left, rather than adding n to TEMPPOS, keeps the test free of integer
  // overflow.
  if (n > OBJLISTCAPACITY - TEMPPOS) INSERT_ERROR();
}

void put(const uint8_t* bytes, int32_t n) {
  room(n);
  std::memcpy(TEMPOFS + TEMPPOS, bytes, static_cast<size_t>(n));
  TEMPPOS += n;
}

// Writes the low n bytes of value, lowest byte first, whatever the byte order of the machine:
// 0x1234 with n = 2 becomes 34 12. n must not exceed the 8 bytes of b.
template <class T> void put_le(T value, int32_t n) {
  uint8_t b[sizeof(uint64_t)];
  uint64_t v = static_cast<uint64_t>(value);
  for (int32_t i = 0; i < n; ++i, v >>= 8) b[i] = static_cast<uint8_t>(v);
  put(b, n);
}

// Stores a routine's address in the same form as a data address. The bits are copied with memcpy
// because a function pointer does not portably convert to an object pointer; the assertion guards
// that both have the size the record reserves.
template <class P> void insert_proc(P proc) {
  static_assert(sizeof(P) == ADDRBYTES);
  uintptr_t a;
  std::memcpy(&a, &proc, sizeof a);
  INSERT_ADDR(reinterpret_cast<const void*>(a));
}

// The inverse of put_le: starts at the highest byte and shifts down to the first, so 34 12 gives
// 0x1234. Reading single bytes also means p needs no alignment, which packed records do not offer.
template <class T> T get_le(const uint8_t* p) {
  uint64_t v = 0;
  for (size_t i = sizeof(T); i-- > 0;) v = (v << 8) | p[i];
  return static_cast<T>(v);
}

// A caption cut so that the tail, its length byte included, fits.
SHORTSTRING fit(const SHORTSTRING& s, int32_t fixed) {
  SHORTSTRING c = s;
  if (c.size() > tail::captionlimit(fixed)) c.resize(tail::captionlimit(fixed));
  return c;
}

// The header of a record whose whole size is checked first, so a record is
// never left half written.
void begin(uint8_t kind, int32_t tailsize, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t flags) {
  // Header and tail are reserved together. The tail size is stored in one byte below, so a tail
  // may not pass 255 bytes; fit shortens captions for this reason.
  room(OBJHEADER + tailsize);
  INSERT_BYTE(kind);
  INSERT_BYTE(static_cast<uint8_t>(tailsize));
  INSERT_AREA(x1, y1, x2, y2);
  INSERT_WORD(flags);
}

// A record without area, tail or flags, used for the records that close a section or the list.
void marker(uint8_t kind) { begin(kind, 0, 0, 0, 0, 0, 0); }

int32_t caption_width(const SHORTSTRING& s) { return XFGETTEXTLENGTH(s); }

// Reads a signed 32-bit field at a byte offset inside the icon data.
int32_t icon_field(const void* icon, int32_t offset) {
  return get_le<int32_t>(static_cast<const uint8_t*>(icon) + offset);
}

void pointer_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  INSERT_MOUSECURSOR(x1, y1, x2, y2, CRVIBEAM);
}

void icon_record(uint8_t kind, int32_t x, int32_t y, const void* icon) {
  // A null icon adds no record at all, so the fields below are read from real data only.
  if (icon == nullptr) return;
  const int32_t w = icon_field(icon, 18), h = icon_field(icon, 22);
  // Areas include their last pixel, hence the minus one: an icon 32 wide at x = 10 covers 10 to
  // 41.
  begin(kind, tail::ICON, x, y, SHIFTWINCOORDINATE(x, w - 1), SHIFTWINCOORDINATE(y, h - 1), 0);
  INSERT_ADDR(icon);
}

void group_record(uint8_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption,
                  int16_t group, int16_t& variable, uint16_t flags) {
  // The caption is cut before begin, because the tail size passed there has to match the bytes
  // INSERT_STRG writes afterwards.
  const SHORTSTRING c = fit(caption, tail::GROUP);
  begin(kind, tail::GROUP + c.size() + 1, x1, y1, x2, y2, flags);
  INSERT_WORD(static_cast<uint16_t>(group));
  INSERT_ADDR(&variable);
  INSERT_STRG(c);
}

void help_record(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& help) {
  // Help is a record of its own, placed after the object it belongs to and covering the same
  // rectangle. An empty text adds none.
  if (!help.empty()) INSERT_BUBBLEHELP(x1, y1, x2, y2, help);
}

// Common part of both move bar kinds. It takes pointers so that INSERT_SCROLLER_END can pass on
// the ones it saved; an extra field, as in INSERT_MOVEBAREX, is appended by the caller and must be
// counted in tailsize.
void movebar_record(uint8_t kind, int32_t tailsize, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    int16_t* position, int16_t third, int16_t* maximum) {
  begin(kind, tailsize, x1, y1, x2, y2, 0);
  INSERT_ADDR(position);
  INSERT_WORD(static_cast<uint16_t>(third));
  INSERT_ADDR(maximum);
}

}  // namespace

// ------------------------------------------------------------ serialisers

void INSERT_ERROR() { stop("the pending list is full: it holds 32768 bytes, its end record included"); }

void INSERT_BYTE(uint8_t value) { put(&value, 1); }
void INSERT_WORD(uint16_t value) { put_le(value, 2); }
void INSERT_LONGINT(int32_t value) { put_le(static_cast<uint32_t>(value), 4); }
// The float travels as its raw bit pattern, so TTAILREADER::REAL returns exactly the same value.
void INSERT_REAL(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  put_le(bits, 4);
}
void INSERT_ADDR(const void* variable) { put_le(reinterpret_cast<uintptr_t>(variable), ADDRBYTES); }
void INSERT_AREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Checks all four coordinates at once, so the area is written whole or not at all.
  room(16);
  INSERT_LONGINT(x1);
  INSERT_LONGINT(y1);
  INSERT_LONGINT(x2);
  INSERT_LONGINT(y2);
}
void INSERT_STRG(const SHORTSTRING& text) {
  // A string is a length byte followed by its characters, without a terminator. An empty string
  // takes one byte, a zero.
  room(text.size() + 1);
  INSERT_BYTE(static_cast<uint8_t>(text.size()));
  put(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// --------------------------------------------------------- reading records

TOBJHEADER READOBJHEADER(const uint8_t* r) {
  // The offsets mirror begin: kind at 0, tail size at 1, four 32-bit coordinates from 2, flags at
  // 18, which makes 20 bytes.
  return {r[0],
          r[1],
          get_le<int32_t>(r + 2),
          get_le<int32_t>(r + 6),
          get_le<int32_t>(r + 10),
          get_le<int32_t>(r + 14),
          get_le<uint16_t>(r + 18)};
}

// Like the other readers, this moves AT past the field it returns. A field that is not wanted must
// still be read to reach the next one.
uint8_t TTAILREADER::BYTE() { return *AT++; }
int16_t TTAILREADER::WORD() {
  const auto v = get_le<int16_t>(AT);
  AT += 2;
  return v;
}
int32_t TTAILREADER::LONGINT() {
  const auto v = get_le<int32_t>(AT);
  AT += 4;
  return v;
}
float TTAILREADER::REAL() {
  const auto bits = get_le<uint32_t>(AT);
  AT += 4;
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
void* TTAILREADER::ADDR() {
  const auto a = get_le<uintptr_t>(AT);
  AT += ADDRBYTES;
  return reinterpret_cast<void*>(a);
}
SHORTSTRING TTAILREADER::STRG() {
  const uint8_t n = *AT;
  // The characters are copied out of the record, so the result does not depend on the list staying
  // in place.
  SHORTSTRING s(std::string_view(reinterpret_cast<const char*>(AT + 1), n));
  AT += 1 + n;
  return s;
}

// ------------------------------------------------------------ coordinates

int32_t SHIFTWINCOORDINATE(int32_t v, int32_t d) {
  // A coordinate's range tells which edge or centre it is measured from, so a plain addition could
  // change its meaning. The sum is made in 64 bits and then clamped to the range v came from: 9998
  // + 5 gives 9999, not 10003, which would mean something else.
  constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  const int64_t n = int64_t{v} + d;
  auto clamp = [](int64_t x, int64_t a, int64_t b) { return static_cast<int32_t>(std::clamp(x, a, b)); };
  if (v >= 20000) return clamp(n, 20000, hi);   // 30000 + d: from the centre
  if (v <= -20000) return clamp(n, lo, -20000);
  // 10000 + d and -(10000 + d) turn into 30000 + d once they would leave
  // their range, which keeps the value measured from the centre.
  if (v >= 10000) return n < 10000 ? clamp(n + 20000, 20000, 39999) : clamp(n, 10000, 19999);
  // Example: -10003 + 5 is -9998, outside the range, and becomes 30002. In the branch above, 10002
  // - 5 is 9997 and becomes 29997.
  if (v <= -10000) return n > -10000 ? clamp(n + 40000, 20000, 39999) : clamp(n, -19999, -10000);
  if (v >= 0) return clamp(n, 0, 9999);  // from the left (top) edge
  // Stops at -1, since 0 would already count from the opposite edge: -3 + 5 gives -1.
  return clamp(n, -9999, -1);            // from the right (bottom) edge
}

// ------------------------------------------------------ list and window

void INSERT_START() {
  // Must come before any INSERT routine that writes a record; room stops the program otherwise.
  HEAPALLOC(TEMPDATA, OBJLISTCAPACITY);
  TEMPOFS = TEMPDATA;
  TEMPPOS = 0;
}

namespace {

void drop_pending() {
  HEAPFREE(TEMPDATA);
  TEMPOFS = nullptr;
  TEMPPOS = 0;
}

// Window handles start at 1, and the slot must be in use. The range is tested first so that WIN is
// not indexed outside it.
bool valid_window(uint16_t h) { return h >= 1 && h <= MAXWINDOWS && WIN[h].USED; }

}  // namespace

void INSERT_FINISH(uint16_t h) {
  // The end record is written even when the handle turns out to be invalid; in that case the whole
  // pending list is discarded below.
  marker(OBJ_END);
  if (valid_window(h)) {
    TWINRECORD& w = WIN[h];
    // The new list replaces the old one. A RUNWINDOW walk still going on notices this by comparing
    // the list's address and size, and ends.
    if (w.OBJECTS != nullptr) HEAPFREE(w.OBJECTS);
    HEAPALLOC(w.OBJECTS, TEMPPOS);
    // The source comes first and the destination second, the reverse of memcpy.
    MOVEMEMORY(TEMPDATA, w.OBJECTS, TEMPPOS);
    w.OBJSIZE = static_cast<uint16_t>(TEMPPOS);
  }
  drop_pending();
}

void INSERT_FINISH_ADD(uint16_t h) {
  // With no earlier list to extend, adding is the same as finishing.
  if (!valid_window(h) || WIN[h].OBJECTS == nullptr || WIN[h].OBJSIZE < OBJHEADER) {
    INSERT_FINISH(h);
    return;
  }
  marker(OBJ_END);
  TWINRECORD& w = WIN[h];
  const int32_t s = w.OBJSIZE;
  // The old list loses its end record and the pending one brings its own. With 20-byte headers, an
  // old list of 120 bytes and 60 pending bytes give 100 + 60 = 160.
  const int32_t size = s - OBJHEADER + TEMPPOS;
  // OBJSIZE is a 16-bit field, so a larger sum would be cut when stored.
  if (size > OBJLISTLIMIT) stop("a window's list would pass 65535 bytes");
  uint8_t* list = nullptr;
  HEAPALLOC(list, size);
  MOVEMEMORY(w.OBJECTS, list, s - OBJHEADER);
  MOVEMEMORY(TEMPDATA, list + s - OBJHEADER, TEMPPOS);
  // Freed after its records were copied. Those records keep their contents, including the scroll
  // words that list boxes hold in their tails.
  HEAPFREE(w.OBJECTS);
  w.OBJECTS = list;
  w.OBJSIZE = static_cast<uint16_t>(size);
  drop_pending();
}

void INSERT_HELPPAGE(uint16_t h, const std::string& page) {
  // Tests the handle's range but not whether the slot is in use. A page that is not empty is also
  // what gives the plain title bar its help button.
  if (h >= 1 && h <= MAXWINDOWS) WIN[h].HELPPAGE = page;
}

void INSERT_HOTKEY(uint16_t h, uint32_t code) {
  if (!valid_window(h)) return;
  TWINRECORD& w = WIN[h];
  // Once the table is full, further hot keys are ignored without a message.
  if (w.HOTKEYCOUNT < 0 || w.HOTKEYCOUNT >= WINHOTKEYS) return;
  w.HOTKEYS[w.HOTKEYCOUNT++] = code;
}

// -------------------------------------------------------------- objects

void INSERT_TEXT(int32_t x, int32_t y, const SHORTSTRING& text, uint32_t colour, uint16_t flags) {
  const SHORTSTRING t = fit(text, tail::TEXT);
  // The right edge is stored as 0 and the bottom as y + 14; the text's width is not measured here.
  begin(OBJ_TEXT, tail::TEXT + t.size() + 1, x, y, 0, SHIFTWINCOORDINATE(y, 14), flags);
  INSERT_LONGINT(static_cast<int32_t>(colour));
  INSERT_STRG(t);
}

void INSERT_TEXTWRAPPED(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
                        uint16_t flags) {
  begin(OBJ_TEXTWRAPPED, tail::TEXTWRAPPED, x1, y1, x2, y2, flags);
  // Stores the address of the text, not a copy, unlike INSERT_TEXT.
  INSERT_ADDR(text);
  INSERT_LONGINT(static_cast<int32_t>(colour));
}

void INSERT_BUTTON(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption, uint16_t flags) {
  // No routine goes with this kind: a completed click puts the object's number in
  // LASTOBJECTCLICKED and RUNWINDOW returns.
  const SHORTSTRING c = fit(caption, tail::BUTTON);
  begin(OBJ_BUTTON, tail::BUTTON + c.size() + 1, x1, y1, x2, y2, flags);
  INSERT_STRG(c);
}

void INSERT_BUTTONACTION(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption,
                         TOBJPROC action, uint16_t flags) {
  const SHORTSTRING c = fit(caption, tail::BUTTONACTION);
  begin(OBJ_BUTTONACTION, tail::BUTTONACTION + c.size() + 1, x1, y1, x2, y2, flags);
  insert_proc(action);
  INSERT_STRG(c);
}

void INSERT_BUTTONACTIONEX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption,
                           TOBJPROC action, TOBJSTATEPROC state) {
  const SHORTSTRING c = fit(caption, tail::BUTTONACTIONEX);
  begin(OBJ_BUTTONACTIONEX, tail::BUTTONACTIONEX + c.size() + 1, x1, y1, x2, y2, 0);
  insert_proc(action);
  INSERT_STRG(c);
  // The state routine follows the caption, so a reader has to pass over the string to reach it. It
  // is asked at press time whether the button is disabled, which is why the record itself carries
  // no flags.
  insert_proc(state);
}

void INSERT_BUTTONACTIONPARAM(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption,
                              TOBJPARAMPROC action, void* first, void* second, uint16_t flags) {
  const SHORTSTRING c = fit(caption, tail::BUTTONACTIONPARAM);
  begin(OBJ_BUTTONACTIONPARAM, tail::BUTTONACTIONPARAM + c.size() + 1, x1, y1, x2, y2, flags);
  insert_proc(action);
  INSERT_STRG(c);
  // Both pointers are handed to the action as they are; nothing here looks at what they point to.
  INSERT_ADDR(first);
  INSERT_ADDR(second);
}

void INSERT_BUTTONSWITCH(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption,
                         const SHORTSTRING& help, bool& value, uint16_t flags) {
  const SHORTSTRING c = fit(caption, tail::BUTTONSWITCH);
  begin(OBJ_BUTTONSWITCH, tail::BUTTONSWITCH + c.size() + 1, x1, y1, x2, y2, flags);
  // The variable is later read and toggled through this address as a single byte.
  INSERT_ADDR(&value);
  INSERT_STRG(c);
  help_record(x1, y1, x2, y2, help);
}

void INSERT_BUTTONSWITCHIMAGE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx, int32_t dy,
                              const void* image, const SHORTSTRING& help, bool& value, uint16_t flags) {
  begin(OBJ_BUTTONSWITCHIMAGE, tail::BUTTONSWITCHIMAGE, x1, y1, x2, y2, flags);
  INSERT_ADDR(&value);
  INSERT_LONGINT(dx);
  INSERT_LONGINT(dy);
  INSERT_ADDR(image);
  help_record(x1, y1, x2, y2, help);
}

void INSERT_EDITBOX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* variable, uint16_t flags) {
  begin(OBJ_EDITBOX, tail::EDITBOX, x1, y1, x2, y2, flags);
  // The record does not know the variable's type. The EF_ bits in flags select it when the box is
  // edited, so they must agree with what variable points to.
  INSERT_ADDR(variable);
  // Adds a text pointer area just inside the frame; for x1 = 10 and x2 = 110 it spans 12 to 108. A
  // disabled box gets none.
  if (!(flags & OF_DISABLED))
    pointer_area(SHIFTWINCOORDINATE(x1, 2), SHIFTWINCOORDINATE(y1, 2), SHIFTWINCOORDINATE(x2, -2),
                 SHIFTWINCOORDINATE(y2, -2));
}

void INSERT_EDITINTEGER(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& value, int16_t minimum,
                        int16_t maximum, uint16_t flags) {
  begin(OBJ_EDITINTEGER, tail::EDITINTEGER, x1, y1, x2, y2, flags);
  INSERT_ADDR(&value);
  // Limits go in as unsigned words and come back signed: -5 is stored as 65531 and read as -5.
  INSERT_WORD(static_cast<uint16_t>(minimum));
  INSERT_WORD(static_cast<uint16_t>(maximum));
  // The right inset is 10 instead of 2 because the spin buttons occupy x2 - 8 to x2 - 2.
  if (!(flags & OF_DISABLED))
    pointer_area(SHIFTWINCOORDINATE(x1, 2), SHIFTWINCOORDINATE(y1, 2), SHIFTWINCOORDINATE(x2, -10),
                 SHIFTWINCOORDINATE(y2, -2));
}

void INSERT_EDITREAL(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float& value, float minimum, float maximum,
                     int32_t decimals, uint16_t flags) {
  begin(OBJ_EDITREAL, tail::EDITREAL, x1, y1, x2, y2, flags);
  INSERT_ADDR(&value);
  INSERT_REAL(minimum);
  INSERT_REAL(maximum);
  INSERT_LONGINT(decimals);
  if (!(flags & OF_DISABLED))
    pointer_area(SHIFTWINCOORDINATE(x1, 2), SHIFTWINCOORDINATE(y1, 2), SHIFTWINCOORDINATE(x2, -10),
                 SHIFTWINCOORDINATE(y2, -2));
}

void INSERT_METER(int32_t x1, int32_t x2, int32_t y, int16_t& value, int16_t minimum, int16_t maximum) {
  // The meter is always six pixels high, from y to y + 5.
  begin(OBJ_METER, tail::METER, x1, y, x2, SHIFTWINCOORDINATE(y, 5), 0);
  INSERT_ADDR(&value);
  INSERT_WORD(static_cast<uint16_t>(minimum));
  INSERT_WORD(static_cast<uint16_t>(maximum));
}

void INSERT_IMAGE(int32_t x, int32_t y, const void* image, uint32_t transparent, uint16_t flags) {
  if (image == nullptr) return;
  const int32_t w = gravlin::IMAGEXSIZE(image), h = gravlin::IMAGEYSIZE(image);
  begin(OBJ_IMAGE, tail::IMAGE, x, y, SHIFTWINCOORDINATE(x, w - 1), SHIFTWINCOORDINATE(y, h - 1), flags);
  INSERT_ADDR(image);
  INSERT_LONGINT(static_cast<int32_t>(transparent));
}

void INSERT_ICON(int32_t x, int32_t y, const void* icon) { icon_record(OBJ_ICON, x, y, icon); }
void INSERT_ICONSMALL(int32_t x, int32_t y, const void* icon) { icon_record(OBJ_ICONSMALL, x, y, icon); }

void INSERT_ICONGROUP(int32_t x, int32_t y, const void* icon, int16_t group, int16_t& variable) {
  // The group record has no real area, and OF_DISABLED makes the click walk pass over it, so it
  // cannot take a press itself. With a null icon the group and its end record are still written,
  // just empty.
  group_record(OBJ_GROUP, 0, 0, 0, 0, SHORTSTRING(), group, variable, OF_DISABLED);
  INSERT_ICON(x, y, icon);
  INSERT_GROUP_END();
}

void INSERT_ICONSMALLGROUP(int32_t x, int32_t y, const void* icon, int16_t group, int16_t& variable) {
  group_record(OBJ_GROUP, 0, 0, 0, 0, SHORTSTRING(), group, variable, OF_DISABLED);
  INSERT_ICONSMALL(x, y, icon);
  INSERT_GROUP_END();
}

void INSERT_BORDER(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption) {
  const SHORTSTRING c = fit(caption, tail::BORDER);
  begin(OBJ_BORDER, tail::BORDER + c.size() + 1, x1, y1, x2, y2, 0);
  INSERT_STRG(c);
}

void INSERT_BORDERLINE(int32_t x1, int32_t x2, int32_t y) {
  begin(OBJ_BORDERLINE, tail::BORDERLINE, x1, y, x2, SHIFTWINCOORDINATE(y, 1), 0);
}

void INSERT_MENU(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* menu, uint16_t& item) {
  begin(OBJ_MENU, tail::MENU, x1, y1, x2, y2, 0);
  INSERT_ADDR(menu);
  INSERT_ADDR(&item);
}

void INSERT_MENUEX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* menu, void* value, uint16_t flags) {
  begin(OBJ_MENUEX, tail::MENUEX, x1, y1, x2, y2, flags);
  INSERT_ADDR(menu);
  INSERT_ADDR(value);
  // The inset of 16 leaves out the arrow button, which begins at x2 - 15. Unlike the edit boxes,
  // this area is added whatever the flags are.
  pointer_area(SHIFTWINCOORDINATE(x1, 2), SHIFTWINCOORDINATE(y1, 2), SHIFTWINCOORDINATE(x2, -16),
               SHIFTWINCOORDINATE(y2, -2));
}

void INSERT_OPTIONLIST(int32_t x, int32_t y, const SHORTSTRING& caption, int16_t value, int16_t& selected,
                       uint16_t flags) {
  const SHORTSTRING c = fit(caption, tail::OPTIONLIST);
  // The width is measured on the shortened caption. A caption 40 pixels wide gives an area from x
  // to x + 54, so a press on the text selects the option too.
  begin(OBJ_OPTIONLIST, tail::OPTIONLIST + c.size() + 1, x, y, SHIFTWINCOORDINATE(x, caption_width(c) + 14),
        SHIFTWINCOORDINATE(y, 9), flags);
  INSERT_WORD(static_cast<uint16_t>(value));
  INSERT_ADDR(&selected);
  INSERT_STRG(c);
}

void INSERT_OPTIONIMAGE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx, int32_t dy, const void* image,
                        const SHORTSTRING& help, int16_t value, int16_t& selected, uint32_t transparent) {
  begin(OBJ_OPTIONIMAGE, tail::OPTIONIMAGE, x1, y1, x2, y2, 0);
  INSERT_ADDR(image);
  INSERT_WORD(static_cast<uint16_t>(value));
  INSERT_ADDR(&selected);
  INSERT_LONGINT(static_cast<int32_t>(transparent));
  INSERT_LONGINT(dx);
  INSERT_LONGINT(dy);
  help_record(x1, y1, x2, y2, help);
}

void INSERT_OPTIONICON(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx, int32_t dy, const void* icon,
                       const SHORTSTRING& help, int16_t value, int16_t& selected) {
  begin(OBJ_OPTIONICON, tail::OPTIONICON, x1, y1, x2, y2, 0);
  INSERT_ADDR(icon);
  INSERT_WORD(static_cast<uint16_t>(value));
  INSERT_ADDR(&selected);
  INSERT_LONGINT(dx);
  INSERT_LONGINT(dy);
  help_record(x1, y1, x2, y2, help);
}

void INSERT_CHECKBOX(int32_t x, int32_t y, bool& value, const SHORTSTRING& caption, uint16_t flags) {
  const SHORTSTRING c = fit(caption, tail::CHECKBOX);
  begin(OBJ_CHECKBOX, tail::CHECKBOX + c.size() + 1, x, y, SHIFTWINCOORDINATE(x, 15 + caption_width(c)),
        SHIFTWINCOORDINATE(y, 9), flags);
  INSERT_ADDR(&value);
  INSERT_STRG(c);
}

void INSERT_MOVEBAR(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& position, int16_t third,
                    int16_t& maximum) {
  movebar_record(OBJ_MOVEBAR, tail::MOVEBAR, x1, y1, x2, y2, &position, third, &maximum);
}

void INSERT_MOVEBAREX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& position, int16_t third,
                      int16_t& maximum, TOBJDRAWPROC redraw) {
  movebar_record(OBJ_MOVEBAREX, tail::MOVEBAREX, x1, y1, x2, y2, &position, third, &maximum);
  // Appended after the common fields, so one press handler serves both kinds and reads this
  // address for OBJ_MOVEBAREX alone.
  insert_proc(redraw);
}

void INSERT_TEXTFILE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* text, int16_t& first,
                     int16_t& maximum, uint16_t flags) {
  begin(OBJ_TEXTFILE, tail::TEXTFILE, x1, y1, x2, y2, flags);
  INSERT_ADDR(text);
  INSERT_ADDR(&first);
  INSERT_ADDR(&maximum);
  // The bar is as wide as the knob image, or 14 without one. Starting at x2 + 1 - w makes it
  // exactly w columns: with 14, x2 - 13 to x2. It shares first and maximum with the text, so
  // moving it changes the first variable the text record refers to.
  const int32_t w = SCROLLVKNOB != nullptr ? gravlin::IMAGEXSIZE(SCROLLVKNOB) : 14;
  INSERT_MOVEBAR(SHIFTWINCOORDINATE(x2, 1 - w), y1, x2, y2, first, 0, maximum);
}

void INSERT_SELECTOR(const SHORTSTRING& caption, int16_t& page) {
  const SHORTSTRING c = fit(caption, tail::SELECTOR);
  // Tab headers have no stored area. The click walk lays them out from left to right by caption
  // width, so the order of the INSERT_SELECTOR calls is the order of the tabs.
  begin(OBJ_SELECTOR, tail::SELECTOR + c.size() + 1, 0, 0, 0, 0, 0);
  INSERT_ADDR(&page);
  INSERT_STRG(c);
}

void INSERT_GROUP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption, int16_t group,
                  int16_t& variable, uint16_t flags) {
  group_record(OBJ_GROUP, x1, y1, x2, y2, caption, group, variable, flags);
}
void INSERT_GROUP_END() { marker(OBJ_GROUP_END); }

void INSERT_GROUPEX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& caption, int16_t group,
                    int16_t& variable, uint16_t flags) {
  group_record(OBJ_GROUPEX, x1, y1, x2, y2, caption, group, variable, flags);
}
void INSERT_GROUPEX_END() { marker(OBJ_GROUPEX_END); }

void INSERT_MOUSECURSOR(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t& shape) {
  begin(OBJ_MOUSECURSOR, tail::MOUSECURSOR, x1, y1, x2, y2, 0);
  // The variable's address is stored, so shape must not be a short-lived local.
  INSERT_ADDR(&shape);
}

void INSERT_MOUSECURSOR_AREAPROC(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TOBJAREAPROC proc,
                                 uint16_t flags) {
  begin(OBJ_MOUSECURSOR_AREAPROC, tail::AREAPROC, x1, y1, x2, y2, flags);
  insert_proc(proc);
}

void INSERT_BUBBLEHELP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& text) {
  const SHORTSTRING t = fit(text, tail::BUBBLEHELP);
  begin(OBJ_BUBBLEHELP, tail::BUBBLEHELP + t.size() + 1, x1, y1, x2, y2, 0);
  INSERT_STRG(t);
}

void INSERT_BUBBLEHELPEX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, SHORTSTRING& text) {
  begin(OBJ_BUBBLEHELPEX, tail::BUBBLEHELPEX, x1, y1, x2, y2, 0);
  // Refers to the caller's string, where INSERT_BUBBLEHELP copies the text into the record.
  INSERT_ADDR(&text);
}

void INSERT_COLORSELECTOR(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* palette, int32_t size,
                          int16_t& red, int16_t& green, int16_t& blue, uint16_t flags) {
  begin(OBJ_COLORSELECTOR, tail::COLORSELECTOR, x1, y1, x2, y2, flags);
  INSERT_ADDR(palette);
  INSERT_LONGINT(size);
  INSERT_ADDR(&red);
  INSERT_ADDR(&green);
  INSERT_ADDR(&blue);
}

void INSERT_COMBOBOX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cellwidth, int32_t cellheight,
                     int32_t columns, int32_t rows, int16_t& active, int16_t& count, TOBJCOMBOPROC item,
                     uint16_t flags) {
  begin(OBJ_COMBOBOX, tail::COMBOBOX, x1, y1, x2, y2, flags);
  // The four sizes are stored as 16-bit words and read back signed, so they must stay within
  // -32768 to 32767.
  INSERT_WORD(static_cast<uint16_t>(cellwidth));
  INSERT_WORD(static_cast<uint16_t>(cellheight));
  INSERT_WORD(static_cast<uint16_t>(columns));
  INSERT_WORD(static_cast<uint16_t>(rows));
  INSERT_ADDR(&active);
  INSERT_ADDR(&count);
  insert_proc(item);
}

void INSERT_DEPENDENTWINDOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t& handle) {
  begin(OBJ_DEPENDENTWINDOW, tail::DEPENDENTWINDOW, x1, y1, x2, y2, 0);
  // The handle variable is read when the walk passes this record, so the window it names may
  // change after insertion.
  INSERT_ADDR(&handle);
}
void INSERT_DEPENDENTWINDOW_END() { marker(OBJ_DEPENDENTWINDOW_END); }

void INSERT_LISTBOX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& selected, int16_t& count,
                    TOBJLISTPROC item, TOBJPROC selection, int32_t itemheight, uint16_t flags) {
  begin(OBJ_LISTBOX, tail::LISTBOX, x1, y1, x2, y2, flags);
  INSERT_ADDR(&selected);
  INSERT_ADDR(&count);
  insert_proc(item);
  insert_proc(selection);
  INSERT_LONGINT(itemheight);
  // These two words are live state: presses and scroll bar drags write the current position back
  // into the window's copy of the record. They must stay the last fields in this order, because
  // the handler finds them right behind the item height.
  INSERT_WORD(0);  // scroll offset
  INSERT_WORD(0);  // largest scroll offset
}

void INSERT_SCROLLER(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& position, int16_t& extent,
                     uint16_t flags) {
  // The scroller ends at x2 - 14, leaving the strip from x2 - 13 to x2 for the bar that
  // INSERT_SCROLLER_END adds.
  begin(OBJ_SCROLLER, tail::SCROLLER, x1, y1, SHIFTWINCOORDINATE(x2, -14), y2, flags);
  INSERT_ADDR(&position);
  INSERT_ADDR(&extent);
  INSERT_SCROLLER_X2 = x2;
  INSERT_SCROLLER_Y1 = y1;
  INSERT_SCROLLER_Y2 = y2;
  INSERT_SCROLLER_START = &position;
  INSERT_SCROLLER_FINISH = &extent;
}

void INSERT_SCROLLER_GROUP(int32_t height, const SHORTSTRING& caption, bool& open, TOBJHEADERPROC header,
                           uint16_t flags) {
  const SHORTSTRING c = fit(caption, tail::SCROLLER_GROUP);
  // The x1 field carries the group's height here and the other coordinates are zero; this is not a
  // rectangle.
  begin(OBJ_SCROLLER_GROUP, tail::SCROLLER_GROUP + c.size() + 1, height, 0, 0, 0, flags);
  INSERT_ADDR(&open);
  INSERT_STRG(c);
  insert_proc(header);
}

void INSERT_SCROLLER_END() {
  // The end marker goes first, so the scroll bar's record lies outside the scroller's section.
  marker(OBJ_SCROLLER_END);
  movebar_record(OBJ_MOVEBAR, tail::MOVEBAR, SHIFTWINCOORDINATE(INSERT_SCROLLER_X2, -13), INSERT_SCROLLER_Y1,
                 INSERT_SCROLLER_X2, INSERT_SCROLLER_Y2, INSERT_SCROLLER_START, 0, INSERT_SCROLLER_FINISH);
}

void INSERT_CLIPAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  begin(OBJ_CLIPAREA, 0, x1, y1, x2, y2, 0);
}
void INSERT_CLIPAREAEND() { marker(OBJ_CLIPAREAEND); }

void INSERT_USERACTION(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TOBJACTIONPROC action) {
  begin(OBJ_USERACTION, tail::USERACTION, x1, y1, x2, y2, 0);
  // The action receives the press position relative to this area's upper left corner.
  insert_proc(action);
}

void INSERT_USEROBJECT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TOBJDRAWPROC draw) {
  begin(OBJ_USEROBJECT, tail::USEROBJECT, x1, y1, x2, y2, 0);
  // Only a drawing routine is stored. A press on the area calls nothing but still counts as
  // handled, so it does not raise the window.
  insert_proc(draw);
}

}  // namespace desktop

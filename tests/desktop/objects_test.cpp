// Object lists as bytes: what each INSERT routine appends, the numbering, the
// pending list's bound, finishing into a window; menu lists.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "desktop/engine/engine.h"

namespace {

using namespace desktop;
using Bytes = std::vector<uint8_t>;

// Address width in bytes. Expected tail sizes are written in terms of it, so the same table holds
// for 4-byte and 8-byte addresses: a tail of A + 4 is 8 bytes in one and 12 in the other.
constexpr int32_t A = ADDRBYTES;

// The top byte is widened to unsigned before the shift, because a value of 0x80 or more shifted by
// 24 would overflow a signed int. The bytes FD FF FF FF come back as -3.
int32_t le32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Builds the address from the highest byte down, so the lowest byte ends up in the lowest place.
// Reading byte by byte also works at the unaligned offsets that captions of odd length produce
// inside a tail.
uintptr_t leaddr(const uint8_t* p) {
  uintptr_t a = 0;
  for (int i = A; i-- > 0;) a = a << 8 | p[i];
  return a;
}
uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The pending bytes one batch of INSERT calls leaves behind.
Bytes pending(const std::function<void()>& inserts) {
  // The insert routines append to one global pending block, so it has to be opened before the
  // callback runs. The bytes are copied out before the block is freed, and the globals are then
  // cleared so that the next batch starts from nothing.
  INSERT_START();
  inserts();
  Bytes b(TEMPDATA, TEMPDATA + TEMPPOS);
  os::HEAPFREE(TEMPDATA);
  TEMPOFS = nullptr;
  TEMPPOS = 0;
  return b;
}

// One decoded record. The header takes 20 bytes: kind at 0, tail size at 1, four 32-bit
// coordinates at 2, 6, 10 and 14, and the flags word at 18. The tail pointer refers into the byte
// vector that was decoded and owns nothing, so that vector must outlive the records.
struct Rec {
  uint8_t kind, tailsize;
  int32_t x1, y1, x2, y2;
  uint16_t flags;
  const uint8_t* tail;
};
std::vector<Rec> records(const Bytes& b) {
  std::vector<Rec> r;
  // A record has no stored index or count; its own tail size gives the distance to the next one. A
  // list of two bare headers and a terminator is visited at 0, 20 and 40. A remainder shorter than
  // a header ends the walk silently, so a test that cares about stray bytes has to compare the
  // total length itself.
  for (size_t at = 0; at + OBJHEADER <= b.size(); at += OBJHEADER + b[at + 1]) {
    const uint8_t* p = b.data() + at;
    r.push_back({p[0], p[1], le32(p + 2), le32(p + 6), le32(p + 10), le32(p + 14), le16(p + 18), p + 20});
  }
  return r;
}

void noop() {}
void noop_state(uint16_t&) {}
void noop_param(void*, void*) {}
void noop_draw(int32_t, int32_t, int32_t, int32_t) {}

// Application variables the records point at.
int16_t v16, w16, x16;
bool flag;
float real;
uint16_t item, handle;
SHORTSTRING text;
uint32_t shape;
uint8_t image[8 + 4 * 4] = {2, 0, 0, 0, 3, 0, 0, 0};  // a 2 x 3 block header

// Every routine, with the records it appends and their tail sizes, derived
// from the address width. Captions are "abc" (3 characters).
struct Case {
  const char* name;
  std::function<void()> insert;
  // In the order they are appended. An empty list states that the call appends nothing, as for a
  // nil image, and a call that brings a companion record lists both.
  std::vector<std::pair<uint8_t, int>> records;  // kind, tail size
};
// Stored in a tail as a length byte and three characters, which is the 4 in many of the sizes
// below.
const SHORTSTRING c3 = "abc";
// The lambdas capture nothing. What they pass by reference are namespace-level variables, so the
// addresses written into the records stay valid after the lambda has returned.
std::vector<Case> cases() {
  return {
      {"text", [] { INSERT_TEXT(1, 2, c3, 7, 0); }, {{OBJ_TEXT, 3 + 5}}},
      {"textwrapped", [] { INSERT_TEXTWRAPPED(1, 2, 3, 4, "x", 7, 0); }, {{OBJ_TEXTWRAPPED, A + 4}}},
      {"button", [] { INSERT_BUTTON(1, 2, 3, 4, c3, 0); }, {{OBJ_BUTTON, 3 + 1}}},
      {"buttonaction", [] { INSERT_BUTTONACTION(1, 2, 3, 4, c3, noop, 0); }, {{OBJ_BUTTONACTION, A + 4}}},
      {"buttonactionex", [] { INSERT_BUTTONACTIONEX(1, 2, 3, 4, c3, noop, noop_state); },
       {{OBJ_BUTTONACTIONEX, 2 * A + 4}}},
      {"buttonactionparam", [] { INSERT_BUTTONACTIONPARAM(1, 2, 3, 4, c3, noop_param, &v16, &w16, 0); },
       {{OBJ_BUTTONACTIONPARAM, 3 * A + 4}}},
      {"buttonswitch", [] { INSERT_BUTTONSWITCH(1, 2, 3, 4, c3, "", flag, 0); }, {{OBJ_BUTTONSWITCH, A + 4}}},
      {"buttonswitch with help", [] { INSERT_BUTTONSWITCH(1, 2, 3, 4, c3, "hi", flag, 0); },
       {{OBJ_BUTTONSWITCH, A + 4}, {OBJ_BUBBLEHELP, 3}}},
      {"buttonswitchimage", [] { INSERT_BUTTONSWITCHIMAGE(1, 2, 3, 4, 5, 6, image, "h", flag, 0); },
       {{OBJ_BUTTONSWITCHIMAGE, 2 * A + 8}, {OBJ_BUBBLEHELP, 2}}},
      {"editbox", [] { INSERT_EDITBOX(1, 2, 30, 40, &text, EF_STRING); },
       {{OBJ_EDITBOX, A}, {OBJ_MOUSECURSOR, A}}},
      {"editbox disabled", [] { INSERT_EDITBOX(1, 2, 30, 40, &text, EF_STRING | OF_DISABLED); },
       {{OBJ_EDITBOX, A}}},
      {"editinteger", [] { INSERT_EDITINTEGER(1, 2, 30, 40, v16, 0, 9, 0); },
       {{OBJ_EDITINTEGER, A + 4}, {OBJ_MOUSECURSOR, A}}},
      {"editreal", [] { INSERT_EDITREAL(1, 2, 30, 40, real, 0, 9, 2, OF_DISABLED); }, {{OBJ_EDITREAL, A + 12}}},
      {"meter", [] { INSERT_METER(1, 2, 3, v16, 0, 9); }, {{OBJ_METER, A + 4}}},
      {"image", [] { INSERT_IMAGE(1, 2, image, 0, 0); }, {{OBJ_IMAGE, A + 4}}},
      {"image nil", [] { INSERT_IMAGE(1, 2, nullptr, 0, 0); }, {}},
      {"icon nil", [] { INSERT_ICON(1, 2, nullptr); }, {}},
      {"icongroup nil", [] { INSERT_ICONGROUP(1, 2, nullptr, 1, v16); },
       {{OBJ_GROUP, 2 + A + 1}, {OBJ_GROUP_END, 0}}},
      {"border", [] { INSERT_BORDER(1, 2, 3, 4, c3); }, {{OBJ_BORDER, 4}}},
      {"borderline", [] { INSERT_BORDERLINE(1, 2, 3); }, {{OBJ_BORDERLINE, 0}}},
      {"menu", [] { INSERT_MENU(1, 2, 3, 4, image, item); }, {{OBJ_MENU, 2 * A}}},
      {"menuex", [] { INSERT_MENUEX(1, 2, 30, 40, image, &text, 2); }, {{OBJ_MENUEX, 2 * A}, {OBJ_MOUSECURSOR, A}}},
      {"optionlist", [] { INSERT_OPTIONLIST(1, 2, c3, 1, v16, 0); }, {{OBJ_OPTIONLIST, 2 + A + 4}}},
      {"optionimage", [] { INSERT_OPTIONIMAGE(1, 2, 3, 4, 0, 0, image, "", 1, v16, 0); },
       {{OBJ_OPTIONIMAGE, 2 * A + 14}}},
      {"optionicon", [] { INSERT_OPTIONICON(1, 2, 3, 4, 0, 0, image, "h", 1, v16); },
       {{OBJ_OPTIONICON, 2 * A + 10}, {OBJ_BUBBLEHELP, 2}}},
      {"checkbox", [] { INSERT_CHECKBOX(1, 2, flag, c3, 0); }, {{OBJ_CHECKBOX, A + 4}}},
      {"movebar", [] { INSERT_MOVEBAR(1, 2, 3, 4, v16, 0, w16); }, {{OBJ_MOVEBAR, 2 * A + 2}}},
      {"movebarex", [] { INSERT_MOVEBAREX(1, 2, 3, 4, v16, 0, w16, noop_draw); }, {{OBJ_MOVEBAREX, 3 * A + 2}}},
      {"textfile", [] { INSERT_TEXTFILE(1, 2, 60, 40, image, v16, w16, 0); },
       {{OBJ_TEXTFILE, 3 * A}, {OBJ_MOVEBAR, 2 * A + 2}}},
      {"selector", [] { INSERT_SELECTOR(c3, v16); }, {{OBJ_SELECTOR, A + 4}}},
      {"group", [] { INSERT_GROUP(1, 2, 3, 4, c3, 1, v16, 0); }, {{OBJ_GROUP, 2 + A + 4}}},
      {"groupex and ends",
       [] {
         // The opening record carries the whole tail; each end marker is a bare 20-byte header.
         INSERT_GROUPEX(1, 2, 3, 4, c3, 1, v16, 0);
         INSERT_GROUPEX_END();
         INSERT_GROUP_END();
       },
       {{OBJ_GROUPEX, 2 + A + 4}, {OBJ_GROUPEX_END, 0}, {OBJ_GROUP_END, 0}}},
      {"mousecursor", [] { INSERT_MOUSECURSOR(1, 2, 3, 4, shape); }, {{OBJ_MOUSECURSOR, A}}},
      {"areaproc", [] { INSERT_MOUSECURSOR_AREAPROC(1, 2, 3, 4, nullptr, 1); }, {{OBJ_MOUSECURSOR_AREAPROC, A}}},
      {"bubblehelp", [] { INSERT_BUBBLEHELP(1, 2, 3, 4, c3); }, {{OBJ_BUBBLEHELP, 4}}},
      {"bubblehelpex", [] { INSERT_BUBBLEHELPEX(1, 2, 3, 4, text); }, {{OBJ_BUBBLEHELPEX, A}}},
      {"colorselector", [] { INSERT_COLORSELECTOR(1, 2, 3, 4, image, 16, v16, w16, x16, 0); },
       {{OBJ_COLORSELECTOR, 4 * A + 4}}},
      {"combobox", [] { INSERT_COMBOBOX(1, 2, 3, 4, 10, 10, 2, 2, v16, w16, nullptr, 0); },
       {{OBJ_COMBOBOX, 3 * A + 8}}},
      {"dependentwindow",
       [] {
         INSERT_DEPENDENTWINDOW(1, 2, 3, 4, handle);
         INSERT_DEPENDENTWINDOW_END();
       },
       {{OBJ_DEPENDENTWINDOW, A}, {OBJ_DEPENDENTWINDOW_END, 0}}},
      {"listbox", [] { INSERT_LISTBOX(1, 2, 3, 4, v16, w16, nullptr, nullptr, 15, 0); }, {{OBJ_LISTBOX, 4 * A + 8}}},
      {"scroller",
       [] {
         // INSERT_SCROLLER_END appends two records, its own marker and then the scroll bar. The
         // bar therefore follows everything placed inside the scroller, and is built from what
         // INSERT_SCROLLER was given earlier.
         INSERT_SCROLLER(1, 2, 100, 90, v16, w16, 0);
         INSERT_SCROLLER_GROUP(40, c3, flag, nullptr, 0);
         INSERT_SCROLLER_END();
       },
       {{OBJ_SCROLLER, 2 * A}, {OBJ_SCROLLER_GROUP, 2 * A + 4}, {OBJ_SCROLLER_END, 0}, {OBJ_MOVEBAR, 2 * A + 2}}},
      {"cliparea",
       [] {
         INSERT_CLIPAREA(1, 2, 3, 4);
         INSERT_CLIPAREAEND();
       },
       {{OBJ_CLIPAREA, 0}, {OBJ_CLIPAREAEND, 0}}},
      {"user", [] {
         INSERT_USERACTION(1, 2, 3, 4, nullptr);
         INSERT_USEROBJECT(1, 2, 3, 4, noop_draw);
       },
       {{OBJ_USERACTION, A}, {OBJ_USEROBJECT, A}}},
  };
}

TEST(Objects, EveryRoutineAppendsItsRecordsWithTailSizesFromTheAddressWidth) {
  // leaddr results are compared with real pointers, which makes sense just when the stored width
  // is the pointer width.
  static_assert(ADDRBYTES == sizeof(void*));
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Bytes b = pending(c.insert);
    const auto r = records(b);
    // Fatal on a mismatch, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(r.size(), c.records.size());
    size_t total = 0;
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].kind, c.records[i].first) << "record " << i;
      EXPECT_EQ(r[i].tailsize, c.records[i].second) << "record " << i;
      total += OBJHEADER + r[i].tailsize;
    }
    // Catches what the walk cannot: leftover bytes too few for a header, or a last tail size that
    // points past the end. With 8-byte addresses the switch button with help must come to 20 + 12
    // + 20 + 3 = 55 bytes.
    EXPECT_EQ(total, b.size()) << "records packed without gaps";
  }
}

TEST(Objects, FieldsAreWrittenInTableOrderLittleEndian) {
  const Bytes b = pending([] {
    // Four different bytes in the colour make a swapped byte order show up.
    INSERT_TEXT(10, 20, "hi", 0x11223344, 0x21);
    // The arguments run x1, x2, y, unlike the rectangle order of the record, so 5, 105, 40 must be
    // stored as 5, 40, 105, 45.
    INSERT_METER(5, 105, 40, v16, -3, 300);
    INSERT_EDITREAL(1, 2, 30, 40, real, 0.5f, 2.5f, 3, OF_DISABLED);
    INSERT_BUTTONACTIONPARAM(1, 2, 3, 4, "go", noop_param, &v16, &w16, 0x8);
    INSERT_LISTBOX(1, 2, 3, 4, v16, w16, nullptr, nullptr, 15, 1);
  });
  const auto r = records(b);
  ASSERT_EQ(r.size(), 5u);
  // Text: rectangle x, y, 0, y + 14; colour, then the string.
  EXPECT_EQ((std::vector<int32_t>{r[0].x1, r[0].y1, r[0].x2, r[0].y2}), (std::vector<int32_t>{10, 20, 0, 34}));
  EXPECT_EQ(r[0].flags, 0x21);
  EXPECT_EQ(static_cast<uint32_t>(le32(r[0].tail)), 0x11223344u);
  EXPECT_EQ(r[0].tail[4], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r[0].tail + 5), 2), "hi");
  // Meter: x1, y, x2, y + 5; variable, minimum, maximum.
  EXPECT_EQ((std::vector<int32_t>{r[1].x1, r[1].y1, r[1].x2, r[1].y2}), (std::vector<int32_t>{5, 40, 105, 45}));
  EXPECT_EQ(leaddr(r[1].tail), addr(&v16));
  // The field is a 16-bit word, so -3 is stored as 0xFFFD and reads as 65533 until it is cast back
  // to a signed type.
  EXPECT_EQ(static_cast<int16_t>(le16(r[1].tail + A)), -3);
  EXPECT_EQ(le16(r[1].tail + A + 2), 300);
  // Edit real: the two singles and the decimals after the address.
  float lo, hi;
  // Copied rather than read through a float pointer, since the tail gives no alignment for one.
  std::memcpy(&lo, r[2].tail + A, 4);
  std::memcpy(&hi, r[2].tail + A + 4, 4);
  // Exact comparison is fine here: 0.5 and 2.5 have exact binary forms.
  EXPECT_EQ(lo, 0.5f);
  EXPECT_EQ(hi, 2.5f);
  EXPECT_EQ(le32(r[2].tail + A + 8), 3);
  // Parameter button: routine, caption, first, second.
  EXPECT_EQ(r[3].tail[A], 2);
  // The caption has variable length, so later offsets depend on it: A for the routine, one length
  // byte and two characters put the first parameter at A + 3. With 8-byte addresses the parameters
  // start at 11 and 19, and the tail ends at 27.
  EXPECT_EQ(leaddr(r[3].tail + A + 3), addr(&v16));
  EXPECT_EQ(leaddr(r[3].tail + 2 * A + 3), addr(&w16));
  // List box: item height, then the two scroll words, zero.
  EXPECT_EQ(le32(r[4].tail + 4 * A), 15);
  EXPECT_EQ(le16(r[4].tail + 4 * A + 4), 0);
  EXPECT_EQ(le16(r[4].tail + 4 * A + 6), 0);
  // The reader takes the same fields back.
  TTAILREADER t = READTAIL(const_cast<uint8_t*>(b.data()) + (r[3].tail - b.data()) - OBJHEADER);
  EXPECT_EQ(t.PROC<TOBJPARAMPROC>(), &noop_param);
  EXPECT_EQ(t.STRG(), "go");
  EXPECT_EQ(t.ADDR(), &v16);
  EXPECT_EQ(t.ADDR(), &w16);
}

TEST(Objects, DialogListLengthAndNumbering) {
  // Icon data: width 32 at byte 18, height 16 at byte 22.
  uint8_t icon[54] = {};
  // Setting the low byte is enough, as the rest of the array is zero.
  icon[18] = 32;
  icon[22] = 16;
  const Bytes b = pending([&] {
    INSERT_BUTTON(0, 0, 50, 20, "OK", 0);
    INSERT_BUTTON(60, 0, 110, 20, "Cancel", 0);
    INSERT_ICON(5, 30, icon);
    INSERT_TEXT(0, 60, "Done", 0, 0);
    // Kind and tail size take 2 bytes, the rectangle 16 and the flags word 2, which makes a full
    // 20-byte header.
    INSERT_BYTE(OBJ_END);  // a terminator the way INSERT_FINISH writes it
    INSERT_BYTE(0);
    INSERT_AREA(0, 0, 0, 0);
    INSERT_WORD(0);
  });
  // Each term pair is a header and its tail: "OK" takes 1 + 2, "Cancel" 1 + 6, the icon one
  // address, and "Done" 4 for the colour plus 1 + 4. With 8-byte addresses the sum is 127.
  EXPECT_EQ(b.size(), size_t(20 + 3 + 20 + 7 + 20 + A + 20 + 9 + 20));
  const auto r = records(b);
  ASSERT_EQ(r.size(), 5u);
  // Both corners are inclusive: 5 + 32 - 1 = 36 and 30 + 16 - 1 = 45.
  EXPECT_EQ((std::vector<int32_t>{r[2].x1, r[2].y1, r[2].x2, r[2].y2}), (std::vector<int32_t>{5, 30, 36, 45}));
  EXPECT_EQ(leaddr(r[2].tail), addr(icon));
}

TEST(Objects, CompanionRectanglesKeepTheirNotation) {
  // v, d, result: an edge stays the edge it was measured from.
  struct {
    int32_t v, d, want;
  } table[] = {
      {5, -2, 3},           {1, -2, 0},             {0, -2, 0},        {-1, 2, -1},      {-5, 2, -3},
      {-3, -10, -13},       {10000, -2, 29998},     {10005, -2, 10003}, {10000, 3, 10003}, {-10000, 2, 30002},
      {-10005, 2, -10003},  {19999, 5, 19999},      {30000, -2, 29998}, {20000, -5, 20000}, {-20000, 5, -20000},
      {-30000, -2, -30002}, {9999, 1, 9999},        {-9999, -1, -9999},
  };
  // The sign and range of a coordinate say what it is measured from, so a plain sum could jump to
  // another edge. The shift stops at the end of its range instead: 1 - 2 gives 0, not -1, and -1 +
  // 2 stays -1. Values at 10000 and -10000 go on around 30000, so 10000 - 2 gives 29998 and -10000
  // + 2 gives 30002.
  for (const auto& t : table) EXPECT_EQ(SHIFTWINCOORDINATE(t.v, t.d), t.want) << t.v << " + " << t.d;

  // An edit box ending at the first column (x2 = 1): its pointer area ends at
  // column 0, not at the right edge.
  const Bytes e = pending([] { INSERT_EDITBOX(0, 0, 1, -1, &text, EF_STRING); });
  const auto r = records(e);
  ASSERT_EQ(r.size(), 2u);
  // The pointer area is the box drawn in by 2 on each side. The bottom edge -1 becomes -3, while
  // the right edge 1 is held at 0.
  EXPECT_EQ((std::vector<int32_t>{r[1].x1, r[1].y1, r[1].x2, r[1].y2}), (std::vector<int32_t>{2, 2, 0, -3}));
  // The scroll bar of a scroller that ends at the right edge hangs from it.
  const Bytes sb = pending([] {
    INSERT_SCROLLER(10, 10, -1, -1, v16, w16, 0);
    INSERT_SCROLLER_END();
  });
  const auto s = records(sb);
  ASSERT_EQ(s.size(), 3u);
  // The scroller gives up 14 columns to its bar: -1 - 14 = -15, and the bar takes -14 to -1 over
  // the same rows.
  EXPECT_EQ(s[0].x2, -15);
  EXPECT_EQ((std::vector<int32_t>{s[2].x1, s[2].y1, s[2].x2, s[2].y2}), (std::vector<int32_t>{-14, 10, -1, -1}));
  EXPECT_EQ(leaddr(s[2].tail), addr(&v16));
  // One address and a 16-bit word come before it, so the bar's second variable starts at A + 2.
  EXPECT_EQ(leaddr(s[2].tail + A + 2), addr(&w16));
}

TEST(Objects, LongCaptionsAreCutSoTheTailFits) {
  const SHORTSTRING longest(std::string(255, 'x'));
  const Bytes b = pending([&] {
    INSERT_BUTTON(0, 0, 1, 1, longest, 0);
    INSERT_BUTTONACTION(0, 0, 1, 1, longest, noop, 0);
    INSERT_BUTTONACTIONPARAM(0, 0, 1, 1, longest, noop_param, nullptr, nullptr, 0);
    INSERT_SCROLLER_GROUP(10, longest, flag, nullptr, 0);
  });
  const auto r = records(b);
  ASSERT_EQ(r.size(), 4u);
  // The tail size is a single byte, so a tail ends at 255 at most, and the caption gets what the
  // length byte and the fixed fields leave. With 8-byte addresses the four captions are cut to
  // 254, 246, 230 and 238 characters.
  EXPECT_EQ(r[0].tail[0], 254);
  EXPECT_EQ(r[1].tail[A], 255 - A - 1);
  EXPECT_EQ(r[2].tail[A], 255 - 3 * A - 1);
  // The length byte follows the first address, but the second address after the caption also has
  // to be reserved, or it would be pushed past the limit.
  EXPECT_EQ(r[3].tail[A], 255 - 2 * A - 1);
  for (const Rec& x : r) EXPECT_EQ(x.tailsize, 255);
}

// Works on slot 7 of the global window table without opening a real window. The slot is reset
// before and after each test, so a list left by one test does not reach the next.
struct WindowFixture : ::testing::Test {
  static constexpr uint16_t h = 7;
  static void reset() {
    if (WIN[h].OBJECTS) os::HEAPFREE(WIN[h].OBJECTS);
    WIN[h].OBJSIZE = 0;
    WIN[h].HOTKEYCOUNT = 0;
    WIN[h].USED = false;
  }
  void SetUp() override {
    reset();
    WIN[h].USED = true;
  }
  void TearDown() override { reset(); }
  // Returns a copy. Keep it in a named variable before decoding it, since the records point into
  // it.
  Bytes list() const { return Bytes(WIN[h].OBJECTS, WIN[h].OBJECTS + WIN[h].OBJSIZE); }
};

TEST_F(WindowFixture, FinishGivesTheWindowItsListAndFreesAnOldOne) {
  INSERT_START();
  INSERT_BUTTON(0, 0, 10, 10, "a", 0);
  INSERT_FINISH(h);
  // After a finish there is no pending list, so more inserts need a new INSERT_START.
  EXPECT_EQ(TEMPDATA, nullptr);
  // Button header, a length byte with one character, and the terminator that the finish adds.
  EXPECT_EQ(WIN[h].OBJSIZE, 20 + 2 + 20);
  // A second list replaces the first; the sanitizer run sees the old one freed.
  INSERT_START();
  INSERT_BORDERLINE(0, 10, 5);
  INSERT_FINISH(h);
  const Bytes l = list();
  const auto r = records(l);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].kind, OBJ_BORDERLINE);
  EXPECT_EQ(r[1].kind, OBJ_END);
}

TEST_F(WindowFixture, FinishAddSplicesOverTheOldTerminator) {
  INSERT_START();
  INSERT_BORDERLINE(0, 10, 5);
  INSERT_BORDERLINE(0, 10, 8);
  INSERT_FINISH(h);
  ASSERT_EQ(WIN[h].OBJSIZE, 60);
  INSERT_START();
  INSERT_CLIPAREA(1, 2, 3, 4);
  INSERT_FINISH_ADD(h);
  // The old terminator at byte 40 is overwritten by the new record, and a new terminator follows:
  // 60 - 20 + 20 + 20 = 80. Had the old one stayed, a reader would stop before the added record.
  ASSERT_EQ(WIN[h].OBJSIZE, 80);
  const Bytes l = list();
  const auto r = records(l);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[2].kind, OBJ_CLIPAREA);
  EXPECT_EQ(r[2].x1, 1);
  EXPECT_EQ(r[3].kind, OBJ_END);
  EXPECT_EQ(list()[60], OBJ_END);
  // Onto a window without a list it is a plain finish.
  os::HEAPFREE(WIN[h].OBJECTS);
  WIN[h].OBJSIZE = 0;
  INSERT_START();
  INSERT_CLIPAREAEND();
  INSERT_FINISH_ADD(h);
  // One header for the clip end and one for the terminator.
  EXPECT_EQ(WIN[h].OBJSIZE, 40);
}

TEST_F(WindowFixture, HotkeysKeepTheFirstSixteen) {
  // The seventeenth key is dropped without an error, and the earlier ones keep their places.
  for (uint32_t k = 1; k <= 17; ++k) INSERT_HOTKEY(h, k);
  INSERT_HOTKEY(0, 99);
  EXPECT_EQ(WIN[h].HOTKEYCOUNT, 16);
  EXPECT_EQ(WIN[h].HOTKEYS[0], 1u);
  EXPECT_EQ(WIN[h].HOTKEYS[15], 16u);
  INSERT_HELPPAGE(h, "intro");
  EXPECT_EQ(WIN[h].HELPPAGE, "intro");
  // The fixture's reset does not touch the help page, so it is cleared here.
  WIN[h].HELPPAGE.clear();
}

// Fills the pending list with border lines (20 bytes) and one text record
// sized so that exactly `spare` bytes are left before the terminator.
void fill_to(int32_t spare) {
  // Leaves the pending list open for the caller to finish. A negative spare takes bytes from the
  // terminator's room, so -1 leaves 19 where 20 are needed.
  INSERT_START();
  const int32_t room = OBJLISTCAPACITY - OBJHEADER - spare;
  // One line fewer than would fit, so that the remainder is at least a whole header. A room of
  // 1022 gives 50 lines and a rest of 22.
  const int32_t lines = room / OBJHEADER - 1;
  for (int32_t i = 0; i < lines; ++i) INSERT_BORDERLINE(0, 1, 2);
  const int32_t rest = room - lines * OBJHEADER;  // 20..39: a text record with rest - 25 characters
  if (rest >= 25) {
    // A text record costs 20 for the header, 4 for the colour and 1 for the length, so a rest of
    // 27 needs two characters.
    INSERT_TEXT(0, 0, SHORTSTRING(std::string(static_cast<size_t>(rest - 25), 'x')), 0, 0);
  } else {
    INSERT_BORDERLINE(0, 1, 2);
    // A rest of 20 to 24 is too small for a text record. A line and up to four loose zero bytes
    // reach the position; they form no valid record, which is enough for tests that look at sizes
    // alone.
    for (int32_t i = OBJHEADER; i < rest; ++i) INSERT_BYTE(0);
  }
}

TEST_F(WindowFixture, ExactFitWithTheTerminatorIsAccepted) {
  fill_to(0);
  EXPECT_EQ(TEMPPOS, OBJLISTCAPACITY - OBJHEADER);
  INSERT_FINISH(h);
  // The bound is inclusive: a list that fills the capacity to the last byte is still taken.
  EXPECT_EQ(WIN[h].OBJSIZE, OBJLISTCAPACITY);
}

using ObjectsDeathTest = WindowFixture;
TEST_F(ObjectsDeathTest, OneByteOverStopsWithError79) {
  // The statement runs in a child process, so the list it fills does not exist in the parent. The
  // last check below depends on that, as it needs a state with no pending list.
  EXPECT_EXIT(
      {
        fill_to(-1);
        INSERT_FINISH(h);
      },
      ::testing::ExitedWithCode(79), "object list");
  // A whole record is refused when it would not fit (the sanitizer run
  // catches any byte written past the block first).
  EXPECT_EXIT(
      {
        fill_to(0);
        INSERT_BUTTON(0, 0, 1, 1, "x", 0);
      },
      ::testing::ExitedWithCode(79), "pending list is full");
  EXPECT_EXIT(INSERT_BYTE(1), ::testing::ExitedWithCode(79), "without INSERT_START");
}

// ------------------------------------------------------------ menu lists

TEST(MenuList, ItemsTerminatedAfterEveryCall) {
  uint8_t block[64];
  // A non-zero fill, so that bytes the routines did not write are not mistaken for zeros they did.
  std::memset(block, 0xCC, sizeof block);
  uint8_t* cursor = block;
  GENERATEMENU(cursor, "Undo", 0);
  GENERATEMENU(cursor, "", MI_SEPARATOR);
  GENERATEMENU(cursor, "Copy|Ctrl+C", 0);
  // An item costs 3 bytes and its text: 7 for "Undo", 3 for the separator and 14 for the last one
  // make 24, and the terminator adds 2. The cursor stays in front of the terminator, so the next
  // item overwrites it and the list is complete after each call.
  EXPECT_EQ(cursor - block + 2, 26);
  EXPECT_EQ(le16(cursor), MENUEND);
  EXPECT_EQ(GETMENUOBJECT(1, block), "Undo");
  // A separator counts as an item, so numbering from 1 includes it. Its empty text looks the same
  // as the answer for a number out of range.
  EXPECT_EQ(GETMENUOBJECT(2, block), "");
  EXPECT_EQ(GETMENUOBJECT(3, block), "Copy|Ctrl+C");
  EXPECT_EQ(GETMENUOBJECT(4, block), "");
  EXPECT_EQ(GETMENUOBJECT(0, block), "");
}

TEST(MenuList, SubmenusChecksAndStatusText) {
  uint8_t sub[16], block[96];
  uint8_t* cursor = sub;
  GENERATEMENU(cursor, "Inner", 0);
  cursor = block;
  GENERATEMENUCHECK(cursor, "Grid", true, 0);
  GENERATEMENUCHECK(cursor, "Ruler", false, 0);
  GENERATEMENU(cursor, "More", MI_SUBMENU);
  // Must come straight after its MI_SUBMENU item: the reader expects the address and the 16-bit
  // word directly behind that item's text.
  GENERATESUBMENU(cursor, sub, 100);
  EXPECT_EQ(le16(cursor), MENUEND);
  // With a null first argument nothing is added and the cursor does not move, which is why the
  // total below has no term for this text.
  GENERATEMENUDYN(nullptr, cursor, "ignored", 0);
  EXPECT_EQ(le16(cursor), MENUEND);
  GENERATEMENU(cursor, "Open;Opens a file", MI_BOLD);
  // A checked item is stored with "|^" behind its caption, so "Grid" takes 3 + 6 and the unchecked
  // "Ruler" 3 + 5. With 8-byte addresses the sum is 9 + 8 + 17 + 20 = 54.
  EXPECT_EQ(cursor - block, (3 + 6) + (3 + 5) + (3 + 4 + A + 2) + (3 + 17));

  EXPECT_EQ(GETMENUOBJECT(1, block), "Grid|^");
  EXPECT_EQ(GETMENUOBJECT(2, block), "Ruler");
  const SHORTSTRING s = GETMENUOBJECT(3, block);
  // For a sub-menu the returned string is a '#' and the raw record in place of the caption. It can
  // hold zero bytes, so its stored size counts, not a terminating zero.
  ASSERT_EQ(s.size(), 1 + MENUSUBRECORD);
  EXPECT_EQ(s[0], '#');
  EXPECT_EQ(leaddr(reinterpret_cast<const uint8_t*>(s.data()) + 1), addr(sub));
  EXPECT_EQ(le16(reinterpret_cast<const uint8_t*>(s.data()) + 1 + A), 100);
  // The walk steps over the sub-menu record to the item after it.
  EXPECT_EQ(GETMENUOBJECT(4, block), "Open;Opens a file");
}

TEST(MenuList, OnlyExactlyTwoIsReadBackAsASubmenu) {
  // The sub-menu is left unfilled, because the parent list stores its address and not its items.
  uint8_t sub[8], block[64];
  uint8_t* cursor = block;
  // With another flag set beside MI_SUBMENU the caption is returned instead of the '#' form.
  GENERATEMENU(cursor, "Odd", MI_SUBMENU | MI_DISABLED);
  GENERATESUBMENU(cursor, sub, 5);
  GENERATEMENU(cursor, "Next", 0);
  EXPECT_EQ(GETMENUOBJECT(1, block), "Odd");
  // The record behind "Odd" still has to be stepped over; otherwise its address bytes would be
  // read as the second item.
  EXPECT_EQ(GETMENUOBJECT(2, block), "Next");
}

}  // namespace

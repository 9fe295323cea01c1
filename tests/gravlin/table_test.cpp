// The routine table: every slot bound at every depth, with and without the
// wide-store forms, and rebound whole by a change of depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gravlin/gravlin.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;

// Reads, clears and compares the library's global routine pointers as integers, so that pointers
// of unlike types fit in one list. Each test sets the MMX switch, builds a surface, lets adopt
// bind the slots for that depth, checks them and calls drop_mode while the surface is still alive.
// The slots are globals shared by all the tests, so a check for missing bindings has to clear them
// before adopt.
struct SlotRef {
  std::string name;
  std::function<uintptr_t()> value;
  std::function<void()> unbind;
};

// Both lambdas hold a reference to the slot itself, not its present value, so a SlotRef built
// before adopt reports what adopt binds later. The argument has to outlive the SlotRef, as the
// global slots do.
template <class F>
SlotRef slot(const char* name, F& s) {
  return {name, [&s] { return reinterpret_cast<uintptr_t>(s); }, [&s] { s = nullptr; }};
}

// Every slot a mode binds.
std::vector<SlotRef> bound_slots() {
  using namespace gravlin;
  return {
      slot("CLEARVIRTUAL", CLEARVIRTUAL),
      slot("PACKRGB", PACKRGB),
      slot("PACKRGBDITHER", PACKRGBDITHER),
      slot("PACKBUFRGB", PACKBUFRGB),
      slot("PACKBUFRGBDITHER", PACKBUFRGBDITHER),
      slot("UNPACKRGB", UNPACKRGB),
      slot("UNPACKBUFRGB", UNPACKBUFRGB),
      slot("PUTPIXEL", PUTPIXEL),
      slot("PUTPIXELCLIP", PUTPIXELCLIP),
      slot("GETPIXEL", GETPIXEL),
      slot("DRAWHLINE", DRAWHLINE),
      slot("DRAWHLINECLIP", DRAWHLINECLIP),
      slot("DRAWVLINE", DRAWVLINE),
      slot("DRAWVLINECLIP", DRAWVLINECLIP),
      slot("DRAWBAR", DRAWBAR),
      slot("DRAWBARCLIP", DRAWBARCLIP),
      slot("PUTIMAGE", PUTIMAGE),
      slot("PUTIMAGECLIP", PUTIMAGECLIP),
      slot("GETIMAGE", GETIMAGE),
      slot("PUTHLINE", PUTHLINE),
      slot("GETHLINE", GETHLINE),
      slot("PUTIMAGETRANSP", PUTIMAGETRANSP),
      slot("PUTIMAGETRANSPCLIP", PUTIMAGETRANSPCLIP),
      slot("PUTIMAGETRANSPCLIPXOR", PUTIMAGETRANSPCLIPXOR),
      slot("PUTSELECTION", PUTSELECTION),
      slot("PUTVLINE", PUTVLINE),
      slot("GETVLINE", GETVLINE),
      slot("SCROLLAREAH", SCROLLAREAH),
      slot("SCROLLAREAV", SCROLLAREAV),
      slot("SHOWVIRTUAL", SHOWVIRTUAL),
      slot("SHOWVIRTUALPART", SHOWVIRTUALPART),
      slot("SHOWVIRTUALPIXEL", SHOWVIRTUALPIXEL),
  };
}

// Values come in the order of bound_slots, so two snapshots can be compared index by index.
std::vector<uintptr_t> slot_values() {
  std::vector<uintptr_t> v;
  for (const SlotRef& s : bound_slots()) v.push_back(s.value());
  return v;
}

void unbind_all() {
  for (const SlotRef& s : bound_slots()) s.unbind();
}

// Taking f by value turns a routine's name into a pointer and reads a slot's current content, so
// both sides of a comparison end up as the same integer type.
template <class F>
uintptr_t address(F f) {
  return reinterpret_cast<uintptr_t>(f);
}

// Sets USEMMX for one scope and puts the old value back on exit, so one test's choice doesn't leak
// into the next. Declare it before adopt, which does the binding.
class MmxChoice {
 public:
  explicit MmxChoice(int32_t use) : saved_(gravlin::USEMMX) { gravlin::USEMMX = use; }
  ~MmxChoice() { gravlin::USEMMX = saved_; }

 private:
  int32_t saved_;
};

class Table : public ::testing::TestWithParam<DepthMmx> {};

TEST_P(Table, AModeBindsEverySlot) {
  const MmxChoice mmx(GetParam().mmx ? 1 : 0);
  GuardedSurface s(GetParam().depth, 8, 8);
  // Without this, a slot that adopt skipped could still hold a routine from an earlier mode and
  // pass the check.
  unbind_all();
  adopt(s);
  for (const SlotRef& slot : bound_slots()) EXPECT_NE(slot.value(), 0u) << slot.name << " left nil";
  drop_mode();
}

INSTANTIATE_TEST_SUITE_P(Depths, Table, ::testing::ValuesIn(depths_with_and_without_mmx()), depth_mmx_name);

TEST(TableSwitch, ADepthChangeRebindsEverySlot) {
  // Held at 0 for both depths, so the differences counted below come from the depth alone.
  const MmxChoice mmx(0);
  GuardedSurface eight(8, 8, 8), sixteen(16, 8, 8);
  unbind_all();
  adopt(eight);
  const std::vector<uintptr_t> fresh = slot_values();
  adopt(sixteen);
  const std::vector<uintptr_t> at16 = slot_values();
  unbind_all();  // whatever the 16-bit mode left, the 8-bit mode must write every slot anew
  adopt(eight);
  EXPECT_EQ(slot_values(), fresh);
  const std::vector<SlotRef> slots = bound_slots();
  int changed = 0;
  // Each comparison adds 0 or 1. With the 32 slots listed, 26 must differ; a slot added to the
  // list shifts the expected count unless both depths share its routine.
  for (size_t i = 0; i < slots.size(); ++i) changed += fresh[i] != at16[i];
  // Only the single-colour dithering, the two scrolls and the three presentation
  // slots are shared by 8 and 16 bits.
  EXPECT_EQ(changed, static_cast<int>(slots.size()) - 6);
  drop_mode();
}

// One expected pairing. The slot is read through a function because its content counts only after
// adopt has run for that row, while the expected routine's address is fixed and can be taken when
// the table is built.
struct Binding {
  int depth;
  int mmx;
  const char* slot;
  std::function<uintptr_t()> bound;
  uintptr_t expected;
};

// The bindings where depths share or differ in a way a caller relies on.
TEST(TableBindings, DepthsShareAndDifferWhereTheyMust) {
  using namespace gravlin;
  // Rows pin single choices: depth 15 has its own packing routines but uses the 16-bit pixel ones,
  // and with MMX on, depths 8 and 32 change DRAWBAR yet keep the plain DRAWHLINE.
  const Binding bindings[] = {
      {15, 0, "PACKRGB", [] { return address(PACKRGB); }, address(PACKRGB15)},
      {15, 0, "PACKBUFRGB", [] { return address(PACKBUFRGB); }, address(PACKBUFRGB15)},
      {15, 0, "UNPACKRGB", [] { return address(UNPACKRGB); }, address(UNPACKRGB15)},
      {15, 0, "UNPACKBUFRGB", [] { return address(UNPACKBUFRGB); }, address(UNPACKBUFRGB15)},
      {15, 0, "CLEARVIRTUAL", [] { return address(CLEARVIRTUAL); }, address(CLEARVIRTUAL16)},
      {15, 0, "PUTPIXEL", [] { return address(PUTPIXEL); }, address(PUTPIXEL16)},
      {15, 0, "GETPIXEL", [] { return address(GETPIXEL); }, address(GETPIXEL16)},
      {15, 1, "DRAWHLINECLIP", [] { return address(DRAWHLINECLIP); }, address(DRAWHLINE16CLIPMMX)},
      {16, 1, "DRAWHLINE", [] { return address(DRAWHLINE); }, address(DRAWHLINE16MMX)},
      {16, 0, "DRAWHLINE", [] { return address(DRAWHLINE); }, address(DRAWHLINE16)},
      {8, 0, "PACKRGBDITHER", [] { return address(PACKRGBDITHER); }, address(PACKRGBDITHER1516)},
      {8, 0, "PACKBUFRGBDITHER", [] { return address(PACKBUFRGBDITHER); }, address(PACKBUFRGBDITHER8)},
      {8, 1, "DRAWBAR", [] { return address(DRAWBAR); }, address(DRAWBAR8MMX)},
      {8, 1, "DRAWHLINE", [] { return address(DRAWHLINE); }, address(DRAWHLINE8)},
      {24, 0, "PACKRGBDITHER", [] { return address(PACKRGBDITHER); }, address(PACKRGB24)},
      {24, 1, "DRAWBARCLIP", [] { return address(DRAWBARCLIP); }, address(DRAWBAR24CLIPMMX)},
      {32, 0, "PACKBUFRGBDITHER", [] { return address(PACKBUFRGBDITHER); }, address(PACKBUFRGB32)},
      {32, 1, "DRAWHLINE", [] { return address(DRAWHLINE); }, address(DRAWHLINE32)},
      {32, 1, "DRAWBAR", [] { return address(DRAWBAR); }, address(DRAWBAR32MMX)},
      {32, 0, "SHOWVIRTUALPART", [] { return address(SHOWVIRTUALPART); }, address(SHOWVIRTUALPART_SDL)},
  };
  for (const Binding& b : bindings) {
    const MmxChoice mmx(b.mmx);
    GuardedSurface s(b.depth, 4, 4);
    adopt(s);
    EXPECT_EQ(b.bound(), b.expected) << b.slot << " at depth " << b.depth << ", mmx " << b.mmx;
    // Comes before the closing brace, where the surface is destroyed and USEMMX restored, so each
    // row starts without the last row's mode.
    drop_mode();
  }
}

}  // namespace

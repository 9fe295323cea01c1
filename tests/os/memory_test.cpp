// Heap wrappers, handles and the block routines.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>

#include "os/os.h"

namespace {

TEST(Heap, SizesGrowByTheirRemainderAndNonPositiveSizesGiveNil) {
  // Starting from a non-null value means the nil checks pass only if the call itself writes nil.
  void* p = reinterpret_cast<void*>(1);
  os::HEAPALLOC(p, 0);
  EXPECT_EQ(p, nullptr);
  os::HEAPALLOC(p, -5);
  EXPECT_EQ(p, nullptr);
  os::HEAPALLOC(p, 7);  // a 10-byte block: every byte of it is usable
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xAB, 10);
  os::HEAPFREE(p);
  EXPECT_EQ(p, nullptr);
  // This second free acts on the pointer the first one set to nil, so freeing nil must do nothing.
  os::HEAPFREE(p);
  EXPECT_EQ(p, nullptr);
}

TEST(Heap, ReallocAllocatesFromNilKeepsContentsAndFreesAtZero) {
  uint8_t* p = nullptr;
  os::HEAPREALLOC(p, 0, 16);
  ASSERT_NE(p, nullptr);
  std::iota(p, p + 16, uint8_t{1});
  // Growing may move the block, so the pointer is updated in place. The values 1 to 16 from the
  // old block must arrive at the same indexes in the new one.
  os::HEAPREALLOC(p, 16, 4096);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], i + 1);
  os::HEAPREALLOC(p, 4096, 0);
  EXPECT_EQ(p, nullptr);
}

TEST(Heap, HandlesMapToUsableBlocks) {
  const uint32_t h = os::GLOBALALLOC(100);
  ASSERT_NE(h, 0u);
  auto* p = static_cast<uint8_t*>(os::GLOBALLOCK(h));
  ASSERT_NE(p, nullptr);
  std::memset(p, 1, 100);
  EXPECT_TRUE(os::GLOBALUNLOCK(h));
  const uint32_t h2 = os::GLOBALALLOCFIXED(8);
  // The first handle is still live here, so the second must differ from it. After h is freed,
  // locking it gives nil instead of the old address.
  EXPECT_NE(h2, h);
  EXPECT_EQ(os::GLOBALFREE(h), 0u);
  EXPECT_EQ(os::GLOBALLOCK(h), nullptr);
  EXPECT_EQ(os::GLOBALFREE(h2), 0u);
  EXPECT_EQ(os::GLOBALALLOC(0), 0u);
  EXPECT_EQ(os::GLOBALLOCK(0), nullptr);
  void* v = os::VIRTUALALLOC(32);
  EXPECT_NE(v, nullptr);
  EXPECT_TRUE(os::VIRTUALFREE(v));
  os::TMEMSTATUS st{};
  os::GLOBALMEMORYSTATUS(st);
  EXPECT_LE(st.FREEHEAP, st.TOTALHEAP);
  EXPECT_EQ(st.LENGTH, 0u);
}

using Bytes = std::array<uint8_t, 40>;
// Each byte holds its own index, so a copied byte shows where it came from.
Bytes numbered() {
  Bytes b;
  std::iota(b.begin(), b.end(), uint8_t{0});
  return b;
}

TEST(BlockRoutines, MovesCopyExactlyCountBytesAtAnyAlignment) {
  for (auto move : {os::MOVEMEMORY_OS, os::MOVEMEMORY_RTL, os::MOVEMEMORY_OPT, os::MOVEMEMORY_MMX})
    for (int offset = 0; offset < 8; ++offset)
      for (int count : {0, -3, 1, 3, 4, 7, 8, 9, 17, 23}) {
        const Bytes src = numbered();
        Bytes dst{};
        // The source starts at index 1 and the target at 0 to 7, so the two are aligned
        // differently in most rounds. With offset 2 and count 3, dst[2..4] becomes 1, 2, 3 and the
        // rest stays 0. The largest case ends at index 29, within the 40 bytes.
        move(src.data() + 1, dst.data() + offset, count);
        for (int i = 0; i < static_cast<int>(dst.size()); ++i) {
          const bool inside = count > 0 && i >= offset && i < offset + count;
          ASSERT_EQ(dst[i], inside ? src[i - offset + 1] : 0) << "offset " << offset << " count " << count;
        }
      }
}

TEST(BlockRoutines, OverlapIsBufferedForTheSlotAndForwardForTheWordCopies) {
  Bytes b = numbered();
  os::MOVEMEMORY(b.data(), b.data() + 3, 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(b[3 + i], i) << "the slot copies as if through a buffer";
  for (auto move : {os::MOVEMEMORY_OPT, os::MOVEMEMORY_MMX}) {
    b = numbered();
    move(b.data(), b.data() + 3, 20);
    // The result must match a copy made one byte at a time: b[3] takes 0 from b[0], and b[6] then
    // takes that 0 from b[3]. Reading four bytes before writing would leave 3 in b[6].
    for (int i = 0; i < 20; ++i) EXPECT_EQ(b[3 + i], i % 3) << "front to back re-reads written bytes";
  }
}

TEST(BlockRoutines, FillsWriteExactlyTheirBytes) {
  for (auto fill : {os::FILLMEMORY_OS, os::FILLMEMORY_RTL, os::FILLMEMORY_OPT, os::FILLMEMORY_MMX})
    for (int count : {0, 1, 5, 13, 31}) {
      Bytes b{};
      fill(b.data() + 1, count, 0x5A);
      for (int i = 0; i < 40; ++i) ASSERT_EQ(b[i], (i >= 1 && i <= count) ? 0x5A : 0);
    }
  for (auto zero : {os::ZEROMEMORY_OS, os::ZEROMEMORY_RTL, os::ZEROMEMORY_OPT, os::ZEROMEMORY_MMX}) {
    Bytes b;
    b.fill(9);
    zero(b.data() + 2, 11);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(b[i], (i >= 2 && i < 13) ? 0 : 9);
  }
}

TEST(BlockRoutines, WordAndDwordFillsLeaveThePartialTail) {
  Bytes b;
  b.fill(0xEE);
  // The count is in bytes: 5 bytes hold two whole words, so byte 4 keeps its filler. The low byte
  // comes first in memory, giving 0x34, 0x12, 0x34, 0x12.
  os::FILLMEMORYWORD(b.data(), 5, 0x1234);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(b[3], 0x12);
  EXPECT_EQ(b[4], 0xEE);
  b.fill(0xEE);
  os::FILLMEMORYDWORD(b.data(), 7, 0xA1B2C3D4);
  EXPECT_EQ(b[0], 0xD4);
  EXPECT_EQ(b[3], 0xA1);
  EXPECT_EQ(b[4], 0xEE);
  EXPECT_EQ(b[6], 0xEE);
}

}  // namespace

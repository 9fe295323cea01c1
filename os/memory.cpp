// Heap wrappers, handle-style allocation, and the block copy and fill routines.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "os/internal.h"
#include "os/os.h"

namespace os {

// Wraps the C heap and supplies block copy and fill routines. HEAPALLOC, HEAPFREE and HEAPREALLOC
// do the allocation work; the GLOBAL and VIRTUAL calls build on them, the GLOBAL ones keeping
// their pointers in one shared handle table. Copies and fills are reached by name or through the
// five slots below, which start at the _OS and _RTL variants and are constant-initialised, so
// another file's initialiser can call through them before main.
constinit TMOVEMEMORY MOVEMEMORY = MOVEMEMORY_OS;
constinit TZEROMEMORY ZEROMEMORY = ZEROMEMORY_OS;
constinit TFILLMEMORY FILLMEMORY = FILLMEMORY_OS;
constinit TFILLMEMORYWORD FILLMEMORYWORD = FILLMEMORYWORD_RTL;
constinit TFILLMEMORYDWORD FILLMEMORYDWORD = FILLMEMORYDWORD_RTL;

namespace {

// A block grows by its own remainder modulo 4, not to a multiple of 4.
constexpr size_t grown(int32_t size) { return static_cast<size_t>(size) + static_cast<size_t>(size % 4); }

// Never returns, so callers may use the block without a check. The size printed is the grown one:
// a request for 7 bytes reports 10.
[[noreturn]] void out_of_memory(size_t bytes) {
  std::fprintf(stderr, "Out of memory: a block of %zu bytes could not be allocated\n", bytes);
  std::abort();
}

}  // namespace

// Overwrites p without freeing what it held. A size of 0 or less gives nil, not an error; a new
// block's bytes are not cleared.
void HEAPALLOC(void*& p, int32_t size) {
  p = nullptr;
  if (size <= 0) return;
  const size_t bytes = grown(size);
  p = std::malloc(bytes);
  if (!p) out_of_memory(bytes);
}

// Sets the caller's variable to nil, so a second call on it does nothing; other copies of the
// pointer are left dangling. GLOBALFREE relies on this to empty a table slot.
void HEAPFREE(void*& p) {
  std::free(p);
  p = nullptr;
}

// The old size is ignored, since realloc knows the block's own. Nil p allocates, a new size of 0
// or less frees and leaves nil; bytes gained by growing are not cleared.
void HEAPREALLOC(void*& p, int32_t, int32_t newsize) {
  if (!p) {
    HEAPALLOC(p, newsize);
  } else if (newsize > 0) {
    const size_t bytes = grown(newsize);
    void* moved = std::realloc(p, bytes);
    if (!moved) out_of_memory(bytes);
    p = moved;
  } else {
    HEAPFREE(p);
  }
}

namespace {
// A function-local static is built on first use, so handles work even before main.
detail::THANDLETABLE& handle_table() {
  static detail::THANDLETABLE table;
  return table;
}
}  // namespace

// The first handle is 1. Freed numbers are reused: with 1, 2 and 3 given out and 2 freed, the next
// block gets 2. A size of 0 or less takes no slot and returns 0.
uint32_t GLOBALALLOC(int32_t size) {
  void* p = nullptr;
  HEAPALLOC(p, size);
  return p ? detail::add_handle(handle_table(), p) : 0;
}

uint32_t GLOBALALLOCFIXED(int32_t size) { return GLOBALALLOC(size); }

void* GLOBALLOCK(uint32_t handle) { return detail::at_handle(handle_table(), handle); }

// Blocks never move, so a locked pointer stays good until GLOBALFREE and there is nothing to undo.
bool GLOBALUNLOCK(uint32_t) { return true; }

uint32_t GLOBALFREE(uint32_t handle) {
  auto& table = handle_table();
  // The slot itself is passed by reference, so it becomes nil and thereby free for add_handle. The
  // table never shrinks.
  if (handle > 0 && handle < table.size()) HEAPFREE(table[handle]);
  return 0;
}

void* VIRTUALALLOC(int32_t size) {
  void* p = nullptr;
  HEAPALLOC(p, size);
  return p;
}

// Takes the pointer by value, so the caller's variable keeps the old address.
bool VIRTUALFREE(void* p) {
  HEAPFREE(p);
  return true;
}

void GLOBALMEMORYSTATUS(TMEMSTATUS& status) {
  status = TMEMSTATUS{};
#ifdef __EMSCRIPTEN__
  const struct mallinfo info = mallinfo();  // the page's allocator has no mallinfo2
#else
  const struct mallinfo2 info = mallinfo2();
#endif
  status.TOTALHEAP = static_cast<uint32_t>(info.arena + info.hblkhd);
  status.FREEHEAP = static_cast<uint32_t>(info.fordblks);
}

// ------------------------------------------------------------ block routines

void MOVEMEMORY_OS(const void* source, void* destination, int32_t count) {
  if (count > 0) std::memmove(destination, source, static_cast<size_t>(count));
}
void MOVEMEMORY_RTL(const void* source, void* destination, int32_t count) { MOVEMEMORY_OS(source, destination, count); }

namespace {
// Front-to-back copy in units of W bytes after aligning the destination; an
// overlapping destination above the source sees already overwritten bytes,
// which is what these variants promise.
template <class Word>
void copy_forward(const void* source, void* destination, int32_t count) {
  if (count <= 0) return;
  auto* s = static_cast<const volatile uint8_t*>(source);
  auto* d = static_cast<volatile uint8_t*>(destination);
  size_t n = static_cast<size_t>(count);
  if (n >= sizeof(Word)) {
    while (n && reinterpret_cast<uintptr_t>(d) % sizeof(Word)) { *d++ = *s++; --n; }
    // Word stores only where source and destination cannot meet within a word.
    const uintptr_t gap = reinterpret_cast<uintptr_t>(d) - reinterpret_cast<uintptr_t>(s);
    // The gap is unsigned, so a destination below the source wraps to a huge value and takes words
    // too. With 4-byte words and the destination 2 above the source, a word load would miss bytes
    // this copy has yet to write, so the byte loop does it all.
    if (gap >= sizeof(Word) || reinterpret_cast<uintptr_t>(s) > reinterpret_cast<uintptr_t>(d)) {
      for (; n >= sizeof(Word); n -= sizeof(Word), s += sizeof(Word), d += sizeof(Word)) {
        Word w;
        // Only the destination is aligned; memcpy lets the source sit at any address.
        std::memcpy(&w, const_cast<const uint8_t*>(s), sizeof(Word));
        std::memcpy(const_cast<uint8_t*>(d), &w, sizeof(Word));
      }
    }
  }
  while (n--) *d++ = *s++;
}

// Gives the same bytes as memset. With 4-byte words, a block at an address 1 past a multiple of 4
// and count 10: 3 single bytes, one word, 3 single bytes.
template <class Word>
void fill_bytes(void* block, int32_t count, uint8_t value) {
  if (count <= 0) return;
  auto* d = static_cast<uint8_t*>(block);
  size_t n = static_cast<size_t>(count);
  Word word;
  std::memset(&word, value, sizeof(Word));
  while (n && reinterpret_cast<uintptr_t>(d) % sizeof(Word)) { *d++ = value; --n; }
  for (; n >= sizeof(Word); n -= sizeof(Word), d += sizeof(Word)) std::memcpy(d, &word, sizeof(Word));
  while (n--) *d++ = value;
}
}  // namespace

void MOVEMEMORY_OPT(const void* source, void* destination, int32_t count) {
  copy_forward<uint32_t>(source, destination, count);
}
// Same result as MOVEMEMORY_OPT, overlaps included; only the step is 8 bytes instead of 4.
void MOVEMEMORY_MMX(const void* source, void* destination, int32_t count) {
  copy_forward<uint64_t>(source, destination, count);
}

void ZEROMEMORY_OS(void* block, int32_t count) {
  if (count > 0) std::memset(block, 0, static_cast<size_t>(count));
}
void ZEROMEMORY_RTL(void* block, int32_t count) { ZEROMEMORY_OS(block, count); }
void ZEROMEMORY_OPT(void* block, int32_t count) { FILLMEMORY_OPT(block, count, 0); }
void ZEROMEMORY_MMX(void* block, int32_t count) { fill_bytes<uint64_t>(block, count, 0); }

void FILLMEMORY_OS(void* block, int32_t count, uint8_t value) {
  if (count > 0) std::memset(block, value, static_cast<size_t>(count));
}
void FILLMEMORY_RTL(void* block, int32_t count, uint8_t value) { FILLMEMORY_OS(block, count, value); }
void FILLMEMORY_OPT(void* block, int32_t count, uint8_t value) { fill_bytes<uint32_t>(block, count, value); }
void FILLMEMORY_MMX(void* block, int32_t count, uint8_t value) { fill_bytes<uint64_t>(block, count, value); }

// The count is in bytes, not words, and a leftover byte is untouched: count 5 writes at offsets 0
// and 2 and leaves byte 4.
void FILLMEMORYWORD_RTL(void* block, int32_t count, uint16_t value) {
  auto* d = static_cast<uint8_t*>(block);
  for (int32_t i = 0; i + 1 < count; i += 2) std::memcpy(d + i, &value, 2);
}

// Also counts bytes: count 10 writes at offsets 0 and 4 and leaves bytes 8 and 9 as they were.
void FILLMEMORYDWORD_RTL(void* block, int32_t count, uint32_t value) {
  auto* d = static_cast<uint8_t*>(block);
  for (int32_t i = 0; i + 3 < count; i += 4) std::memcpy(d + i, &value, 4);
}

}  // namespace os

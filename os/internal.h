// What the platform layer's own files share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace os::detail {

// The current folder when the module initialiser ran. A relative program
// folder (a program started as ./vtest) is taken against it, never against
// whatever folder is current later.
// (A function, not a global: the initialiser runs before other globals are constructed.)
std::string& STARTFOLDER();

// The program's folder as an absolute path; empty when it is not known.
std::string program_folder();

// Buttons (bits 1 << SDL button number) pressed during the pump call under
// way, those whose release in that call is kept back until the next one or
// until a query reports the tap, and those whose latest press a query has
// reported already (their release is never kept back).
struct TTAPSTATE {
  uint32_t pressed_in_call = 0;
  uint32_t release_due = 0;
  uint32_t reported = 0;
};
extern TTAPSTATE TAPS;

// The local files named in a text/uri-list (file:// addresses of this
// machine, percent-decoded); other addresses and comments are left out.
std::vector<std::string> decode_uri_list(std::string_view list);
// A drop has been taken by the pump: the program's callback gets it.
void drop_arrived();

// Handle tables: a 32-bit handle cannot hold a pointer here, so handles are
// positions in a table whose slot 0 stays empty (handle 0 = nothing).
using THANDLETABLE = std::vector<void*>;

// Stores p in the first free slot and returns its handle.
inline uint32_t add_handle(THANDLETABLE& table, void* p) {
  if (table.empty()) table.push_back(nullptr);
  for (size_t i = 1; i < table.size(); ++i)
    if (!table[i]) {
      table[i] = p;
      return static_cast<uint32_t>(i);
    }
  table.push_back(p);
  return static_cast<uint32_t>(table.size() - 1);
}

// The pointer behind a handle; nil for 0 or a handle never given out.
inline void* at_handle(const THANDLETABLE& table, uint32_t handle) {
  return handle > 0 && handle < table.size() ? table[handle] : nullptr;
}

}  // namespace os::detail

// Add-on libraries behind a handle table: a 32-bit handle cannot hold the
// loader's pointer, so handles are table positions (0 = nothing loaded).
#include <dlfcn.h>

#include <string>
#include <vector>

#include "os/os.h"

namespace os {

namespace {
std::vector<void*>& loaded() {
  static std::vector<void*> table(1, nullptr);
  return table;
}

void* library(uint32_t handle) {
  auto& table = loaded();
  return handle < table.size() ? table[handle] : nullptr;
}
}  // namespace

uint32_t LOAD_DLL(const char* path) {
  if (!path || !FILEEXISTS(SHORTSTRING(path))) return 0;
  // The existence check looked at this very file; a bare name must not send
  // the loader searching the library path for another one.
  std::string file = path;
  if (file.find('/') == std::string::npos) file = "./" + file;
  void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 0;
  auto& table = loaded();
  for (size_t i = 1; i < table.size(); ++i)
    if (!table[i]) {
      table[i] = lib;
      return static_cast<uint32_t>(i);
    }
  table.push_back(lib);
  return static_cast<uint32_t>(table.size() - 1);
}

uint32_t LOAD_DLL(const SHORTSTRING& path) { return LOAD_DLL(path.c_str()); }

bool FREE_DLL(uint32_t& handle) {
  if (void* lib = library(handle)) {
    dlclose(lib);
    loaded()[handle] = nullptr;
  }
  handle = 0;
  return true;
}

// nil when the add-on has no such symbol (or the handle is not loaded).
void* GETPROCADDR(uint32_t handle, const char* name) {
  void* lib = library(handle);
  return lib && name ? dlsym(lib, name) : nullptr;
}

}  // namespace os

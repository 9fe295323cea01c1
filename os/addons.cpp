// Add-on libraries behind a handle table: a 32-bit handle cannot hold the
// loader's pointer, so handles are table positions (0 = nothing loaded).
#include <dlfcn.h>

#include <string>
#include <vector>

#include "os/internal.h"
#include "os/os.h"

namespace os {

namespace {
detail::THANDLETABLE& loaded() {
  static detail::THANDLETABLE table;
  return table;
}

void* library(uint32_t handle) { return detail::at_handle(loaded(), handle); }
}  // namespace

uint32_t LOAD_DLL(const char* path) {
  if (!path || !FILEEXISTS(SHORTSTRING(path))) return 0;
  // The existence check looked at this very file; a bare name must not send
  // the loader searching the library path for another one.
  std::string file = path;
  if (file.find('/') == std::string::npos) file = "./" + file;
  void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  return lib ? detail::add_handle(loaded(), lib) : 0;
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

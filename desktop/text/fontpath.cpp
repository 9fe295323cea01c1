// Where a program finds its font file whatever folder it is started from:
// beside the program itself, in the data folder of an installed layout next
// to the program's folder (bin/../share/movrala, so a copy installed under
// another prefix still works), then in the data folder the framework was
// installed to.
#include <unistd.h>

#include <array>
#include <climits>
#include <string>

#include "desktop/desktop.h"

namespace desktop {

namespace {

// The folder of the running program, from the kernel rather than argv[0],
// which names no folder when the program was found on PATH.
std::string program_folder() {
  std::array<char, PATH_MAX> path;
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  const std::string file(path.data(), static_cast<size_t>(n));
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// A candidate counts only when the loader can be given its path whole.
bool usable(const std::string& path) {
  return path.size() <= static_cast<size_t>(SHORTSTRING::CAPACITY) && os::FILEEXISTS(SHORTSTRING(path));
}

}  // namespace

SHORTSTRING FINDFONTFILE(const SHORTSTRING& name) {
  if (name.empty()) return {};
  const std::string beside = program_folder();
  const std::array<std::string, 3> folders = {
      beside, beside.empty() ? std::string() : beside + "/" MOVRALA_RELATIVE_DATADIR, MOVRALA_DATADIR};
  for (const std::string& folder : folders) {
    const std::string path = folder + "/" + name.str();
    if (!folder.empty() && usable(path)) return SHORTSTRING(path);
  }
  return {};
}

}  // namespace desktop

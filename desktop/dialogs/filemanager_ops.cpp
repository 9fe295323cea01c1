// The file manager's changes to real folders: each is a single checked
// system call on whole paths, so that no typed name and no failure can reach
// an entry the user did not choose.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "desktop/dialogs/dialogs.h"

namespace desktop {

bool VALIDENTRYNAME(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto b = static_cast<uint8_t>(c);
    if (c == '/' || b < 32 || b == 127) return false;
  }
  return true;
}

bool RENAMENOREPLACE(const std::string& from, const std::string& to) {
#ifndef __EMSCRIPTEN__  // a web page's file system has no renameat2: the check below alone
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // The file system cannot refuse a replacement itself: refuse any target
  // that exists, a dangling link included.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;  // the reason the caller reports
    return false;
  }
  if (errno != ENOENT) return false;
  return rename(from.c_str(), to.c_str()) == 0;
}

bool MAKEFOLDER(const std::string& path) { return !path.empty() && mkdir(path.c_str(), 0777) == 0; }

bool REMOVEEMPTYFOLDER(const std::string& path) { return !path.empty() && rmdir(path.c_str()) == 0; }

bool DELETEFILEENTRY(const std::string& path) { return !path.empty() && unlink(path.c_str()) == 0; }

}  // namespace desktop

// Files and folders: the directory search, existence and deletion, folder
// creation, and the packed date-time form.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "os/os.h"

namespace os {

int32_t FINDERROR;

namespace {

// Attribute bits of a search entry as the file runtime reports them.
// (Read-only, 0x01, is not derived: a file or folder bit is always set, so
// it never changes a result.)
inline constexpr uint32_t RT_FOLDER = 0x10, RT_FILE = 0x20, RT_ANY = 0x3F;

// Oldest and newest moments the packed layout holds (year 1980 + 0 to 127).
inline constexpr TDATETIME PACKED_FIRST = {1980, 1, 1, 0, 0, 0};
inline constexpr TDATETIME PACKED_LAST = {2107, 12, 31, 23, 59, 58};

struct SEARCHSTATE {
  DIR* dir = nullptr;   // nil for a one-entry search and once the folder is used up
  std::string prefix;   // folder part of the mask as written, with its "/"
  std::string pattern;  // last component of the mask
  uint32_t attrmask = 0;
};

// "*" matches any run of characters, "?" exactly one, anything else itself;
// case counts. Backtracks to the last "*" only, so it runs in linear passes.
bool matches(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool has_wildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

uint32_t runtime_attributes(const struct stat& st) { return S_ISDIR(st.st_mode) ? RT_FOLDER : RT_FILE; }

uint32_t attribute_mask(uint32_t flags) {
  uint32_t mask = 0;
  if (flags & FIND_ALL) mask |= RT_ANY;
  if (flags & FIND_FILES) mask |= RT_FILE;
  if (flags & FIND_FOLDERS) mask |= RT_FOLDER;
  return mask;
}

// Files are never filtered out; folders only when the flags leave them out.
bool wanted(uint32_t attributes, uint32_t mask) { return !(attributes & RT_FOLDER) || (attributes & mask) != 0; }

// Local modification time in the packed form, clamped to the years it holds.
uint32_t packed_file_time(time_t t) {
  struct tm local {};
  TDATETIME dt = PACKED_FIRST;
  if (localtime_r(&t, &local)) {
    const int64_t year = int64_t{local.tm_year} + 1900;
    if (year > PACKED_LAST.DTYEAR) {
      dt = PACKED_LAST;
    } else if (year >= PACKED_FIRST.DTYEAR) {
      dt = {static_cast<uint16_t>(year),          static_cast<uint16_t>(local.tm_mon + 1),
            static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_hour),
            static_cast<uint16_t>(local.tm_min),  static_cast<uint16_t>(local.tm_sec)};
    }
  }
  uint32_t packed = 0;
  PACKTIME(dt, packed);
  return packed;
}

void fill_entry(TFINDREC& f, std::string_view name, const struct stat& st) {
  const uint32_t rt = runtime_attributes(st);
  f.NAME = name;
  f.SIZE = st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);  // 2 GiB and more saturate
  f.TIME = packed_file_time(st.st_mtime);
  f.ATTR = ((rt & RT_ANY) ? 1u : 0u) + ((rt & RT_FILE) ? 2u : 0u) + ((rt & RT_FOLDER) ? 4u : 0u);
}

// Reads the folder up to the next entry that matches, can be stat'ed, is
// wanted by the flags, and whose path (folder part + name) still fits a short
// string: a cut path would name another file to whoever deletes or renames it.
bool next_entry(SEARCHSTATE& s, TFINDREC& f) {
  while (s.dir) {
    const dirent* entry = readdir(s.dir);
    if (!entry) {
      closedir(s.dir);
      s.dir = nullptr;
      break;
    }
    const std::string_view name = entry->d_name;
    if (!matches(s.pattern, name)) continue;
    if (s.prefix.size() + name.size() > static_cast<size_t>(SHORTSTRING::CAPACITY)) continue;
    struct stat st;
    if (fstatat(dirfd(s.dir), entry->d_name, &st, 0) != 0) continue;  // a link to nothing
    if (!wanted(runtime_attributes(st), s.attrmask)) continue;
    fill_entry(f, name, st);
    return true;
  }
  return false;
}

// Name of the one entry a plain mask names: its last component ("/" alone stays "/").
std::string_view plain_name(std::string_view mask) {
  while (mask.size() > 1 && mask.back() == '/') mask.remove_suffix(1);
  const size_t slash = mask.rfind('/');
  return slash == std::string_view::npos || mask.size() == 1 ? mask : mask.substr(slash + 1);
}

}  // namespace

bool MATCHESMASK(std::string_view pattern, std::string_view name) { return matches(pattern, name); }

uint32_t PACKEDFILETIME(int64_t seconds) { return packed_file_time(static_cast<time_t>(seconds)); }

// ----------------------------------------------------------------- search

void FINDFIRSTFILE(const SHORTSTRING& mask, uint32_t flags, TFINDREC& f) {
  f = TFINDREC{};
  if (mask.empty()) {
    FINDERROR = FINDERROR_NOTFOUND;
    return;
  }
  const std::string_view m = mask.view();
  const size_t slash = m.rfind('/');
  auto* s = new SEARCHSTATE;
  s->attrmask = attribute_mask(flags);
  s->pattern = m.substr(slash == std::string_view::npos ? 0 : slash + 1);

  if (!has_wildcard(s->pattern)) {
    struct stat st;
    if (stat(mask.c_str(), &st) != 0) {
      delete s;
      FINDERROR = FINDERROR_NOTFOUND;
      return;
    }
    f.SEARCHDATA = s;
    const bool found = wanted(runtime_attributes(st), s->attrmask);
    if (found) fill_entry(f, plain_name(m), st);
    FINDERROR = found ? FINDERROR_NONE : FINDERROR_NOMORE;
    return;
  }

  s->prefix = slash == std::string_view::npos ? std::string() : std::string(m.substr(0, slash + 1));
  const std::string folder = slash == std::string_view::npos ? "." : slash == 0 ? "/" : std::string(m.substr(0, slash));
  s->dir = opendir(folder.c_str());
  if (!s->dir) {
    delete s;
    FINDERROR = FINDERROR_NOFOLDER;
    return;
  }
  f.SEARCHDATA = s;
  FINDERROR = next_entry(*s, f) ? FINDERROR_NONE : FINDERROR_NOMORE;
}

void FINDNEXTFILE(TFINDREC& f) {
  auto* s = static_cast<SEARCHSTATE*>(f.SEARCHDATA);
  FINDERROR = s && next_entry(*s, f) ? FINDERROR_NONE : FINDERROR_NOMORE;
}

void FINDCLOSEFILE(TFINDREC& f) {
  if (auto* s = static_cast<SEARCHSTATE*>(f.SEARCHDATA)) {
    if (s->dir) closedir(s->dir);
    delete s;
  }
  f = TFINDREC{};
}

// ------------------------------------------------------------------ files

// Answered from the file's status and access rights, never by opening it, so
// a named pipe or a device cannot block the caller.
bool FILEEXISTS(const SHORTSTRING& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return access(path.c_str(), R_OK) == 0;
}

bool FILEDELETE(const SHORTSTRING& path) { return !path.empty() && unlink(path.c_str()) == 0; }

// Creates each folder along the path in turn. Works on a long string so that
// the "/" appended to a full 255-character path is not lost.
void RECURSIVEMKDIR(const SHORTSTRING& path) {
  std::string p(path.view());
  if (p.empty() || p.back() != '/') p += '/';
  size_t scan = p.size() > 1 && p[1] == ':' ? 3 : 0;  // skip a drive letter's "C:/"
  for (size_t at; (at = p.find('/', scan)) != std::string::npos; scan = at + 2) {
    if (at > 0) mkdir(p.substr(0, at).c_str(), 0777);  // an existing folder fails silently
  }
}

// Not offered on this platform: nothing is removed and the call reports failure.
bool REMOVEDIRECTORY(const SHORTSTRING&) { return false; }

// Not offered on this platform: creates nothing.
void CREATESYMBOLICLINK(const SHORTSTRING&, const SHORTSTRING&) {}

// ------------------------------------------------------------------ dates

// Fields are added unmasked: out-of-range values run into their neighbours.
void PACKTIME(const TDATETIME& dt, uint32_t& packed) {
  packed = ((uint32_t{dt.DTYEAR} - 1980u) << 25) + (uint32_t{dt.DTMONTH} << 21) + (uint32_t{dt.DTDAY} << 16) +
           (uint32_t{dt.DTHOUR} << 11) + (uint32_t{dt.DTMINUTE} << 5) + uint32_t{dt.DTSECOND} / 2;
}

void UNPACKTIME(uint32_t packed, TDATETIME& dt) {
  dt.DTYEAR = static_cast<uint16_t>(((packed >> 25) & 0x7F) + 1980);
  dt.DTMONTH = static_cast<uint16_t>((packed >> 21) & 0x0F);
  dt.DTDAY = static_cast<uint16_t>((packed >> 16) & 0x1F);
  dt.DTHOUR = static_cast<uint16_t>((packed >> 11) & 0x1F);
  dt.DTMINUTE = static_cast<uint16_t>((packed >> 5) & 0x3F);
  dt.DTSECOND = static_cast<uint16_t>((packed & 0x1F) * 2);
}

}  // namespace os

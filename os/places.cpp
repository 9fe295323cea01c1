// The places a folder tree starts from: the user's folders as the XDG
// user-dirs settings name them, and the mounted volumes of real devices.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "os/os.h"

namespace os {

const char* MOUNTSPATH = "/proc/self/mounts";

namespace {

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The value of KEY="..." in the settings file, "$HOME/" taken as the home
// folder; empty when the key is not there or its value is neither under
// "$HOME" nor an absolute path.
std::string user_dir(std::string_view settings, std::string_view key, const std::string& home) {
  std::istringstream lines{std::string(settings)};
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view l = std::string_view(line).substr(start);
    if (!l.starts_with(key) || l.substr(key.size(), 2) != "=\"") continue;
    l.remove_prefix(key.size() + 2);
    const size_t end = l.rfind('"');
    if (end == std::string_view::npos) return {};
    const std::string v(l.substr(0, end));
    if (v == "$HOME" || v.starts_with("$HOME/")) return home + v.substr(5);
    return v.starts_with('/') ? v : std::string();
  }
  return {};
}

// Undoes the octal escapes of a mounts table field (space, tab, line feed,
// backslash).
std::string unescape(std::string_view field) {
  std::string s;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view d = field.substr(i + 1, 3);
      if (d.find_first_not_of("01234567") == std::string_view::npos) {
        s += static_cast<char>((d[0] - '0') * 64 + (d[1] - '0') * 8 + (d[2] - '0'));
        i += 3;
        continue;
      }
    }
    s += field[i];
  }
  return s;
}

bool is_remote(std::string_view type) {
  for (const char* t : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p"})
    if (type == t) return true;
  return false;
}

bool under_media(std::string_view point) { return point.starts_with("/media/") || point.starts_with("/run/media/"); }

}  // namespace

std::vector<TPLACE> GETUSERFOLDERS() {
  const std::string home = environment("HOME");
  if (home.empty()) return {};
  const std::string config = environment("XDG_CONFIG_HOME");
  const std::string settings = read_all((config.empty() ? home + "/.config" : config) + "/user-dirs.dirs");
  struct TKNOWN {
    const char* KEY;
    const char* NAME;  // also the folder's usual name in HOME
  };
  constexpr TKNOWN KNOWN[] = {{"XDG_DESKTOP_DIR", "Desktop"}, {"XDG_DOCUMENTS_DIR", "Documents"},
                              {"XDG_DOWNLOAD_DIR", "Downloads"}, {"XDG_MUSIC_DIR", "Music"},
                              {"XDG_PICTURES_DIR", "Pictures"},  {"XDG_VIDEOS_DIR", "Videos"}};
  std::vector<TPLACE> places;
  for (const TKNOWN& k : KNOWN) {
    std::string path = user_dir(settings, k.KEY, home);
    if (path.empty()) path = home + "/" + k.NAME;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // A folder set to HOME itself is switched off; one too long for the tree is left out.
    if (path == home || path.size() > static_cast<size_t>(SHORTSTRING::CAPACITY) || !is_folder(path)) continue;
    places.push_back({k.NAME, SHORTSTRING(path)});
  }
  return places;
}

std::vector<TVOLUME> READVOLUMES(std::string_view table, const std::function<bool(const std::string&)>& usable) {
  std::vector<TVOLUME> volumes;
  std::istringstream lines{std::string(table)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string device, point, type;
    if (!(fields >> device >> point >> type)) continue;
    TVOLUME v{unescape(device), unescape(point), type, DRIVE_FIXED};
    const bool media = under_media(v.MOUNTPOINT);
    if (!media && !is_remote(v.TYPE) && (!v.DEVICE.starts_with("/dev/") || v.TYPE == "squashfs")) continue;
    if (usable && !usable(v.MOUNTPOINT)) continue;
    bool seen = false;  // a device mounted again (a bind mount) is the same volume
    for (const TVOLUME& w : volumes) seen = seen || (w.DEVICE == v.DEVICE && v.DEVICE.starts_with("/dev/"));
    if (seen || volumes.size() >= static_cast<size_t>(MAXVOLUMES)) continue;
    if (is_remote(v.TYPE)) v.KIND = DRIVE_REMOTE;
    else if (v.TYPE == "iso9660" || v.TYPE == "udf") v.KIND = DRIVE_CDROM;
    else if (media) v.KIND = DRIVE_REMOVABLE;
    volumes.push_back(std::move(v));
  }
  return volumes;
}

// A container's files bound from the host's disk (/etc/hosts and the like)
// are no volumes: only folders count, before the device's first mount is
// taken as the volume.
std::vector<TVOLUME> GETVOLUMES() {
  return READVOLUMES(read_all(MOUNTSPATH), [](const std::string& point) {
    return point.size() <= static_cast<size_t>(SHORTSTRING::CAPACITY) && is_folder(point);
  });
}

uint32_t GETDRIVES() {
  const size_t n = GETVOLUMES().size();
  return n >= 32 ? UINT32_MAX : (uint32_t{1} << n) - 1;
}

namespace {
bool volume(int32_t drive, TVOLUME& v) {
  const std::vector<TVOLUME> all = GETVOLUMES();
  if (drive < 0 || static_cast<size_t>(drive) >= all.size()) return false;
  v = all[static_cast<size_t>(drive)];
  return true;
}
}  // namespace

int64_t GETVOLUMESIZE(int32_t drive) {
  TVOLUME v;
  struct statvfs s;
  if (!volume(drive, v) || statvfs(v.MOUNTPOINT.c_str(), &s) != 0) return 0;
  return static_cast<int64_t>(s.f_blocks) * static_cast<int64_t>(s.f_frsize);
}

SHORTSTRING GETVOLUMENAME(int32_t drive) {
  TVOLUME v;
  return volume(drive, v) ? SHORTSTRING(v.MOUNTPOINT) : SHORTSTRING();
}

int32_t GETDRIVETYPE(int32_t drive) {
  TVOLUME v;
  return volume(drive, v) ? v.KIND : DRIVE_UNKNOWN;
}

}  // namespace os

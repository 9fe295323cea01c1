// movdialog's paths: where the file chooser starts and what its answer
// names. The chooser's fields are short strings, so every path that reaches
// it must fit one.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <utility>

#include "desktop/desktop.h"
#include "program/movdialog.h"

namespace movdialog {

namespace {

constexpr size_t PATHLIMIT = desktop::SHORTSTRING::CAPACITY;

bool is_folder(const std::string& path) {
  struct stat s{};
  return ::stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool exists(const std::string& path) {
  struct stat s{};
  return ::lstat(path.c_str(), &s) == 0;
}

// The folder's absolute path with links, "." and ".." resolved; none when
// it is no folder.
std::optional<std::string> real_folder(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr || !is_folder(resolved)) return std::nullopt;
  return std::string(resolved);
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// A path split at its last "/": the folder ("." for a bare name) and the
// last part (empty when the path ends with "/").
std::pair<std::string, std::string> split(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Why the folder cannot be listed and entered; nothing when it can. The
// chooser shows the folder it is given and never another one instead.
std::optional<std::string> unreadable(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return std::strerror(errno);
  ::closedir(d);
  struct stat s{};
  if (::stat((folder + "/.").c_str(), &s) != 0) return std::strerror(errno);  // needs the right to enter
  return std::nullopt;
}

TFILESTART refused(std::string reason) {
  TFILESTART r;
  r.ERROR = std::move(reason);
  return r;
}

}  // namespace

TFILESTART FILESTART(const std::string& filename, bool save, bool directory) {
  const std::string given = filename.empty() ? "." : filename;
  TFILESTART r;
  if (const auto shown = real_folder(given)) {
    r.FOLDER = *shown;
  } else {
    const auto [part, name] = split(given);
    const auto folder = real_folder(part);
    if (!folder || name.empty()) return refused("the folder of \"" + filename + "\" does not exist");
    r.FOLDER = *folder;
    if (!directory && (save || exists(joined(r.FOLDER, name)))) r.NAME = name;
  }
  if (r.FOLDER.size() > PATHLIMIT || r.NAME.size() > PATHLIMIT || joined(r.FOLDER, r.NAME).size() > PATHLIMIT)
    return refused("the path \"" + filename + "\" is too long for the dialog");
  if (const auto why = unreadable(r.FOLDER)) return refused("cannot open the folder \"" + r.FOLDER + "\": " + *why);
  r.OK = true;
  return r;
}

TCHOICE RESOLVECHOICE(const std::string& folder, const std::string& name) {
  using K = TCHOICE::TKIND;
  if (name.empty()) return {};
  const std::string full = name.starts_with('/') ? name : joined(folder, name);
  if (const auto opened = real_folder(full)) return {K::FOLDER, *opened};
  const auto [part, last] = split(full);
  const auto parent = real_folder(part);
  if (!parent || last.empty()) return {};
  const std::string path = joined(*parent, last);
  return {exists(path) ? K::FILE : K::NEWFILE, path};
}

std::vector<std::string> REPLACEQUESTION(const std::string& path, int32_t width,
                                         const std::function<int32_t(std::string_view)>& measure) {
  std::vector<std::string> lines{"This file already exists:"};
  for (std::string& l : WRAPLINES({SAFELINE(path)}, width, measure)) lines.push_back(std::move(l));
  lines.emplace_back("Do you want to replace it?");
  return lines;
}

}  // namespace movdialog

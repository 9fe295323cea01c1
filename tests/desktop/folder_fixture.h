// A scratch folder for the folder tree's tests: made with mkdtemp, made the
// working folder while the test runs (so that every path the tree reads is
// relative and stays inside it), with HOME pointed at its "t" folder, and
// hashed whole so that a test can prove nothing in it changed.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/dialogs/dialogs.h"

namespace testsupport {

class ScratchTree {
 public:
  ScratchTree() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "movrala-tree-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
    if (const char* h = getenv("HOME")) old_home_ = h;
    setenv("HOME", "t", 1);
    if (const char* c = getenv("XDG_CONFIG_HOME")) old_config_ = c;
    unsetenv("XDG_CONFIG_HOME");
    folder("t");
    // No volumes but the ones a test writes here: the machine's own vary.
    mounts_ = root_ + "/mounts";
    file(mounts_, "");
    old_mounts_ = os::MOUNTSPATH;
    os::MOUNTSPATH = mounts_.c_str();
  }
  ~ScratchTree() {
    namespace fs = std::filesystem;
    os::MOUNTSPATH = old_mounts_;
    if (old_config_) setenv("XDG_CONFIG_HOME", old_config_->c_str(), 1);
    if (old_home_) setenv("HOME", old_home_->c_str(), 1);
    else unsetenv("HOME");
    std::error_code ignored;
    fs::current_path(old_cwd_, ignored);
    fs::remove_all(root_, ignored);
  }
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  // Folders along a relative path.
  static void folder(const std::string& path) { std::filesystem::create_directories(path); }
  static void file(const std::string& path, const std::string& content = "x") {
    std::ofstream(path, std::ios::binary) << content;
  }

  // Every entry below the working folder: relative path, kind, size,
  // modification time and a file's bytes, in name order.
  static std::string hash() {
    namespace fs = std::filesystem;
    std::vector<std::string> lines;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(".")) {
      struct stat st {};
      lstat(e.path().c_str(), &st);
      std::ostringstream line;
      line << e.path().string() << ' ' << st.st_mode << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.'
           << st.st_mtim.tv_nsec;
      if (S_ISREG(st.st_mode)) {
        std::ifstream in(e.path(), std::ios::binary);
        line << ' ' << std::string(std::istreambuf_iterator<char>(in), {});
      }
      lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& l : lines) all += l + '\n';
    return all;
  }

 private:
  std::string root_;
  std::filesystem::path old_cwd_;
  std::optional<std::string> old_home_, old_config_;
  std::string mounts_;
  const char* old_mounts_ = nullptr;

 public:
  const std::string& root() const { return root_; }
  const std::string& mounts() const { return mounts_; }
};

// The rows' paths, names or levels, in order.
inline std::vector<std::string> row_paths() {
  std::vector<std::string> v;
  for (int32_t i = 0; i < desktop::DM_DIRSTOTAL; ++i) v.push_back(desktop::DM_DIRS[i].DIRPATH.str());
  return v;
}
inline std::vector<std::string> row_names() {
  std::vector<std::string> v;
  for (int32_t i = 0; i < desktop::DM_DIRSTOTAL; ++i) v.push_back(desktop::DM_DIRS[i].DIRNAME.str());
  return v;
}

// The tree's invariants: levels step down by any amount but up by one, an
// open row is followed by its deeper block, the children of a row stand
// sorted without case, and the selection names a row or none.
inline void expect_tree_invariants() {
  using desktop::DM_DIRS;
  const int32_t n = desktop::DM_DIRSTOTAL;
  ASSERT_GE(n, 1);
  EXPECT_EQ(DM_DIRS[0].DIRLEVEL, 0);
  for (int32_t i = 1; i < n; ++i) EXPECT_LE(DM_DIRS[i].DIRLEVEL, DM_DIRS[i - 1].DIRLEVEL + 1) << "row " << i + 1;
  for (int32_t i = 0; i < n; ++i) {
    if (!DM_DIRS[i].DIROPEN) continue;
    ASSERT_LT(i + 1, n) << "the last row is open";
    EXPECT_GT(DM_DIRS[i + 1].DIRLEVEL, DM_DIRS[i].DIRLEVEL) << "open row " << i + 1 << " has no block";
    std::vector<std::string> children;
    for (int32_t k = i + 1; k < n && DM_DIRS[k].DIRLEVEL > DM_DIRS[i].DIRLEVEL; ++k)
      if (DM_DIRS[k].DIRLEVEL == DM_DIRS[i].DIRLEVEL + 1) children.push_back(os::UP(DM_DIRS[k].DIRFULLNAME).str());
    EXPECT_TRUE(std::is_sorted(children.begin(), children.end())) << "children of row " << i + 1;
  }
  EXPECT_GE(desktop::DM_ACTIVE, 0);
  EXPECT_LE(desktop::DM_ACTIVE, n);
}

}  // namespace testsupport

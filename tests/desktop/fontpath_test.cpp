// The font file finder: beside the program, then in the installed layout's
// data folder beside the program's folder; never in the working folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

fs::path program_folder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A file (or folder) made for one test and removed after it, with the
// folders that had to be made for it. Names carry the process id: ctest runs
// each test as its own process, several at once.
class Scratch {
 public:
  explicit Scratch(const fs::path& path, bool folder = false) : path_(path) {
    for (fs::path f = path.parent_path(); !fs::exists(f); f = f.parent_path()) made_.push_back(f);
    fs::create_directories(path.parent_path());
    if (folder)
      fs::create_directory(path);
    else
      std::ofstream(path) << "font";
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove(path_, ignored);
    for (const fs::path& f : made_) fs::remove(f, ignored);  // deepest first; a folder others use stays
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

 private:
  fs::path path_;
  std::vector<fs::path> made_;
};

// The working folder moved for one test.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

std::string unique(const std::string& stem) { return stem + "-" + std::to_string(getpid()) + ".fnt"; }

fs::path data_folder() { return program_folder() / MOVRALA_RELATIVE_DATADIR; }

bool same_file(const desktop::SHORTSTRING& found, const fs::path& expected) {
  return !found.empty() && fs::equivalent(found.str(), expected);
}

// One test makes the data folder in the build tree, so no other removes it
// under its feet.
TEST(FindFontFile, BesideTheProgramThenTheDataFolderNeverTheWorkingFolder) {
  testsupport::TempFolder elsewhere;
  InFolder in(elsewhere.path());
  const std::string name = unique("font"), only_here = unique("here");
  Scratch installed(data_folder() / name), here(fs::path(elsewhere.path()) / only_here);
  {
    Scratch beside(program_folder() / name);
    EXPECT_EQ(desktop::FINDFONTFILE(name).str(), (program_folder() / name).string())
        << "a full path, beside the program, before the data folder";
  }
  EXPECT_TRUE(same_file(desktop::FINDFONTFILE(name), data_folder() / name)) << desktop::FINDFONTFILE(name).str();
  EXPECT_TRUE(desktop::FINDFONTFILE(only_here).empty()) << "a file only in the working folder";
}

TEST(FindFontFile, FindsNothingItCannotHandTheLoader) {
  const std::string folder_name = unique("folder");
  Scratch folder(program_folder() / folder_name, true);
  // Beside the program, but with the folder the path no longer fits a short
  // string; cut to one, it would name another file that is there too.
  const std::string long_name = std::string(250, 'f') + ".fnt";
  const std::string long_path = (program_folder() / long_name).string();
  ASSERT_GT(long_path.size(), 255u);
  Scratch too_long(long_path), cut(long_path.substr(0, 255));

  struct Case {
    const char* what;
    std::string name;
  };
  const Case cases[] = {
      {"no such file", unique("missing")},
      {"a folder of that name", folder_name},
      {"a path longer than a short string", long_name},
      {"an empty name", ""},
  };
  for (const Case& c : cases) EXPECT_TRUE(desktop::FINDFONTFILE(c.name).empty()) << c.what;
}

}  // namespace

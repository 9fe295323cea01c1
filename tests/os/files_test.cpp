// The directory search, file existence, deletion and folder creation, against
// a scratch folder of every kind of entry; and the packed date-time form.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "os/os.h"

namespace {

namespace fs = std::filesystem;
using os::SHORTSTRING;

// The search reuses one record for every entry, so the fields to compare are copied out before the
// next step.
struct Found {
  int32_t size;
  uint32_t time, attr;
};

// Every entry a search yields, by name; the folder's order does not matter.
std::map<std::string, Found> search(const std::string& mask, uint32_t flags) {
  std::map<std::string, Found> entries;
  os::TFINDREC f;
  os::FINDFIRSTFILE(mask, flags, f);
  // FINDERROR is a global set by each search call, so it is read right after the call it belongs
  // to. The guard ends the loop after 10000 entries should a search never finish.
  for (int guard = 0; os::FINDERROR == os::FINDERROR_NONE && guard < 10000; ++guard) {
    entries[f.NAME.str()] = {f.SIZE, f.TIME, f.ATTR};
    os::FINDNEXTFILE(f);
  }
  // A search that ran to its end leaves FINDERROR_NOMORE. A mask whose file or folder is missing
  // leaves another code and fails here, so this helper suits only masks that can be searched.
  EXPECT_EQ(os::FINDERROR, os::FINDERROR_NOMORE) << mask;
  os::FINDCLOSEFILE(f);
  return entries;
}

std::set<std::string> names(const std::map<std::string, Found>& entries) {
  std::set<std::string> out;
  for (const auto& [name, found] : entries) out.insert(name);
  return out;
}

// Seconds are stored halved, so an odd second is lost: 31 is kept as 15 and reads back as 30.
uint32_t packed(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second) {
  uint32_t p = 0;
  os::PACKTIME({year, month, day, hour, minute, second}, p);
  return p;
}

time_t local_time(int year, int month, int day, int hour, int minute, int second) {
  struct tm t {};
  // struct tm counts years from 1900 and months from 0, so July 2003 becomes 103 and 6.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value lets mktime work out whether summer time applies. With 0, a July date would
  // be taken as standard time and could be an hour off.
  t.tm_isdst = -1;
  return mktime(&t);
}

// A unique scratch folder, removed with everything in it afterwards.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "movrala-files-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so it needs a writable
    // string, and root is set only once the folder exists.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    // The error code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  std::string path(const std::string& name) const { return root + "/" + name; }

  void write_file(const std::string& name, const std::string& content) const {
    const int fd = open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
  }

  // Call this after write_file, since writing sets the modification time anew.
  void set_mtime(const std::string& name, time_t when) const {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, 0), 0) << name;
  }

  bool exists(const std::string& name) const {
    struct stat st;
    // lstat looks at the link itself, so a link to nothing counts as existing. With stat the
    // deletion test could not tell whether such a link was removed.
    return lstat(path(name).c_str(), &st) == 0;
  }

  // Held without a trailing slash; path() puts one between the folder and the name.
  std::string root;
};

// data.txt (5 bytes, 2003-07-15 10:20:31), old.txt (dated 1975), the folder
// sub, a link to nothing and a named pipe.
class MixedFolder : public ScratchFolder {
 protected:
  void SetUp() override {
    // The base class creates the folder that root names, so it has to run before any entry is
    // made.
    ScratchFolder::SetUp();
    write_file("data.txt", "hello");
    // The odd second shows the two-second steps of the packed form: 31 comes back as 30.
    set_mtime("data.txt", local_time(2003, 7, 15, 10, 20, 31));
    write_file("old.txt", "x");
    set_mtime("old.txt", local_time(1975, 6, 15, 12, 0, 0));
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
  }
};

// Folders, with . and .. among them, appear as soon as FIND_FOLDERS or FIND_ALL is given. Files
// appear whatever the flags are, so 0 and FIND_FILES give the same list.
TEST_F(MixedFolder, FlagsDecideWhetherFoldersAreListedButNeverFiles) {
  const std::set<std::string> files = {"data.txt", "old.txt", "pipe"};
  const std::set<std::string> all = {".", "..", "data.txt", "old.txt", "pipe", "sub"};
  EXPECT_EQ(names(search(path("*"), os::FIND_FILES)), files) << "the link to nothing is skipped";
  EXPECT_EQ(names(search(path("*"), 0)), files);
  EXPECT_EQ(names(search(path("*"), os::FIND_ALL + os::FIND_FOLDERS)), all);
  EXPECT_EQ(names(search(path("*"), os::FIND_ALL)), all);
  EXPECT_EQ(names(search(path("*"), os::FIND_FOLDERS)), all);
}

TEST_F(MixedFolder, EntriesCarrySizeTimeAndAttributes) {
  const auto entries = search(path("*"), os::FIND_ALL);
  const Found& data = entries.at("data.txt");
  EXPECT_EQ(data.size, 5);
  // In this folder files and the pipe carry 3 and folders 5, whatever flags the search used.
  EXPECT_EQ(data.attr, 3u);
  EXPECT_EQ(data.time, packed(2003, 7, 15, 10, 20, 30)) << "local time, seconds in steps of two";
  EXPECT_EQ(entries.at("pipe").attr, 3u) << "a named pipe is listed as a file";
  EXPECT_EQ(entries.at("sub").attr, 5u);
  EXPECT_EQ(entries.at(".").attr, 5u);
}

// The packed year counts from 1980, so 1975 has no form of its own. The whole moment is replaced,
// not just the year: June 15, 12:00 becomes January 1, 0:00.
TEST_F(MixedFolder, ADateBefore1980IsClampedToTheFirstPackedMoment) {
  const Found old = search(path("old.txt"), os::FIND_FILES).at("old.txt");
  os::TDATETIME dt;
  os::UNPACKTIME(old.time, dt);
  EXPECT_EQ(dt.DTYEAR, 1980);
  EXPECT_EQ(dt.DTMONTH, 1);
  EXPECT_EQ(dt.DTDAY, 1);
  EXPECT_EQ(dt.DTHOUR + dt.DTMINUTE + dt.DTSECOND, 0);
}

TEST_F(MixedFolder, ADateAfter2107IsClampedToTheLastPackedMoment) {
  write_file("future.txt", "");
  const time_t when = local_time(2200, 3, 1, 0, 0, 0);
  set_mtime("future.txt", when);
  // A file system may accept the date and store a nearer one. Reading it back tells that apart
  // from the clamping under test, which ends at 2107 because seven bits hold at most 127 years
  // after 1980.
  struct stat st;
  ASSERT_EQ(stat(path("future.txt").c_str(), &st), 0);
  if (st.st_mtime != when) GTEST_SKIP() << "this file system cannot hold a date in 2200";
  EXPECT_EQ(search(path("future.txt"), 0).at("future.txt").time, packed(2107, 12, 31, 23, 59, 58));
}

TEST_F(MixedFolder, APlainMaskReportsItsOneEntry) {
  os::TFINDREC f;
  os::FINDFIRSTFILE(path("data.txt"), os::FIND_FILES, f);
  ASSERT_EQ(os::FINDERROR, os::FINDERROR_NONE);
  EXPECT_EQ(f.NAME, "data.txt");
  EXPECT_EQ(f.SIZE, 5);
  os::FINDNEXTFILE(f);
  EXPECT_EQ(os::FINDERROR, os::FINDERROR_NOMORE);
  os::FINDCLOSEFILE(f);

  EXPECT_EQ(names(search(path("sub"), os::FIND_FOLDERS)), std::set<std::string>{"sub"});
  // A trailing slash is not part of the reported name.
  EXPECT_EQ(search(path("sub/"), os::FIND_FOLDERS).at("sub").attr, 5u);
  // This search ends with FINDERROR_NOMORE, as the helper demands, and not with
  // FINDERROR_NOTFOUND, which is kept for an entry that does not exist.
  EXPECT_TRUE(search(path("sub"), os::FIND_FILES).empty()) << "the folder exists but the flags leave it out";
  EXPECT_EQ(names(search(path("pipe"), 0)), std::set<std::string>{"pipe"});
}

TEST_F(MixedFolder, FailuresSetTheirCodeAndLeaveAnEmptyRecord) {
  // A mask without wildcards gives NOTFOUND when its entry is missing. A mask with wildcards gives
  // NOFOLDER when its folder part is missing or is a file, and NOMORE when the folder is there but
  // nothing matches.
  struct Case {
    std::string mask;
    int32_t error;
  };
  const Case cases[] = {
      {"", os::FINDERROR_NOTFOUND},
      {path("missing"), os::FINDERROR_NOTFOUND},
      {path("missing/file"), os::FINDERROR_NOTFOUND},
      {path("dangling"), os::FINDERROR_NOTFOUND},
      {path("missing/*"), os::FINDERROR_NOFOLDER},
      {path("data.txt/*"), os::FINDERROR_NOFOLDER},
      {path("*.none"), os::FINDERROR_NOMORE},
  };
  for (const Case& c : cases) {
    os::TFINDREC f;
    // Old values are planted so that a failing search has to clear the record, not merely leave it
    // alone.
    f.NAME = "stale";
    f.SIZE = 99;
    os::FINDFIRSTFILE(c.mask, os::FIND_ALL, f);
    EXPECT_EQ(os::FINDERROR, c.error) << c.mask;
    EXPECT_EQ(f.NAME, "") << c.mask;
    EXPECT_EQ(f.SIZE, 0) << c.mask;
    // Going on after a failed start is allowed and ends with NOMORE, so a caller's loop stops even
    // if it missed the first error.
    os::FINDNEXTFILE(f);
    EXPECT_EQ(os::FINDERROR, os::FINDERROR_NOMORE) << c.mask;
    os::FINDCLOSEFILE(f);
  }
}

TEST_F(MixedFolder, ClosingClearsEveryField) {
  os::TFINDREC f;
  os::FINDFIRSTFILE(path("*"), os::FIND_ALL, f);
  ASSERT_EQ(os::FINDERROR, os::FINDERROR_NONE);
  // While a search is open the record holds its data here. FINDCLOSEFILE sets it back to null.
  ASSERT_NE(f.SEARCHDATA, nullptr);
  os::FINDCLOSEFILE(f);
  EXPECT_EQ(f.NAME, "");
  EXPECT_EQ(f.SIZE, 0);
  EXPECT_EQ(f.TIME, 0u);
  EXPECT_EQ(f.ATTR, 0u);
  EXPECT_EQ(f.SEARCHDATA, nullptr);
}

TEST_F(MixedFolder, AMaskWithoutAFolderSearchesTheCurrentOne) {
  const fs::path before = fs::current_path();
  fs::current_path(root);
  // The mask is relative, so the search has to finish before the current folder is put back.
  const auto found = names(search("*.txt", os::FIND_FILES));
  fs::current_path(before);
  EXPECT_EQ(found, (std::set<std::string>{"data.txt", "old.txt"}));
}

TEST_F(ScratchFolder, WildcardsAreStarAndQuestionMarkOnlyAndCaseCounts) {
  for (const char* name : {"ab", "abc", "xabc", "a.c", "ABC", "a*b", "[ab]x"}) write_file(name, "");
  struct Case {
    const char* pattern;
    std::set<std::string> names;
  };
  // A star also matches nothing, so *b*c finds abc. The dot has no special role: *.* finds only
  // a.c, the one name that contains a dot.
  const Case cases[] = {
      {"a*", {"ab", "abc", "a.c", "a*b"}},
      {"A*", {"ABC"}},
      {"*c", {"abc", "xabc", "a.c"}},
      {"a?c", {"abc", "a.c"}},
      {"???", {"abc", "a.c", "ABC", "a*b"}},
      {"*b*c", {"abc", "xabc"}},
      {"**", {"ab", "abc", "xabc", "a.c", "ABC", "a*b", "[ab]x"}},
      {"*.*", {"a.c"}},
      {"[ab]*", {"[ab]x"}},  // brackets are plain characters
      {"a*b*", {"ab", "abc", "a*b"}},
      {"?", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(search(path(c.pattern), os::FIND_FILES)), c.names) << c.pattern;
}

TEST_F(ScratchFolder, EntriesWhosePathWouldNotFitAShortStringAreLeftOut) {
  // Nest folders until the folder part of the mask leaves room for a name of
  // at least 20 characters.
  std::string folder = root;
  while (folder.size() + 1 < 200) {
    // Each round adds a slash and at most 40 characters. From 150 the length goes to 191 and then,
    // with 9 characters left to add, to 201, where the loop ends.
    const size_t length = std::min<size_t>(40, 200 - folder.size());
    folder += '/';
    folder.append(length, 'd');
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  }
  // The extra 1 is the slash before the name. With a folder of 201 characters the room is 53: a
  // name of 53 makes a path of exactly 255 and is listed, one of 54 makes 256 and is left out.
  const size_t room = 255 - (folder.size() + 1);
  const std::string fits(room, 'f'), too_long(room + 1, 'g');
  // write_file puts root in front again, so root and its slash are cut off here.
  const std::string relative = folder.substr(root.size() + 1) + "/";
  write_file(relative + fits, "");
  write_file(relative + too_long, "");
  EXPECT_EQ(names(search(folder + "/*", os::FIND_FILES)), std::set<std::string>{fits})
      << "a cut path would name another file";
}

TEST_F(ScratchFolder, SizesOf2GiBAndMoreSaturate) {
  struct Case {
    const char* name;
    off_t length;
    int32_t size;
  };
  const Case cases[] = {
      {"below", (off_t{1} << 31) - 1, INT32_MAX},
      {"at", off_t{1} << 31, INT32_MAX},
      {"beyond", (off_t{1} << 32) + 5, INT32_MAX},  // would read 5 if cut to 32 bits
  };
  for (const Case& c : cases) {
    write_file(c.name, "");
    // truncate needs an existing file, and it extends the empty one without writing any data, so
    // the 4 GiB case takes hardly any disk space.
    ASSERT_EQ(truncate(path(c.name).c_str(), c.length), 0) << "sparse file " << c.name;
  }
  const auto entries = search(path("*"), os::FIND_FILES);
  for (const Case& c : cases) EXPECT_EQ(entries.at(c.name).size, c.size) << c.name;
}

TEST_F(MixedFolder, ExistenceMeansReadableAndNeverOpensTheFile) {
  write_file("locked", "secret");
  // Without any access rights the file exists but cannot be read, which tells a test for
  // readability from one for mere existence.
  ASSERT_EQ(chmod(path("locked").c_str(), 0), 0);
  struct Case {
    std::string path;
    bool exists;
  };
  const Case cases[] = {
      {path("data.txt"), true},
      {path("pipe"), true},  // opening it for reading would block
      {"/dev/null", true},
      {path("sub"), false},
      {path("dangling"), false},
      {path("missing"), false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(os::FILEEXISTS(c.path), c.exists) << c.path;
  // Access rights do not hold the superuser back.
  EXPECT_EQ(os::FILEEXISTS(path("locked")), geteuid() == 0);
}

TEST_F(MixedFolder, DeletionRemovesFilesLinksAndPipesButNotFolders) {
  EXPECT_TRUE(os::FILEDELETE(path("data.txt")));
  EXPECT_FALSE(exists("data.txt"));
  // The link has no target, so success here means that the link itself was removed.
  EXPECT_TRUE(os::FILEDELETE(path("dangling")));
  EXPECT_FALSE(exists("dangling"));
  EXPECT_TRUE(os::FILEDELETE(path("pipe")));
  EXPECT_FALSE(exists("pipe"));
  EXPECT_FALSE(os::FILEDELETE(path("sub")));
  EXPECT_TRUE(exists("sub"));
  EXPECT_FALSE(os::FILEDELETE(path("missing")));
  EXPECT_FALSE(os::FILEDELETE(""));
}

// The folder sub is empty, so its contents are no reason for the refusal. Asking for a link
// creates nothing and reports nothing.
TEST_F(MixedFolder, FolderRemovalAndLinksAreNotOffered) {
  EXPECT_FALSE(os::REMOVEDIRECTORY(path("sub")));
  EXPECT_TRUE(exists("sub"));
  os::CREATESYMBOLICLINK(path("data.txt"), path("link"));
  EXPECT_FALSE(exists("link"));
}

TEST_F(ScratchFolder, RecursiveMkdirCreatesEveryFolderAlongThePath) {
  os::RECURSIVEMKDIR(path("a/bc/d"));
  EXPECT_TRUE(fs::is_directory(path("a/bc/d")));
  os::RECURSIVEMKDIR(path("a/bc/e/"));
  EXPECT_TRUE(fs::is_directory(path("a/bc/e")));
  // A doubled slash counts as one, so no folder with an empty name is attempted between a and x.
  os::RECURSIVEMKDIR(path("a//x"));
  EXPECT_TRUE(fs::is_directory(path("a/x")));
  os::RECURSIVEMKDIR(path("a/bc/d"));  // all there already
  EXPECT_TRUE(fs::is_directory(path("a/bc/d")));

  write_file("file", "");
  os::RECURSIVEMKDIR(path("file/below"));
  EXPECT_FALSE(fs::exists(path("file/below"))) << "a file in the way stops it quietly";
  // An empty path has nothing to check afterwards; the call only has to return.
  os::RECURSIVEMKDIR("");
}

TEST_F(ScratchFolder, RecursiveMkdirCreatesTheLastFolderOfAFullLengthPath) {
  std::string full = root + "/" + std::string(100, 'p') + "/";
  // The last name fills the path up to exactly 255 characters, the limit of a short string. No
  // slash follows it and none could be added, so the last folder must be created without one.
  full += std::string(255 - full.size(), 'q');
  ASSERT_EQ(full.size(), 255u);
  os::RECURSIVEMKDIR(full);
  EXPECT_TRUE(fs::is_directory(full));
}

TEST(PackedTime, FieldsSitInTheirBits) {
  // Worked out: the year 23 shifted by 25, month 7 by 21 and day 15 by 16 give 0x2EEF in the upper
  // half. Hour 10 shifted by 11, minute 20 by 5 and 31 / 2 = 15 give 0x528F in the lower.
  EXPECT_EQ(packed(2003, 7, 15, 10, 20, 31), 0x2EEF528Fu);
  EXPECT_EQ(packed(1980, 1, 1, 0, 0, 0), 0x00210000u);
  EXPECT_EQ(packed(2107, 12, 31, 23, 59, 58), 0xFF9FBF7Du);
  // Month 16 needs a fifth bit, which is the lowest bit of the year, so it carries over into 1981.
  EXPECT_EQ(packed(1980, 16, 0, 0, 0, 0), packed(1981, 0, 0, 0, 0, 0)) << "fields are not masked";
}

TEST(PackedTime, UnpackingMasksEachFieldAndDoublesTheSeconds) {
  struct Case {
    uint32_t packed;
    os::TDATETIME dt;
  };
  // Unpacking does not check that the result is a real date: 0 gives month 0 and day 0 of 1980,
  // and all bits set give each field its largest value, with 31 doubled to 62 seconds.
  const Case cases[] = {
      {packed(2003, 7, 15, 10, 20, 31), {2003, 7, 15, 10, 20, 30}},
      {packed(2024, 2, 29, 23, 59, 59), {2024, 2, 29, 23, 59, 58}},
      {0, {1980, 0, 0, 0, 0, 0}},
      {0xFFFFFFFFu, {2107, 15, 31, 31, 63, 62}},
  };
  for (const Case& c : cases) {
    os::TDATETIME dt;
    os::UNPACKTIME(c.packed, dt);
    EXPECT_EQ(dt.DTYEAR, c.dt.DTYEAR) << std::hex << c.packed;
    EXPECT_EQ(dt.DTMONTH, c.dt.DTMONTH) << std::hex << c.packed;
    EXPECT_EQ(dt.DTDAY, c.dt.DTDAY) << std::hex << c.packed;
    EXPECT_EQ(dt.DTHOUR, c.dt.DTHOUR) << std::hex << c.packed;
    EXPECT_EQ(dt.DTMINUTE, c.dt.DTMINUTE) << std::hex << c.packed;
    EXPECT_EQ(dt.DTSECOND, c.dt.DTSECOND) << std::hex << c.packed;
  }
}

}  // namespace

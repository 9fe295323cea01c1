// System services: the message box's safety and fallbacks, the stand-in
// alert program, system information and the debug log.
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <fstream>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "os/internal.h"
#include "os/os.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

// Sets or unsets one environment variable while alive.
class EnvVar {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object, as string literals
  // do. The value is copied, because a later setenv may overwrite what getenv returned.
  explicit EnvVar(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvVar() {
    // The optional tells a variable that was unset from one that was set to an empty string, so
    // each comes back as it was.
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  void set(const std::string& value) { setenv(name_, value.c_str(), 1); }
  void unset() { unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Points MYPATH somewhere else while alive.
class ProgramFolder {
 public:
  // The member initialiser runs before the body, so the old path is saved before the new one
  // replaces it.
  explicit ProgramFolder(const std::string& path) : old_(os::MYPATH) { os::MYPATH = path; }
  ~ProgramFolder() { os::MYPATH = old_; }

 private:
  os::SHORTSTRING old_;
};

// Works in another folder while alive.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& path) {
    char buffer[4096];
    // If the current folder cannot be read, the destructor goes to the root folder instead.
    old_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
    // A constructor cannot use the ASSERT macros, which return from the function. This marks the
    // test as failed, but the test goes on in the old folder.
    if (chdir(path.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path;
  }
  ~WorkingFolder() { [[maybe_unused]] const int ignored = chdir(old_.c_str()); }

 private:
  std::string old_;
};

// Collects what the calling code writes to standard output.
template <class F> std::string captured_stdout(F&& f) {
  TempFolder dir;
  const std::string path = dir.file("stdout");
  // Text already buffered would otherwise be written after the switch and land in the captured
  // file.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  std::FILE* sink = std::fopen(path.c_str(), "w");
  // The switch is made on the descriptor and not on the stream, so output from programs that the
  // code starts is captured as well.
  dup2(fileno(sink), STDOUT_FILENO);
  f();
  // Writes out what the call left in the buffer while the descriptor still points to the file;
  // after the next line it would go to the real output.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::fclose(sink);
  // The file is read after the sink is closed and before the temporary folder goes out of scope.
  return read_file(path);
}

// A fake alert that records its arguments, separated by NUL bytes, in `log`.
void install_fake_alert(const std::string& folder, const std::string& log) {
  // Each argument ends with a 0 byte, which no argument can contain, so blanks and line breaks
  // inside one survive. The redirection empties the log first, so it holds the last run only. The
  // log's path stands in single quotes in the script and must not contain one itself.
  write_file(folder + "/alert",
             "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\000' \"$a\"; done > '" + log + "'\n", true);
}

std::vector<std::string> recorded(const std::string& log) {
  std::vector<std::string> args;
  const std::string text = read_file(log);
  // Each piece runs from start up to the next 0 byte, so --warning and hello, each followed by a
  // 0, give two entries. An empty argument still counts as one, bytes after the last 0 are left
  // out, and an empty log gives an empty list.
  size_t start = 0;
  for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
    args.push_back(text.substr(start, end - start));
  return args;
}

// PATH holds only the given folder (plus the system's, for /bin/sh).
class OnlyOnPath {
 public:
  // The folder comes first, so a fake alert in it is found before any alert that the system
  // folders may hold. The member restores the old PATH when this object ends.
  explicit OnlyOnPath(const std::string& folder) : path_("PATH") { path_.set(folder + ":/usr/bin:/bin"); }

 private:
  EnvVar path_;
};

TEST(MessageBox, HostileTextReachesAlertAsOneLiteralArgument) {
  TempFolder fake, marks, program;
  install_fake_alert(fake.path(), fake.file("args"));
  OnlyOnPath path(fake.path());
  ProgramFolder mine(program.path());  // no alert next to the program
  const std::string m = marks.path();
  // Each text alone would run its command if it ever reached a shell.
  const std::string texts[] = {
      "$(touch " + m + "/a)",
      "`touch " + m + "/b`",
      "x; touch " + m + "/c",
      "it's", "x'; touch " + m + "/d; '",
      "\"; touch " + m + "/e; \"",
      "-n | touch " + m + "/f &",
      "-e \"$(touch " + m + "/g)\" 'q' `x`; y",
  };
  // Both boxes go through the same texts, since each passes its own appearance option along with
  // the text.
  const struct {
    void (*show)(const os::SHORTSTRING&);
    const char* appearance;
  } boxes[] = {{os::MESSAGEBOX, "--warning"}, {os::MESSAGEBOXERROR, "--stop"}};
  for (const auto& box : boxes)
    for (const auto& text : texts) {
      // Makes sure that no text is longer than 255 characters, so the comparison below is with the
      // whole text and not with a shortened one.
      ASSERT_LE(text.size(), 255u);
      const std::string out = captured_stdout([&] { box.show(text); });
      EXPECT_EQ(out, "") << "the box was shown, nothing falls back";
      // The exact list also catches a text split at its blanks, which would add entries, and one
      // that was quoted or escaped on the way.
      EXPECT_EQ(recorded(fake.file("args")), (std::vector<std::string>{box.appearance, text}));
    }
  for (const char* mark : {"a", "b", "c", "d", "e", "f", "g"})
    EXPECT_FALSE(file_exists(marks.file(mark))) << "the text ran a command: " << mark;
}

TEST(MessageBox, CarriageReturnsAreLeftOut) {
  TempFolder fake, program;
  install_fake_alert(fake.path(), fake.file("args"));
  OnlyOnPath path(fake.path());
  ProgramFolder mine(program.path());
  // One carriage return stands before a line feed and one ends the text. Both must go, while the
  // line feed between the words stays.
  os::MESSAGEBOX("first\r\nsecond\r");
  EXPECT_EQ(recorded(fake.file("args")), (std::vector<std::string>{"--warning", "first\nsecond"}));
}

TEST(MessageBox, TheAlertNextToTheProgramComesBeforePath) {
  TempFolder beside, onpath;
  install_fake_alert(beside.path(), beside.file("args"));
  install_fake_alert(onpath.path(), onpath.file("args"));
  OnlyOnPath path(onpath.path());
  // Both fakes would work if they were run, so only the order of the search decides which of the
  // two logs gets written.
  ProgramFolder mine(beside.path());
  os::MESSAGEBOX("hello");
  EXPECT_EQ(recorded(beside.file("args")), (std::vector<std::string>{"--warning", "hello"}));
  EXPECT_FALSE(file_exists(onpath.file("args")));
}

TEST(MessageBox, WithNoProgramFolderTheCurrentFolderIsNotSearched) {
  TempFolder here, onpath;
  install_fake_alert(here.path(), here.file("args"));
  install_fake_alert(onpath.path(), onpath.file("args"));
  OnlyOnPath path(onpath.path());
  ProgramFolder mine("");
  // Declared after the temporary folders and so destroyed before them: the process has left the
  // folder by the time it is removed.
  WorkingFolder cwd(here.path());
  os::MESSAGEBOX("hello");
  EXPECT_FALSE(file_exists(here.file("args"))) << "an alert planted in the current folder ran";
  EXPECT_EQ(recorded(onpath.file("args")), (std::vector<std::string>{"--warning", "hello"}));
}

TEST(MessageBox, ARelativeProgramFolderIsTakenFromTheStartFolder) {
  TempFolder start, later, onpath;
  // Three alerts with a log each, so a wrong choice shows up as the log of the folder that was
  // wrongly used.
  install_fake_alert(start.path(), start.file("args"));
  install_fake_alert(later.path(), later.file("args"));
  install_fake_alert(onpath.path(), onpath.file("args"));
  OnlyOnPath path(onpath.path());
  ProgramFolder mine(".");  // started as ./vtest
  const std::string saved = os::detail::STARTFOLDER();
  // STARTFOLDER gives a reference, so the assignment changes the stored folder itself. It is put
  // back by hand straight after the call, before any check.
  os::detail::STARTFOLDER() = start.path();
  WorkingFolder cwd(later.path());  // the program has since changed folder
  os::MESSAGEBOX("hello");
  os::detail::STARTFOLDER() = saved;
  EXPECT_EQ(recorded(start.file("args")), (std::vector<std::string>{"--warning", "hello"}));
  EXPECT_FALSE(file_exists(later.file("args"))) << "the alert of the folder now current ran";
  EXPECT_FALSE(file_exists(onpath.file("args")));
}

TEST(MessageBox, WithoutAnAlertTheTextGoesToStandardOutputAsGiven) {
  TempFolder empty;
  EnvVar path("PATH");
  // Unlike the tests with a fake alert, this one leaves the system folders off PATH, so an alert
  // installed on the machine cannot be found either.
  path.set(empty.path());
  ProgramFolder mine(empty.path());
  // The carriage return stays here, although the alert program would have been given the text
  // without it, and one line feed is added at the end.
  EXPECT_EQ(captured_stdout([] { os::MESSAGEBOX("no box\r\nhere"); }), "no box\r\nhere\n");
  EXPECT_EQ(captured_stdout([] { os::MESSAGEBOXERROR("$(x)"); }), "$(x)\n");
}

TEST(MessageBox, QueriesWriteOneLineAndWaitForNothing) {
  EXPECT_EQ(captured_stdout([] { os::MESSAGEBOXQUERY("Delete", "all files?"); }), "Delete: all files?\n");
  EXPECT_EQ(captured_stdout([] { os::MESSAGEBOXQUERYWARN("Warn", "x"); }), "Warn: x\n");
}

// Without a display, and with one no server answers on (the box cannot
// open): the text on standard error, at once.
TEST(AlertProgram, WithoutADisplayWritesTheTextLiterallyToStandardError) {
  IsolatedEnvironment isolation;
  ProcessOptions options;
  options.environment = isolation.environment();
  // A driver named in this variable, such as SDL's dummy one, could let the video part start
  // without any display, and the fallback under test would not be reached.
  options.environment.erase("SDL_VIDEODRIVER");
  // The last text is itself a valid option. Standing after the appearance it must be taken as the
  // text, and not as a second option.
  const std::string texts[] = {"-n --stop", "it's $(rm -rf x) `y`; z \"q\"", "--warning"};
  for (const char* display : {"", ":65432"}) {
    // The empty entry stands for no display at all, so the variable is removed instead of being
    // set to an empty string.
    if (*display) options.environment["DISPLAY"] = display;
    else options.environment.erase("DISPLAY");
    for (const char* appearance : {"--warning", "--stop"})
      for (const auto& text : texts) {
        const Finished f = run_program(MOVRALA_ALERT, {MOVRALA_ALERT, appearance, text}, options);
        EXPECT_EQ(f.status, 0) << text;
        // One side has to be a std::string; two plain char pointers would compare by address and
        // not by content.
        const std::string title = appearance == std::string("--stop") ? "Error: " : "Warning: ";
        // Searched for instead of compared whole, so other messages on standard error, such as
        // those of a library failing to reach the display, do not fail the test.
        EXPECT_NE(f.errors.find(title + text + "\n"), std::string::npos) << display << ": " << f.errors;
        EXPECT_EQ(f.output, "");
      }
  }
}

TEST(AlertProgram, RefusesOtherOptionsAndMissingText) {
  IsolatedEnvironment isolation;
  ProcessOptions options;
  options.environment = isolation.environment();
  options.environment.erase("DISPLAY");
  // The first word is the program's own name, so the second row has an option but no text. The
  // others have an unknown option, the two in the wrong order, and one text too many.
  const std::vector<std::string> wrong[] = {{"alert"}, {"alert", "--warning"}, {"alert", "--info", "text"},
                                            {"alert", "text", "--warning"}, {"alert", "--stop", "a", "b"}};
  for (const auto& argv : wrong) {
    const Finished f = run_program(MOVRALA_ALERT, argv, options);
    EXPECT_EQ(f.status, 2) << argv.size() << " arguments";
    EXPECT_NE(f.errors.find("usage"), std::string::npos);
  }
}

TEST(SystemInfo, SystemFoldersHangOffHome) {
  EnvVar home("HOME");
  // Filled with x beforehand, so that an empty result shows the routine wrote to the argument and
  // did not just leave it alone.
  os::SHORTSTRING desktop = "x", second = "x", documents = "x", pictures = "x";
  // With HOME unset the prefix is empty, so the folders come out as /Desktop and the like, at the
  // root.
  home.unset();
  os::GETSYSTEMDIRS(desktop, second, documents, pictures);
  EXPECT_EQ(desktop.str(), "/Desktop");
  EXPECT_EQ(second.str(), "");
  EXPECT_EQ(documents.str(), "/Documents");
  EXPECT_EQ(pictures.str(), "/Pictures");
  EXPECT_EQ(os::GETUSERDIR().str(), "");
  home.set("/home/ada");
  os::GETSYSTEMDIRS(desktop, second, documents, pictures);
  EXPECT_EQ(desktop.str(), "/home/ada/Desktop");
  EXPECT_EQ(pictures.str(), "/home/ada/Pictures");
  EXPECT_EQ(os::GETUSERDIR().str(), "/home/ada");
}

// The version is the kernel's, whatever the environment says; the user
// comes from the environment.
TEST(SystemInfo, VersionIsTheKernelsAndTheUserComesFromTheEnvironment) {
  EnvVar machtype("MACHTYPE"), user("USER");
  struct utsname u {};
  ASSERT_EQ(uname(&u), 0);
  const std::string kernel = std::string(u.sysname) + " " + u.release;
  // The value looks like system information but differs from the kernel's text. The version must
  // be the same with it set here and with it unset further down.
  machtype.set("x86_64-pc-linux-gnu");
  user.set("ada");
  EXPECT_EQ(os::GETOSVERSION().str(), kernel);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // version begins with the word Linux.
  EXPECT_EQ(os::GETOSVERSION().str().rfind("Linux ", 0), 0u);
  EXPECT_EQ(os::GETUSERNAME().str(), "ada");
  machtype.unset();
  user.unset();
  EXPECT_EQ(os::GETOSVERSION().str(), kernel);
  EXPECT_EQ(os::GETUSERNAME().str(), "");
}

// The user's folders: where user-dirs.dirs puts them (under $HOME or at an
// absolute path, in XDG_CONFIG_HOME when set), else the usual ones in HOME;
// only those that exist, none switched off (set to HOME itself).
TEST(Places, UserFoldersFollowTheXdgSettings) {
  testsupport::TempFolder scratch;
  const std::string home = scratch.path() + "/home", elsewhere = scratch.path() + "/elsewhere";
  for (const std::string& f : {home + "/.config", home + "/Bureau", home + "/Downloads", home + "/Music",
                               elsewhere + "/Bilder", scratch.path() + "/conf"})
    std::filesystem::create_directories(f);
  // Desktop moves to Bureau and Pictures to an absolute path. Music is set to HOME itself and so
  // is off, although a Music folder exists. Videos points to Films, which was not created, so it
  // is left out. Downloads has no line and falls back to the usual folder.
  testsupport::write_file(home + "/.config/user-dirs.dirs",
                          "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n  # a comment\nXDG_MUSIC_DIR=\"$HOME\"\n"
                          "XDG_PICTURES_DIR=\"" + elsewhere + "/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Films\"\n");
  EnvVar h("HOME"), config("XDG_CONFIG_HOME");
  h.set(home.c_str());
  config.unset();
  std::vector<std::string> got;
  for (const os::TPLACE& p : os::GETUSERFOLDERS()) got.push_back(p.NAME.str() + "=" + p.PATH.str());
  EXPECT_EQ(got, (std::vector<std::string>{"Desktop=" + home + "/Bureau", "Downloads=" + home + "/Downloads",
                                           "Pictures=" + elsewhere + "/Bilder"}));
  config.set((scratch.path() + "/conf").c_str());  // no settings there: the usual folders
  got.clear();
  for (const os::TPLACE& p : os::GETUSERFOLDERS()) got.push_back(p.NAME.str());
  // Without settings the usual names apply. HOME holds Downloads and Music but no Desktop or
  // Pictures, since Bureau and Bilder were known only through the settings file.
  EXPECT_EQ(got, (std::vector<std::string>{"Downloads", "Music"}));
  h.unset();
  EXPECT_TRUE(os::GETUSERFOLDERS().empty());
}

// Which lines of a mounts table are volumes, of what kind, with their
// escapes undone; bind mounts of a device count once.
TEST(Places, TheMountsTableGivesTheVolumesOfRealDevices) {
  // The backslash is doubled for C++, so the table holds \040, the octal escape for a blank.
  // /dev/vda1 appears twice and keeps its first mount, the squashfs loop device is left out, and
  // the portal counts although its name is no /dev/ path. The last line has too few fields.
  const char* table =
      "proc /proc proc rw 0 0\nsysfs /sys sysfs rw 0 0\ntmpfs /run tmpfs rw 0 0\ndevtmpfs /dev devtmpfs rw 0 0\n"
      "overlay / overlay rw 0 0\ncgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n/dev/vda1 / ext4 rw 0 0\n"
      "/dev/vda1 /srv/bound ext4 rw 0 0\n/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
      "/dev/sdb1 /media/ada/MY\\040STICK vfat rw 0 0\n/dev/sr0 /mnt/cd iso9660 ro 0 0\n"
      "server:/export /mnt/share nfs4 rw 0 0\nportal /run/media/ada/phone fuse.portal rw 0 0\n"
      "/dev/vdb /home ext4 rw 0 0\nbroken line\n";
  struct Expected {
    std::string device, point;
    int32_t kind;
  };
  const Expected expected[] = {
      {"/dev/vda1", "/", os::DRIVE_FIXED},
      {"/dev/sdb1", "/media/ada/MY STICK", os::DRIVE_REMOVABLE},
      {"/dev/sr0", "/mnt/cd", os::DRIVE_CDROM},
      {"server:/export", "/mnt/share", os::DRIVE_REMOTE},
      {"portal", "/run/media/ada/phone", os::DRIVE_REMOVABLE},
      {"/dev/vdb", "/home", os::DRIVE_FIXED},
  };
  const std::vector<os::TVOLUME> v = os::READVOLUMES(table);
  // Must stop on a mismatch, since the loop uses the same index for both lists and could run past
  // the end of the expected one.
  ASSERT_EQ(v.size(), std::size(expected));
  for (size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(expected[i].point);
    EXPECT_EQ(v[i].DEVICE, expected[i].device);
    EXPECT_EQ(v[i].MOUNTPOINT, expected[i].point);
    EXPECT_EQ(v[i].KIND, expected[i].kind);
  }
  // A device's file bound first (a container's /etc/hosts) leaves its
  // folder mount as the volume.
  const std::vector<os::TVOLUME> bound = os::READVOLUMES(
      "/dev/sda1 /etc/hosts ext4 rw 0 0\n/dev/sda1 /data ext4 rw 0 0\n",
      [](const std::string& point) { return point != "/etc/hosts"; });
  // The function passed in says which mount points are folders. It refuses /etc/hosts, so that
  // line must not use up /dev/sda1's one entry, and the later /data line gets it.
  ASSERT_EQ(bound.size(), 1u);
  EXPECT_EQ(bound[0].MOUNTPOINT, "/data");
}

// The machine's own mounts, read as the drive routines read them: every
// drive is a real device's mounted folder, of a known kind, with the size
// statvfs gives; past the last drive there is nothing.
TEST(Places, TheDrivesAreTheMachinesMountedVolumes) {
  const std::vector<os::TVOLUME> volumes = os::GETVOLUMES();
  const uint32_t drives = os::GETDRIVES();
  // The drives are a bit mask with one bit per volume. Together with the check of bit i in the
  // loop, the equal count means that exactly the lowest bits are set: three volumes give binary
  // 111.
  EXPECT_EQ(static_cast<size_t>(std::popcount(drives)), volumes.size());
  for (int32_t i = 0; i < static_cast<int32_t>(volumes.size()); ++i) {
    SCOPED_TRACE(volumes[i].MOUNTPOINT);
    EXPECT_TRUE(drives & (uint32_t{1} << i));
    EXPECT_EQ(os::GETVOLUMENAME(i).str(), volumes[i].MOUNTPOINT);
    EXPECT_TRUE(std::filesystem::is_directory(volumes[i].MOUNTPOINT));
    for (const char* pseudo : {"proc", "sysfs", "tmpfs", "devtmpfs", "overlay", "cgroup", "cgroup2"})
      EXPECT_NE(volumes[i].TYPE, pseudo);
    struct statvfs s {};
    ASSERT_EQ(statvfs(volumes[i].MOUNTPOINT.c_str(), &s), 0);
    // statvfs counts blocks in units of f_frsize. Both factors are widened before they are
    // multiplied, so the product is worked out in 64 bits.
    EXPECT_EQ(os::GETVOLUMESIZE(i), static_cast<int64_t>(s.f_blocks) * static_cast<int64_t>(s.f_frsize));
    EXPECT_NE(os::GETDRIVETYPE(i), os::DRIVE_UNKNOWN);
  }
  // Drives count from 0, so the number of volumes is the first index without one.
  const auto past = static_cast<int32_t>(volumes.size());
  EXPECT_EQ(os::GETVOLUMENAME(past).str(), "");
  EXPECT_EQ(os::GETVOLUMESIZE(past), 0);
  EXPECT_EQ(os::GETDRIVETYPE(past), os::DRIVE_UNKNOWN);
  EXPECT_EQ(os::GETVOLUMENAME(-1).str(), "");
  // The root of this machine is one of them when it is a real device's.
  std::ifstream mounts("/proc/self/mounts");
  // The two extractions take the first two fields and getline takes the rest of the line, so each
  // round starts at the next line's device.
  for (std::string device, point, rest; mounts >> device >> point && std::getline(mounts, rest);)
    if (point == "/" && device.rfind("/dev/", 0) == 0) {
      // Checked only where the root is mounted from a /dev/ path; with an overlay as root, as in
      // many containers, nothing is asked here.
      EXPECT_EQ(os::GETVOLUMENAME(0).str(), "/");
    }
}

TEST(SystemInfo, FixedAnswers) {
  EXPECT_EQ(os::GETTEMPPATH().str(), "/tmp");
  EXPECT_EQ(os::GETSYSTEMPATH().str(), "/");
  EXPECT_EQ(os::GETWINDOWMANAGER().str(), "Be");
  // Starting at 7, the values add up to 0 only if the routine really wrote to them.
  int32_t w = 7, h = 7, bpp = 7;
  os::GETRESOLUTION(w, h, bpp);
  EXPECT_EQ(w + h + bpp, 0) << "the desktop size is not known here";
}

class DebugLog : public ::testing::Test {
 protected:
  // DEBUGGED tells whether the log was already begun in this run. Setting it to 0 makes the next
  // DEBUGLOG call count as the first, and resetting it afterwards keeps one test from affecting
  // the next.
  void SetUp() override { os::DEBUGGED = 0; }
  void TearDown() override { os::DEBUGGED = 0; }
};

TEST_F(DebugLog, TheFirstCallOfARunEmptiesTheLogLaterCallsAppend) {
  TempFolder dir;
  ProgramFolder mine(dir.path());
  write_file(dir.file(".debuglog"), "left\nfrom\nbefore\n");
  os::DEBUGLOG("one");
  os::DEBUGLOG("two");
  EXPECT_EQ(read_file(dir.file(".debuglog")), "one\ntwo\n");
  // Written after the file was read once, which shows that appending goes on beyond the second
  // call.
  os::DEBUGLOG("three");
  EXPECT_EQ(read_file(dir.file(".debuglog")), "one\ntwo\nthree\n");
}

TEST_F(DebugLog, WithNoProgramFolderTheLogIsInTheCurrentFolder) {
  TempFolder dir;
  // The machine may already have such a file at its root, so the test compares before and after
  // instead of demanding that there is none.
  const bool root_log_before = file_exists("/.debuglog");
  ProgramFolder mine("");
  WorkingFolder cwd(dir.path());
  os::DEBUGLOG("here");
  EXPECT_EQ(read_file(dir.file(".debuglog")), "here\n");
  EXPECT_EQ(file_exists("/.debuglog"), root_log_before) << "nothing is written at the file-system root";
}

TEST_F(DebugLog, AnUnwritableLogIsIgnored) {
  ProgramFolder mine("/nonexistent/folder");
  os::DEBUGLOG("lost");
  // The flag is set although the log could not be written, so the failed call still counts as the
  // first of the run.
  EXPECT_EQ(os::DEBUGGED, 1);
}

}  // namespace

// System services: the message box's safety and fallbacks, the stand-in
// alert program, system information and the debug log.
#include <gtest/gtest.h>
#include <unistd.h>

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
  explicit EnvVar(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvVar() {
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
    old_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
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
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  std::FILE* sink = std::fopen(path.c_str(), "w");
  dup2(fileno(sink), STDOUT_FILENO);
  f();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::fclose(sink);
  return read_file(path);
}

// A fake alert that records its arguments, separated by NUL bytes, in `log`.
void install_fake_alert(const std::string& folder, const std::string& log) {
  write_file(folder + "/alert",
             "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\000' \"$a\"; done > '" + log + "'\n", true);
}

std::vector<std::string> recorded(const std::string& log) {
  std::vector<std::string> args;
  const std::string text = read_file(log);
  size_t start = 0;
  for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
    args.push_back(text.substr(start, end - start));
  return args;
}

// PATH holds only the given folder (plus the system's, for /bin/sh).
class OnlyOnPath {
 public:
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
  const struct {
    void (*show)(const os::SHORTSTRING&);
    const char* appearance;
  } boxes[] = {{os::MESSAGEBOX, "--warning"}, {os::MESSAGEBOXERROR, "--stop"}};
  for (const auto& box : boxes)
    for (const auto& text : texts) {
      ASSERT_LE(text.size(), 255u);
      const std::string out = captured_stdout([&] { box.show(text); });
      EXPECT_EQ(out, "") << "the box was shown, nothing falls back";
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
  os::MESSAGEBOX("first\r\nsecond\r");
  EXPECT_EQ(recorded(fake.file("args")), (std::vector<std::string>{"--warning", "first\nsecond"}));
}

TEST(MessageBox, TheAlertNextToTheProgramComesBeforePath) {
  TempFolder beside, onpath;
  install_fake_alert(beside.path(), beside.file("args"));
  install_fake_alert(onpath.path(), onpath.file("args"));
  OnlyOnPath path(onpath.path());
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
  WorkingFolder cwd(here.path());
  os::MESSAGEBOX("hello");
  EXPECT_FALSE(file_exists(here.file("args"))) << "an alert planted in the current folder ran";
  EXPECT_EQ(recorded(onpath.file("args")), (std::vector<std::string>{"--warning", "hello"}));
}

TEST(MessageBox, ARelativeProgramFolderIsTakenFromTheStartFolder) {
  TempFolder start, later, onpath;
  install_fake_alert(start.path(), start.file("args"));
  install_fake_alert(later.path(), later.file("args"));
  install_fake_alert(onpath.path(), onpath.file("args"));
  OnlyOnPath path(onpath.path());
  ProgramFolder mine(".");  // started as ./vtest
  const std::string saved = os::detail::STARTFOLDER();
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
  path.set(empty.path());
  ProgramFolder mine(empty.path());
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
  options.environment.erase("SDL_VIDEODRIVER");
  const std::string texts[] = {"-n --stop", "it's $(rm -rf x) `y`; z \"q\"", "--warning"};
  for (const char* display : {"", ":65432"}) {
    if (*display) options.environment["DISPLAY"] = display;
    else options.environment.erase("DISPLAY");
    for (const char* appearance : {"--warning", "--stop"})
      for (const auto& text : texts) {
        const Finished f = run_program(MOVRALA_ALERT, {MOVRALA_ALERT, appearance, text}, options);
        EXPECT_EQ(f.status, 0) << text;
        const std::string title = appearance == std::string("--stop") ? "Error: " : "Warning: ";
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
  os::SHORTSTRING desktop = "x", second = "x", documents = "x", pictures = "x";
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

TEST(SystemInfo, VersionAndUserComeFromTheEnvironment) {
  EnvVar machtype("MACHTYPE"), user("USER");
  machtype.set("x86_64-pc-linux-gnu");
  user.set("ada");
  EXPECT_EQ(os::GETOSVERSION().str(), "BeOS x86_64-pc-linux-gnu");
  EXPECT_EQ(os::GETUSERNAME().str(), "ada");
  machtype.unset();
  user.unset();
  EXPECT_EQ(os::GETOSVERSION().str(), "BeOS ");
  EXPECT_EQ(os::GETUSERNAME().str(), "");
}

TEST(SystemInfo, FixedAnswers) {
  EXPECT_EQ(os::GETTEMPPATH().str(), "/tmp");
  EXPECT_EQ(os::GETSYSTEMPATH().str(), "/");
  EXPECT_EQ(os::GETWINDOWMANAGER().str(), "Be");
  int32_t w = 7, h = 7, bpp = 7;
  os::GETRESOLUTION(w, h, bpp);
  EXPECT_EQ(w + h + bpp, 0) << "the desktop size is not known here";
}

class DebugLog : public ::testing::Test {
 protected:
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
  os::DEBUGLOG("three");
  EXPECT_EQ(read_file(dir.file(".debuglog")), "one\ntwo\nthree\n");
}

TEST_F(DebugLog, WithNoProgramFolderTheLogIsInTheCurrentFolder) {
  TempFolder dir;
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
  EXPECT_EQ(os::DEBUGGED, 1);
}

}  // namespace

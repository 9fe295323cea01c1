// Without a display every program says so and ends at once: no window drawn
// as text art on standard output, no wait for keys there. Once with DISPLAY
// unset, once with DISPLAY naming a server that does not exist.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// A display number no server answers on: neither its socket nor its lock exists.
std::string absent_display() {
  struct stat st;
  for (int n = 917;; ++n) {
    const std::string id = std::to_string(n);
    if (::stat(("/tmp/.X11-unix/X" + id).c_str(), &st) != 0 && ::stat(("/tmp/.X" + id + "-lock").c_str(), &st) != 0)
      return ":" + id;
  }
}

struct Program {
  const char* name;
  std::vector<std::string> args;
  std::string input;
};

TEST(NoDisplay, EveryProgramSaysItCannotOpenTheDisplayAndEndsAtOnce) {
  const std::string folder = program_folder();
  const Program programs[] = {
      {"movdialog", {"--entry", "--text=Name?"}, ""},
      {"movdialog", {"--info", "--text=x"}, ""},
      {"vtest", {}, "320\n200\n"},
      {"demo", {}, ""},
      {"hello", {}, ""},
  };
  for (const bool unset : {true, false}) {
    IsolatedEnvironment isolation;
    ProcessOptions options;
    options.environment = isolation.environment();
    options.environment.erase("SDL_VIDEODRIVER");
    if (unset) options.environment.erase("DISPLAY");
    else options.environment["DISPLAY"] = absent_display();
    for (const Program& p : programs) {
      SCOPED_TRACE(std::string(p.name) + (unset ? ", DISPLAY unset" : ", DISPLAY " + options.environment["DISPLAY"]));
      options.input = p.input;
      std::vector<std::string> argv{folder + "/" + p.name};
      argv.insert(argv.end(), p.args.begin(), p.args.end());
      const Finished f = run_program(argv[0], argv, options, 10000ms);
      ASSERT_TRUE(f.status) << "still running after 10 s; " << f.output.size() << " bytes on standard output";
      EXPECT_NE(*f.status, 0);
      if (std::string(p.name) == "movdialog") {
        EXPECT_EQ(*f.status, 255);
        EXPECT_EQ(f.output, "");
      }
      EXPECT_EQ(f.output.find('\x1b'), std::string::npos) << "escape codes on standard output";
      EXPECT_LT(f.output.size(), 400u) << f.output;
      EXPECT_NE(f.errors.find("cannot open display"), std::string::npos) << f.errors;
    }
  }
}

// A server that goes away under a running program ends it, with the status
// Xlib gives a lost connection, and at once: nothing may stay behind busy
// (the compatibility library's exit handlers wait forever on the dead
// connection unless the lost connection ends the program itself).
TEST(LostDisplay, EveryProgramEndsWhenItsServerGoes) {
  const std::string folder = program_folder();
  struct Shown {
    const char* name;
    std::vector<std::string> args;
    const char* caption;
  };
  const Shown programs[] = {
      {"movdialog", {"--info", "--text=x", "--title=Goes away"}, "Goes away"},
      {"demo", {}, "Movrala Demo"},
  };
  for (const Shown& p : programs) {
    SCOPED_TRACE(p.name);
    auto server = std::make_unique<XServer>();
    ProcessOptions options;
    options.environment = server->environment();
    std::vector<std::string> argv{folder + "/" + p.name};
    argv.insert(argv.end(), p.args.begin(), p.args.end());
    Process program(argv[0], argv, options);
    ASSERT_TRUE(server->wait_for_window(p.caption, 10000ms)) << program.errors();
    server.reset();
    const auto status = program.wait_exit(10000ms);
    ASSERT_TRUE(status) << "still running 10 s after its server went";
    EXPECT_EQ(*status, 1) << program.errors();
  }
}

}  // namespace

// The programs' failure paths under LeakSanitizer (in the sanitizer build):
// every way out closes the display, so nothing of the X library is left
// behind. Skipped in other builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class Leaks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!MOVRALA_SANITIZED) GTEST_SKIP() << "the programs are not built with the sanitizers";
    server_ = std::make_unique<XServer>();
    // The isolated environment adds the X library's suppressions.
    options.environment = server().environment();
    options.environment["ASAN_OPTIONS"] += ":detect_leaks=1:abort_on_error=1";
  }
  void expect_clean(const std::string& errors) {
    EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors;
  }
  const XServer& server() const { return *server_; }
  std::unique_ptr<XServer> server_;
  ProcessOptions options;
};

TEST_F(Leaks, AMalformedTitleIsShownAndLeavesNothing) {
  Process dialog(program_folder() + "/movdialog", {program_folder() + "/movdialog", "--info", "--text=x",
                                                   "--title=t\xff\xfe"}, options);
  // Its bad bytes go to the window manager as their Latin-1 characters.
  const auto window = server().wait_for_window("t.*", 15000ms);
  ASSERT_TRUE(window) << "the title is shown with its malformed bytes; " << dialog.errors();
  ASSERT_TRUE(wait_idle(dialog));
  server().tool({"xdotool", "mousemove", "--window", std::to_string(*window), "10", "10", "key", "Return"});
  EXPECT_EQ(dialog.wait_exit(10000ms), 0) << dialog.errors();
  expect_clean(dialog.errors());
}

// vtest copied alone into a folder: no alert beside it and none on PATH, so
// the failure's message goes to standard output instead of a box.
TEST_F(Leaks, AnImpossibleModeEndsTheTestProgramCleanly) {
  TempFolder alone;
  fs::copy_file(program_folder() + "/vtest", alone.file("vtest"));
  options.environment["PATH"] = "/usr/bin:/bin";
  options.input = "100000\n100000\n";
  const Finished f = run_program(alone.file("vtest"), {alone.file("vtest")}, options, 20000ms);
  EXPECT_EQ(f.status, 1) << f.errors;
  EXPECT_NE(f.output.find("Error while creating primary surface."), std::string::npos) << f.output;
  expect_clean(f.errors);
}

TEST_F(Leaks, ARefusedDemoSizeEndsCleanly) {
  const std::string demo = program_folder() + "/demo";
  const Finished f = run_program(demo, {demo, "--size", "16384x16384"}, options, 20000ms);
  EXPECT_EQ(f.status, 1) << f.errors;
  expect_clean(f.errors);
}

}  // namespace

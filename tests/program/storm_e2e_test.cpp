// A short seeded storm of random input against the demo on a private X
// server: the demo lives through it, settles, tells only lines of its own
// kinds, and still ends with status 0 on Escape. The long run under the
// sanitizers is the README's "Random-input sessions" command.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

constexpr const char* kCaption = "Movrala Demo";
constexpr const char* kSeed = "20261224";
constexpr const char* kEvents = "250";

// "what: which" in printable text: a name of letters, dots and blanks, a
// colon and a blank, then anything printable ("raised: Icons", "Form.Age: 42").
bool is_report(const std::string& line) {
  const size_t colon = line.find(": ");
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(line[0]))) return false;
  for (size_t i = 0; i < colon; ++i)
    if (!std::isalpha(static_cast<unsigned char>(line[i])) && line[i] != '.' && line[i] != ' ') return false;
  for (unsigned char c : line)
    if (c < ' ' || c > '~') return false;
  return true;
}

TEST(DemoStorm, LivesThroughASeededStormAndEndsWithStatus0) {
  XServer server(24);
  TempFolder scratch;  // its working folder and HOME: the demo may write or delete there
  write_file(scratch.file("notes.txt"), "first line\n");
  ProcessOptions options;
  options.environment = server.environment();
  options.environment["HOME"] = scratch.path();
  options.folder = scratch.path();
  Process demo(program_folder() + "/demo", {"demo"}, options);
  const auto window = server.wait_for_window(kCaption, 15000ms);
  ASSERT_TRUE(window) << "no window; stderr: " << demo.errors();
  ASSERT_TRUE(wait_idle(demo, 15000ms)) << "the demo never settles";

  ProcessOptions storm_options;
  storm_options.environment = server.environment();
  const Finished storm = run_program(MOVRALA_STORM,
                                     {"storm", "--seed", kSeed, "--events", kEvents, "--window",
                                      std::to_string(*window), "--pid", std::to_string(demo.pid())},
                                     storm_options, 120000ms);
  ASSERT_EQ(storm.status, 0) << storm.errors << "\ndemo stderr: " << demo.errors();
  ASSERT_TRUE(demo.running()) << "status " << demo.wait_exit(0ms).value_or(-1) << "; stderr: " << demo.errors();
  EXPECT_TRUE(wait_idle(demo, 30000ms)) << "still busy after the storm";
  std::string why;
  EXPECT_TRUE(server.screenshot(*window, &why)) << why;

  // The storm reached the demo, and every line it told is a whole report.
  const std::string out = demo.output();
  EXPECT_FALSE(out.empty()) << "the storm changed nothing";
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(is_report(line)) << line;

  // An open menu or edit takes an Escape of its own before the desktop's.
  for (int i = 0; i < 6 && demo.running(); ++i) {
    server.key("Escape");
    for (const auto deadline = Clock::now() + 3000ms; demo.running() && Clock::now() < deadline;)
      std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(demo.wait_exit(5000ms), 0) << demo.errors();
  EXPECT_EQ(demo.errors().find("runtime error"), std::string::npos) << demo.errors();
}

}  // namespace

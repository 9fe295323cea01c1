// The programs under test run in a world of their own: what they find in
// their environment, and that an SDL program started there leaves its scratch
// HOME as it was (SDL under the compatibility library autolaunches a session
// bus into ~/.dbus where it finds one to launch and no address).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

Environment parse_env(const std::string& text) {
  Environment env;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (const size_t eq = line.find('='); eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
  return env;
}

// Every file under a folder with its size: enough to see anything written.
std::string tree(const std::string& folder) {
  std::ostringstream listing;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    listing << entry.path().string();
    if (entry.is_regular_file()) listing << ' ' << entry.file_size();
    listing << '\n';
  }
  return listing.str();
}

TEST(Isolation, ProgramsGetAScratchHomeNoSessionBusAndAFixedLocale) {
  XServer server;
  ProcessOptions options;
  options.environment = server.environment();
  const Finished f = run_program(find_on_path("env"), {"env"}, options);
  ASSERT_EQ(f.status, 0);
  Environment env = parse_env(f.output);
  const char* real_home = std::getenv("HOME");
  EXPECT_EQ(env["HOME"], server.home());
  if (real_home) {
    EXPECT_NE(env["HOME"], real_home);
  }
  EXPECT_EQ(env["DBUS_SESSION_BUS_ADDRESS"], "disabled:");
  EXPECT_EQ(env["LC_ALL"], "C.UTF-8");
  EXPECT_EQ(env["DISPLAY"], server.display());
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(env[name].empty());
    EXPECT_FALSE(real_home && env[name].starts_with(real_home)) << env[name];
    EXPECT_TRUE(fs::is_directory(env[name]));
  }
  struct stat st{};
  ASSERT_EQ(::stat(env["XDG_RUNTIME_DIR"].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the runtime folder is private";
  EXPECT_EQ(st.st_uid, ::getuid());

  const std::string before = tree(server.home());
  {
    Process app(MOVRALA_HOLDLOOP, {"holdloop"}, options);
    ASSERT_TRUE(wait_for_line(app, "ready")) << app.errors();
    const auto window = server.wait_for_window("holdloop", 10000ms);
    ASSERT_TRUE(window);
    server.close_window(*window);
    EXPECT_EQ(app.wait_exit(5000ms), 0) << app.errors();
  }
  EXPECT_EQ(tree(server.home()), before) << "the program wrote into its HOME";
}

}  // namespace

// Threads and programs: a thread that runs and is joined; programs started
// without a shell, waited for only when asked, failures reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "os/os.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

struct TWORK {
  std::atomic<int> VALUE{0};
  std::thread::id RANON;
};

void work(void* parameter) {
  auto* w = static_cast<TWORK*>(parameter);
  w->RANON = std::this_thread::get_id();
  w->VALUE = 42;
}

TEST(Threads, ARoutineRunsOnItsOwnThreadAndIsJoined) {
  TWORK a, b;
  const uint32_t ha = os::CREATETHREAD(reinterpret_cast<void*>(&work), &a, 0);
  const uint32_t hb = os::CREATETHREAD(reinterpret_cast<void*>(&work), &b, 0);
  ASSERT_NE(ha, 0u);
  ASSERT_NE(hb, 0u);
  EXPECT_NE(ha, hb);
  EXPECT_TRUE(os::JOINTHREAD(ha));
  EXPECT_TRUE(os::JOINTHREAD(hb));
  EXPECT_EQ(a.VALUE, 42);
  EXPECT_EQ(b.VALUE, 42);
  EXPECT_NE(a.RANON, std::this_thread::get_id());
  EXPECT_FALSE(os::JOINTHREAD(ha)) << "a joined thread's handle is gone";
  EXPECT_FALSE(os::JOINTHREAD(0));
  EXPECT_EQ(os::CREATETHREAD(nullptr, &a, 0), 0u) << "no routine, no thread";
}

// Waits up to five seconds for a file that a started program makes.
bool appears(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    if (file_exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(Programs, FailureIsReported) {
  EXPECT_FALSE(os::EXECUTE("movrala-no-such-program", 0));
  EXPECT_FALSE(os::EXECUTE("movrala-no-such-program", os::EXECUTE_WAIT));
  EXPECT_FALSE(os::EXECUTE("", 0));
  EXPECT_FALSE(os::EXECUTE("   ", 0));
  EXPECT_FALSE(os::EXECUTE("false", os::EXECUTE_WAIT)) << "waited for, a failing exit status is a failure";
  EXPECT_TRUE(os::EXECUTE("true", os::EXECUTE_WAIT));
}

TEST(Programs, WordsReachTheProgramAsGivenAndNoShellReadsThem) {
  TempFolder dir;
  const std::string d = dir.path();
  // Quotes keep a blank inside one argument.
  ASSERT_TRUE(os::EXECUTE(os::SHORTSTRING("touch '" + d + "/a b' \"" + d + "/c d\""), os::EXECUTE_WAIT));
  EXPECT_TRUE(file_exists(d + "/a b"));
  EXPECT_TRUE(file_exists(d + "/c d"));
  EXPECT_FALSE(file_exists(d + "/a"));

  // Each of these would make its marker if a shell read the line.
  EXPECT_FALSE(os::EXECUTE(os::SHORTSTRING("movrala-none;touch " + d + "/m1"), os::EXECUTE_WAIT));
  EXPECT_TRUE(os::EXECUTE(os::SHORTSTRING("true $(touch " + d + "/m2) `touch " + d + "/m3` ; touch " + d +
                                          "/m4 && touch " + d + "/m5 | touch " + d + "/m6"),
                          os::EXECUTE_WAIT));
  EXPECT_FALSE(os::EXECUTE(os::SHORTSTRING("$(touch " + d + "/m7)"), 0));
  for (const char* m : {"m1", "m2", "m3", "m4", "m5", "m6", "m7"}) EXPECT_FALSE(file_exists(d + "/" + m)) << m;
}

TEST(Programs, AStartedProgramIsNotWaitedForUnlessAsked) {
  TempFolder dir;
  const std::string d = dir.path();
  // The program waits for "go", which only this test makes after EXECUTE
  // returned: had EXECUTE waited, the test would never get there.
  ASSERT_TRUE(os::EXECUTE(os::SHORTSTRING("sh -c 'while [ ! -e " + d + "/go ]; do sleep 0.02; done; touch " + d +
                                          "/done'"),
                          0));
  EXPECT_FALSE(file_exists(d + "/done"));
  write_file(d + "/go", "");
  EXPECT_TRUE(appears(d + "/done"));
}

}  // namespace

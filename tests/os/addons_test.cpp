// The add-on loader: existence checked first, the checked file is the one
// loaded, symbols found or told missing, handles released.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "os/os.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

class InFolder {
 public:
  explicit InFolder(const std::string& path) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~InFolder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

using Answer = int (*)();

TEST(AddOns, AMissingFileGivesZero) {
  TempFolder empty;
  InFolder here(empty.path());
  EXPECT_EQ(os::LOAD_DLL("/nonexistent/addon.so"), 0u);
  EXPECT_EQ(os::LOAD_DLL(""), 0u);
  EXPECT_EQ(os::LOAD_DLL(static_cast<const char*>(nullptr)), 0u);
  // The loader would find this one on the library path; the current folder has none.
  EXPECT_EQ(os::LOAD_DLL("libm.so.6"), 0u);
}

TEST(AddOns, LoadsFindsSymbolsAndFrees) {
  uint32_t handle = os::LOAD_DLL(MOVRALA_ADDON);
  ASSERT_NE(handle, 0u);
  const auto answer = reinterpret_cast<Answer>(os::GETPROCADDR(handle, "movrala_tiny_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(os::GETPROCADDR(handle, "no_such_routine"), nullptr) << "a missing symbol is told apart";

  uint32_t second = os::LOAD_DLL(os::SHORTSTRING(MOVRALA_ADDON));
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, handle) << "each load has its own handle";

  const uint32_t freed = handle;
  EXPECT_TRUE(os::FREE_DLL(handle));
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(os::GETPROCADDR(freed, "movrala_tiny_answer"), nullptr) << "a freed handle finds nothing";
  EXPECT_TRUE(os::FREE_DLL(second));
  EXPECT_EQ(second, 0u);
  uint32_t never = 0;
  EXPECT_TRUE(os::FREE_DLL(never));
  EXPECT_EQ(os::GETPROCADDR(0, "movrala_tiny_answer"), nullptr);
}

TEST(AddOns, ABareNameIsTheFileInTheCurrentFolder) {
  TempFolder dir;
  std::filesystem::copy_file(MOVRALA_ADDON, dir.file("tiny.so"));
  // Not a library, but named like one the loader's search would find.
  write_file(dir.file("libm.so.6"), "not a shared library\n");
  InFolder here(dir.path());

  uint32_t handle = os::LOAD_DLL("tiny.so");
  ASSERT_NE(handle, 0u);
  EXPECT_NE(os::GETPROCADDR(handle, "movrala_tiny_answer"), nullptr);
  os::FREE_DLL(handle);
  EXPECT_EQ(os::LOAD_DLL("libm.so.6"), 0u) << "the system's library was loaded instead of the file checked";
}

}  // namespace

// The dropped files' addresses decoded into paths (no display needed).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "os/internal.h"
#include "os/os.h"

namespace {

// The buffer starts zeroed and the call is told of only 255 of its 256 bytes, so the last byte
// stays 0 and the conversion to a string ends inside the array even for a cut name.
std::string host() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

TEST(DroppedFiles, AddressesOfThisMachineAreDecodedIntoPaths) {
  // Each row pairs a raw list with the exact paths it must give, in order. In the stray % row, %25
  // becomes one %, while %2/ and %zz lack two hex digits and pass through, which gives
  // /100%%2/%zz.
  struct Case {
    const char* what;
    std::string list;
    std::vector<std::string> paths;
  } const cases[] = {
      {"percent-encoded bytes, UTF-8 among them", "file:///tmp/a%20b/caf%C3%A9.txt\r\n", {"/tmp/a b/café.txt"}},
      {"several lines, the last without an end", "file:///a\r\nfile:///b\nfile:///c", {"/a", "/b", "/c"}},
      {"localhost and this machine's name", "file://localhost/x\r\nfile://" + host() + "/y\r\n", {"/x", "/y"}},
      {"the short form", "file:/z\r\n", {"/z"}},
      {"comments and other schemes are left out", "# a comment\r\nhttp://example/a\r\nfile:///kept\r\n", {"/kept"}},
      {"another machine's files are not ours", "file://elsewhere.example/etc/passwd\r\n", {}},
      {"a stray % stays as it is", "file:///100%25%2/%zz\r\n", {"/100%%2/%zz"}},
      {"a 0 byte makes no path", "file:///a%00b\r\nfile:///ok\r\n", {"/ok"}},
      {"a relative path is no file", "file:relative\r\n\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(os::detail::decode_uri_list(c.list), c.paths);
  }
}

// Without an X window nothing is dropped, and the entry points say so.
TEST(DroppedFiles, WithoutAWindowSystemNothingIsDropped) {
  // Asked for first, so the zero count and empty name hold after drops were requested, not merely
  // before.
  os::DRAGACCEPTFILES();
  EXPECT_EQ(os::APPDROPFILES, 0);
  EXPECT_EQ(os::DRAGENUMFILES(os::APPDROPDATA), 0);
  EXPECT_EQ(os::DRAGQUERYFILE(os::APPDROPDATA, 0), "");
  os::DRAGFINISH(os::APPDROPDATA);
}

}  // namespace

// The platform layer on a private X server, inside this process: the
// clipboard against xclip (both ways, UTF-8, the older STRING form, 1 MiB in
// pieces, an owner that hangs or is gone) and the pump's sleep on the X
// connection (woken by a key, by an event posted from another thread, by the
// heartbeat, and otherwise at most once a second).
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "os/os.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

constexpr char kCaption[] = "platform layer test";

// Each test gets a fresh fixture and so its own X server. The server is a member, destroyed only
// after TearDown has closed SDL's connection to it.
class OnX : public ::testing::Test {
 protected:
  void open(bool with_timer) {
    // Both variables have to be settled before SDL_Init, which reads them to pick the display and
    // the video driver.
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    // Without the parachute SDL installs no handlers of its own for fatal signals. The timer part
    // is optional because the heartbeat depends on it.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE | (with_timer ? SDL_INIT_TIMER : 0)), 0)
        << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(160, 120, 32, 0), nullptr) << SDL_GetError();
    SDL_WM_SetCaption(kCaption, nullptr);
    const auto found = server.wait_for_window(kCaption, 10000ms);
    ASSERT_TRUE(found);
    window = *found;
    ASSERT_TRUE(os::CLIPBOARDAVAILABLE());
  }
  // An ASSERT inside open() returns from open() alone; this wrapper makes the failure end SetUp as
  // well.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(false)); }
  void TearDown() override {
    // The id is a global and outlives this SDL session, so it is cleared lest the next test in the
    // process take it for a running timer.
    os::APPTIMERID = nullptr;
    SDL_Quit();
  }

  // xclip in the foreground, owning the clipboard with this text until it ends.
  std::unique_ptr<Process> offer(const std::string& text, const std::string& target = "UTF8_STRING") {
    ProcessOptions options;
    options.environment = server.environment();
    options.input = text;
    // With -quiet xclip stays in the foreground, so this process is itself the owner and a signal
    // sent to it reaches the owner.
    auto p = std::make_unique<Process>(find_on_path("xclip"),
                                       std::vector<std::string>{"xclip", "-quiet", "-i", "-selection", "clipboard",
                                                                "-t", target},
                                       options);
    // It owns the selection once another program can read the targets.
    const auto deadline = Clock::now() + 10s;
    // Starting the process does not mean it owns the selection yet, so the targets are polled for
    // up to 10 seconds. The process is returned either way.
    while (Clock::now() < deadline &&
           server.tool({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}).status != 0)
      std::this_thread::sleep_for(20ms);
    return p;
  }

  // Answers requests while `busy` holds. A pump call waits until an event
  // comes, and none may come once the other program is done.
  template <class F> static void answer_while(F busy, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (busy() && Clock::now() < deadline) {
      os::PROCESSMESSAGESNOWAIT();
      std::this_thread::sleep_for(2ms);
    }
  }

  // What `xclip -o` reads from us, the pump answering meanwhile.
  std::string read_with_xclip(const std::string& target = "UTF8_STRING") {
    ProcessOptions options;
    options.environment = server.environment();
    // The reader runs beside the test rather than in a blocking call: it waits for data that only
    // this thread's pump can hand over.
    Process reader(find_on_path("xclip"), {"xclip", "-o", "-selection", "clipboard", "-t", target}, options);
    answer_while([&] { return reader.running(); }, 20s);
    EXPECT_EQ(reader.wait_exit(1000ms), 0) << reader.errors();
    return reader.output();
  }

  static std::string megabyte() {
    std::string text;
    // The line numbers make every stretch of the text different, so a lost or swapped piece is
    // noticed. Each call builds the same text, which lets it serve as both the offered and the
    // expected value.
    for (int i = 0; text.size() < (1u << 20); ++i) text += "line " + std::to_string(i) + " ünïcödé\n";
    text.resize(1u << 20);
    return text;
  }

  XServer server;
  WindowId window = 0;
};

// One transfer: the text put on the clipboard, the target it is offered or asked for as, and the
// bytes expected at the other end.
struct Text {
  const char* what;
  std::string offered, target, received;
};

TEST_F(OnX, TextCopiedByAnotherProgramIsPasted) {
  const Text cases[] = {
      {"UTF-8", "Grüße, Жук €", "UTF8_STRING", "Grüße, Жук €"},
      {"Latin-1 offered only as STRING comes as UTF-8", "Gr\xfc\xdf" "e", "STRING", "Grüße"},
      {"1 MiB, in pieces", megabyte(), "UTF8_STRING", megabyte()},
  };
  for (const Text& c : cases) {
    SCOPED_TRACE(c.what);
    auto owner = offer(c.offered, c.target);
    const std::optional<std::string> got = os::GETCLIPBOARDSTRING();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), c.received.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of 1 MiB; the size
    // check above gives the numbers.
    EXPECT_TRUE(*got == c.received);
  }
}

TEST_F(OnX, TextCopiedHereArrivesInAnotherProgram) {
  // In the STRING row ü and ß become the single bytes FC and DF, while the euro sign has no place
  // in Latin-1 and becomes a question mark.
  const Text cases[] = {
      {"UTF-8", "Ωμέγα Жук", "UTF8_STRING", "Ωμέγα Жук"},
      {"as STRING, Latin-1 where it can", "Grüße €", "STRING", "Gr\xfc\xdf" "e ?"},
      {"a byte that is not UTF-8 is its Latin-1 character", "caf\xe9", "UTF8_STRING", "café"},
      {"1 MiB, in pieces", megabyte(), "UTF8_STRING", megabyte()},
  };
  for (const Text& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(os::SETCLIPBOARDSTRING(c.offered));
    const std::string got = read_with_xclip(c.target);
    EXPECT_EQ(got.size(), c.received.size());
    EXPECT_TRUE(got == c.received);
  }
  // What we own, we read back without asking the server.
  EXPECT_EQ(os::GETCLIPBOARDSTRING(), megabyte());
}

TEST_F(OnX, TheLayersEntryPointsCarryTheText) {
  auto owner = offer("from elsewhere");
  // The handle calls go in a fixed order: open, fetch or set, close, with the block locked only
  // while its bytes are touched.
  ASSERT_EQ(os::OPENCLIPBOARD(), 1);
  const uint32_t h = os::GETCLIPBOARDTEXT();
  ASSERT_NE(h, 0u);
  EXPECT_STREQ(static_cast<const char*>(os::GLOBALLOCK(h)), "from elsewhere");
  os::GLOBALUNLOCK(h);
  os::CLOSECLIPBOARD();

  // Five letters and the terminating NUL, which the copy below takes along.
  const uint32_t mine = os::GLOBALALLOC(6);
  std::memcpy(os::GLOBALLOCK(mine), "hello", 6);
  os::GLOBALUNLOCK(mine);
  ASSERT_EQ(os::OPENCLIPBOARD(), 1);
  os::EMPTYCLIPBOARDDATA();
  os::SETCLIPBOARDTEXT(mine);
  os::CLOSECLIPBOARD();
  EXPECT_EQ(os::GLOBALLOCK(mine), nullptr) << "the clipboard took the block and freed it";
  EXPECT_EQ(read_with_xclip(), "hello");
}

TEST_F(OnX, AnOwnerThatHangsOrIsGoneGivesNothing) {
  auto owner = offer("never handed over");
  owner->signal(SIGSTOP);  // still the owner, but answers nobody
  EXPECT_FALSE(os::GETCLIPBOARDSTRING());
  // SIGKILL ends even a stopped process. Waiting for its exit makes the second read meet an owner
  // that is gone, not one that hangs.
  owner->signal(SIGKILL);
  owner->wait_exit(5000ms);
  EXPECT_FALSE(os::GETCLIPBOARDSTRING());
  EXPECT_EQ(os::GETCLIPBOARDTEXT(), 0u);
}

TEST_F(OnX, ThePrimarySelectionIsSeparate) {
  ASSERT_TRUE(os::SETCLIPBOARDSTRING("selected", os::TSELECTION::PRIMARY));
  EXPECT_EQ(os::GETCLIPBOARDSTRING(os::TSELECTION::PRIMARY), "selected");
  // Nobody has set the clipboard on this test's server, so text here could only have leaked over
  // from the primary selection.
  EXPECT_FALSE(os::GETCLIPBOARDSTRING(os::TSELECTION::CLIPBOARD));
  // server.tool() returns only when xclip has ended, and xclip waits for an answer from this
  // process. So the call runs on a second thread while this one pumps, and the join comes before
  // the result is used.
  const Finished f = [&] {
    Finished result;
    std::atomic<bool> done{false};
    std::thread reader([&] {
      result = server.tool({"xclip", "-o", "-selection", "primary"});
      done = true;
    });
    answer_while([&] { return !done; }, 20s);
    reader.join();
    return result;
  }();
  EXPECT_EQ(f.output, "selected");
}

// ------------------------------------------------------------------ drops

TEST_F(OnX, AFileDroppedByAnotherProgramArrivesWithItsPath) {
  // One URI per line: the escapes decode to a space and é, the http line names no local file and
  // is dropped, and the host localhost is removed. Three lines therefore give two paths.
  const std::string list = "file:///tmp/a%20b/caf%C3%A9.txt\r\nhttp://example/x\r\nfile://localhost/etc/hosts\r\n";
  auto drop = [&] {
    ProcessOptions options;
    options.environment = server.environment();
    auto source = std::make_unique<Process>(MOVRALA_XDND_SOURCE,
                                            std::vector<std::string>{"xdnd_source", std::to_string(window), list},
                                            options);
    answer_while([&] { return source->running(); }, 20s);
    return source;
  };
  // The same drop is tried first without DRAGACCEPTFILES, and the source program reports the
  // refusal by its exit status.
  EXPECT_EQ(drop()->wait_exit(1000ms), 3) << "no drops taken before the program asks for them";

  std::vector<std::string> handed;
  os::SETDROPCALLBACK([&](const std::vector<std::string>& paths) { handed = paths; });
  os::DRAGACCEPTFILES();
  const auto source = drop();
  EXPECT_EQ(source->wait_exit(1000ms), 0) << source->output();
  const std::vector<std::string> expected{"/tmp/a b/café.txt", "/etc/hosts"};
  EXPECT_EQ(handed, expected);
  ASSERT_EQ(os::APPDROPFILES, 1);
  ASSERT_EQ(os::DRAGENUMFILES(os::APPDROPDATA), 2);
  EXPECT_EQ(os::DRAGQUERYFILE(os::APPDROPDATA, 0), "/tmp/a b/café.txt");
  EXPECT_EQ(os::DRAGQUERYFILE(os::APPDROPDATA, 1), "/etc/hosts");
  // An index past the last file gives an empty string.
  EXPECT_EQ(os::DRAGQUERYFILE(os::APPDROPDATA, 2), "");
  os::DRAGFINISH(os::APPDROPDATA);
  EXPECT_EQ(os::APPDROPFILES, 0);
  EXPECT_EQ(os::APPDROPDATA, nullptr);
  // The callback holds a reference to the local `handed`, so it must be removed before the test
  // returns.
  os::SETDROPCALLBACK(nullptr);
}

// ------------------------------------------------------------------ the pump

// Pumps until `until` holds or the deadline passes; the wakes it took.
template <class F> uint32_t pump_until(F until, std::chrono::milliseconds timeout) {
  // The counter runs on across tests, so only the difference is used.
  const uint32_t before = os::PUMPWAKES;
  const auto deadline = Clock::now() + timeout;
  while (!until() && Clock::now() < deadline) os::PROCESSMESSAGES();
  return os::PUMPWAKES - before;
}

TEST_F(OnX, AKeyWakesThePump) {
  // Keys go to the window under the pointer, so the pointer is put there first.
  server.tool({"xdotool", "mousemove", "--sync", "--window", std::to_string(window), "20", "20"});
  // The condition is always true, so this pumps for the full 300 ms and the motion events are not
  // counted as wakes below.
  answer_while([] { return true; }, 300ms);  // the motion taken
  std::thread typist([&] {
    // The delay lets the pump fall asleep before the key arrives.
    std::this_thread::sleep_for(200ms);
    server.key("a");
  });
  const uint32_t wakes = pump_until([] { return os::KEYBUFFERSIZE > 0; }, 5000ms);
  typist.join();
  ASSERT_EQ(os::KEYBUFFERSIZE, 1);
  EXPECT_EQ(os::GETKEYCODE(), 97u);
  EXPECT_GE(wakes, 1u) << "the pump did not sleep on the X connection";
  EXPECT_LE(wakes, 4u);
}

// Without the heartbeat nothing wakes an idle pump more than once a second;
// an event posted from another thread wakes it at once.
TEST_F(OnX, AnIdlePumpSleepsUntilAnEventIsPosted) {
  // This flag is what ends the loop below, so one left set would end it before any sleep.
  os::APPTIMER = 0;
  std::atomic<bool> posted{false};
  std::thread poster([&] {
    std::this_thread::sleep_for(3000ms);
    SDL_Event tick{};
    tick.type = os::EVENT_TICK;
    posted = true;
    os::POSTEVENT(tick);
  });
  // The posted tick sets the flag. About 3 s at one wake a second at most, plus the event itself,
  // come to around four wakes, within the limit of five.
  const uint32_t wakes = pump_until([] { return os::APPTIMER != 0; }, 10000ms);
  poster.join();
  EXPECT_TRUE(posted);
  EXPECT_EQ(os::APPTIMER, 1);
  EXPECT_EQ(os::APPTIMERID, nullptr) << "no timer part, no heartbeat";
  EXPECT_GE(wakes, 1u);
  EXPECT_LE(wakes, 5u) << "about 3 s idle, then the posted event";
}

// Replaces the base SetUp instead of calling it, so SDL is started once, with its timer part.
class OnXWithHeartbeat : public OnX {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(true)); }
};

TEST_F(OnXWithHeartbeat, ThePumpWakesAtTheHeartbeatsRate) {
  int ticks = 0;
  const uint32_t wakes = pump_until(
      [&] {
        // The flag has to be cleared after each count, or the same tick would be counted again on
        // the next check.
        if (os::APPTIMER) ++ticks, os::APPTIMER = 0;
        return ticks >= 8;
      },
      10000ms);
  EXPECT_NE(os::APPTIMERID, nullptr);
  EXPECT_EQ(ticks, 8);
  // Seven and not eight, as the condition is checked before the first pump call: a tick already
  // flagged by then counts without a wake.
  EXPECT_GE(wakes, 7u);
  EXPECT_LE(wakes, 11u) << "8 ticks of the heartbeat";
}

}  // namespace

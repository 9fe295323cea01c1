// The line editor's clipboard with other X programs (xclip), end to end in
// movdialog's entry dialog: Ctrl+V, the context menu's Paste, Ctrl+C, the
// middle button's paste of the selection made elsewhere, an owner that does
// not answer, and control bytes left out of a paste.
#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

constexpr char kCaption[] = "Add a new entry";
// In the entry dialog's 334 x 144 window: inside the field, right of its text.
constexpr int kFieldX = 185, kFieldY = 35;

class EditorClipboard : public ::testing::Test {
 public:
  void start(const std::string& preset) {
    ProcessOptions options;
    options.environment = server.environment();
    options.folder = elsewhere.path();
    dialog = std::make_unique<Process>(program_folder() + "/movdialog",
                                       std::vector<std::string>{"movdialog", "--entry", "--text=Name:",
                                                                "--entry-text=" + preset},
                                       options);
    const auto found = server.wait_for_window(kCaption, 15000ms);
    ASSERT_TRUE(found) << dialog->errors();
    window = *found;
    std::this_thread::sleep_for(400ms);  // drawn, the opening edit running
    // Keys go to the window under the pointer (there is no window manager).
    server.move_pointer(window, kFieldX - 5, kFieldY);
    server.move_pointer(window, kFieldX, kFieldY);
    std::this_thread::sleep_for(100ms);
  }
  // Return ends the edit and the dialog prints the field.
  std::string answer() {
    server.key("Return");
    EXPECT_EQ(dialog->wait_exit(10000ms), 0) << dialog->errors();
    return dialog->output();
  }
  // xclip owning the selection with this text until it ends.
  std::unique_ptr<Process> offer(const std::string& text, const std::string& selection = "clipboard") {
    ProcessOptions options;
    options.environment = server.environment();
    options.input = text;
    auto p = std::make_unique<Process>(find_on_path("xclip"),
                                       std::vector<std::string>{"xclip", "-quiet", "-i", "-selection", selection},
                                       options);
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline &&
           server.tool({"xclip", "-o", "-selection", selection, "-t", "TARGETS"}).status != 0)
      std::this_thread::sleep_for(20ms);
    return p;
  }

  XServer server;
  TempFolder elsewhere;
  std::unique_ptr<Process> dialog;
  WindowId window = 0;
};

TEST_F(EditorClipboard, TextCopiedElsewherePastesIntoTheField) {
  struct Case {
    const char* what;
    std::string offered;
    std::function<void(EditorClipboard&)> paste;
    std::string printed;
  } const cases[] = {
      {"Ctrl+V replaces the selected text", "Grüße", [](EditorClipboard& t) { t.server.key("ctrl+v"); },
       "Grüße\n"},
      {"the context menu's Paste", "menu",
       [](EditorClipboard& t) {
         t.server.press_button(3);
         std::this_thread::sleep_for(300ms);
         for (const char* k : {"Down", "Down", "Down", "Return"}) t.server.key(k);  // Copy, Cut, Paste
       },
       "menu\n"},
      {"control bytes are left out as typed ones are", "a\tb\nc\x01", [](EditorClipboard& t) { t.server.key("ctrl+v"); },
       "abc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto owner = offer(c.offered);
    ASSERT_NO_FATAL_FAILURE(start("preset"));
    c.paste(*this);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(answer(), c.printed);
  }
}

TEST_F(EditorClipboard, TextCopiedFromTheFieldArrivesElsewhere) {
  ASSERT_NO_FATAL_FAILURE(start("Zoë Müller"));  // the whole text starts selected
  server.key("ctrl+c");
  std::this_thread::sleep_for(300ms);
  const Finished read = server.tool({"xclip", "-o", "-selection", "clipboard"});
  EXPECT_EQ(read.status, 0) << read.errors;
  EXPECT_EQ(read.output, "Zoë Müller");
  // Cut takes it out of the field too.
  server.key("End");
  server.key("shift+Left");
  server.key("shift+Left");
  server.key("ctrl+x");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(server.tool({"xclip", "-o", "-selection", "clipboard"}).output, "er");
  EXPECT_EQ(server.tool({"xclip", "-o", "-selection", "primary"}).output, "er") << "a selection made by the user";
  EXPECT_EQ(answer(), "Zoë Müll\n");
  // The owner has ended: nothing is left to paste.
  EXPECT_NE(server.tool({"xclip", "-o", "-selection", "clipboard"}).status, 0);
}

TEST_F(EditorClipboard, TheMiddleButtonPastesTheSelectionMadeElsewhere) {
  auto owner = offer("+mid", "primary");
  ASSERT_NO_FATAL_FAILURE(start("preset"));
  server.press_button(2);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(answer(), "preset+mid\n") << "inserted where the pointer is, the field's own text kept";
}

TEST_F(EditorClipboard, APasteThatDoesNotArriveChangesNothing) {
  auto owner = offer("never");
  owner->signal(SIGSTOP);  // still the owner, answering nobody
  ASSERT_NO_FATAL_FAILURE(start("preset"));
  server.key("ctrl+v");
  std::this_thread::sleep_for(1500ms);  // the paste gives up after a second
  EXPECT_EQ(answer(), "preset\n");
  owner->signal(SIGKILL);
}

}  // namespace

// The video test program: asks for a width and a height, opens that mode,
// shows the test screen, and echoes wheel and button events until Escape.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop/desktop.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "program/vtest.h"

namespace vtest {

int32_t TESTWIDTH, TESTHEIGHT;
int32_t DESKWIDTH, DESKHEIGHT, DESKDEPTH;

namespace {

constexpr uint32_t KEY_ESCAPE = 27;
constexpr uint32_t CURSOR_EVENTLOOP = 21;

// Scripts read the echo through a pipe: every line leaves at once.
void say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void prompt(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

[[noreturn]] void invalid_numeric_format() {
  std::fflush(stdout);
  std::fputs("\nRuntime error 106: Invalid numeric format\n", stderr);
  std::exit(106);
}

// Reads one signed decimal integer, skipping blank space and empty lines
// before it, then discards the rest of its line. Anything else, a value
// outside 32 bits, or the end of input stops the program with error 106.
int32_t read_integer() {
  int c;
  do c = std::getchar();
  while (c != EOF && std::isspace(c));
  // A word longer than a short string is read but not kept: it is no number.
  constexpr size_t LONGEST = 255;
  std::string token;
  bool overlong = false;
  while (c != EOF && !std::isspace(c)) {
    if (token.size() < LONGEST) token += static_cast<char>(c);
    else overlong = true;
    c = std::getchar();
  }
  while (c != EOF && c != '\n') c = std::getchar();
  if (overlong) invalid_numeric_format();

  size_t digits = (token.size() > 0 && (token[0] == '+' || token[0] == '-')) ? 1 : 0;
  if (token.size() == digits) invalid_numeric_format();
  for (size_t i = digits; i < token.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(token[i]))) invalid_numeric_format();
  errno = 0;
  const long long value = std::strtoll(token.c_str(), nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) invalid_numeric_format();
  return static_cast<int32_t>(value);
}

void banner() {
  say("Video Testing Program v1.0 for Movrala");
  say("Built on the Movrala framework: OS, GRAVLIN, MOUSE and DESKTOP");
  say("");
  say("Select mode to test...");
}

// The desktop halves are unsigned shifts, the requested halves signed divisions.
int32_t centred(int32_t desk, int32_t wanted) {
  return static_cast<int32_t>(static_cast<uint32_t>(desk) >> 1) - wanted / 2;
}

// One pass of the event loop; false when the program should end.
bool event_pass() {
  os::PROCESSMESSAGES();
  if (os::APPPALETTECHANGED) {
    os::APPPALETTECHANGED = 0;
    gravlin::SETSCREENPALETTE();
  }
  if (os::APPQUIT) return false;
  if (os::ISKEYPRESSED() && os::GETKEYCODE() == KEY_ESCAPE) return false;
  if (os::MOUSEWHEEL > 0) say("MouseWheelUp");
  if (os::MOUSEWHEEL < 0) say("MouseWheelDown");
  if (mouse::BUTTONPRESSED(1)) say("LeftButtonPressed");
  if (mouse::BUTTONPRESSED(3)) say("RightButtonPressed");
  if (mouse::BUTTONPRESSED(2)) say("MiddleButtonPressed");
  return true;
}

}  // namespace

[[noreturn]] void FAILED(const SHORTSTRING& message) {
  if (gravlin::RUNNINGVESAMODE) gravlin::EXITSCREENMODE();
  say(message.c_str());
  std::exit(1);  // a fatal error is a failure for the scripts that run us
}

int RUN() {
  banner();
  prompt("X Resolution: ");
  TESTWIDTH = read_integer();
  prompt("Y Resolution: ");
  TESTHEIGHT = read_integer();

  os::GETRESOLUTION(DESKWIDTH, DESKHEIGHT, DESKDEPTH);
  if (!gravlin::SETSCREENMODE("Movrala Test", centred(DESKWIDTH, TESTWIDTH), centred(DESKHEIGHT, TESTHEIGHT),
                              TESTWIDTH, TESTHEIGHT, 0, 0, false))
    return 1;  // SETSCREENMODE has shown why

  desktop::COMPUTEALPHA_PROC = COMPUTEALPHA;
  desktop::CACHEDEFAULTFONT();  // the font every program loads, built into the library
  gravlin::INITVIRTUALSCREEN();
  gravlin::CLEARVIRTUAL(0);
  TESTSCREEN();

  os::SETCURSOR(CURSOR_EVENTLOOP);
  say("");
  while (event_pass()) {
  }
  gravlin::EXITSCREENMODE();
  return 0;
}

}  // namespace vtest

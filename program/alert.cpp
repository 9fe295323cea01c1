// alert: the platform layer's message box, drawn by the toolkit itself in
// the default theme: the standard message dialog with the text (UTF-8) and
// an OK button. Usage: alert --warning|--stop TEXT
// The text is always the second argument and is taken as it is, even when it
// starts with "-"; no shell ever sees it. Without a display, or when no
// window can be opened, the text goes to standard error instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/os.h"
#include "program/movdialog.h"

namespace {

int usage() {
  std::fputs("usage: alert --warning|--stop TEXT\n", stderr);
  return 2;
}

bool have_display() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  const bool stop = std::strcmp(argv[1], "--stop") == 0;
  if (!stop && std::strcmp(argv[1], "--warning") != 0) return usage();
  const std::string text = argv[2];
  const char* title = stop ? "Error" : "Warning";
  // Message boxes of the toolkit's own failures (a display that does not
  // open) must not start this program again: the text below says enough.
  os::MESSAGESINK = [](bool, const os::SHORTSTRING&) {};
  if (have_display()) {
    movdialog::TOPTIONS box;
    box.MODE = stop ? movdialog::TMODE::ERROR : movdialog::TMODE::WARNING;
    box.TITLE = title;
    box.TEXT = text;
    if (movdialog::RUNDIALOG(box) != movdialog::STATUS_ERROR) return 0;
  }
  std::fprintf(stderr, "%s: %s\n", title, text.c_str());
  return 0;
}

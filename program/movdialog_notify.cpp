// --notification: a notice in the screen's top right corner. The script goes
// on at once, as with the desktop's own notices: the notice is shown by a
// child process of its own that closes it after --timeout seconds or when
// it is clicked.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "os/os.h"
#include "program/movdialog_dialog.h"

namespace movdialog {

using namespace desktop;

namespace {

constexpr int32_t SHOWNSECONDS = 5;  // without --timeout
constexpr int32_t NOTICEWIDTH = 300, GAP = 8;

// A line round the notice, so it stands apart from what lies under it.
void draw_edge(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { gravlin::RECTANGLECLIP(x1, y1, x2, y2, TEXTCOLOR); }

// Shows the notice and waits for its end.
void show_notice(const TOPTIONS& o) {
  TDISPLAY display;
  if (!display.load_font()) return;
  const TTEXTBLOCK lines = DIALOGTEXT(o.TEXT, NOTICEWIDTH - 50);
  const int32_t height = std::max(44, 16 + lines.HEIGHT);
  const std::string title = o.TITLE.empty() ? std::string("Notification") : o.TITLE;
  if (!display.open_corner(title, NOTICEWIDTH, height, GAP)) return;
  uint16_t h = OPENWINDOW(0, 0, NOTICEWIDTH - 1, height - 1, SHORTSTRING(""), WF_NOFRAME);
  if (h == 0) return;
  INSERT_START();
  INSERT_USEROBJECT(0, 0, -1, -1, draw_edge);
  INSERT_ICON(6, 6, ICON_ASK);
  INSERTTEXT(lines, 44, (height - lines.HEIGHT) / 2);
  INSERT_FINISH(h);
  REDRAWWINDOWS();
  WAITFORPRESS(h, o.TIMEOUT > 0 ? o.TIMEOUT : SHOWNSECONDS);
  CLOSEWINDOW(h);
}

// A --listen command line: "message:TEXT" shows TEXT; the others
// (tooltip, icon, visible, hints) have nothing to act on without a panel
// icon. Empty when the line shows nothing.
std::string listened_message(std::string_view line) {
  const auto trim = [](std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return t;
  };
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return "";
  std::string command(trim(line.substr(0, colon)));
  for (char& c : command)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return command == "message" ? std::string(trim(line.substr(colon + 1))) : "";
}

// --listen: the script writes commands until it closes standard input; each
// message is shown in its turn (one after the other, each for its time).
int listen(const TOPTIONS& o) {
  TOPTIONS shown = o;
  std::string line;
  for (int c = std::getchar();; c = std::getchar()) {
    if (c != EOF && c != '\n') {
      if (line.size() < 4096) line += static_cast<char>(c);
      continue;
    }
    shown.TEXT = listened_message(line);
    if (!shown.TEXT.empty()) {
      os::APPQUIT = false;  // the quit that ended the last notice's display is not this one's
      show_notice(shown);
    }
    line.clear();
    if (c == EOF) return STATUS_OK;
  }
}

}  // namespace

int RUNNOTIFICATION(const TOPTIONS& o) {
  if (o.LISTEN) return listen(o);
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {  // no process for it: the script waits for the notice instead
    show_notice(o);
    return STATUS_OK;
  }
  if (child > 0) return STATUS_OK;
  // The child holds none of the script's pipes, so $(...) and a pipeline end
  // with the parent, and leaves the script's session.
  setsid();
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO) close(null);
  }
  show_notice(o);
  // The parent's --timeout thread does not exist here: leave without
  // running its destructor.
  _exit(0);
}

}  // namespace movdialog

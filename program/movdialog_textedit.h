// movdialog's --text-info --editable: the text in the application layer's
// text area, OK printing it as edited (movdialog_textedit.cpp).
#pragma once

#include <functional>
#include <string>

#include "program/movdialog.h"

namespace movdialog {

struct TTEXTEDIT {
  std::string TEXT;               // what the area starts with; OK leaves the edited text here
  std::string EXTRA;              // the --extra-button that answered, if one did
  std::function<void()> OPENED;   // called once the display is open
  std::function<int()> QUITSTATUS;  // what a quit request answers (a close, the timeout)
};
// Runs the dialog in a display of width x height; the exit status.
int RUNTEXTEDIT(const TOPTIONS& o, const std::string& title, int32_t width, int32_t height, TTEXTEDIT& edit);

}  // namespace movdialog

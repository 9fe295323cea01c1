// movdialog: dialogs for shell scripts. One dialog per call, chosen by the
// command line; the answer goes to standard output and into the exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace movdialog {

// Exit statuses scripts test.
inline constexpr int STATUS_OK = 0;         // OK or Yes
inline constexpr int STATUS_CANCEL = 1;     // Cancel, No, Escape, the window closed
inline constexpr int STATUS_TIMEOUT = 5;    // --timeout ran out
inline constexpr int STATUS_ERROR = 255;    // a wrong command line, or no dialog could be shown

enum class TMODE { NONE, QUESTION, INFO, WARNING, ERROR, ENTRY, PROGRESS, TEXTINFO, COLOR, FILE, PASSWORD, LIST, SCALE,
                   CALENDAR, FORMS, NOTIFICATION };

struct TRGB8 {
  int32_t R = 0, G = 0, B = 0;
  bool operator==(const TRGB8&) const = default;
};

struct TOPTIONS {
  TMODE MODE = TMODE::NONE;
  bool HELP = false;
  std::string TITLE;           // empty: the mode's own title
  std::string TEXT;
  std::string ENTRYTEXT;
  bool HIDETEXT = false;
  bool AUTOCLOSE = false;
  std::string FILENAME;         // --text-info's file; --file-selection's start
  bool SAVE = false;              // --file-selection: the name may be new
  bool DIRECTORY = false;         // --file-selection: a folder is chosen
  std::optional<TRGB8> COLOR;
  int32_t WIDTH = 0, HEIGHT = 0;  // 0: as the contents need
  int32_t TIMEOUT = 0;            // seconds; 0: none
  std::string OKLABEL, CANCELLABEL;      // empty: the dialog's own
  std::vector<std::string> EXTRABUTTONS; // more buttons, left of the dialog's own
  bool USERNAME = false;                 // --password: a user name field too
  bool DEFAULTCANCEL = false;            // --question: No is the bold button
  bool SWITCH = false;                   // --question: only the extra buttons
  std::string CHECKBOX;                  // --text-info: a check box OK waits for
  std::vector<std::string> FILEFILTERS;  // --file-selection: "NAME | PATTERN..." each
  std::vector<std::string> COLUMNS;      // --list: a header per column
  std::vector<std::string> CELLS;        // --list: the cells given as arguments
  bool CHECKLIST = false, RADIOLIST = false, MULTIPLE = false, HIDEHEADER = false;
  std::string SEPARATOR = "|";           // between the chosen rows
  std::string PRINTCOLUMN;               // a number from 1, or ALL; empty: the first
  std::vector<std::string> HIDECOLUMNS;  // numbers from 1
  int32_t VALUE = 0, MINVALUE = 0, MAXVALUE = 100, STEP = 1;  // --scale
  bool PRINTPARTIAL = false, HIDEVALUE = false;
  int32_t PERCENTAGE = 0;                // --progress: where the bar starts
  bool PULSATE = false;                  // --progress: a moving block until the input ends
  bool AUTOKILL = false;                 // --progress: Cancel sends SIGHUP to the parent process
  bool NOCANCEL = false;                 // --progress: no Cancel button
  bool EDITABLE = false;                 // --text-info, --list: the text can be changed
  // How the text shows (the message dialogs): its markup as it is, lines
  // not broken, lines cut with "…" at the dialog's width.
  bool NOMARKUP = false, NOWRAP = false, ELLIPSIZE = false;
  int32_t DAY = 0, MONTH = 0, YEAR = 0;  // --calendar's date; 0: today's
  std::string DATEFORMAT;                // --date-format, --forms-date-format; empty: the locale's
  struct TFORMFIELD {
    enum class TKIND { ENTRY, PASSWORD, COMBO, CALENDAR, LIST } KIND;
    std::string LABEL;
  };
  std::vector<TFORMFIELD> FORMFIELDS;     // --forms: in the order given
  std::vector<std::string> COMBOVALUES;   // --forms: "A|B|C", the nth for the nth combo
  std::vector<std::string> LISTVALUES;    // --forms: "A|B|C", the nth for the nth list
  std::vector<std::string> COLUMNVALUES;  // --forms: "H1|H2", the nth list's headers
  bool SHOWHEADER = false;                // --forms: the lists show their headers
  bool LISTEN = false;                    // --notification: commands from standard input
  std::string ICONNAME;                  // --icon-name: empty, or the icon's name
};

struct TPARSED {
  bool OK = false;
  TOPTIONS OPTIONS;
  std::string ERROR;  // the reason, when not OK
};

// Reads the arguments after the program name. Options take their value as
// "--name=value" or as the next argument. Exactly one dialog option is
// needed (or --help); options that do not belong to the chosen dialog are
// refused, so a script's mistake shows at once.
TPARSED PARSEOPTIONS(std::span<const std::string> args);

// "#RRGGBB", "#RGB", "rgb(R,G,B)" or a basic colour name ("red", "navy").
std::optional<TRGB8> PARSECOLOR(std::string_view text);
// One --file-filter: "NAME | PATTERN PATTERN..." or only the patterns
// (then named by them). No patterns: not a filter.
struct TFILEFILTER {
  std::string NAME;
  std::vector<std::string> PATTERNS;
};
TFILEFILTER PARSEFILTER(std::string_view text);

// The icon of a message dialog: --icon-name's freedesktop name
// ("dialog-warning") or its short form ("warning"); no name, or one of
// another icon, gives the mode's own.
enum class TICON { QUESTION, INFO, WARNING, ERROR, PASSWORD };
TICON ICONOF(const TOPTIONS& o);

// How the answer of the colour dialog is printed: "rgb(R,G,B)".
std::string COLORTEXT(const TRGB8& c);

// What --help prints.
std::string HELPTEXT();

// The lines of a text as given on the command line or read from a script:
// a line feed or the two characters backslash and n break the line, a CR
// before a line feed goes, a tab becomes a space and every other byte below
// 32 becomes "?", so no byte can act as a control code of the text output.
std::vector<std::string> SPLITLINES(std::string_view text);
// One line made safe for the text output the same way (no line breaks).
std::string SAFELINE(std::string_view text);
// Each line broken at spaces into pieces no wider than width, as measure
// says; a word wider than that is broken between characters. No piece is
// longer than 255 bytes.
std::vector<std::string> WRAPLINES(const std::vector<std::string>& lines, int32_t width,
                                   const std::function<int32_t(std::string_view)>& measure);

// One line of --progress input: "#text" adds a log line, a number 0..100
// (digits, optionally with a fraction, or a "%") sets the newest line's
// percentage. Anything else is ignored.
struct TPROGRESSLINE {
  enum class TKIND { IGNORED, TEXT, PERCENT } KIND = TKIND::IGNORED;
  std::string TEXT;
  int32_t PERCENT = 0;
};
TPROGRESSLINE PARSEPROGRESSLINE(std::string_view line);

// Where --file-selection starts: the folder to show and the name to offer.
// filename empty: the working folder. An existing folder is shown itself;
// otherwise filename's folder must exist and its last part is the name
// (offered when the file exists, or always for a save; never for a folder
// choice). Paths come back absolute, without "." or ".." parts.
struct TFILESTART {
  bool OK = false;
  std::string FOLDER, NAME;
  std::string ERROR;  // the reason, when not OK
};
// A folder that cannot be listed and entered is refused with the reason.
TFILESTART FILESTART(const std::string& filename, bool save, bool directory);

// The lines of the question before an existing file is replaced: it names
// the whole path, made safe for the text output (see SAFELINE) and broken
// into lines no wider than width.
std::vector<std::string> REPLACEQUESTION(const std::string& path, int32_t width,
                                         const std::function<int32_t(std::string_view)>& measure);

// What an answer of the file chooser names: name taken relative to folder
// unless it is absolute. An existing folder is opened rather than chosen;
// a missing name is only a NEWFILE when its folder exists. PATH is the
// absolute path: the folder part resolved, the last part as given.
struct TCHOICE {
  enum class TKIND { NONE, FOLDER, FILE, NEWFILE } KIND = TKIND::NONE;
  std::string PATH;
};
TCHOICE RESOLVECHOICE(const std::string& folder, const std::string& name);

// Shows the dialog (the options are valid) and returns the exit status.
int RUNDIALOG(const TOPTIONS& options);

// The whole program: parses, reports a wrong command line on standard error,
// runs the dialog.
int RUN(int argc, const char* const* argv);

}  // namespace movdialog

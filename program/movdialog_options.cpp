// movdialog's command line: the option table, values and the help text.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "program/movdialog.h"
#include "program/movdialog_calendar.h"

namespace movdialog {

namespace {

// The dialog's place in a MODES mask: the enumerator's number is the bit shifted to, so each TMODE
// value must stay below 32, the width of the mask. TMODE::NONE is tested for before its bit could
// matter.
constexpr uint32_t bit(TMODE m) { return 1u << static_cast<uint32_t>(m); }
// The four message dialogs share their options (--icon-name, --no-wrap and so on), so the table
// names them as one group.
constexpr uint32_t MESSAGES = bit(TMODE::QUESTION) | bit(TMODE::INFO) | bit(TMODE::WARNING) | bit(TMODE::ERROR);
// Part of the mask for --text only; the table adds further dialogs to it there.
constexpr uint32_t WITHTEXT = MESSAGES | bit(TMODE::ENTRY) | bit(TMODE::PASSWORD) | bit(TMODE::PROGRESS);
// The dialogs with a row of buttons of their own, where more can be added.
constexpr uint32_t BUTTONROW = MESSAGES | bit(TMODE::ENTRY) | bit(TMODE::PASSWORD) | bit(TMODE::TEXTINFO) |
                               bit(TMODE::COLOR) | bit(TMODE::LIST) | bit(TMODE::SCALE) | bit(TMODE::PROGRESS) |
                               bit(TMODE::CALENDAR) | bit(TMODE::FORMS);
// All bits set, which also works as a mark: HELPTEXT compares MODES with this exact value to find
// the general options. A mask that merely named each dialog would be listed under each of them
// instead.
constexpr uint32_t EVERY = ~0u;

// LIST values may be given more than once and are kept in order; IGNORED
// options are taken for scripts' sake and change nothing here.
// FIELD adds a --forms field; DATE is a part of --calendar's date.
enum class TVALUE { NONE, STRING, NUMBER, COLOR, LIST, IGNORED, IGNOREDVALUE, INTEGER, FIELD, DATE };

// One row of the table that parsing, checking and the help text share. The views point at string
// literals, so a row and pointers to it stay valid for the whole run. A new row also needs its
// place in store: that method picks the branch by VALUE and then the field by NAME, and the last
// name of several branches is not compared, so a forgotten name lands in the wrong field.
struct TOPTION {
  std::string_view NAME;
  TVALUE VALUE;
  uint32_t MODES;         // the dialogs it belongs to
  TMODE SELECTS;          // NONE, or the dialog this option chooses
  std::string_view HELP;  // as --help lists it
};

constexpr int32_t MAXSIZE = 4096;   // --width and --height
// In seconds: 24 * 60 * 60, one day.
constexpr int32_t MAXTIMEOUT = 86400;
// Also bounds --percentage, which is read as INTEGER too. The difference of the two extremes is
// 2000000000, which still fits an int32_t.
constexpr int32_t MAXINTEGER = 1000000000;  // --scale's values

// The order counts: HELPTEXT lists the rows as they stand here, within each of its groups, and its
// sections for the single dialogs follow the order of the rows that select one. NAME is written
// without the leading dashes.
constexpr TOPTION OPTIONS[] = {
    {"question", TVALUE::NONE, EVERY, TMODE::QUESTION, "ask a question: Yes (0) or No (1)"},
    {"info", TVALUE::NONE, EVERY, TMODE::INFO, "show a message with OK"},
    {"warning", TVALUE::NONE, EVERY, TMODE::WARNING, "show a warning with OK"},
    {"error", TVALUE::NONE, EVERY, TMODE::ERROR, "show an error with OK"},
    {"entry", TVALUE::NONE, EVERY, TMODE::ENTRY, "ask for a line of text; OK prints it"},
    {"progress", TVALUE::NONE, EVERY, TMODE::PROGRESS, "show on a bar the progress standard input reports"},
    {"text-info", TVALUE::NONE, EVERY, TMODE::TEXTINFO, "show a text file"},
    {"color-selection", TVALUE::NONE, EVERY, TMODE::COLOR, "choose a colour; OK prints rgb(R,G,B)"},
    {"file-selection", TVALUE::NONE, EVERY, TMODE::FILE, "choose a file; OK prints its absolute path"},
    {"password", TVALUE::NONE, EVERY, TMODE::PASSWORD, "ask for a password; OK prints it"},
    {"scale", TVALUE::NONE, EVERY, TMODE::SCALE, "choose a number on a slider; OK prints it"},
    {"list", TVALUE::NONE, EVERY, TMODE::LIST, "choose rows of a list; OK prints the chosen rows' first column"},
    {"calendar", TVALUE::NONE, EVERY, TMODE::CALENDAR, "choose a date; OK prints it"},
    {"forms", TVALUE::NONE, EVERY, TMODE::FORMS, "fill in a form; OK prints the fields' values"},
    {"notification", TVALUE::NONE, EVERY, TMODE::NOTIFICATION,
     "show a notice in a corner of the screen that closes itself; status 0 at once"},
    {"title", TVALUE::STRING, EVERY, TMODE::NONE, "the window's title"},
    {"width", TVALUE::NUMBER, EVERY, TMODE::NONE, "the dialog's width in pixels"},
    {"height", TVALUE::NUMBER, EVERY, TMODE::NONE, "the dialog's height in pixels"},
    {"timeout", TVALUE::NUMBER, EVERY, TMODE::NONE, "close after this many seconds (status 5); 0: never"},
    {"ok-label", TVALUE::STRING, EVERY, TMODE::NONE, "the OK (or Yes) button's text"},
    {"cancel-label", TVALUE::STRING, EVERY, TMODE::NONE, "the Cancel (or No) button's text"},
    {"extra-button", TVALUE::LIST, BUTTONROW, TMODE::NONE, "one more button: it prints its text, status 1"},
    {"modal", TVALUE::IGNORED, EVERY, TMODE::NONE, "accepted: the dialog is a window of its own"},
    {"attach", TVALUE::IGNOREDVALUE, EVERY, TMODE::NONE, "accepted: the dialog is a window of its own"},
    {"window-icon", TVALUE::IGNOREDVALUE, EVERY, TMODE::NONE, "accepted: the window keeps its own icon"},
    {"icon-name", TVALUE::STRING, MESSAGES, TMODE::NONE,
     "the icon: dialog-information, dialog-warning, dialog-error, dialog-question, dialog-password (or info, "
     "warning, error, question, password); another name shows the dialog's own"},
    {"text", TVALUE::STRING,
     WITHTEXT | bit(TMODE::LIST) | bit(TMODE::SCALE) | bit(TMODE::CALENDAR) | bit(TMODE::FORMS) |
         bit(TMODE::NOTIFICATION),
     TMODE::NONE, "the message, question or prompt; its markup (<b>, <i>, <big>, <span foreground='red'>) is read"},
    {"no-markup", TVALUE::NONE, MESSAGES, TMODE::NONE, "show the text as it is: tags such as <b> are not read"},
    {"no-wrap", TVALUE::NONE, MESSAGES, TMODE::NONE, "do not break the text's lines: the dialog widens"},
    {"ellipsize", TVALUE::NONE, MESSAGES, TMODE::NONE, "cut long lines at the dialog's width with \"\u2026\""},
    {"entry-text", TVALUE::STRING, bit(TMODE::ENTRY), TMODE::NONE, "the text the field starts with"},
    {"hide-text", TVALUE::NONE, bit(TMODE::ENTRY), TMODE::NONE, "show the typed text as * (a password)"},
    {"username", TVALUE::NONE, bit(TMODE::PASSWORD), TMODE::NONE, "ask for a user name too: prints NAME|PASSWORD"},
    {"default-cancel", TVALUE::NONE, bit(TMODE::QUESTION), TMODE::NONE, "Return answers No"},
    {"switch", TVALUE::NONE, bit(TMODE::QUESTION), TMODE::NONE, "no Yes and No: only the --extra-button buttons"},
    {"checkbox", TVALUE::STRING, bit(TMODE::TEXTINFO), TMODE::NONE, "a check box under the text; OK needs it checked"},
    {"auto-scroll", TVALUE::IGNORED, bit(TMODE::TEXTINFO), TMODE::NONE, "accepted: the whole text is there at once"},
    {"multiple", TVALUE::NONE, bit(TMODE::FILE) | bit(TMODE::LIST), TMODE::NONE,
     "several rows may be chosen (Space or a click marks one); several files (Ctrl and a click, or Ctrl+Space)"},
    {"separator", TVALUE::STRING, bit(TMODE::FILE) | bit(TMODE::LIST) | bit(TMODE::FORMS), TMODE::NONE,
     "what joins the chosen rows, or the values of a form (default |)"},
    {"column", TVALUE::LIST, bit(TMODE::LIST), TMODE::NONE, "a column's header (once per column)"},
    {"checklist", TVALUE::NONE, bit(TMODE::LIST), TMODE::NONE, "the first column is a check box (TRUE: ticked)"},
    {"radiolist", TVALUE::NONE, bit(TMODE::LIST), TMODE::NONE, "the first column is a choice of one (TRUE)"},
    {"print-column", TVALUE::STRING, bit(TMODE::LIST), TMODE::NONE, "the column printed (from 1), or ALL"},
    {"hide-column", TVALUE::LIST, bit(TMODE::LIST), TMODE::NONE, "a column not shown (from 1)"},
    {"hide-header", TVALUE::NONE, bit(TMODE::LIST), TMODE::NONE, "no line of column headers"},
    {"value", TVALUE::INTEGER, bit(TMODE::SCALE), TMODE::NONE, "the value to start with (0)"},
    {"min-value", TVALUE::INTEGER, bit(TMODE::SCALE), TMODE::NONE, "the least value (0)"},
    {"max-value", TVALUE::INTEGER, bit(TMODE::SCALE), TMODE::NONE, "the greatest value (100)"},
    {"step", TVALUE::INTEGER, bit(TMODE::SCALE), TMODE::NONE, "what an arrow key adds or takes (1)"},
    {"print-partial", TVALUE::NONE, bit(TMODE::SCALE), TMODE::NONE, "print each value as it changes"},
    {"hide-value", TVALUE::NONE, bit(TMODE::SCALE), TMODE::NONE, "the value is not shown beside the slider"},
    {"day", TVALUE::DATE, bit(TMODE::CALENDAR), TMODE::NONE, "the day to start with (1..31; today's)"},
    {"month", TVALUE::DATE, bit(TMODE::CALENDAR), TMODE::NONE, "the month to start with (1..12; this month)"},
    {"year", TVALUE::DATE, bit(TMODE::CALENDAR), TMODE::NONE, "the year to start with (1..9999; this year)"},
    {"date-format", TVALUE::STRING, bit(TMODE::CALENDAR), TMODE::NONE,
     "how the date is printed, as strftime reads it (the locale's, %m/%d/%y in C)"},
    {"add-entry", TVALUE::FIELD, bit(TMODE::FORMS), TMODE::NONE, "a text field beside this label"},
    {"add-password", TVALUE::FIELD, bit(TMODE::FORMS), TMODE::NONE, "a field that shows its text as *"},
    {"add-combo", TVALUE::FIELD, bit(TMODE::FORMS), TMODE::NONE, "a choice of values (--combo-values)"},
    {"combo-values", TVALUE::LIST, bit(TMODE::FORMS), TMODE::NONE, "'A|B|C': the values of the next combo"},
    {"add-calendar", TVALUE::FIELD, bit(TMODE::FORMS), TMODE::NONE, "a date, today's to start with"},
    {"add-list", TVALUE::FIELD, bit(TMODE::FORMS), TMODE::NONE, "a list of rows (--list-values); one is chosen"},
    {"list-values", TVALUE::LIST, bit(TMODE::FORMS), TMODE::NONE, "'A|B|C': the next list's cells, row by row"},
    {"column-values", TVALUE::LIST, bit(TMODE::FORMS), TMODE::NONE, "'H1|H2': the next list's column headers"},
    {"show-header", TVALUE::NONE, bit(TMODE::FORMS), TMODE::NONE, "the lists show their column headers"},
    {"forms-date-format", TVALUE::STRING, bit(TMODE::FORMS), TMODE::NONE,
     "how the calendars' dates are printed, as strftime reads it"},
    {"listen", TVALUE::NONE, bit(TMODE::NOTIFICATION), TMODE::NONE,
     "read \"message:TEXT\" lines from standard input, a notice for each, until it ends"},
    {"file-filter", TVALUE::LIST, bit(TMODE::FILE), TMODE::NONE, "'NAME | PATTERN PATTERN': a choice of files shown"},
    {"confirm-overwrite", TVALUE::IGNORED, bit(TMODE::FILE), TMODE::NONE,
     "accepted: with --save an existing file always needs a Yes"},
    {"auto-close", TVALUE::NONE, bit(TMODE::PROGRESS), TMODE::NONE, "close at 100% or at the end of the input"},
    {"percentage", TVALUE::INTEGER, bit(TMODE::PROGRESS), TMODE::NONE, "where the bar starts (0..100)"},
    {"pulsate", TVALUE::NONE, bit(TMODE::PROGRESS), TMODE::NONE, "a block moves to and fro until the input ends"},
    {"no-cancel", TVALUE::NONE, bit(TMODE::PROGRESS), TMODE::NONE, "no Cancel button"},
    {"time-remaining", TVALUE::IGNORED, bit(TMODE::PROGRESS), TMODE::NONE, "accepted: no estimate is shown"},
    {"auto-kill", TVALUE::NONE, bit(TMODE::PROGRESS), TMODE::NONE,
     "Cancel sends SIGHUP to the parent process (the script)"},
    {"editable", TVALUE::NONE, bit(TMODE::TEXTINFO) | bit(TMODE::LIST), TMODE::NONE,
     "the text (or a list's printed cell: F2) can be changed; OK prints it as edited"},
    {"filename", TVALUE::STRING, bit(TMODE::TEXTINFO) | bit(TMODE::FILE), TMODE::NONE,
     "the file --text-info shows (else standard input); where --file-selection starts"},
    {"save", TVALUE::NONE, bit(TMODE::FILE), TMODE::NONE, "the name may be new; an existing file needs a Yes"},
    {"directory", TVALUE::NONE, bit(TMODE::FILE), TMODE::NONE, "choose a folder instead of a file"},
    {"color", TVALUE::COLOR, bit(TMODE::COLOR), TMODE::NONE, "the colour to start with: #RRGGBB, rgb(), a name"},
    {"help", TVALUE::NONE, EVERY, TMODE::NONE, "this list"},
};

// Compares the full name with its case, so neither --Title nor a shortened --tit finds --title.
// The caller must have cut off the dashes and any "=value". The result is null for an unknown
// name, else a row of OPTIONS that nobody has to free.
const TOPTION* find_option(std::string_view name) {
  for (const TOPTION& o : OPTIONS)
    if (o.NAME == name) return &o;
  return nullptr;
}

// Reads a decimal number that must fill the whole text and lie in low..high, both included. A
// minus sign is read; a plus sign, a space before or after, and an empty text are refused.
std::optional<int32_t> read_number(std::string_view text, int32_t low, int32_t high) {
  int32_t value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The three ways to be wrong: no digits or a number too large for int32_t (fault), something
  // left over (with "12px" end stops at the "p"), or a value outside the range.
  if (fault != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

// Finds the row that selects the mode, so messages name a dialog as the user types it. Call it
// with a chosen dialog: NONE would match the first row that selects nothing, "title".
std::string_view mode_name(TMODE m) {
  for (const TOPTION& o : OPTIONS)
    if (o.SELECTS == m) return o.NAME;
  return "";
}

// Stores one option's value; the reason when the value is wrong.
std::optional<std::string> store(TOPTIONS& r, const TOPTION& o, const std::string& value) {
  // The branches below go by kind and return; what is left at the end of the method are the plain
  // strings and the switches. Checks that need more than this one option wait for PARSEOPTIONS,
  // since the options may come in any order.
  const std::string_view n = o.NAME;
  if (o.SELECTS != TMODE::NONE) {
    // Giving the same dialog twice is accepted; two different ones are not, whichever comes first.
    if (r.MODE != TMODE::NONE && r.MODE != o.SELECTS)
      return "--" + std::string(mode_name(r.MODE)) + " and --" + std::string(n) + " cannot be used together";
    r.MODE = o.SELECTS;
    return std::nullopt;
  }
  // Nothing is stored, but PARSEOPTIONS has already taken the value of an IGNOREDVALUE option from
  // the arguments, so that it is not left over as a cell.
  if (o.VALUE == TVALUE::IGNORED || o.VALUE == TVALUE::IGNOREDVALUE) return std::nullopt;
  // The conditional chooses one of the vectors itself, not a copy, and the value is appended to
  // it. The last one, FILEFILTERS, takes any LIST name not compared before it, so a new LIST
  // option needs its own line here.
  if (o.VALUE == TVALUE::LIST) {
    (n == "extra-button"    ? r.EXTRABUTTONS
     : n == "column"        ? r.COLUMNS
     : n == "hide-column"   ? r.HIDECOLUMNS
     : n == "combo-values"  ? r.COMBOVALUES
     : n == "list-values"   ? r.LISTVALUES
     : n == "column-values" ? r.COLUMNVALUES
                            : r.FILEFILTERS)
        .push_back(value);
    return std::nullopt;
  }
  // Fields of all kinds go into one vector, in the order given, each with its label. That keeps a
  // form's order even when the kinds are mixed.
  if (o.VALUE == TVALUE::FIELD) {
    using K = TOPTIONS::TFORMFIELD::TKIND;
    // A list is what remains when no other name matches.
    const K kind = n == "add-entry" ? K::ENTRY : n == "add-password" ? K::PASSWORD : n == "add-combo" ? K::COMBO
                   : n == "add-calendar"                                                          ? K::CALENDAR
                                                                                                  : K::LIST;
    r.FORMFIELDS.push_back({kind, value});
    return std::nullopt;
  }
  // Checks each part by itself. Whether the month really has that day can be asked only when day,
  // month and year are all read, which PARSEOPTIONS does through STARTDATE.
  if (o.VALUE == TVALUE::DATE) {
    // The largest value by part: 31 for the day, 12 for the month, else 9999 for the year.
    const int32_t high = n == "day" ? 31 : n == "month" ? 12 : 9999;
    const auto number = read_number(value, 1, high);
    if (!number) return "--" + std::string(n) + " needs a whole number from 1 to " + std::to_string(high) + ", not \"" + value + "\"";
    (n == "day" ? r.DAY : n == "month" ? r.MONTH : r.YEAR) = *number;
    return std::nullopt;
  }
  // The limits here only keep the number in a range that can be computed with. How value, minimum,
  // maximum and step fit together is checked after the last argument: --value=150 may come before
  // the --max-value=200 that allows it.
  if (o.VALUE == TVALUE::INTEGER) {
    const auto number = read_number(value, -MAXINTEGER, MAXINTEGER);
    if (!number)
      return "--" + std::string(n) + " needs a whole number from " + std::to_string(-MAXINTEGER) + " to " +
             std::to_string(MAXINTEGER) + ", not \"" + value + "\"";
    (n == "value"       ? r.VALUE
     : n == "min-value" ? r.MINVALUE
     : n == "max-value" ? r.MAXVALUE
     : n == "percentage" ? r.PERCENTAGE
                        : r.STEP) = *number;
    return std::nullopt;
  }
  if (o.VALUE == TVALUE::NUMBER) {
    // 0 is a value of its own for --timeout (never close), while a width or height starts at 1.
    const int32_t low = n == "timeout" ? 0 : 1, high = n == "timeout" ? MAXTIMEOUT : MAXSIZE;
    const auto number = read_number(value, low, high);
    if (!number)
      return "--" + std::string(n) + " needs a whole number from " + std::to_string(low) + " to " +
             std::to_string(high) + ", not \"" + value + "\"";
    (n == "width" ? r.WIDTH : n == "height" ? r.HEIGHT : r.TIMEOUT) = *number;
    return std::nullopt;
  }
  if (o.VALUE == TVALUE::COLOR) {
    // The optional is stored first and then tested; a colour that is not understood ends the
    // parsing, so the empty one does not reach a dialog.
    r.COLOR = PARSECOLOR(value);
    if (!r.COLOR) return "--color needs a colour such as #FF8000 or red, not \"" + value + "\"";
    return std::nullopt;
  }
  // Strings and switches, by name. A string given twice keeps its last value; a switch can be
  // turned on but not off again. For a switch the value is empty and not looked at. --date-format
  // and --forms-date-format may share DATEFORMAT because they belong to different dialogs, and the
  // check of MODES lets only one of them through.
  if (n == "title") r.TITLE = value;
  else if (n == "icon-name") r.ICONNAME = value;
  else if (n == "text") r.TEXT = value;
  else if (n == "entry-text") r.ENTRYTEXT = value;
  else if (n == "filename") r.FILENAME = value;
  else if (n == "ok-label") r.OKLABEL = value;
  else if (n == "cancel-label") r.CANCELLABEL = value;
  else if (n == "checkbox") r.CHECKBOX = value;
  else if (n == "hide-text") r.HIDETEXT = true;
  else if (n == "no-markup") r.NOMARKUP = true;
  else if (n == "no-wrap") r.NOWRAP = true;
  else if (n == "ellipsize") r.ELLIPSIZE = true;
  else if (n == "username") r.USERNAME = true;
  else if (n == "default-cancel") r.DEFAULTCANCEL = true;
  else if (n == "switch") r.SWITCH = true;
  else if (n == "separator") r.SEPARATOR = value;
  else if (n == "date-format" || n == "forms-date-format") r.DATEFORMAT = value;
  else if (n == "show-header") r.SHOWHEADER = true;
  else if (n == "listen") r.LISTEN = true;
  else if (n == "print-column") r.PRINTCOLUMN = value;
  else if (n == "checklist") r.CHECKLIST = true;
  else if (n == "radiolist") r.RADIOLIST = true;
  else if (n == "multiple") r.MULTIPLE = true;
  else if (n == "hide-header") r.HIDEHEADER = true;
  else if (n == "print-partial") r.PRINTPARTIAL = true;
  else if (n == "hide-value") r.HIDEVALUE = true;
  else if (n == "auto-close") r.AUTOCLOSE = true;
  else if (n == "pulsate") r.PULSATE = true;
  else if (n == "no-cancel") r.NOCANCEL = true;
  else if (n == "auto-kill") r.AUTOKILL = true;
  else if (n == "editable") r.EDITABLE = true;
  else if (n == "help") r.HELP = true;
  else if (n == "save") r.SAVE = true;
  else if (n == "directory") r.DIRECTORY = true;
  // A name that no line above compares ends here without a word, so an option added to the table
  // alone would be accepted and do nothing.
  return std::nullopt;
}

// The result for a wrong command line: OK is false and the options are fresh ones, so nothing read
// before the fault is passed on.
TPARSED failed(std::string reason) { return {false, {}, std::move(reason)}; }

}  // namespace

// Works in two passes. The first goes through the arguments, stores each value and stops at the
// first wrong one; the second checks what depends on several options, once the dialog is known. So
// --width=300 --info and --info --width=300 mean the same. OK becomes true only on the two ways
// out that passed their checks.
TPARSED PARSEOPTIONS(std::span<const std::string> args) {
  TPARSED r;
  // The rows used, kept for the check against the dialog, which may be chosen by a later argument.
  std::vector<const TOPTION*> given;
  std::vector<std::string> cells;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Words that do not start with "--" are cells, and so is "--" by itself, being shorter than
    // three characters; it does not end the options, and later words are read as before. A cell
    // such as "-5" is therefore kept as text.
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      cells.push_back(a);  // a --list's cells; refused for the others below
      continue;
    }
    // The first "=" divides name and value, so a value may hold more of them: --text=a=b gives the
    // name "text" (equals is 6, so 4 characters from position 2) and the value "a=b".
    const size_t equals = a.find('=');
    const std::string name = a.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const TOPTION* o = find_option(name);
    if (!o) return failed("unknown option --" + name);
    std::string value;
    // These two kinds stand alone: --modal=1 is refused, and in "--modal x" the x is not taken as
    // a value but becomes a cell.
    if (o->VALUE == TVALUE::NONE || o->VALUE == TVALUE::IGNORED) {
      if (equals != std::string::npos) return failed("--" + name + " takes no value");
    } else if (equals != std::string::npos) {
      // May be empty: --title= sets an empty title, while --title without "=" takes the next
      // argument.
      value = a.substr(equals + 1);
    } else {
      if (i + 1 >= args.size()) return failed("--" + name + " needs a value");
      // The next argument is the value whatever it looks like, even when it starts with "--":
      // "--text --info" shows the text "--info". Moving i on keeps the loop from reading it a
      // second time as an option.
      value = args[++i];
    }
    if (auto fault = store(r.OPTIONS, *o, value)) return failed(*fault);
    given.push_back(o);
  }
  // Checked after the loop because cells may stand before --list. With --help they do no harm, as
  // no dialog is shown. The first one is named in the message.
  if (!cells.empty() && r.OPTIONS.MODE != TMODE::LIST && !r.OPTIONS.HELP)
    return failed("unexpected argument \"" + cells.front() + "\"");
  r.OPTIONS.CELLS = std::move(cells);
  // Help needs no dialog and skips the checks below, so it may be combined with options that would
  // not fit each other. Faults found in the loop come first, though: an unknown option beside
  // --help is still reported.
  if (r.OPTIONS.HELP) {
    r.OK = true;
    return r;
  }
  // From here on a dialog is chosen, which the calls of bit and mode_name below rely on.
  if (r.OPTIONS.MODE == TMODE::NONE)
    return failed("no dialog chosen: give one of --question, --info, --warning, --error, --entry, --password, "
                  "--list, --scale, --calendar, --forms, --notification, --progress, --text-info, "
                  "--color-selection, --file-selection");
  // Options marked EVERY pass with any dialog. For others the dialog's bit must be in the mask:
  // --info with --entry-text stops here, as that row names ENTRY alone. Going through given in
  // order reports the first misfit the user typed.
  for (const TOPTION* o : given)
    if (!(o->MODES & bit(r.OPTIONS.MODE)))
      return failed("--" + std::string(o->NAME) + " does not apply to --" + std::string(mode_name(r.OPTIONS.MODE)));
  // The filter is parsed just to see that it has a pattern; FILEFILTERS keeps the text as given.
  // "Images |" is refused, since nothing follows the bar.
  for (const std::string& f : r.OPTIONS.FILEFILTERS)
    if (PARSEFILTER(f).PATTERNS.empty()) return failed("--file-filter needs 'NAME | PATTERN...', not \"" + f + "\"");
  if (r.OPTIONS.SAVE && r.OPTIONS.DIRECTORY) return failed("--save and --directory cannot be used together");
  if (r.OPTIONS.CHECKLIST && r.OPTIONS.RADIOLIST) return failed("--checklist and --radiolist cannot be used together");
  if (r.OPTIONS.MODE == TMODE::LIST && r.OPTIONS.COLUMNS.empty()) return failed("--list needs at least one --column");
  // store let any day up to 31 through. Here the three parts are taken together, so a day that the
  // month lacks is refused before a window opens.
  if (r.OPTIONS.MODE == TMODE::CALENDAR) {
    const TOPTIONS& o = r.OPTIONS;
    if (!STARTDATE(o).has_value())
      return failed("there is no day " + std::to_string(o.DAY) + " in the month of --month and --year");
  }
  if (r.OPTIONS.MODE == TMODE::FORMS && r.OPTIONS.FORMFIELDS.empty())
    return failed("--forms needs at least one --add-entry, --add-password, --add-combo, --add-calendar or --add-list");
  // Counts over all forms fields; with another dialog the count is 0, because --add-calendar would
  // have been refused above.
  const auto calendars = std::count_if(r.OPTIONS.FORMFIELDS.begin(), r.OPTIONS.FORMFIELDS.end(), [](const auto& f) {
    return f.KIND == TOPTIONS::TFORMFIELD::TKIND::CALENDAR;
  });
  // MONTHVIEWS is the number of calendars that can be had at once; exactly that many are still
  // accepted.
  if (calendars > MONTHVIEWS)
    return failed("--forms takes at most " + std::to_string(MONTHVIEWS) + " --add-calendar fields");
  // Looks at the final values, whether given or left at their start. So a default can be out of
  // range as well: where VALUE starts at 0, as the help says, --min-value=10 needs a --value too.
  if (r.OPTIONS.MODE == TMODE::SCALE) {
    const TOPTIONS& o = r.OPTIONS;
    // Equal ends are refused, so there are at least two values to choose from; the start value may
    // lie on either end.
    if (o.MAXVALUE <= o.MINVALUE) return failed("--max-value must be greater than --min-value");
    if (o.VALUE < o.MINVALUE || o.VALUE > o.MAXVALUE) return failed("--value is out of the range of the scale");
    if (o.STEP < 1) return failed("--step must be at least 1");
  }
  r.OK = true;
  return r;
}

namespace {

// NAME must be in lower case, because PARSECOLOR lowers what the user typed before comparing. Two
// names may have the same colour.
struct TNAMEDCOLOR {
  std::string_view NAME;
  TRGB8 RGB;
};

// The basic colour names of the web's style sheets.
constexpr TNAMEDCOLOR COLORNAMES[] = {
    {"black", {0, 0, 0}},      {"silver", {192, 192, 192}}, {"gray", {128, 128, 128}},  {"grey", {128, 128, 128}},
    {"white", {255, 255, 255}}, {"maroon", {128, 0, 0}},     {"red", {255, 0, 0}},       {"purple", {128, 0, 128}},
    {"fuchsia", {255, 0, 255}}, {"magenta", {255, 0, 255}},  {"green", {0, 128, 0}},     {"lime", {0, 255, 0}},
    {"olive", {128, 128, 0}},   {"yellow", {255, 255, 0}},   {"navy", {0, 0, 128}},      {"blue", {0, 0, 255}},
    {"teal", {0, 128, 128}},    {"aqua", {0, 255, 255}},     {"cyan", {0, 255, 255}},    {"orange", {255, 165, 0}},
};

// Changes the letters A to Z alone, whatever the locale. Bytes of other characters in UTF-8 lie
// outside that range and stay as they are.
std::string lower(std::string_view t) {
  std::string s(t);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

// Tries the names first, then #RRGGBB, #RGB and rgb(R,G,B), told apart by length and first
// characters. Names are found in any case, but "rgb(" must be in lower case. No spaces are
// skipped, and a text of none of these forms gives no colour.
std::optional<TRGB8> PARSECOLOR(std::string_view t) {
  for (const TNAMEDCOLOR& c : COLORNAMES)
    if (lower(t) == c.NAME) return c.RGB;
  // Reads one colour part in base 16, digits in either case. The end is compared so that a part
  // read halfway is refused: in "#1G0000" the first part stops at the "G".
  auto hex = [](std::string_view digits) -> std::optional<int32_t> {
    int32_t v = 0;
    const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (fault != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return v;
  };
  // Seven characters: the sign and two digits for each part, at positions 1, 3 and 5.
  if (t.size() == 7 && t[0] == '#') {
    const auto r = hex(t.substr(1, 2)), g = hex(t.substr(3, 2)), b = hex(t.substr(5, 2));
    if (r && g && b) return TRGB8{*r, *g, *b};
    return std::nullopt;
  }
  if (t.size() == 4 && t[0] == '#') {
    const auto r = hex(t.substr(1, 1)), g = hex(t.substr(2, 1)), b = hex(t.substr(3, 1));
    // One digit stands for the same digit twice, and d * 16 + d is d * 17: "#F80" gives 255, 136
    // and 0, the same as "#FF8800".
    if (r && g && b) return TRGB8{*r * 17, *g * 17, *b * 17};
    return std::nullopt;
  }
  // More than 5 characters means there is something between the brackets; "rgb()" is left out
  // here.
  if (t.size() > 5 && t.substr(0, 4) == "rgb(" && t.back() == ')') {
    // Takes off the 4 characters of "rgb(" and the closing bracket: "rgb(1,2,3)" has 10
    // characters, and the 5 from position 4 are "1,2,3".
    std::string_view rest = t.substr(4, t.size() - 5);
    int32_t c[3];
    for (int i = 0; i < 3; ++i) {
      // The first two parts end at a comma, the third is all that is left. So two numbers fail for
      // want of a comma, and with four the third part is "3,4", which read_number refuses.
      const size_t comma = i < 2 ? rest.find(',') : rest.size();
      if (comma == std::string_view::npos) return std::nullopt;
      // read_number takes no spaces, so "rgb(1, 2, 3)" is not a colour here.
      const auto v = read_number(rest.substr(0, comma), 0, 255);
      if (!v) return std::nullopt;
      c[i] = *v;
      // Goes on behind the comma; after the third part nothing is left to read.
      rest = i < 2 ? rest.substr(comma + 1) : std::string_view();
    }
    return TRGB8{c[0], c[1], c[2]};
  }
  return std::nullopt;
}

// Splits at the first bar: "Images | *.png *.jpg" gives the name "Images" and the patterns "*.png"
// and "*.jpg". Without a bar the text serves as both, so "*.png" is a filter named after its
// pattern. An empty PATTERNS tells the caller that the filter is of no use.
TFILEFILTER PARSEFILTER(std::string_view text) {
  TFILEFILTER f;
  const size_t bar = text.find('|');
  std::string_view patterns = bar == std::string_view::npos ? text : text.substr(bar + 1);
  for (size_t at = 0; at < patterns.size();) {
    // Without another space find returns npos, which min turns into the end of the text, so the
    // last pattern is taken like the others.
    const size_t end = std::min(patterns.find(' ', at), patterns.size());
    // Spaces in a row, or at the start, give end equal to at; they are passed over instead of
    // adding empty patterns.
    if (end > at) f.PATTERNS.emplace_back(patterns.substr(at, end - at));
    // May go one past the size after the last pattern; the loop's test ends it before anything is
    // read there.
    at = end + 1;
  }
  // Spaces round the name are cut off below, those within it stay.
  std::string_view name = bar == std::string_view::npos ? text : text.substr(0, bar);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  f.NAME = name;
  return f;
}

// Writes the form without spaces that PARSECOLOR reads, so a printed colour can be given back with
// --color.
std::string COLORTEXT(const TRGB8& c) {
  return "rgb(" + std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B) + ")";
}

// Builds the whole text from a fixed head and tail with the table's rows between them, so an
// option added to OPTIONS appears here by itself. The head and tail are written by hand and must
// be kept in step with the dialogs.
std::string HELPTEXT() {
  std::string s =
      "Usage: movdialog DIALOG [OPTION...]\n"
      "Shows one dialog and reports the answer: the exit status is 0 for OK or Yes, 1 for Cancel, No,\n"
      "Escape, a closed window or an --extra-button (its text is printed), 5 when --timeout ran out,\n"
      "255 for a wrong command line. Return chooses the bold button, Escape cancels, Tab moves\n"
      "between fields. In texts a line feed or \\n starts a new line.\n";
  // Appends one section to s: the heading, then each row that wanted accepts, in the table's
  // order. The heading brings its own line feed.
  auto list = [&](const std::string& heading, auto&& wanted) {
    s += "\n" + heading;
    for (const TOPTION& o : OPTIONS) {
      if (!wanted(o)) continue;
      std::string left = "  --" + std::string(o.NAME);
      // The word after "=" shows what is expected. Both date formats are caught by the ending
      // "format"; switches and IGNORED options match none of these lines and show no value.
      if (o.VALUE == TVALUE::STRING || o.VALUE == TVALUE::LIST || o.VALUE == TVALUE::IGNOREDVALUE)
        left += o.NAME == "filename" ? "=FILE" : o.NAME.ends_with("format") ? "=FORMAT" : "=TEXT";
      if (o.VALUE == TVALUE::FIELD) left += "=LABEL";
      if (o.VALUE == TVALUE::NUMBER || o.VALUE == TVALUE::INTEGER || o.VALUE == TVALUE::DATE) left += o.NAME == "timeout" ? "=SECONDS" : "=N";
      if (o.VALUE == TVALUE::COLOR) left += "=COLOUR";
      // Pads to column 28, but with at least one space and without ever cutting: "  --title=TEXT"
      // (14 characters) is filled up to 28, while "  --forms-date-format=FORMAT" already has 28
      // and becomes 29, so its help starts one column later.
      left.resize(std::max<size_t>(left.size() + 1, 28), ' ');
      s += left + std::string(o.HELP) + "\n";
    }
  };
  // Three kinds of section that do not overlap: rows that select a dialog, rows for all dialogs,
  // and below these the rows bound to certain dialogs.
  list("Dialogs:\n", [](const TOPTION& o) { return o.SELECTS != TMODE::NONE; });
  list("General options:\n", [](const TOPTION& o) { return o.SELECTS == TMODE::NONE && o.MODES == EVERY; });
  // One section for each dialog. An option that several dialogs share is repeated under each, so
  // that every section can be read alone.
  for (const TOPTION& m : OPTIONS) {
    if (m.SELECTS == TMODE::NONE) continue;
    const uint32_t b = bit(m.SELECTS);
    list("--" + std::string(m.NAME) + " options:\n",
         [b](const TOPTION& o) { return o.SELECTS == TMODE::NONE && o.MODES != EVERY && (o.MODES & b); });
  }
  s += "\n"
       "--entry and --password print the text on standard output (--username: NAME|PASSWORD);\n"
       "--color-selection prints rgb(R,G,B).\n"
       "--file-selection prints the chosen file's absolute path; --filename=PATH gives the folder\n"
       "it starts in, and the file when PATH names one. With --save the name may be new, and an\n"
       "existing file is taken only after \"replace it?\" is answered Yes; with --directory a\n"
       "folder is chosen.\n"
       "--progress reads standard input line by line: \"# text\" sets the text above the bar, a\n"
       "number 0..100 the bar; at 100% or at the end of the input OK is enabled.\n"
       "--calendar prints the chosen date; the arrows move by a day or a week, the page keys by a\n"
       "month. --forms prints its fields' values joined by --separator, in the order given;\n"
       "Tab moves between the fields. --notification returns at once; its notice closes after\n"
       "--timeout seconds (5 without), or when it is clicked.\n\n"
       "Examples:\n"
       "  movdialog --question --text=\"Delete the backup?\" && rm -r backup\n"
       "  file=$(movdialog --file-selection --save --filename=\"$HOME/notes.txt\")\n"
       "  name=$(movdialog --entry --text=\"Your name:\" --entry-text=\"$USER\")\n"
       "  (echo \"# Copying\"; echo 50; echo 100) | movdialog --progress --auto-close\n";
  return s;
}

// The icon a dialog shows: the one named with --icon-name when the name is known, else the one
// that fits the dialog. An unknown name is no error, as scripts may name icons of a theme.
TICON ICONOF(const TOPTIONS& o) {
  // Both spellings scripts use, and the symbolic variants of the icon themes.
  constexpr std::pair<std::string_view, TICON> NAMES[] = {
      {"information", TICON::INFO}, {"info", TICON::INFO},         {"warning", TICON::WARNING},
      {"error", TICON::ERROR},      {"question", TICON::QUESTION}, {"password", TICON::PASSWORD},
  };
  std::string_view name = o.ICONNAME;
  // Both ends are taken off in turn: "dialog-warning-symbolic" becomes "warning-symbolic" and then
  // "warning". 7 and 9 are the lengths of the two pieces and must change with them.
  if (name.starts_with("dialog-")) name.remove_prefix(7);
  if (name.ends_with("-symbolic")) name.remove_suffix(9);
  for (const auto& [n, icon] : NAMES)
    if (name == n) return icon;
  // Reached without a name too, since an empty one matches nothing above. Dialogs without a case
  // of their own get the question icon.
  switch (o.MODE) {
    case TMODE::INFO: return TICON::INFO;
    case TMODE::WARNING: return TICON::WARNING;
    case TMODE::ERROR: return TICON::ERROR;
    case TMODE::PASSWORD: return TICON::PASSWORD;
    default: return TICON::QUESTION;
  }
}

}  // namespace movdialog

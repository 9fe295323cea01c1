// movdialog's command line and texts, without a display.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "program/movdialog.h"
#include "program/movdialog_progress.h"
#include "program/movdialog_list.h"
#include "tests/support/process.h"

namespace {

using namespace movdialog;

// The arguments go in without a program name, so the first string is already an option. Taking the
// vector by value lets a test pass a braced list directly, as in parse({"--entry",
// "--icon-name=dialog-error"}).
TPARSED parse(std::vector<std::string> args) { return PARSEOPTIONS(args); }

// Table test: a row must parse, give the expected mode and pass its own check of the options. The
// mode option may stand anywhere among the others, as the rows starting with --width and
// --directory show, and naming the same mode twice is accepted.
TEST(MovDialogOptions, AcceptedCommandLines) {
  struct Case {
    std::vector<std::string> args;
    TMODE mode;
    // Looks only at the fields its row is about. A row with an empty lambda proves no more than
    // that the line is accepted and gives the right mode.
    std::function<void(const TOPTIONS&)> check;
  };
  // A value comes after "=" or as the next argument. Only the first "=" splits, so --text=a=b
  // gives "a=b", and --text= is a real, empty value rather than a missing one. --help is the one
  // row without a dialog: it passes with mode NONE.
  const Case cases[] = {
      {{"--question", "--text=Go on?"}, TMODE::QUESTION, [](const TOPTIONS& o) { EXPECT_EQ(o.TEXT, "Go on?"); }},
      {{"--info", "--text", "value as the next argument"}, TMODE::INFO,
       [](const TOPTIONS& o) { EXPECT_EQ(o.TEXT, "value as the next argument"); }},
      {{"--warning", "--text=a=b"}, TMODE::WARNING, [](const TOPTIONS& o) { EXPECT_EQ(o.TEXT, "a=b"); }},
      {{"--error", "--text="}, TMODE::ERROR, [](const TOPTIONS& o) { EXPECT_EQ(o.TEXT, ""); }},
      {{"--entry", "--entry-text=Joe", "--hide-text", "--title=Login"}, TMODE::ENTRY,
       [](const TOPTIONS& o) {
         EXPECT_EQ(o.ENTRYTEXT, "Joe");
         EXPECT_TRUE(o.HIDETEXT);
         EXPECT_EQ(o.TITLE, "Login");
       }},
      {{"--progress", "--auto-close", "--text=Copying"}, TMODE::PROGRESS,
       [](const TOPTIONS& o) { EXPECT_TRUE(o.AUTOCLOSE); }},
      {{"--text-info", "--filename", "notes.txt"}, TMODE::TEXTINFO,
       [](const TOPTIONS& o) { EXPECT_EQ(o.FILENAME, "notes.txt"); }},
      {{"--color-selection", "--color=#FF8000"}, TMODE::COLOR,
       [](const TOPTIONS& o) { EXPECT_EQ(o.COLOR, (TRGB8{255, 128, 0})); }},
      {{"--width=400", "--height", "200", "--timeout=3", "--question"}, TMODE::QUESTION,
       [](const TOPTIONS& o) {
         EXPECT_EQ(o.WIDTH, 400);
         EXPECT_EQ(o.HEIGHT, 200);
         EXPECT_EQ(o.TIMEOUT, 3);
       }},
      {{"--info", "--info"}, TMODE::INFO, [](const TOPTIONS&) {}},
      {{"--help"}, TMODE::NONE, [](const TOPTIONS& o) { EXPECT_TRUE(o.HELP); }},
      {{"--file-selection"}, TMODE::FILE,
       [](const TOPTIONS& o) {
         // Without --save and --directory both flags stay false and the file name stays empty;
         // this is the plain choice of an existing file.
         EXPECT_FALSE(o.SAVE);
         EXPECT_FALSE(o.DIRECTORY);
         EXPECT_EQ(o.FILENAME, "");
       }},
      {{"--file-selection", "--save", "--filename", "out/new.txt", "--title=Export"}, TMODE::FILE,
       [](const TOPTIONS& o) {
         EXPECT_TRUE(o.SAVE);
         EXPECT_EQ(o.FILENAME, "out/new.txt");
         EXPECT_EQ(o.TITLE, "Export");
       }},
      {{"--directory", "--file-selection", "--filename=/"}, TMODE::FILE,
       [](const TOPTIONS& o) { EXPECT_TRUE(o.DIRECTORY); }},
      {{"--password", "--username", "--timeout=0", "--modal", "--attach=0x400001", "--window-icon", "x.png"},
       TMODE::PASSWORD,
       [](const TOPTIONS& o) {
         // The row also carries --modal, --attach and --window-icon, for which only acceptance is
         // tested. A timeout of 0 is valid, while the refused rows show that -1 is not.
         EXPECT_TRUE(o.USERNAME);
         EXPECT_EQ(o.TIMEOUT, 0);
       }},
      {{"--question", "--ok-label=Go", "--cancel-label=Stop", "--extra-button=A", "--extra-button", "B",
        "--default-cancel", "--switch"},
       TMODE::QUESTION,
       [](const TOPTIONS& o) {
         EXPECT_EQ(o.OKLABEL, "Go");
         EXPECT_EQ(o.CANCELLABEL, "Stop");
         // A repeated --extra-button adds to the list instead of replacing the earlier one, and
         // the order of the command line is kept whichever way the value is written.
         EXPECT_EQ(o.EXTRABUTTONS, (std::vector<std::string>{"A", "B"}));
         EXPECT_TRUE(o.DEFAULTCANCEL);
         EXPECT_TRUE(o.SWITCH);
       }},
      {{"--text-info", "--checkbox=I agree", "--auto-scroll"}, TMODE::TEXTINFO,
       [](const TOPTIONS& o) {
         EXPECT_EQ(o.CHECKBOX, "I agree");
         EXPECT_EQ(o.FILENAME, "");
       }},
      {{"--file-selection", "--multiple", "--separator=:", "--confirm-overwrite", "--file-filter=Text | *.txt *.md",
        "--file-filter=*.png"},
       TMODE::FILE,
       [](const TOPTIONS& o) { EXPECT_EQ(o.FILEFILTERS.size(), 2u); }},
      {{"--color-selection", "--color=Navy"}, TMODE::COLOR,
       [](const TOPTIONS& o) { EXPECT_EQ(o.COLOR, (TRGB8{0, 0, 128})); }},
      {{"--progress", "--percentage=30", "--pulsate", "--no-cancel", "--auto-kill", "--extra-button=Skip",
        "--time-remaining"},
       TMODE::PROGRESS,
       [](const TOPTIONS& o) {
         EXPECT_EQ(o.PERCENTAGE, 30);
         EXPECT_TRUE(o.PULSATE);
         EXPECT_TRUE(o.NOCANCEL);
         EXPECT_TRUE(o.AUTOKILL);
         EXPECT_EQ(o.EXTRABUTTONS, (std::vector<std::string>{"Skip"}));
       }},
      {{"--text-info", "--editable"}, TMODE::TEXTINFO, [](const TOPTIONS& o) { EXPECT_TRUE(o.EDITABLE); }},
      {{"--list", "--editable", "--column=A", "--extra-button=More"}, TMODE::LIST,
       [](const TOPTIONS& o) { EXPECT_TRUE(o.EDITABLE); }},
      {{"--scale", "--extra-button=Reset"}, TMODE::SCALE,
       [](const TOPTIONS& o) { EXPECT_EQ(o.EXTRABUTTONS.size(), 1u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const TPARSED p = parse(c.args);
    // A refused row ends the whole test here, because the options of a failed parse mean nothing
    // to the checks below; the printed error tells which option was at fault.
    ASSERT_TRUE(p.OK) << p.ERROR;
    EXPECT_EQ(p.OPTIONS.MODE, c.mode);
    c.check(p.OPTIONS);
  }
}

// The counterpart of the accepted lines: a row must fail, and its message must contain the given
// reason. The expectations do not stop the loop, so one wrong message does not hide the rows after
// it.
TEST(MovDialogOptions, RefusedCommandLinesSayWhy) {
  struct Case {
    std::vector<std::string> args;
    // Only a part of the message, searched for as a substring, so the full text may say more, such
    // as the upper end of a range.
    const char* reason;
  };
  // Several rows fix which complaint is made. --save or --title alone reports the missing dialog,
  // not an option that does not apply. Numbers must be whole to the last character, so 12px is
  // refused, and a width must lie in a range that leaves out both 0 and 99999.
  const Case cases[] = {
      {{}, "no dialog chosen"},
      {{"--title=x"}, "no dialog chosen"},
      {{"--info", "--bogus"}, "unknown option --bogus"},
      {{"--info", "-t"}, "unexpected argument \"-t\""},
      {{"--info", "stray"}, "unexpected argument \"stray\""},
      {{"--info", "--text"}, "--text needs a value"},
      {{"--info", "--hide-text"}, "--hide-text does not apply to --info"},
      {{"--text-info", "--text=x", "--filename=f"}, "--text does not apply to --text-info"},
      {{"--question", "--entry"}, "--question and --entry cannot be used together"},
      {{"--entry", "--hide-text=yes"}, "--hide-text takes no value"},
      {{"--info", "--width=0"}, "--width needs a whole number from 1"},
      {{"--info", "--height=12px"}, "--height needs a whole number"},
      {{"--info", "--timeout=-1"}, "--timeout needs a whole number"},
      {{"--info", "--width=99999"}, "--width needs a whole number"},
      {{"--color-selection", "--color=orangeish"}, "--color needs a colour"},
      {{"--file-selection", "--file-filter=Text |"}, "--file-filter needs 'NAME | PATTERN...'"},
      {{"--file-selection", "--extra-button=More"}, "--extra-button does not apply to --file-selection"},
      {{"--info", "--username"}, "--username does not apply to --info"},
      {{"--info", "--modal=yes"}, "--modal takes no value"},
      {{"--entry", "--default-cancel"}, "--default-cancel does not apply to --entry"},
      {{"--save"}, "no dialog chosen"},
      {{"--info", "--save"}, "--save does not apply to --info"},
      {{"--entry", "--directory"}, "--directory does not apply to --entry"},
      {{"--file-selection", "--save", "--directory"}, "--save and --directory cannot be used together"},
      {{"--file-selection", "--text=x"}, "--text does not apply to --file-selection"},
      {{"--file-selection", "--save=yes"}, "--save takes no value"},
      {{"--file-selection", "--question"}, "--file-selection and --question cannot be used together"},
      {{"--progress", "--percentage=half"}, "--percentage needs a whole number"},
      {{"--progress", "--pulsate=yes"}, "--pulsate takes no value"},
      {{"--entry", "--editable"}, "--editable does not apply to --entry"},
      {{"--info", "--auto-kill"}, "--auto-kill does not apply to --info"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const TPARSED p = parse(c.args);
    EXPECT_FALSE(p.OK);
    EXPECT_NE(p.ERROR.find(c.reason), std::string::npos) << p.ERROR;
  }
}

// Colours are read from hex digits, from rgb() with decimal figures, or from a name. A result that
// tests false means the text is no colour, which is how the wrong spellings are told apart from
// black.
TEST(MovDialogOptions, Colours) {
  // Hex digits may mix upper and lower case: 0a is 10, 10 is 16 and FF is 255.
  EXPECT_EQ(PARSECOLOR("#0a10FF"), (TRGB8{10, 16, 255}));
  // In the short form each digit is doubled, so f80 reads as ff, 88, 00, which is 255, 136, 0.
  EXPECT_EQ(PARSECOLOR("#f80"), (TRGB8{255, 136, 0}));
  EXPECT_EQ(PARSECOLOR("rgb(1,22,255)"), (TRGB8{1, 22, 255}));
  // Near misses at the edges of each form: five or seven hex digits, two or four rgb() figures,
  // 256 as the first figure too large, a negative one, and a name with a trailing blank, which is
  // not trimmed.
  for (const char* wrong : {"", "#", "#12345", "#1234567", "#GG0000", "rgb(1,2)", "rgb(1,2,256)", "rgb(1,2,3,4)",
                            "rgb(-1,2,3)", "reddish", "red "})
    EXPECT_FALSE(PARSECOLOR(wrong)) << wrong;
  EXPECT_EQ(PARSECOLOR("red"), (TRGB8{255, 0, 0}));
  // Names are matched without regard to case; "Navy" in the accepted command lines relies on the
  // same rule.
  EXPECT_EQ(PARSECOLOR("Teal"), (TRGB8{0, 128, 128}));
  EXPECT_EQ(PARSECOLOR("orange"), (TRGB8{255, 165, 0}));
  // The text is written in the decimal rgb() form that PARSECOLOR also reads, so a printed answer
  // can be given back as --color.
  EXPECT_EQ(COLORTEXT({255, 128, 0}), "rgb(255,128,0)");
}

// The part before "|" is the name and the part after it is split at blanks into patterns. Without
// "|" the whole text serves as both: the name keeps its double blank, but no empty pattern comes
// from it. PARSEFILTER itself returns an empty pattern list for "Nothing |  "; it is PARSEOPTIONS
// that refuses such a filter.
TEST(MovDialogOptions, FileFilters) {
  struct Case {
    const char* text;
    std::string name;
    std::vector<std::string> patterns;
  };
  const Case cases[] = {
      {"Text files | *.txt *.md", "Text files", {"*.txt", "*.md"}},
      {"*.png  *.jpg", "*.png  *.jpg", {"*.png", "*.jpg"}},
      {"Nothing |  ", "Nothing", {}},
  };
  for (const Case& c : cases) {
    const TFILEFILTER f = PARSEFILTER(c.text);
    EXPECT_EQ(f.NAME, c.name) << c.text;
    EXPECT_EQ(f.PATTERNS, c.patterns) << c.text;
  }
}

// --icon-name takes the freedesktop names and their short forms; any other
// name, and none, leave the kind's own icon (never a refusal).
TEST(MovDialogOptions, IconNames) {
  struct Case {
    std::vector<std::string> args;
    TICON icon;
  };
  // The first four rows fix the icon each kind has by itself, which the fallback rows depend on. A
  // "dialog-" prefix and a "-symbolic" suffix do not matter to the match, and "dialog-" with
  // nothing after it counts as an unknown name.
  const Case cases[] = {
      {{"--question"}, TICON::QUESTION},
      {{"--info"}, TICON::INFO},
      {{"--warning"}, TICON::WARNING},
      {{"--error"}, TICON::ERROR},
      {{"--info", "--icon-name=dialog-error"}, TICON::ERROR},
      {{"--question", "--icon-name=dialog-warning"}, TICON::WARNING},
      {{"--error", "--icon-name=dialog-information"}, TICON::INFO},
      {{"--warning", "--icon-name=info"}, TICON::INFO},
      {{"--info", "--icon-name", "question"}, TICON::QUESTION},
      {{"--info", "--icon-name=dialog-password"}, TICON::PASSWORD},
      {{"--info", "--icon-name=dialog-error-symbolic"}, TICON::ERROR},
      {{"--warning", "--icon-name=folder-music"}, TICON::WARNING},
      {{"--error", "--icon-name="}, TICON::ERROR},
      {{"--info", "--icon-name=dialog-"}, TICON::INFO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const TPARSED p = parse(c.args);
    ASSERT_TRUE(p.OK) << p.ERROR;
    EXPECT_EQ(ICONOF(p.OPTIONS), c.icon);
  }
  // An unknown icon name is harmless, but the option itself is still refused for a kind that shows
  // no icon.
  EXPECT_FALSE(parse({"--entry", "--icon-name=dialog-error"}).OK) << "a dialog without an icon";
}

// What a list prints for its chosen rows, as scripts read it.
TEST(MovDialogList, RowsAndWhatIsPrinted) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // Plays the user's part between building the list and reading its answer: it moves the cursor
    // or toggles rows. Rows count from 0 here, while columns count from 1.
    std::function<void(TLISTMODEL&)> choose;
    std::string printed;
  };
  // Five cells over two columns make the rows ann 31, bo 42 and cy; the last row lacks its second
  // cell, which is filled with an empty one and therefore prints as "".
  const std::vector<std::string> people{"--list", "--column=Name", "--column=Age", "ann", "31", "bo", "42", "cy"};
  // The base list is taken by value, so adding options leaves the shared list of people as it was
  // for the other rows.
  auto with = [](std::vector<std::string> a, std::initializer_list<const char*> more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  // With --multiple and nothing marked the cursor's row is the answer, but a checklist with
  // nothing ticked prints nothing. Check and radio lists keep their TRUE or FALSE in column 1 and
  // print column 2 unless told otherwise. When two radio rows start as TRUE the later one wins, so
  // S and M give "M".
  const Case cases[] = {
      {"the cursor's row, first column", people, [](TLISTMODEL& l) { l.CURSOR = 1; }, "bo"},
      {"the last row filled up", with(people, {"--print-column=2"}), [](TLISTMODEL& l) { l.CURSOR = 2; }, ""},
      {"--print-column=ALL", with(people, {"--print-column=ALL"}), [](TLISTMODEL&) {}, "ann|31"},
      {"--multiple and --separator", with(people, {"--multiple", "--separator=\n"}),
       [](TLISTMODEL& l) {
         LISTTOGGLE(l, 0);
         LISTTOGGLE(l, 2);
       },
       "ann\ncy"},
      {"--multiple with nothing marked takes the cursor", with(people, {"--multiple"}),
       [](TLISTMODEL& l) { l.CURSOR = 2; }, "cy"},
      {"--checklist: TRUE rows, second column", {"--list", "--checklist", "--column=", "--column=Pkg", "TRUE", "vim",
                                                  "false", "emacs", "True", "git"},
       [](TLISTMODEL& l) { LISTTOGGLE(l, 0); }, "git"},
      {"--checklist with nothing ticked", {"--list", "--checklist", "--column=", "--column=Pkg", "FALSE", "vim"},
       [](TLISTMODEL&) {}, ""},
      {"--radiolist: one at most", {"--list", "--radiolist", "--column=", "--column=Size", "TRUE", "S", "TRUE", "M",
                                     "FALSE", "L"},
       [](TLISTMODEL&) {}, "M"},
      {"--radiolist: Space moves the choice", {"--list", "--radiolist", "--column=", "--column=Size", "TRUE", "S",
                                                "FALSE", "L"},
       [](TLISTMODEL& l) { LISTTOGGLE(l, 1); }, "L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TPARSED p = parse(c.args);
    ASSERT_TRUE(p.OK) << p.ERROR;
    // A fresh model for each row keeps marks and cursor from carrying over into the next case.
    TLISTMODEL l = MAKELIST(p.OPTIONS, p.OPTIONS.CELLS);
    c.choose(l);
    EXPECT_EQ(LISTANSWER(l, p.OPTIONS.SEPARATOR), c.printed);
  }
  // Hiding column 9 of a two-column list is accepted and has no effect, while column 2 really is
  // hidden.
  const TPARSED p = parse({"--list", "--column=a", "--column=b", "--hide-column=2", "--hide-column=9", "x", "y"});
  ASSERT_TRUE(p.OK);
  const TLISTMODEL l = MAKELIST(p.OPTIONS, p.OPTIONS.CELLS);
  EXPECT_TRUE(LISTSHOWN(l, 1));
  EXPECT_FALSE(LISTSHOWN(l, 2));
  // Refusals that need more than one option or a range to be judged. Equal bounds such as 5 and 5
  // are refused because the maximum must be strictly greater, and --value=101 fails against the
  // default range.
  for (const auto& [args, reason] :
       {std::pair<std::vector<std::string>, const char*>{{"--list", "a"}, "--list needs at least one --column"},
        {{"--list", "--column=x", "--checklist", "--radiolist"}, "cannot be used together"},
        {{"--info", "--column=x"}, "--column does not apply to --info"},
        {{"--scale", "--min-value=5", "--max-value=5"}, "--max-value must be greater than --min-value"},
        {{"--scale", "--value=101"}, "--value is out of the range"},
        {{"--scale", "--step=0"}, "--step must be at least 1"},
        {{"--scale", "--value=ten"}, "--value needs a whole number"}}) {
    const TPARSED f = parse(args);
    EXPECT_FALSE(f.OK);
    EXPECT_NE(f.ERROR.find(reason), std::string::npos) << f.ERROR;
  }
}

TEST(MovDialogText, LineBreaksAndControlBytes) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SPLITLINES("one"), (Lines{"one"}));
  // The first break is a real newline and the second is the two characters backslash and n, as a
  // shell passes them on; both split the text.
  EXPECT_EQ(SPLITLINES("one\ntwo\\nthree"), (Lines{"one", "two", "three"}));
  // Empty lines are kept, including the one after a final newline, so this text gives four lines.
  EXPECT_EQ(SPLITLINES("a\n\nb\n"), (Lines{"a", "", "b", ""}));
  // A carriage return just before a newline goes with it, unlike the lone one below, which becomes
  // "?".
  EXPECT_EQ(SPLITLINES("dos\r\nline"), (Lines{"dos", "line"}));
  // A backslash not followed by n is ordinary text, even as the last character.
  EXPECT_EQ(SPLITLINES("back\\slash \\"), (Lines{"back\\slash \\"}));
  // Bytes below 32 are the text output's control codes (fonts, colours):
  // none survives.
  const std::string controls("a\x01\x02\x1b[1mb\tc\rd\0", 13);  // a NUL byte last
  const Lines safe = SPLITLINES(controls);
  ASSERT_EQ(safe.size(), 1u);
  // Each control byte becomes one "?", so the length stays 13; only the tab turns into a blank.
  // Without its escape byte, "[1m" is plain text.
  EXPECT_EQ(safe[0], "a??\?[1mb c?d?");
  for (unsigned char ch : safe[0]) EXPECT_GE(ch, 32);
  EXPECT_EQ(SAFELINE("caf\xc3\xa9"), "caf\xc3\xa9") << "bytes from 128 are text";
}

TEST(MovDialogText, WrapsAtSpacesAndBreaksLongWords) {
  const auto measure = [](std::string_view s) { return static_cast<int32_t>(s.size()) * 10; };  // 10 px a byte
  using Lines = std::vector<std::string>;
  // At 100 px ten bytes fit: "the quick" takes 90, and adding " brown" would take 150, so the line
  // breaks at the blank and the blank is dropped.
  EXPECT_EQ(WRAPLINES({"the quick brown fox"}, 100, measure), (Lines{"the quick", "brown fox"}));
  // Ten bytes measure exactly 100 px and stay whole: the width limit is inclusive.
  EXPECT_EQ(WRAPLINES({"exactly 10"}, 100, measure), (Lines{"exactly 10"}));
  EXPECT_EQ(WRAPLINES({"abcdefghijklmnop"}, 50, measure), (Lines{"abcde", "fghij", "klmno", "p"}));
  // An empty line survives wrapping, and both blanks at a break vanish instead of leaving an empty
  // piece.
  EXPECT_EQ(WRAPLINES({"", "a  b"}, 10, measure), (Lines{"", "a", "b"}));
  EXPECT_EQ(WRAPLINES({"x"}, 0, measure), (Lines{"x"})) << "a piece holds one byte at least";
  // However narrow the glyphs, a piece is a short string.
  const Lines cut = WRAPLINES({std::string(600, 'w')}, 1 << 30, [](std::string_view) { return 0; });
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut[0].size(), 255u);
  EXPECT_EQ(cut[2].size(), 90u);
}

TEST(MovDialogText, ProgressLines) {
  using K = TPROGRESSLINE::TKIND;
  struct Case {
    const char* line;
    K kind;
    const char* text;
    int32_t percent;
  };
  // One blank after "#" and a final carriage return are dropped. Numbers may have blanks around
  // them, a fraction, which is cut off (37.5 gives 37), or a percent sign. Figures outside 0 to
  // 100 are ignored rather than brought into range, and an ignored line leaves text and percent at
  // their empty values.
  const Case cases[] = {
      {"# Copying files", K::TEXT, "Copying files", 0},
      {"#done\r", K::TEXT, "done", 0},
      {"#", K::TEXT, "", 0},
      {"#bell\x07", K::TEXT, "bell?", 0},
      {"0", K::PERCENT, "", 0},
      {"42", K::PERCENT, "", 42},
      {" 100 ", K::PERCENT, "", 100},
      {"37.5", K::PERCENT, "", 37},
      {"50%", K::PERCENT, "", 50},
      {"101", K::IGNORED, "", 0},
      {"-1", K::IGNORED, "", 0},
      {"nan", K::IGNORED, "", 0},
      {"12abc", K::IGNORED, "", 0},
      {"", K::IGNORED, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TPROGRESSLINE p = PARSEPROGRESSLINE(c.line);
    EXPECT_EQ(p.KIND, c.kind);
    EXPECT_EQ(p.TEXT, c.text);
    EXPECT_EQ(p.PERCENT, c.percent);
  }
}

// What the script's lines do to the dialog: "#" sets the text, a number the
// bar; the end of the input fills a pulsing bar, and OK waits for 100% or
// the end.
TEST(MovDialogText, ProgressModel) {
  TOPTIONS o;
  o.MODE = TMODE::PROGRESS;
  // With no text given, the model supplies its own and starts at 0.
  TPROGRESSMODEL p = MAKEPROGRESS(o);
  EXPECT_EQ(p.TEXT, "Running...");
  EXPECT_EQ(p.PERCENT, 0);
  struct Step {
    const char* line;
    bool changed;
    const char* text;
    int32_t percent;
  };
  // The steps run in order on one model, so each row's expected state builds on the row before.
  // The flag is true only when something really changed: the second "40" and the repeated text
  // return false, as do lines that are ignored.
  const Step steps[] = {
      {"# Copying a", true, "Copying a", 0}, {"40", true, "Copying a", 40},     {"40", false, "Copying a", 40},
      {"junk", false, "Copying a", 40},      {"# Copying a", false, "Copying a", 40}, {"#", true, "", 40},
      {"101", false, "", 40},                {"99.9", true, "", 99},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    EXPECT_EQ(PROGRESSINPUT(p, s.line), s.changed);
    EXPECT_EQ(p.TEXT, s.text);
    EXPECT_EQ(p.PERCENT, s.percent);
    // Not even 99.9 is enough to finish, since it is cut to 99; only 100 or the end of the input
    // does that.
    EXPECT_FALSE(PROGRESSDONE(p));
  }
  EXPECT_TRUE(PROGRESSINPUT(p, "100"));
  EXPECT_TRUE(PROGRESSDONE(p));

  o.TEXT = "Waiting";
  // Set directly on the options, so the limit tested here is the one MAKEPROGRESS applies. An
  // input line of 101 is ignored instead.
  o.PERCENTAGE = 250;
  o.PULSATE = true;
  p = MAKEPROGRESS(o);
  EXPECT_EQ(p.TEXT, "Waiting");
  EXPECT_EQ(p.PERCENT, 100) << "--percentage is kept to 0..100";
  o.PERCENTAGE = 10;
  p = MAKEPROGRESS(o);
  EXPECT_FALSE(PROGRESSDONE(p));
  PROGRESSEND(p);
  EXPECT_TRUE(PROGRESSDONE(p));
  EXPECT_EQ(p.PERCENT, 100) << "a pulsing bar ends full";
  o.PULSATE = false;
  // The earlier model has already ended, so a new one is built before the end of a plain bar is
  // tried.
  p = MAKEPROGRESS(o);
  PROGRESSEND(p);
  EXPECT_TRUE(PROGRESSDONE(p));
  EXPECT_EQ(p.PERCENT, 10) << "a plain bar keeps its figure";
}

// Start folders and answers are read on a scratch tree:
//   tree/notes.txt, tree/sub/, tree/link -> notes.txt, tree/dangling -> nowhere
class MovDialogPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    char resolved[PATH_MAX];
    // The expected paths are compared as text with resolved ones, so links in the scratch folder's
    // own path must be resolved first. Otherwise the tests would fail wherever the temporary
    // folder lies behind a link. A failure here keeps the test body from running.
    ASSERT_NE(::realpath(scratch.path().c_str(), resolved), nullptr);
    tree = std::string(resolved) + "/tree";
    std::filesystem::create_directories(tree + "/sub");
    testsupport::write_file(tree + "/notes.txt", "x");
    std::filesystem::create_symlink("notes.txt", tree + "/link");
    std::filesystem::create_symlink("missing", tree + "/dangling");
  }
  testsupport::TempFolder scratch;
  std::string tree;
};

TEST_F(MovDialogPaths, WhereTheChooserStarts) {
  struct Case {
    const char* what;
    std::string filename;
    bool save, directory;
    std::string folder, name;  // folder empty: refused
  };
  const std::string t = tree;
  // A name is kept only if the file exists or a save is meant, and a folder choice drops it in
  // either case. The containing folder must exist even for a save; a name of 300 characters is
  // refused as well.
  const Case cases[] = {
      {"a folder", t + "/sub", false, false, t + "/sub", ""},
      {"a folder with a trailing slash", t + "/sub/", false, false, t + "/sub", ""},
      {"dots are resolved", t + "/sub/../sub/.", false, false, t + "/sub", ""},
      {"an existing file", t + "/notes.txt", false, false, t, "notes.txt"},
      {"a file for a save", t + "/notes.txt", true, false, t, "notes.txt"},
      {"a new name is offered for a save only", t + "/new.txt", true, false, t, "new.txt"},
      {"... not to open", t + "/new.txt", false, false, t, ""},
      {"a file's folder for a folder choice", t + "/notes.txt", false, true, t, ""},
      {"a link to a file keeps its own name", t + "/link", false, false, t, "link"},
      {"a folder that does not exist", t + "/nowhere/new.txt", true, false, "", ""},
      {"a missing folder named with a slash", t + "/nowhere/", false, true, "", ""},
      {"a file taken as a folder", t + "/notes.txt/x", true, false, "", ""},
      {"too long for the dialog", t + "/" + std::string(300, 'n'), true, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TFILESTART s = FILESTART(c.filename, c.save, c.directory);
    EXPECT_EQ(s.OK, !c.folder.empty()) << s.ERROR;
    // For a refused start only a non-empty error is required; folder and name are not looked at.
    if (!s.OK) {
      EXPECT_FALSE(s.ERROR.empty());
      continue;
    }
    EXPECT_EQ(s.FOLDER, c.folder);
    EXPECT_EQ(s.NAME, c.name);
  }
  // No --filename: the working folder.
  const TFILESTART here = FILESTART("", false, false);
  ASSERT_TRUE(here.OK);
  EXPECT_EQ(here.FOLDER, std::filesystem::current_path().string());
}

// The replace question names the whole path, whatever it holds: ";" as
// it is, control bytes as "?", broken over lines where it is too wide.
TEST(MovDialogText, TheReplaceQuestionNamesTheWholePath) {
  const auto chars = [](std::string_view s) { return static_cast<int32_t>(s.size()); };
  // The path is 86 bytes long, so at a width of 40 it cannot fit on fewer than three lines, and
  // its single blank is a place to break.
  const std::string path = "/home/user/a;b folder/" + std::string(50, 'x') + "/line\nfeed.txt";
  const std::vector<std::string> lines = REPLACEQUESTION(path, 40, chars);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "This file already exists:");
  EXPECT_EQ(lines.back(), "Do you want to replace it?");
  std::string named;
  // Skips the opening sentence and the question, and joins what lies between to get the path back.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 40u);
    named += lines[i];
  }
  // The two literals meet where the path had its blank: the line breaks there and the blank is
  // lost, so the joined text lacks it.
  EXPECT_EQ(named, "/home/user/a;b" "folder/" + std::string(50, 'x') + "/line?feed.txt");
}

TEST_F(MovDialogPaths, WhatAnAnswerNames) {
  using K = TCHOICE::TKIND;
  struct Case {
    std::string name;
    K kind;
    std::string path;
  };
  const std::string t = tree;
  // Names are taken from the tree folder unless they are absolute, and dots are resolved. A new
  // file needs an existing folder around it, and "new/" names nothing because a trailing slash
  // asks for a folder that does not exist. A link to a file keeps its own path instead of that of
  // its target.
  const Case cases[] = {
      {"notes.txt", K::FILE, t + "/notes.txt"},
      {"new.txt", K::NEWFILE, t + "/new.txt"},
      {"sub", K::FOLDER, t + "/sub"},
      {"..", K::FOLDER, std::filesystem::path(t).parent_path().string()},
      {"sub/../notes.txt", K::FILE, t + "/notes.txt"},
      {"sub/deeper.txt", K::NEWFILE, t + "/sub/deeper.txt"},
      {t + "/sub/abs.txt", K::NEWFILE, t + "/sub/abs.txt"},
      {"link", K::FILE, t + "/link"},
      {"dangling", K::FILE, t + "/dangling"},  // replacing it would write through it: asked first
      {"nowhere/new.txt", K::NONE, ""},
      {"notes.txt/x", K::NONE, ""},
      {"new/", K::NONE, ""},
      {"", K::NONE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TCHOICE r = RESOLVECHOICE(t, c.name);
    EXPECT_EQ(r.KIND, c.kind);
    // The path means something only when the answer names something, so it is not compared for
    // NONE.
    if (c.kind != K::NONE) {
      EXPECT_EQ(r.PATH, c.path);
    }
  }
  // Joining "/" and "tmp" with another slash would give "//tmp". The expected value is the
  // canonical path because /tmp is itself a link on some systems.
  EXPECT_EQ(RESOLVECHOICE("/", "tmp").PATH, std::filesystem::canonical("/tmp").string()) << "no double slash";
}

}  // namespace

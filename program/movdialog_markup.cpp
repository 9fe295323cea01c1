// movdialog's text markup: reading the tags and entities into styled runs,
// and breaking styled lines to a width.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "os/utf8.h"
#include "program/movdialog_markup.h"

namespace movdialog {

namespace {

// The text's own style also takes an entry in styles_, so the test in tag() lets 64 tags be open
// and refuses the 65th.
constexpr int32_t DEEPEST = 64;  // tags open at once; deeper nesting is refused

bool valid_utf8(std::string_view s) {
  for (int32_t i = 0; i < static_cast<int32_t>(s.size());) {
    const os::TUTF8CHAR c = os::UTF8DECODE(s, i);
    // A character from 0x80 up needs at least two bytes in UTF-8, so one of size 1 is a stray or
    // broken byte.
    if (c.SIZE == 1 && c.CODE >= 0x80) return false;
    i += c.SIZE;
  }
  return true;
}

// Lowers A to Z only; bytes of longer UTF-8 characters pass through unchanged.
std::string lower(std::string_view t) {
  std::string s(t);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The pieces joined (a reason of a fault).
std::string join(std::initializer_list<std::string_view> pieces) {
  std::string s;
  for (std::string_view p : pieces) s.append(p);
  return s;
}

// Every size step goes through here, so nested big or small tags stop at the limits instead of
// running past them.
int8_t clamp_size(int32_t s) { return static_cast<int8_t>(std::clamp<int32_t>(s, LEASTSIZE, GREATESTSIZE)); }

// A colour of the markup: #RGB, #RRGGBB, #RRRGGGBBB, #RRRRGGGGBBBB, or
// what --color takes. A name we do not know is no colour, but no fault
// either (the markup's names are many more than ours).
struct TMARKUPCOLOR {
  bool OK = false;
  // Empty while OK is true for a name that is not known; apply_attribute then keeps the inherited
  // colour.
  std::optional<TRGB8> RGB;
};
TMARKUPCOLOR markup_color(std::string_view v) {
  // Lengths 10 and 13 are the forms with three and four digits a channel; the other forms are left
  // to PARSECOLOR.
  if ((v.size() == 10 || v.size() == 13) && v[0] == '#') {
    const size_t n = (v.size() - 1) / 3;
    int32_t c[3];
    for (size_t i = 0; i < 3; ++i) {
      uint32_t x = 0;
      const char* at = v.data() + 1 + i * n;
      const auto [end, fault] = std::from_chars(at, at + n, x, 16);
      if (fault != std::errc() || end != at + n) return {};
      // With three digits FFF is shifted by 4 to FF; with four digits 1234 is shifted by 8 to 12.
      c[i] = static_cast<int32_t>(x >> (4 * (n - 2)));  // the top eight bits
    }
    return {true, TRGB8{c[0], c[1], c[2]}};
  }
  if (auto rgb = PARSECOLOR(v)) return {true, rgb};
  // Letters and spaces pass as an unknown name. Anything else PARSECOLOR refused, such as an empty
  // value or a name with a digit, is a fault.
  const bool word = !v.empty() && std::all_of(v.begin(), v.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
  });
  return {word, std::nullopt};
}

// Steps from the normal size for a size in points (the normal text is 10
// points; each step is a fifth larger).
int8_t size_steps(double ratio) {
  // Written as a negation so that a NaN is caught along with zero and negative ratios; the
  // logarithm needs a positive number.
  if (!(ratio > 0)) return 0;
  // The number of steps is the logarithm to base 1.2, rounded: 12pt has ratio 1.2 and gives 1,
  // while 150% gives about 2.2 and so 2.
  return clamp_size(static_cast<int32_t>(std::lround(std::log(ratio) / std::log(1.2))));
}

// The whole text must be a number, so "12 " or "12x" gives nothing.
std::optional<double> number(std::string_view v) {
  double d = 0;
  const auto [end, fault] = std::from_chars(v.data(), v.data() + v.size(), d);
  if (v.empty() || fault != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return d;
}

// A size attribute: a name, smaller/larger, points ("12pt"), a percentage,
// or 1024ths of a point.
bool apply_size(TTEXTSTYLE& s, std::string_view v) {
  constexpr std::pair<std::string_view, int32_t> NAMES[] = {{"xx-small", -3}, {"x-small", -2}, {"small", -1},
                                                            {"medium", 0},    {"large", 1},    {"x-large", 2},
                                                            {"xx-large", 3}};
  // The names set an absolute step whatever the surrounding size is; only "smaller" and "larger"
  // below start from the inherited one.
  for (const auto& [name, steps] : NAMES)
    if (v == name) {
      s.SIZE = clamp_size(steps);
      return true;
    }
  if (v == "smaller" || v == "larger") {
    s.SIZE = clamp_size(s.SIZE + (v == "larger" ? 1 : -1));
    return true;
  }
  if (v.size() > 2 && v.substr(v.size() - 2) == "pt") {
    const auto pt = number(v.substr(0, v.size() - 2));
    if (!pt) return false;
    s.SIZE = size_steps(*pt / 10);
    return true;
  }
  if (v.size() > 1 && v.back() == '%') {
    const auto pc = number(v.substr(0, v.size() - 1));
    if (!pc) return false;
    // A percentage is taken of the normal size, not of the enclosing tag's: 100% gives step 0 even
    // inside a big tag.
    s.SIZE = size_steps(*pc / 100);
    return true;
  }
  const auto n = number(v);
  if (!n) return false;
  // 12288 is 12 points, so ratio 1.2 and one step up.
  s.SIZE = size_steps(*n / 1024 / 10);
  return true;
}

bool apply_weight(TTEXTSTYLE& s, std::string_view v) {
  constexpr std::pair<std::string_view, bool> NAMES[] = {
      {"thin", false},    {"ultralight", false}, {"light", false},   {"semilight", false}, {"book", false},
      {"normal", false},  {"medium", false},     {"semibold", true}, {"bold", true},       {"ultrabold", true},
      {"heavy", true},    {"ultraheavy", true}};
  for (const auto& [name, bold] : NAMES)
    if (v == name) {
      s.BOLD = bold;
      return true;
    }
  const auto n = number(v);
  // Numeric weights run from 100 to 1000 and turn bold at 600, in line with "semibold" in the
  // table.
  if (!n || *n < 100 || *n > 1000) return false;
  s.BOLD = *n >= 600;
  return true;
}

// The match is exact, so "True" gives nothing and the attribute is reported as wrong.
std::optional<bool> truth(std::string_view v) {
  if (v == "true" || v == "yes" || v == "1") return true;
  if (v == "false" || v == "no" || v == "0") return false;
  return std::nullopt;
}

// A font description such as "Sans Bold 12" or "Monospace Italic 9".
void apply_font(TTEXTSTYLE& s, std::string_view v) {
  // Takes one word at a time, split at spaces and commas. "Sans Bold 12" ignores "sans", sets BOLD
  // and takes 12 as points, which is one step up. Unknown words are skipped, so a font description
  // is not a fault, and BOLD, ITALIC and MONO are switched on here but not off.
  std::string_view rest = v;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find_first_of(" ,"), rest.size());
    const std::string word = lower(rest.substr(0, end));
    // The last word has no separator after it; the minimum keeps remove_prefix within the text.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (word == "bold" || word == "semi-bold" || word == "heavy" || word == "black") s.BOLD = true;
    else if (word == "italic" || word == "oblique") s.ITALIC = true;
    else if (word.find("mono") != std::string::npos || word == "courier") s.MONO = true;
    else if (word.size() > 2 && word.substr(word.size() - 2) == "px") {
      // Pixels are measured against 13 as the normal size, so "13px" gives step 0.
      if (const auto px = number(std::string_view(word).substr(0, word.size() - 2))) s.SIZE = size_steps(*px / 13);
    } else if (const auto pt = number(word)) {
      s.SIZE = size_steps(*pt / 10);
    }
  }
}

// Attributes that are read but change nothing drawn here.
constexpr std::string_view IGNOREDATTRIBUTES[] = {
    "alpha",         "fgalpha",          "background_alpha", "bgalpha",         "underline_color",
    "overline",      "overline_color",   "strikethrough_color", "fallback",     "lang",
    "letter_spacing", "gravity",         "gravity_hint",     "show",            "insert_hyphens",
    "allow_breaks",  "line_height",      "text_transform",   "segment",         "font_features",
    "variant",       "stretch",          "font_scale",       "rise",            "baseline_shift"};

// One attribute of a span; the reason when it is not understood.
std::optional<std::string> apply_attribute(TTEXTSTYLE& s, std::string_view name, std::string_view v) {
  // A lambda, so the message is built only when a value is refused.
  const auto wrong = [&] { return join({"the value \"", v, "\" of ", name, " is wrong"}); };
  if (name == "foreground" || name == "fgcolor" || name == "color" || name == "background" || name == "bgcolor") {
    const TMARKUPCOLOR c = markup_color(v);
    if (!c.OK) return wrong();
    // Sets whichever of the two colours the name stands for; an unknown colour name leaves it as
    // inherited.
    if (c.RGB) (name == "background" || name == "bgcolor" ? s.BACKGROUND : s.FOREGROUND) = c.RGB;
    return std::nullopt;
  }
  // The explicit optional gives both branches of the conditional a common type, which nullopt and
  // a plain string lack.
  if (name == "weight" || name == "font_weight") return apply_weight(s, v) ? std::nullopt : std::optional(wrong());
  if (name == "style" || name == "font_style") {
    if (v != "normal" && v != "italic" && v != "oblique") return wrong();
    s.ITALIC = v != "normal";
    return std::nullopt;
  }
  if (name == "size" || name == "font_size") return apply_size(s, v) ? std::nullopt : std::optional(wrong());
  if (name == "underline") {
    if (v == "none" || v == "false") s.UNDERLINE = 0;
    else if (v == "single" || v == "low" || v == "error" || v == "true") s.UNDERLINE = 1;
    else if (v == "double") s.UNDERLINE = 2;
    else return wrong();
    return std::nullopt;
  }
  if (name == "strikethrough") {
    const auto t = truth(v);
    if (!t) return wrong();
    s.STRIKE = *t;
    return std::nullopt;
  }
  if (name == "font" || name == "font_desc") {
    apply_font(s, v);
    return std::nullopt;
  }
  if (name == "font_family" || name == "face") {
    const std::string f = lower(v);
    // Set both ways, unlike in apply_font: a proportional family inside a tt tag turns MONO off
    // again.
    s.MONO = f.find("mono") != std::string::npos || f.find("courier") != std::string::npos;
    return std::nullopt;
  }
  // Their values are not looked at, so a nonsense value is accepted here.
  for (std::string_view ignored : IGNOREDATTRIBUTES)
    if (name == ignored) return std::nullopt;
  return join({"the attribute ", name, " is not known"});
}

// The style a tag (other than span) gives inside it; false: no such tag.
bool apply_tag(TTEXTSTYLE& s, std::string_view tag) {
  // Changes a copy of the enclosing style, so tags add up: a big inside a big is two steps, up to
  // the limit. RISE is set rather than added, and "markup" is accepted without any effect.
  if (tag == "b") s.BOLD = true;
  else if (tag == "i") s.ITALIC = true;
  else if (tag == "u") s.UNDERLINE = 1;
  else if (tag == "s") s.STRIKE = true;
  else if (tag == "tt") s.MONO = true;
  else if (tag == "big") s.SIZE = clamp_size(s.SIZE + 1);
  else if (tag == "small") s.SIZE = clamp_size(s.SIZE - 1);
  else if (tag == "sub" || tag == "sup") {
    s.RISE = tag == "sup" ? 1 : -1;
    s.SIZE = clamp_size(s.SIZE - 1);
  } else if (tag != "markup") return false;
  return true;
}

// What a dialog's text shows for a character: line feeds break the line
// (kept here), a tab is a space, any other control byte a "?".
void put_text(std::string& out, std::string_view text) {
  for (char c : text) {
    // The comparison needs the unsigned value: where char is signed, bytes from 0x80 up would be
    // negative and all become "?".
    const auto b = static_cast<unsigned char>(c);
    out += b == '\n' ? '\n' : b == '\t' ? ' ' : b < 32 ? '?' : c;
  }
}

// Reads the text once from left to right. run() hands each "<" to tag(), each "&" to entity() and
// the stretches between to add(), which gathers text in pending_. Each open tag puts its full
// style on styles_, and flush() turns the gathered text into a run in the top style. The first
// fault ends the parse, and its reason is returned without lines. A parser object is good for one
// run.
class TPARSER {
 public:
  explicit TPARSER(std::string_view text) : s_(text) {}

  TMARKUP run() {
    TMARKUP m;
    // Checked before anything is read, so the later steps can cut the text at ASCII characters
    // without splitting a character.
    if (!valid_utf8(s_)) return fail("the text is not UTF-8");
    // The base entry stays for the whole parse, because tag() refuses an end tag when it is the
    // only one left; styles_.back() is therefore valid throughout.
    styles_.push_back({"", TTEXTSTYLE{}});
    // flush() writes to the last line, so there must be one from the start. An empty text gives
    // one empty line.
    lines_.emplace_back();
    while (at_ < s_.size()) {
      std::optional<std::string> fault;
      if (s_[at_] == '<') fault = tag();
      else if (s_[at_] == '&') fault = entity();
      else {
        const size_t end = std::min(s_.find_first_of("<&", at_), s_.size());
        add(s_.substr(at_, end - at_));
        at_ = end;
      }
      if (fault) return fail(*fault);
    }
    // Only the base style may be left; the message names the innermost open tag.
    if (styles_.size() > 1) return fail(join({"<", styles_.back().first, "> is not closed"}));
    // The text after the last tag is still in pending_ here and would be lost without this.
    flush();
    m.OK = true;
    m.LINES = std::move(lines_);
    return m;
  }

 private:
  TMARKUP fail(std::string reason) { return {false, {}, std::move(reason)}; }

  // Text in the current style; a line feed starts a new line.
  void add(std::string_view text) {
    std::string shown;
    // Entities come through here too, so "&#10;" breaks the line and "&#9;" becomes a space.
    put_text(shown, text);
    // "a\nb" puts "a" in the current line, opens a new one and leaves "b" pending. The part after
    // the last line feed is not flushed, as more text in the same style may follow.
    for (size_t from = 0;;) {
      const size_t feed = shown.find('\n', from);
      pending_ += std::string_view(shown).substr(from, feed == std::string::npos ? std::string::npos : feed - from);
      if (feed == std::string::npos) break;
      flush();
      lines_.emplace_back();
      from = feed + 1;
    }
  }
  // The text gathered in the current style becomes a run of the last line.
  void flush() {
    if (pending_.empty()) return;
    TTEXTLINE& line = lines_.back();
    const TTEXTSTYLE& style = styles_.back().second;
    // Neighbouring text of equal style is joined: after "a<b></b>c" the line holds the single run
    // "ac".
    if (!line.empty() && line.back().STYLE == style) line.back().TEXT += pending_;
    else line.push_back({pending_, style});
    pending_.clear();
  }

  std::string_view name() {
    // Returns an empty view and does not move when no name starts here; the callers treat that as
    // a fault.
    const size_t start = at_;
    if (at_ < s_.size() && name_start(s_[at_]))
      while (at_ < s_.size() && name_char(s_[at_])) ++at_;
    return s_.substr(start, at_ - start);
  }
  void skip_space() {
    while (at_ < s_.size() && space(s_[at_])) ++at_;
  }

  // An entity at "&": its character added to the text.
  std::optional<std::string> entity() {
    const size_t semi = s_.find(';', at_);
    // The semicolon must come at most 12 bytes after the "&". A bare "&" in ordinary text is thus
    // reported as such, and not paired with some semicolon far away.
    if (semi == std::string_view::npos || semi - at_ > 12) return "a lone \"&\"";
    const std::string_view e = s_.substr(at_ + 1, semi - at_ - 1);
    at_ = semi + 1;
    constexpr std::pair<std::string_view, std::string_view> NAMED[] = {
        {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
    for (const auto& [n, c] : NAMED)
      if (e == n) {
        add(c);
        return std::nullopt;
      }
    if (e.size() < 2 || e[0] != '#') return join({"the entity &", e, "; is not known"});
    // The text between "&" and ";"; at_ moves past the semicolon before the name is judged.
    const bool hex = e[1] == 'x';
    const std::string_view digits = e.substr(hex ? 2 : 1);
    uint32_t code = 0;
    const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // Refuses what is no character: zero, the surrogates D800 to DFFF, values past the largest
    // code, and digits with anything else among them.
    if (digits.empty() || fault != std::errc() || end != digits.data() + digits.size() || code == 0 ||
        code > os::UTF8LARGEST || (code >= 0xD800 && code <= 0xDFFF))
      return join({"the character &", e, "; is not valid"});
    // Four bytes are the most a UTF-8 character takes.
    char bytes[4];
    add(std::string_view(bytes, static_cast<size_t>(os::UTF8ENCODE(code, bytes))));
    return std::nullopt;
  }

  // A tag, end tag or comment at "<".
  std::optional<std::string> tag() {
    if (s_.substr(at_, 4) == "<!--") {
      const size_t end = s_.find("-->", at_ + 4);
      if (end == std::string_view::npos) return "a comment is not closed";
      // A comment does not flush, so the text on both sides of it stays in one run.
      at_ = end + 3;
      return std::nullopt;
    }
    ++at_;
    if (at_ < s_.size() && s_[at_] == '/') {
      ++at_;
      const std::string_view n = name();
      skip_space();
      if (n.empty() || at_ >= s_.size() || s_[at_] != '>') return "a lone \"<\"";
      ++at_;
      // Tags must close in the reverse order of opening, with the name spelt alike: "<b><i></b>"
      // fails at "</b>".
      if (styles_.size() == 1 || styles_.back().first != n) return join({"</", n, "> closes no open tag"});
      // Must come before the pop, since flush() uses the top style; the other way round the text
      // of "<b>x</b>" would lose its bold.
      flush();
      styles_.pop_back();
      return std::nullopt;
    }
    const std::string_view n = name();
    if (n.empty()) return "a lone \"<\"";
    // A copy, so the tag starts from the style around it, and popping the entry brings that style
    // back.
    TTEXTSTYLE style = styles_.back().second;
    if (n != "span" && !apply_tag(style, n)) return join({"the tag <", n, "> is not known"});
    // Holds views into the parsed text, which stays in place for the whole run.
    std::vector<std::string_view> seen;
    for (;;) {
      skip_space();
      if (at_ >= s_.size()) return join({"<", n, " is not finished"});
      // Stops on the closing mark without passing it; line by line below, the "/" decides whether
      // the tag is empty.
      if (s_[at_] == '>' || s_.substr(at_, 2) == "/>") break;
      const std::string_view a = name();
      skip_space();
      if (a.empty() || at_ >= s_.size() || s_[at_] != '=') return join({"<", n, "> has a wrong attribute"});
      ++at_;
      skip_space();
      if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\'')) return "an attribute's value is not quoted";
      // Looks for the same kind of quote, so the other kind, and also "<" and ">", may stand
      // inside the value.
      const size_t close = s_.find(s_[at_], at_ + 1);
      if (close == std::string_view::npos) return "an attribute's value is not closed";
      const std::string value = unescape(s_.substr(at_ + 1, close - at_ - 1));
      at_ = close + 1;
      if (std::find(seen.begin(), seen.end(), a) != seen.end()) return join({"the attribute ", a, " is twice"});
      seen.push_back(a);
      // Tags other than span are refused as soon as one attribute has been read, whatever its
      // name.
      if (n != "span") return join({"<", n, "> takes no attribute ", a});
      if (auto fault = apply_attribute(style, a, value)) return fault;
    }
    const bool empty = s_[at_] == '/';
    at_ += empty ? 2 : 1;
    // An empty tag such as "<b/>" holds no text, so its style is checked but not put on the stack.
    if (empty) return std::nullopt;
    if (static_cast<int32_t>(styles_.size()) > DEEPEST) return "the tags are nested too deep";
    // The text before the tag belongs to the outer style and has to become a run before the new
    // style goes on top.
    flush();
    styles_.emplace_back(std::string(n), style);
    return std::nullopt;
  }

  // An attribute's value with its entities read (one not known is kept as
  // it is: it can only make the value wrong).
  static std::string unescape(std::string_view v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
      // Each piece from an "&" to the next ";" is parsed on its own; all other characters are
      // copied.
      const size_t semi = v[i] == '&' ? v.find(';', i) : std::string_view::npos;
      if (semi == std::string_view::npos) {
        out += v[i];
        continue;
      }
      TPARSER inner(v.substr(i, semi + 1 - i));
      const TMARKUP m = inner.run();
      // Just one run on one line is accepted. "&#10;" gives two lines, so it stays in the value as
      // written.
      if (m.OK && m.LINES.size() == 1 && m.LINES[0].size() == 1) {
        out += m.LINES[0][0].TEXT;
        // The loop's own step then moves past the semicolon.
        i = semi;
      } else {
        out += v[i];
      }
    }
    return out;
  }

  // A view and not a copy: the text must outlive the parser.
  std::string_view s_;
  size_t at_ = 0;
  std::vector<std::pair<std::string, TTEXTSTYLE>> styles_;  // the open tags, the text's own style first
  std::vector<TTEXTLINE> lines_;
  // Text not yet in a run; it belongs to the style on top of styles_, hence the flush before each
  // change of that stack.
  std::string pending_;
};

// A line feed, or the two characters backslash and n, breaks the line; a CR
// before a line feed goes (as in SPLITLINES).
std::string line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The two-character form is replaced wherever it stands, so "a\new" breaks after "a".
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      // A carriage return before a line feed or at the very end is dropped; one elsewhere is kept,
      // and in markup put_text shows it as "?".
      ++i;
    } else if (!(text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n'))) {
      out += text[i];
    }
  }
  return out;
}

// One character (with its combining marks) of a line, and where it came from.
struct TLETTER {
  // RUN indexes the line's runs, and the bytes are [FROM, TO) of that run's TEXT, so a letter is
  // good only together with the line it was made from.
  size_t RUN, FROM, TO;  // the run and the bytes of its text
  int32_t WIDTH;
  bool SPACE;
};

std::vector<TLETTER> letters_of(const TTEXTLINE& line, const TRUNMEASURE& measure) {
  std::vector<TLETTER> out;
  for (size_t r = 0; r < line.size(); ++r) {
    const std::string_view t = line[r].TEXT;
    for (size_t i = 0; i < t.size();) {
      const auto next = static_cast<size_t>(os::UTF8NEXTLETTER(t, static_cast<int32_t>(i)));
      // Letters are measured one by one, and a line's width is taken as the sum of them.
      const int32_t w = measure({std::string(t.substr(i, next - i)), line[r].STYLE});
      // A space that carries a combining mark spans more than one byte and does not count as a
      // place to break.
      out.push_back({r, i, next, w, t[i] == ' ' && next == i + 1});
      i = next;
    }
  }
  return out;
}

// The letters [from, to) of the line as runs again.
TTEXTLINE piece_of(const TTEXTLINE& line, const std::vector<TLETTER>& letters, size_t from, size_t to) {
  TTEXTLINE out;
  for (size_t i = from; i < to; ++i) {
    const TLETTER& l = letters[i];
    const std::string_view t = std::string_view(line[l.RUN].TEXT).substr(l.FROM, l.TO - l.FROM);
    // Letters of one run are gathered again and a new run starts where RUN changes. The test on i
    // comes first because out is still empty at the first letter.
    if (i > from && letters[i - 1].RUN == l.RUN) out.back().TEXT += t;
    else out.push_back({std::string(t), line[l.RUN].STYLE});
  }
  return out;
}

void wrap_styled(const TTEXTLINE& line, int32_t width, const TRUNMEASURE& measure, std::vector<TTEXTLINE>& out) {
  const std::vector<TLETTER> l = letters_of(line, measure);
  // An empty line stays as one empty line, which keeps blank lines between paragraphs.
  if (l.empty()) {
    out.emplace_back();
    return;
  }
  size_t start = 0;
  while (start < l.size()) {
    int32_t w = 0;
    size_t end = start, lastspace = SIZE_MAX;
    // The first letter is taken even when it is too wide, so each round moves forward whatever the
    // width.
    while (end < l.size() && (end == start || w + l[end].WIDTH <= width)) {
      if (l[end].SPACE && end > start) lastspace = end;
      w += l[end].WIDTH;
      ++end;
    }
    // Break after the last space that fits, unless the rest fits or the
    // line stops at a space anyway; a word alone wider than the line is
    // broken where it stops fitting.
    size_t cut = end;
    // With width 5 and letters 1 wide, "ab cde f" fits up to "ab cd"; the next letter is "e", so
    // the cut goes back to the space at 2. The lines become "ab" and "cde f".
    if (end < l.size() && !l[end].SPACE && lastspace != SIZE_MAX) cut = lastspace;
    // Spaces before the cut are left off the end of the line, and those after it are skipped
    // below, so a wrapped line does not begin with one.
    size_t last = cut;
    while (last > start && l[last - 1].SPACE) --last;
    out.push_back(piece_of(line, l, start, last));
    start = cut;
    while (start < l.size() && l[start].SPACE) ++start;
  }
}

}  // namespace

// The string from line_breaks lives until the end of this statement, long enough for the parser's
// view of it; the result holds its own text.
TMARKUP PARSEMARKUP(std::string_view text) { return TPARSER(line_breaks(text)).run(); }

std::vector<TTEXTLINE> TEXTLINES(std::string_view text, bool markup) {
  if (markup) {
    TMARKUP m = PARSEMARKUP(text);
    // Faulty markup falls through to the plain path, where the tags are shown as written.
    if (m.OK) return std::move(m.LINES);
  }
  std::vector<TTEXTLINE> lines;
  for (std::string& l : SPLITLINES(text)) {
    lines.emplace_back();
    // An empty line is kept as a line without runs, the same form the parser gives it.
    if (!l.empty()) lines.back().push_back({std::move(l), {}});
  }
  return lines;
}

std::string PLAINTEXT(const TTEXTLINE& line) {
  std::string s;
  for (const TTEXTRUN& r : line) s += r.TEXT;
  return s;
}

std::vector<TTEXTLINE> WRAPSTYLED(const std::vector<TTEXTLINE>& lines, int32_t width, const TRUNMEASURE& measure) {
  std::vector<TTEXTLINE> out;
  for (const TTEXTLINE& line : lines) wrap_styled(line, width, measure, out);
  return out;
}

TTEXTLINE ELLIPSIZESTYLED(const TTEXTLINE& line, int32_t width, const TRUNMEASURE& measure) {
  const std::vector<TLETTER> l = letters_of(line, measure);
  int32_t whole = 0;
  for (const TLETTER& x : l) whole += x.WIDTH;
  // A line that fits is returned unchanged, without an ellipsis.
  if (whole <= width) return line;
  static constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";
  size_t n = 0;
  int32_t w = 0;
  for (; n < l.size(); ++n) {
    const TTEXTSTYLE& style = line[l[n].RUN].STYLE;
    // Room for the ellipsis is counted with each letter, in that letter's style, since it would
    // follow in that style. With width 5 and all letters and the ellipsis 1 wide, "abcdefg" keeps
    // four letters: 3 + 1 + 1 fits, 4 + 1 + 1 does not.
    if (w + l[n].WIDTH + measure({std::string(ELLIPSIS), style}) > width) break;
    w += l[n].WIDTH;
  }
  while (n > 0 && l[n - 1].SPACE) --n;
  TTEXTLINE out = piece_of(line, l, 0, n);
  // The ellipsis takes the style of the last letter kept. When none is kept it stands alone in the
  // first letter's style, even if it is wider than the room.
  const TTEXTSTYLE style = n > 0 ? line[l[n - 1].RUN].STYLE : line[l[0].RUN].STYLE;
  if (!out.empty() && out.back().STYLE == style) out.back().TEXT += ELLIPSIS;
  else out.push_back({std::string(ELLIPSIS), style});
  return out;
}

}  // namespace movdialog

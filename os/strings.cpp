// Number, boolean and string helpers for display and for paths, the keyed
// byte transform, and the small value helpers.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "os/os.h"

namespace os {

int32_t ADDRIGHTMARK;

namespace {

constexpr char MARK_CUT = 26;  // replaces the last character of a text ADDRIGHTSTR had to cut

// Fractional positions beyond this are zero for every float's shortest form
// (the smallest subnormal needs 45), so wider requests only add zeros.
constexpr int32_t MAXDECIMALS = 64;

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Adds one to a string of decimal digits in place.
void increment_digits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Fixed-point text of x with `decimals` decimals. The float's shortest
// round-trip decimal form is rounded half away from zero, so a value shows as
// it is written: 2.675 gives 2.68 and 0.25 with one decimal gives 0.3. A
// result that reads as zero carries no sign.
std::string fixed_point(float x, int32_t decimals) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
  decimals = std::clamp(decimals, 0, MAXDECIMALS);

  char buf[64];
#ifdef __EMSCRIPTEN__
  // Emscripten's library has no float to_chars: the fewest digits that read
  // back as the same float are its shortest form too.
  const float magnitude = std::fabs(x);
  int length = 0;
  for (int precision = 0; precision <= 9; ++precision) {
    length = std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(magnitude));
    if (std::strtof(buf, nullptr) == magnitude) break;
  }
  char* end = buf + length;
#else
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  if (ec != std::errc()) return "0";
#endif
  // buf holds d[.ddd]e±XX: digits D and exponent E, value = D * 10^(E - |D| + 1).
  const std::string_view text(buf, static_cast<size_t>(end - buf));
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int32_t exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);

  // Scale by 10^decimals and round to an integer digit string.
  const int32_t shift = exponent - static_cast<int32_t>(digits.size()) + 1 + decimals;
  std::string scaled = digits;
  if (shift >= 0) {
    scaled.append(static_cast<size_t>(shift), '0');
  } else {
    const size_t drop = std::min(static_cast<size_t>(-shift), digits.size() + 1);
    const bool round_up = drop <= digits.size() && digits[digits.size() - drop] >= '5';
    scaled.resize(digits.size() - std::min(drop, digits.size()));
    if (round_up) increment_digits(scaled);
  }

  const size_t whole = static_cast<size_t>(decimals) + 1;
  if (scaled.size() < whole) scaled.insert(0, whole - scaled.size(), '0');
  if (decimals > 0) scaled.insert(scaled.size() - static_cast<size_t>(decimals), 1, '.');
  const bool zero = scaled.find_first_not_of("0.") == std::string::npos;
  return (x < 0 && !zero ? "-" : "") + scaled;
}

int32_t digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

}  // namespace

// ------------------------------------------------------- numbers to text

SHORTSTRING NUM2STR(int32_t n) {
  char buf[16];
  const auto result = std::to_chars(buf, buf + sizeof buf, n);
  return SHORTSTRING(std::string_view(buf, static_cast<size_t>(result.ptr - buf)));
}

SHORTSTRING XNUM2STR(int32_t n) {
  const SHORTSTRING plain = NUM2STR(n);
  const int32_t first = plain[0] == '-' ? 1 : 0;
  std::string out(plain.view());
  // Insert from the right, before every third digit that has a digit before it.
  for (int32_t at = plain.size() - 3; at > first; at -= 3) out.insert(static_cast<size_t>(at), 1, ',');
  return SHORTSTRING(out);
}

SHORTSTRING BOOL2STR(bool b) { return b ? "TRUE" : "FALSE"; }

SHORTSTRING REAL2STR(float x) { return SHORTSTRING(fixed_point(x, 1)); }

SHORTSTRING REAL2STR2(float x) { return SHORTSTRING(fixed_point(x, 2)); }

SHORTSTRING REAL2STR3(float x, int32_t decimals) {
  std::string s = fixed_point(x, decimals);
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  return SHORTSTRING(s);
}

SHORTSTRING HEX(const void* data, uint8_t size) {
  static constexpr char digits[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::string out;
  for (int32_t i = size - 1; i >= 0; --i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return SHORTSTRING(out);
}

// ------------------------------------------------------- text to number

int32_t STR2NUM(const SHORTSTRING& text) {
  const std::string_view s = text.view();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int32_t base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i < s.size() && s[i] == '%') {
    base = 2;
    ++i;
  }
  if (i == s.size()) return 0;

  // Accumulate the magnitude; -2147483648 is the one value whose magnitude
  // exceeds the positive range.
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    const int32_t d = digit_value(s[i]);
    if (d >= base) return 0;
    value = value * base + d;
    if (value > limit) return 0;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// ------------------------------------------------------------- strings

SHORTSTRING UP(const SHORTSTRING& s) {
  SHORTSTRING r = s;
  for (int32_t i = 0; i < r.size(); ++i) r[i] = upper(r[i]);
  return r;
}

SHORTSTRING DOWNCASE(const SHORTSTRING& s) {
  SHORTSTRING r = s;
  for (int32_t i = 0; i < r.size(); ++i) r[i] = lower(r[i]);
  return r;
}

int32_t BACKPOS(char c, const SHORTSTRING& s) {
  const size_t at = s.view().rfind(c);
  return at == std::string_view::npos ? 0 : static_cast<int32_t>(at) + 1;
}

int32_t BACKQUERY(const SHORTSTRING& chars, const SHORTSTRING& s) {
  for (int32_t i = 0; i < chars.size(); ++i)
    if (const int32_t at = BACKPOS(chars[i], s)) return at;
  return 0;
}

SHORTSTRING DOUBLESLASH(const SHORTSTRING& s) {
  SHORTSTRING r;
  for (int32_t i = 0; i < s.size(); ++i)
    if (s[i] != '/' || r.empty() || r[r.size() - 1] != '/') r += s[i];
  return r;
}

SHORTSTRING ADDLEFTSTR(const SHORTSTRING& s, uint8_t width, char c) {
  if (s.size() >= width) return s;
  return SHORTSTRING(std::string(static_cast<size_t>(width - s.size()), c)) + s;
}

SHORTSTRING ADDRIGHTSTR(const SHORTSTRING& s, uint8_t width, char c) {
  SHORTSTRING r = s;
  if (s.size() > width) {
    r.resize(width);
    if (ADDRIGHTMARK && width > 0) r[width - 1] = MARK_CUT;
  } else {
    r += std::string_view(std::string(static_cast<size_t>(width - s.size()), c));
  }
  return r;
}

SHORTSTRING PCHAR2STR(const char* p) { return p ? SHORTSTRING(p) : SHORTSTRING(); }

std::string PCHAR2ANSI(const char* p) { return p ? std::string(p) : std::string(); }

// An empty key has no bytes to add or take away, so the text comes back
// unchanged and DECODE(ENCODE(t, k), k) = t still holds.
std::string ENCODE(const std::string& text, const std::string& key) {
  std::string out = text;
  if (key.empty()) return out;
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<uint8_t>(text[i]) + static_cast<uint8_t>(key[i % key.size()]));
  return out;
}

std::string DECODE(const std::string& text, const std::string& key) {
  std::string out = text;
  if (key.empty()) return out;
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<uint8_t>(text[i]) - static_cast<uint8_t>(key[i % key.size()]));
  return out;
}

// --------------------------------------------------------- value helpers

void SWAPBYTE(uint8_t& a, uint8_t& b) { std::swap(a, b); }
void SWAPINTEGER(int16_t& a, int16_t& b) { std::swap(a, b); }
void SWAPLONGINT(int32_t& a, int32_t& b) { std::swap(a, b); }

void SORT2INTEGERS(int16_t& a, int16_t& b) {
  if (a > b) std::swap(a, b);
}

void SORT2LONGINTS(int32_t& a, int32_t& b) {
  if (a > b) std::swap(a, b);
}

}  // namespace os

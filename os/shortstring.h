// The short string of the framework's interfaces: at most 255 bytes, cut
// (never overflowed) on every assignment and concatenation, and cut at a
// character boundary so no UTF-8 character is split.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "os/utf8.h"

namespace os {

struct SHORTSTRING {
  static constexpr int32_t CAPACITY = 255;

  constexpr SHORTSTRING() = default;
  SHORTSTRING(const char* text) { assign(text ? std::string_view(text) : std::string_view()); }
  SHORTSTRING(std::string_view text) { assign(text); }
  SHORTSTRING(const std::string& text) { assign(text); }
  SHORTSTRING(char c) { assign(std::string_view(&c, 1)); }

  SHORTSTRING& operator=(std::string_view text) { assign(text); return *this; }
  SHORTSTRING& operator=(const char* text) { return *this = (text ? std::string_view(text) : std::string_view()); }
  SHORTSTRING& operator=(const std::string& text) { return *this = std::string_view(text); }

  void assign(std::string_view text) {
    len_ = static_cast<uint8_t>(text.size() <= CAPACITY ? text.size() : cut_point(text, CAPACITY));
    if (len_) std::memmove(chars_, text.data(), len_);  // an empty view may carry a nil pointer
    chars_[len_] = 0;
  }

  // Length as the length byte holds it.
  constexpr int32_t size() const { return len_; }
  constexpr bool empty() const { return len_ == 0; }
  constexpr const char* data() const { return chars_; }
  constexpr char* data() { return chars_; }
  // Always NUL-terminated at size().
  constexpr const char* c_str() const { return chars_; }
  constexpr std::string_view view() const { return {chars_, len_}; }
  std::string str() const { return std::string(view()); }
  // The view points into this object, so it must not outlive it.
  operator std::string_view() const { return view(); }

  // 0-based access; index must be below size().
  constexpr char operator[](int32_t i) const { return chars_[i]; }
  // Writing here leaves the length as it is, even when a NUL is stored.
  constexpr char& operator[](int32_t i) { return chars_[i]; }
  constexpr uint8_t byte(int32_t i) const { return static_cast<uint8_t>(chars_[i]); }

  // Changes the length, cut to the capacity; new characters are NUL.
  void resize(int32_t n) {
    n = std::clamp<int32_t>(n, 0, CAPACITY);
    // Shrinking leaves old characters behind the end, so growing again has to clear them.
    if (n > len_) std::memset(chars_ + len_, 0, static_cast<size_t>(n - len_));
    len_ = static_cast<uint8_t>(n);
    chars_[len_] = 0;
  }

  SHORTSTRING& operator+=(std::string_view more) {
    const size_t room = static_cast<size_t>(CAPACITY - len_);
    const size_t n = more.size() <= room ? more.size() : cut_point(more, static_cast<int32_t>(room));
    if (n) std::memmove(chars_ + len_, more.data(), n);
    len_ = static_cast<uint8_t>(len_ + n);
    chars_[len_] = 0;
    return *this;
  }
  SHORTSTRING& operator+=(const SHORTSTRING& more) { return *this += more.view(); }
  SHORTSTRING& operator+=(const char* more) { return *this += std::string_view(more); }
  SHORTSTRING& operator+=(char c) { return *this += std::string_view(&c, 1); }

  // The left operand is taken by value, so the append changes only the copy.
  friend SHORTSTRING operator+(SHORTSTRING a, std::string_view b) { return a += b; }
  friend SHORTSTRING operator+(SHORTSTRING a, const SHORTSTRING& b) { return a += b.view(); }
  friend SHORTSTRING operator+(SHORTSTRING a, const char* b) { return a += b; }
  friend SHORTSTRING operator+(SHORTSTRING a, char b) { return a += b; }
  friend SHORTSTRING operator+(std::string_view a, const SHORTSTRING& b) { return SHORTSTRING(a) += b; }
  friend SHORTSTRING operator+(const char* a, const SHORTSTRING& b) { return SHORTSTRING(a) += b; }

  friend bool operator==(const SHORTSTRING& a, const SHORTSTRING& b) { return a.view() == b.view(); }
  // The other side is not cut first, so a text over 255 characters never compares equal.
  friend bool operator==(const SHORTSTRING& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const SHORTSTRING& a, const char* b) { return a.view() == std::string_view(b); }
  friend std::ostream& operator<<(std::ostream& out, const SHORTSTRING& s) { return out << s.view(); }

 private:
  // Where text cut to at most n bytes ends (the rare path, kept out of line).
  [[gnu::noinline, gnu::cold]] static size_t cut_point(std::string_view text, int32_t n) {
    return static_cast<size_t>(UTF8FLOOR(text, n));
  }

  uint8_t len_ = 0;
  // The extra byte keeps room for the NUL at full length.
  char chars_[CAPACITY + 1] = {};
};

}  // namespace os

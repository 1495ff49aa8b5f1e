// ASCII digits, and the letter case of the ASCII letters alone. Names, keywords and extensions
// of the formats compare without regard to the case of A to Z; every other byte, those of a
// code page's own letters included, stays as it is.
#ifndef LINTARK_BASE_ASCII_H_
#define LINTARK_BASE_ASCII_H_

#include <cstddef>
#include <string_view>

namespace lintark {

/// True for the digits 0 to 9; `c` may be a character or an int such as the end of an input.
constexpr bool IsAsciiDigit(int c) { return c >= '0' && c <= '9'; }

/// `c` with A to Z made a to z.
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// `c` with a to z made A to Z.
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// True when `a` and `b` are equal but for the letter case of A to Z.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace lintark

#endif  // LINTARK_BASE_ASCII_H_

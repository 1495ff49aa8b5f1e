// Hexadecimal digits: the sixteen upper-case digits shared by every text that writes hex, and
// the value of a digit read in either letter case.
#ifndef LINTARK_BASE_HEX_DIGITS_H_
#define LINTARK_BASE_HEX_DIGITS_H_

#include <string_view>

namespace lintark {

inline constexpr std::string_view kHexDigits = "0123456789ABCDEF";

/// The value (0 to 15) of the hexadecimal digit `c`, 0-9, A-F or a-f; -1 for any other
/// character, a negative one (the end of an input) included.
constexpr int HexDigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace lintark

#endif  // LINTARK_BASE_HEX_DIGITS_H_

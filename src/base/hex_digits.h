// The sixteen upper-case hexadecimal digits, shared by every text that writes hex.
#ifndef LINTARK_BASE_HEX_DIGITS_H_
#define LINTARK_BASE_HEX_DIGITS_H_

#include <string_view>

namespace lintark {

inline constexpr std::string_view kHexDigits = "0123456789ABCDEF";

}  // namespace lintark

#endif  // LINTARK_BASE_HEX_DIGITS_H_

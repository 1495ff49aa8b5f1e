// Number text: integers and 80-bit floating-point values as the fixed, locale-independent text
// of the text form. The only setting read is the process-wide decimal separator.
#ifndef LINTARK_FORMCONV_NUMBER_TEXT_H_
#define LINTARK_FORMCONV_NUMBER_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "formconv/extended.h"

namespace lintark {

/// Room enough for any IntegerText or Int64Text ("-9223372036854775808").
inline constexpr std::size_t kIntegerTextCapacity = 20;
/// Room enough for any FloatText (at most 23 characters).
inline constexpr std::size_t kFloatTextCapacity = 24;

/// Decimal digits, "-" for a negative value; no leading zeros, no grouping.
std::string IntegerText(std::int32_t value);
/// The same into `out` (at least kIntegerTextCapacity bytes); returns the length.
std::size_t IntegerText(std::int32_t value, char* out);

/// At most 15 significant digits in the general notation, with the process-wide decimal
/// separator; "INF", "NAN" and "0" for the special patterns. Raises EInvalidOp for an unnormal.
std::string FloatText(const Extended& value);
/// The same into `out` (at least kFloatTextCapacity bytes); returns the length.
std::size_t FloatText(const Extended& value, char* out);

}  // namespace lintark

#endif  // LINTARK_FORMCONV_NUMBER_TEXT_H_

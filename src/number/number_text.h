// Number text: integers and 80-bit floating-point values as the fixed, locale-independent text
// of the text form. The only setting read is the process-wide decimal separator.
//
// FloatText runs in two steps, both available on their own: the digit generator turns the
// value into a DecimalForm of at most 15 significant digits, and the layout writes that form
// in plain decimal or scientific notation. Nothing here allocates except the std::string
// results.
#ifndef LINTARK_NUMBER_NUMBER_TEXT_H_
#define LINTARK_NUMBER_NUMBER_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "number/extended.h"

namespace lintark {

/// Room enough for any IntegerText or Int64Text ("-9223372036854775808").
inline constexpr std::size_t kIntegerTextCapacity = 20;
/// Room enough for any FloatText (at most 23 characters).
inline constexpr std::size_t kFloatTextCapacity = 24;
/// Room enough for any CurrencyText ("-922337203685477.5808").
inline constexpr std::size_t kCurrencyTextCapacity = 21;

/// Decimal digits, "-" for a negative value; no leading zeros, no grouping.
std::string IntegerText(std::int32_t value);
/// The same into `out` (at least kIntegerTextCapacity bytes); returns the length. Bytes of `out`
/// behind the text may be overwritten.
std::size_t IntegerText(std::int32_t value, char* out);

/// Decimal digits of a 64-bit integer, as IntegerText.
std::string Int64Text(std::int64_t value);
/// The same into `out` (at least kIntegerTextCapacity bytes); returns the length.
std::size_t Int64Text(std::int64_t value, char* out);

/// A count of 1/10000 units as decimal text with "." and at most four fraction digits, trailing
/// fraction zeros and a bare "." dropped: 12345 gives "1.2345", 5000 gives "0.5".
std::string CurrencyText(std::int64_t count);
/// The same into `out` (at least kCurrencyTextCapacity bytes); returns the length.
std::size_t CurrencyText(std::int64_t count, char* out);

/// At most 15 significant digits in the general notation, with the process-wide decimal
/// separator; "INF", "NAN" and "0" for the special patterns. Raises EInvalidOp for an unnormal.
std::string FloatText(const Extended& value);
/// The same into `out` (at least kFloatTextCapacity bytes); returns the length.
std::size_t FloatText(const Extended& value, char* out);

/// The float kinds whose text FloatTextIsOwn can vouch for: the 80-bit value, and the double
/// that a date is stored as.
enum class OwnTextKind { kExtended, kDouble };

/// True when `text` (with "." as its separator) is a decimal of at most 15 significant digits
/// laid out exactly as FloatText lays out its digits, well inside the normal range of `kind`:
/// then FloatText of the nearest value of that kind gives `text` back, and the text can be
/// written as it stands. The nearest value is within half a unit of its 64th (53rd) bit, and
/// FloatText's scaling adds at most a few units of the 64th, so its 18-digit integer lies
/// within a few hundred of the decimal's digits followed by three zeros, and rounding at the
/// 16th digit gives the digits back. False says nothing: the text may still be FloatText's.
bool FloatTextIsOwn(std::string_view text, OwnTextKind kind);

/// True when `text` is the Int64Text of a value of at most 18 digits: "0", or an optional "-"
/// and digits without a leading zero.
bool Int64TextIsOwn(std::string_view text);

/// The decimal form of a value: 0.d1d2...dn x 10^exponent.
struct DecimalForm {
  /// The position of the decimal point; kDecimalFormInfinity and kDecimalFormNaN mark those.
  std::int16_t exponent = 0;
  /// The sign bit of the value; false for zero and NaN.
  bool negative = false;
  /// d1 to dn, zero-terminated; d1 and dn never '0'; empty for zero, infinity and NaN.
  char digits[21] = {};
};

inline constexpr std::int16_t kDecimalFormInfinity = 32767;
inline constexpr std::int16_t kDecimalFormNaN = -32768;
/// The significant digits FloatText shows.
inline constexpr int kFloatTextPrecision = 15;

/// The digit generator: `value` rounded to `precision` (1 to 15) significant digits. Raises
/// EInvalidOp for an unnormal.
DecimalForm DecimalFormOf(const Extended& value, int precision);

/// The layout: `form` in plain decimal for exponents -3 to 15, in scientific notation
/// otherwise, with `separator` before the fraction digits. Writes at most 23 bytes to `out`
/// (at least kFloatTextCapacity bytes) and returns the length.
std::size_t LayOutDecimalForm(const DecimalForm& form, char separator, char* out);

}  // namespace lintark

#endif  // LINTARK_NUMBER_NUMBER_TEXT_H_

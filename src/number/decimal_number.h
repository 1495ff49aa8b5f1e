// DecimalNumber: a number read from decimal text, and its exact conversion into the number
// kinds of a binary form stream. Every conversion rounds the exact decimal value, for any number
// of digits and any exponent, to the nearest value of the target kind, ties to even; it uses
// big-integer arithmetic only, never the host's floating-point types.
#ifndef LINTARK_NUMBER_DECIMAL_NUMBER_H_
#define LINTARK_NUMBER_DECIMAL_NUMBER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "number/extended.h"

namespace lintark {

/// The value (-1)^negative * digits * 10^exponent.
struct DecimalNumber {
  bool negative = false;
  /// Significant decimal digits, without leading or trailing zeros; empty for zero. Digits
  /// beyond kMaxSignificantDigits are dropped, and a final '1' then stands for any non-zero
  /// digit among them, which keeps every rounding decision exact.
  std::string digits;
  std::int64_t exponent = 0;
};

/// More digits than any halfway point between two neighbouring 80-bit values has.
inline constexpr std::size_t kMaxSignificantDigits = 12000;

/// Reads `text`: an optional '-' or '+', digits with at most one '.', and an optional
/// exponent 'E' or 'e' with its own optional sign and digits. At least one digit must stand
/// before or after the '.'. Returns nothing when the text has any other shape.
std::optional<DecimalNumber> ParseDecimalNumber(std::string_view text);

/// A binary floating-point kind: value = significand * 2^exponent, with a significand of
/// `precision` bits whose top bit is set, or below that only at the smallest exponent.
struct BinaryFormat {
  int precision;
  std::int64_t min_exponent;
  std::int64_t max_exponent;
};

struct BinaryValue {
  std::uint64_t significand = 0;
  std::int64_t exponent = 0;
};

/// The magnitude of `number` rounded to the nearest value of `format`, ties to even; nothing
/// when it rounds beyond the largest finite one. Decimals of up to 19 digits take the fast path
/// wherever it can decide, the rest the exact one.
std::optional<BinaryValue> RoundToBinary(const DecimalNumber& number, const BinaryFormat& format);
/// The same by the exact big-integer path alone: what the fast path must agree with.
std::optional<BinaryValue> RoundToBinaryExactly(const DecimalNumber& number,
                                                const BinaryFormat& format);

/// -1, 0 or 1 as the magnitude of `a` is below, equal to or above that of `b`.
int CompareMagnitudes(const DecimalNumber& a, const DecimalNumber& b);

/// The nearest 80-bit value, denormals included; nothing when the value rounds beyond the
/// largest finite one.
std::optional<Extended> ExtendedFromDecimal(const DecimalNumber& number);
/// The bits of the nearest IEEE single; nothing beyond its range.
std::optional<std::uint32_t> SingleFromDecimal(const DecimalNumber& number);
/// The bits of the nearest IEEE double; nothing beyond its range.
std::optional<std::uint64_t> DoubleFromDecimal(const DecimalNumber& number);
/// The value in units of 1/10000, rounded to the nearest unit, ties to even; nothing when that
/// leaves the signed 64-bit range.
std::optional<std::int64_t> CurrencyFromDecimal(const DecimalNumber& number);
/// The value when it is an integer of the signed 64-bit range; nothing otherwise.
std::optional<std::int64_t> IntegerFromDecimal(const DecimalNumber& number);

}  // namespace lintark

#endif  // LINTARK_NUMBER_DECIMAL_NUMBER_H_

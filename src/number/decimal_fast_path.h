// The fast path of decimal to binary conversion: a decimal of at most 19 significant digits,
// w * 10^q, is multiplied by a 128-bit approximation of 10^q from a table. The product's error
// is a few units of its 128th bit, so the rounding is decided whenever the bits below the
// significand do not lie that close to one half; otherwise the fast path says it cannot decide,
// and the exact big-integer path (decimal_number.cc) has to.
#ifndef LINTARK_NUMBER_DECIMAL_FAST_PATH_H_
#define LINTARK_NUMBER_DECIMAL_FAST_PATH_H_

#include <cstdint>
#include <optional>

namespace lintark {

/// The most significant digits a decimal may have for the fast path: every such integer fits
/// 64 bits.
inline constexpr std::size_t kFastPathDigits = 19;

/// A binary value significand * 2^exponent.
struct FastBinaryValue {
  std::uint64_t significand;
  std::int64_t exponent;
};

/// `digits` * 10^`exponent` (digits not 0) rounded to the nearest value with a significand of
/// `precision` bits (1 to 64) whose top bit is set, ties to even, for any binary exponent (the
/// caller checks its range); nothing when the fast path cannot decide the rounding or 10^exponent
/// lies beyond its table.
std::optional<FastBinaryValue> FastRoundToBinary(std::uint64_t digits, std::int64_t exponent,
                                                 int precision);

}  // namespace lintark

#endif  // LINTARK_NUMBER_DECIMAL_FAST_PATH_H_

// Software 80-bit arithmetic: the multiplication, division and rounding to an integer that the
// number text needs, bit for bit as the x87 unit does them at 64-bit precision with rounding to
// nearest, ties to even. Only 64-bit integers are used, so every compiler and CPU, the 32-bit
// ones included, gives the same bits. Also the exact widenings of the smaller number types
// into the 80-bit format.
#ifndef LINTARK_NUMBER_EXTENDED_ARITHMETIC_H_
#define LINTARK_NUMBER_EXTENDED_ARITHMETIC_H_

#include <cstdint>

#include "number/extended.h"

namespace lintark {

/// x * y: the exact product rounded to 64 significant bits, to nearest, ties to even.
/// Both operands must be normal and the product must stay in the normal range.
Extended ExtendedMultiply(const Extended& x, const Extended& y);

/// x / y: the exact quotient rounded to 64 significant bits, to nearest, ties to even.
/// Both operands must be normal and the quotient must stay in the normal range.
Extended ExtendedDivide(const Extended& x, const Extended& y);

/// The integer nearest to x, ties to even. x must be normal, non-negative and below 2^64.
std::uint64_t ExtendedRoundToInteger(const Extended& x);

/// The exact 80-bit value of `value`; zero is positive zero.
Extended ExtendedFromInt32(std::int32_t value);

/// The exact 80-bit value of the IEEE single with the bits `ieee_bits`. Denormals become
/// normal values, zero keeps its sign, infinities and NaNs keep their fraction bits.
Extended ExtendedFromSingle(std::uint32_t ieee_bits);

/// The exact 80-bit value of the IEEE double with the bits `ieee_bits`, as ExtendedFromSingle.
Extended ExtendedFromDouble(std::uint64_t ieee_bits);

}  // namespace lintark

#endif  // LINTARK_NUMBER_EXTENDED_ARITHMETIC_H_

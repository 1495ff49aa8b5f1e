// Scaling an 80-bit value by a power of ten with at most three tabled factors. The tables hold
// the 80-bit values nearest to the exact powers (10^0 to 10^27 are exact); each multiplication
// or division is rounded as the x87 unit does at 64-bit precision.
#ifndef LINTARK_NUMBER_POWERS_OF_TEN_H_
#define LINTARK_NUMBER_POWERS_OF_TEN_H_

#include <array>

#include "number/extended.h"

namespace lintark {

/// 10^i for i = 0 to 31.
const std::array<Extended, 32>& PowersOfTenByOne();
/// 10^(32 j) for j = 1 to 15, at index j - 1.
const std::array<Extended, 15>& PowersOfTenBy32();
/// 10^(512 j) for j = 1 to 9, at index j - 1.
const std::array<Extended, 9>& PowersOfTenBy512();

/// x * 10^n for n > 0, x / 10^-n for n < 0, x itself for 0: the factors 10^(|n| mod 32),
/// 10^(32 ((|n| div 32) mod 16)) and 10^(512 (|n| div 512)) are applied in that order, the
/// first always, the others when not 1. x must be normal, |n| below 5120, and no
/// intermediate may leave the normal range.
Extended ScaleByPowerOfTen(const Extended& x, int n);

}  // namespace lintark

#endif  // LINTARK_NUMBER_POWERS_OF_TEN_H_

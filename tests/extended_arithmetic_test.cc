/*
 * Checks software arithmetic on 80-bit extended values, held as a 64-bit significand and a sign
 * and exponent word, bit for bit against two kinds of reference. Tables of worked values pin down
 * the rounding of products, quotients and integers and the exact widening of 32-bit integers,
 * singles and doubles. Where the compiler offers the x87 long double, random operands from fixed
 * seeds also go through the hardware, and both results are compared as Extended. The arithmetic
 * comparisons need the unit at full precision, so each sets up a scoped guard before its first
 * hardware operation.
 */
#include "number/extended_arithmetic.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "x87_reference.h"

namespace lintark {
namespace {

// The format stores the leading 1 of a normal significand explicitly. This bit alone is therefore
// the significand 1.0, that of an exact power of two.
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// Takes the sign and exponent first, the reverse of the order in Extended, so that a row reads
// from the high bits to the low ones. Swapped arguments would narrow the significand to 16 bits.
Extended Bits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return Extended{significand, sign_exponent};
}

// With the last place at 2^-63, (1 + 2^-63) x 1.5 is 1.5 plus 1.5 places and goes to 2, while (1 +
// 3 x 2^-63) x 1.5 is 1.5 plus 4.5 places and goes to 4. The two ties together tell rounding to
// even from always rounding up or down.
TEST(ExtendedMultiplyTest, RoundsToNearestEven) {
  const struct {
    Extended x, y, product;
  } cases[] = {
      // 1.5 x 1.5 = 2.25 exactly
      {Bits(0x3FFF, 0xC000000000000000), Bits(0x3FFF, 0xC000000000000000),
       Bits(0x4000, 0x9000000000000000)},
      // (1 + 2^-63)^2 = 1 + 2^-62 + 2^-126: the tail is below half an ulp
      {Bits(0x3FFF, 0x8000000000000001), Bits(0x3FFF, 0x8000000000000001),
       Bits(0x3FFF, 0x8000000000000002)},
      // (2 - 2^-63) x 1.5 = 3 - 1.5 x 2^-63: a quarter ulp dropped
      {Bits(0x3FFF, 0xFFFFFFFFFFFFFFFF), Bits(0x3FFF, 0xC000000000000000),
       Bits(0x4000, 0xBFFFFFFFFFFFFFFF)},
      // (1 + 2^-63) x 1.5: exactly half an ulp dropped, the odd significand goes up to even
      {Bits(0x3FFF, 0x8000000000000001), Bits(0x3FFF, 0xC000000000000000),
       Bits(0x3FFF, 0xC000000000000002)},
      // (1 + 3 x 2^-63) x 1.5: exactly half an ulp dropped, the even significand stays
      {Bits(0x3FFF, 0x8000000000000003), Bits(0x3FFF, 0xC000000000000000),
       Bits(0x3FFF, 0xC000000000000004)},
      // (1 + 2^-62) x 1.5: exact
      {Bits(0x3FFF, 0x8000000000000002), Bits(0x3FFF, 0xC000000000000000),
       Bits(0x3FFF, 0xC000000000000003)},
      // (2 - 2^-63)^2 = 4 - 2^-61 + 2^-126: the carry of rounding up moves to the next binade
      {Bits(0x3FFF, 0xFFFFFFFFFFFFFFFF), Bits(0x3FFF, 0xFFFFFFFFFFFFFFFF),
       Bits(0x4000, 0xFFFFFFFFFFFFFFFE)},
      // signs
      {Bits(0xBFFF, 0xC000000000000000), Bits(0x4000, 0x8000000000000000),
       Bits(0xC000, 0xC000000000000000)},
      {Bits(0xBFFF, 0xC000000000000000), Bits(0xC000, 0x8000000000000000),
       Bits(0x4000, 0xC000000000000000)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtendedMultiply(c.x, c.y), c.product)
        << std::hex << c.x.significand << " * " << c.y.significand;
  }
}

// When the dividend's significand is the smaller one, the quotient drops a binade: 1 / 3 divides
// 1.0 by 1.5, so the exponent is 0 - 1 - 1 = -2, stored as 0x3FFD. No row is a tie because none
// exists: an odd 65-bit quotient times the divisor could not fit a 64-bit dividend significand.
TEST(ExtendedDivideTest, RoundsToNearestEven) {
  const struct {
    Extended x, y, quotient;
  } cases[] = {
      // 1 / 3 = 0.0101...: rounded up in the last place
      {Bits(0x3FFF, 0x8000000000000000), Bits(0x4000, 0xC000000000000000),
       Bits(0x3FFD, 0xAAAAAAAAAAAAAAAB)},
      // 2 / 1.5 = 4 / 3
      {Bits(0x4000, 0x8000000000000000), Bits(0x3FFF, 0xC000000000000000),
       Bits(0x3FFF, 0xAAAAAAAAAAAAAAAB)},
      // 10 / 4 = 2.5 exactly
      {Bits(0x4002, 0xA000000000000000), Bits(0x4001, 0x8000000000000000),
       Bits(0x4000, 0xA000000000000000)},
      // (2 - 2^-63) / (1 - 2^-64): equal significands, the quotient is exactly 2
      {Bits(0x4000, 0xFFFFFFFFFFFFFFFF), Bits(0x3FFE, 0xFFFFFFFFFFFFFFFF),
       Bits(0x4001, 0x8000000000000000)},
      // 1 / (2 - 2^-63) = 1/2 + 2^-65 + ...: a little over half an ulp, so up
      {Bits(0x3FFF, 0x8000000000000000), Bits(0x3FFF, 0xFFFFFFFFFFFFFFFF),
       Bits(0x3FFE, 0x8000000000000001)},
      // a power of two as divisor: exact, whatever the significand
      {Bits(0x4000, 0xC000000000000003), Bits(0x4000, 0x8000000000000000),
       Bits(0x3FFF, 0xC000000000000003)},
      {Bits(0xC002, 0xA000000000000000), Bits(0x4001, 0x8000000000000000),
       Bits(0xC000, 0xA000000000000000)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtendedDivide(c.x, c.y), c.quotient)
        << std::hex << c.x.significand << " / " << c.y.significand;
  }
}

// The value is the significand times 2^(exponent - 0x403E), so at 0x403E it is already the
// integer. 2.5 has the exponent 0x4000: shifting 0xA000000000000000 right by 62 leaves 2 and
// exactly half, and the even 2 stays. The result is unsigned and uses the full 64 bits.
TEST(ExtendedRoundToIntegerTest, RoundsHalfToEven) {
  const struct {
    Extended x;
    std::uint64_t integer;
  } cases[] = {
      {Bits(0x3FFD, 0x8000000000000000), 0},                    // 0.25
      {Bits(0x3FFE, 0x8000000000000000), 0},                    // 0.5
      {Bits(0x3FFE, 0x8000000000000001), 1},                    // just above 0.5
      {Bits(0x3FFF, 0xC000000000000000), 2},                    // 1.5
      {Bits(0x4000, 0xA000000000000000), 2},                    // 2.5
      {Bits(0x4000, 0xE000000000000000), 4},                    // 3.5
      {Bits(0x3FFF, 0x8000000000000000), 1},                    // 1
      {Bits(0x403E, 0xFFFFFFFFFFFFFFFF), 0xFFFFFFFFFFFFFFFF},   // 2^64 - 1
      {Bits(0x403D, 0xFFFFFFFFFFFFFFFF), 0x8000000000000000},   // 2^63 - 0.5 goes to even
      {Bits(0x403D, 0xFFFFFFFFFFFFFFFD), 0x7FFFFFFFFFFFFFFE},   // 2^63 - 1.5 goes to even
      {Bits(0x0001, 0x8000000000000000), 0},                    // the smallest normal
  };
  for (const auto& c : cases) EXPECT_EQ(ExtendedRoundToInteger(c.x), c.integer);
}

// 2147483647 takes 31 bits, so it moves up by 33 and gets the exponent 0x3FFF + 30. The lowest
// integer has the magnitude 2^31, which a 32-bit signed negation cannot hold; it is written as a
// difference because 2147483648 is no int literal.
TEST(ExtendedWideningTest, Int32IsExact) {
  const struct {
    std::int32_t value;
    Extended extended;
  } cases[] = {
      {0, Bits(0x0000, 0)},
      {1, Bits(0x3FFF, kIntegerBit)},
      {-1, Bits(0xBFFF, kIntegerBit)},
      {10, Bits(0x4002, 0xA000000000000000)},
      {2147483647, Bits(0x401D, 0xFFFFFFFE00000000)},
      {-2147483647 - 1, Bits(0xC01E, kIntegerBit)},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtendedFromInt32(c.value), c.extended) << c.value;
}

// Normal values gain 0x3F80 in the exponent (16383 - 127), and the 24-bit significand moves up by
// 40. Denormals become normal here and must be shifted until the top bit is set: 2^-149 gets
// 0x3FFF - 149 = 0x3F6A. Infinities and NaNs need 0x7FFF, not the 0x407F that the same addition
// would give.
TEST(ExtendedWideningTest, SingleIsExact) {
  const struct {
    std::uint32_t bits;
    Extended extended;
  } cases[] = {
      {0x00000000, Bits(0x0000, 0)},                          // +0
      {0x80000000, Bits(0x8000, 0)},                          // -0 keeps its sign
      {0x3F800000, Bits(0x3FFF, kIntegerBit)},                // 1
      {0x3DCCCCCD, Bits(0x3FFB, 0xCCCCCD0000000000)},         // 0.1
      {0xBFC00000, Bits(0xBFFF, 0xC000000000000000)},         // -1.5
      {0x7F7FFFFF, Bits(0x407E, 0xFFFFFF0000000000)},         // largest
      {0x00800000, Bits(0x3F81, kIntegerBit)},                // smallest normal, 2^-126
      {0x00000001, Bits(0x3F6A, kIntegerBit)},                // smallest denormal, 2^-149
      {0x807FFFFF, Bits(0xBF80, 0xFFFFFE0000000000)},         // largest denormal, negative
      {0x7F800000, Bits(0x7FFF, kIntegerBit)},                // +infinity
      {0xFF800000, Bits(0xFFFF, kIntegerBit)},                // -infinity
      {0x7FC00000, Bits(0x7FFF, 0xC000000000000000)},         // quiet NaN
      {0x7F800001, Bits(0x7FFF, 0x8000010000000000)},         // signalling NaN keeps its payload
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtendedFromSingle(c.bits), c.extended) << std::hex << c.bits;
  }
}

// The same scheme with 0x3C00 (16383 - 1023) added to the exponent and the 53-bit significand
// moved up by 11: 0.15 goes from 0x3FC to 0x3FFC. The largest denormal has only 52 significant
// bits and moves up by 12, hence its ending in 0xF000.
TEST(ExtendedWideningTest, DoubleIsExact) {
  const struct {
    std::uint64_t bits;
    Extended extended;
  } cases[] = {
      {0x0000000000000000, Bits(0x0000, 0)},
      {0x8000000000000000, Bits(0x8000, 0)},
      {0x3FF0000000000000, Bits(0x3FFF, kIntegerBit)},
      {0x3FC3333333333333, Bits(0x3FFC, 0x9999999999999800)},  // 0.15
      {0x7FEFFFFFFFFFFFFF, Bits(0x43FE, 0xFFFFFFFFFFFFF800)},  // largest
      {0x0010000000000000, Bits(0x3C01, kIntegerBit)},         // smallest normal, 2^-1022
      {0x0000000000000001, Bits(0x3BCD, kIntegerBit)},         // smallest denormal, 2^-1074
      {0x800FFFFFFFFFFFFF, Bits(0xBC00, 0xFFFFFFFFFFFFF000)},  // largest denormal, negative
      {0x7FF0000000000000, Bits(0x7FFF, kIntegerBit)},
      {0xFFF8000000000000, Bits(0xFFFF, 0xC000000000000000)},
      {0x7FF0000000000001, Bits(0x7FFF, 0x8000000000000800)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtendedFromDouble(c.bits), c.extended) << std::hex << c.bits;
  }
}

#if LINTARK_HAVE_X87_LONG_DOUBLE

// One random word supplies the double, and its low half both the single and the integer, so bit
// patterns are covered evenly rather than values. Widening to long double is exact, so no rounding
// mode matters here.
TEST(ExtendedWideningTest, MatchesTheHardwareConversion) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    const std::uint32_t single_bits = static_cast<std::uint32_t>(bits);
    float single;
    // Copying the bytes keeps the bit pattern; a cast would convert the number's value instead.
    std::memcpy(&single, &single_bits, sizeof single);
    double double_value;
    std::memcpy(&double_value, &bits, sizeof double_value);
    // NaNs are quieted by the hardware; the widening keeps the fraction as it is.
    if (!std::isnan(single)) {
      ASSERT_EQ(ExtendedFromSingle(single_bits), FromLongDouble(single)) << std::hex << single_bits;
    }
    if (!std::isnan(double_value)) {
      ASSERT_EQ(ExtendedFromDouble(bits), FromLongDouble(double_value)) << std::hex << bits;
    }
    const std::int32_t integer = static_cast<std::int32_t>(single_bits);
    ASSERT_EQ(ExtendedFromInt32(integer), FromLongDouble(integer));
  }
}

// Operands whose exponents keep every product and quotient in the normal range.
constexpr int kLowestOperandExponent = 8200;
// A product has the biased exponent x + y - 16383, from 17 to 32617 here, and a quotient x - y +
// 16383, from 83 to 32683. One step of normalising or carry still leaves both between 1 and
// 0x7FFE.
constexpr int kHighestOperandExponent = 24500;

TEST(ExtendedArithmeticDifferentialTest, MultiplyAndDivideMatchTheX87Unit) {
  ScopedX87ExtendedPrecision precision;
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 1000000; ++i) {
    // Drawn in separate statements, so the order of the draws is fixed and a seed gives the same
    // pairs on each run.
    const Extended x = RandomNormal(random, kLowestOperandExponent, kHighestOperandExponent);
    const Extended y = RandomNormal(random, kLowestOperandExponent, kHighestOperandExponent);
    const long double hx = ToLongDouble(x), hy = ToLongDouble(y);
    // Both operands are printed as exponent and significand in hex, the two arguments of Bits(),
    // so a failing pair can be copied into a table above. The first mismatch ends the test.
    ASSERT_EQ(ExtendedMultiply(x, y), FromLongDouble(hx * hy))
        << std::hex << x.sign_exponent << ":" << x.significand << " * " << y.sign_exponent << ":"
        << y.significand;
    ASSERT_EQ(ExtendedDivide(x, y), FromLongDouble(hx / hy))
        << std::hex << x.sign_exponent << ":" << x.significand << " / " << y.sign_exponent << ":"
        << y.significand;
  }
}

TEST(ExtendedArithmeticDifferentialTest, RoundToIntegerMatchesTheX87Unit) {
  ScopedX87ExtendedPrecision precision;
  std::mt19937_64 random(99);
  for (int i = 0; i < 300000; ++i) {
    // The exponents run from 0.125 to just under 2^64, which takes in results of 0, ties at
    // different bit positions and values that are already whole.
    Extended x = RandomNormal(random, 0x3FFF - 3, 0x3FFF + 63);
    // The sign is cleared because the result is unsigned, and converting a negative long double of
    // -1 or below to an unsigned integer is undefined.
    x.sign_exponent &= 0x7FFF;
    // nearbyintl follows the current rounding mode, by default to nearest with ties to even. The
    // conversion below cannot overflow: at the top exponent the value is already whole and at most
    // 2^64 - 1, and one binade lower rounding up reaches no more than 2^63.
    const long double rounded = std::nearbyintl(ToLongDouble(x));
    ASSERT_EQ(ExtendedRoundToInteger(x), static_cast<std::uint64_t>(rounded))
        << std::hex << x.sign_exponent << ":" << x.significand;
  }
}

#endif  // LINTARK_HAVE_X87_LONG_DOUBLE

}  // namespace
}  // namespace lintark

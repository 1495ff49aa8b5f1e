/*
 * Pins down the text written for integers, currency counts and 80-bit extended numbers, character
 * by character. Expected texts come from tables, from the standard library for 32-bit integers
 * and, where long double is the x87 format, from a second calculation on the hardware. The float
 * table serves both the exact test and the hardware comparison. Float texts depend on a decimal
 * separator shared by the whole program, so tests that write them set it through a scoped object
 * first.
 */
#include "number/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/decimal_separator.h"
#include "base/exceptions.h"
#include "number/powers_of_ten.h"
#include "x87_reference.h"

namespace lintark {
namespace {

// The lowest value is spelled as a subtraction because 2147483648 by itself does not fit a 32-bit
// int.
TEST(IntegerTextTest, WritesDecimalDigitsWithSign) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"}, {13, "13"}, {-1, "-1"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntegerText(c.value), c.text) << c.value;
    char buffer[kIntegerTextCapacity];
    // The return value of the buffer form bounds the string, so its length is checked along with
    // its characters, and no closing zero is relied on.
    EXPECT_EQ(std::string(buffer, IntegerText(c.value, buffer)), c.text);
  }
}

// Every length of digits, at its edges, either sign, and values between: the text is the
// standard library's.
TEST(IntegerTextTest, EveryLengthGivesTheLibrarysDigits) {
  std::vector<std::int32_t> values = {0, 1, -1, 9, -9, std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min()};
  // Counted in 64 bits because the last step takes power to 10^10 before the loop ends, which 32
  // bits cannot hold. For 100 the values are 99, 100, 101 and 53, each with either sign.
  for (std::int64_t power = 10; power <= 1000000000; power *= 10) {
    for (std::int64_t near : {power - 1, power, power + 1, power / 2 + 3}) {
      values.push_back(static_cast<std::int32_t>(near));
      values.push_back(static_cast<std::int32_t>(-near));
    }
  }
  std::uint32_t state = 12345;
  for (int i = 0; i < 100000; ++i) {
    // A fixed start and unsigned arithmetic that wraps at 2^32 give the same values in each run,
    // so a failure can be repeated.
    state = state * 1664525u + 1013904223u;
    // Shifting by 0 to 30 bits spreads the values over the digit counts; unshifted 32-bit values
    // rarely have fewer than nine digits. The unshifted value pushed next supplies the large
    // negative ones.
    values.push_back(static_cast<std::int32_t>(state >> (state % 31)));
    values.push_back(static_cast<std::int32_t>(state));
  }
  for (const std::int32_t value : values) {
    char buffer[kIntegerTextCapacity];
    ASSERT_EQ(std::string(buffer, IntegerText(value, buffer)), std::to_string(value)) << value;
  }
}

// The lowest value has no positive counterpart in 64 bits, so a writer that simply negates it
// would overflow.
TEST(Int64TextTest, WritesTheFullRange) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-7, "-7"},
      {4294967296, "4294967296"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Int64Text(c.value), c.text);
    // The 32-bit and 64-bit writers share this capacity, so it has to hold the 20 characters of
    // the lowest 64-bit value, sign included.
    char buffer[kIntegerTextCapacity];
    EXPECT_EQ(std::string(buffer, Int64Text(c.value, buffer)), c.text);
  }
}

// The count is in units of 0.0001: 10100 is 1 and 0100 ten-thousandths, and without its trailing
// zeros the fraction becomes 1.01. A fraction of zero takes the point with it, so -20000 gives -2.
// Leading zeros of the fraction have to stay, or 1 would read as 0.1 instead of 0.0001.
TEST(CurrencyTextTest, WritesTenThousandthsWithoutTrailingZeros) {
  const struct {
    std::int64_t count;
    const char* text;
  } cases[] = {
      {0, "0"},
      {100000000, "10000"},
      {12345, "1.2345"},
      {5000, "0.5"},
      {10100, "1.01"},
      {1, "0.0001"},
      {-1, "-0.0001"},
      {-20000, "-2"},
      {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
      {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurrencyText(c.count), c.text) << c.count;
    char buffer[kCurrencyTextCapacity];
    EXPECT_EQ(std::string(buffer, CurrencyText(c.count, buffer)), c.text);
  }
}

// Currency text keeps the point under a comma separator, unlike the float text, which follows the
// separator.
TEST(CurrencyTextTest, IgnoresTheDecimalSeparator) {
  ScopedDecimalSeparator comma(',');
  EXPECT_EQ(CurrencyText(15000), "1.5");
}

// Takes the sign and exponent word first, as the tables write it, while Extended holds the
// significand first; the swap here is intended.
Extended Bits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return Extended{significand, sign_exponent};
}

struct FloatCase {
  std::uint16_t sign_exponent;
  // The top bit is the integer bit, so the value is significand / 2^63 * 2^(exponent - 16383). For
  // 0x4002 and 0xA000000000000000 that is 1.25 * 2^3 = 10.
  std::uint64_t significand;
  const char* text;
};

// The stored bytes 9 and 8 as one word, bytes 7 to 0 as the significand, and the exact text.
const FloatCase kFloatCases[] = {
    {0x0000, 0x0000000000000000, "0"},  // zero
    {0x8000, 0x0000000000000000, "0"},  // negative zero
    {0x0000, 0x0000000000000001, "0"},  // smallest denormal
    {0x8000, 0x0000000000003039, "0"},  // a negative denormal
    {0x3FFF, 0x8000000000000000, "1"},
    {0xBFFF, 0xC000000000000000, "-1.5"},
    {0x4002, 0xA000000000000000, "10"},
    {0x4002, 0xC800000000000000, "12.5"},
    {0x3FFE, 0x8000000000000000, "0.5"},
    {0x3FFB, 0xCCCCCCCCCCCCCCCD, "0.1"},
    {0x3FFB, 0xCCCCCD0000000000, "0.100000001490116"},  // 0.1 held in 32 bits
    {0x3FFF, 0x8CCCCD0000000000, "1.10000002384186"},   // 1.1 held in 32 bits
    {0x3FFC, 0x9999999999999800, "0.15"},               // 0.15 held in 64 bits
    {0x3FFD, 0xAAAAAAAAAAAAAAAB, "0.333333333333333"},
    {0x3FFE, 0xAAAAAAAAAAAAAAAB, "0.666666666666667"},
    {0xBFFE, 0xAAAAAAAAAAAAAAAB, "-0.666666666666667"},
    {0x4000, 0xC90FDAA22168C235, "3.14159265358979"},
    {0x400C, 0xC0E6B645A1CAC083, "12345.678"},
    {0x402D, 0xB5E620F480000000, "100000000000000"},
    {0x402D, 0xE0910C1BBEF20000, "123456789012345"},
    {0x4030, 0xE35FA9319FFFC000, "999999999999999"},
    {0x4030, 0xE35FA9319FFFE000, "1E15"},  // 999999999999999.5
    {0x4030, 0xE35FA931A0000000, "1E15"},
    {0x4031, 0xAA87BEE538000000, "1.5E15"},
    {0x4031, 0x8C5AA79157580000, "1.23456789012346E15"},
    {0x4031, 0x8C5AA7915756A000, "1.23456789012345E15"},  // a 5 in the 16th place rounds up
    {0x403B, 0x891087A3EF4BD098, "1.23456789012346E18"},  // rounded twice
    {0x4034, 0x8E1BC9BF04000000, "1E16"},
    {0xC042, 0xD8D726B7177A8000, "-2.5E20"},
    {0x3FF5, 0x83126E978D4FDF3B, "0.001"},
    {0x3FF1, 0xD1B71758E219652C, "0.0001"},
    {0xBFF1, 0xD1B71758E219652C, "-0.0001"},
    {0x3FF2, 0x81725B672EE3425A, "0.00012345"},
    {0x3FF1, 0xD1B71758E2195F45, "0.0001"},               // 16 nines
    {0x3FF1, 0xD1B71758E2192A24, "9.99999999999999E-5"},  // 15 nines
    {0x3FEE, 0xA7C5AC471B478423, "1E-5"},
    {0x3FEE, 0xFBA8826AA8EB4635, "1.5E-5"},
    {0xBFEE, 0xA7C5AC471B478423, "-1E-5"},
    {0x43E3, 0xBF21E44003ACDD2D, "1E300"},
    {0x3C1A, 0xAB70FE17C79AC6CA, "1E-300"},
    {0x3D56, 0x8000000000000000, "9.96719495109757E-206"},  // the estimate is one too high
    {0x7FFE, 0xFFFFFFFFFFFFFFFF, "1.18973149535723E4932"},  // largest finite value
    {0x0001, 0x8000000000000000, "3.36210314311209E-4932"},  // smallest normal value
    {0x7FFF, 0x8000000000000000, "INF"},
    {0xFFFF, 0x8000000000000000, "INF"},
    {0x7FFF, 0x8000000000000001, "INF"},  // only the upper 16 bits are looked at
    {0x7FFF, 0xC000000000000000, "NAN"},
    {0xFFFF, 0xC000000000000000, "NAN"},
    {0x7FFF, 0x0000000000000000, "NAN"},
};

// The same value goes through both forms of FloatText, so the string and the buffer version cannot
// drift apart.
TEST(FloatTextTest, WritesTheExactText) {
  ScopedDecimalSeparator dot('.');
  for (const FloatCase& c : kFloatCases) {
    const Extended value = Bits(c.sign_exponent, c.significand);
    EXPECT_EQ(FloatText(value), c.text) << std::hex << c.sign_exponent << " " << c.significand;
    char buffer[kFloatTextCapacity];
    EXPECT_EQ(std::string(buffer, FloatText(value, buffer)), c.text);
  }
}

TEST(FloatTextTest, ReadsTheDecimalSeparatorAtEveryCall) {
  const Extended minus_one_and_a_half = Bits(0xBFFF, 0xC000000000000000);
  const Extended tiny = Bits(0x3FEE, 0xFBA8826AA8EB4635);
  {
    // The inner block ends the comma's scope before the point is set. The same value is then
    // written again, so a separator remembered from the first call would show up as a wrong text.
    ScopedDecimalSeparator comma(',');
    EXPECT_EQ(FloatText(minus_one_and_a_half), "-1,5");
    EXPECT_EQ(FloatText(tiny), "1,5E-5");
    EXPECT_EQ(FloatText(Bits(0x3FF1, 0xD1B71758E219652C)), "0,0001");
  }
  ScopedDecimalSeparator dot('.');
  EXPECT_EQ(FloatText(minus_one_and_a_half), "-1.5");
}

// These exponents belong to normal numbers, but the integer bit is clear, an operand the x87 unit
// rejects as invalid. The writer has to raise the same failure instead of producing digits, for
// either sign and at both ends of the exponent range.
TEST(FloatTextTest, UnnormalFailsWithInvalidOp) {
  for (const std::uint16_t sign_exponent : {0x3FFF, 0x0001, 0x7FFE, 0xBFFF}) {
    try {
      FloatText(Bits(sign_exponent, 0x4000000000000000));
      // Without this line a call that returns normally would let the test pass.
      ADD_FAILURE() << "no failure for " << std::hex << sign_exponent;
    } catch (const EInvalidOp& failure) {
      EXPECT_EQ(failure.Message(), "Fehler bei Fließkommaoperation");
    }
  }
}

TEST(DecimalFormOfTest, SpecialValuesHaveNoDigitsAndNaNAndZeroNoSign) {
  // The digits stand behind the decimal point: "1" with exponent 2 means 0.1 * 10^2 = 10.
  const DecimalForm ten = DecimalFormOf(Bits(0x4002, 0xA000000000000000), kFloatTextPrecision);
  EXPECT_EQ(ten.exponent, 2);  // S comes out as 10^18 and is divided back
  EXPECT_FALSE(ten.negative);
  EXPECT_STREQ(ten.digits, "1");

  const DecimalForm minus_infinity = DecimalFormOf(Bits(0xFFFF, 0x8000000000000000), 15);
  EXPECT_EQ(minus_infinity.exponent, kDecimalFormInfinity);
  // The form keeps the sign of infinity although the final text drops it: the float table expects
  // INF for both signs.
  EXPECT_TRUE(minus_infinity.negative);
  EXPECT_STREQ(minus_infinity.digits, "");

  const DecimalForm nan = DecimalFormOf(Bits(0xFFFF, 0xC000000000000000), 15);
  EXPECT_EQ(nan.exponent, kDecimalFormNaN);
  EXPECT_FALSE(nan.negative);

  const DecimalForm negative_zero = DecimalFormOf(Bits(0x8000, 0), 15);
  EXPECT_EQ(negative_zero.exponent, 0);
  EXPECT_FALSE(negative_zero.negative);
  EXPECT_STREQ(negative_zero.digits, "");
}

TEST(DecimalFormOfTest, RoundsToTheGivenPrecisionHalfUp) {
  const Extended two_thirds = Bits(0x3FFE, 0xAAAAAAAAAAAAAAAB);
  EXPECT_STREQ(DecimalFormOf(two_thirds, 1).digits, "7");
  EXPECT_STREQ(DecimalFormOf(two_thirds, 4).digits, "6667");
  // Rounding 999999999999999 to three digits carries through all the nines. The digits shrink to
  // "1" and the exponent rises from 15 to 16, as 0.1 * 10^16 is 10^15.
  const DecimalForm nines = DecimalFormOf(Bits(0x4030, 0xE35FA9319FFFC000), 3);  // 999999999999999
  EXPECT_STREQ(nines.digits, "1");
  EXPECT_EQ(nines.exponent, 16);
}

// Fixed notation covers exponents -3 to 15; one step outside on either side switches to E. The
// number behind E is one less than the form's exponent because one digit moves before the point:
// "12" with 16 is 0.12 * 10^16, written 1.2E15.
TEST(LayOutDecimalFormTest, SwitchesNotationAtTheFixedRangeEdges) {
  const struct {
    std::int16_t exponent;
    bool negative;
    const char* digits;
    const char* text;
  } cases[] = {
      {15, false, "1", "100000000000000"},
      {16, false, "1", "1E15"},
      {16, false, "12", "1.2E15"},
      {-3, false, "5", "0.0005"},
      {-4, false, "5", "5E-5"},
      {0, true, "25", "-0.25"},
      {1, false, "125", "1.25"},
      {3, false, "125", "125"},
      {1, false, "1", "1"},
      {-9999, true, "123", "-1.23E-10000"},
  };
  for (const auto& c : cases) {
    DecimalForm form;
    form.exponent = c.exponent;
    form.negative = c.negative;
    // strncpy fills the rest of its range with zeros, so these short digit strings are closed
    // without touching the last byte.
    std::strncpy(form.digits, c.digits, sizeof form.digits - 1);
    char buffer[kFloatTextCapacity];
    EXPECT_EQ(std::string(buffer, LayOutDecimalForm(form, '.', buffer)), c.text);
  }
}

#if LINTARK_HAVE_X87_LONG_DOUBLE

// The digit generator's steps done on the x87 unit, the 15-digit rounding done on a string.
// Takes a finite normal value.
std::string HardwareFloatText(const Extended& value) {
  // Scales by 10^n with at most three table factors. For 600 they are 10^24, 10^64 and 10^512, as
  // 24 + 2 * 32 + 512 = 600. The two upper tables start at 10^32 and 10^512, hence the - 1 in
  // their indexes. A negative n divides by the positive power instead of multiplying by its
  // inverse, which would round differently in the last bits.
  auto scale = [](long double x, int n) {
    if (n == 0) return x;
    const int k = n < 0 ? -n : n;
    long double factors[3] = {ToLongDouble(PowersOfTenByOne()[k % 32]), 1, 1};
    if (k >= 32 && (k / 32) % 16 != 0) factors[1] = ToLongDouble(PowersOfTenBy32()[(k / 32) % 16 - 1]);
    if (k >= 512) factors[2] = ToLongDouble(PowersOfTenBy512()[k / 512 - 1]);
    for (const long double factor : factors) x = n > 0 ? x * factor : x / factor;
    return x;
  };
  const long double magnitude = std::fabs(ToLongDouble(value));
  // 19728 / 65536 is close to log10(2), so this turns the binary exponent into a decimal one
  // without logarithms. The shift rounds down for negative exponents too. The guess can be off by
  // one: 10 has binary exponent 3, which gives 1 instead of 2.
  int exponent = (((value.BiasedExponent() - 16383) * 19728) >> 16) + 1;
  long double s = std::nearbyintl(scale(magnitude, 18 - exponent));
  // The guess was too low and S has 19 digits. For 10 it is 10^18, which becomes 10^17 with
  // exponent 2. S was already rounded once, so this division rounds a second time, and the writer
  // under test has to do the same.
  if (s >= 1e18L) {
    s = std::nearbyintl(s / 10);
    ++exponent;
  } else if (s < 1e17L) {
    // The guess was too high and S has only 17 digits. It is scaled again from the value itself,
    // since multiplying S by 10 would only append a zero instead of the true last digit.
    --exponent;
    s = std::nearbyintl(scale(magnitude, 18 - exponent));
  }
  const std::string eighteen = std::to_string(static_cast<unsigned long long>(s));
  EXPECT_EQ(eighteen.size(), 18u);
  std::string digits = eighteen.substr(0, 15);
  // Only the 16th digit decides, and a 5 goes up whatever follows it. The digits come from an S
  // that is itself rounded, so this is not always the nearest 15-digit number.
  if (eighteen[15] >= '5') {
    digits = std::to_string(std::stoull(digits) + 1);
    // Fifteen nines plus one give sixteen digits. As the value is now a power of ten, a single 1
    // with the next exponent says the same.
    if (digits.size() > 15) {
      digits = "1";
      ++exponent;
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);

  DecimalForm form;
  form.exponent = static_cast<std::int16_t>(exponent);
  form.negative = value.Negative();
  std::strncpy(form.digits, digits.c_str(), sizeof form.digits - 1);
  char text[kFloatTextCapacity];
  return std::string(text, LayOutDecimalForm(form, '.', text));
}

TEST(FloatTextDifferentialTest, MatchesTheX87UnitOnTheTableAndEveryBinade) {
  // Must be in force before the first hardware calculation: with a shorter significand the
  // products and quotients would round differently and the texts would no longer match.
  ScopedX87ExtendedPrecision precision;
  ScopedDecimalSeparator dot('.');
  for (const FloatCase& c : kFloatCases) {
    const Extended value = Bits(c.sign_exponent, c.significand);
    const int biased = value.BiasedExponent();
    // Zeros, denormals, infinities and NaNs are skipped because the hardware version has no branch
    // for them; the exact test covers them.
    if (biased == 0 || biased == 0x7FFF) continue;
    EXPECT_EQ(HardwareFloatText(value), c.text);
  }
  // The two ends of every binade.
  for (int biased = 1; biased <= 0x7FFE; ++biased) {
    // The smallest and the largest significand with the integer bit set, 1.0 and just under 2.0
    // times the power of two. At these ends the exponent guess is furthest from the true value.
    for (const std::uint64_t significand : {0x8000000000000000u, 0xFFFFFFFFFFFFFFFFu}) {
      const Extended value = Bits(static_cast<std::uint16_t>(biased), significand);
      ASSERT_EQ(FloatText(value), HardwareFloatText(value)) << std::hex << biased;
    }
  }
}

TEST(FloatTextDifferentialTest, MatchesTheX87UnitOnRandomValues) {
  ScopedX87ExtendedPrecision precision;
  ScopedDecimalSeparator dot('.');
  // A fixed seed, so each run checks the same million values and a mismatch can be repeated from
  // the bits printed below.
  std::mt19937_64 random(4932);
  for (int i = 0; i < 1000000; ++i) {
    const Extended value = RandomNormal(random, 1, 0x7FFE);
    ASSERT_EQ(FloatText(value), HardwareFloatText(value))
        << std::hex << value.sign_exponent << ":" << value.significand;
  }
}

#endif  // LINTARK_HAVE_X87_LONG_DOUBLE

}  // namespace
}  // namespace lintark

// Decimal text to the number kinds of a form, against values worked out beforehand with exact
// rational arithmetic: each decimal rounded to the nearest value of the kind, ties to even.
#include "number/decimal_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lintark {
namespace {

// A text that does not parse fails the test but still yields an empty number, so the remaining
// rows of a table run instead of ending in an exception from value().
DecimalNumber Parsed(const std::string& text) {
  const std::optional<DecimalNumber> number = ParseDecimalNumber(text);
  EXPECT_TRUE(number.has_value()) << text;
  return number.value_or(DecimalNumber{});
}

// The exact decimal digits of 5^n, worked out in base 10^9 independently of the converter, so
// that 2^-n = 5^n * 10^-n can be written out in full.
std::string PowerOfFiveDigits(int n) {
  // The lowest limb comes first. Each round multiplies by up to 5^13 = 1220703125, so a limb below
  // 10^9 times the factor plus the carry stays near 1.2 * 10^18 and fits 64 bits.
  std::vector<std::uint64_t> limbs{1};
  for (; n > 0; n -= 13) {
    std::uint64_t factor = 1;
    for (int i = 0; i < std::min(n, 13); ++i) factor *= 5;
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = product % 1000000000;
      carry = product / 1000000000;
    }
    // The last carry can itself reach 10^9, as the factor is larger than the base, so one push
    // would not be enough to keep every limb below 10^9.
    while (carry != 0) {
      limbs.push_back(carry % 1000000000);
      carry /= 1000000000;
    }
  }
  // Only the top limb is written without padding. Each lower one stands for exactly nine digits,
  // so a limb of 5 has to add "000000005". With a single limb the loop does not run.
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    digits += std::string(9 - part.size(), '0') + part;
  }
  return digits;
}

// 5^m * 10^-n written out in full as a decimal fraction (5^m having at most n digits).
std::string FractionOfPowerOfFive(int m, int n) {
  // The zeros put the last digit of 5^m at the n-th decimal place: for m = n = 4, "625" gets one
  // zero and gives "0.0625" = 2^-4. More than n digits would wrap the unsigned count.
  const std::string digits = PowerOfFiveDigits(m);
  return "0." + std::string(static_cast<std::size_t>(n) - digits.size(), '0') + digits;
}

// 2^-n written out in full as a decimal fraction.
std::string ExactPowerOfTwoFraction(int n) { return FractionOfPowerOfFive(n, n); }

struct ExtendedCase {
  std::string text;
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  const char* why;
};

// Between 2^64 and 2^65 neighbours are 2 apart, so 2^65 - 1 lies midway between an odd significand
// and 2^65 and goes up, to exponent 0x3FFF + 65 = 0x4040. Denormals have the exponent field 0 and
// count in units of 2^-16445.
TEST(DecimalNumberTest, ExtendedIsTheNearestValueTiesToEven) {
  const ExtendedCase cases[] = {
      {"1", 0x8000000000000000, 0x3FFF, "exact"},
      {"0.1", 0xCCCCCCCCCCCCCCCD, 0x3FFB, "rounded up"},
      {"20.000000000000000000", 0xA000000000000000, 0x4003, "the later designer's notation"},
      {"-2.5", 0xA000000000000000, 0xC000, "negative"},
      {"1.5e3", 0xBB80000000000000, 0x4009, "exponent"},
      {"1E-5", 0xA7C5AC471B478423, 0x3FEE, "negative exponent"},
      {"0.1000000000000000000000000000000000000001", 0xCCCCCCCCCCCCCCCD, 0x3FFB, "40 digits"},
      {"1.0000000000000000000542101086242752217003726400434970855712890625",
       0x8000000000000000, 0x3FFF, "1 + 2^-64, a tie: down to even"},
      {"1.0000000000000000001626303258728256651011179201304912567138671875",
       0x8000000000000002, 0x3FFF, "1 + 3 * 2^-64, a tie: up to even"},
      {"1.00000000000000000005421010862427522170037264004349708557128906250000000000000000000001",
       0x8000000000000001, 0x3FFF, "just above a tie"},
      {"18446744073709551614", 0xFFFFFFFFFFFFFFFE, 0x403E, "20 digits, exact"},
      {"36893488147419103231", 0x8000000000000000, 0x4040, "2^65 - 1, a tie: up to even"},
      {"36893488147419103233", 0x8000000000000000, 0x4040, "2^65 + 1, a tie: down to even"},
      {"123456789012345678901234567890", 0xC77487FB61B9F077, 0x405F, "30 digits"},
      {"1.18973149535723176502E4932", 0xFFFFFFFFFFFFFFFF, 0x7FFE, "the largest finite value"},
      {"3.3621031431120935063E-4932", 0x8000000000000000, 0x0001, "the smallest normal value"},
      {"3.6451995318824746025E-4951", 0x0000000000000001, 0x0000, "the smallest denormal"},
      {"1.8225997659412373012E-4951", 0x0000000000000000, 0x0000, "below half of it: 0"},
      {"1.8225997659412373013E-4951", 0x0000000000000001, 0x0000, "above half of it"},
      {ExactPowerOfTwoFraction(16446), 0, 0, "exactly half the smallest denormal: to even, 0"},
      {ExactPowerOfTwoFraction(16446) + "1", 1, 0, "just above that half"},
      {ExactPowerOfTwoFraction(16445), 1, 0, "the smallest denormal written out in full"},
      // 5 * 2^-16446 = 5^16447 * 10^-16446
      {FractionOfPowerOfFive(16447, 16446), 2, 0, "2.5 times the smallest denormal: to even, 2"},
      {"1E-5000", 0, 0, "far below the smallest denormal"},
      {"1e-999999999999999999999", 0, 0, "an exponent beyond any range"},
      {"0.000", 0, 0, "zero"},
      {"-0.0", 0, 0x8000, "negative zero"},
  };
  for (const ExtendedCase& c : cases) {
    const std::optional<Extended> value = ExtendedFromDecimal(Parsed(c.text));
    // This has to be an ASSERT, since the next lines dereference the value. The reason is printed
    // rather than the text, which can run to more than 16000 characters.
    ASSERT_TRUE(value.has_value()) << c.why;
    EXPECT_EQ(value->significand, c.significand) << c.why;
    EXPECT_EQ(value->sign_exponent, c.sign_exponent) << c.why;
  }
}

// Overflow gives no value rather than an infinity. The limit is half a step above the largest
// finite value: 3.4028235E38 is slightly above the largest single and still rounds down to it,
// while 3.4028236E38 is past the midpoint near 3.40282357E38.
TEST(DecimalNumberTest, BeyondTheRangeIsNoValue) {
  for (const char* text : {"1.18973149535723176509E4932", "1E4933", "1e999999999999999999999"}) {
    EXPECT_FALSE(ExtendedFromDecimal(Parsed(text)).has_value()) << text;
  }
  EXPECT_FALSE(SingleFromDecimal(Parsed("3.4028236E38")).has_value());
  EXPECT_FALSE(DoubleFromDecimal(Parsed("1.7976931348623159E308")).has_value());
}

// 16777217 = 2^24 + 1 is midway between singles 2 apart and goes down to the even 2^24; 16777219
// goes up to 2^24 + 4 for the same reason.
TEST(DecimalNumberTest, SingleAndDoubleAreTheNearestValue) {
  const struct {
    const char* text;
    std::uint32_t bits;
  } singles[] = {
      {"0.1", 0x3DCCCCCD},        {"0.5", 0x3F000000},         {"-1.5", 0xBFC00000},
      {"16777217", 0x4B800000},   {"16777219", 0x4B800002},    {"3.4028235E38", 0x7F7FFFFF},
      {"1.4E-45", 0x00000001},    {"7.006492E-46", 0x00000000}, {"7.0064923216240862E-46", 0x00000001},
      {"1.17549435E-38", 0x00800000},
      {"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625E-46",
       0x00000000},  // exactly half the smallest denormal: to even
  };
  // The optional is compared with the bits directly; one without a value equals no bits, so a
  // missing result fails here too.
  for (const auto& c : singles) EXPECT_EQ(SingleFromDecimal(Parsed(c.text)), c.bits) << c.text;
  const struct {
    const char* text;
    std::uint64_t bits;
  } doubles[] = {
      {"0.1", 0x3FB999999999999A},
      {"45000.5", 0x40E5F91000000000},
      {"9007199254740993", 0x4340000000000000},  // a tie: down to even
      {"9007199254740995", 0x4340000000000002},  // a tie: up to even
      {"1.7976931348623157E308", 0x7FEFFFFFFFFFFFFF},
      {"2.2250738585072011E-308", 0x000FFFFFFFFFFFFF},
      {"4.9E-324", 0x0000000000000001},
      {"2.4703282292062327E-324", 0x0000000000000000},
      {"2.4703282292062328E-324", 0x0000000000000001},
  };
  for (const auto& c : doubles) EXPECT_EQ(DoubleFromDecimal(Parsed(c.text)), c.bits) << c.text;
  // 2^-1075 is half the smallest double denormal, a tie that goes to 0. One more digit after its
  // 1075 decimals must tip it to 1, which fails if the tail of a long text is ignored.
  EXPECT_EQ(DoubleFromDecimal(Parsed(ExactPowerOfTwoFraction(1075))), 0u);
  EXPECT_EQ(DoubleFromDecimal(Parsed(ExactPowerOfTwoFraction(1075) + "1")), 1u);
}

// The value is scaled by 10000 and then rounded, and the range applies to the rounded result:
// 922337203685477.58075 becomes 2^63 - 0.5, a tie whose even side is 2^63, one too large. The
// negative side reaches one unit further.
TEST(DecimalNumberTest, CurrencyIsExactInTenThousandths) {
  const struct {
    const char* text;
    std::optional<std::int64_t> units;
  } cases[] = {
      {"0", 0},
      {"1.2345", 12345},
      {"-0.5", -5000},
      {"0.00005", 0},   // a tie: down to even
      {"0.00015", 2},   // a tie: up to even
      {"0.000051", 1},
      {"0.0000499999999999999999999", 0},
      {"922337203685477.5807", INT64_MAX},
      {"-922337203685477.5808", INT64_MIN},
      {"922337203685477.5808", std::nullopt},
      {"922337203685477.58075", std::nullopt},
      {"1E-30", 0},
      {"1E30", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CurrencyFromDecimal(Parsed(c.text)), c.units) << c.text;
}

// Unlike currency, a fraction is refused and not rounded. The digits of INT64_MIN without their
// sign exceed INT64_MAX, so the sign has to count in the range check.
TEST(DecimalNumberTest, AnIntegerIsAWholeNumberOfTheSixtyFourBitRange) {
  EXPECT_EQ(IntegerFromDecimal(Parsed("9223372036854775807")), INT64_MAX);
  EXPECT_EQ(IntegerFromDecimal(Parsed("-9223372036854775808")), INT64_MIN);
  EXPECT_EQ(IntegerFromDecimal(Parsed("-000")), 0);
  EXPECT_FALSE(IntegerFromDecimal(Parsed("9223372036854775808")).has_value());
  EXPECT_FALSE(IntegerFromDecimal(Parsed("1.5")).has_value());
}

// The digits are read as an integer times 10^exponent, with zeros at both ends dropped: 120.05 *
// 10 = 1200.5 = 12005 * 10^-1.
TEST(DecimalNumberTest, ParseKeepsEveryDigitThatDecides) {
  const DecimalNumber number = Parsed("-00120.0500E+1");
  EXPECT_TRUE(number.negative);
  EXPECT_EQ(number.digits, "12005");
  EXPECT_EQ(number.exponent, -1);
  // Beyond the kept digits only whether one was not 0 matters.
  const DecimalNumber long_one = Parsed("1." + std::string(20000, '0') + "7");
  // The extra digit stands for the whole dropped tail and is '1' although the text ends in 7: it
  // only has to show that the number lies above its kept digits, which is enough to break a tie.
  EXPECT_EQ(long_one.digits.size(), kMaxSignificantDigits + 1);
  EXPECT_EQ(long_one.digits.back(), '1');
  // Digits are required in the number and after an "e", and nothing may be left over. Parsed()
  // cannot be used here, as it fails the test when there is no value.
  for (const char* bad : {"", "-", ".", "1e", "1e+", "1.2.3", "1x", "e5", "--1"}) {
    EXPECT_FALSE(ParseDecimalNumber(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace lintark

#include "number/big_unsigned.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lintark {
namespace {

// The value of a decimal text, built with MultiplyAdd alone.
BigUnsigned Decimal(const std::string& digits) {
  BigUnsigned value;
  for (char digit : digits) value.MultiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
  return value;
}

// Each operation on a value against the decimal result worked out beside it, with carries and
// borrows across limbs and values that lose or gain limbs.
TEST(BigUnsignedTest, OperationsGiveTheExactResult) {
  const std::uint64_t kAllOnes = ~std::uint64_t{0};
  const std::uint64_t kThreeToThe40 = 12157665459056928801u;
  const struct {
    const char* name;
    BigUnsigned start;
    std::function<void(BigUnsigned&)> operation;
    std::string result;
  } cases[] = {
      {"multiply-add carries into a new limb", BigUnsigned(kAllOnes),
       [](BigUnsigned& v) { v.MultiplyAdd(0xFFFFFFFF, 0xFFFFFFFF); }, "79228162495817593519834398720"},
      {"multiply-add of 0", BigUnsigned(kAllOnes), [](BigUnsigned& v) { v.MultiplyAdd(0, 0); }, "0"},
      {"times 10^20", BigUnsigned(5), [](BigUnsigned& v) { v.MultiplyByPowerOfTen(20); }, "500000000000000000000"},
      {"times 10^40 in steps of 10^9", BigUnsigned(123456789), [](BigUnsigned& v) { v.MultiplyByPowerOfTen(40); },
       "1234567890000000000000000000000000000000000000000"},
      {"times 10^0", BigUnsigned(7), [](BigUnsigned& v) { v.MultiplyByPowerOfTen(0); }, "7"},
      {"shifted by 31", BigUnsigned(kThreeToThe40), [](BigUnsigned& v) { v.ShiftLeft(31); },
       "26108387771179168101247746048"},
      {"shifted by a whole limb", BigUnsigned(kThreeToThe40), [](BigUnsigned& v) { v.ShiftLeft(32); },
       "52216775542358336202495492096"},
      {"shifted by 33", BigUnsigned(kThreeToThe40), [](BigUnsigned& v) { v.ShiftLeft(33); },
       "104433551084716672404990984192"},
      {"shifted by 100", BigUnsigned(kThreeToThe40), [](BigUnsigned& v) { v.ShiftLeft(100); },
       "15411671916547527940062634888554533226518912434176"},
      {"0 shifted stays 0", BigUnsigned(), [](BigUnsigned& v) { v.ShiftLeft(64); }, "0"},
      {"borrow through every limb", Decimal("79228162514264337593543950336"),
       [](BigUnsigned& v) { v.Subtract(BigUnsigned(1)); }, "79228162514264337593543950335"},
      {"subtracted from itself", Decimal("1000000000000000000000000000000"),
       [](BigUnsigned& v) { v.Subtract(Decimal("1000000000000000000000000000000")); }, "0"},
      {"a shorter operand", Decimal("1000000000000000000000000000000"),
       [](BigUnsigned& v) { v.Subtract(Decimal("22539340290692258087863249")); },
       "999977460659709307741912136751"},
  };
  for (const auto& c : cases) {
    BigUnsigned value = c.start;
    c.operation(value);
    EXPECT_EQ(Compare(value, Decimal(c.result)), 0) << c.name;
  }
}

// Quotients below 2^64, from divisors of one limb and of many, against results worked out
// beside them; the remainder stays in the dividend.
TEST(BigUnsignedTest, DivisionGivesTheQuotientAndKeepsTheRemainder) {
  const struct {
    const char* dividend;
    const char* divisor;
    std::uint64_t quotient;
    const char* remainder;
  } cases[] = {
      {"1000", "7", 142, "6"},
      {"6", "7", 0, "6"},
      {"18446744073709551615", "1", 18446744073709551615u, "0"},
      {"340282366920938463463374607431768211455", "18446744073709551617", 18446744073709551615u, "0"},
      {"340282366920938463463374607431768211454", "18446744073709551617", 18446744073709551614u,
       "18446744073709551616"},
      {"1267650600228229401496703205376", "1000000000000000000000", 1267650600, "228229401496703205376"},
      // The divisor's top limb small, so that the estimate from its top 32 bits is far below.
      {"158456325028528675176350482431", "8589934593", 18446744071562067967u, "0"},
      {"158456325028528675184940417023", "8589934593", 18446744071562067967u, "8589934592"},
  };
  for (const auto& c : cases) {
    BigUnsigned value = Decimal(c.dividend);
    EXPECT_EQ(value.DivideKeepingRemainder(Decimal(c.divisor)), c.quotient) << c.dividend;
    EXPECT_EQ(Compare(value, Decimal(c.remainder)), 0) << c.dividend;
  }
}

TEST(BigUnsignedTest, BitLengthAndComparison) {
  EXPECT_EQ(BigUnsigned().BitLength(), 0);
  EXPECT_EQ(BigUnsigned(1).BitLength(), 1);
  EXPECT_EQ(BigUnsigned(~std::uint64_t{0}).BitLength(), 64);
  EXPECT_EQ(Decimal("1000000000000000000000000000000").BitLength(), 100);

  // Values of more limbs are larger; of as many, the highest limb that differs decides, down to
  // the lowest.
  const BigUnsigned ordered[] = {BigUnsigned(), BigUnsigned(1), BigUnsigned(0xFFFFFFFF),
                                 BigUnsigned(0x100000000), BigUnsigned(0x100000001),
                                 BigUnsigned(0x200000000), Decimal("18446744073709551616")};
  for (std::size_t i = 0; i < std::size(ordered); ++i) {
    for (std::size_t j = 0; j < std::size(ordered); ++j) {
      EXPECT_EQ(Compare(ordered[i], ordered[j]), i < j ? -1 : i == j ? 0 : 1) << i << " " << j;
    }
  }
}

}  // namespace
}  // namespace lintark

#include "number/powers_of_ten.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>


namespace lintark {
namespace {

// Just enough of an unsigned big integer to form 10^k exactly: 32-bit limbs, least
// significant first.
class BigInteger {
 public:
  explicit BigInteger(std::uint32_t value) : limbs_{value} {}

  static BigInteger PowerOfTen(int k) {
    BigInteger result(1);
    for (int i = 0; i < k; ++i) result.MultiplySmall(10);
    return result;
  }

  void MultiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  int BitLength() const {
    int length = static_cast<int>(limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++length;
    return length;
  }

  bool Bit(int index) const {
    if (index < 0) return false;
    return ((limbs_[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1) != 0;
  }

  bool AnyBitBelow(int index) const {
    for (int i = 0; i < index; ++i) {
      if (Bit(i)) return true;
    }
    return false;
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

// The 80-bit value nearest to the integer, ties to even, and whether it is exact.
Extended NearestExtended(const BigInteger& value, bool& exact) {
  const int length = value.BitLength();
  const int lowest_kept = length - 64;
  std::uint64_t significand = 0;
  for (int i = length - 1; i >= lowest_kept; --i) {
    significand = (significand << 1) | (value.Bit(i) ? 1 : 0);
  }
  int biased_exponent = 16383 + length - 1;
  const bool half = value.Bit(lowest_kept - 1);
  const bool below_half = value.AnyBitBelow(lowest_kept - 1);
  exact = !half && !below_half;
  if (half && (below_half || (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++biased_exponent;
    }
  }
  return Extended{significand, static_cast<std::uint16_t>(biased_exponent)};
}

void ExpectNearest(const Extended& entry, int k, bool expect_exact) {
  bool exact = false;
  EXPECT_EQ(entry, NearestExtended(BigInteger::PowerOfTen(k), exact)) << "10^" << k;
  if (expect_exact) {
    EXPECT_TRUE(exact) << "10^" << k;
  }
}

TEST(PowersOfTenTest, EveryEntryIsTheNearestValue) {
  for (int i = 0; i < 32; ++i) ExpectNearest(PowersOfTenByOne()[i], i, i <= 27);
  for (int j = 1; j <= 15; ++j) ExpectNearest(PowersOfTenBy32()[j - 1], 32 * j, false);
  for (int j = 1; j <= 9; ++j) ExpectNearest(PowersOfTenBy512()[j - 1], 512 * j, false);
}

// The expected values are the x87 unit's, in 64-bit precision rounding to nearest: each
// product or quotient of the value and a factor from the tables is rounded in turn.
TEST(ScaleByPowerOfTenTest, MultipliesOrDividesByTheFactorsInTurn) {
  const Extended one{std::uint64_t{1} << 63, 0x3FFF};
  bool exact = false;
  EXPECT_EQ(ScaleByPowerOfTen(one, 0), one);
  EXPECT_EQ(ScaleByPowerOfTen(one, 7), NearestExtended(BigInteger::PowerOfTen(7), exact));
  EXPECT_EQ(ScaleByPowerOfTen(one, 32), NearestExtended(BigInteger::PowerOfTen(32), exact));
  EXPECT_EQ(ScaleByPowerOfTen(one, 512), NearestExtended(BigInteger::PowerOfTen(512), exact));
  EXPECT_EQ(ScaleByPowerOfTen(one, -3), (Extended{0x83126E978D4FDF3B, 0x3FF5}));
  // 10^22, then 10^(32 x 10), then 10^(512 x 9) on the smallest normal value.
  const Extended tiny{std::uint64_t{1} << 63, 0x0001};
  EXPECT_EQ(ScaleByPowerOfTen(tiny, 4950), (Extended{0xBAA25BFB5DAEBD09, 0x403C}));
  // 10^14, then 10^(32 x 3), then 10^(512 x 9) into the largest finite value.
  const Extended large{~std::uint64_t{0}, 0x7FFE};
  EXPECT_EQ(ScaleByPowerOfTen(large, -(14 + 32 * 3 + 512 * 9)),
            (Extended{0x8D5C9DBEBCBDDA1E, 0x42C6}));
  // 513 = 1 + 16 x 32: 10^1, then 10^512, with no factor of the middle table.
  EXPECT_EQ(ScaleByPowerOfTen(one, 513), (Extended{0x8DF0046D27C91B1C, 0x46A7}));
}

}  // namespace
}  // namespace lintark

#include "number/decimal_fast_path.h"

#include <bit>
#include <cassert>
#include <vector>

namespace lintark {
namespace {

// The table's range: every power of ten that a finite or denormal 80-bit value of a decimal of
// up to 19 digits can need, with some room; the cheap bounds of the caller keep out the rest.
constexpr std::int64_t kLowestPower = -4976;
constexpr std::int64_t kHighestPower = 4934;

// 10^q as significand * 2^exponent, the significand of 128 bits with its top bit set, rounded
// down from a value exact to far more than 128 bits.
struct Power {
  std::uint64_t high;
  std::uint64_t low;
  std::int32_t exponent;
};

// A 256-bit significand in 32-bit limbs, least significant first, top bit set after Normalize.
class WideSignificand {
 public:
  WideSignificand() { limbs_[kLimbs - 1] = 0x80000000u; }

  // *this * 10, rounded down to 256 bits; returns how far the binary point moved.
  int TimesTen() {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    // The carry (at most 4 bits) goes on top; the lowest bits fall off.
    const int shift = std::bit_width(carry);
    for (int i = 0; i < kLimbs - 1; ++i) {
      limbs_[i] = static_cast<std::uint32_t>(
          (limbs_[i] >> shift) | (shift == 0 ? 0 : std::uint64_t{limbs_[i + 1]} << (32 - shift)));
    }
    limbs_[kLimbs - 1] = static_cast<std::uint32_t>(
        (limbs_[kLimbs - 1] >> shift) | (shift == 0 ? 0 : carry << (32 - shift)));
    return shift;
  }

  // *this / 10, rounded down, normalized again; returns how far the binary point moved (down).
  int OverTen() {
    std::uint64_t remainder = 0;
    for (int i = kLimbs; i-- > 0;) {
      const std::uint64_t part = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(part / 10);
      remainder = part % 10;
    }
    const int shift = std::countl_zero(limbs_[kLimbs - 1]);
    for (int i = kLimbs - 1; i > 0; --i) {
      limbs_[i] = static_cast<std::uint32_t>((std::uint64_t{limbs_[i]} << shift) |
                                             (std::uint64_t{limbs_[i - 1]} >> (32 - shift)));
    }
    limbs_[0] <<= shift;
    return shift;
  }

  std::uint64_t Word(int index) const {
    return (std::uint64_t{limbs_[2 * index + 1]} << 32) | limbs_[2 * index];
  }

 private:
  static constexpr int kLimbs = 8;
  std::uint32_t limbs_[kLimbs] = {};
};

Power PowerOf(const WideSignificand& significand, std::int64_t exponent) {
  // The 256-bit significand's value is 2^255 ... times 2^exponent; the top 128 bits are worth
  // 2^128 times their lowest bit.
  return {significand.Word(3), significand.Word(2), static_cast<std::int32_t>(exponent + 128)};
}

std::vector<Power> MakePowers() {
  std::vector<Power> powers(static_cast<std::size_t>(kHighestPower - kLowestPower + 1));
  const auto at = [&](std::int64_t q) -> Power& {
    return powers[static_cast<std::size_t>(q - kLowestPower)];
  };
  WideSignificand up;
  std::int64_t exponent = -255;
  at(0) = PowerOf(up, exponent);
  for (std::int64_t q = 1; q <= kHighestPower; ++q) {
    exponent += up.TimesTen();
    at(q) = PowerOf(up, exponent);
  }
  WideSignificand down;
  exponent = -255;
  for (std::int64_t q = -1; q >= kLowestPower; --q) {
    exponent -= down.OverTen();
    at(q) = PowerOf(down, exponent);
  }
  return powers;
}

const Power& PowerOfTen(std::int64_t q) {
  static const std::vector<Power> powers = MakePowers();
  return powers[static_cast<std::size_t>(q - kLowestPower)];
}

struct U128 {
  std::uint64_t high;
  std::uint64_t low;
};

U128 Multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  const std::uint64_t a_low = a & 0xFFFFFFFFu, a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFFu, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_high = a_high * b_high;
  const std::uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFFu) + (low_high & 0xFFFFFFFFu);
  return {high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFFFFFFu)};
#endif
}

bool Below(const U128& a, const U128& b) {
  return a.high < b.high || (a.high == b.high && a.low < b.low);
}

// How far, in units of the product's 128th bit, the product may lie below the exact value: the
// table's power is low by less than 2 units, times a factor below 2^64, seen from at most 2^63
// below, and the cut of the lowest word; 8 leaves room.
constexpr std::uint64_t kProductError = 8;

}  // namespace

std::optional<FastBinaryValue> FastRoundToBinary(std::uint64_t digits, std::int64_t exponent,
                                                 int precision) {
  assert(digits != 0 && precision >= 1 && precision <= 64);
  if (exponent < kLowestPower || exponent > kHighestPower) return std::nullopt;
  const Power& power = PowerOfTen(exponent);
  const int shift = std::countl_zero(digits);
  const std::uint64_t factor = digits << shift;
  // The 192-bit product factor * power, in three words.
  const U128 low = Multiply(factor, power.low);
  const U128 high = Multiply(factor, power.high);
  const std::uint64_t word0 = low.low;
  const std::uint64_t word1 = low.high + high.low;
  const std::uint64_t word2 = high.high + (word1 < low.high ? 1 : 0);
  // Its top 128 bits, with the top bit set: the top word has bit 63 or bit 62 set.
  U128 top{word2, word1};
  std::int64_t binary_exponent = std::int64_t{power.exponent} - shift + 64;
  if ((word2 >> 63) == 0) {
    top = {(word2 << 1) | (word1 >> 63), (word1 << 1) | (word0 >> 63)};
    --binary_exponent;
  }
  // The significand is the top `precision` bits; the rest decides the rounding.
  const int rest_bits = 128 - precision;
  FastBinaryValue value{top.high >> (64 - precision), binary_exponent + rest_bits};
  const U128 rest{precision == 64 ? 0 : top.high & ((std::uint64_t{1} << (64 - precision)) - 1),
                  top.low};
  const U128 half = rest_bits == 64 ? U128{0, std::uint64_t{1} << 63}
                                    : U128{std::uint64_t{1} << (rest_bits - 65), 0};
  const U128 rest_and_error{rest.high + (rest.low + kProductError < rest.low ? 1 : 0),
                            rest.low + kProductError};
  if (Below(half, rest)) {
    ++value.significand;
    if (precision == 64 ? value.significand == 0 : (value.significand >> precision) != 0) {
      value.significand = std::uint64_t{1} << (precision - 1);
      ++value.exponent;
    }
  } else if (Below(half, rest_and_error)) {
    return std::nullopt;  // too close to one half to tell
  }
  return value;
}

}  // namespace lintark

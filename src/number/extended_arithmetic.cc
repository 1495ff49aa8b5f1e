#include "number/extended_arithmetic.h"

#include <bit>
#include <cassert>

namespace lintark {
namespace {

constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;

struct UInt128 {
  std::uint64_t high;
  std::uint64_t low;
};

// The full 128-bit product: one instruction where the compiler has a 128-bit type, else built
// from four 32x32->64 partial products.
UInt128 MultiplyFull(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Native = unsigned __int128;
  const Native product = static_cast<Native>(a) * b;
  return UInt128{static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  const std::uint64_t a_low = a & kLow32, a_high = a >> 32;
  const std::uint64_t b_low = b & kLow32, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t high_high = a_high * b_high;
  const std::uint64_t middle = (low_low >> 32) + (low_high & kLow32) + (high_low & kLow32);
  return UInt128{high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
                 (middle << 32) | (low_low & kLow32)};
#endif
}

// (high:low) / divisor for a divisor with bit 63 set and high < divisor, so that the quotient
// fits in 64 bits. The 64-bit x86 unit divides 128 by 64 bits in one instruction (FloatText of
// the extreme magnitudes, whose scaling divides, 50 ns instead of 70 ns in
// BM_FloatTextExtremeExponents); elsewhere two steps of schoolbook division in base 2^32, each
// quotient digit estimated from the divisor's top half and corrected at most twice.
std::uint64_t DivideNormalized(UInt128 dividend, std::uint64_t divisor, std::uint64_t& remainder) {
  assert((divisor & Extended::kIntegerBit) != 0 && dividend.high < divisor);
#if defined(__x86_64__) && defined(__GNUC__)
  std::uint64_t quotient = 0;
  __asm__("divq %[divisor]"
          : "=a"(quotient), "=d"(remainder)
          : "a"(dividend.low), "d"(dividend.high), [divisor] "rm"(divisor));
  return quotient;
#else
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const std::uint64_t divisor_high = divisor >> 32;
  const std::uint64_t divisor_low = divisor & kLow32;

  auto next_digit = [&](std::uint64_t partial, std::uint64_t next_half) {
    std::uint64_t digit = partial / divisor_high;
    std::uint64_t rest = partial - digit * divisor_high;
    while (digit >= kBase || digit * divisor_low > ((rest << 32) | next_half)) {
      --digit;
      rest += divisor_high;
      if (rest >= kBase) break;
    }
    return digit;
  };

  const std::uint64_t low_high = dividend.low >> 32;
  const std::uint64_t low_low = dividend.low & kLow32;
  const std::uint64_t quotient_high = next_digit(dividend.high, low_high);
  const std::uint64_t partial = (dividend.high << 32) + low_high - quotient_high * divisor;
  const std::uint64_t quotient_low = next_digit(partial, low_low);
  remainder = (partial << 32) + low_low - quotient_low * divisor;
  return (quotient_high << 32) | quotient_low;
#endif
}

// Packs a 64-bit significand with bit 63 set. `round_up` is the verdict of the rounding; a
// carry out of the significand moves it one binade up.
Extended Pack(bool negative, int biased_exponent, std::uint64_t significand, bool round_up) {
  assert(biased_exponent >= 0 && biased_exponent <= Extended::kAllOnesExponent);
  if (round_up && ++significand == 0) {
    significand = Extended::kIntegerBit;
    ++biased_exponent;
  }
  const int sign = negative ? Extended::kSignBit : 0;
  return Extended{significand, static_cast<std::uint16_t>(sign | biased_exponent)};
}

// Nearest, ties to even: up when the dropped part is above half, or exactly half and the kept
// significand is odd.
bool RoundsUp(bool above_half, bool exactly_half, std::uint64_t kept) {
  return above_half || (exactly_half && (kept & 1) != 0);
}

// Widens an IEEE binary format with `fraction_width` fraction bits and exponent bias
// `source_bias`, given its sign, biased exponent field and fraction field.
Extended WidenIeee(bool negative, int exponent_field, int all_ones_field, int source_bias,
                   std::uint64_t fraction, int fraction_width) {
  const int to_top = 63 - fraction_width;
  if (exponent_field == all_ones_field) {  // infinity or NaN
    return Pack(negative, Extended::kAllOnesExponent, Extended::kIntegerBit | (fraction << to_top), false);
  }
  if (exponent_field != 0) {
    return Pack(negative, exponent_field - source_bias + Extended::kExponentBias,
                Extended::kIntegerBit | (fraction << to_top), false);
  }
  if (fraction == 0) return Pack(negative, 0, 0, false);
  // A denormal is fraction * 2^(1 - bias - width): normalise it into the wider range.
  const int shift = std::countl_zero(fraction);
  return Pack(negative, 1 - source_bias - fraction_width + 63 - shift + Extended::kExponentBias,
              fraction << shift, false);
}

// A normal value: an exponent inside the range and the integer bit set.
[[maybe_unused]] bool IsNormal(const Extended& x) {
  return x.BiasedExponent() > 0 && x.BiasedExponent() < Extended::kAllOnesExponent &&
         (x.significand & Extended::kIntegerBit) != 0;
}

// The biased exponent of a normal result.
[[maybe_unused]] bool IsNormalExponent(int biased_exponent) {
  return biased_exponent > 0 && biased_exponent < Extended::kAllOnesExponent;
}

}  // namespace

Extended ExtendedMultiply(const Extended& x, const Extended& y) {
  assert(IsNormal(x) && IsNormal(y));
  const bool negative = x.Negative() != y.Negative();
  int exponent = x.BiasedExponent() + y.BiasedExponent() - Extended::kExponentBias;
  UInt128 product = MultiplyFull(x.significand, y.significand);
  if ((product.high & Extended::kIntegerBit) != 0) {
    ++exponent;
  } else {  // the product is in [2^126, 2^127): one more bit comes from the low half
    product.high = (product.high << 1) | (product.low >> 63);
    product.low <<= 1;
  }
  const std::uint64_t half = Extended::kIntegerBit;
  // A carry of the rounding may still raise the exponent by one, to at most the highest.
  assert(IsNormalExponent(exponent));
  return Pack(negative, exponent, product.high,
              RoundsUp(product.low > half, product.low == half, product.high));
}

Extended ExtendedDivide(const Extended& x, const Extended& y) {
  assert(IsNormal(x) && IsNormal(y));
  const bool negative = x.Negative() != y.Negative();
  int exponent = x.BiasedExponent() - y.BiasedExponent() + Extended::kExponentBias;
  // Scale the dividend so that the quotient has exactly 64 bits.
  UInt128 dividend;
  if (x.significand >= y.significand) {
    dividend = UInt128{x.significand >> 1, x.significand << 63};
  } else {
    dividend = UInt128{x.significand, 0};
    --exponent;
  }
  std::uint64_t remainder = 0;
  const std::uint64_t quotient = DivideNormalized(dividend, y.significand, remainder);
  // Compare the remainder with half the divisor without overflowing: 2r > d <=> r > d - r.
  const std::uint64_t rest_of_divisor = y.significand - remainder;
  assert(IsNormalExponent(exponent));
  return Pack(negative, exponent, quotient,
              RoundsUp(remainder > rest_of_divisor, remainder == rest_of_divisor, quotient));
}

std::uint64_t ExtendedRoundToInteger(const Extended& x) {
  const int fraction_bits = 63 - (x.BiasedExponent() - Extended::kExponentBias);
  assert(IsNormal(x) && !x.Negative() && fraction_bits >= 0);
  if (fraction_bits <= 0) return x.significand;  // already an integer (the value is below 2^64)
  if (fraction_bits > 64) return 0;              // below one half
  const std::uint64_t kept = fraction_bits == 64 ? 0 : x.significand >> fraction_bits;
  const std::uint64_t dropped =
      fraction_bits == 64 ? x.significand : x.significand & ((std::uint64_t{1} << fraction_bits) - 1);
  const std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);
  return kept + (RoundsUp(dropped > half, dropped == half, kept) ? 1 : 0);
}

Extended ExtendedFromInt32(std::int32_t value) {
  if (value == 0) return Extended{};
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
               : static_cast<std::uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  return Pack(negative, Extended::kExponentBias + 63 - shift, magnitude << shift, false);
}

Extended ExtendedFromSingle(std::uint32_t ieee_bits) {
  return WidenIeee((ieee_bits >> 31) != 0, static_cast<int>((ieee_bits >> 23) & 0xFF), 0xFF, 127,
                   ieee_bits & 0x7FFFFF, 23);
}

Extended ExtendedFromDouble(std::uint64_t ieee_bits) {
  return WidenIeee((ieee_bits >> 63) != 0, static_cast<int>((ieee_bits >> 52) & 0x7FF), 0x7FF,
                   1023, ieee_bits & 0xFFFFFFFFFFFFFull, 52);
}

}  // namespace lintark

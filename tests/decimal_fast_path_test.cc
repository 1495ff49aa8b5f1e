// The fast decimal path against the exact big-integer path, differentially: random decimals of
// up to 19 digits over the whole range of each kind, the decimals around every binade's ends,
// exact ties and near ties, and denormals must round to the same bits either way.
// LINTARK_DIFFERENTIAL_SCALE=N runs N times as many random cases (and every binade).
#include "number/decimal_fast_path.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "number/decimal_number.h"
#include "x87_reference.h"

namespace lintark {
namespace {

struct Kind {
  const char* name;
  BinaryFormat format;
};
// The 80-bit, double and single kinds as the conversions use them.
constexpr Kind kKinds[] = {
    {"extended", {64, 1 - 16446, 0x7FFE - 16446}},
    {"double", {53, 1 - 1075, 2046 - 1075}},
    {"single", {24, 1 - 150, 254 - 150}},
};

long Scale() {
  const char* scale = std::getenv("LINTARK_DIFFERENTIAL_SCALE");
  return scale == nullptr ? 1 : std::max(1L, std::atol(scale));
}

// Checks one decimal; returns 1 so that callers can count.
long Check(const DecimalNumber& number, const Kind& kind) {
  const std::optional<BinaryValue> exact = RoundToBinaryExactly(number, kind.format);
  const std::optional<BinaryValue> fast = RoundToBinary(number, kind.format);
  EXPECT_EQ(fast.has_value(), exact.has_value()) << kind.name << " " << number.digits << "E" << number.exponent;
  if (fast && exact) {
    EXPECT_EQ(fast->significand, exact->significand) << kind.name << " " << number.digits << "E" << number.exponent;
    EXPECT_EQ(fast->exponent, exact->exponent) << kind.name << " " << number.digits << "E" << number.exponent;
  }
  return 1;
}

DecimalNumber Decimal(const std::string& text) { return ParseDecimalNumber(text).value(); }

// `digits` (no leading zero) and `shift` added to the last digit, as a decimal with the
// exponent `exponent`.
DecimalNumber Nudged(std::string digits, int shift, std::int64_t exponent) {
  std::uint64_t value = std::stoull(digits);
  value = shift < 0 ? value - static_cast<std::uint64_t>(-shift) : value + static_cast<std::uint64_t>(shift);
  return Decimal(std::to_string(value) + "E" + std::to_string(exponent));
}

TEST(DecimalFastPathTest, AgreesWithTheExactPathOnRandomDecimals) {
  std::mt19937_64 random(20261225);
  long checked = 0;
  for (const Kind& kind : kKinds) {
    // Decimal magnitudes from below the denormals to beyond the largest value.
    const std::int64_t lowest = (kind.format.min_exponent * 30103) / 100000 - 2;
    const std::int64_t highest = ((kind.format.max_exponent + kind.format.precision) * 30103) / 100000 + 2;
    std::uniform_int_distribution<std::int64_t> magnitude(lowest, highest);
    std::uniform_int_distribution<std::int64_t> common(-30, 30);
    std::uniform_int_distribution<int> length(1, 19);
    for (long i = 0; i < 60000 * Scale(); ++i) {
      DecimalNumber number;
      const int count = length(random);
      for (int d = 0; d < count; ++d) number.digits.push_back(static_cast<char>('0' + random() % 10));
      number.digits[0] = static_cast<char>('1' + random() % 9);
      while (number.digits.back() == '0') number.digits.pop_back();
      // Most numbers of a form are near 1; one in eight anywhere in the range.
      const std::int64_t m = i % 8 == 0 ? magnitude(random) : common(random);
      number.exponent = m - static_cast<std::int64_t>(number.digits.size());
      checked += Check(number, kind);
      if (HasFailure()) return;
    }
  }
  std::printf("%ld random decimals\n", checked);
}

TEST(DecimalFastPathTest, AgreesOnExactTiesAndTheirNeighbours) {
  long checked = 0;
  std::mt19937_64 random(7);
  for (const Kind& kind : {kKinds[1], kKinds[2]}) {
    const int p = kind.format.precision;
    for (long i = 0; i < 20000 * Scale(); ++i) {
      // The midpoint (2s + 1) * 2^j between two neighbours of significand s, as an integer
      // of at most 19 digits, or for small negative j as (2s + 1) * 5^-j * 10^j.
      const std::uint64_t s = (std::uint64_t{1} << (p - 1)) | (random() & ((std::uint64_t{1} << (p - 1)) - 1));
      const std::uint64_t odd = 2 * s + 1;
      const int room = 63 - std::bit_width(odd);
      const int j = static_cast<int>(random() % static_cast<std::uint64_t>(room + 6)) - 5;
      std::uint64_t digits = odd;
      std::int64_t exponent = 0;
      if (j >= 0) {
        digits <<= j;
      } else {
        for (int k = 0; k < -j; ++k) digits *= 5;
        if (digits / odd != static_cast<std::uint64_t>(std::pow(5, -j))) continue;  // too long
        exponent = j;
      }
      const std::string text = std::to_string(digits);
      if (text.size() > 19) continue;
      for (int shift : {0, -1, 1}) checked += Check(Nudged(text, shift, exponent), kind);
      if (HasFailure()) return;
    }
  }
  std::printf("%ld ties and neighbours\n", checked);
}

#if LINTARK_HAVE_X87_LONG_DOUBLE && !defined(_WIN32)
// The decimals of `value` at 15, 17 and 19 significant digits, each with its neighbours.
long CheckAround(long double value, const Kind& kind) {
  long checked = 0;
  for (int digits : {15, 17, 19}) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", digits - 1, value);
    const DecimalNumber number = Decimal(text);
    if (number.digits.empty()) continue;
    const std::string all = number.digits + std::string(static_cast<std::size_t>(digits) - number.digits.size(), '0');
    const std::int64_t exponent = number.exponent - (digits - static_cast<std::int64_t>(number.digits.size()));
    for (int shift : {-2, -1, 0, 1, 2}) checked += Check(Nudged(all, shift, exponent), kind);
  }
  return checked;
}

TEST(DecimalFastPathTest, AgreesAroundEveryBinadesEndsAndOnDenormals) {
  ScopedX87ExtendedPrecision precision;
  long checked = 0;
  // Every 128th binade of the 80-bit kind (every one with a scale); every one of the others.
  const int step = Scale() > 1 ? 1 : 128;
  for (int biased = 1; biased < 0x7FFF; biased += step) {
    const auto exponent = static_cast<std::uint16_t>(biased);
    checked += CheckAround(ToLongDouble(Extended{0x8000000000000000, exponent}), kKinds[0]);
    checked += CheckAround(ToLongDouble(Extended{0xFFFFFFFFFFFFFFFF, exponent}), kKinds[0]);
    if (HasFailure()) return;
  }
  for (int e = -1074; e <= 1023; ++e) {
    checked += CheckAround(std::ldexp(1.0L, e), kKinds[1]);
    checked += CheckAround(std::ldexp(static_cast<long double>((std::uint64_t{1} << 53) - 1), e - 52), kKinds[1]);
  }
  for (int e = -149; e <= 127; ++e) {
    checked += CheckAround(std::ldexp(1.0L, e), kKinds[2]);
    checked += CheckAround(std::ldexp(static_cast<long double>((1 << 24) - 1), e - 23), kKinds[2]);
  }
  std::mt19937_64 random(11);
  for (long i = 0; i < 200 * Scale(); ++i) {
    checked += CheckAround(ToLongDouble(Extended{random() >> (random() % 64), 0}), kKinds[0]);
    checked += CheckAround(std::ldexp(static_cast<long double>(random() >> 12), -1074), kKinds[1]);
    checked += CheckAround(std::ldexp(static_cast<long double>(random() >> 41), -149), kKinds[2]);
    if (HasFailure()) return;
  }
  std::printf("%ld decimals around binade ends and denormals\n", checked);
}
#endif

}  // namespace
}  // namespace lintark

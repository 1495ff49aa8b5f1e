#include "number/decimal_number.h"

#include <algorithm>
#include <limits>

#include "base/ascii.h"
#include "number/big_unsigned.h"
#include "number/decimal_fast_path.h"

namespace lintark {
namespace {

// An exponent beyond this is saturated: every conversion has long since overflowed or become 0.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

// Digits in [10^(m-1), 10^m) with m = Magnitude(number); digits must not be empty.
std::int64_t Magnitude(const DecimalNumber& number) {
  return static_cast<std::int64_t>(number.digits.size()) + number.exponent;
}

BigUnsigned BigFromDigits(const std::string& digits) {
  BigUnsigned value;
  std::size_t i = 0;
  // Nine digits at a time.
  for (; i + 9 <= digits.size(); i += 9) {
    std::uint32_t chunk = 0;
    for (std::size_t j = i; j < i + 9; ++j) chunk = chunk * 10 + static_cast<std::uint32_t>(digits[j] - '0');
    value.MultiplyAdd(1000000000, chunk);
  }
  for (; i < digits.size(); ++i) value.MultiplyAdd(10, static_cast<std::uint32_t>(digits[i] - '0'));
  return value;
}

// number / 2^exponent rounded down, and how the rest compares with one half: -1, 0 or 1.
struct ScaledQuotient {
  std::uint64_t quotient;
  int rest_against_half;
};

ScaledQuotient DivideByPowerOfTwo(const BigUnsigned& numerator, const BigUnsigned& denominator,
                                  std::int64_t exponent) {
  BigUnsigned scaled_numerator = numerator;
  BigUnsigned scaled_denominator = denominator;
  if (exponent < 0) scaled_numerator.ShiftLeft(-exponent);
  if (exponent > 0) scaled_denominator.ShiftLeft(exponent);
  const std::uint64_t quotient = scaled_numerator.DivideKeepingRemainder(scaled_denominator);
  scaled_numerator.ShiftLeft(1);
  return {quotient, Compare(scaled_numerator, scaled_denominator)};
}

// The value of at most 19 digits.
std::uint64_t SmallDigitsValue(const std::string& digits) {
  std::uint64_t value = 0;
  for (char digit : digits) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
  return value;
}

// What the cheap bounds decide: a huge exponent costs no huge numbers (log2(10) > 3.32).
enum class Bound { kNone, kOverflow, kZero };
Bound CheapBound(const DecimalNumber& number, const BinaryFormat& format) {
  const std::int64_t magnitude = Magnitude(number);
  if ((magnitude - 1) * 332 > (format.max_exponent + format.precision) * 100) return Bound::kOverflow;
  if (magnitude * 332 < (format.min_exponent - 1) * 100) return Bound::kZero;
  return Bound::kNone;
}

// The exact path, the cheap bounds decided.
std::optional<BinaryValue> RoundBigToBinary(const DecimalNumber& number, const BinaryFormat& format) {
  BigUnsigned numerator = BigFromDigits(number.digits);
  BigUnsigned denominator(1);
  if (number.exponent >= 0) {
    numerator.MultiplyByPowerOfTen(number.exponent);
  } else {
    denominator.MultiplyByPowerOfTen(-number.exponent);
  }
  // numerator / denominator lies in [2^(b-1), 2^(b+1)) for b = the difference of bit lengths,
  // so this exponent gives a quotient in [2^(precision-2), 2^precision).
  const std::int64_t top = format.precision - 1;
  std::int64_t exponent = std::max(numerator.BitLength() - denominator.BitLength() - top,
                                   format.min_exponent);
  ScaledQuotient scaled = DivideByPowerOfTwo(numerator, denominator, exponent);
  if (scaled.quotient >> top == 0 && exponent > format.min_exponent) {
    --exponent;
    scaled = DivideByPowerOfTwo(numerator, denominator, exponent);
  }
  BinaryValue value{scaled.quotient, exponent};
  const bool round_up = scaled.rest_against_half > 0 ||
                        (scaled.rest_against_half == 0 && (value.significand & 1) != 0);
  if (round_up) {
    const std::uint64_t all_ones = format.precision == 64 ? ~std::uint64_t{0}
                                                          : (std::uint64_t{1} << format.precision) - 1;
    if (value.significand == all_ones) {
      value.significand = std::uint64_t{1} << top;
      ++value.exponent;
    } else {
      ++value.significand;
    }
  }
  if (value.exponent > format.max_exponent) return std::nullopt;
  return value;
}

}  // namespace

std::optional<BinaryValue> RoundToBinaryExactly(const DecimalNumber& number,
                                                const BinaryFormat& format) {
  if (number.digits.empty()) return BinaryValue{0, format.min_exponent};
  switch (CheapBound(number, format)) {
    case Bound::kOverflow:
      return std::nullopt;
    case Bound::kZero:
      return BinaryValue{0, format.min_exponent};
    case Bound::kNone:
      break;
  }
  return RoundBigToBinary(number, format);
}

std::optional<BinaryValue> RoundToBinary(const DecimalNumber& number, const BinaryFormat& format) {
  if (number.digits.empty() || number.digits.size() > kFastPathDigits ||
      CheapBound(number, format) != Bound::kNone) {
    return RoundToBinaryExactly(number, format);
  }
  const std::optional<FastBinaryValue> fast =
      FastRoundToBinary(SmallDigitsValue(number.digits), number.exponent, format.precision);
  // A denormal, or a value beyond the largest, is left to the exact path.
  if (fast && fast->exponent >= format.min_exponent && fast->exponent <= format.max_exponent) {
    return BinaryValue{fast->significand, fast->exponent};
  }
  return RoundBigToBinary(number, format);
}

namespace {

// Whether significand has the top bit of a `precision`-bit number, i.e. is not a denormal.
bool IsNormal(const BinaryValue& value, int precision) {
  return (value.significand >> (precision - 1)) != 0;
}

// An IEEE binary interchange format: a sign bit, an exponent field of `exponent_bits` bits, and
// the fraction, the `precision` - 1 bits below the significand's top bit, which is not stored.
struct IeeeFormat {
  int precision;
  int exponent_bits;
};

// The bits of the nearest value of `ieee`; nothing beyond its range.
std::optional<std::uint64_t> IeeeBitsFromDecimal(const DecimalNumber& number, IeeeFormat ieee) {
  const int fraction_bits = ieee.precision - 1;
  // The all-ones field is no finite value's; the bias is half the largest finite field.
  const std::int64_t largest_field = (std::int64_t{1} << ieee.exponent_bits) - 2;
  // The significand's lowest bit is worth 2^(field - offset); the denormals, field 0, share the
  // lowest bit of field 1.
  const std::int64_t offset = largest_field / 2 + fraction_bits;
  const BinaryFormat format{ieee.precision, 1 - offset, largest_field - offset};
  const auto value = RoundToBinary(number, format);
  if (!value) return std::nullopt;
  const int sign_bit = fraction_bits + ieee.exponent_bits;
  const std::uint64_t sign = number.negative ? std::uint64_t{1} << sign_bit : 0;
  const std::uint64_t field =
      IsNormal(*value, ieee.precision) ? static_cast<std::uint64_t>(value->exponent + offset) : 0;
  const std::uint64_t fraction = value->significand & ((std::uint64_t{1} << fraction_bits) - 1);
  return sign | (field << fraction_bits) | fraction;
}

}  // namespace

std::optional<DecimalNumber> ParseDecimalNumber(std::string_view text) {
  DecimalNumber number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number.negative = text[i++] == '-';
  bool any_digit = false;
  bool in_fraction = false;
  bool dropped_non_zero = false;
  std::int64_t scale = 0;  // value = digits * 10^scale before the exponent part
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !in_fraction) {
      in_fraction = true;
      continue;
    }
    if (!IsAsciiDigit(c)) break;
    any_digit = true;
    if (in_fraction) --scale;
    if (number.digits.empty() && c == '0') continue;
    if (number.digits.size() < kMaxSignificantDigits) {
      number.digits.push_back(c);
    } else {
      ++scale;
      dropped_non_zero = dropped_non_zero || c != '0';
    }
  }
  if (!any_digit) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative_exponent = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative_exponent = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentLimit);
    }
    if (negative_exponent) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  if (dropped_non_zero) {
    number.digits.push_back('1');
    --scale;
  }
  while (!number.digits.empty() && number.digits.back() == '0') {
    number.digits.pop_back();
    ++scale;
  }
  number.exponent = number.digits.empty() ? 0 : scale + exponent;
  return number;
}

int CompareMagnitudes(const DecimalNumber& a, const DecimalNumber& b) {
  if (a.digits.empty() || b.digits.empty()) {
    return static_cast<int>(!a.digits.empty()) - static_cast<int>(!b.digits.empty());
  }
  const std::int64_t magnitude_a = Magnitude(a);
  const std::int64_t magnitude_b = Magnitude(b);
  if (magnitude_a != magnitude_b) return magnitude_a < magnitude_b ? -1 : 1;
  // Without trailing zeros, digit strings of one magnitude compare as strings do.
  const int order = a.digits.compare(b.digits);
  return (order > 0) - (order < 0);
}

std::optional<Extended> ExtendedFromDecimal(const DecimalNumber& number) {
  // The significand's lowest bit is worth 2^(biased exponent - bias - 63); the denormals share
  // the smallest normal exponent, and the all-ones exponent is no finite value's.
  constexpr int kLowestBitOffset = Extended::kExponentBias + 63;
  constexpr BinaryFormat kExtended{64, 1 - kLowestBitOffset,
                                   Extended::kAllOnesExponent - 1 - kLowestBitOffset};
  const auto value = RoundToBinary(number, kExtended);
  if (!value) return std::nullopt;
  const std::uint16_t sign = number.negative ? Extended::kSignBit : 0;
  const auto biased =
      IsNormal(*value, 64) ? static_cast<std::uint16_t>(value->exponent + kLowestBitOffset) : 0;
  return Extended{value->significand, static_cast<std::uint16_t>(sign | biased)};
}

std::optional<std::uint32_t> SingleFromDecimal(const DecimalNumber& number) {
  const std::optional<std::uint64_t> bits = IeeeBitsFromDecimal(number, {24, 8});
  if (!bits) return std::nullopt;
  return static_cast<std::uint32_t>(*bits);
}

std::optional<std::uint64_t> DoubleFromDecimal(const DecimalNumber& number) {
  return IeeeBitsFromDecimal(number, {53, 11});
}

namespace {

// The integer made of `count` leading digits, when it stays within `limit`.
std::optional<std::uint64_t> LeadingDigitsValue(const std::string& digits, std::int64_t count,
                                                std::uint64_t limit) {
  std::uint64_t value = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::uint64_t digit = i < static_cast<std::int64_t>(digits.size())
                                    ? static_cast<std::uint64_t>(digits[static_cast<std::size_t>(i)] - '0')
                                    : 0;
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The limit of a magnitude: 2^63 - 1 above zero, 2^63 below.
std::uint64_t MagnitudeLimit(bool negative) {
  return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
}

std::int64_t ApplySign(std::uint64_t magnitude, bool negative) {
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

}  // namespace

std::optional<std::int64_t> CurrencyFromDecimal(const DecimalNumber& number) {
  if (number.digits.empty()) return 0;
  constexpr std::int64_t kUnitDigits = 4;
  // The count of digits that stand before the point of the value in units.
  const std::int64_t whole_digits = Magnitude(number) + kUnitDigits;
  if (whole_digits > 19) return std::nullopt;
  const std::uint64_t limit = MagnitudeLimit(number.negative);
  if (whole_digits < 0) return 0;  // below a tenth of a unit
  auto units = LeadingDigitsValue(number.digits, whole_digits, limit);
  if (!units) return std::nullopt;
  const auto first_dropped = static_cast<std::size_t>(whole_digits);
  if (first_dropped < number.digits.size()) {
    // Digits carry no trailing zeros, so anything after a first dropped 5 makes it above half.
    const char digit = number.digits[first_dropped];
    const bool above_half = digit > '5' || (digit == '5' && first_dropped + 1 < number.digits.size());
    const bool half = digit == '5' && first_dropped + 1 == number.digits.size();
    if (above_half || (half && (*units & 1) != 0)) {
      if (*units == limit) return std::nullopt;
      ++*units;
    }
  }
  return ApplySign(*units, number.negative);
}

std::optional<std::int64_t> IntegerFromDecimal(const DecimalNumber& number) {
  if (number.digits.empty()) return 0;
  if (number.exponent < 0 || Magnitude(number) > 19) return std::nullopt;
  const auto magnitude = LeadingDigitsValue(number.digits, Magnitude(number), MagnitudeLimit(number.negative));
  if (!magnitude) return std::nullopt;
  return ApplySign(*magnitude, number.negative);
}

}  // namespace lintark

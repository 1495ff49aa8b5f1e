#include "number/number_text.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "base/byte_order.h"
#include "base/decimal_separator.h"
#include "base/exceptions.h"
#include "number/extended_arithmetic.h"
#include "number/powers_of_ten.h"
#include "base/short_copy.h"

namespace lintark {
namespace {

// All digits come from one integer of this many digits.
constexpr int kIntermediateDigits = 18;

// 10^0 to 10^19; the digit count of any 64-bit value is found in this table.
constexpr std::uint64_t kIntegerPowersOfTen[20] = {
    1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u,
    10000000000u, 100000000000u, 1000000000000u, 10000000000000u, 100000000000000u,
    1000000000000000u, 10000000000000000u, 100000000000000000u, 1000000000000000000u,
    10000000000000000000u};

// Fixed notation is used for decimal exponents in this range.
constexpr int kLowestFixedExponent = -3;
constexpr int kHighestFixedExponent = 15;

// "00" to "99", so that two digits cost one lookup.
struct DigitPairs {
  char digits[100][2];
};
constexpr DigitPairs MakeDigitPairs() {
  DigitPairs pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs.digits[i][0] = static_cast<char>('0' + i / 10);
    pairs.digits[i][1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr DigitPairs kDigitPairs = MakeDigitPairs();

void TwoDigits(std::uint32_t value, char* out) { std::memcpy(out, kDigitPairs.digits[value], 2); }
void FourDigits(std::uint32_t value, char* out) {
  TwoDigits(value / 100, out);
  TwoDigits(value % 100, out + 2);
}
void EightDigits(std::uint32_t value, char* out) {
  FourDigits(value / 10000, out);
  FourDigits(value % 10000, out + 4);
}

// The eight digits of `value` (below 10^8), leading zeros included, as the bytes of one word,
// the first digit in its lowest byte: each step splits every lane in two at once (by 10^4, 10^2
// and 10), the divisions done as multiplications that are exact in this range.
std::uint64_t EightDigitsWord(std::uint32_t value) {
  const std::uint64_t fours = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007F;
  const std::uint64_t twos = hundreds | ((fours - hundreds * 100) << 16);
  const std::uint64_t tens = ((twos * 103) >> 10) & 0x000F000F000F000F;
  const std::uint64_t ones = twos - tens * 10;
  return (tens | (ones << 8)) | 0x3030303030303030;
}

// Exactly `width` (1 to 20) digits of `value`, leading zeros included. The value is cut into
// pieces of eight, four and two digits whose divisions do not wait on one another: against a
// chain of divisions by 100, BM_FloatTextTypical takes 36 ns instead of 41 ns and
// BM_IntegerText 6.5 ns instead of 9 ns.
inline void FixedWidthDigits(std::uint64_t value, int width, char* out) {
  constexpr std::uint64_t kEightDigits = 100000000;
  for (; width > 8; value /= kEightDigits) {
    width -= 8;
    EightDigits(static_cast<std::uint32_t>(value % kEightDigits), out + width);
  }
  auto rest = static_cast<std::uint32_t>(value);
  if (width > 4) {
    width -= 4;
    FourDigits(rest % 10000, out + width);
    rest /= 10000;
  }
  if (width > 2) {
    width -= 2;
    TwoDigits(rest % 100, out + width);
    rest /= 100;
  }
  if (width == 2) {
    TwoDigits(rest, out);
  } else {
    out[0] = static_cast<char>('0' + rest);
  }
}

// The number of decimal digits of `value` (1 for 0): the bit width gives it but for one, which
// one comparison settles. (1233 / 4096 is a little below log10(2).)
int DigitCount(std::uint64_t value) {
  value |= 1;  // 0 has one digit, as 1 has
  const int guess = (std::bit_width(value) * 1233) >> 12;
  return guess + (value >= kIntegerPowersOfTen[guess] ? 1 : 0);
}

std::size_t UnsignedDigits(std::uint64_t value, char* out) {
  const int count = DigitCount(value);
  FixedWidthDigits(value, count, out);
  return static_cast<std::size_t>(count);
}

// The magnitude taken as unsigned, so that the most negative value has one too.
std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

std::size_t SignedDigits(std::int64_t value, char* out) {
  std::size_t length = 0;
  if (value < 0) out[length++] = '-';
  return length + UnsignedDigits(Magnitude(value), out + length);
}

// S / 10 rounded to the nearest integer, ties to even. The x87 unit gets the same result from
// an 80-bit division and a rounding: below 2^61 the quotient keeps at least three fraction bits,
// so no tenth other than 0.5 can be rounded onto a tie.
std::uint64_t DivideByTenRounded(std::uint64_t s) {
  std::uint64_t quotient = s / 10;
  const std::uint64_t remainder = s % 10;
  if (remainder > 5 || (remainder == 5 && (quotient & 1) != 0)) ++quotient;
  return quotient;
}

// The 18-digit integer of a normal magnitude and its decimal exponent: 10^17 <= S < 10^18 and
// the magnitude is about S x 10^(E - 18).
std::uint64_t EighteenDigitInteger(const Extended& magnitude, int& decimal_exponent) {
  const int binary_exponent = magnitude.BiasedExponent() - Extended::kExponentBias;
  // 19728 / 65536 is a little below log10(2); the shift floors toward minus infinity.
  decimal_exponent = ((binary_exponent * 19728) >> 16) + 1;
  auto scaled = [&] {
    return ExtendedRoundToInteger(
        ScaleByPowerOfTen(magnitude, kIntermediateDigits - decimal_exponent));
  };
  std::uint64_t s = scaled();
  if (s >= kIntegerPowersOfTen[kIntermediateDigits]) {  // the estimate was one too low
    s = DivideByTenRounded(s);
    ++decimal_exponent;
  } else if (s < kIntegerPowersOfTen[kIntermediateDigits - 1]) {  // the estimate was one too high
    --decimal_exponent;
    s = scaled();
  }
  return s;
}

// The first `precision` digits of the 18-digit integer into `digits`, rounded by the next
// digit alone, half up, with trailing zeros dropped, zero-terminated; returns their count. A
// carry out of the first digit raises the exponent.
inline int RoundDigits(std::uint64_t s, int precision, int& decimal_exponent, char* digits) {
  assert(precision >= 1 && precision < kIntermediateDigits);
  assert(s >= kIntegerPowersOfTen[kIntermediateDigits - 1] && s < kIntegerPowersOfTen[kIntermediateDigits]);
  std::uint64_t kept = s / kIntegerPowersOfTen[kIntermediateDigits - precision];
  const std::uint64_t next_digit = s / kIntegerPowersOfTen[kIntermediateDigits - 1 - precision] % 10;
  if (next_digit >= 5 && ++kept == kIntegerPowersOfTen[precision]) {
    ++decimal_exponent;
    digits[0] = '1';
    digits[1] = '\0';
    return 1;
  }
  // kept has exactly `precision` digits, the first of them not 0.
  FixedWidthDigits(kept, precision, digits);
  int count = precision;
  while (digits[count - 1] == '0') --count;
  digits[count] = '\0';
  return count;
}

char* WriteZeros(char* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = '0';
  return out + count;
}

char* WriteDigits(char* out, const char* digits, int count) {
  // A form has at most 20 digits; the bound spares the copy its branch for long texts.
  return CopyShort(out, digits, static_cast<std::size_t>(std::clamp(count, 0, 20)));
}

char* WriteFixed(char* out, const char* digits, int count, int exponent, char separator) {
  if (exponent <= 0) {
    *out++ = '0';
    *out++ = separator;
    out = WriteZeros(out, -exponent);
    return WriteDigits(out, digits, count);
  }
  if (count <= exponent) return WriteZeros(WriteDigits(out, digits, count), exponent - count);
  out = WriteDigits(out, digits, exponent);
  *out++ = separator;
  return WriteDigits(out, digits + exponent, count - exponent);
}

char* WriteScientific(char* out, const char* digits, int count, int exponent, char separator) {
  *out++ = digits[0];
  if (count > 1) {
    *out++ = separator;
    out = WriteDigits(out, digits + 1, count - 1);
  }
  *out++ = 'E';
  return out + SignedDigits(exponent - 1, out);
}

std::size_t WriteWord(const char* word, char* out) {
  const std::size_t length = std::strlen(word);
  std::memcpy(out, word, length);
  return length;
}

}  // namespace

std::string IntegerText(std::int32_t value) { return Int64Text(value); }

// The digits are made in a register and stored as one word, with one branch for the two
// digits above eight: written two at a time with a branch a length, the varying lengths of a
// form's integers were mispredicted, and integers took an eighth of the property-dense shape's
// time. A value below 100, as many are, is one pair of the table (props: 1.5 to 3 % less time).
std::size_t IntegerText(std::int32_t value, char* out) {
  constexpr std::uint32_t kEightDigits = 100000000;
  const bool negative = value < 0;
  const std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  const int count = DigitCount(magnitude);
  out[0] = '-';
  char* text = out + (negative ? 1 : 0);
  if (magnitude < 100) {
    std::memcpy(text, kDigitPairs.digits[magnitude] + (2 - count), 2);
  } else if (count <= 8) {
    EncodeFixed64(text, EightDigitsWord(magnitude) >> (8 * (8 - count)));
  } else {
    // One or two digits above the eight: the pair of those digits, its leading zero skipped.
    const std::uint32_t high = magnitude / kEightDigits;
    std::memcpy(text, kDigitPairs.digits[high] + (10 - count), 2);
    EncodeFixed64(text + (count - 8), EightDigitsWord(magnitude - high * kEightDigits));
  }
  return static_cast<std::size_t>(count) + (negative ? 1 : 0);
}

std::string Int64Text(std::int64_t value) {
  char text[kIntegerTextCapacity];
  return std::string(text, Int64Text(value, text));
}

std::size_t Int64Text(std::int64_t value, char* out) { return SignedDigits(value, out); }

std::string CurrencyText(std::int64_t count) {
  char text[kCurrencyTextCapacity];
  return std::string(text, CurrencyText(count, text));
}

std::size_t CurrencyText(std::int64_t count, char* out) {
  constexpr std::uint64_t kUnitsPerWhole = 10000;
  const std::uint64_t magnitude = Magnitude(count);
  std::size_t length = 0;
  if (count < 0) out[length++] = '-';
  length += UnsignedDigits(magnitude / kUnitsPerWhole, out + length);
  const std::uint64_t fraction = magnitude % kUnitsPerWhole;
  if (fraction == 0) return length;
  out[length++] = '.';
  FixedWidthDigits(static_cast<std::uint32_t>(fraction), 4, out + length);
  std::size_t digits = 4;
  while (out[length + digits - 1] == '0') --digits;
  return length + digits;
}

namespace {

// DecimalFormOf with the count of its digits, inline so that FloatText's fixed precision turns
// its divisions by powers of ten into multiplications.
inline DecimalForm DecimalFormAt(const Extended& value, int precision, int& digit_count) {
  DecimalForm form;
  digit_count = 0;
  const int biased_exponent = value.BiasedExponent();
  if (biased_exponent == 0) return form;  // zeros and denormals are not converted
  if (biased_exponent == Extended::kAllOnesExponent) {
    // Only the upper 16 bits of the significand tell infinity from NaN.
    if ((value.significand >> 48) == 0x8000) {
      form.exponent = kDecimalFormInfinity;
      form.negative = value.Negative();
    } else {
      form.exponent = kDecimalFormNaN;
    }
    return form;
  }
  if (value.IsUnnormal()) Raise<EInvalidOp>(kFloatingPointError);

  int decimal_exponent = 0;
  const std::uint64_t s = EighteenDigitInteger(value.Magnitude(), decimal_exponent);
  digit_count = RoundDigits(s, precision, decimal_exponent, form.digits);
  form.exponent = static_cast<std::int16_t>(decimal_exponent);
  form.negative = value.Negative();
  return form;
}

}  // namespace

DecimalForm DecimalFormOf(const Extended& value, int precision) {
  int digit_count = 0;
  return DecimalFormAt(value, precision, digit_count);
}

namespace {

// LayOutDecimalForm given the count of the form's digits. (Counting digits just written with
// strlen took a quarter of FloatText's time: the wide load waits for the narrow stores.)
std::size_t LayOutDigits(const DecimalForm& form, int count, char separator, char* out) {
  if (count == 0) {
    if (form.exponent == kDecimalFormInfinity) return WriteWord("INF", out);
    if (form.exponent == kDecimalFormNaN) return WriteWord("NAN", out);
    return WriteWord("0", out);
  }
  char* end = out;
  if (form.negative) *end++ = '-';
  const int exponent = form.exponent;
  if (exponent >= kLowestFixedExponent && exponent <= kHighestFixedExponent) {
    end = WriteFixed(end, form.digits, count, exponent, separator);
  } else {
    end = WriteScientific(end, form.digits, count, exponent, separator);
  }
  return static_cast<std::size_t>(end - out);
}

}  // namespace

std::size_t LayOutDecimalForm(const DecimalForm& form, char separator, char* out) {
  return LayOutDigits(form, static_cast<int>(std::strlen(form.digits)), separator, out);
}

std::string FloatText(const Extended& value) {
  char text[kFloatTextCapacity];
  return std::string(text, FloatText(value, text));
}

std::size_t FloatText(const Extended& value, char* out) {
  int count = 0;
  const DecimalForm form = DecimalFormAt(value, kFloatTextPrecision, count);
  const std::size_t length = LayOutDigits(form, count, DecimalSeparator(), out);
  assert(length < kFloatTextCapacity);
  return length;
}

}  // namespace lintark

namespace lintark {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the run of digits from `p` on.
const char* SkipDigits(const char* p, const char* end) {
  while (p != end && IsDigit(*p)) ++p;
  return p;
}

}  // namespace

bool FloatTextIsOwn(std::string_view text, OwnTextKind kind) {
  // Far enough inside the normal range that neither the value nor FloatText's scaling of it
  // comes near its ends.
  const int widest_exponent = kind == OwnTextKind::kExtended ? 4900 : 300;
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p != end && *p == '-') ++p;
  const char* const whole = p;
  p = SkipDigits(p, end);
  const auto whole_digits = static_cast<int>(p - whole);
  if (whole_digits == 0) return false;
  int fraction_digits = 0;
  int leading_fraction_zeros = 0;
  if (p != end && *p == '.') {
    const char* const fraction = ++p;
    p = SkipDigits(p, end);
    fraction_digits = static_cast<int>(p - fraction);
    // A bare separator, or a fraction ending in zero, is not laid out by FloatText.
    if (fraction_digits == 0 || p[-1] == '0') return false;
    while (leading_fraction_zeros < fraction_digits && fraction[leading_fraction_zeros] == '0') {
      ++leading_fraction_zeros;
    }
  }
  int exponent;  // X of 0.d1...dn x 10^X
  int digit_count;
  if (p == end) {
    if (fraction_digits == 0) return false;  // an integer's text
    if (*whole == '0') {
      // "0." then at most three zeros and the digits.
      if (whole_digits != 1 || leading_fraction_zeros > -kLowestFixedExponent) return false;
      exponent = -leading_fraction_zeros;
      digit_count = fraction_digits - leading_fraction_zeros;
    } else {
      if (whole_digits > kHighestFixedExponent) return false;
      exponent = whole_digits;
      digit_count = whole_digits + fraction_digits;
    }
  } else {
    // d1, the separator and d2 to dn when there are more, "E", "-" for a negative exponent,
    // its digits without a leading zero.
    if (*p != 'E' || whole_digits != 1 || *whole == '0') return false;
    ++p;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const digits = p;
    p = SkipDigits(p, end);
    if (p != end || p == digits || *digits == '0' || p - digits > 4) return false;
    int magnitude = 0;
    for (const char* d = digits; d != p; ++d) magnitude = magnitude * 10 + (*d - '0');
    exponent = (negative ? -magnitude : magnitude) + 1;
    if (exponent >= kLowestFixedExponent && exponent <= kHighestFixedExponent) return false;
    digit_count = 1 + fraction_digits;
  }
  return digit_count <= kFloatTextPrecision && exponent >= -widest_exponent &&
         exponent <= widest_exponent;
}

bool Int64TextIsOwn(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  else if (text == "0") return true;
  constexpr std::size_t kDigitsThatAlwaysFit = 18;
  if (text.empty() || text.size() > kDigitsThatAlwaysFit || text.front() == '0') return false;
  return std::all_of(text.begin(), text.end(), IsDigit);
}

}  // namespace lintark

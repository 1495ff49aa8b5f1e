#include "formconv/number_text.h"

#include <cstring>

#include "formconv/decimal_separator.h"
#include "formconv/exceptions.h"
#include "formconv/extended_arithmetic.h"
#include "formconv/powers_of_ten.h"

namespace lintark {
namespace {

constexpr int kExponentBias = 16383;
constexpr int kAllOnesExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// All digits come from one integer of this many digits.
constexpr int kIntermediateDigits = 18;
constexpr std::uint64_t kTenTo17 = 100000000000000000u;
constexpr std::uint64_t kTenTo18 = 1000000000000000000u;

// Fixed notation is used for decimal exponents in this range.
constexpr int kLowestFixedExponent = -3;
constexpr int kHighestFixedExponent = 15;

std::size_t UnsignedDigits(std::uint64_t value, char* out) {
  char reversed[20];
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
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
  const int binary_exponent = magnitude.BiasedExponent() - kExponentBias;
  // 19728 / 65536 is a little below log10(2); the shift floors toward minus infinity.
  decimal_exponent = ((binary_exponent * 19728) >> 16) + 1;
  auto scaled = [&] {
    return ExtendedRoundToInteger(
        ScaleByPowerOfTen(magnitude, kIntermediateDigits - decimal_exponent));
  };
  std::uint64_t s = scaled();
  if (s >= kTenTo18) {  // the estimate was one too low
    s = DivideByTenRounded(s);
    ++decimal_exponent;
  } else if (s < kTenTo17) {  // the estimate was one too high
    --decimal_exponent;
    s = scaled();
  }
  return s;
}

// Rounds the 18 digits to `precision` by the next digit alone, half up, and drops trailing
// zeros. Returns the digit count; a carry out of the first digit raises the exponent.
int RoundDigits(char* digits, int precision, int& decimal_exponent) {
  int count = precision;
  if (digits[precision] >= '5') {
    while (count > 0 && digits[count - 1] == '9') --count;
    if (count == 0) {
      digits[0] = '1';
      count = 1;
      ++decimal_exponent;
    } else {
      ++digits[count - 1];
    }
  } else {
    while (digits[count - 1] == '0') --count;
  }
  digits[count] = '\0';
  return count;
}

char* WriteZeros(char* out, int count) {
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

char* WriteDigits(char* out, const char* digits, int count) {
  std::memcpy(out, digits, static_cast<std::size_t>(count));
  return out + count;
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

std::size_t IntegerText(std::int32_t value, char* out) { return Int64Text(value, out); }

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
  std::uint64_t fraction = magnitude % kUnitsPerWhole;
  if (fraction == 0) return length;
  out[length++] = '.';
  int digits = 4;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  for (int i = digits - 1; i >= 0; --i) {
    out[length + static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return length + static_cast<std::size_t>(digits);
}

DecimalForm DecimalFormOf(const Extended& value, int precision) {
  DecimalForm form;
  const int biased_exponent = value.BiasedExponent();
  if (biased_exponent == 0) return form;  // zeros and denormals are not converted
  if (biased_exponent == kAllOnesExponent) {
    // Only the upper 16 bits of the significand tell infinity from NaN.
    if ((value.significand >> 48) == 0x8000) {
      form.exponent = kDecimalFormInfinity;
      form.negative = value.Negative();
    } else {
      form.exponent = kDecimalFormNaN;
    }
    return form;
  }
  if ((value.significand & kIntegerBit) == 0) Raise<EInvalidOp>(kFloatingPointError);

  const Extended magnitude{value.significand, static_cast<std::uint16_t>(biased_exponent)};
  int decimal_exponent = 0;
  const std::uint64_t s = EighteenDigitInteger(magnitude, decimal_exponent);
  char digits[kIntermediateDigits + 1];
  UnsignedDigits(s, digits);
  const int count = RoundDigits(digits, precision, decimal_exponent);
  std::memcpy(form.digits, digits, static_cast<std::size_t>(count) + 1);
  form.exponent = static_cast<std::int16_t>(decimal_exponent);
  form.negative = value.Negative();
  return form;
}

std::size_t LayOutDecimalForm(const DecimalForm& form, char separator, char* out) {
  const int count = static_cast<int>(std::strlen(form.digits));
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

std::string FloatText(const Extended& value) {
  char text[kFloatTextCapacity];
  return std::string(text, FloatText(value, text));
}

std::size_t FloatText(const Extended& value, char* out) {
  return LayOutDecimalForm(DecimalFormOf(value, kFloatTextPrecision), DecimalSeparator(), out);
}

}  // namespace lintark

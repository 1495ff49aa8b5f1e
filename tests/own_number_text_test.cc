// The texts the converter copies as they stand against the exact path: wherever
// FloatTextIsOwn (Int64TextIsOwn) vouches for a text, reading it into its kind and writing it
// with FloatText (Int64Text) must give it back. Random decimals of 1 to 18 digits over the whole
// range of each kind, in FloatText's layout and in others; the layout's own texts must also be
// vouched for, so that the copy is taken where it can be.
// LINTARK_DIFFERENTIAL_SCALE=N runs N times as many random cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "base/decimal_separator.h"
#include "number/decimal_number.h"
#include "number/extended_arithmetic.h"
#include "number/number_text.h"

namespace lintark {
namespace {

long Scale() {
  const char* scale = std::getenv("LINTARK_DIFFERENTIAL_SCALE");
  return scale == nullptr ? 1 : std::max(1L, std::atol(scale));
}

// The text the exact path gives for `text` read as `kind`; empty when it does not read.
std::string ExactText(const std::string& text, OwnTextKind kind) {
  const std::optional<DecimalNumber> number = ParseDecimalNumber(text);
  if (!number) return {};
  if (kind == OwnTextKind::kExtended) {
    const std::optional<Extended> value = ExtendedFromDecimal(*number);
    return value ? FloatText(*value) : std::string();
  }
  const std::optional<std::uint64_t> bits = DoubleFromDecimal(*number);
  return bits ? FloatText(ExtendedFromDouble(*bits)) : std::string();
}

// A random decimal text: `digits` significant digits with the decimal point at `exponent`
// (0.d1...dn x 10^exponent), in FloatText's layout or, with `respelled`, one of the others
// that read the same (trailing zeros, lower-case "e", "+", leading zeros, scientific where
// FloatText has fixed and the other way round).
std::string DecimalText(std::mt19937_64& random, int digits, int exponent, bool respelled) {
  std::string d;
  d.push_back(static_cast<char>('1' + random() % 9));
  for (int i = 1; i < digits; ++i) d.push_back(static_cast<char>('0' + random() % 10));
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  const int n = static_cast<int>(d.size());
  std::string text = random() % 2 == 0 ? "-" : "";
  const int style = respelled ? static_cast<int>(random() % 6) : -1;
  const bool fixed = (exponent >= -3 && exponent <= 15) != (style == 0);
  if (fixed && exponent >= -30 && exponent <= 30) {
    if (exponent <= 0) {
      text += "0." + std::string(static_cast<std::size_t>(-exponent), '0') + d;
    } else {
      std::string whole = d.substr(0, static_cast<std::size_t>(std::min(n, exponent)));
      whole.append(static_cast<std::size_t>(std::max(0, exponent - n)), '0');
      text += whole;
      text += ".";
      text += n > exponent ? d.substr(static_cast<std::size_t>(exponent)) : "0";
    }
  } else {
    text += d.substr(0, 1);
    if (n > 1) text += "." + d.substr(1);
    text += style == 1 ? "e" : "E";
    if (style == 2 && exponent - 1 >= 0) text += "+";
    text += std::to_string(exponent - 1);
  }
  if (style == 3 && text.find('.') != std::string::npos && text.find('E') == std::string::npos) {
    text += "0";
  }
  if (style == 4) text.insert(text[0] == '-' ? 1 : 0, "0");
  return text;
}

// Decimals are drawn up to `widest_exponent`, beyond the range FloatTextIsOwn takes, which
// reaches `vouched_exponent`.
void CheckKind(OwnTextKind kind, int widest_exponent, int vouched_exponent, const char* name) {
  std::mt19937_64 random(30);
  std::uniform_int_distribution<int> wide(-widest_exponent, widest_exponent);
  std::uniform_int_distribution<int> common(-20, 20);
  std::uniform_int_distribution<int> length(1, 18);
  long vouched = 0;
  long laid_out = 0;
  for (long i = 0; i < 40000 * Scale(); ++i) {
    const int exponent = i % 4 == 0 ? wide(random) : common(random);
    const int digits = length(random);
    const bool respelled = i % 3 == 0;
    const std::string text = DecimalText(random, digits, exponent, respelled);
    const bool own = FloatTextIsOwn(text, kind);
    const std::string exact = ExactText(text, kind);
    if (own) {
      ++vouched;
      ASSERT_EQ(exact, text) << name;
    }
    // Every text in FloatText's own layout of at most 15 digits inside the range is vouched for.
    if (!respelled && exact == text && digits <= kFloatTextPrecision &&
        exponent >= -vouched_exponent && exponent <= vouched_exponent) {
      ++laid_out;
      EXPECT_TRUE(own) << name << " " << text;
    }
  }
  EXPECT_GT(vouched, 10000 * Scale()) << name;
  EXPECT_GT(laid_out, 10000 * Scale()) << name;
}

TEST(OwnNumberTextTest, VouchesOnlyForTextsTheExactPathGivesBack) {
  ScopedDecimalSeparator separator('.');
  CheckKind(OwnTextKind::kExtended, 4950, 4900, "extended");
  CheckKind(OwnTextKind::kDouble, 330, 300, "double");
}

TEST(OwnNumberTextTest, RefusesWhatFloatTextDoesNotWrite) {
  for (const char* text : {"1.50", "1.", ".5", "01.5", "1e5", "1E+5", "1E05", "1E14", "0.00001",
                           "10E20", "0.0", "1.2345678901234567", "1234567890123456.5", "-",
                           "1E", "1.5E-4", "1E4901", "1E301x", "1.5s", "$1.5"}) {
    EXPECT_FALSE(FloatTextIsOwn(text, OwnTextKind::kExtended)) << text;
  }
  EXPECT_FALSE(FloatTextIsOwn("1E301", OwnTextKind::kDouble));
  EXPECT_TRUE(FloatTextIsOwn("1E301", OwnTextKind::kExtended));
  for (const char* text : {"0.0001", "-12.5", "1E15", "1.5E-5", "999999999999999.5", "1E-300"}) {
    EXPECT_EQ(FloatTextIsOwn(text, OwnTextKind::kExtended), std::string(text) != "999999999999999.5")
        << text;
  }
}

TEST(OwnNumberTextTest, IntegerTextsAreTheirOwnWhereInt64TextWritesThem) {
  std::mt19937_64 random(30);
  for (long i = 0; i < 20000 * Scale(); ++i) {
    const auto value = static_cast<std::int64_t>(random()) >> (random() % 64);
    const std::string text = Int64Text(value);
    EXPECT_EQ(Int64TextIsOwn(text), text.size() - (value < 0 ? 1 : 0) <= 18) << text;
  }
  for (const char* text : {"-0", "00", "012", "+1", "", "-", "1.0", "$10", "1234567890123456789"}) {
    EXPECT_FALSE(Int64TextIsOwn(text)) << text;
  }
}

}  // namespace
}  // namespace lintark

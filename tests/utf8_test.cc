#include "base/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lintark {
namespace {

TEST(Utf8FromUtf16Test, EachCodePointTakesItsShortestFormAndPairsMustBeComplete) {
  const struct {
    std::u16string units;
    std::optional<std::string> bytes;
  } cases[] = {
      {u"", ""},
      {u"A\u007F", "A\x7F"},
      {u"\u0080\u07FF", "\xC2\x80\xDF\xBF"},                 // the two-byte range
      {u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},         // the three-byte range
      {u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},  // surrogate pairs
      {std::u16string(1, u'\xD83D'), std::nullopt},           // a high surrogate at the end
      {std::u16string{u'\xD83D', u'A'}, std::nullopt},        // a high one before no low one
      {std::u16string{u'A', u'\xDC4C'}, std::nullopt},        // a low one alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8FromUtf16(c.units), c.bytes) << c.units.size() << " units";
  }
}

// Each case is decoded whole and cut into two pieces at every place, so that a sequence split
// between pieces decodes as it does whole.
TEST(Utf16FromUtf8Test, OnlyTheShortestFormOfAUnicodeScalarIsValid) {
  const struct {
    const char* name;
    std::string bytes;
    std::optional<std::u16string> units;
  } cases[] = {
      {"empty", "", u""},
      {"ASCII", "A\x7F", u"A\u007F"},
      {"two-byte ends", "\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
      {"three-byte ends", "\xE0\xA0\x80\xEF\xBF\xBF", u"\u0800\uFFFF"},
      {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
      {"four-byte ends as pairs", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},
      {"overlong two bytes", "\xC0\x80", std::nullopt},
      {"overlong C1", "\xC1\xBF", std::nullopt},
      {"overlong three bytes", "\xE0\x9F\xBF", std::nullopt},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", std::nullopt},
      {"surrogate", "\xED\xA0\x80", std::nullopt},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
      {"F5", "\xF5\x80\x80\x80", std::nullopt},
      {"FF", "a\xFF", std::nullopt},
      {"stray continuation", "a\x80", std::nullopt},
      {"missing continuation", "\xC3" "a", std::nullopt},
      {"cut at the end", "ab\xE2\x82", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16FromUtf8(c.bytes), c.units) << c.name;
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      std::u16string units;
      Utf8Decoder decoder(units);
      const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
      const bool valid = decoder.Decode(bytes, cut) &&
                         decoder.Decode(bytes + cut, c.bytes.size() - cut) && decoder.Complete();
      EXPECT_EQ(valid ? std::optional(units) : std::nullopt, c.units) << c.name << " cut at " << cut;
    }
  }
}

TEST(NextUtf8Test, TakesOneSequenceOrOneByteAsTheReplacement) {
  const struct {
    std::string bytes;
    char32_t code;
    std::size_t length;
  } cases[] = {
      {"a", U'a', 1},
      {"\xC3\xA9", U'\u00E9', 2},
      {"\xE2\x82\xAC", U'\u20AC', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xC0\xAF", kReplacementCodePoint, 1},      // overlong
      {"\xED\xA0\x80", kReplacementCodePoint, 1},  // a surrogate
      {"\xE2\x82", kReplacementCodePoint, 1},      // cut short
      {"\x80", kReplacementCodePoint, 1},
  };
  for (const auto& c : cases) {
    std::size_t at = 0;
    EXPECT_EQ(NextUtf8(c.bytes, at), c.code) << c.bytes;
    EXPECT_EQ(at, c.length) << c.bytes;
  }
}

}  // namespace
}  // namespace lintark

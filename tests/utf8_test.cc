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

}  // namespace
}  // namespace lintark

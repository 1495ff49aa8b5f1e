#include "base/ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace lintark {
namespace {

TEST(AsciiTest, OnlyTheLettersAToZCompareWithoutTheirCase) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  const Case cases[] = {
      {"INHERITED", "inherited", true},
      {"Object", "oBJECT", true},
      {"", "", true},
      {"inline", "inlin", false},
      {"[\\]", "{|}", false},  // 32 apart as capitals and small letters are, but no letters
      {"\xC4", "\xE4", false},  // Ä and ä of code page 1252: a code page's own letters
      {"Main.DFM", "main.dfm", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace lintark

/*
 * Compares FindLineBreak with a plain byte-by-byte search, and the lines LineCutter yields with a
 * fixed list.
 */
#include "base/line_break.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lintark {
namespace {

std::size_t NaiveLineBreak(std::string_view text, std::size_t from) {
  while (from < text.size() && text[from] != '\r' && text[from] != '\n') ++from;
  // A start past the end skips the loop, so 41 in a 40-byte text comes back as 40.
  return std::min(from, text.size());
}

// Every start over texts whose line ends fall before, on and after the 16-byte blocks' edges.
TEST(FindLineBreakTest, FindsTheFirstCrOrLfFromEveryStart) {
  std::vector<std::string> texts = {"", "a", std::string(40, 'x'), "\r\n", "\n\r"};
  for (std::size_t at : {0, 1, 14, 15, 16, 17, 31, 32, 33}) {
    for (char end : {'\r', '\n'}) {
      std::string text(40, 'x');
      text[at] = end;
      texts.push_back(text);
    }
  }
  for (const std::string& text : texts) {
    for (std::size_t from = 0; from <= text.size() + 1; ++from) {
      EXPECT_EQ(FindLineBreak(text, from), NaiveLineBreak(text, from)) << text << " from " << from;
    }
  }
}

TEST(LineCutterTest, CutsLinesWithEachKindOfLineEnd) {
  LineCutter lines("a\r\nb\nc\rd\r\r\ne");
  std::vector<std::string_view> cut;
  for (std::string_view line; lines.Next(line);) cut.push_back(line);
  // CR LF counts as one line end, so "d\r\r\n" gives "d\r" and then a line of only "\r\n"; the
  // last line needs no end.
  EXPECT_EQ(cut, (std::vector<std::string_view>{"a\r\n", "b\n", "c\r", "d\r", "\r\n", "e"}));
  std::string_view line;
  // An empty text yields no line, not one empty line.
  EXPECT_FALSE(LineCutter("").Next(line));
}

}  // namespace
}  // namespace lintark

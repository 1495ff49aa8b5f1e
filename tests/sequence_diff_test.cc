// The common subsequence of two sequences and the longest increasing subsequences, on
// sequences of letters (one letter, one element).
#include "formtree/sequence_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "letter_keys.h"

namespace lintark {
namespace {

// The letters kept, as "old index/new index" pairs: "0/0 2/1".
std::string Kept(const std::string& old_letters, const std::string& new_letters) {
  std::string text;
  for (const auto& [old_index, new_index] :
       CommonSubsequence(LetterKeys(old_letters), LetterKeys(new_letters))) {
    // The space goes only between pairs, so an empty subsequence gives the empty string that the
    // table expects.
    if (!text.empty()) text += ' ';
    text += std::to_string(old_index) + "/" + std::to_string(new_index);
  }
  return text;
}

// The pairs are compared exactly, so a row also fixes which of several equally long subsequences
// comes back. For "ab" -> "ba" either letter could stay; 1/0 says that it is b, old index 1 at new
// index 0.
TEST(SequenceDiffTest, KeepsALongestCommonSubsequence) {
  const struct {
    const char* old_letters;
    const char* new_letters;
    const char* kept;
  } cases[] = {
      {"", "", ""},
      {"abc", "abc", "0/0 1/1 2/2"},
      {"abc", "", ""},
      {"", "abc", ""},
      {"abc", "aXc", "0/0 2/2"},
      {"abc", "ac", "0/0 2/1"},
      {"ac", "abc", "0/0 1/2"},
      {"abcd", "Xabcd", "0/1 1/2 2/3 3/4"},
      {"abcd", "abcdY", "0/0 1/1 2/2 3/3"},
      {"abcabba", "cbabac", "2/0 3/2 4/3 6/4"},  // four of seven
      {"ab", "ba", "1/0"},
      {"aaa", "aa", "0/0 1/1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Kept(c.old_letters, c.new_letters), c.kept) << c.old_letters << " -> " << c.new_letters;
  }
}

// The answers go by position: `longest` holds indices into `values`, not the values themselves.
// For {2, 0, 1, 3} the answer {1, 2, 3} stands for the values 0, 1, 3.
TEST(SequenceDiffTest, TheLongestIncreasingSubsequenceAndWhatEveryOneHolds) {
  const struct {
    std::vector<std::size_t> values;
    std::vector<std::size_t> longest;
    std::vector<bool> in_every;
  } cases[] = {
      {{}, {}, {}},
      {{0, 1, 2}, {0, 1, 2}, {true, true, true}},
      {{1, 0, 2}, {1, 2}, {false, false, true}},  // of two swapped, neither
      {{2, 0, 1, 3}, {1, 2, 3}, {false, true, true, true}},
      {{3, 2, 1, 0}, {3}, {false, false, false, false}},
  };
  for (const auto& c : cases) {
    const std::vector<std::size_t> longest = LongestIncreasingSubsequence(c.values);
    // Only the length is compared with the table, since another subsequence may be just as long:
    // {1, 0, 2} has {0, 2} as well as {1, 2}. The loop then checks that the indices returned rise
    // and that the values at them rise too.
    EXPECT_EQ(longest.size(), c.longest.size());
    for (std::size_t i = 1; i < longest.size(); ++i) {
      EXPECT_LT(longest[i - 1], longest[i]);
      EXPECT_LT(c.values[longest[i - 1]], c.values[longest[i]]);
    }
    EXPECT_EQ(InEveryLongestIncreasingSubsequence(c.values), c.in_every);
  }
}

}  // namespace
}  // namespace lintark

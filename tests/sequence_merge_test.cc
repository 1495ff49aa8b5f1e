// The combination of two sides' edits of a sequence, on sequences of letters (one letter, one
// element): what merges, and what is a conflict.
#include "formtree/sequence_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lintark {
namespace {

SequenceKeys Keys(const std::string& letters) {
  SequenceKeys keys;
  for (const char& letter : letters) keys.emplace_back(&letter, 1);
  return keys;
}

// The merged letters, or "conflict".
std::string Combined(const std::string& base, const std::string& ours, const std::string& theirs) {
  const std::optional<std::vector<TakenStretch>> stretches =
      CombineEdits(Keys(base), Keys(ours), Keys(theirs));
  if (!stretches) return "conflict";
  const std::string* versions[] = {&base, &ours, &theirs};
  std::string merged;
  for (const TakenStretch& stretch : *stretches) {
    merged += versions[stretch.version]->substr(stretch.begin, stretch.end - stretch.begin);
  }
  return merged;
}

TEST(SequenceMergeTest, CombinesEditsThatShareNoElement) {
  struct Case {
    const char* name;
    const char* base;
    const char* ours;
    const char* theirs;
    const char* merged;
  };
  const Case cases[] = {
      {"nobody changed anything", "abc", "abc", "abc", "abc"},
      {"one side changed", "abc", "aXc", "abc", "aXc"},
      {"the other side changed", "abc", "abc", "abY", "abY"},
      {"the same change on both sides", "abc", "aXc", "aXc", "aXc"},
      {"changes far apart", "abcde", "Xbcde", "abcdY", "XbcdY"},
      {"first changed, second deleted", "abc", "Xbc", "ac", "Xc"},
      {"first deleted, second changed", "abc", "bc", "aYc", "Yc"},
      {"two neighbours changed", "abc", "Xbc", "aYc", "XYc"},
      {"an insertion before a changed element", "abc", "aXbc", "abYc", "aXbYc"},
      {"an insertion after a changed element", "abc", "aXc", "abYc", "aXYc"},
      {"an insertion against the deletion of its neighbour", "abc", "aXbc", "ac", "aXc"},
      {"insertions at two places", "abc", "Xabc", "abcY", "XabcY"},
      {"the same insertion on both sides", "abc", "abXc", "abXc", "abXc"},
      {"both deleted the same", "abc", "ac", "ac", "ac"},
      {"everything deleted on one side", "abc", "", "abc", ""},
      {"from nothing", "", "X", "", "X"},
      {"a swap against an edit elsewhere", "abcd", "bacd", "abcY", "bacY"},
      {"the same move on both sides", "abcd", "bcad", "bcad", "bcad"},
      {"two insertions at one place", "abc", "abXc", "abYc", "conflict"},
      {"two insertions at the end", "ab", "abX", "abY", "conflict"},
      {"one element changed differently", "abc", "aXc", "aYc", "conflict"},
      {"deleted against changed", "abc", "ac", "aYc", "conflict"},
      {"overlapping changes", "abcd", "aXYd", "abZd", "conflict"},
      {"a move against an insertion between its old neighbours", "ab", "ba", "aXb", "conflict"},
      {"a move against an insertion beside its old place", "abc", "acb", "aXbc", "conflict"},
      {"a swap against the deletion of what stands between", "abcde", "ebcda", "abde", "ebda"},
      {"both moved one element to different places", "abcd", "bcad", "bacd", "conflict"},
      {"a move against the deletion of the element moved", "abc", "bca", "bc", "conflict"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Combined(c.base, c.ours, c.theirs), c.merged) << c.name;
    // Swapping the sides swaps nothing but which copy of equal elements is taken.
    EXPECT_EQ(Combined(c.base, c.theirs, c.ours), c.merged) << c.name << ", sides swapped";
  }
}

}  // namespace
}  // namespace lintark

// The combination of two sides' edits of a sequence, on sequences of letters (one letter, one
// element): what merges, and what is a conflict.
#include "formtree/sequence_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "letter_keys.h"

namespace lintark {
namespace {

// The merged letters, or "conflict".
std::string Combined(const std::string& base, const std::string& ours, const std::string& theirs) {
  const std::optional<std::vector<TakenStretch>> stretches =
      CombineEdits(LetterKeys(base), LetterKeys(ours), LetterKeys(theirs));
  // An empty optional is the conflict. It is distinct from a merge that leaves no letters, which
  // gives "" as in the row where one side deletes everything.
  if (!stretches) return "conflict";
  // A stretch's `version` is used as an index into this array, so the order base, ours, theirs has
  // to agree with the numbers CombineEdits gives out.
  const std::string* versions[] = {&base, &ours, &theirs};
  std::string merged;
  for (const TakenStretch& stretch : *stretches) {
    // `begin` and `end` are positions in the version the stretch is taken from, not in the base,
    // and `end` is excluded; substr wants a length, hence the subtraction.
    merged += versions[stretch.version]->substr(stretch.begin, stretch.end - stretch.begin);
  }
  return merged;
}

// Edits of neighbouring elements merge here: "abc" with "Xbc" and "aYc" gives "XYc", where the
// diff3 below joins neighbouring edits into one conflict. A move combines with an edit of an
// element that stayed: "abcde" with a and e swapped and c deleted gives "ebda". Deleting the moved
// element itself is a conflict, and so is an insertion beside the place it left.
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

// The diff3 of three letter sequences as one string: the stable stretches as they are, each
// changed one as the side it is taken from ("o:X", "t:Y") or as a conflict "<ours|base|theirs>".
std::string Diff3(const std::string& base, const std::string& ours, const std::string& theirs) {
  // The keys are kept in variables because ResolveChunk needs the same three sequences that
  // MergeSequences cut into chunks. As one letter is one element, the chunk bounds serve for the
  // letters as well.
  const SequenceKeys b = LetterKeys(base), o = LetterKeys(ours), t = LetterKeys(theirs);
  std::string text;
  for (const MergeChunk& chunk : MergeSequences(b, o, t)) {
    const std::string base_part = base.substr(chunk.base_begin, chunk.base_end - chunk.base_begin);
    const std::string ours_part = ours.substr(chunk.ours_begin, chunk.ours_end - chunk.ours_begin);
    const std::string theirs_part =
        theirs.substr(chunk.theirs_begin, chunk.theirs_end - chunk.theirs_begin);
    if (!text.empty()) text += ' ';
    // A stable stretch is printed from the base without a mark and never reaches ResolveChunk,
    // which is asked only about changed stretches.
    if (chunk.stable) {
      text += base_part;
      continue;
    }
    // ResolveChunk has no outcome of its own for a change both sides made alike: it answers kOurs,
    // so "abc" with "aXc" twice reads "a o:X c".
    switch (ResolveChunk(chunk, b, o, t)) {
      case ChunkOutcome::kOurs:
        text += "o:" + ours_part;
        break;
      case ChunkOutcome::kTheirs:
        text += "t:" + theirs_part;
        break;
      case ChunkOutcome::kConflict:
        text += "<" + ours_part + "|" + base_part + "|" + theirs_part + ">";
        break;
    }
  }
  return text;
}

// Changed stretches are parted only by elements that both sides kept. In "abcd" with "aXcd" and
// "abYd" one side changes b and the other c, so nothing stable lies between them: the stretch "bc"
// faces "Xc" and "bY" and is a conflict. In "abcde" with "aXcde" and "abcYe" the kept c parts the
// two edits, and each is taken from its own side.
TEST(SequenceMergeTest, Diff3CutsTheBaseIntoStableAndChangedStretches) {
  const struct {
    const char* base;
    const char* ours;
    const char* theirs;
    const char* chunks;
  } cases[] = {
      {"abc", "abc", "abc", "abc"},
      {"abc", "aXc", "abc", "a o:X c"},
      {"abc", "abc", "aYc", "a t:Y c"},
      {"abc", "aXc", "aXc", "a o:X c"},           // the same change on both sides, once
      {"abcde", "aXcde", "abcYe", "a o:X c t:Y e"},
      {"abc", "aXc", "aYc", "a <X|b|Y> c"},       // one element changed differently
      {"abc", "ac", "aYc", "a <|b|Y> c"},         // a deletion against a change
      {"abc", "aXYc", "abc", "a o:XY c"},
      {"abcd", "aXcd", "abYd", "a <Xc|bc|bY> d"},  // edits of neighbours are one stretch
      {"", "X", "Y", "<X||Y>"},
      {"", "X", "X", "o:X"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Diff3(c.base, c.ours, c.theirs), c.chunks)
        << c.base << " / " << c.ours << " / " << c.theirs;
  }
}

}  // namespace
}  // namespace lintark

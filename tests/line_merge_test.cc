// The merge of lines for versions that do not read as forms, as `git merge-file` merges them.
#include "merge/line_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lintark {
namespace {

// Rows may stop after the conflict count: markers and side then fall back to their defaults, which
// give seven-character markers labelled ours, base and theirs, and leave conflicts marked.
struct LineMergeCase {
  const char* what;
  std::string base, ours, theirs;
  std::string merged;
  int conflicts;
  ConflictMarkers markers = {};
  std::optional<ConflictSide> side = std::nullopt;
};

TEST(LineMergeTest, MergesAsDiff3MergesLines) {
  const ConflictMarkers labelled{3, "HEAD", "merged common ancestors", "topic"};
  const LineMergeCase cases[] = {
      {"one side changed", "a\nb\nc\n", "a\nB\nc\n", "a\nb\nc\n", "a\nB\nc\n", 0},
      {"changes far apart", "a\nb\nc\nd\n", "A\nb\nc\nd\n", "a\nb\nc\nD\n", "A\nb\nc\nD\n", 0},
      {"the same change on both sides", "a\nb\n", "a\nX\n", "a\nX\n", "a\nX\n", 0},
      {"adjacent edits conflict", "a\nb\nc\n", "A\nb\nc\n", "a\nB\nc\n",
       "<<<<<<< ours\nA\nb\n||||||| base\na\nb\n=======\na\nB\n>>>>>>> theirs\nc\n", 1},
      {"a deletion against a change", "a\nb\nc\n", "a\nc\n", "a\nB\nc\n",
       "a\n<<<<<<< ours\n||||||| base\nb\n=======\nB\n>>>>>>> theirs\nc\n", 1},
      {"labels and the marker size", "a\n", "b\n", "c\n",
       "<<< HEAD\nb\n||| merged common ancestors\na\n===\nc\n>>> topic\n", 1, labelled},
      {"CR LF line ends for the markers", "a\r\n", "b\r\n", "c\r\n",
       "<<<<<<< ours\r\nb\r\n||||||| base\r\na\r\n=======\r\nc\r\n>>>>>>> theirs\r\n", 1},
      {"a last line without its end", "a", "b", "c",
       "<<<<<<< ours\nb\n||||||| base\na\n=======\nc\n>>>>>>> theirs\n", 1},
      {"settled to ours", "a\n", "b\n", "c\n", "b\n", 1, {}, ConflictSide::kOurs},
      {"settled to theirs", "a\n", "b\n", "c\n", "c\n", 1, {}, ConflictSide::kTheirs},
      {"settled to both", "a\n", "b\n", "c\n", "b\nc\n", 1, {}, ConflictSide::kUnion},
  };
  for (const LineMergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const LineMergeResult result = MergeLines(c.base, c.ours, c.theirs, c.markers, c.side);
    EXPECT_EQ(result.text, c.merged);
    // Collisions are counted even when a side settles them: the last three rows expect 1 although
    // their text holds no marker. A caller can therefore still tell a settled merge from a clean
    // one.
    EXPECT_EQ(result.conflicts, c.conflicts);
  }
}

}  // namespace
}  // namespace lintark

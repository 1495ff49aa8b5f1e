// A three-way merge of sequences, as diff3 does it: the sequences of two sides are each matched
// against the base's by a longest common subsequence, and the base is cut into stretches that
// both sides left alone and stretches that at least one side changed. Elements are compared by
// a key each: lines of text, keys of children or properties, texts of list elements.
#ifndef LINTARK_FORMTREE_SEQUENCE_MERGE_H_
#define LINTARK_FORMTREE_SEQUENCE_MERGE_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace lintark {

/// One stretch of a three-way merge: [begin, end) in each of the three sequences.
struct MergeChunk {
  /// True when the stretch is the same in all three (a stretch both sides left alone).
  bool stable = false;
  std::size_t base_begin = 0, base_end = 0;
  std::size_t ours_begin = 0, ours_end = 0;
  std::size_t theirs_begin = 0, theirs_end = 0;
};

using SequenceKeys = std::vector<std::string_view>;

/// The base, ours and theirs cut into consecutive chunks that together cover all three; no
/// two stable chunks follow each other and no chunk is empty in all three.
std::vector<MergeChunk> MergeSequences(const SequenceKeys& base,
                                       const SequenceKeys& ours,
                                       const SequenceKeys& theirs);

/// How a changed chunk merges: taken from one side when the other left it as the base has it,
/// or when both changed it alike; else it is a conflict.
enum class ChunkOutcome { kOurs, kTheirs, kConflict };

/// The outcome of a changed chunk of MergeSequences over these sequences.
ChunkOutcome ResolveChunk(const MergeChunk& chunk, const SequenceKeys& base,
                          const SequenceKeys& ours,
                          const SequenceKeys& theirs);

/// A stretch [begin, end) of one version taken into a merged sequence: 0 the base, 1 ours,
/// 2 theirs.
struct TakenStretch {
  int version = 0;
  std::size_t begin = 0, end = 0;
};

/// The edits of ours and of theirs against the base, combined. A side's edits are the stretches
/// of the base it replaced (deleting, inserting at one place, or both), found by a longest
/// common subsequence. Edits of the two sides combine when they share no base element, even
/// where they meet; edits that overlap, and two insertions at one place, are a conflict unless
/// both sides made the same. An edit that moves an element (it leaves one place and appears at
/// another) is a conflict with an insertion of the other side that it meets as well, since the
/// place between the neighbours it had is gone. The merged sequence as stretches of the three, or
/// nullopt for a conflict.
std::optional<std::vector<TakenStretch>> CombineEdits(const SequenceKeys& base,
                                                      const SequenceKeys& ours,
                                                      const SequenceKeys& theirs);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_SEQUENCE_MERGE_H_

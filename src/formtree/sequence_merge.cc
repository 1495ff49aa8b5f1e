/*
 * Splits three versions of a sequence into alternating stretches that both sides kept and
 * stretches that at least one side changed, and decides which side a changed stretch is taken
 * from. MergeSequences matches base against each side separately and walks the three together; its
 * chunks cover the sequences from start to end without gaps. ResolveChunk is then meant for the
 * chunks that are not stable.
 */
#include "formtree/sequence_merge.h"

#include <algorithm>

#include "formtree/sequence_diff.h"

namespace lintark {
namespace {

using Sequence = SequenceKeys;

// Lengths are compared first, which also keeps std::equal from reading past the stretch in `b`.
bool SameStretch(const Sequence& a, std::size_t a_begin, std::size_t a_end, const Sequence& b,
                 std::size_t b_begin, std::size_t b_end) {
  return a_end - a_begin == b_end - b_begin &&
         std::equal(a.begin() + static_cast<std::ptrdiff_t>(a_begin),
                    a.begin() + static_cast<std::ptrdiff_t>(a_end),
                    b.begin() + static_cast<std::ptrdiff_t>(b_begin));
}

// For each element of `from`, the index of the element of `to` it is matched with, or -1.
std::vector<std::ptrdiff_t> Matches(const Sequence& from, const Sequence& to) {
  std::vector<std::ptrdiff_t> match(from.size(), -1);
  for (const auto& [from_index, to_index] : CommonSubsequence(from, to)) {
    match[from_index] = static_cast<std::ptrdiff_t>(to_index);
  }
  return match;
}

}  // namespace

// Base [a, b, c], ours [a, x, c] and theirs [a, b, c, d] give a stable a, a changed b/x/b, a
// stable c, and a last chunk that is empty except for d.
std::vector<MergeChunk> MergeSequences(const Sequence& base, const Sequence& ours,
                                       const Sequence& theirs) {
  const std::vector<std::ptrdiff_t> to_ours = Matches(base, ours);
  const std::vector<std::ptrdiff_t> to_theirs = Matches(base, theirs);
  std::vector<MergeChunk> chunks;
  std::size_t b = 0, o = 0, t = 0;
  auto stable_at = [&](std::size_t i, std::size_t oi, std::size_t ti) {
    return i < base.size() && to_ours[i] == static_cast<std::ptrdiff_t>(oi) &&
           to_theirs[i] == static_cast<std::ptrdiff_t>(ti);
  };
  while (b < base.size() || o < ours.size() || t < theirs.size()) {
    if (stable_at(b, o, t)) {
      MergeChunk chunk{true, b, b, o, o, t, t};
      while (stable_at(b, o, t)) ++b, ++o, ++t;
      chunk.base_end = b, chunk.ours_end = o, chunk.theirs_end = t;
      chunks.push_back(chunk);
      continue;
    }
    // The next base element that both sides kept ends the changed chunk.
    std::size_t next = b;
    while (next < base.size() && (to_ours[next] < 0 || to_theirs[next] < 0)) ++next;
    // Without a further shared element the chunk runs to the end of all three. Otherwise it stops
    // at the matches of `next`, which are not behind `o` and `t` because matches only increase;
    // the following round starts there with a stable chunk.
    MergeChunk chunk{false, b, next, o, ours.size(), t, theirs.size()};
    if (next < base.size()) {
      chunk.ours_end = static_cast<std::size_t>(to_ours[next]);
      chunk.theirs_end = static_cast<std::size_t>(to_theirs[next]);
    }
    chunks.push_back(chunk);
    b = chunk.base_end, o = chunk.ours_end, t = chunk.theirs_end;
  }
  return chunks;
}

ChunkOutcome ResolveChunk(const MergeChunk& chunk, const Sequence& base, const Sequence& ours,
                          const Sequence& theirs) {
  // An untouched side yields to the other. In the example above, x is taken from ours and d from
  // theirs; the same change on both sides counts as ours.
  if (SameStretch(ours, chunk.ours_begin, chunk.ours_end, base, chunk.base_begin,
                  chunk.base_end)) {
    return ChunkOutcome::kTheirs;
  }
  if (SameStretch(theirs, chunk.theirs_begin, chunk.theirs_end, base, chunk.base_begin,
                  chunk.base_end) ||
      SameStretch(ours, chunk.ours_begin, chunk.ours_end, theirs, chunk.theirs_begin,
                  chunk.theirs_end)) {
    return ChunkOutcome::kOurs;
  }
  return ChunkOutcome::kConflict;
}

}  // namespace lintark

#include "formtree/sequence_merge.h"

#include <algorithm>
#include <utility>

namespace lintark {
namespace {

using Sequence = std::vector<std::uint32_t>;

// Myers' greedy algorithm on a[a0, a1) and b[b0, b1), which share no first and no last element;
// fills `match` for the matched elements of a. The frontier of each edit count is kept, so the
// memory grows with the square of the edit count, not with the sequences.
void MatchMiddle(const Sequence& a, std::size_t a0, std::size_t a1, const Sequence& b,
                 std::size_t b0, std::size_t b1, std::vector<std::ptrdiff_t>& match) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(a1 - a0);
  const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(b1 - b0);
  const std::ptrdiff_t max = n + m;
  const std::ptrdiff_t offset = max + 1;
  std::vector<std::ptrdiff_t> v(static_cast<std::size_t>(2 * max + 3), 0);
  std::vector<std::vector<std::ptrdiff_t>> trace;
  std::ptrdiff_t final_d = -1;
  for (std::ptrdiff_t d = 0; d <= max; ++d) {
    trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
    for (std::ptrdiff_t k = -d; k <= d; k += 2) {
      std::ptrdiff_t x;
      if (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) {
        x = v[offset + k + 1];
      } else {
        x = v[offset + k - 1] + 1;
      }
      std::ptrdiff_t y = x - k;
      while (x < n && y < m && a[a0 + x] == b[b0 + y]) ++x, ++y;
      v[offset + k] = x;
      if (x >= n && y >= m) {
        final_d = d;
        break;
      }
    }
    if (final_d >= 0) break;
  }
  // Walks back from the end through the frontiers, recording the diagonal moves.
  std::ptrdiff_t x = n, y = m;
  for (std::ptrdiff_t d = final_d; d > 0; --d) {
    const std::vector<std::ptrdiff_t>& before = trace[static_cast<std::size_t>(d)];
    auto at = [&](std::ptrdiff_t k) { return before[static_cast<std::size_t>(k + d)]; };
    const std::ptrdiff_t k = x - y;
    std::ptrdiff_t previous_k;
    if (k == -d || (k != d && at(k - 1) < at(k + 1))) {
      previous_k = k + 1;
    } else {
      previous_k = k - 1;
    }
    const std::ptrdiff_t previous_x = at(previous_k);
    const std::ptrdiff_t previous_y = previous_x - previous_k;
    const std::ptrdiff_t start_x = previous_k == k + 1 ? previous_x : previous_x + 1;
    while (x > start_x) {
      --x, --y;
      match[a0 + static_cast<std::size_t>(x)] = static_cast<std::ptrdiff_t>(b0) + y;
    }
    x = previous_x;
    y = previous_y;
  }
  while (x > 0 && y > 0) {
    --x, --y;
    match[a0 + static_cast<std::size_t>(x)] = static_cast<std::ptrdiff_t>(b0) + y;
  }
}

bool SameStretch(const Sequence& a, std::size_t a_begin, std::size_t a_end, const Sequence& b,
                 std::size_t b_begin, std::size_t b_end) {
  return a_end - a_begin == b_end - b_begin &&
         std::equal(a.begin() + static_cast<std::ptrdiff_t>(a_begin),
                    a.begin() + static_cast<std::ptrdiff_t>(a_end),
                    b.begin() + static_cast<std::ptrdiff_t>(b_begin));
}

}  // namespace

std::vector<std::ptrdiff_t> MatchSequences(const Sequence& from, const Sequence& to) {
  std::vector<std::ptrdiff_t> match(from.size(), -1);
  std::size_t start = 0;
  while (start < from.size() && start < to.size() && from[start] == to[start]) {
    match[start] = static_cast<std::ptrdiff_t>(start);
    ++start;
  }
  std::size_t from_end = from.size(), to_end = to.size();
  while (from_end > start && to_end > start && from[from_end - 1] == to[to_end - 1]) {
    --from_end, --to_end;
    match[from_end] = static_cast<std::ptrdiff_t>(to_end);
  }
  if (from_end > start && to_end > start) {
    MatchMiddle(from, start, from_end, to, start, to_end, match);
  }
  return match;
}

std::vector<MergeChunk> MergeSequences(const Sequence& base, const Sequence& ours,
                                       const Sequence& theirs) {
  const std::vector<std::ptrdiff_t> to_ours = MatchSequences(base, ours);
  const std::vector<std::ptrdiff_t> to_theirs = MatchSequences(base, theirs);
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

#include "formtree/sequence_merge.h"

#include <algorithm>
#include <unordered_set>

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

// One side's replacement of base [base_begin, base_end) with its [side_begin, side_end).
struct Edit {
  int side = 1;
  std::size_t base_begin = 0, base_end = 0;
  std::size_t side_begin = 0, side_end = 0;
  bool moves = false;
};

// The edits of one side, between the elements it kept, and the keys it moved: an edit moves an
// element when a key it deletes is inserted elsewhere by the same side, or the other way round.
std::vector<Edit> EditsOf(const Sequence& base, const Sequence& side, int side_number,
                          std::unordered_set<std::string_view>& moved) {
  std::vector<Edit> edits;
  std::size_t b = 0, s = 0;
  auto close = [&](std::size_t base_end, std::size_t side_end) {
    if (base_end > b || side_end > s) edits.push_back({side_number, b, base_end, s, side_end, false});
  };
  for (const auto& [base_index, side_index] : CommonSubsequence(base, side)) {
    close(base_index, side_index);
    b = base_index + 1;
    s = side_index + 1;
  }
  close(base.size(), side.size());
  std::unordered_set<std::string_view> deleted, inserted;
  for (const Edit& edit : edits) {
    for (std::size_t i = edit.base_begin; i < edit.base_end; ++i) deleted.insert(base[i]);
    for (std::size_t i = edit.side_begin; i < edit.side_end; ++i) inserted.insert(side[i]);
  }
  for (std::string_view key : deleted) {
    if (inserted.contains(key)) moved.insert(key);
  }
  for (Edit& edit : edits) {
    for (std::size_t i = edit.base_begin; i < edit.base_end && !edit.moves; ++i) {
      edit.moves = moved.contains(base[i]);
    }
    for (std::size_t i = edit.side_begin; i < edit.side_end && !edit.moves; ++i) {
      edit.moves = moved.contains(side[i]);
    }
  }
  return edits;
}

std::size_t CountOf(const Sequence& sequence, std::string_view key) {
  return static_cast<std::size_t>(std::count(sequence.begin(), sequence.end(), key));
}

// A moved element must come out as often as the sides settle it: moved against deleted, or
// moved to two places, it would come out once too often.
bool MovesSettle(const std::unordered_set<std::string_view>& moved, const Sequence& base,
                 const Sequence& ours, const Sequence& theirs, const Sequence& merged) {
  for (std::string_view key : moved) {
    const std::size_t in_base = CountOf(base, key), in_ours = CountOf(ours, key);
    const std::size_t in_theirs = CountOf(theirs, key);
    std::size_t settled = in_ours;
    if (in_ours == in_base) {
      settled = in_theirs;
    } else if (in_theirs != in_base && in_theirs != in_ours) {
      return false;
    }
    if (CountOf(merged, key) != settled) return false;
  }
  return true;
}

// True when the place of an insertion at `point` is not known beside `edit`: strictly inside
// the stretch it replaces, or at either end of it when it moves an element away (the place
// between the neighbours it had is gone).
bool InsertionCollides(std::size_t point, const Edit& edit) {
  if (edit.moves) return edit.base_begin <= point && point <= edit.base_end;
  return edit.base_begin < point && point < edit.base_end;
}

bool Collide(const Edit& a, const Edit& b) {
  const bool a_inserts = a.base_begin == a.base_end;
  const bool b_inserts = b.base_begin == b.base_end;
  if (a_inserts && b_inserts) return a.base_begin == b.base_begin;
  if (a_inserts) return InsertionCollides(a.base_begin, b);
  if (b_inserts) return InsertionCollides(b.base_begin, a);
  return std::max(a.base_begin, b.base_begin) < std::min(a.base_end, b.base_end);
}

// The edits that collide with each other, transitively: each group is replaced as one.
std::vector<std::vector<Edit>> CollidingGroups(std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    return std::pair(a.base_begin, a.base_end) < std::pair(b.base_begin, b.base_end);
  });
  std::vector<std::vector<Edit>> groups;
  std::vector<bool> taken(edits.size(), false);
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (taken[i]) continue;
    std::vector<Edit> group = {edits[i]};
    taken[i] = true;
    std::size_t group_end = edits[i].base_end;
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t j = i + 1; j < edits.size() && edits[j].base_begin <= group_end; ++j) {
        if (taken[j] || std::none_of(group.begin(), group.end(), [&](const Edit& member) {
              return Collide(member, edits[j]);
            })) {
          continue;
        }
        taken[j] = true;
        group.push_back(edits[j]);
        group_end = std::max(group_end, edits[j].base_end);
        grew = true;
      }
    }
    std::sort(group.begin(), group.end(), [](const Edit& a, const Edit& b) {
      return std::pair(a.base_begin, a.base_end) < std::pair(b.base_begin, b.base_end);
    });
    groups.push_back(std::move(group));
  }
  return groups;
}

// What one side holds in place of base [begin, end), given its edits there, as stretches of
// the base (what it kept) and of the side.
std::vector<TakenStretch> SideStretches(const std::vector<Edit>& group, int side,
                                        std::size_t begin, std::size_t end) {
  std::vector<TakenStretch> stretches;
  std::size_t at = begin;
  for (const Edit& edit : group) {
    if (edit.side != side) continue;
    if (edit.base_begin > at) stretches.push_back({0, at, edit.base_begin});
    if (edit.side_end > edit.side_begin) stretches.push_back({side, edit.side_begin, edit.side_end});
    at = edit.base_end;
  }
  if (end > at) stretches.push_back({0, at, end});
  return stretches;
}

// The keys of stretches; a base element is given as the side holds it, which is equal.
std::vector<std::string_view> KeysOf(const std::vector<TakenStretch>& stretches,
                                     const Sequence& base, const Sequence& side) {
  std::vector<std::string_view> keys;
  for (const TakenStretch& stretch : stretches) {
    const Sequence& from = stretch.version == 0 ? base : side;
    keys.insert(keys.end(), from.begin() + static_cast<std::ptrdiff_t>(stretch.begin),
                from.begin() + static_cast<std::ptrdiff_t>(stretch.end));
  }
  return keys;
}

}  // namespace

std::optional<std::vector<TakenStretch>> CombineEdits(const Sequence& base, const Sequence& ours,
                                                      const Sequence& theirs) {
  std::unordered_set<std::string_view> moved;
  std::vector<Edit> edits = EditsOf(base, ours, 1, moved);
  for (const Edit& edit : EditsOf(base, theirs, 2, moved)) edits.push_back(edit);
  std::vector<TakenStretch> merged;
  auto take = [&](const TakenStretch& stretch) {
    if (stretch.end == stretch.begin) return;
    if (!merged.empty() && merged.back().version == stretch.version &&
        merged.back().end == stretch.begin) {
      merged.back().end = stretch.end;
    } else {
      merged.push_back(stretch);
    }
  };
  std::size_t at = 0;
  for (const std::vector<Edit>& group : CollidingGroups(std::move(edits))) {
    std::size_t begin = group.front().base_begin, end = group.front().base_end;
    bool by_ours = false, by_theirs = false;
    for (const Edit& edit : group) {
      begin = std::min(begin, edit.base_begin);
      end = std::max(end, edit.base_end);
      (edit.side == 1 ? by_ours : by_theirs) = true;
    }
    if (begin < at) return std::nullopt;
    take({0, at, begin});
    const std::vector<TakenStretch> from_ours = SideStretches(group, 1, begin, end);
    if (by_theirs) {
      const std::vector<TakenStretch> from_theirs = SideStretches(group, 2, begin, end);
      if (by_ours && KeysOf(from_ours, base, ours) != KeysOf(from_theirs, base, theirs)) {
        return std::nullopt;
      }
      if (!by_ours) {
        for (const TakenStretch& stretch : from_theirs) take(stretch);
        at = end;
        continue;
      }
    }
    for (const TakenStretch& stretch : from_ours) take(stretch);
    at = end;
  }
  take({0, at, base.size()});
  if (!moved.empty()) {
    const Sequence* versions[] = {&base, &ours, &theirs};
    Sequence keys;
    for (const TakenStretch& stretch : merged) {
      const Sequence& from = *versions[stretch.version];
      keys.insert(keys.end(), from.begin() + static_cast<std::ptrdiff_t>(stretch.begin),
                  from.begin() + static_cast<std::ptrdiff_t>(stretch.end));
    }
    if (!MovesSettle(moved, base, ours, theirs, keys)) return std::nullopt;
  }
  return merged;
}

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

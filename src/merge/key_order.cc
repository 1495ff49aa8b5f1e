/*
 * Builds the merged order in two passes that share the `placed` set, so a key comes out once
 * however many versions hold it. The first merges the three sequences into chunks and takes the
 * kept keys from those in turn. The second goes through ours, theirs and base and slots in the
 * kept keys that the chunks left out.
 */
#include "merge/key_order.h"

#include <algorithm>
#include <unordered_set>

#include "formtree/sequence_merge.h"

namespace lintark {
namespace {

using Keys = std::vector<std::string>;

void AppendStretch(const Keys& keys, std::size_t begin, std::size_t end, Keys& out) {
  out.insert(out.end(), keys.begin() + static_cast<std::ptrdiff_t>(begin),
             keys.begin() + static_cast<std::ptrdiff_t>(end));
}

// Puts `key`, which `from` holds at `at`, after the nearest key before it there that `order`
// holds; at the front when there is none.
void InsertAfterPredecessor(const std::string& key, const Keys& from, std::size_t at,
                            Keys& order) {
  for (std::size_t i = at; i-- > 0;) {
    const auto found = std::find(order.begin(), order.end(), from[i]);
    if (found != order.end()) {
      order.insert(found + 1, key);
      return;
    }
  }
  order.insert(order.begin(), key);
}

}  // namespace

Keys MergeKeyOrder(const Keys& base, const Keys& ours, const Keys& theirs,
                   const std::function<bool(const std::string&)>& keep) {
  const SequenceKeys b(base.begin(), base.end());
  const SequenceKeys o(ours.begin(), ours.end());
  const SequenceKeys t(theirs.begin(), theirs.end());
  Keys candidates;
  for (const MergeChunk& chunk : MergeSequences(b, o, t)) {
    if (chunk.stable) {
      AppendStretch(base, chunk.base_begin, chunk.base_end, candidates);
      continue;
    }
    const ChunkOutcome outcome = ResolveChunk(chunk, b, o, t);
    // A conflict passes this test and the next one, so ours' keys and then theirs' are added;
    // repeats are dropped below.
    if (outcome != ChunkOutcome::kTheirs) {
      AppendStretch(ours, chunk.ours_begin, chunk.ours_end, candidates);
    }
    if (outcome != ChunkOutcome::kOurs) {
      AppendStretch(theirs, chunk.theirs_begin, chunk.theirs_end, candidates);
    }
  }
  Keys order;
  std::unordered_set<std::string> placed;
  for (const std::string& key : candidates) {
    if (keep(key) && placed.insert(key).second) order.push_back(key);
  }
  // With base and theirs A X B and ours A B, the chunks give A B; if `keep` wants X, it goes in
  // after A. Going forward keeps a run of dropped keys in order, as each finds the one before it
  // already placed.
  for (const Keys* from : {&ours, &theirs, &base}) {
    for (std::size_t i = 0; i < from->size(); ++i) {
      const std::string& key = (*from)[i];
      if (keep(key) && placed.insert(key).second) InsertAfterPredecessor(key, *from, i, order);
    }
  }
  return order;
}

}  // namespace lintark

#include "formtree/sequence_diff.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace lintark {
namespace {

// The edit search does about (old size + new size) × distance steps; past this budget the
// middle is taken as replaced whole.
constexpr std::size_t kSearchBudget = 50'000'000;
// Also bounds memory, as the rows are kept for the way back: distances 0 to 4096 take 4097 × 4097
// numbers of 8 bytes, about 134 MB.
constexpr std::size_t kLargestSearchedDistance = 4096;

// Compares by hash before text, so most unequal keys cost one integer comparison. It refers to the
// caller's vectors, which must outlive it.
class KeyedSequences {
 public:
  KeyedSequences(const std::vector<std::string_view>& old_keys,
                 const std::vector<std::string_view>& new_keys)
      : old_keys_(old_keys), new_keys_(new_keys) {
    old_hashes_.reserve(old_keys.size());
    new_hashes_.reserve(new_keys.size());
    for (std::string_view key : old_keys) old_hashes_.push_back(std::hash<std::string_view>{}(key));
    for (std::string_view key : new_keys) new_hashes_.push_back(std::hash<std::string_view>{}(key));
  }

  bool Equal(std::size_t old_index, std::size_t new_index) const {
    return old_hashes_[old_index] == new_hashes_[new_index] &&
           old_keys_[old_index] == new_keys_[new_index];
  }

 private:
  const std::vector<std::string_view>& old_keys_;
  const std::vector<std::string_view>& new_keys_;
  std::vector<std::size_t> old_hashes_;
  std::vector<std::size_t> new_hashes_;
};

// The greedy shortest-edit search over old[begin, old_end) and new[begin, new_end), which
// begin with a difference and end with one. Appends the kept pairs in order; false (and
// nothing appended) when the distance passes `limit`.
bool SearchShortestEdit(const KeyedSequences& keys, std::size_t old_begin, std::size_t old_end,
                        std::size_t new_begin, std::size_t new_end, std::size_t limit,
                        std::vector<KeptPair>& kept) {
  const auto n = static_cast<std::int64_t>(old_end - old_begin);
  const auto m = static_cast<std::int64_t>(new_end - new_begin);
  const auto max = static_cast<std::int64_t>(limit);
  // frontier[d][k + d]: the furthest old position on diagonal k after d edits.
  std::vector<std::vector<std::int64_t>> frontier;
  auto slide = [&](std::int64_t x, std::int64_t y) {
    while (x < n && y < m &&
           keys.Equal(old_begin + static_cast<std::size_t>(x), new_begin + static_cast<std::size_t>(y))) {
      ++x;
      ++y;
    }
    return x;
  };
  std::int64_t found = -1;
  for (std::int64_t d = 0; d <= max && found < 0; ++d) {
    std::vector<std::int64_t> row(static_cast<std::size_t>(2 * d + 1));
    for (std::int64_t k = -d; k <= d; k += 2) {
      std::int64_t x = 0;
      if (d > 0) {
        const std::vector<std::int64_t>& before = frontier.back();
        auto at = [&](std::int64_t diagonal) { return before[static_cast<std::size_t>(diagonal + d - 1)]; };
        // Diagonal k is old position minus new position. Coming from k + 1 inserts a new element
        // and leaves x alone; coming from k - 1 deletes an old one and adds 1 to x. The neighbour
        // that got further wins, and a tie takes the deletion. The edge diagonals have one
        // neighbour each.
        x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      }
      x = slide(x, x - k);
      row[static_cast<std::size_t>(k + d)] = x;
      if (x >= n && x - k >= m) found = d;
    }
    frontier.push_back(std::move(row));
  }
  if (found < 0) return false;

  std::vector<KeptPair> backwards;
  std::int64_t x = n;
  std::int64_t y = m;
  // Repeats the forward choice at each distance, so the condition for `from_k` must match the one
  // above exactly. For old [a, b] and new [b, c], the last edit goes back from (2, 2) to (2, 1);
  // the one before has step_x = 1, so the walk from x = 2 records the pair (1, 0) and reaches (0,
  // 0).
  for (std::int64_t d = found; d > 0; --d) {
    const std::vector<std::int64_t>& before = frontier[static_cast<std::size_t>(d - 1)];
    auto at = [&](std::int64_t diagonal) { return before[static_cast<std::size_t>(diagonal + d - 1)]; };
    const std::int64_t k = x - y;
    const std::int64_t from_k = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
    const std::int64_t from_x = at(from_k);
    const std::int64_t from_y = from_x - from_k;
    const std::int64_t step_x = from_k == k + 1 ? from_x : from_x + 1;  // after the edit
    while (x > step_x) {
      --x;
      --y;
      backwards.emplace_back(old_begin + static_cast<std::size_t>(x), new_begin + static_cast<std::size_t>(y));
    }
    x = from_x;
    y = from_y;
  }
  while (x > 0 && y > 0) {
    --x;
    --y;
    backwards.emplace_back(old_begin + static_cast<std::size_t>(x), new_begin + static_cast<std::size_t>(y));
  }
  // The pairs were collected from the end, so they are appended in reverse.
  kept.insert(kept.end(), backwards.rbegin(), backwards.rend());
  return true;
}

}  // namespace

std::vector<KeptPair> CommonSubsequence(const std::vector<std::string_view>& old_keys,
                                        const std::vector<std::string_view>& new_keys) {
  const KeyedSequences keys(old_keys, new_keys);
  std::vector<KeptPair> kept;
  std::size_t start = 0;
  while (start < old_keys.size() && start < new_keys.size() && keys.Equal(start, start)) {
    kept.emplace_back(start, start);
    ++start;
  }
  std::size_t old_end = old_keys.size();
  std::size_t new_end = new_keys.size();
  while (old_end > start && new_end > start && keys.Equal(old_end - 1, new_end - 1)) {
    --old_end;
    --new_end;
  }
  if (old_end > start && new_end > start) {
    const std::size_t size = (old_end - start) + (new_end - start);
    // No script needs more than `size` edits, so that limit always suffices. A middle of 4,000
    // elements may use all 4,000; one of 100,000 stops after 500, and very large ones still get
    // 16.
    const std::size_t limit =
        std::min({size, kLargestSearchedDistance, std::max<std::size_t>(16, kSearchBudget / size)});
    // The result can be ignored: on failure nothing was appended, which already means that the
    // middle has no kept pairs.
    SearchShortestEdit(keys, start, old_end, start, new_end, limit, kept);
  }
  // The common end goes in after the middle to keep the pairs increasing.
  for (std::size_t i = 0; old_end + i < old_keys.size(); ++i) {
    kept.emplace_back(old_end + i, new_end + i);
  }
  return kept;
}

std::vector<std::size_t> LongestIncreasingSubsequence(const std::vector<std::size_t>& values) {
  // tails[l]: the index of the smallest value that ends an increasing run of length l + 1.
  std::vector<std::size_t> tails;
  std::vector<std::size_t> previous(values.size());
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Finding the first tail not below the value makes the run strict: an equal value replaces a
    // tail instead of extending the run.
    const auto place = std::lower_bound(tails.begin(), tails.end(), values[i],
                                        [&](std::size_t tail, std::size_t value) {
                                          return values[tail] < value;
                                        });
    // Read before the push_back below, which can invalidate `place`. For values 2, 0, 1 the links
    // give the indexes 1 and 2.
    previous[i] = place == tails.begin() ? kNone : *(place - 1);
    if (place == tails.end()) {
      tails.push_back(i);
    } else {
      *place = i;
    }
  }
  std::vector<std::size_t> run;
  for (std::size_t i = tails.empty() ? kNone : tails.back(); i != kNone; i = previous[i]) {
    run.push_back(i);
  }
  std::reverse(run.begin(), run.end());
  return run;
}

namespace {

// For each value, the length of the longest strictly increasing run that ends with it.
std::vector<std::size_t> RunLengthsEndingAt(const std::vector<std::int64_t>& values) {
  std::vector<std::int64_t> tails;  // tails[l]: the smallest value ending a run of length l + 1
  std::vector<std::size_t> lengths(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto place = std::lower_bound(tails.begin(), tails.end(), values[i]);
    lengths[i] = static_cast<std::size_t>(place - tails.begin()) + 1;
    if (place == tails.end()) {
      tails.push_back(values[i]);
    } else {
      *place = values[i];
    }
  }
  return lengths;
}

}  // namespace

std::vector<bool> InEveryLongestIncreasingSubsequence(const std::vector<std::size_t>& values) {
  std::vector<std::int64_t> forward(values.begin(), values.end());
  std::vector<std::int64_t> backward;
  for (std::size_t i = values.size(); i-- > 0;) backward.push_back(-static_cast<std::int64_t>(values[i]));
  const std::vector<std::size_t> ending = RunLengthsEndingAt(forward);
  const std::vector<std::size_t> from_back = RunLengthsEndingAt(backward);
  std::size_t longest = 0;
  for (std::size_t length : ending) longest = std::max(longest, length);
  // A value is in some longest run when the runs ending and starting with it make one; in
  // every one when no other value in some longest run stands at its place in the run.
  std::vector<bool> in_some(values.size());
  std::vector<std::size_t> at_place(longest + 1, 0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    in_some[i] = ending[i] + from_back[values.size() - 1 - i] - 1 == longest;
    if (in_some[i]) ++at_place[ending[i]];
  }
  std::vector<bool> in_every(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) in_every[i] = in_some[i] && at_place[ending[i]] == 1;
  return in_every;
}

}  // namespace lintark

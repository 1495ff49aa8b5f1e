// Which elements two sequences share, in order: the change list reports the rest of the old
// sequence as deleted and the rest of the new one as inserted. Elements are compared by a key
// each; the sequences are string-list lines, collection items and the children of an object.
#ifndef LINTARK_FORMTREE_SEQUENCE_DIFF_H_
#define LINTARK_FORMTREE_SEQUENCE_DIFF_H_

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace lintark {

/// One element kept: its index in the old sequence and in the new one.
using KeptPair = std::pair<std::size_t, std::size_t>;

/// The pairs of a longest common subsequence of the keys, in increasing order. A common start
/// and end are kept first; when the middle takes more edits than can be searched in time
/// proportional to (sizes × a few thousand), a shortest script is not searched for and the
/// rest of the middle counts as deleted and inserted.
std::vector<KeptPair> CommonSubsequence(const std::vector<std::string_view>& old_keys,
                                        const std::vector<std::string_view>& new_keys);

/// The indexes into `values` of one longest strictly increasing subsequence, in order.
std::vector<std::size_t> LongestIncreasingSubsequence(const std::vector<std::size_t>& values);

/// For each of `values`, true when every longest strictly increasing subsequence holds it:
/// of a sequence's elements, those that kept their order whichever of several equally long
/// orders is taken (of two swapped, neither).
std::vector<bool> InEveryLongestIncreasingSubsequence(const std::vector<std::size_t>& values);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_SEQUENCE_DIFF_H_

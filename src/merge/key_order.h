// The order of a merged sequence of named things (an object's properties or children): the
// sequences of keys of base, ours and theirs merged as diff3 merges lines, where a stretch that
// both sides changed keeps ours first, then theirs.
#ifndef LINTARK_MERGE_KEY_ORDER_H_
#define LINTARK_MERGE_KEY_ORDER_H_

#include <functional>
#include <string>
#include <vector>

namespace lintark {

/// The keys of base, ours and theirs (each unique within its sequence) in merged order, each
/// once; `keep` says which keys the merged sequence holds. A kept key that the merge of the
/// orders dropped comes right after the nearest key before it, in a sequence that has it,
/// that the merged order holds.
std::vector<std::string> MergeKeyOrder(const std::vector<std::string>& base,
                                       const std::vector<std::string>& ours,
                                       const std::vector<std::string>& theirs,
                                       const std::function<bool(const std::string&)>& keep);

}  // namespace lintark

#endif  // LINTARK_MERGE_KEY_ORDER_H_

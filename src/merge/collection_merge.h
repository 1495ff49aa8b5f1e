// The three-way merge of a collection that both sides changed. Items have no names: each side's
// items are paired with the base's by their content (an item left as it was, or moved, by its
// whole content; an edited one by most of its properties, among the items between the same
// unchanged neighbours), so that an insertion, a deletion or a move on one side and an edit on
// the other land on the right item. The order of the items then merges as a sequence, and each
// item both sides kept merges as an object's properties do. Order values ("item [3]") that
// number the items by their place are numbered again by the merged places, as the designer
// writes them; others stay with their items.
#ifndef LINTARK_MERGE_COLLECTION_MERGE_H_
#define LINTARK_MERGE_COLLECTION_MERGE_H_

#include <optional>

#include "formtree/form_tree.h"
#include "merge/property_merge.h"

namespace lintark {

/// The merged collection, or nullopt when the two sides' changes collide: one item changed
/// differently, changed against deleted, moved against deleted or to two places, two
/// insertions at one place, or an item whose edit cannot be told from a deletion and an
/// insertion where the other side changed it. Of items alike, `primary` side's are taken.
std::optional<Value> MergeCollections(const Value& base, const Value& ours, const Value& theirs,
                                      MergeSide primary);

}  // namespace lintark

#endif  // LINTARK_MERGE_COLLECTION_MERGE_H_

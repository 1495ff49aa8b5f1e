// The three-way merge of form trees. The objects of each side are paired with the base's by
// the one matcher (formtree/object_matching.h): a component stays itself when it moves, when
// its name changes letter case, and when it is renamed where that is sure; what a side added
// meets what the other added under the same name. Properties merge one by one, children as an
// ordered sequence in which each side's reorders, insertions and moves keep their place among
// the neighbours that stayed. A change on one side is taken, alike changes on both sides once,
// and different changes of one thing are a conflict of that thing alone: two unlike components
// added under one name, a deletion against any change below or among the siblings, two moves
// of one component to two places, moves that would put components inside one another. After
// merging, every object hangs from the root; a name used twice in the form and a reference
// that the merge left naming no component are conflicts too. Each side of every conflict,
// kept alone, gives a form whose components are each there once.
#ifndef LINTARK_MERGE_TREE_MERGE_H_
#define LINTARK_MERGE_TREE_MERGE_H_

#include "formtree/form_tree.h"
#include "merge/merged_form.h"

namespace lintark {

/// Merges what ours and theirs changed against `base`; a null base stands for no form at all
/// (both sides added the form). The result is stored as ours is, unless theirs changed the
/// storage kind against the base and ours did not; the resource header and line end come
/// from the side whose storage kind it takes.
MergedForm MergeFormTrees(const FormTree* base, const FormTree& ours, const FormTree& theirs);

}  // namespace lintark

#endif  // LINTARK_MERGE_TREE_MERGE_H_

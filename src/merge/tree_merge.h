// The three-way merge of form trees. Objects are matched by name across the whole form (so an
// object moved to another parent stays itself), by position among their unnamed siblings, and a
// renamed object by its unchanged properties; properties merge one by one, children as an
// ordered sequence. A change on one side is taken, alike changes on both sides once, and
// different changes of one thing are a conflict of that thing alone. After merging, a name used
// twice in the form and a reference to a component the merge removed are conflicts too.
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

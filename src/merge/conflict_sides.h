// Settling every conflict of a merged form by one rule, as `git merge-file --ours`, `--theirs`
// and `--union` settle a conflicting stretch of lines: the merge's clean changes stay, and in
// the place of each conflict stands what ours has there, what theirs has, or both.
#ifndef LINTARK_MERGE_CONFLICT_SIDES_H_
#define LINTARK_MERGE_CONFLICT_SIDES_H_

#include "formtree/form_tree.h"
#include "merge/merged_form.h"

namespace lintark {

/// Which side a conflict is settled to.
enum class ConflictSide {
  kOurs,
  kTheirs,
  /// Both sides where both can stand: the objects of both (theirs after ours, those whose
  /// names the form does not hold already), a string list's lines and a collection's items of
  /// both (ours' before theirs' where they conflict); a property of one value that both sides
  /// hold keeps ours' value, since one value cannot hold two.
  kUnion,
};

/// The merged form as a form tree, each conflict settled to `side`. A property or object that
/// comes out as one side holds it keeps that side's node as it is, stored form and source
/// lines included.
FormTree SettledFormTree(const MergedForm& merged, ConflictSide side);

}  // namespace lintark

#endif  // LINTARK_MERGE_CONFLICT_SIDES_H_

// The text form of a merged form, conflicts included: every node that merged is written as a
// text form has it (a node read from a text form with its own lines), and each conflict stands
// between git-style markers around whole property lines or whole objects, so that keeping ours,
// theirs or both leaves a text form that reads.
#ifndef LINTARK_MERGE_MERGE_TEXT_WRITER_H_
#define LINTARK_MERGE_MERGE_TEXT_WRITER_H_

#include <string>

#include "merge/merged_form.h"

namespace lintark {

/// The markers' width and the labels after them, as `git merge-file` writes them.
struct ConflictMarkers {
  int size = 7;
  std::string ours = "ours";
  std::string base = "base";
  std::string theirs = "theirs";
};

/// The merged form as a text form, in the merged form's line end, with each conflict as
/// "<<<<<<< ours", ours' lines, "||||||| base", the base's, "=======", theirs', ">>>>>>> theirs".
std::string MergedFormText(const MergedForm& merged, const ConflictMarkers& markers);

}  // namespace lintark

#endif  // LINTARK_MERGE_MERGE_TEXT_WRITER_H_

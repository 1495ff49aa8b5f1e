// The result of a three-way merge of form trees: a form tree in which a property, or a whole
// object, may be a conflict that holds what ours, the base and theirs have in its place. A
// merge without conflicts becomes an ordinary FormTree again.
#ifndef LINTARK_MERGE_MERGED_FORM_H_
#define LINTARK_MERGE_MERGED_FORM_H_

#include <optional>
#include <string>
#include <vector>

#include "formtree/form_tree.h"

namespace lintark {

/// One conflict as the user is told of it: the place ("Form1.Panel1.OKBtn.Caption") and what
/// happened there ("changed on both sides").
struct MergeConflict {
  std::string place;
  std::string description;
};

/// What the three versions hold in the place of one conflict; an empty side holds nothing
/// there (a deletion, or no such node before it was added).
template <typename Node>
struct Alternatives {
  MergeConflict reason;
  std::vector<Node> ours;
  std::vector<Node> base;
  std::vector<Node> theirs;
};

/// A property of the merged form, or a conflict in its place.
struct MergedProperty {
  Property property;  // when there is no conflict
  std::optional<Alternatives<Property>> conflict;
};

struct MergedChild;

/// An object of the merged form: its heading (the Object's properties and children stay
/// empty), its properties and its children.
struct MergedObject {
  Object heading;
  std::vector<MergedProperty> properties;
  std::vector<MergedChild> children;
};

/// An object of the merged form, or a conflict in its place.
struct MergedChild {
  MergedObject object;  // when there is no conflict
  std::optional<Alternatives<Object>> conflict;
};

/// The whole merged form, with the storage kind and resource header it is to be written with.
struct MergedForm {
  StorageKind storage = StorageKind::kBinary;
  std::string resource_header;
  std::string line_end = "\r\n";
  /// What follows the root's end in the side the storage kind is taken from.
  std::string trailing;
  MergedChild root;
  /// Every conflict, in the order of the form.
  std::vector<MergeConflict> conflicts;
};

/// The conflicts of a merged object and all below it, in the order of the form.
void CollectConflicts(const MergedChild& child, std::vector<MergeConflict>& conflicts);

/// The merged form as a form tree; only for a merge without conflicts (a conflict's place is
/// left out). The second form takes the nodes over instead of copying them.
FormTree MergedFormTree(const MergedForm& merged);
FormTree MergedFormTree(MergedForm&& merged);

/// The object of a merged object without conflicts (those are left out).
Object MergedObjectTree(const MergedObject& merged);

}  // namespace lintark

#endif  // LINTARK_MERGE_MERGED_FORM_H_

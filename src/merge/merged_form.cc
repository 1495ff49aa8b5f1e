/*
 * Turns a merged form back into an ordinary form tree, by copy or by move, and lists its
 * conflicts. The walks are recursive and take an object's properties before its children. Where a
 * conflict stands, the conversion to a tree leaves the place out, while the collection records its
 * reason.
 */
#include "merge/merged_form.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace lintark {

Object MergedObjectTree(const MergedObject& merged) {
  Object object = merged.heading;
  // Properties and children come from the merged lists alone, so whatever the heading carries of
  // them is dropped.
  object.properties.clear();
  object.children.clear();
  for (const MergedProperty& property : merged.properties) {
    if (!property.conflict) object.properties.push_back(property.property);
  }
  for (const MergedChild& child : merged.children) {
    if (!child.conflict) object.children.push_back(MergedObjectTree(child.object));
  }
  return object;
}

namespace {

Object TakeMergedObject(MergedObject&& merged) {
  Object object = std::move(merged.heading);
  object.properties.clear();
  object.children.clear();
  object.properties.reserve(merged.properties.size());
  for (MergedProperty& property : merged.properties) {
    if (!property.conflict) object.properties.push_back(std::move(property.property));
  }
  // Destroys the moved-out properties, and any conflict's alternatives with them, before the
  // recursion into the children.
  merged.properties = {};
  object.children.reserve(merged.children.size());
  for (MergedChild& child : merged.children) {
    if (!child.conflict) object.children.push_back(TakeMergedObject(std::move(child.object)));
  }
  merged.children = {};
  return object;
}

// True when neither the child nor anything below it is a conflict, with no property
// conflict either: what a form tree to be written may hold.
[[maybe_unused]] bool HoldsNoConflict(const MergedChild& child) {
  if (child.conflict) return false;
  for (const MergedProperty& property : child.object.properties) {
    if (property.conflict) return false;
  }
  return std::all_of(child.object.children.begin(), child.object.children.end(), HoldsNoConflict);
}

}  // namespace

void CollectConflicts(const MergedChild& child, std::vector<MergeConflict>& conflicts) {
  // A conflict in place of an object counts once, with nothing below it to look into. Reasons are
  // appended, so entries already in `conflicts` stay.
  if (child.conflict) {
    conflicts.push_back(child.conflict->reason);
    return;
  }
  for (const MergedProperty& property : child.object.properties) {
    if (property.conflict) conflicts.push_back(property.conflict->reason);
  }
  for (const MergedChild& grandchild : child.object.children) {
    CollectConflicts(grandchild, conflicts);
  }
}

FormTree MergedFormTree(const MergedForm& merged) {
  // Checks the recorded list and the tree itself. With NDEBUG defined the check is gone, and a
  // conflict would be left out of the tree without notice.
  assert(merged.conflicts.empty() && HoldsNoConflict(merged.root));
  FormTree tree;
  tree.storage = merged.storage;
  tree.resource_header = merged.resource_header;
  tree.line_end = merged.line_end;
  tree.trailing = merged.trailing;
  // The nodes view these buffers, so the tree shares their ownership to stay valid once `merged`
  // is gone.
  tree.buffers = merged.buffers;
  tree.root = MergedObjectTree(merged.root.object);
  return tree;
}

FormTree MergedFormTree(MergedForm&& merged) {
  assert(merged.conflicts.empty() && HoldsNoConflict(merged.root));
  FormTree tree;
  tree.storage = merged.storage;
  tree.resource_header = std::move(merged.resource_header);
  tree.line_end = std::move(merged.line_end);
  tree.trailing = std::move(merged.trailing);
  // Moving the vector leaves the strings where they are, so the nodes' views into them still hold.
  tree.buffers = std::move(merged.buffers);
  tree.root = TakeMergedObject(std::move(merged.root.object));
  return tree;
}

}  // namespace lintark

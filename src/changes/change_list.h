// The change list: what changed between two versions of a form, in the form's own words. Each
// change names a component by its object path ("Form1.Panel1.OKBtn") and, for a value, the
// property ("Caption", "Lines.Strings[3]", "Columns[2].Width"). Components are matched by
// their place and name, then by name alone (a move), then by class and content (a rename);
// lists, collections and children are compared as sequences, so one line inserted or one
// component moved is one change, not a shift of all that follows. The time taken grows with
// the size of the two forms.
#ifndef LINTARK_CHANGES_CHANGE_LIST_H_
#define LINTARK_CHANGES_CHANGE_LIST_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formtree/form_tree.h"

namespace lintark {

enum class ChangeKind {
  kComponentAdded,    // new_text: the class; new_parent, new_position: where
  kComponentDeleted,  // old_text: the class; old_parent, old_position: where it was
  kComponentRenamed,  // old_text, new_text: the names
  kClassChanged,      // old_text, new_text: the classes
  kHeadingChanged,    // old_text, new_text: "object", "inherited [2]", "inline"
  kComponentMoved,    // old_parent, old_position to new_parent, new_position
  kPropertyAdded,     // new_text: the value
  kPropertyDeleted,   // old_text: the value
  kPropertyChanged,   // old_text, new_text: the values, or the changed parts (`offset`)
  kLineInserted,      // property "Lines.Strings[3]": new_text, the line at index 3 of the new list
  kLineDeleted,       // property "Lines.Strings[3]": old_text, the line at index 3 of the old list
  kItemAdded,         // property "Columns[2]": new_text, the item at index 2 of the new collection
  kItemDeleted,       // property "Columns[2]": old_text, the item at index 2 of the old collection
};

/// The word of a kind: "component-added", "property-changed", "line-inserted", …
std::string_view ChangeKindName(ChangeKind kind);

/// One change. Values are written on one line (see OneLineValue): binary data by its size.
struct Change {
  ChangeKind kind = ChangeKind::kPropertyChanged;
  /// The component's object path: in the new form, in the old one for a deletion.
  std::string path;
  /// The component's object path in the old form, when it has one (all but an addition).
  std::string old_path;
  /// The property the change is in; empty for a change of the component itself.
  std::string property;
  std::string old_text;
  std::string new_text;
  /// For a long string: the characters before the first difference; old_text and new_text are
  /// then the changed parts with a little context.
  std::optional<std::size_t> offset;
  /// The component's parent paths (empty for the root) and its positions among its siblings,
  /// counted from 0, in the old and the new form; -1 where the form does not hold it.
  std::string old_parent;
  std::string new_parent;
  std::int32_t old_position = -1;
  std::int32_t new_position = -1;
  /// The component in each tree (null where it has none), for callers that look further,
  /// such as at the old place of a moved component. They point into the trees given.
  const Object* old_object = nullptr;
  const Object* new_object = nullptr;
};

/// The changes that make `old_form` into `new_form`, in form order: a component's own changes
/// and those of its properties before its deleted children, then its children in order. A
/// null form is one that does not exist: every component of the other one is added (or
/// deleted), each once. Equal forms give no change; a binary form and its own text form are
/// equal. The changes point into both trees, which must outlive them.
std::vector<Change> ListChanges(const FormTree* old_form, const FormTree* new_form);

/// ListChanges of two forms that both exist.
inline std::vector<Change> ListChanges(const FormTree& old_form, const FormTree& new_form) {
  return ListChanges(&old_form, &new_form);
}

}  // namespace lintark

#endif  // LINTARK_CHANGES_CHANGE_LIST_H_

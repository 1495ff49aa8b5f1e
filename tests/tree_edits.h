// Random edit scripts on form trees, for the property tests of the merge and the change list:
// each edit is drawn at a random place of a tree, applied to it, and recorded with what it did
// and where, so that it can be replayed on another copy of the tree. Two scripts can be drawn
// that touch disjoint places (a merge of them is clean and equals both applied) or that collide
// at one place (a merge reports a conflict there).
//
// Objects are named by their path of names from the root ("Form1.Panel1.OKBtn"); only objects
// whose path names them alone are edited. Values made by an edit have a binary and a text that
// agree (they are read through the text reader), and every node an edit changes loses its
// source, so that a text form is written again in the writer's notation there only.
#ifndef LINTARK_TESTS_TREE_EDITS_H_
#define LINTARK_TESTS_TREE_EDITS_H_

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "formtree/form_tree.h"

namespace lintark {

enum class EditKind {
  kPropertyChanged,
  kPropertyAdded,
  kPropertyDeleted,
  kComponentAdded,
  kComponentDeleted,
  kComponentMoved,
  kComponentRenamed,
  kComponentReordered,
  kComponentRenamedAndEdited,
  kReferenceItemAdded,
  kListLinesInserted,
  kListLinesDeleted,
  kItemAdded,
  kItemDeleted,
  kItemChanged,
  kItemsSwapped,
  kBinaryChanged,
};

/// Every kind, in the order above.
inline constexpr EditKind kEveryEditKind[] = {
    EditKind::kPropertyChanged,   EditKind::kPropertyAdded,     EditKind::kPropertyDeleted,
    EditKind::kComponentAdded,    EditKind::kComponentDeleted,  EditKind::kComponentMoved,
    EditKind::kComponentRenamed,  EditKind::kComponentReordered,
    EditKind::kComponentRenamedAndEdited, EditKind::kReferenceItemAdded,
    EditKind::kListLinesInserted, EditKind::kListLinesDeleted,
    EditKind::kItemAdded,         EditKind::kItemDeleted,       EditKind::kItemChanged,
    EditKind::kItemsSwapped,      EditKind::kBinaryChanged,
};

/// One edit, as drawn: enough to replay it and to say what changed.
struct Edit {
  EditKind kind = EditKind::kPropertyChanged;
  /// The object edited (for a component added: its parent; moved, reordered, renamed: its
  /// path before).
  std::string path;
  /// The property edited, for property, list, item and binary edits, and the one a rename
  /// with an edit changes.
  std::string property;
  /// kPropertyAdded: the property the new one follows ("" for the first place).
  std::string after;
  /// kComponentMoved, kComponentReordered: the new parent's path (for a reorder, the parent
  /// it has); kComponentRenamed, kComponentRenamedAndEdited: the new name;
  /// kReferenceItemAdded: the path of the component the new item names.
  std::string target;
  /// kComponentAdded and kComponentMoved: the child's index in its (new) parent. List and item
  /// edits: the index of the first line or of the item.
  int index = 0;
  /// kListLinesDeleted: how many lines; kItemsSwapped: how far behind the first item the
  /// second stands.
  int count = 0;
  /// The value before and after, as texts (property, item and binary edits; "" where none).
  std::string old_text;
  std::string new_text;
  /// The value set or added (property, binary and item-property edits), the lines inserted,
  /// the item added, the component added.
  Value value;
  std::vector<Value> lines;
  CollectionItem item;
  Object component;
  /// kItemChanged: the property of the item that changed.
  std::string item_property;
};

/// One line saying what and where, e.g. "property changed Form1.Panel1.OKBtn.Caption".
std::string Describe(const Edit& edit);

/// The object at `path` in `root`, or null.
Object* FindObject(Object& root, const std::string& path);

/// Replays `edit` on `tree`; false, with the tree unchanged, when its place is not there.
bool ApplyEdit(FormTree& tree, const Edit& edit);

/// True when two edits touch overlapping places: the same property, the children of the same
/// object, the same new name, or an object that the other deletes, moves or renames (or one
/// inside it).
bool EditsCollide(const Edit& a, const Edit& b);

/// Draws edits from a seeded generator.
class TreeEditor {
 public:
  /// `tag` goes into the names and values the editor makes, so that two editors never make the
  /// same ones.
  TreeEditor(std::uint64_t seed, std::string tag);

  /// Draws an edit of `kind` that collides with none of `avoid`, applies it to `tree` and
  /// returns it; nothing when the tree has no place for one.
  std::optional<Edit> Draw(FormTree& tree, EditKind kind, const std::vector<Edit>& avoid = {});
  /// Draws and applies up to `count` edits of random kinds (of `kinds`, or of every kind),
  /// none colliding with `avoid` or needing a place an earlier one changed.
  std::vector<Edit> DrawScript(FormTree& tree, int count, const std::vector<Edit>& avoid = {},
                               const std::vector<EditKind>& kinds = {});
  /// Changes the atom property `property` of the object at `path` to a value of this editor's
  /// own, whose text is not `unlike`, and returns the edit; nothing when there is no such
  /// property.
  std::optional<Edit> Change(FormTree& tree, const std::string& path, const std::string& property,
                             const std::string& unlike = "");

 private:
  std::optional<Edit> Propose(FormTree& tree, EditKind kind);
  std::string NewName();
  Value NewValueLike(const std::string& old_text);
  std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

  std::mt19937_64 random_;
  std::string tag_;
  int made_ = 0;
};

/// Two scripts drawn on copies of one base tree, and (for independent scripts) the base with
/// both applied.
struct ScriptPair {
  FormTree ours;
  FormTree theirs;
  FormTree both;
  std::vector<Edit> ours_edits;
  std::vector<Edit> theirs_edits;
  /// For colliding scripts: the place of the collision (an object path, and a property when
  /// the collision is on one).
  std::string conflict_path;
  std::string conflict_property;
};

/// Two scripts of up to `count` edits each (of `kinds`, or of every kind) that touch disjoint
/// places of `base`.
ScriptPair DrawIndependentScripts(const FormTree& base, int count, std::uint64_t seed,
                                  const std::vector<EditKind>& kinds = {});

/// Two scripts whose first edits collide at one place of `base` (a property changed on both
/// sides to different values, or changed against deleted, a component deleted against a
/// change of its property or a reorder among its siblings, two unlike components added under
/// one name, two components moved each into the other, or a component deleted against an
/// item added that names it); the rest are independent. The kind of collision turns with
/// `seed`. Nothing when `base` has no place to collide on.
std::optional<ScriptPair> DrawCollidingScripts(const FormTree& base, int count, std::uint64_t seed);

}  // namespace lintark

#endif  // LINTARK_TESTS_TREE_EDITS_H_

// Which object is which: the one rule by which the merge, the change list and the check tell
// components apart. Component names compare without regard to the letter case of A to Z, as
// the designer compares them; an object is named in a message by its object path
// ("Form1.Panel1.OKBtn"), where an object without a name stands as its class in parentheses
// ("Form1.MainMenu1.(TMenuItem)"). Two versions of a form are paired object by object by
// MatchObjects.
#ifndef LINTARK_FORMTREE_OBJECT_MATCHING_H_
#define LINTARK_FORMTREE_OBJECT_MATCHING_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "formtree/form_tree.h"

namespace lintark {

/// The key a component name is compared by: two names are one when their keys are equal.
std::string NameKey(std::string_view name);

/// Adds the name keys of `object` and of every object below it to `names`.
void CollectNameKeys(const Object& object, std::unordered_set<std::string>& names);

/// The step of `object` in an object path: its name, or "(TClass)" for one without a name.
std::string PathStep(const Object& object);

/// The object path of `object` as a child of the object at `parent_path`; the step alone for
/// the root (an empty `parent_path`).
std::string ChildPath(std::string_view parent_path, const Object& object);

/// No object: the parent of the root, or the partner of an object that has none.
inline constexpr std::int32_t kNoObject = -1;

/// One object of a tree, with its place in it.
struct FlatObject {
  const Object* object = nullptr;
  std::int32_t parent = kNoObject;
  /// Its place among its parent's children, counted from 0; kNoObject for the root.
  std::int32_t position = kNoObject;
  std::int32_t depth = 0;  // the root's is 0
  std::vector<std::int32_t> children;
};

/// The objects of a tree in form order, each before its children, so that two trees can be
/// paired object by object through their indexes. The objects point into the tree, which must
/// outlive it.
class FlatTree {
 public:
  /// The objects of the tree below `root`; none for a null root.
  explicit FlatTree(const Object* root);

  bool empty() const { return objects_.empty(); }
  std::int32_t size() const { return static_cast<std::int32_t>(objects_.size()); }
  const FlatObject& operator[](std::int32_t index) const {
    return objects_[static_cast<std::size_t>(index)];
  }
  /// The object's path (ChildPath from the root down), made when asked for: most objects of
  /// a large form are never named.
  std::string Path(std::int32_t index) const;
  /// The path of the object's parent; empty for the root.
  std::string ParentPath(std::int32_t index) const;

 private:
  std::int32_t Add(const Object& object, std::int32_t parent, std::int32_t position);

  std::vector<FlatObject> objects_;
};

/// Which object of one tree is which of another: the partner of each object by its index,
/// kNoObject where it has none. Each object has at most one partner, and partners are mutual.
struct ObjectPairs {
  std::vector<std::int32_t> new_of_old;
  std::vector<std::int32_t> old_of_new;
};

/// Pairs the objects of an old and a new version of a form:
///  1. the roots;
///  2. a component whose name each version holds once, wherever it stands (a move);
///  3. below two partners, their children without a partner: those of one name in order;
///     those without a name alike (class and properties) along a longest common subsequence,
///     and between two of those, the rest of one class in order;
///  4. an object whose name, class and properties no other object without a partner has, in
///     either version (a move of a component whose name the form holds more than once, or of
///     one without a name);
///  5. a rename: below two partners, a child without a partner of the same class that stands
///     between the same partnered siblings, with more than half of its properties (name and
///     value) and children the same, when each of the two is the other's one best match,
///     without a tie. Where that is unsure, the two stay apart: a deletion and an addition.
/// Steps 3 to 5 repeat while they pair more, so that the children of a renamed object pair too.
ObjectPairs MatchObjects(const FlatTree& old_tree, const FlatTree& new_tree);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_OBJECT_MATCHING_H_

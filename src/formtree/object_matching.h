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
#include <vector>

#include "formtree/form_tree.h"

namespace lintark {

/// The key a component name is compared by: two names are one when their keys are equal.
std::string NameKey(std::string_view name);

/// The step of `object` in an object path: its name, or "(TClass)" for one without a name.
std::string PathStep(const Object& object);

/// The object path of `object` as a child of the object at `parent_path`; the step alone for
/// the root (an empty `parent_path`).
std::string ChildPath(std::string_view parent_path, const Object& object);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_OBJECT_MATCHING_H_

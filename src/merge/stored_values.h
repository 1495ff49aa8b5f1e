// Giving a form read from text the stored bytes of the versions it was made from. A text form
// cannot hold every bit of a binary one (a float with more bits than its text shows, an
// integral float, an empty wide string), so a form written from a person's text would change
// values nobody touched. Each value of the text that reads as a version has it in the same
// place takes that version's stored value instead.
#ifndef LINTARK_FORMTREE_STORED_VALUES_H_
#define LINTARK_FORMTREE_STORED_VALUES_H_

#include <span>

#include "formtree/form_tree.h"

namespace lintark {

/// Gives `tree` (read from a text form) the stored values of `versions` (null entries are left
/// out; earlier ones are preferred), to be written as a form of storage `kind`. Objects are
/// the same when their names are (in any letter case; an unnamed one by its parent, class and
/// place among its unnamed siblings of that class); a property, a list element or a
/// collection item is the same when its name and text are. For a binary form a value takes the
/// version's bytes and an object the version's heading bytes; for a text form a property takes
/// the version's source lines when that version is a text form and the object stands as deep
/// there.
void KeepStoredValues(FormTree& tree, std::span<const FormTree* const> versions,
                      StorageKind kind);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_STORED_VALUES_H_

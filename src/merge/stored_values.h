// Giving a form read from text the stored bytes of the versions it was made from. A text form
// cannot hold every bit of a binary one (a float with more bits than its text shows, an
// integral float, an empty wide string), so a form written from a person's text would change
// values nobody touched. Each value of the text that reads as a version has it in the same
// place takes that version's stored value instead.
#ifndef LINTARK_MERGE_STORED_VALUES_H_
#define LINTARK_MERGE_STORED_VALUES_H_

#include <span>
#include <string>
#include <string_view>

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

/// The form file of `resolved`, a text of the form made from the merge of `ours` and `theirs`
/// against `base` (null: no base), stored as that merge stores its result (its storage kind,
/// resource header, line end and what follows the form's end), each value keeping a
/// version's stored bytes as KeepStoredValues gives them, ours' and theirs' before the base's
/// (the side whose storage kind it takes first). Raises the reader's failure when `resolved`
/// does not read as a form.
std::string ResolvedFormFile(const FormTree* base, const FormTree& ours, const FormTree& theirs,
                             std::string_view resolved);

}  // namespace lintark

#endif  // LINTARK_MERGE_STORED_VALUES_H_

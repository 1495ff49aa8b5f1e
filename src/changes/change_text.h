// The change list as text: one line per change for people, and JSON for scripts.
//
//   Form1.Panel1.OKBtn: added TButton in Form1.Panel1 at position 3
//   Form1.Edit1: Text changed 'old' -> 'new'
//   Form1.Memo1: Lines.Strings[4] inserted 'a line'
//
// The JSON is an array of one object per change, one a line, with the members "kind",
// "path", and as the change has them "old_path", "property", "old", "new", "offset",
// "old_parent", "old_position", "parent" and "position".
#ifndef LINTARK_CHANGES_CHANGE_TEXT_H_
#define LINTARK_CHANGES_CHANGE_TEXT_H_

#include <string>
#include <vector>

#include "base/code_page_table.h"
#include "changes/change_list.h"

namespace lintark {

/// The change's line, with its line end ("\n"). With a `utf8` table, the form's 8-bit text is
/// written as the table's UTF-8; a byte it does not map stays as it is.
std::string ChangeLine(const Change& change, const CodePageTable* utf8 = nullptr);

/// The changes as a JSON array, "[]" for none, each change an object on a line of its own,
/// the whole ending with a line end. The form's 8-bit text is decoded by the `utf8` table; a
/// byte it does not map, or any byte of 128 and above without a table, is U+FFFD.
std::string ChangesJson(const std::vector<Change>& changes, const CodePageTable* utf8);

}  // namespace lintark

#endif  // LINTARK_CHANGES_CHANGE_TEXT_H_

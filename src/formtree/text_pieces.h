// The pieces of a text form: its objects, properties, list elements and collection items, each
// with its exact lines of the text, as the form tree keeps them for a text form.
//
// The pieces cut the text without a gap: each runs from where the piece before it ended to the
// end of its own last token, and on over blanks and the line end when nothing else follows on
// its line. An object's heading piece runs through its heading line (the root's from the start
// of the text, a byte order mark included), its end piece through its "end" line; a property's
// piece holds all the lines of its value. Within a property, the elements of a list begin after
// its "(" line and the items of a collection after its "<" line; the last of them ends before
// the ")" or ">" that closes them, which stays in the property's piece only.
#ifndef LINTARK_FORMTREE_TEXT_PIECES_H_
#define LINTARK_FORMTREE_TEXT_PIECES_H_

#include <string>
#include <string_view>

#include "formtree/form_tree.h"

namespace lintark {

/// Reads the text form `text` into the shape of a tree whose nodes hold their pieces of the
/// text (`source`, `source_heading`, `source_end`: views of `text`, which the caller keeps)
/// and lines, and its lists and collections their kinds; names, values and item orders are
/// left empty, for the binary form stream to give them (formtree/binary_values.h). `binary`
/// gets the form's binary form stream as the text reader writes it, `trailing` what follows
/// the root's end piece. Raises EParserError as ConvertTextForm does.
Object ReadTextPieces(std::string_view text, std::string& binary, std::string& trailing);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_TEXT_PIECES_H_

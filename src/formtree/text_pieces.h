// The pieces of a text form: its objects, properties, list elements and collection items, each
// with its exact lines of the text, as the form tree keeps them for a text form; and the values'
// texts, cut from the pieces of the text that the text writer writes for the form.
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
/// text (`source`, `source_heading`, `source_end`) and lines; names, values and item orders
/// are left empty. `binary` gets the form's binary form stream as the text reader writes it,
/// `trailing` what follows the root's end piece. Raises EParserError as ConvertTextForm does.
Object ReadTextPieces(std::string_view text, std::string& binary, std::string& trailing);

/// Reads `canonical`, the text that the text writer writes for a form, and gives every value
/// of `root` its text (see ValueTextOfPiece) and every collection item its order. With `build`,
/// `root` is empty and gets the form's shape too (headings and names left empty); without,
/// `root` has the form's shape already. Raises EParserError as ConvertTextForm does, EReadError
/// "Ungültiges Stream-Format" when `root` has another shape.
void ReadValueTexts(std::string_view canonical, Object& root, bool build);

/// The text of the value in `piece`, a piece of the canonical text of a property (with
/// `property`: its indentation, name and " = " come first) or of a list element: the value's
/// lines as for a property of the root object, joined by CR LF, without a last line end.
std::string ValueTextOfPiece(std::string_view piece, bool property);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_TEXT_PIECES_H_

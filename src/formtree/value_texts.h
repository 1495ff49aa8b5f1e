// The texts of a tree's values, taken from the canonical text of its form: the text that the
// text writer writes for the form's binary form stream, cut into pieces by ReadTextPieces.
#ifndef LINTARK_FORMTREE_VALUE_TEXTS_H_
#define LINTARK_FORMTREE_VALUE_TEXTS_H_

#include <string>
#include <string_view>

#include "formtree/form_tree.h"

namespace lintark {

/// Gives every value of `target` its text, and every collection item its order, from the node
/// at the same place in `canonical`, the pieces of the canonical text of the same form (the
/// two trees have the same shape). `target` may be `canonical` itself.
void AssignValueTexts(Object& target, const Object& canonical);

/// The text of the value in `piece`, a piece of the canonical text of a property (with
/// `property`: its indentation, name and " = " come first) or of a list element: the value's
/// lines as for a property of the root object, joined by CR LF, without a last line end.
std::string ValueTextOfPiece(std::string_view piece, bool property);

/// The text that the text writer writes for the tagged value `binary` as a property of the
/// root object. Raises the writer's failures for bytes that are not one value.
std::string ValueTextOfBinary(std::string_view binary);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_VALUE_TEXTS_H_

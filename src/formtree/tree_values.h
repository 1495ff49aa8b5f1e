// Values made rather than read: from a value's text, or from the elements of a list or the
// items of a collection. Each has its own `binary` (whose text is the value's), as a value read
// from a form has, and no source; and nodes made to lose their sources or to own their bytes.
#ifndef LINTARK_FORMTREE_TREE_VALUES_H_
#define LINTARK_FORMTREE_TREE_VALUES_H_

#include <string_view>
#include <vector>

#include "formtree/form_tree.h"

namespace lintark {

/// The value whose text stands behind "Name = " in a text form, in any notation the text
/// reader reads ("12", "'a' + 'b'", "[akLeft, akTop]", "(" ... ")"): its binary as the text
/// reader encodes a property's value, its text as the text writer writes it. Raises
/// EParserError when `text` is not one value.
Value ReadValue(std::string_view text);

/// The same for a value that is an element of a list, encoded as the text reader encodes one
/// (a wide string as UTF-8 whatever its length).
Value ReadListElement(std::string_view text);

/// A list of `elements`, each read or made as an element of a list.
Value ListValue(std::vector<Value> elements);

/// A collection of `items`; an item's order is an integer's text.
Value CollectionValue(std::vector<CollectionItem> items);

/// Gives the value and everything in it bytes of their own in place of views of a tree's
/// buffers (formtree/node_bytes.h), so that it outlives the tree it was read in.
void OwnBytes(Value& value);

/// Clears the sources and lines of the properties, the value or the object, and of everything
/// in them, so that a text form writes them anew in the writer's notation.
void ForgetSources(std::vector<Property>& properties);
void ForgetSources(Value& value);
void ForgetSources(Object& object);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_TREE_VALUES_H_

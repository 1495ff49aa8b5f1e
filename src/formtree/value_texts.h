// The text of one value as the text writer writes it, made from its tagged bytes when asked
// for; Value::Text and SameValue (formtree/form_tree.h) are made of it.
#ifndef LINTARK_FORMTREE_VALUE_TEXTS_H_
#define LINTARK_FORMTREE_VALUE_TEXTS_H_

#include <string>
#include <string_view>

namespace lintark {

/// The text that the text writer writes for the tagged value `binary` as a property of the
/// root object. Raises the writer's failures for bytes that are not one value.
std::string ValueTextOfBinary(std::string_view binary);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_VALUE_TEXTS_H_

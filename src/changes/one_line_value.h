// A value of the form tree as one line of text, for the change list: a string as one quoted
// text however the writer cut it into lines, binary data by its size only, lists and
// collections with their elements and items in a row. And the changed part of two long strings
// with a little of what surrounds it.
#ifndef LINTARK_CHANGES_ONE_LINE_VALUE_H_
#define LINTARK_CHANGES_ONE_LINE_VALUE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "formtree/form_tree.h"

namespace lintark {

/// The value on one line: a string's lines joined into one quoted text ('abc' +
/// 'def' becomes 'abcdef'); binary data as "{N bytes}"; a list as "(A, B)"; a collection as
/// "<item (Name = V; …), …>"; any other value as its text.
std::string OneLineValue(const Value& value);

/// One item of a collection on one line: "item [ORDER] (Name = V; …)".
std::string OneLineItem(const CollectionItem& item);

/// The part of two one-line strings (as OneLineValue gives them) that differs, with up to
/// `context` characters either side, each part quoted again and marked "..." where it was
/// cut; `offset` counts the characters before the first difference.
struct StringExcerpt {
  std::size_t offset = 0;
  std::string old_part;
  std::string new_part;
};
StringExcerpt ChangedPart(std::string_view old_string, std::string_view new_string,
                          std::size_t context);

}  // namespace lintark

#endif  // LINTARK_CHANGES_ONE_LINE_VALUE_H_

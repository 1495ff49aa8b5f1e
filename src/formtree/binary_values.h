// The binary side of a form tree: every value's tagged bytes and every object's heading, taken
// from the form's binary form stream by one structural walk.
#ifndef LINTARK_FORMTREE_BINARY_VALUES_H_
#define LINTARK_FORMTREE_BINARY_VALUES_H_

#include <cstddef>
#include <string_view>

#include "formtree/form_tree.h"

namespace lintark {

/// Walks the binary form stream `form_stream` (its signature first) and gives the nodes of
/// `root`, a tree of the same form and shape, their headings, names, item orders and each
/// value's `binary` bytes exactly as stored, as views of `form_stream`, which the caller keeps. Returns the length of the stream up to the root's end. Raises the
/// reader's failures for bytes that do not read, EReadError "Ungültiges Stream-Format" when
/// the stream's shape is not the tree's.
std::size_t AssignBinaryValues(std::string_view form_stream, Object& root);

/// Reads the binary form stream `form_stream` into `root` (empty): its shape, headings, names,
/// item orders and each value's `binary` bytes. Returns and raises as AssignBinaryValues; the
/// failures a conversion to text raises are the caller's to check first.
std::size_t ReadBinaryValues(std::string_view form_stream, Object& root);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_BINARY_VALUES_H_

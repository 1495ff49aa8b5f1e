// Writing a form tree as a form file, binary or text, and the pieces of its text form.
//
// What was read is written as it was read: a node that keeps its source (a text form's) is
// written as that source, byte for byte, and every value as its `binary` bytes. So whoever
// changes a node of a text form clears its source (`source`, `source_heading`, `source_end`),
// and a value's `binary` and `text` must agree (ReadValue, ListValue and CollectionValue make
// values that do). A node without source is written in the text writer's notation at its depth,
// with the tree's line end.
#ifndef LINTARK_FORMTREE_TREE_WRITER_H_
#define LINTARK_FORMTREE_TREE_WRITER_H_

#include <string>
#include <string_view>

#include "base/stream.h"
#include "formtree/form_tree.h"

namespace lintark {

/// Writes `tree` on `output` as a form file of storage `kind`. Binary: the tree's resource
/// header with its data size set to the stream's (a new one, as --binary writes it, when the
/// tree has none), then the binary form stream: every value's `binary` bytes, objects' headings
/// and property names encoded as the text reader encodes them. Text: every node as its source,
/// or in the writer's notation. The tree's `trailing` bytes follow when `kind` is its storage.
/// Raises EWriteError when the output does not take the bytes.
void WriteFormTree(const FormTree& tree, StorageKind kind, TStream& output);

/// The binary form stream of the form whose root object is `root`, signature first.
std::string FormStreamOfTree(const Object& root);

/// The text of `object` and everything in it, its heading at `depth` (the root's is 0), with
/// `line_end` after each line a node without source gets.
std::string ObjectText(const Object& object, int depth, std::string_view line_end);
/// The heading line of `object` at `depth`, its source when it has one.
std::string ObjectHeadingText(const Object& object, int depth, std::string_view line_end);
/// The "end" line of `object` at `depth`, its source when it has one.
std::string ObjectEndText(const Object& object, int depth, std::string_view line_end);
/// The lines of a property of an object at `depth` (its name indented one step deeper than
/// the object's heading), its source when it has one.
std::string PropertyText(const Property& property, int depth, std::string_view line_end);

/// `text`, a value's text (lines joined by CR LF), with `line_end` between its lines and each
/// line after the first indented `levels` steps of two blanks deeper.
std::string ReindentedText(std::string_view text, int levels, std::string_view line_end);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_TREE_WRITER_H_

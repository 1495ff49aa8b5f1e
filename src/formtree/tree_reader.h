// Reading a form file into a form tree.
#ifndef LINTARK_FORMTREE_TREE_READER_H_
#define LINTARK_FORMTREE_TREE_READER_H_

#include <string_view>

#include "base/stream.h"
#include "formtree/form_tree.h"

namespace lintark {

/// Reads the whole form file from the input's position into a tree: a text form (as
/// IsTextForm tells), a binary form file (resource header and binary form stream) or a bare
/// binary form stream (beginning "TPF0"). Raises the converter's failures, of the class and
/// with the message that converting the file to text raises, for a file that does not read.
FormTree ReadFormTree(TStream& input);

/// ReadFormTree of the bytes `file`, which the tree keeps a copy of.
FormTree ReadFormTree(std::string_view file);

/// ReadFormTree of the bytes `file` without a copy: the tree's nodes view `file` itself, which
/// the caller keeps, unchanged, for as long as the tree or any node taken from it lives.
FormTree ReadFormTreeViewing(std::string_view file);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_TREE_READER_H_

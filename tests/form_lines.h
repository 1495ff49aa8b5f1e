// A form tree read from a text form given line by line, and a tree written again as a form
// file, for the tests of small and real forms.
#ifndef LINTARK_TESTS_FORM_LINES_H_
#define LINTARK_TESTS_FORM_LINES_H_

#include <string>
#include <vector>

#include "base/memory_stream.h"
#include "formtree/form_tree.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_writer.h"

namespace lintark {

/// The tree of the text form of `lines`, joined by CR LF.
inline FormTree FormOfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return ReadFormTree(text);
}

/// The form file of `tree` as WriteFormTree writes it in storage `kind`.
inline std::string Written(const FormTree& tree, StorageKind kind) {
  TMemoryStream output;
  WriteFormTree(tree, kind, output);
  return output.Data();
}

}  // namespace lintark

#endif  // LINTARK_TESTS_FORM_LINES_H_

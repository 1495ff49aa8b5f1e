// A form tree read from a text form given line by line, for tests on small forms.
#ifndef LINTARK_TESTS_FORM_LINES_H_
#define LINTARK_TESTS_FORM_LINES_H_

#include <string>
#include <vector>

#include "formtree/form_tree.h"
#include "formtree/tree_reader.h"

namespace lintark {

/// The tree of the text form of `lines`, joined by CR LF.
inline FormTree FormOfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return ReadFormTree(text);
}

}  // namespace lintark

#endif  // LINTARK_TESTS_FORM_LINES_H_

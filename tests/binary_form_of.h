// The binary form file and the text form of a form file, text or binary, as --binary and
// --text write them: the tests' way to hold one fixture in both storage kinds.
#ifndef LINTARK_TESTS_BINARY_FORM_OF_H_
#define LINTARK_TESTS_BINARY_FORM_OF_H_

#include <string>

#include "base/memory_stream.h"
#include "formconv/form_file.h"

namespace lintark {

/// The binary form file of `form_file`; raises the converter's failures for one that does not
/// read.
inline std::string BinaryOf(const std::string& form_file) {
  TMemoryStream input(form_file);
  TMemoryStream output;
  ConvertFormFileToBinary(input, output);
  return output.Data();
}

/// The text form of `form_file`, as --text writes it; raises the converter's failures for one
/// that does not read.
inline std::string TextOf(const std::string& form_file) {
  TMemoryStream input(form_file);
  TMemoryStream output;
  ConvertFormFile(input, output);
  return output.Data();
}

}  // namespace lintark

#endif  // LINTARK_TESTS_BINARY_FORM_OF_H_
